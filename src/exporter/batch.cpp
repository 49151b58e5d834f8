#include "exporter/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#include "exporter/export.h"
#include "exporter/output.h"
#include "exporter/printable.h"
#include "exporter/standard_output.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace quarmel::exporter {

namespace {

using Clock = std::chrono::steady_clock;

const char* extension_of(Format format) {
  switch (format) {
    case Format::json: return ".json";
    case Format::text: return ".txt";
    case Format::ansi: return ".ans";
    case Format::gif: return ".gif";
    default: return ".png";
  }
}

// Results handed from the workers to the reporting thread.
class Mailbox {
 public:
  explicit Mailbox(std::size_t n) : outcomes_(n), done_(n, 0) {}

  void post(std::size_t i, Outcome outcome) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      outcomes_[i] = std::move(outcome);
      done_[i] = 1;
      wake = i == awaited_;  // the reporter sleeps only on the job it reports next
    }
    if (wake) ready_.notify_one();
  }

  // Whether job `i`'s outcome came, without waiting.
  bool posted(std::size_t i) {
    std::lock_guard lock(mutex_);
    return done_[i] != 0;
  }

  // Waits up to `timeout` for job `i`; moves out its outcome when it came.
  bool take(std::size_t i, Outcome& out, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    awaited_ = i;
    if (!ready_.wait_for(lock, timeout, [&] { return done_[i] != 0; })) return false;
    out = std::move(outcomes_[i]);
    outcomes_[i] = Outcome{};  // no result is kept once it was reported
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::size_t awaited_ = 0;
  std::vector<Outcome> outcomes_;
  std::vector<char> done_;
};

// The first of the next run of `batch` jobs, or none once they are all
// handed out or a stop signal came.
std::size_t hand_out(std::atomic<std::size_t>& next, std::size_t count, std::size_t batch) {
  if (platform::interrupted()) return count;
  return next.fetch_add(batch);
}

Outcome export_guarded(PageExporter& exporter, PictureWriter& writer, const Job& job,
                       bool make_parents) {
  Outcome outcome;
  try {
    outcome = export_one(exporter, writer, job, make_parents);
  } catch (const std::exception& e) {
    outcome = Outcome{false, e.what()};
  }
  outcome.interrupted = !outcome.ok && platform::interrupted();
  return outcome;
}

void work(const std::vector<Job>& jobs, const Settings& settings, bool make_parents,
          std::size_t batch, std::atomic<std::size_t>& next, Mailbox& mailbox) {
  std::unique_ptr<PageExporter> exporter;
  try {
    exporter = std::make_unique<PageExporter>(settings);
  } catch (const std::exception& e) {
    // Without a system of its own this worker takes no job; if none could be
    // made, every job is answered with the reason.
    for (std::size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
      mailbox.post(i, Outcome{false, std::string("cannot start: ") + e.what()});
    }
    return;
  }
  PictureWriter writer;
  // Jobs are taken a run at a time, so that the workers seldom meet on the
  // counter; the outcomes still go out one by one, in any order. Once a stop
  // signal came, the rest of a run taken is answered as not done, so that
  // the reporter is never left waiting for it.
  for (std::size_t first = hand_out(next, jobs.size(), batch); first < jobs.size();
       first = hand_out(next, jobs.size(), batch)) {
    for (std::size_t i = first; i < std::min(first + batch, jobs.size()); ++i) {
      if (platform::interrupted()) {
        mailbox.post(i, Outcome{false, {}, true});
      } else {
        mailbox.post(i, export_guarded(*exporter, writer, jobs[i], make_parents));
      }
    }
  }
}

// Counts the workers that ended, after their last result was posted.
void work_and_sign_off(const std::vector<Job>& jobs, const Settings& settings, bool make_parents,
                       std::size_t batch, std::atomic<std::size_t>& next, Mailbox& mailbox,
                       std::atomic<std::size_t>& ended) {
  work(jobs, settings, make_parents, batch, next, mailbox);
  ended.fetch_add(1);
}

// The run on the calling thread alone, when there is one worker: no thread
// to start, no hand-over per page. A stop signal ends it before the next page.
BatchSummary run_here(const std::vector<Job>& jobs, const Settings& settings, bool make_parents,
                      const std::function<void(const Job&, const Outcome&)>& report,
                      const std::function<void(std::size_t)>& tick) {
  const auto start = Clock::now();
  BatchSummary summary;
  std::unique_ptr<PageExporter> exporter;
  std::string cannot_start;
  try {
    exporter = std::make_unique<PageExporter>(settings);
  } catch (const std::exception& e) {
    cannot_start = std::string("cannot start: ") + e.what();
  }
  PictureWriter writer;
  auto last_tick = start;
  std::size_t i = 0;
  for (; i < jobs.size() && !platform::interrupted(); ++i) {
    const Outcome outcome = exporter ? export_guarded(*exporter, writer, jobs[i], make_parents)
                                     : Outcome{false, cannot_start};
    if (outcome.interrupted) {
      ++summary.not_done;
    } else {
      (outcome.ok ? summary.written : summary.failed) += 1;
      report(jobs[i], outcome);
    }
    const auto now = Clock::now();
    if (now - last_tick >= std::chrono::milliseconds(100)) {
      last_tick = now;
      tick(i + 1);
    }
  }
  summary.not_done += jobs.size() - i;
  summary.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return summary;
}

std::string format_seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

}  // namespace

Outcome export_one(PageExporter& exporter, PictureWriter& writer, const Job& job,
                   bool make_parents) {
  Outcome outcome;
  if (!exporter.play_file(job.input, outcome.error, job.listed_regular)) return outcome;
  std::vector<std::uint8_t>& bytes = exporter.buffer();
  if (!exporter.encode(bytes, outcome.error)) return outcome;
  outcome.ok = writer.write(job.output, bytes, make_parents, outcome.error);
  return outcome;
}

int worker_count(const Options& options, std::size_t job_count) {
  if (options.continued) return 1;
  int n = options.jobs;
  if (n <= 0) n = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<int>(std::clamp<std::size_t>(job_count, 1, static_cast<std::size_t>(n)));
}

BatchSummary run_jobs(const std::vector<Job>& jobs, const Options& options, int workers,
                      const std::function<void(const Job&, const Outcome&)>& report,
                      const std::function<void(std::size_t)>& tick) {
  const auto start = Clock::now();
  const Settings& settings = options;
  const bool make_parents = options.output.has_value();
  if (workers <= 1) return run_here(jobs, settings, make_parents, report, tick);
  Mailbox mailbox(jobs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> ended{0};
  // About eight runs a worker, and no run so long that the reporter waits
  // behind it (the outcomes are reported in input order); runs long
  // enough that two workers seldom write into one directory at once, as
  // pages come in directory order.
  const std::size_t batch =
      std::clamp<std::size_t>(jobs.size() / (8 * static_cast<std::size_t>(workers)), 1, 64);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    try {
      threads.emplace_back(work_and_sign_off, std::cref(jobs), std::cref(settings), make_parents,
                           batch, std::ref(next), std::ref(mailbox), std::ref(ended));
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones that started do it all
    }
  }
  if (threads.empty()) return run_here(jobs, settings, make_parents, report, tick);
  BatchSummary summary;
  auto last_tick = start;
  std::size_t reported = 0;
  while (reported < jobs.size()) {
    Outcome outcome;
    if (mailbox.take(reported, outcome, std::chrono::milliseconds(100))) {
      if (outcome.interrupted) {
        ++summary.not_done;
      } else {
        (outcome.ok ? summary.written : summary.failed) += 1;
        report(jobs[reported], outcome);
      }
      ++reported;
    } else if (platform::interrupted()) {
      // Stopping: a worker waiting in a read or a write is woken to give
      // up its page; once all have ended, what they never took is left.
      if (ended.load() == threads.size() && !mailbox.posted(reported)) break;
      for (auto& t : threads) platform::interrupt_thread(t);
    }
    const auto now = Clock::now();
    if (now - last_tick >= std::chrono::milliseconds(100)) {
      last_tick = now;
      tick(reported);
    }
  }
  summary.not_done += jobs.size() - reported;
  for (auto& t : threads) t.join();
  summary.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return summary;
}

int run_batch(const Options& options, std::ostream& err, bool err_is_terminal) {
  if (to_standard_output(options)) {
    return export_to_stream(options, std::cout, err,
                            platform::is_terminal(platform::StandardStream::output));
  }
  const auto start = Clock::now();
  const JobList list = make_jobs(options.inputs, options.output, extension_of(options.format));
  for (const auto& e : list.errors) err << "quarmel-render: " << printable(e.path) << ": " << printable(e.reason) << '\n';
  const bool progress = err_is_terminal && !options.quiet;
  bool progress_shown = false;
  const std::size_t total = list.jobs.size();
  const auto clear_progress = [&] {
    if (progress_shown) err << "\r\033[K" << std::flush;
    progress_shown = false;
  };
  const auto report = [&](const Job& job, const Outcome& outcome) {
    if (outcome.ok) return;
    clear_progress();
    err << "quarmel-render: " << printable(job.input) << ": " << printable(outcome.error) << '\n';
  };
  const auto tick = [&](std::size_t done) {
    if (!progress || Clock::now() - start < std::chrono::seconds(1)) return;
    err << "\rquarmel-render: " << done << " of " << total << " pages" << std::flush;
    progress_shown = true;
  };
  BatchSummary summary = run_jobs(list.jobs, options, worker_count(options, total), report, tick);
  clear_progress();
  summary.failed += list.errors.size();
  const bool stopped = platform::interrupted();
  if (stopped) {
    // Said even with -q: the run did not do what it was asked.
    err << "quarmel-render: stopped by " << platform::interrupt_signal_name() << ", "
        << summary.not_done << " of " << total << " pages not done\n";
  }
  if (!options.quiet) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    err << "quarmel-render: " << summary.written << " written, " << summary.failed << " failed, ";
    if (!list.skipped.empty()) err << list.skipped.size() << " skipped, ";
    err << format_seconds(seconds) << '\n';
  }
  if (stopped) return platform::interrupt_exit_status();
  return summary.failed == 0 ? 0 : 1;
}

}  // namespace quarmel::exporter
