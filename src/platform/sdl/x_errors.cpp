// SDL wakes a thread waiting for events by sending a message to the window
// over a second connection to the X server. Requests on two connections are
// not ordered against each other: a wake-up sent as a key arrives can reach
// the server after the window was destroyed on the main connection, and the
// server answers BadWindow. Xlib's default handler then ends the program
// with status 1 as it leaves (seen now and then on a loaded machine). That
// one error is ignored; every other X error goes on to the handler that was
// there before. SDL puts Xlib's default handler back as it quits, so the
// window backend does not quit SDL on X11 (see SdlDisplay::close).

#include "platform/sdl/x_errors.h"

#include <SDL.h>

#include <cstring>

#ifdef QUARMEL_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace quarmel::platform::sdl {

bool on_x11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

#ifdef QUARMEL_HAVE_X11
namespace {

// Xlib keeps one handler for the process and calls it with no context, so
// the handler it had before lives here, set once.
XErrorHandler previous_handler = nullptr;

int filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void tolerate_late_wakeups() {
  if (!on_x11()) return;
  const XErrorHandler current = XSetErrorHandler(filter);
  if (current != filter) previous_handler = current;
}
#else
void tolerate_late_wakeups() {}
#endif

}  // namespace quarmel::platform::sdl
