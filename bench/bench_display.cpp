// What showing a frame and polling the keyboard cost: the keyboard is
// polled once per byte of a playing page, a frame converted once per
// refresh.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/convert_frame.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace quarmel::platform {
namespace {

void BM_ConvertFrame(benchmark::State& state) {
  Framebuffer fb;
  for (std::size_t i = 0; i < fb.pixels.size(); ++i) {
    fb.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) & 15);
  }
  const PaletteState palette{standard_palette(), standard_registers()};
  std::vector<std::uint32_t> argb(fb.pixels.size());
  for (auto _ : state) {
    convert_frame(fb, palette, argb.data());
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fb.pixels.size()));
}
BENCHMARK(BM_ConvertFrame);

void BM_KbhitNoSource(benchmark::State& state) {
  Keyboard kb;
  for (auto _ : state) benchmark::DoNotOptimize(kb.kbhit());
}
BENCHMARK(BM_KbhitNoSource);

// A script held at a pause: what a page playing before the next key costs.
void BM_KbhitScriptPaused(benchmark::State& state) {
  Keyboard kb(KeyScript{}.pause().text("x"));
  for (auto _ : state) benchmark::DoNotOptimize(kb.kbhit());
}
BENCHMARK(BM_KbhitScriptPaused);

// A key waiting: what the loops pay once a key has come.
void BM_KbhitScriptKeyWaiting(benchmark::State& state) {
  Keyboard kb(KeyScript{}.text("x"));
  for (auto _ : state) benchmark::DoNotOptimize(kb.kbhit());
}
BENCHMARK(BM_KbhitScriptKeyWaiting);

// A display that never has a key: the keyboard's own share of a poll when
// a window is open (the window's share is its clock check).
class SilentDisplay : public Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>&) override {
    benchmark::ClobberMemory();
    return false;
  }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>&) override {}
  bool quit_requested() const override { return false; }
};

void BM_KbhitDisplay(benchmark::State& state) {
  SilentDisplay display;
  Host host(display);
  Keyboard kb(host);
  for (auto _ : state) benchmark::DoNotOptimize(kb.kbhit());
}
BENCHMARK(BM_KbhitDisplay);

}  // namespace
}  // namespace quarmel::platform
