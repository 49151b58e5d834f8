// Paced playback: each byte reaches the interpreter when the line has
// brought it (ten bits a byte), a key stops the page at once, and a speed
// of 0 plays as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_clock.h"
#include "platform/dos_runtime.h"
#include "platform/keyboard.h"
#include "videotex/machine.h"
#include "videotex/pacing.h"

namespace quarmel::videotex {
namespace {

using platform::KeyScript;
using testing::FakeClock;

TEST(LineSpeed, ParseTakesMaxZeroAndTheRange) {
  const struct {
    const char* text;
    std::optional<int> bits;
  } cases[] = {{"max", 0},      {"0", 0},          {"300", 300},         {"1200", 1200},
               {"1000000", 1000000}, {"299", {}}, {"1000001", {}},      {"", {}},
               {"12a", {}},     {"-1200", {}},     {"+1200", {}},        {"MAX", {}},
               {" 1200", {}},   {"99999999999", {}}};
  for (const auto& c : cases) EXPECT_EQ(parse_speed(c.text), c.bits) << c.text;
}

TEST(LineSpeed, TheKeyCyclesMaxThenTheThreeSpeeds) {
  const std::pair<int, int> cases[] = {{0, 1200},   {1200, 4800}, {4800, 9600}, {9600, 0},
                                       {300, 1200}, {2400, 4800}, {20000, 0}};
  for (const auto& [from, to] : cases) EXPECT_EQ(next_speed(from), to) << from;
}

TEST(LineSpeed, ByteTimesAreTenBitsEachAndRoundTrip) {
  EXPECT_EQ(byte_due(1200, 1), 8334);  // 8333.3 us: not arrived before 8334
  EXPECT_EQ(byte_due(1200, 120), 1'000'000);
  EXPECT_EQ(byte_due(9600, 960), 1'000'000);
  EXPECT_EQ(bytes_due(1200, 8333), 0u);
  EXPECT_EQ(bytes_due(1200, 8334), 1u);
  EXPECT_EQ(bytes_due(1200, -5), 0u);
  for (const int bits : {300, 1200, 4800, 9600, 77777, 1000000}) {
    for (std::uint64_t k = 1; k < 3000; k += 7) {
      EXPECT_EQ(bytes_due(bits, byte_due(bits, k)), k) << bits << " " << k;
      EXPECT_EQ(bytes_due(bits, byte_due(bits, k) - 1), k - 1) << bits << " " << k;
    }
  }
}

// A stream that hands out one byte at a time and notes when each was read.
class TimedStream : public platform::Stream {
 public:
  TimedStream(std::string bytes, platform::Clock& clock)
      : bytes_(std::move(bytes)), clock_(clock) {}
  std::vector<std::int64_t> read_at;  // the clock at each read, the end's included

 protected:
  bool refill() override {
    read_at.push_back(clock_.now());
    if (next_ >= bytes_.size()) return false;
    buf_ = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + next_++;
    len_ = 1;
    return true;
  }

 private:
  std::string bytes_;
  platform::Clock& clock_;
  std::size_t next_ = 0;
};

struct Player {
  explicit Player(KeyScript script = KeyScript{}.pause().keys({27}))
      : kb(std::move(script)), rt(kb, platform::DosTree{}), sys(rt) {
    videotex::start(sys);
  }
  platform::Keyboard kb;
  platform::DosRuntime rt;
  videotex::Machine sys;
};

struct PaceCase {
  const char* what;
  int bits;
  std::int64_t step;  // 0: the clock wakes at each deadline
};

class Pacing : public ::testing::TestWithParam<PaceCase> {};

// Byte k + 1 is read only once byte k has reached the interpreter, so the
// read times show when each byte went in.
TEST_P(Pacing, EachByteGoesInOnceItHasArrivedAndNotLater) {
  const PaceCase& c = GetParam();
  FakeClock clock(c.step);
  Player p;
  p.sys.decoder.set_line(c.bits, &clock);
  const std::string page = "\x0c" + std::string(200, 'A') + "\x1f\x41\x41" "B\x1b\x41" "C";
  TimedStream stream(page, clock);
  const std::int64_t start = clock.now();
  p.sys.decoder.play(stream);

  ASSERT_EQ(stream.read_at.size(), page.size() + 1);
  for (std::size_t k = 1; k <= page.size(); ++k) {
    const std::int64_t in = stream.read_at[k] - start;  // when byte k had gone in
    EXPECT_GE(in, byte_due(c.bits, k)) << "byte " << k;
    const std::int64_t late = c.step > 0 ? c.step : 0;
    EXPECT_LE(in, byte_due(c.bits, k) + late) << "byte " << k;
  }
  // The read that finds the end waits for nothing.
  EXPECT_EQ(stream.read_at.back(), stream.read_at[page.size()]);
  // No spinning: one wait per byte at most, one per step of the clock with a coarse one.
  const std::int64_t total = byte_due(c.bits, page.size());
  if (c.step > 0) {
    EXPECT_LE(clock.waits(), total / c.step + 2);
  } else {
    EXPECT_LE(clock.waits(), static_cast<int>(page.size()));
  }
  EXPECT_EQ(p.sys.page.ecran.get(2, 1), 'C') << "the page played to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, Pacing,
    ::testing::Values(PaceCase{"At300", 300, 0}, PaceCase{"At1200", 1200, 0},
                      PaceCase{"At4800", 4800, 0}, PaceCase{"At9600", 9600, 0},
                      PaceCase{"AtAMillion", 1000000, 0},
                      PaceCase{"At1200WakingEachFrame", 1200, 16667},
                      PaceCase{"At9600WakingEachFrame", 9600, 16667}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Pacing, MaxAndNoClockPlayAtOnce) {
  for (const bool with_clock : {true, false}) {
    FakeClock clock;
    Player p;
    p.sys.decoder.set_line(with_clock ? 0 : 1200, with_clock ? &clock : nullptr);
    TimedStream stream("\x0c" "ABC", clock);
    p.sys.decoder.play(stream);
    EXPECT_EQ(clock.waits(), 0);
    EXPECT_EQ(clock.now(), 1'000'000);
    EXPECT_EQ(p.sys.page.ecran.get(3, 1), 'C');
  }
}

TEST(Pacing, AKeyStopsThePageBeforeTheByteOnItsWayAndStaysUnread) {
  FakeClock clock;
  Player p(KeyScript{}.pause().keys({'x'}));
  p.sys.decoder.set_line(1200, &clock);
  const std::int64_t start = clock.now();
  // The key comes while byte 7 (the sixth A) is on its way.
  clock.key_at(start + byte_due(1200, 7) - 1000, p.kb);
  TimedStream stream("\x0c" + std::string(100, 'A'), clock);
  p.sys.decoder.play(stream);

  EXPECT_EQ(clock.now(), start + byte_due(1200, 7)) << "no wait after the key";
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(p.sys.page.ecran.get(x, 1), 'A') << x;
  EXPECT_NE(p.sys.page.ecran.get(6, 1), 'A') << "the byte on its way is not drawn";
  EXPECT_EQ(p.rt.kbhit(), 1);
  EXPECT_EQ(p.rt.getch(), 'x');
}

TEST(Pacing, AKeyInsideASequenceEndsItAtOnceAndStopsAfterIt) {
  FakeClock clock;
  Player p(KeyScript{}.pause().keys({'x'}));
  p.sys.decoder.set_line(1200, &clock);
  const std::int64_t start = clock.now();
  // The key comes while the row byte of the cursor address (byte 5) is on
  // its way.
  clock.key_at(start + byte_due(1200, 5) - 1000, p.kb);
  TimedStream stream("\x0c" "AB\x1f\x45\x4a" "CD", clock);
  p.sys.decoder.play(stream);

  EXPECT_EQ(clock.now(), start + byte_due(1200, 5)) << "the column byte did not wait";
  EXPECT_EQ(p.sys.page.curY, 5) << "the address was read to its end";
  EXPECT_EQ(p.sys.page.curX, 10);
  EXPECT_NE(p.sys.page.ecran.get(10, 5), 'C') << "and nothing after it";
  EXPECT_EQ(stream.read_at.size(), 6u);
  EXPECT_EQ(p.rt.getch(), 'x');
}

}  // namespace
}  // namespace quarmel::videotex
