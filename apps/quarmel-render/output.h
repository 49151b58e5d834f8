#pragma once
// Writing a picture so that a failed write never leaves half of one: the
// bytes go to a temporary file beside the picture, which is then renamed
// over it.

#include <cstdint>
#include <string>
#include <vector>

namespace quarmel::exporter {

// Writes `bytes` to `path`, replacing what is there. With `make_parents`,
// missing directories above it are created first. False, with the reason,
// when it could not be written; nothing is left behind then.
bool write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           bool make_parents, std::string& error);

}  // namespace quarmel::exporter
