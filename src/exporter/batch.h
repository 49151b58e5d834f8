#pragma once
// The whole run over many pages: the jobs shared out among worker threads,
// each with its own system, the failures named in input order, a progress
// line while a long batch runs, and a summary at the end.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "exporter/inputs.h"
#include "exporter/options.h"

namespace quarmel::exporter {

struct Outcome {
  bool ok = false;
  std::string error;  // why it failed
  bool interrupted = false;  // cut short by a stop signal: not done, not failed
};

struct BatchSummary {
  std::size_t written = 0;
  std::size_t failed = 0;
  std::size_t not_done = 0;  // left when a stop signal came
  double seconds = 0;
};

// Does one job on a worker of its own.
Outcome export_one(class PageExporter& exporter, class PictureWriter& writer, const Job& job,
                   bool make_parents);

// Runs `jobs` on `workers` threads (1: on the calling thread, in order on
// one system), or on as many as could be started, or else on the calling
// thread. Once a stop signal came no more jobs are handed out; the ones
// under way finish (a read or write that waits is cut short) and are
// reported.
// `report` is called from the calling thread for every job, in input order.
// `tick` is called about ten times a second with the number of jobs
// reported so far.
BatchSummary run_jobs(const std::vector<Job>& jobs, const Options& options, int workers,
                      const std::function<void(const Job&, const Outcome&)>& report,
                      const std::function<void(std::size_t)>& tick);

// The program: the jobs from the options, their failures on `err`, the
// progress line on `err` when `err_is_terminal`. Returns the exit status.
int run_batch(const Options& options, std::ostream& err, bool err_is_terminal);

// The number of workers for `options` and `job_count` jobs.
int worker_count(const Options& options, std::size_t job_count);

}  // namespace quarmel::exporter
