#pragma once
// Paths as the exporter names pages and pictures to itself: absolute and
// lexically normal, made per page without taking the usual path apart.

#include <filesystem>
#include <string>

namespace quarmel::exporter {

// `path` from the working directory `cwd` (asked once, not per page), or
// from the process's own when `cwd` is empty, lexically normal.
std::string absolute_path(const std::string& path, const std::filesystem::path& cwd);

}  // namespace quarmel::exporter
