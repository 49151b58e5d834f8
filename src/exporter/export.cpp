#include "exporter/export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "exporter/absolute_path.h"
#include "exporter/ansi.h"
#include "exporter/gif.h"
#include "exporter/json.h"
#include "exporter/page_text.h"
#include "exporter/thumbnail.h"
#include "page/page.h"
#include "platform/keyboard.h"
#include "platform/png_rgb.h"
#include "platform/runtime.h"
#include "render/page_rect.h"
#include "shell/shell.h"

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

// Why a file that the runtime would not open cannot be read.
std::string open_failure(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec) return ec.message();
  if (fs::is_directory(st)) return "is a directory";
  if (!fs::is_regular_file(st)) return "not a regular file";
  return "cannot be opened for reading";
}

// "16 MiB" for a limit of whole mebibytes, else the number of bytes.
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

std::vector<PageExporter::RowRun> PageExporter::row_runs(const platform::Framebuffer& fb,
                                                         const platform::PngRect& r) {
  std::vector<RowRun> runs;
  for (int y = r.top; y < r.top + r.height; ++y) {
    const std::uint8_t* row = &fb.pixels[platform::Framebuffer::index(r.left, y)];
    const bool uniform = std::all_of(row, row + r.width, [row](std::uint8_t p) { return p == *row; });
    const int colour = uniform ? row[0] : -1;
    if (!runs.empty() && runs.back().colour == colour && colour >= 0) {
      ++runs.back().bottom;
    } else {
      runs.push_back(RowRun{y, y, colour});
    }
  }
  return runs;
}

PageExporter::PageExporter(const Settings& settings)
    : settings_(settings),
      runtime_(keyboard_, platform::HostOptions{.read_limit = settings.max_size}),
      sys_(std::make_unique<System>(runtime_)) {
  // As the viewer starts: registers, screen, page model.
  shell::start_viewer(*sys_);
  if (settings_.grey) shell::noiretblanc(*sys_);
  sys_->renderer.set_blink_hidden(settings_.blink_hidden);
  pristine_graphics_ = std::make_unique<platform::Graphics>(sys_->graphics);
  pristine_matrice_ = sys_->matrice;
  fresh_page_.varinit();
  pristine_rows_ = row_runs(pristine_graphics_->framebuffer(), render::kPageAreaRect);
  std::error_code ec;
  working_dir_ = fs::current_path(ec);
  if (ec) working_dir_.clear();
}

void PageExporter::reset() {
  if (!played_ || settings_.continued) return;
  played_ = false;
  sys_->page = fresh_page_;
  sys_->matrice = pristine_matrice_;
  if (settings_.area == Area::screen) {
    sys_->graphics = *pristine_graphics_;
    return;
  }
  // Only the page area is shown, and nothing reads pixels back outside it
  // while a page plays: putting back its pixels and the drawing state is
  // enough, and far cheaper than the whole screen. Rows of one colour are
  // painted (a bar writes without reading), the others copied.
  platform::Graphics& gfx = sys_->graphics;
  const platform::Framebuffer& from = pristine_graphics_->framebuffer();
  const platform::PngRect& r = render::kPageAreaRect;
  for (const RowRun& run : pristine_rows_) {
    if (run.colour >= 0) {
      gfx.setfillstyle(platform::SOLID_FILL, run.colour);
      gfx.bar(r.left, run.top, r.left + r.width - 1, run.bottom);
      continue;
    }
    // Asked for here, after the bars before it: what is copied through it
    // counts as drawn.
    platform::Framebuffer& to = gfx.framebuffer();
    for (int y = run.top; y <= run.bottom; ++y) {
      const auto at = static_cast<long>(platform::Framebuffer::index(r.left, y));
      std::copy_n(from.pixels.begin() + at, r.width, to.pixels.begin() + at);
    }
  }
  gfx.setcolor(pristine_graphics_->getcolor());
  gfx.setfillstyle(platform::SOLID_FILL, pristine_graphics_->getfillcolor());
  gfx.moveto(pristine_graphics_->getx(), pristine_graphics_->gety());
}

void PageExporter::show_path(const std::string& nom) {
  // As the viewer's playback shows the file it opened: the end of a path
  // too long for the box, behind the mark that it was cut.
  shell::show_path(sys_->graphics,
                   shell::fit_end(runtime_.screen_text(nom), shell::kPathColumns));
}

void PageExporter::show_directory(const std::string& absolute) {
  // The mask the viewer holds when it is started on the page's directory.
  shell::cremask(*sys_, fs::path(absolute).parent_path().string() + "/");
  shell::show_mask(*sys_);
}

bool PageExporter::too_big(const platform::Stream& stream, std::string& error) const {
  if (!(stream.flags & platform::Stream::kTooBig)) return false;
  error = "more than " + size_text(settings_.max_size) + ": not a page file";
  return true;
}

bool PageExporter::play_file(const std::string& path, std::string& error, bool listed_regular) {
  const std::string absolute = absolute_path(path, working_dir_);
  if (absolute.find('\\') != std::string::npos) {
    error = "a name with a backslash cannot be opened: the runtime takes it for a separator";
    return false;
  }
  // The name the viewer's chooser gives a file of that directory; the
  // runtime opens it only if it is a regular file, without blocking.
  const std::string nom = "C:" + absolute;
  const std::unique_ptr<platform::Stream> stream =
      listed_regular ? runtime_.fopen_listed(nom) : runtime_.fopen(nom, "rb");
  if (!stream) {
    error = open_failure(path);
    return false;
  }
  if (too_big(*stream, error)) return false;  // its size says so: nothing is read
  reset();
  if (settings_.area == Area::screen) show_path(nom);
  if (settings_.format == Format::gif) {
    // The frames need the page's length; the mask shows as the page plays.
    std::string bytes;
    for (int c = stream->fgetc(); c >= 0; c = stream->fgetc()) {
      bytes.push_back(static_cast<char>(c));
    }
    if (!stream->error()) {
      if (settings_.area == Area::screen) show_directory(absolute);
      animate(bytes);
    }
  } else {
    sys_->decoder.play(*stream);
  }
  played_ = true;
  if (too_big(*stream, error)) return false;
  if (platform::interrupted()) {
    // A stop signal stops the page where it was: what was drawn is not
    // the page, and no picture of it is made.
    error = "interrupted";
    return false;
  }
  if (stream->error()) {
    // A page cut short by a failing read is no page: no picture of it.
    error = "read error: the file could not be read to its end";
    return false;
  }
  if (settings_.area == Area::screen) show_directory(absolute);
  return true;
}

void PageExporter::play_bytes(const std::string& bytes) {
  reset();
  if (settings_.format == Format::gif) {
    animate(bytes);
  } else {
    platform::MemoryStream stream(bytes);
    sys_->decoder.play(stream);
  }
  played_ = true;
}

void PageExporter::animate(const std::string& bytes) {
  const FramePlan& plan = settings_.animation;
  const platform::Graphics& gfx = sys_->graphics;
  gif_error_.clear();
  GifWriter writer(area(), settings_.scale, gfx.palette_state(), gif_);
  const std::uint64_t count = plan.frames(bytes.size());
  bool ok = true;
  FrameStream stream(bytes, plan, [&](std::uint64_t frame) {
    ok = ok && writer.add(gfx.framebuffer(), plan.delay(frame, count), gif_error_);
  });
  sys_->decoder.play(stream);
  ok = ok && writer.add(gfx.framebuffer(), plan.delay(count - 1, count), gif_error_);
  if (ok) writer.finish(gif_error_);
}

platform::PngRect PageExporter::area() const {
  return settings_.area == Area::screen ? platform::PngRect{} : render::kPageAreaRect;
}

bool PageExporter::encode(std::vector<std::uint8_t>& out, std::string& error) {
  if (settings_.format == Format::gif) {
    if (!gif_error_.empty()) {
      error = gif_error_;
      return false;
    }
    out.swap(gif_);  // the buffer's room goes on to the next animation
    return true;
  }
  if (settings_.format == Format::json) {
    const std::string text = page_model_json(sys_->page, sys_->matrice);
    out.assign(text.begin(), text.end());
    return true;
  }
  if (settings_.format == Format::text || settings_.format == Format::ansi) {
    const TextPage cells = text_cells(sys_->page, sys_->matrice);
    const std::string text = settings_.format == Format::text
                                 ? page_text(cells)
                                 : page_ansi(cells, sys_->graphics.palette_state());
    out.assign(text.begin(), text.end());
    return true;
  }
  if (settings_.thumbnail > 0) {
    const platform::Graphics& g = sys_->graphics;
    const auto make = settings_.icon ? icon : thumbnail;
    return platform::encode_png_rgb(
        make(g.framebuffer(), g.palette_state(), area(), settings_.thumbnail), out, error);
  }
  platform::PngOptions options;
  options.scale = settings_.scale;
  return png_.encode(sys_->graphics.framebuffer(), sys_->graphics.palette_state(), area(), options,
                     out, error);
}

}  // namespace quarmel::exporter
