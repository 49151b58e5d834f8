// The drawing operations of the graphics layer on the 640 x 480 framebuffer.
// Every operation clips to the screen in 64-bit (or wider) arithmetic, so no
// coordinate, however large, overflows or touches memory off the screen.

#include "platform/graphics.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/host.h"

namespace quarmel::platform {

namespace {

constexpr long long kMaxX = kScreenWidth - 1;
constexpr long long kMaxY = kScreenHeight - 1;

// Wide enough for the products of two coordinate differences (each up to
// 2^32) that the line drawing needs when it jumps to the screen edge.
__extension__ typedef __int128 Wide;

long long distance(long long a, long long b) { return a < b ? b - a : a - b; }

// memset for the runs of a bar, at most a screen row: word stores, as a
// string store or a call to memset starts too slowly for runs this short.
// A run of 32 pixels or more is stored 16 bytes at a time from a 16-byte
// boundary (a store across a cache line costs two), four to a step while
// at least 64 bytes are left, its two ends by stores that may overlap the
// middle.
inline void fill_run(std::uint8_t* p, std::size_t n, std::uint8_t c) {
  const std::uint64_t eight = 0x0101010101010101ull * c;
  const auto sixteen = [eight](std::uint8_t* at) {
    std::memcpy(at, &eight, 8);
    std::memcpy(at + 8, &eight, 8);
  };
  if (n >= 32) {
    std::uint8_t* const end = p + n;
    sixteen(p);
    sixteen(end - 16);
    std::uint8_t* q = p + (16 - reinterpret_cast<std::uintptr_t>(p) % 16);
    for (; end - q > 64; q += 64) {
      sixteen(q);
      sixteen(q + 16);
      sixteen(q + 32);
      sixteen(q + 48);
    }
    for (; end - q > 16; q += 16) sixteen(q);
    return;
  }
  for (; n >= 8; n -= 8, p += 8) std::memcpy(p, &eight, 8);
  for (; n > 0; --n) *p++ = c;
}

}  // namespace

void Graphics::initgraph(int* graphdriver, int* graphmode, const char* /*path*/) {
  if (active_) closegraph();
  error_.clear();
  if (host_ != nullptr && !host_->open(fb_, state_, error_)) {
    if (error_.empty()) error_ = "the display cannot be opened";
    std::replace(error_.begin(), error_.end(), '\n', ' ');
    result_ = grNotDetected;
    if (graphdriver != nullptr) *graphdriver = grNotDetected;
    return;
  }
  result_ = grOk;
  active_ = true;
  if (graphdriver != nullptr) *graphdriver = VGA;
  if (graphmode != nullptr) *graphmode = VGAHI;
  fb_.pixels.fill(0);
  painted_ = Painted{0, 0, kScreenWidth - 1, kScreenHeight - 1, 0};
  state_.palette = standard_palette();
  state_.registers = standard_registers();
  colour_ = 15;
  fill_ = 15;
  pattern_ = SOLID_FILL;
  curx_ = cury_ = 0;
}

void Graphics::closegraph() {
  if (!active_) return;
  active_ = false;
  if (host_ != nullptr) host_->close();
}

void Graphics::getpalette(palettetype* pal) const {
  if (pal != nullptr) *pal = state_.palette;
}

void Graphics::setallpalette(const palettetype* pal) {
  if (!active_ || pal == nullptr) return;
  const int count = std::min<int>(pal->size, 16);
  for (int k = 0; k < count; ++k) {
    const std::int8_t reg = pal->colors[static_cast<std::size_t>(k)];
    if (reg >= 0 && reg < 64) state_.palette.colors[static_cast<std::size_t>(k)] = reg;
  }
}

void Graphics::setrgbpalette(int colornum, int red, int green, int blue) {
  if (!active_ || colornum < 0 || colornum >= 64) return;
  state_.registers[static_cast<std::size_t>(colornum)] = Rgb6{
      static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
      static_cast<std::uint8_t>(blue & 63)};
}

void Graphics::hline(long long x1, long long x2, long long y, std::uint8_t c) {
  touched();
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y > kMaxY || x2 < 0 || x1 > kMaxX) return;
  x1 = std::max(x1, 0LL);
  x2 = std::min(x2, kMaxX);
  std::uint8_t* row = &fb_.pixels[fb_.index(static_cast<int>(x1), static_cast<int>(y))];
  fill_run(row, static_cast<std::size_t>(x2 - x1 + 1), c);
}

void Graphics::vline(long long x, long long y1, long long y2, std::uint8_t c) {
  touched();
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x > kMaxX || y2 < 0 || y1 > kMaxY) return;
  y1 = std::max(y1, 0LL);
  y2 = std::min(y2, kMaxY);
  for (long long y = y1; y <= y2; ++y) {
    fb_.pixels[fb_.index(static_cast<int>(x), static_cast<int>(y))] = c;
  }
}

// The span as putpixel would draw it, pixel by pixel, for one that is cut
// by an edge of the screen or lies off it.
void Graphics::putrow8_clipped(int x, int y, std::uint8_t bits, int set_colour,
                               int clear_colour) {
  const auto set = static_cast<std::uint8_t>(set_colour & 15);
  const auto clear = static_cast<std::uint8_t>(clear_colour & 15);
  for (int i = 0; i < 8; ++i) {
    const long long px = static_cast<long long>(x) + i;  // past INT_MAX near the top of the range
    if (px > kMaxX) break;
    fb_.set(static_cast<int>(px), y, (bits & (0x80u >> i)) != 0 ? set : clear);
  }
}

// Blocks of rows that are cut by an edge of the screen or lie off it, row
// by row and pixel by pixel as putpixel would draw them; rows past the
// bottom of the int range are not drawn.
void Graphics::putrows8_clipped(int x, int y, const std::uint8_t* bits, int count,
                                int set_colour, int clear_colour) {
  for (int i = 0; i < count; ++i) {
    const long long py = static_cast<long long>(y) + i;
    if (py > kMaxY) break;
    putrow8(x, static_cast<int>(py), bits[i], set_colour, clear_colour);
  }
}

void Graphics::overrows8_clipped(int x, int y, const std::uint8_t* bits, int count,
                                 std::uint8_t colour) {
  for (int i = 0; i < count; ++i) {
    const long long py = static_cast<long long>(y) + i;
    if (py > kMaxY) break;
    for (int b = 0; b < 8; ++b) {
      const long long px = static_cast<long long>(x) + b;
      if (px > kMaxX) break;
      if ((bits[i] & (0x80u >> b)) != 0) fb_.set(static_cast<int>(px), static_cast<int>(py), colour);
    }
  }
}

void Graphics::bar(int left, int top, int right, int bottom) {
  const int x1 = std::max(std::min(left, right), 0);
  const int x2 = std::min(std::max(left, right), kScreenWidth - 1);
  const int y1 = std::max(std::min(top, bottom), 0);
  const int y2 = std::min(std::max(top, bottom), kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  const std::uint8_t c = fill_paint();
  if (painted_.holds(x1, y1, x2, y2, c)) return;
  const auto n = static_cast<std::size_t>(x2 - x1 + 1);
  for (int y = y1; y <= y2; ++y) fill_run(&fb_.pixels[fb_.index(x1, y)], n, c);
  painted_ = Painted{x1, y1, x2, y2, c};
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
  hline(left, right, top, colour_);
  hline(left, right, bottom, colour_);
  vline(left, top, bottom, colour_);
  vline(right, top, bottom, colour_);
}

// Bresenham's line, drawn from the end with the smaller major coordinate so
// that both orders of the ends give the same pixels. Step i along the major
// axis moves the minor coordinate by round(i * minor / major), halves rounded
// up. Only the steps whose major coordinate is on the screen are visited: the
// first is found in closed form, the others by the usual error increments.
void Graphics::line(int x1, int y1, int x2, int y2) {
  touched();
  // A row or a column (an underline, say) is the run the general case
  // would step through, drawn without its wide division.
  if (y1 == y2) {
    hline(x1, x2, y1, colour_);
    return;
  }
  if (x1 == x2) {
    vline(x1, y1, y2, colour_);
    return;
  }
  long long ax = x1, ay = y1, bx = x2, by = y2;
  const bool steep = distance(ay, by) > distance(ax, bx);
  if (steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const long long major = bx - ax;  // > 0: rows and columns are drawn above
  const long long minor = distance(ay, by);
  const long long step = ay <= by ? 1 : -1;
  const long long major_max = steep ? kMaxY : kMaxX;
  const long long minor_max = steep ? kMaxX : kMaxY;

  const long long first = std::max(0LL, -ax);
  const long long last = std::min(major, major_max - ax);
  if (first > last) return;
  const long long den = 2 * major;
  const Wide num = static_cast<Wide>(2) * first * minor + major;
  long long offset = static_cast<long long>(num / den);
  long long rest = static_cast<long long>(num % den);
  for (long long i = first; i <= last; ++i) {
    const long long m = ax + i;
    const long long n = ay + step * offset;
    if (n >= 0 && n <= minor_max) {
      if (steep) fb_.pixels[fb_.index(static_cast<int>(n), static_cast<int>(m))] = colour_;
      else fb_.pixels[fb_.index(static_cast<int>(m), static_cast<int>(n))] = colour_;
    }
    rest += 2 * minor;
    if (rest >= den) {
      rest -= den;
      ++offset;
    }
  }
}

namespace {

constexpr std::uint8_t kFillMark = 0x80;  // above every colour number
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The pixels a fill stops at: the border colour, and the marks of what it
// has painted already (the only bytes with bit 7 set).
bool closed(std::uint8_t pixel, std::uint8_t border) {
  return pixel == border || pixel == kFillMark;
}

// Bit 7 of each byte of the eight pixels at p set where the pixel stops
// the fill, and no other bit: a byte equal to the border gives 0 after the
// exclusive or, and only a zero byte keeps bit 7 clear through adding 0x7F
// to its low seven bits and or-ing in the byte itself.
std::uint64_t closed_bytes(const std::uint8_t* p, std::uint64_t borders) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  const std::uint64_t x = v ^ borders;
  return (~(((x & kLow7) + kLow7) | x) & kHigh) | (v & kHigh);
}

// The first x in [from, to] where row[x] is open (neither the border nor a
// mark), or to + 1 when there is none; eight pixels at a time where it can.
int first_open(const std::uint8_t* row, int from, int to, std::uint8_t border) {
  int x = from;
  if constexpr (kLittleEndian) {
    const std::uint64_t borders = 0x0101010101010101ull * border;
    for (; x + 8 <= to + 1; x += 8) {
      const std::uint64_t open = ~closed_bytes(row + x, borders) & kHigh;
      if (open != 0) return x + std::countr_zero(open) / 8;
    }
  }
  for (; x <= to && closed(row[x], border); ++x) {
  }
  return x;
}

// The first x at or right of `from` where row[x] stops the fill, or the
// screen width when the row is open to its end.
int first_closed(const std::uint8_t* row, int from, std::uint8_t border) {
  int x = from;
  if constexpr (kLittleEndian) {
    const std::uint64_t borders = 0x0101010101010101ull * border;
    for (; x + 8 <= kScreenWidth; x += 8) {
      const std::uint64_t stop = closed_bytes(row + x, borders);
      if (stop != 0) return x + std::countr_zero(stop) / 8;
    }
  }
  for (; x < kScreenWidth && !closed(row[x], border); ++x) {
  }
  return x;
}

// The last x at or left of `from` where row[x] stops the fill, or -1 when
// the row is open to its start.
int last_closed(const std::uint8_t* row, int from, std::uint8_t border) {
  int x = from;
  if constexpr (kLittleEndian) {
    const std::uint64_t borders = 0x0101010101010101ull * border;
    for (; x - 7 >= 0; x -= 8) {
      const std::uint64_t stop = closed_bytes(row + x - 7, borders);
      if (stop != 0) return x - std::countl_zero(stop) / 8;
    }
  }
  for (; x >= 0 && !closed(row[x], border); --x) {
  }
  return x;
}

}  // namespace

// Scan-line fill with an explicit stack of row spans still to look at, each
// with the direction it came from: a span's row is scanned once for runs of
// open pixels, each run is extended to its full width and marked, and the
// rows beyond it are queued (back towards the parent row only where the run
// overhangs the parent). Painted pixels first take kFillMark, so the fill
// also passes through pixels that had the fill colour before and paints
// exactly the connected region; each run is marked once, and the runs are
// then painted in the fill colour.
void Graphics::floodfill(int x, int y, int border) {
  const auto b = static_cast<std::uint8_t>(border & 15);
  if (!Framebuffer::inside(x, y) || fb_.at(x, y) == b) return;
  touched();
  std::uint8_t* const px = fb_.pixels.data();
  filled_.clear();
  auto queue = [this](int l, int r, int row, int dir) {
    if (l <= r && row >= 0 && row < kScreenHeight) pending_.push_back(Span{l, r, row, dir});
  };
  pending_.clear();
  pending_.push_back(Span{x, x, y, 0});
  while (!pending_.empty()) {
    const Span s = pending_.back();
    pending_.pop_back();
    std::uint8_t* const row = px + fb_.index(0, s.y);
    int cx = first_open(row, s.left, s.right, b);
    while (cx <= s.right) {
      // The run of open pixels through cx, to the closed pixels either
      // side; only the first can reach left of the span.
      const int l = cx == s.left ? last_closed(row, cx - 1, b) + 1 : cx;
      const int r = first_closed(row, cx + 1, b) - 1;
      fill_run(row + l, static_cast<std::size_t>(r - l + 1), kFillMark);
      filled_.push_back(Span{l, r, s.y, 0});
      if (s.dir == 0) {
        queue(l, r, s.y - 1, -1);
        queue(l, r, s.y + 1, 1);
      } else {
        queue(l, r, s.y + s.dir, s.dir);
        queue(l, s.left - 1, s.y - s.dir, -s.dir);
        queue(s.right + 1, r, s.y - s.dir, -s.dir);
      }
      cx = first_open(row, r + 1, s.right, b);
    }
  }
  const std::uint8_t paint = fill_paint();
  for (const Span& run : filled_) {
    fill_run(px + fb_.index(run.left, run.y), static_cast<std::size_t>(run.right - run.left + 1),
             paint);
  }
}

void Graphics::draw_char(int x, int y, std::uint8_t code) {
  const auto& glyph = kFont8x8[code];
  const bool whole = Framebuffer::inside(x, y) && Framebuffer::inside(x + 7, y + 7);
  for (int row = 0; row < 8; ++row) {
    const unsigned bits = glyph[static_cast<std::size_t>(row)];
    if (bits == 0) continue;
    for (int col = 0; col < 8; ++col) {
      if ((bits & (0x80u >> col)) == 0) continue;
      if (whole) fb_.pixels[fb_.index(x + col, y + row)] = colour_;
      else fb_.set(x + col, y + row, colour_);
    }
  }
}

void Graphics::outtextxy(int x, int y, const std::string& text) {
  touched();
  if (static_cast<long long>(y) + 7 < 0 || y > kMaxY) return;
  long long cx = x;
  for (const char ch : text) {
    if (cx > kMaxX) break;
    if (cx + 7 >= 0) draw_char(static_cast<int>(cx), y, static_cast<std::uint8_t>(ch));
    cx += 8;
  }
}

void Graphics::outtext(const std::string& text) {
  outtextxy(curx_, cury_, text);
  const long long next = static_cast<long long>(curx_) + 8 * static_cast<long long>(text.size());
  curx_ = static_cast<int>(std::min<long long>(next, INT_MAX));
}

}  // namespace quarmel::platform
