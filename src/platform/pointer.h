#pragma once
// What the mouse and the desktop give the program besides keys: a click
// (or double click) at a point of the screen, a turn of the wheel, a file
// or folder dropped on the window.

#include <string>
#include <utility>

namespace quarmel::platform {

struct PointerEvent {
  enum class Kind { Click, Wheel, Drop };
  Kind kind = Kind::Click;
  int x = 0, y = 0;  // Click: the screen pixel under the pointer (640 x 480)
  int clicks = 1;    // Click: 1, 2 for a double click, ...
  int wheel = 0;     // Wheel: notches, positive away from the user (up)
  std::string path;  // Drop: the file or folder, as the host names it

  static PointerEvent click(int x, int y, int clicks = 1) {
    return {Kind::Click, x, y, clicks, 0, {}};
  }
  static PointerEvent turn(int notches) { return {Kind::Wheel, 0, 0, 0, notches, {}}; }
  static PointerEvent drop(std::string path) { return {Kind::Drop, 0, 0, 0, 0, std::move(path)}; }
};

}  // namespace quarmel::platform
