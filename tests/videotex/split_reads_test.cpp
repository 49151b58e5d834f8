// Every sample page played through a stream that hands out one byte per
// refill, so that each sequence is split across reads: the page model and
// the screen come out as from one read of the whole file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

namespace fs = std::filesystem;

class ByteAtATime : public platform::Stream {
 public:
  explicit ByteAtATime(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t refills() const { return next_; }

 protected:
  bool refill() override {
    if (next_ == bytes_.size()) return false;
    buf_ = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + next_++;
    len_ = 1;
    return true;
  }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

std::vector<fs::path> samples() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(fs::path(QUARMEL_SOURCE_DIR) / "samples")) {
    if (entry.path().extension() == ".vdt") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SplitReads, EverySamplePlaysAsFromOneRead) {
  const std::vector<fs::path> pages = samples();
  ASSERT_FALSE(pages.empty()) << "no samples/*.vdt";
  for (const fs::path& path : pages) {
    const std::string bytes = contents(path);
    ASSERT_FALSE(bytes.empty()) << path;
    Terminal whole, split, fresh;
    platform::MemoryStream one_read(bytes);
    whole.decoder().play(one_read);
    ASSERT_NE(whole.page(), fresh.page()) << path << " shows nothing";
    ByteAtATime byte_by_byte(bytes);
    split.decoder().play(byte_by_byte);
    ASSERT_TRUE(byte_by_byte.eof()) << path;
    EXPECT_EQ(byte_by_byte.refills(), bytes.size()) << path;
    EXPECT_EQ(split.page(), whole.page()) << path;
    EXPECT_EQ(split.graphics().framebuffer(), whole.graphics().framebuffer()) << path;
  }
}

}  // namespace
}  // namespace quarmel::videotex::testing
