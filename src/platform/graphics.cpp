// The drawing operations of the graphics layer on the 640 x 480 framebuffer.
// Every operation clips to the screen in 64-bit (or wider) arithmetic, so no
// coordinate, however large, overflows or touches memory off the screen.

#include "platform/graphics.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/font8x8.h"

namespace quarmel::platform {

namespace {

constexpr long long kMaxX = kScreenWidth - 1;
constexpr long long kMaxY = kScreenHeight - 1;

// Wide enough for the products of two coordinate differences (each up to
// 2^32) that the line drawing needs when it jumps to the screen edge.
__extension__ typedef __int128 Wide;

long long distance(long long a, long long b) { return a < b ? b - a : a - b; }

}  // namespace

void Graphics::initgraph(int* graphdriver, int* graphmode, const char* /*path*/) {
  if (active_) closegraph();
  error_.clear();
  if (display_ != nullptr && !display_->open(error_)) {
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
  if (display_ != nullptr) display_->close();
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

void Graphics::setfillstyle(int pattern, int colour) {
  pattern_ = pattern;
  fill_ = static_cast<std::uint8_t>(colour & 15);
}

void Graphics::hline(long long x1, long long x2, long long y, std::uint8_t c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y > kMaxY || x2 < 0 || x1 > kMaxX) return;
  x1 = std::max(x1, 0LL);
  x2 = std::min(x2, kMaxX);
  std::uint8_t* row = &fb_.pixels[fb_.index(static_cast<int>(x1), static_cast<int>(y))];
  std::memset(row, c, static_cast<std::size_t>(x2 - x1 + 1));
}

void Graphics::vline(long long x, long long y1, long long y2, std::uint8_t c) {
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x > kMaxX || y2 < 0 || y1 > kMaxY) return;
  y1 = std::max(y1, 0LL);
  y2 = std::min(y2, kMaxY);
  for (long long y = y1; y <= y2; ++y) {
    fb_.pixels[fb_.index(static_cast<int>(x), static_cast<int>(y))] = c;
  }
}

void Graphics::bar(int left, int top, int right, int bottom) {
  const long long y1 = std::max<long long>(std::min(top, bottom), 0);
  const long long y2 = std::min<long long>(std::max(top, bottom), kMaxY);
  const std::uint8_t c = fill_paint();
  for (long long y = y1; y <= y2; ++y) hline(left, right, y, c);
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
  const long long major = bx - ax;      // >= 0
  const long long minor = distance(ay, by);
  const long long step = ay <= by ? 1 : -1;
  const long long major_max = steep ? kMaxY : kMaxX;
  const long long minor_max = steep ? kMaxX : kMaxY;

  const long long first = std::max(0LL, -ax);
  const long long last = std::min(major, major_max - ax);
  if (first > last) return;
  if (major == 0) {
    if (steep) fb_.set(static_cast<int>(ay), static_cast<int>(ax), colour_);
    else fb_.set(static_cast<int>(ax), static_cast<int>(ay), colour_);
    return;
  }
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

// Scan-line fill with an explicit stack of row spans to look at. A map of
// the pixels already painted lets the fill pass through pixels that had the
// fill colour before, so the painted region is exactly the connected one.
void Graphics::floodfill(int x, int y, int border) {
  const auto b = static_cast<std::uint8_t>(border & 15);
  if (!Framebuffer::inside(x, y) || fb_.at(x, y) == b) return;
  const std::uint8_t paint = fill_paint();
  filled_.assign(fb_.pixels.size(), 0);
  pending_.clear();
  pending_.push_back(Span{x, x, y});
  auto open = [&](int px, int py) {
    const std::size_t i = fb_.index(px, py);
    return filled_[i] == 0 && fb_.pixels[i] != b;
  };
  while (!pending_.empty()) {
    const Span s = pending_.back();
    pending_.pop_back();
    for (int px = s.left; px <= s.right; ++px) {
      if (!open(px, s.y)) continue;
      int l = px, r = px;
      while (l > 0 && open(l - 1, s.y)) --l;
      while (r < kScreenWidth - 1 && open(r + 1, s.y)) ++r;
      const std::size_t i = fb_.index(l, s.y);
      const auto n = static_cast<std::size_t>(r - l + 1);
      std::memset(&fb_.pixels[i], paint, n);
      std::memset(&filled_[i], 1, n);
      if (s.y > 0) pending_.push_back(Span{l, r, s.y - 1});
      if (s.y < kScreenHeight - 1) pending_.push_back(Span{l, r, s.y + 1});
      px = r + 1;
    }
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
