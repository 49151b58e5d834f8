#pragma once
// The signals that ask the program to stop (SIGINT, SIGTERM, SIGHUP):
// caught, remembered, and never restarting a call they interrupt, so that a
// read or an open that waits returns at once. The keyboard then gives
// Escape; the exporter hands out no more pages. The handler itself is
// installed with install_interrupt_handler (platform/keyboard.h).

#include <thread>

namespace quarmel::platform {

// The number of the last stop signal caught, 0 when none came.
int interrupt_signal();

// The name of the caught stop signal ("SIGINT"), and the exit status that
// tells a shell the program ended on it (128 + its number).
const char* interrupt_signal_name();
int interrupt_exit_status();

// Sends the caught stop signal to `thread`, so that a call it waits in
// returns with EINTR. Nothing when no signal came.
void interrupt_thread(std::thread& thread);

}  // namespace quarmel::platform
