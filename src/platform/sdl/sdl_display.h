#pragma once
// The window backend: the screen in a window of the desktop, keys from the
// window's keyboard.

#include <memory>

#include "platform/display.h"
#include "platform/letterbox.h"

namespace quarmel::platform {

// A window titled "Quarmel" showing the 640 x 480 screen at the largest
// whole scale that fits the desktop, resizable and letterboxed with crisp
// pixels; F11 and Alt+Enter switch full screen, F4 between the whole screen
// and `page_view` alone (the page area, which the program names). Left clicks, the wheel and files dropped on the
// window come as pointer events. Closing the window or Ctrl+C in it asks
// the program to end. Opening fails with a one-line reason when no display
// is available.
std::unique_ptr<Display> make_sdl_display(const Rect& page_view);

}  // namespace quarmel::platform
