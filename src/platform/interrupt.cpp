#include "platform/interrupt.h"

#include <pthread.h>

#include <csignal>

#include "platform/keyboard.h"

namespace quarmel::platform {
namespace {

// Written by the signal handler, read by every keyboard and by the
// exporter's batch: the one piece of state a signal can reach, so it has
// to live outside the objects. It holds the signal's number.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt(int signal) { g_interrupted = signal; }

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

bool interrupted() { return g_interrupted != 0; }

int interrupt_signal() { return g_interrupted; }

const char* interrupt_signal_name() {
  switch (g_interrupted) {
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

int interrupt_exit_status() { return 128 + g_interrupted; }

void clear_interrupt() { g_interrupted = 0; }

void interrupt_thread(std::thread& thread) {
  const int signal = g_interrupted;
  if (signal != 0 && thread.joinable()) ::pthread_kill(thread.native_handle(), signal);
}

}  // namespace quarmel::platform
