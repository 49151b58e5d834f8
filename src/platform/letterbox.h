#pragma once
// Where the 640 x 480 screen goes in a window: scaled by a whole factor,
// centred, black bars around it, so every screen pixel is a square of
// host pixels.

namespace quarmel::platform {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest whole factor by which the screen fits into width x height,
// at least 1.
int whole_scale(int width, int height);

// The screen's place in an output of width x height pixels: the largest
// whole scale that fits, centred (at scale 1 in a smaller output the
// screen is centred and cut at the edges).
Rect letterbox(int width, int height);

}  // namespace quarmel::platform
