#include "web_viewer.h"

#include <algorithm>
#include <array>

#include "exporter/page_text.h"
#include "page/page.h"
#include "platform/png.h"
#include "render/page_rect.h"
#include "shell/shell.h"

namespace quarmel::web {

WebViewer::WebViewer() : runtime_(keyboard_), sys_(std::make_unique<System>(runtime_)) {
  // As the viewer starts: registers, screen, page model.
  shell::start_viewer(*sys_);
  pristine_graphics_ = std::make_unique<platform::Graphics>(sys_->graphics);
  pristine_matrice_ = sys_->matrice;
}

std::uint8_t* WebViewer::buffer(std::size_t size) {
  stream_.reset();
  bytes_.assign(size, 0);
  return bytes_.data();
}

void WebViewer::load() {
  // The state quarmel-render gives every page: a fresh page model, the
  // registers reset, the character generator and the screen as they were
  // right after the frame was drawn.
  sys_->page = page::Page{};
  sys_->page.varinit();
  sys_->matrice = pristine_matrice_;
  sys_->graphics = *pristine_graphics_;
  set_grey(grey_);
  stream_ = std::make_unique<PageStream>(bytes_);
}

std::size_t WebViewer::play(std::size_t count) {
  if (stream_ == nullptr) return 0;
  PageStream& stream = *stream_;
  videotex::Decoder& decoder = sys_->decoder;
  if (count >= bytes_.size()) {
    // The playback loop itself, to the end of the page.
    if (!stream.eof()) decoder.play(stream);
    return stream.position();
  }
  // The same loop, stopping once `count` bytes are taken.
  decoder.set_entree(&stream);
  while (!stream.eof() && !stream.error() && stream.position() < count) {
    decoder.affiche(static_cast<std::int8_t>(decoder.litcar()));
  }
  decoder.set_entree(nullptr);
  return stream.position();
}

int WebViewer::eight_bit_percent() const {
  if (bytes_.empty()) return 0;
  const auto high = std::count_if(bytes_.begin(), bytes_.end(),
                                  [](std::uint8_t b) { return b >= 0x80; });
  return static_cast<int>(high * 100 / static_cast<long>(bytes_.size()));
}

void WebViewer::set_grey(bool grey) {
  grey_ = grey;
  if (grey) {
    shell::noiretblanc(*sys_);
  } else {
    shell::couleur(*sys_);
  }
}

namespace {

// The 16 colours as `state` shows them, in canvas byte order: red lowest,
// as WebAssembly is little-endian.
std::array<std::uint32_t, 16> canvas_colours(const platform::PaletteState& state) {
  std::array<std::uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const std::array<std::uint8_t, 3> rgb = state.rgb8(c);
    colours[static_cast<std::size_t>(c)] = 0xFF000000u | std::uint32_t{rgb[2]} << 16 |
                                           std::uint32_t{rgb[1]} << 8 | rgb[0];
  }
  return colours;
}

}  // namespace

const std::uint8_t* WebViewer::picture(int scale) {
  const platform::PngRect& r = render::kPageAreaRect;
  const auto s = static_cast<std::size_t>(std::clamp(scale, 1, kMaxScale));
  const std::size_t width = static_cast<std::size_t>(r.width) * s;
  picture_.resize(width * static_cast<std::size_t>(r.height) * s);
  const std::array<std::uint32_t, 16> colours = canvas_colours(sys_->graphics.palette_state());
  const platform::Framebuffer& fb = sys_->graphics.framebuffer();
  std::uint32_t* out = picture_.data();
  for (int y = 0; y < r.height; ++y) {
    const std::uint8_t* src = &fb.pixels[platform::Framebuffer::index(r.left, r.top + y)];
    const std::uint32_t* row = out;
    for (int x = 0; x < r.width; ++x) {
      const std::uint32_t colour = colours[src[x] & 15u];
      for (std::size_t k = 0; k < s; ++k) *out++ = colour;
    }
    for (std::size_t k = 1; k < s; ++k) out = std::copy_n(row, width, out);
  }
  return reinterpret_cast<const std::uint8_t*>(picture_.data());
}

const std::string& WebViewer::text() {
  text_ = exporter::page_text(exporter::text_cells(sys_->page, sys_->matrice));
  return text_;
}

}  // namespace quarmel::web
