// The buffered stream: bytes 0..255, then -1 with the end-of-file mark set
// by the read that finds the end, and -1 again after.

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"

namespace quarmel::platform {
namespace {

TEST(MemoryStream, GivesEveryByteThenTheEnd) {
  MemoryStream s(std::string("\x0c\xff\x00\x1a", 4));
  EXPECT_EQ(s.fgetc(), 0x0C);
  EXPECT_EQ(s.fgetc(), 0xFF);  // a byte, not the end
  EXPECT_EQ(s.fgetc(), 0x00);
  EXPECT_EQ(s.fgetc(), 0x1A);
  EXPECT_FALSE(s.eof());  // the last byte was read, the end not yet
  EXPECT_EQ(s.fgetc(), -1);
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(s.flags & Stream::kEof, Stream::kEof);
  EXPECT_FALSE(s.error());
  EXPECT_EQ(s.fgetc(), -1);
  EXPECT_TRUE(s.eof());
}

TEST(MemoryStream, EmptyEndsAtOnce) {
  MemoryStream s(std::vector<std::uint8_t>{});
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(s.fgetc(), -1);
  EXPECT_TRUE(s.eof());
}

}  // namespace
}  // namespace quarmel::platform
