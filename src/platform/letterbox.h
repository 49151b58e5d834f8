#pragma once
// Where the 640 x 480 screen goes in a window: scaled by a whole factor,
// centred, black bars around it, so every screen pixel is a square of
// host pixels.

namespace quarmel::platform {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool operator==(const Rect&) const = default;
};

// The part of `a` inside `b` (empty when they do not meet).
Rect intersect(const Rect& a, const Rect& b);

// The largest whole factor by which the screen fits into width x height,
// at least 1.
int whole_scale(int width, int height);

// The screen's place in an output of width x height pixels: the largest
// whole scale that fits, centred (at scale 1 in a smaller output the
// screen is centred and cut at the edges).
Rect letterbox(int width, int height);

// The same for a part of the screen `source_w` x `source_h` pixels large
// (the page-only view).
int whole_scale(int width, int height, int source_w, int source_h);
Rect letterbox(int width, int height, int source_w, int source_h);

}  // namespace quarmel::platform
