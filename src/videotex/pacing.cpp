/*
 * Converts between line speed and arrival times in whole microseconds, and holds playback until
 * the next byte is due or a key waits.
 */
#include "videotex/pacing.h"

#include <array>
#include <charconv>

namespace quarmel::videotex {

namespace {
constexpr std::int64_t kBitMicros = 10'000'000;  // ten bits a byte, in microseconds
constexpr std::array<int, 3> kCycle = {1200, 4800, 9600};
}  // namespace

std::optional<int> parse_speed(const std::string& text) {
  if (text == "max") return 0;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing text fails too: 1200x leaves ptr short of end.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  if (value != 0 && (value < kLowestSpeed || value > kHighestSpeed)) return std::nullopt;
  return value;
}

int next_speed(int bits) {
  for (const int step : kCycle) {
    // 2400 moves on to 4800; 9600 or more falls out to 0.
    if (bits == 0 || step > bits) return bits == 0 ? kCycle.front() : step;
  }
  return 0;
}

std::string speed_name(int bits) { return bits == 0 ? "max" : std::to_string(bits); }

std::int64_t byte_due(int bits, std::uint64_t k) {
  const auto b = static_cast<std::uint64_t>(bits);
  // Rounds up: at 1200 the first byte is due at 8334, not 8333. A speed of 0 would divide by zero.
  return static_cast<std::int64_t>((k * kBitMicros + b - 1) / b);
}

std::uint64_t bytes_due(int bits, std::int64_t t) {
  if (t <= 0) return 0;
  return static_cast<std::uint64_t>(t) * static_cast<std::uint64_t>(bits) / kBitMicros;
}

bool Pacer::wait() {
  if (stopped_) return false;
  // Counted from the start, so late wakes do not add up.
  const std::int64_t due = start_ + byte_due(bits_, taken_ + 1);
  for (;;) {
    if (rt_.kbhit()) {
      stopped_ = true;
      return false;
    }
    if (clock_.now() >= due) return true;
    clock_.wait_until(due);
  }
}

}  // namespace quarmel::videotex
