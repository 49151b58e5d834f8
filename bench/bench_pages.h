#pragma once
// Pages for the exporter's benchmarks: the project's samples, the real pages
// of the corpus when it is there, and a large synthetic stream.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quarmel::bench {

inline std::vector<std::string> pages_in(const std::filesystem::path& dir) {
  std::vector<std::string> pages;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return pages;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() != ".png" &&
        it->path().extension() != ".md" && it->path().extension() != ".py") {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    pages.push_back(s.str());
  }
  return pages;
}

inline std::vector<std::string> sample_pages() {
  return pages_in(std::filesystem::path(QUARMEL_SOURCE_DIR) / "samples");
}

// The real pages beside the project, when they are there.
inline std::vector<std::string> corpus_pages() {
  return pages_in(std::filesystem::path(QUARMEL_SOURCE_DIR) / "../shared/corpus");
}

// About `size` bytes of mixed page traffic, always the same: addressed
// text in changing colours and sizes, mosaic runs with repetitions and
// separated mosaics, downloads of character patterns shown from both banks,
// line clears, accents, and now and then a cleared page.
inline std::string synthetic_stream(std::size_t size) {
  std::string s;
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const auto ch = [&s](int c) { s += static_cast<char>(c); };
  while (s.size() < size) {
    switch (next(10)) {
      case 0:
        ch(0x0C);
        break;
      case 1: {  // a download of a few patterns, then shown
        ch(0x1F), ch(0x23), ch(0x20), ch(0x20), ch(0x20), ch(next(2) ? 0x42 : 0x43), ch(0x49);
        ch(0x1F), ch(0x23), ch(0x41 + static_cast<int>(next(20))), ch(0x30);
        const int patterns = 1 + static_cast<int>(next(4));
        for (int p = 0; p < patterns; ++p) {
          if (p) ch(0x30);
          for (int i = 0; i < 14; ++i) ch(0x40 + static_cast<int>(next(64)));
        }
        ch(0x1F), ch(0x41 + static_cast<int>(next(24))), ch(0x41 + static_cast<int>(next(30)));
        ch(0x1B), ch(0x28), ch(0x20), ch(0x42);
        for (int i = 0; i < 8; ++i) ch(0x41 + static_cast<int>(next(26)));
        ch(0x1B), ch(0x28), ch(0x40);
        break;
      }
      case 2:
      case 3: {  // mosaics
        ch(0x1F), ch(0x41 + static_cast<int>(next(24))), ch(0x41 + static_cast<int>(next(20)));
        ch(0x1B), ch(0x40 + static_cast<int>(next(8)));
        ch(0x0E);
        if (next(3) == 0) ch(0x1B), ch(0x5A);
        for (int i = 0, n = 4 + static_cast<int>(next(16)); i < n; ++i) {
          ch(next(2) ? 0x20 + static_cast<int>(next(32)) : 0x60 + static_cast<int>(next(32)));
          if (next(4) == 0) ch(0x12), ch(0x41 + static_cast<int>(next(10)));
        }
        break;
      }
      default: {  // text
        ch(0x1F), ch(0x41 + static_cast<int>(next(24))), ch(0x41 + static_cast<int>(next(30)));
        ch(0x1B), ch(0x40 + static_cast<int>(next(8)));
        if (next(3) == 0) ch(0x1B), ch(0x50 + static_cast<int>(next(8))), ch(' ');
        if (next(4) == 0) ch(0x1B), ch(0x4C + static_cast<int>(next(4)));
        if (next(5) == 0) ch(0x1B), ch(0x5D);
        for (int i = 0, n = 5 + static_cast<int>(next(30)); i < n; ++i) {
          if (next(12) == 0) {
            ch(0x19), ch(0x41 + static_cast<int>(next(3))), ch('e');
          } else {
            ch(0x20 + static_cast<int>(next(95)));
          }
        }
        if (next(6) == 0) ch(0x18);
        break;
      }
    }
  }
  return s;
}

}  // namespace quarmel::bench
