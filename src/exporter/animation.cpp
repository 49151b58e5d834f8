#include "exporter/animation.h"

#include <algorithm>

namespace quarmel::exporter {

namespace {
constexpr std::uint64_t kBitsPerByte = 10;
}

std::uint64_t FramePlan::frames(std::uint64_t length) const {
  // The first frame holding the whole page: ceil(length * 10 * fps / bits).
  const std::uint64_t per_second = static_cast<std::uint64_t>(bits);
  const std::uint64_t n = (length * kBitsPerByte * static_cast<std::uint64_t>(fps) +
                           per_second - 1) / per_second;
  return std::max<std::uint64_t>(n, 1);
}

std::uint64_t FramePlan::bytes_at(std::uint64_t frame) const {
  return (frame + 1) * static_cast<std::uint64_t>(bits) /
         (kBitsPerByte * static_cast<std::uint64_t>(fps));
}

int FramePlan::delay(std::uint64_t frame, std::uint64_t count) const {
  if (frame + 1 >= count) return kHold;
  const auto f = static_cast<std::uint64_t>(fps);
  // Hundredths of a second at which frames i and i + 1 start, rounded.
  const auto start = [f](std::uint64_t i) { return (200 * i + f) / (2 * f); };
  return static_cast<int>(start(frame + 1) - start(frame));
}

FrameStream::FrameStream(const std::string& bytes, const FramePlan& plan,
                         std::function<void(std::uint64_t)> frame)
    : bytes_(bytes), plan_(plan), count_(plan.frames(bytes.size())), frame_(std::move(frame)) {}

bool FrameStream::refill() {
  const std::uint64_t size = bytes_.size();
  if (given_ >= size) return false;
  // Every frame before the last whose bytes have all gone in is taken now,
  // before the next byte.
  while (next_frame_ + 1 < count_ && plan_.bytes_at(next_frame_) <= given_) {
    frame_(next_frame_);
    ++next_frame_;
  }
  const std::uint64_t end =
      next_frame_ + 1 < count_ ? std::min(size, plan_.bytes_at(next_frame_)) : size;
  buf_ = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + given_;
  len_ = static_cast<std::size_t>(end - given_);
  given_ = end;
  return true;
}

}  // namespace quarmel::exporter
