#pragma once

namespace quarmel::platform::sdl {

// On X11, makes a late wake-up for a window that is gone harmless (see
// x_errors.cpp). Does nothing with another video driver or without X11.
void tolerate_late_wakeups();

// Whether SDL draws through X11.
bool on_x11();

}  // namespace quarmel::platform::sdl
