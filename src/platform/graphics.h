#pragma once
// The graphics layer: the operations of the BGI-style library the system
// draws with, on a 640 x 480 framebuffer of colour numbers 0..15 with a
// VGA palette. Nothing outside the screen is ever drawn or touched,
// whatever the coordinates.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/palette.h"

namespace quarmel::platform {

// The EGA/VGA driver image the program registers before entering the mode.
struct BgiDriver {};
inline constexpr BgiDriver EGAVGA_driver{};

constexpr int EMPTY_FILL = 0;  // bar and floodfill paint colour 0
constexpr int SOLID_FILL = 1;  // bar and floodfill paint the fill colour
constexpr int DETECT = 0;
constexpr int VGA = 9;     // the driver initgraph reports once the mode is entered
constexpr int VGAHI = 2;   // 640 x 480, 16 colours
constexpr int grOk = 0;
constexpr int grNotDetected = -2;

// kRowSpread[bits]: the eight pixels a putrow8 of `bits` draws, in memory
// order as one 64-bit word, byte i 0xFF where bit 7 - i is set.
constexpr std::array<std::uint64_t, 256> make_row_spread() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> bytes{};
    for (unsigned i = 0; i < 8; ++i) bytes[i] = (bits & (0x80u >> i)) != 0 ? 0xFF : 0;
    table[bits] = std::bit_cast<std::uint64_t>(bytes);
  }
  return table;
}
inline constexpr std::array<std::uint64_t, 256> kRowSpread = make_row_spread();

class Host;

class Graphics {
 public:
  // The host's screen is opened by initgraph, showing this framebuffer, and
  // closed by closegraph; without a host the graphics mode is headless
  // (framebuffer and palette only).
  explicit Graphics(Host* host = nullptr) : host_(host) {}

  int registerbgidriver(const BgiDriver&) { return 0; }
  // Enters the mode: screen all colour 0, standard palette and registers,
  // drawing colour 15, solid fill 15, position (0, 0). If the display cannot
  // be opened, graphresult() gives grNotDetected, error() says why, the
  // mode is not entered and *graphdriver (if given) is grNotDetected. On
  // success *graphdriver = VGA and *graphmode = VGAHI (either may be null).
  // Entering the mode again restarts it from the same state.
  void initgraph(int* graphdriver, int* graphmode, const char* path);
  // Leaves the mode and closes the display. The framebuffer and the palette
  // keep their last contents, so that they can still be looked at.
  void closegraph();
  int graphresult() const { return result_; }
  const std::string& error() const { return error_; }
  bool in_graphics_mode() const { return active_; }

  // The palette record: size 0 and all zeros until the mode is entered.
  void getpalette(palettetype* pal) const;
  // The two palette changes act only in graphics mode, as the library's do.
  // Entries 0..size-1 (at most 16) are loaded; negative entries, and values
  // that name no colour register (above 63), are skipped.
  void setallpalette(const palettetype* pal);
  // Colour register `colornum` (0..63; others ignored) takes the low six
  // bits of red, green and blue, as the VGA's colour registers do.
  void setrgbpalette(int colornum, int red, int green, int blue);

  void setcolor(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
  int getcolor() const { return colour_; }
  // EMPTY_FILL paints colour 0; every other pattern is drawn solid.
  void setfillstyle(int pattern, int colour) {
    pattern_ = pattern;
    fill_ = static_cast<std::uint8_t>(colour & 15);
  }
  int getfillcolor() const { return fill_; }
  int getfillpattern() const { return pattern_; }

  void putpixel(int x, int y, int colour) {
    touched();
    fb_.set(x, y, static_cast<std::uint8_t>(colour & 15));
  }
  int getpixel(int x, int y) const { return fb_.at(x, y); }
  // Eight pixels of row y from x rightwards, one per bit of `bits`, bit 7
  // leftmost: set bits take `set_colour`, clear bits `clear_colour`. The
  // same pixels as eight putpixel calls, clipped alike, in one store when
  // the whole span is on the screen (as every character cell is).
  void putrow8(int x, int y, std::uint8_t bits, int set_colour, int clear_colour) {
    touched();
    if (Framebuffer::inside(x, y) && x <= kScreenWidth - 8) {
      constexpr std::uint64_t ones = 0x0101010101010101ull;  // a 1 in each byte
      const std::uint64_t set = ones * static_cast<std::uint8_t>(set_colour & 15);
      const std::uint64_t clear = ones * static_cast<std::uint8_t>(clear_colour & 15);
      const std::uint64_t mask = kRowSpread[bits];
      const std::uint64_t row = (mask & set) | (~mask & clear);
      std::memcpy(&fb_.pixels[fb_.index(x, y)], &row, sizeof row);
    } else {
      putrow8_clipped(x, y, bits, set_colour, clear_colour);
    }
  }
  // `count` rows of eight pixels from (x, y) downwards, row i drawn from
  // bits[i] as putrow8 draws it: a character cell in one call, with one
  // clipping test for the whole block when it is on the screen.
  void putrows8(int x, int y, const std::uint8_t* bits, int count, int set_colour,
                int clear_colour) {
    touched();
    if (!block_inside(x, y, count)) {
      putrows8_clipped(x, y, bits, count, set_colour, clear_colour);
      return;
    }
    const std::uint64_t set = kOnes * static_cast<std::uint8_t>(set_colour & 15);
    const std::uint64_t clear = kOnes * static_cast<std::uint8_t>(clear_colour & 15);
    const std::uint64_t change = set ^ clear;
    std::uint8_t* p = &fb_.pixels[fb_.index(x, y)];
    if (count == kCellRows) {
      // The ten rows of a character cell, the usual block, without a loop.
      put_rows(p, bits, clear, change, std::make_index_sequence<kCellRows>{});
      return;
    }
    for (int i = 0; i < count; ++i, p += kScreenWidth) put_row(p, bits[i], clear, change);
  }
  // The same with only the set bits drawn, in `colour`: the pixels of the
  // clear bits keep theirs, as putpixel on the set bits alone leaves them.
  void overrows8(int x, int y, const std::uint8_t* bits, int count, int colour) {
    touched();
    const auto c = static_cast<std::uint8_t>(colour & 15);
    if (!block_inside(x, y, count)) {
      overrows8_clipped(x, y, bits, count, c);
      return;
    }
    const std::uint64_t paint = kOnes * c;
    std::uint8_t* p = &fb_.pixels[fb_.index(x, y)];
    for (int i = 0; i < count; ++i, p += kScreenWidth) {
      const std::uint64_t mask = kRowSpread[bits[i]];
      std::uint64_t row;
      std::memcpy(&row, p, sizeof row);
      row = (row & ~mask) | (paint & mask);
      std::memcpy(p, &row, sizeof row);
    }
  }
  // Filled rectangle, both corners included, in any order; no outline.
  // A bar inside the one painted last, in its colour, with nothing drawn
  // since, finds its pixels already painted (a page's clear after the
  // exporter's reset, say) and stores nothing.
  void bar(int left, int top, int right, int bottom);
  // The four one-pixel edges in the drawing colour, corners included.
  void rectangle(int left, int top, int right, int bottom);
  // One pixel wide, both ends included; the same pixels whichever end is
  // given first.
  void line(int x1, int y1, int x2, int y2);
  // Paints every pixel 4-connected to the seed through pixels that are not
  // of the border colour; nothing when the seed is off the screen or on the
  // border colour.
  void floodfill(int x, int y, int border);

  // Text in the 8 x 8 font, code page 437 bytes, glyph cells from (x, y)
  // rightwards; only the set dots are drawn, in the drawing colour.
  void outtextxy(int x, int y, const std::string& text);
  void moveto(int x, int y) { curx_ = x; cury_ = y; }
  // As outtextxy at the current position, which then moves on 8 pixels a
  // character (saturating at the int range).
  void outtext(const std::string& text);
  int getx() const { return curx_; }
  int gety() const { return cury_; }

  const Framebuffer& framebuffer() const { return fb_; }
  // The screen to write into directly: whatever is written counts as
  // drawn (see bar), so the reference is to be asked for afresh after
  // any drawing operation.
  Framebuffer& framebuffer() {
    touched();
    return fb_;
  }
  const PaletteState& palette_state() const { return state_; }

 private:
  struct Span {
    int left, right, y;
    int dir;  // +1 or -1: the row it was queued from is y - dir; 0 for the seed
  };
  // A rectangle of the screen, both corners included, all of one colour.
  struct Painted {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // none
    std::uint8_t colour = 0;
    bool holds(int left, int top, int right, int bottom, std::uint8_t c) const {
      return c == colour && left >= x1 && right <= x2 && top >= y1 && bottom <= y2;
    }
  };
  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;  // a 1 in each byte
  static constexpr int kCellRows = 10;
  // Eight pixels at p: `clear` (a colour in each byte) where `bits` has a
  // clear bit, clear ^ change where it has a set one.
  static void put_row(std::uint8_t* p, std::uint8_t bits, std::uint64_t clear,
                      std::uint64_t change) {
    const std::uint64_t row = clear ^ (kRowSpread[bits] & change);
    std::memcpy(p, &row, sizeof row);
  }
  template <std::size_t... K>
  static void put_rows(std::uint8_t* p, const std::uint8_t* bits, std::uint64_t clear,
                       std::uint64_t change, std::index_sequence<K...>) {
    (put_row(p + K * kScreenWidth, bits[K], clear, change), ...);
  }
  // Whether rows y..y+count-1 of eight pixels from x are all on the screen,
  // and there is at least one (an empty block is drawn by the clipped path,
  // which draws nothing, without taking the address of a row off the
  // screen).
  static constexpr bool block_inside(int x, int y, int count) {
    return x >= 0 && x <= kScreenWidth - 8 && y >= 0 && count > 0 &&
           y <= kScreenHeight - count;
  }
  void putrow8_clipped(int x, int y, std::uint8_t bits, int set_colour, int clear_colour);
  void putrows8_clipped(int x, int y, const std::uint8_t* bits, int count, int set_colour,
                        int clear_colour);
  void overrows8_clipped(int x, int y, const std::uint8_t* bits, int count, std::uint8_t colour);
  void draw_char(int x, int y, std::uint8_t code);
  void hline(long long x1, long long x2, long long y, std::uint8_t c);
  void vline(long long x, long long y1, long long y2, std::uint8_t c);
  std::uint8_t fill_paint() const { return pattern_ == EMPTY_FILL ? 0 : fill_; }
  // Every operation that writes pixels, bar's own fill aside, says so first:
  // a rectangle with no column holds no bar.
  void touched() { painted_.x2 = -1; }

  Host* host_ = nullptr;
  Framebuffer fb_{};
  PaletteState state_{};  // size 0, all zeros until initgraph
  std::uint8_t colour_ = 15;
  std::uint8_t fill_ = 15;
  int pattern_ = SOLID_FILL;
  Painted painted_{};  // what the last bar painted, while nothing else was drawn since
  // Flood fill scratch, kept between calls so that a fill allocates nothing:
  // the spans still to look at, and the runs marked.
  std::vector<Span> pending_;
  std::vector<Span> filled_;
  int curx_ = 0, cury_ = 0;
  int result_ = grOk;
  bool active_ = false;
  std::string error_;
};

}  // namespace quarmel::platform
