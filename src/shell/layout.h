#pragma once
// Where the application screen's boxes lie, in pixels of the 640 x 480
// screen: the mask, path and file-list boxes, the page frame and the page
// area as the shell clears it. Every part of the shell that draws in a box,
// or finds a click in it, takes its coordinates from here.
//
// A framed box is a white outline, a grey one just inside it and a second
// grey one 7 pixels in from the sides and 6 from the top and bottom; its
// interior, closed by the inner grey, is cleared by a flood fill from any
// point of it.

#include <cstddef>

#include "render/renderer.h"

namespace quarmel::shell::layout {

struct Box {
  int left, top, right, bottom;  // the white outline
  int seed_x, seed_y;            // a point of the interior
};

constexpr Box kMaskBox{19, 24, 621, 51, 300, 35};
constexpr Box kPathBox{19, 64, 621, 91, 300, 75};
constexpr Box kListBox{19, 103, 137, 377, 28, 111};

// The boxes' text: colour 11, from x = 32, on the interior's middle row.
constexpr int kTextColour = 11;
constexpr int kTextLeft = 32;
constexpr int kMaskTextTop = 35;
constexpr int kPathTextTop = 75;
// Characters of 8 pixels the mask and path boxes hold from kTextLeft
// (32 + 8 * 72 = 608), within their inside (27..613).
constexpr std::size_t kBoxColumns = 72;

// The mask entry line: the inside of the mask box it clears, and the rows
// of the cursor's frame around a character.
constexpr int kMaskLineLeft = 27, kMaskLineTop = 31, kMaskLineRight = 613,
              kMaskLineBottom = 44;
constexpr int kMaskCursorTop = 33, kMaskCursorBottom = 43;

// The file list: 25 rows of 10 pixels from y = 116, names from x = 32; the
// band cleared before the rows are drawn again; and the inside of the
// box's frame, where a click takes a row.
constexpr int kListLeft = 32, kListRight = 129, kListTop = 116, kListPitch = 10;
constexpr int kListClearTop = 110, kListClearBottom = 370;
constexpr int kListHitLeft = 20, kListHitRight = 136;

// The page frame around the page area: the white outline, the outer and
// inner grey ones, and a point of the gap between the greys.
struct Frame {
  int left, top, right, bottom;
  constexpr Frame inset(int d) const { return {left + d, top + d, right - d, bottom - d}; }
};
constexpr Frame kPageFrame{279, 104, 621, 377};
constexpr Frame kPageFrameOuterGrey = kPageFrame.inset(1);
constexpr Frame kPageFrameInnerGrey = kPageFrame.inset(7);
constexpr int kPageFrameGapX = 285, kPageFrameGapY = 110;
// A point of the screen outside the page frame, where the background is
// filled from before anything else is drawn: the frame's white outline is
// all that bounds that fill.
constexpr int kBackgroundSeedX = 1, kBackgroundSeedY = 1;

// The title bar and the key bar, filled across the screen, with the dark
// and light lines that edge them.
struct Band {
  int left, top, right, bottom;
};
constexpr Band kTitleBar{1, 1, 639, 15};
constexpr Band kKeyBar{1, 402, 639, 460};
constexpr int kTitleBarEdge = 16;              // dark line under the title bar
constexpr int kKeyBarDarkEdge = 400;           // dark line above the key bar ...
constexpr int kKeyBarLightEdge = 401;          // ... and the light one under it
// The title's top-left pixel; its shadow is drawn 2 pixels right and down.
constexpr int kTitleLeft = 130, kTitleTop = 5, kTitleShadow = 2;

// The key bar: the F1, F2 and F3 keys' top-left pixels, and the two rows
// of their captions.
constexpr int kKeysTop = 408;
constexpr int kKeyF1Left = 40, kKeyF2Left = 120, kKeyF3Left = 200;
// A key, from its top-left pixel: a square reaching `side` pixels further
// right and down, its face a square `bevel` pixels inside that, and its
// label's top-left pixel.
struct KeyCap {
  int side, bevel, label_x, label_y;
};
constexpr KeyCap kKeyCap{25, 3, 6, 10};
constexpr int kCaptionLeft = 22, kCaptionTopRow = 438, kCaptionBottomRow = 448;

// The page area the renderer draws in, as the shell clears it (F3).
constexpr render::Area kPageArea = render::kPageArea;

}  // namespace quarmel::shell::layout
