#pragma once
// A page played at the speed of its line. Each byte travels as ten bits
// (start, seven data bits, parity, stop), so at `bits` a second the k-th
// byte of a page (counted from 1) has arrived k * 10 / bits seconds after
// the first bit. A speed of 0 is no line at all: every byte at once.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/runtime.h"

namespace quarmel::videotex {

constexpr int kLowestSpeed = 300;
constexpr int kHighestSpeed = 1'000'000;

// A speed as the command line gives it: "max" or "0" (as fast as possible,
// 0), or a whole number of bits a second from 300 to 1 000 000.
std::optional<int> parse_speed(const std::string& text);
// The speed after `bits` in the cycle max, 1200, 4800, 9600, max; any
// other speed goes on to the next step of the cycle above it.
int next_speed(int bits);
// "max" or the number.
std::string speed_name(int bits);

// When the k-th byte (from 1) has arrived, in microseconds after the start
// of the line (rounded up: it has not arrived before).
std::int64_t byte_due(int bits, std::uint64_t k);
// How many bytes have arrived `t` microseconds after the start.
std::uint64_t bytes_due(int bits, std::int64_t t);

// The pacing of one page: started when the page starts, asked before every
// byte read from it.
class Pacer {
 public:
  Pacer(int bits, platform::Clock& clock, platform::Runtime& runtime)
      : bits_(bits), clock_(clock), rt_(runtime), start_(clock.now()) {}

  // Waits until the next byte has arrived. False when a key came first:
  // the key is left waiting, and from then on nothing waits any more, so
  // that a sequence already begun is read to its end at once and the
  // playback stops at the next byte.
  bool wait();
  // One more byte was read.
  void taken() { ++taken_; }
  std::uint64_t bytes_taken() const { return taken_; }

 private:
  int bits_;
  platform::Clock& clock_;
  platform::Runtime& rt_;
  std::int64_t start_;
  std::uint64_t taken_ = 0;
  bool stopped_ = false;
};

}  // namespace quarmel::videotex
