#pragma once
// The graphics layer: the operations of the BGI-style library the system
// draws with, on a 640 x 480 framebuffer of colour numbers 0..15 with a
// VGA palette. Nothing outside the screen is ever drawn or touched,
// whatever the coordinates.

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/palette.h"

namespace quarmel::platform {

// The EGA/VGA driver image the program registers before entering the mode.
struct BgiDriver {};
inline constexpr BgiDriver EGAVGA_driver{};

constexpr int SOLID_FILL = 1;
constexpr int grOk = 0;
constexpr int grNotDetected = -2;

class Graphics {
 public:
  // `display` is opened by initgraph and closed by closegraph; without one
  // the graphics mode is headless (framebuffer and palette only).
  explicit Graphics(Display* display = nullptr) : display_(display) {}

  int registerbgidriver(const BgiDriver&) { return 0; }
  // Enters the mode: screen all colour 0, standard palette and registers,
  // drawing colour 15, solid fill 15, position (0, 0). If the display cannot
  // be opened, graphresult() gives grNotDetected and error() says why.
  void initgraph(int* graphdriver, int* graphmode, const char* path);
  void closegraph();
  int graphresult() const { return result_; }
  const std::string& error() const { return error_; }
  bool in_graphics_mode() const { return active_; }

  void getpalette(palettetype* pal) const;
  void setallpalette(const palettetype* pal);
  void setrgbpalette(int colornum, int red, int green, int blue);

  void setcolor(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
  int getcolor() const { return colour_; }
  void setfillstyle(int pattern, int colour);
  int getfillcolor() const { return fill_; }

  void putpixel(int x, int y, int colour) {
    fb_.set(x, y, static_cast<std::uint8_t>(colour & 15));
  }
  int getpixel(int x, int y) const { return fb_.at(x, y); }
  void bar(int left, int top, int right, int bottom);
  void rectangle(int left, int top, int right, int bottom);
  void line(int x1, int y1, int x2, int y2);
  void floodfill(int x, int y, int border);

  void outtextxy(int x, int y, const std::string& text);
  void moveto(int x, int y) { curx_ = x; cury_ = y; }
  void outtext(const std::string& text);
  int getx() const { return curx_; }
  int gety() const { return cury_; }

  const Framebuffer& framebuffer() const { return fb_; }
  Framebuffer& framebuffer() { return fb_; }
  const PaletteState& palette_state() const { return state_; }
  Display* display() const { return display_; }

 private:
  void draw_char(int x, int y, std::uint8_t code);

  Display* display_ = nullptr;
  Framebuffer fb_{};
  PaletteState state_{};  // size 0, all zeros until initgraph
  std::uint8_t colour_ = 15;
  std::uint8_t fill_ = 15;
  int curx_ = 0, cury_ = 0;
  int result_ = grOk;
  bool active_ = false;
  std::string error_;
};

}  // namespace quarmel::platform
