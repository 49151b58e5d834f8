#include "platform/interrupt.h"

#include <pthread.h>

#include <csignal>

#include "platform/keyboard.h"

namespace quarmel::platform {

// Written by the signal handler, read by every keyboard and by the
// exporter's batch: the one piece of state a signal can reach, so it has
// to live outside the objects. It holds the signal's number.
volatile std::sig_atomic_t g_interrupt_signal = 0;

namespace {

extern "C" void on_interrupt(int signal) { g_interrupt_signal = signal; }

}  // namespace

// Ctrl+C, a polite kill and a hang-up do not end the process on the spot:
// the program leaves its loops the way Escape makes it. No SA_RESTART: a
// read that waits on a hanging file returns, and the program sees the flag.
void install_interrupt_handler() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int interrupt_signal() { return g_interrupt_signal; }

const char* interrupt_signal_name() {
  switch (g_interrupt_signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

int interrupt_exit_status() { return 128 + g_interrupt_signal; }

void clear_interrupt() { g_interrupt_signal = 0; }

void interrupt_thread(std::thread& thread) {
  const int signal = g_interrupt_signal;
  if (signal != 0 && thread.joinable()) ::pthread_kill(thread.native_handle(), signal);
}

}  // namespace quarmel::platform
