// Byte streams: the slow path of fgetc, and the stream over bytes in memory.

#include "platform/runtime.h"

#include <utility>

namespace quarmel::platform {

int Stream::refill_and_get() {
  // The end and an error both stay: every later read gives -1 again
  // without touching the source.
  if (flags & (kEof | kError)) return -1;
  pos_ = len_ = 0;
  while (refill()) {
    pos_ = 0;
    if (len_ > 0) return buf_[pos_++];
  }
  pos_ = len_ = 0;
  if (!(flags & kError)) flags |= kEof;
  return -1;
}

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

MemoryStream::MemoryStream(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}

bool MemoryStream::refill() {
  if (given_ || bytes_.empty()) return false;
  given_ = true;
  buf_ = bytes_.data();
  len_ = bytes_.size();
  return true;
}

}  // namespace quarmel::platform
