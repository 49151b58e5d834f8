#include "export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "json.h"
#include "page/page.h"
#include "platform/runtime.h"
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

// `path` from the working directory `cwd` (asked once, not per page),
// or from the process's own when it was not known.
std::string absolute_path(const std::string& path, const fs::path& cwd) {
  fs::path p(path);
  if (!p.is_absolute()) {
    std::error_code ec;
    const fs::path abs = cwd.empty() ? fs::absolute(p, ec) : cwd / p;
    if (!ec) p = abs;
  }
  return p.lexically_normal().string();
}

}  // namespace

Settings settings_of(const Options& options) {
  return Settings{options.area, options.format, options.scale, options.grey, options.continued};
}

PageExporter::PageExporter(const Settings& settings)
    : settings_(settings), runtime_(keyboard_), sys_(std::make_unique<System>(runtime_)) {
  // As the viewer starts: registers, screen, page model.
  sys_->page.varinit();
  shell::traceecran(*sys_);
  if (settings_.grey) shell::noiretblanc(*sys_);
  sys_->page.efface_ecran();
  pristine_graphics_ = std::make_unique<platform::Graphics>(sys_->graphics);
  pristine_matrice_ = sys_->matrice;
  std::error_code ec;
  working_dir_ = fs::current_path(ec);
  if (ec) working_dir_.clear();
}

void PageExporter::reset() {
  if (!played_ || settings_.continued) return;
  played_ = false;
  page::Page& page = sys_->page;
  page = page::Page{};  // every cell at its reset value
  page.varinit();
  sys_->matrice = pristine_matrice_;
  if (settings_.area == Area::screen) {
    sys_->graphics = *pristine_graphics_;
    return;
  }
  // Only the page area is shown, and nothing reads pixels back outside it
  // while a page plays: putting back its pixels and the drawing state is
  // enough, and far cheaper than the whole screen.
  platform::Graphics& gfx = sys_->graphics;
  const platform::Framebuffer& from = pristine_graphics_->framebuffer();
  platform::Framebuffer& to = gfx.framebuffer();
  const platform::PngRect& r = platform::kPageAreaRect;
  for (int y = r.top; y < r.top + r.height; ++y) {
    const auto at = static_cast<long>(platform::Framebuffer::index(r.left, y));
    std::copy_n(from.pixels.begin() + at, r.width, to.pixels.begin() + at);
  }
  gfx.setcolor(pristine_graphics_->getcolor());
  gfx.setfillstyle(platform::SOLID_FILL, pristine_graphics_->getfillcolor());
  gfx.moveto(pristine_graphics_->getx(), pristine_graphics_->gety());
}

void PageExporter::show_path(const std::string& nom) {
  // As the viewer's playback shows the file it opened: the end of a path
  // too long for the box, behind the mark that it was cut.
  sys_->decoder.show_path(
      shell::fit_end(runtime_.screen_text(nom), videotex::Decoder::kPathColumns));
}

void PageExporter::show_directory(const std::string& absolute) {
  // The mask the viewer holds when it is started on the page's directory.
  shell::cremask(*sys_, fs::path(absolute).parent_path().string() + "/");
  shell::show_mask(*sys_);
}

bool PageExporter::play_file(const std::string& path, std::string& error) {
  const std::string absolute = absolute_path(path, working_dir_);
  if (absolute.find('\\') != std::string::npos) {
    error = "a name with a backslash cannot be opened: the runtime takes it for a separator";
    return false;
  }
  // The name the viewer's chooser gives a file of that directory; the
  // runtime opens it only if it is a regular file, without blocking.
  const std::string nom = "C:" + absolute;
  const std::unique_ptr<platform::Stream> stream = runtime_.fopen(nom, "rb");
  if (!stream) {
    error = open_failure(path);
    return false;
  }
  reset();
  if (settings_.area == Area::screen) show_path(nom);
  sys_->decoder.play(*stream);
  played_ = true;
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
  platform::MemoryStream stream(bytes);
  sys_->decoder.play(stream);
  played_ = true;
}

platform::PngRect PageExporter::area() const {
  return settings_.area == Area::screen ? platform::PngRect{} : platform::kPageAreaRect;
}

bool PageExporter::encode(std::vector<std::uint8_t>& out, std::string& error) {
  if (settings_.format == Format::json) {
    const std::string text = page_model_json(sys_->page, sys_->matrice);
    out.assign(text.begin(), text.end());
    return true;
  }
  platform::PngOptions options;
  options.scale = settings_.scale;
  return png_.encode(sys_->graphics.framebuffer(), sys_->graphics.palette_state(), area(), options,
                     out, error);
}

}  // namespace quarmel::exporter
