#pragma once
// `-o -`: one page played and its picture, page model or text written to
// standard output, for a pipeline or a terminal.

#include <iosfwd>

#include "exporter/options.h"

namespace quarmel::exporter {

// True when the output is to go to standard output.
bool to_standard_output(const Options& options);

// Plays the one input of `options` and writes what it exports to `out`,
// nothing else; a failure is named on `err`. Returns the exit status: 2
// when the input is a directory, or when a picture would be written to a
// terminal (`out_is_terminal`); 1 when the page or the output failed.
int export_to_stream(const Options& options, std::ostream& out, std::ostream& err,
                     bool out_is_terminal);

}  // namespace quarmel::exporter
