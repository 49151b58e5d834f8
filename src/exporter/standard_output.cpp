/*
 * Checks the request first, then plays the page and encodes it whole in memory, so nothing reaches
 * the output stream unless both steps succeeded.
 */
#include "exporter/standard_output.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "exporter/export.h"
#include "exporter/printable.h"

namespace quarmel::exporter {

bool to_standard_output(const Options& options) { return options.output == "-"; }

int export_to_stream(const Options& options, std::ostream& out, std::ostream& err,
                     bool out_is_terminal) {
  // Requires at least one input, since front() on an empty list is undefined; later ones are
  // ignored here.
  const std::string& input = options.inputs.front();
  const auto fail = [&](const std::string& reason, int status) {
    err << "quarmel-render: " << printable(input) << ": " << printable(reason) << '\n';
    return status;
  };
  std::error_code ec;
  // With `ec` an unreadable path throws nothing and counts as no directory, so it goes on to
  // play_file.
  if (std::filesystem::is_directory(input, ec)) {
    return fail("-o - writes one page to standard output, and a directory holds pages", 2);
  }
  if (out_is_terminal && options.format == Format::png) {
    return fail("-o -: standard output is a terminal, and a PNG picture is no text for it", 2);
  }
  PageExporter exporter(options);
  std::string error;
  std::vector<std::uint8_t>& bytes = exporter.buffer();
  if (!exporter.play_file(input, error) || !exporter.encode(bytes, error)) return fail(error, 1);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushed before the test, so that a write failing only when the buffer empties, as on a full
  // disk, still gives status 1.
  out.flush();
  if (!out) return fail("cannot write standard output", 1);
  return 0;
}

}  // namespace quarmel::exporter
