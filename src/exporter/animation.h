#pragma once
// The frames of a page drawing itself at the speed of its line. Frame i
// (from 0) is the screen once the bytes that have arrived (i + 1) / fps
// seconds after the line started have gone in, ten bits a byte; the last
// frame is the finished page, held before the animation starts again.
// Everything is whole numbers, so the same page, speed and fps always give
// the same frames.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime.h"

namespace quarmel::exporter {

struct FramePlan {
  int bits = 1200;  // line speed, bits a second
  int fps = 10;     // frames a second of line time

  static constexpr int kHold = 300;  // the finished page, in hundredths of a second

  // The frames of a page of `length` bytes: one per 1 / fps s until its
  // last byte has arrived, and at least one.
  std::uint64_t frames(std::uint64_t length) const;
  // The bytes that have arrived when frame i is taken (not bounded by the
  // page's length).
  std::uint64_t bytes_at(std::uint64_t frame) const;
  // How long frame i of `count` shows, in hundredths of a second: 1 / fps s
  // rounded so that the frames keep to the line's time, the last kHold.
  int delay(std::uint64_t frame, std::uint64_t count) const;
};

// A page's bytes as a stream that stops at each frame's bytes and calls
// `frame` with the frame's number before it hands out more: the screen is
// then exactly as those bytes left it, even inside a sequence. The last
// frame is the caller's to take, once the page has played.
class FrameStream : public platform::Stream {
 public:
  FrameStream(const std::string& bytes, const FramePlan& plan,
              std::function<void(std::uint64_t)> frame);

 protected:
  bool refill() override;

 private:
  const std::string& bytes_;
  FramePlan plan_;
  std::uint64_t count_;
  std::function<void(std::uint64_t)> frame_;
  std::uint64_t given_ = 0;
  std::uint64_t next_frame_ = 0;
};

}  // namespace quarmel::exporter
