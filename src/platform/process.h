#pragma once
// What a program sets up about its own process before anything else: the
// three standard descriptors, and what a write to a closed pipe does.

namespace quarmel::platform {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later takes the number of a standard
// stream (a message to standard error would land inside it). False when
// one stays closed because /dev/null could not be opened.
bool open_standard_streams();

// A write to a pipe or socket whose reader is gone fails with an error
// instead of ending the process.
void ignore_broken_pipes();

}  // namespace quarmel::platform
