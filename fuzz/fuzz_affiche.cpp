// Plays arbitrary bytes through the Videotex interpreter, on a fresh page
// or on one that a fixed prelude has filled with text, mosaics, downloaded
// characters of both banks, zones and a scrolling page. The first byte of
// the input picks the start (bit 0: the prelude) and the way of playing
// (bit 1: the playback loop, which looks for a MacBinary header first;
// otherwise byte by byte into affiche); the rest is the page.
// After the page, whatever it held, these must hold:
//   - nothing was drawn outside the page area and its status row;
//   - the border column and row 25 keep their reset records;
//   - every record and register holds a value of its own range, and the
//     zones of a row are opened only by cells of the page;
//   - the character generator changed only in the downloadable codes
//     0x21..0x7E of its two banks.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/dos_runtime.h"
#include "platform/keyboard.h"
#include "render/matrice.h"
#include "videotex/machine.h"

namespace {

using namespace quarmel;

std::string b(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}
std::string at(int column, int row) { return b({0x1F, 0x40 + row, 0x40 + column}); }

const std::string& prelude() {
  static const std::string bytes = [] {
    std::string s = "\x0c" + at(1, 0) + "\x1b\x43Status line" + at(1, 1) +
                    "\x1b\x41Hello \x1b\x4f" "Big\x1b\x4c \x1b\x5d inverse \x1b\x5c";
    s += at(1, 5) + "\x0e\x1b\x54\x7f\x35\x60 \x1b\x5a\x7f\x3f\x0f\x1b\x5a under line";
    // Patterns for G'0 0x21..0x23, shown on row 8, then for G'1 0x41,
    // shown in mosaic mode on row 9.
    s += b({0x1F, 0x23, 0x20, 0x20, 0x20, 0x42, 0x49, 0x1F, 0x23, 0x21, 0x40});
    s += std::string(14, 0x55) + "\x30" + std::string(14, 0x6A) + "\x30\x7f\x70\x30";
    s += at(3, 8) + "\x1b\x28\x20\x42\x1b\x46!\"#\x1b\x4d!\x1b\x4e#";
    s += b({0x1F, 0x23, 0x20, 0x20, 0x20, 0x43, 0x49, 0x1F, 0x23, 0x41, 0x40});
    s += std::string(14, 0x7F) + at(3, 9) + "\x1b\x29\x20\x43\x0e\x1b\x42\x1b\x57" "AAA\x0f";
    s += at(35, 24) + "\x19\x42" "e\x19\x48" "tail\x12\x45";
    // Ends with a designation and scrolling switched on.
    s += b({0x1F, 0x23, 0x20, 0x20, 0x20, 0x42, 0x49}) + "\x1b\x3a\x69\x43";
    return s;
  }();
  return bytes;
}

void play(videotex::Decoder& decoder, const std::string& bytes) {
  platform::MemoryStream stream(bytes);
  decoder.set_entree(&stream);
  while (!stream.eof() && !stream.error()) {
    decoder.affiche(static_cast<std::int8_t>(decoder.litcar()));
  }
  decoder.set_entree(nullptr);
}

void play_loop(videotex::Decoder& decoder, const std::string& bytes) {
  platform::MemoryStream stream(bytes);
  decoder.play(stream);
}

void check(bool ok) {
  if (!ok) std::abort();
}

bool colour(int c) { return (c >= 0 && c <= 15) || c == page::kNoColour; }

// Whether the pixels from (x, y) on, `n` of them along the row, are all 0.
// memcmp keeps the check out of the coverage-counted comparisons.
bool blank(const platform::Framebuffer& fb, int x, int y, std::size_t n) {
  static const std::array<std::uint8_t, platform::kScreenWidth * platform::kScreenHeight> zero{};
  return std::memcmp(&fb.pixels[platform::Framebuffer::index(x, y)], zero.data(), n) == 0;
}

void check_screen(const platform::Graphics& gfx) {
  // The page area with the status row: columns 1..40, rows 0..24.
  const platform::Framebuffer& fb = gfx.framebuffer();
  const int left = render::cell_x(1), right = render::cell_x(40) + 7;
  const int top = render::cell_y(0), bottom = render::cell_y(24) + 9;
  constexpr int w = platform::kScreenWidth;
  check(blank(fb, 0, 0, static_cast<std::size_t>(top) * w));
  for (int y = top; y <= bottom; ++y) {
    check(blank(fb, 0, y, left) && blank(fb, right + 1, y, w - 1 - right));
  }
  const auto below = static_cast<std::size_t>(platform::kScreenHeight - 1 - bottom);
  check(blank(fb, 0, bottom + 1, below * w));
}

void check_model(const page::Page& p) {
  for (int x = 0; x < page::kColumns; ++x) {
    for (int y = 0; y < page::kRows; ++y) {
      const int d = p.drcs.get(x, y);
      check(colour(p.fond.get(x, y)) && colour(p.coul.get(x, y)));
      check(p.modg.get(x, y) >= 0 && p.modg.get(x, y) <= 2);
      check(p.tail.get(x, y) >= 0 && p.tail.get(x, y) <= 3);
      check(p.soul.get(x, y) == 0 || p.soul.get(x, y) == 1);
      check(d == 0 || (d >= 0x20 && d <= 0x7F) || d >= 0xA0);
      const int z = p.zone.get(x, y);
      check(z == 0 || (z & ~0x1F) == page::kDelimiter);
      if (x == 0 || y == page::kRows - 1) {
        check(z == 0);
        check(p.ecran.get(x, y) == 0 && d == 0 && p.fond.get(x, y) == page::kNoColour &&
              p.coul.get(x, y) == page::kNoColour && p.soul.get(x, y) == 0 &&
              p.modg.get(x, y) == 0 && p.tail.get(x, y) == 0);
      }
    }
  }
  check(p.coulcar >= 0 && p.coulcar <= 15 && p.coulfon >= 0 && p.coulfon <= 15);
  check(p.fondaffiche >= 0 && p.fondaffiche <= 15);
  check(p.mode >= 0 && p.mode <= 2);
  for (std::int8_t flag : {p.soulaffiche, p.invers, p.souligne, p.largeur, p.hauteur,
                           p.queljeu0, p.queljeu1, p.acc, p.attente, p.defilement,
                           p.clignote}) {
    check(flag == 0 || flag == 1);
  }
  check(p.jeudrcs == 1 || p.jeudrcs == 2);
  check(p.derncar == 0 || p.derncar >= 0x20);
}

void check_matrice(const render::Matrice& m, const render::Matrice& start) {
  for (int i = 0; i < render::kMatriceSize; ++i) {
    const int bank = i / 960, code = (i % 960) / 10 + 32;
    if ((bank == 1 || bank == 2) && code >= 0x21 && code <= 0x7E) continue;
    check(m[i] == start[i]);
  }
}

// A start state: what a fresh system holds, or what it holds once the
// prelude has played. Both are made once and copied back for each input.
struct Start {
  page::Page page;
  render::Matrice matrice;
  platform::Framebuffer screen;
};

Start make_start(videotex::Machine& sys, bool dirty) {
  sys.page = page::Page{};
  sys.matrice = render::Matrice{};
  videotex::start(sys);
  if (dirty) play(sys.decoder, prelude());
  return {sys.page, sys.matrice, sys.graphics.framebuffer()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static platform::Keyboard keyboard;
  static platform::DosRuntime runtime(keyboard);
  static const auto sys = std::make_unique<videotex::Machine>(runtime);
  static const auto fresh = std::make_unique<Start>(make_start(*sys, false));
  static const auto dirty = std::make_unique<Start>(make_start(*sys, true));
  const Start& start = (data[0] & 1) ? *dirty : *fresh;
  sys->page = start.page;
  sys->matrice = start.matrice;
  int driver = 0, mode = 0;
  sys->graphics.initgraph(&driver, &mode, "");  // the mode afresh for every input
  sys->graphics.framebuffer() = start.screen;
  const std::string page(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2) {
    play_loop(sys->decoder, page);
  } else {
    play(sys->decoder, page);
  }
  check_screen(sys->graphics);
  check_model(sys->page);
  check_matrice(sys->matrice, fresh->matrice);
  return 0;
}
