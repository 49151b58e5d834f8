#include <csignal>

#include "platform/keyboard.h"

namespace quarmel::platform {
namespace {

// Written by the signal handler, read by every keyboard: the one piece of
// state a signal can reach, so it has to live outside the objects.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

}  // namespace

// Ctrl+C (and a polite kill) does not end the process on the spot: the
// keyboard gives Escape from then on, so the program leaves its loops and
// graphics mode the way Escape makes it.
void install_interrupt_handler() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return g_interrupted != 0; }

void clear_interrupt() { g_interrupted = 0; }

}  // namespace quarmel::platform
