// Entering and leaving the graphics mode, with and without a display, and
// the palette operations of the mode.

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/host.h"

namespace quarmel::platform {
namespace {

// Counts opens and closes and keeps the addresses of the last frame and palette it was handed, so
// tests can check which objects the host shows as well as what is in them. poll and wait add no
// input, and present succeeds each time.
class FakeDisplay : public Display {
 public:
  explicit FakeDisplay(bool works, std::string reason = {})
      : works_(works), reason_(std::move(reason)) {}
  // The open is counted even when it fails. The reason goes into `error` only on failure, and with
  // the default empty reason the caller gets a failure without any text, which
  // DisplayThatFailsToOpen relies on.
  bool open(std::string& error) override {
    ++opened;
    if (!works_) error = reason_;
    return works_;
  }
  void close() override { ++closed; }
  bool poll(std::deque<std::uint8_t>&) override { return true; }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>&) override {}
  bool present(const Framebuffer& fb, const PaletteState& p) override {
    shown = &fb;
    shown_palette = &p;
    return true;
  }
  bool quit_requested() const override { return false; }
  int opened = 0, closed = 0;
  // Both pointers are borrowed and hold no copy, so drawing done after a frame shows through them.
  // They are null until the first present.
  const Framebuffer* shown = nullptr;  // what the last frame showed
  const PaletteState* shown_palette = nullptr;

 private:
  bool works_;
  std::string reason_;
};

// A braced list shorter than sixteen is padded with zeros: record(1, {9}) holds 9 and then fifteen
// zeros, of which size 1 makes just the first count.
palettetype record(std::uint8_t size, std::array<std::int8_t, 16> colors) {
  palettetype p;
  p.size = size;
  p.colors = colors;
  return p;
}

TEST(GraphicsMode, HeadlessEntersTheModeWithItsStartingState) {
  Graphics g;
  // The colours, the pixel and the position set here all differ from the starting state, so any of
  // them that survived initgraph would fail a check below.
  g.setcolor(3);
  g.setfillstyle(SOLID_FILL, 4);
  g.putpixel(10, 10, 9);
  g.moveto(50, 60);
  int driver = DETECT, mode = -1;
  g.initgraph(&driver, &mode, "");
  EXPECT_EQ(g.graphresult(), grOk);
  EXPECT_TRUE(g.in_graphics_mode());
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(g.getcolor(), 15);
  EXPECT_EQ(g.getfillcolor(), 15);
  EXPECT_EQ(g.getfillpattern(), SOLID_FILL);
  EXPECT_EQ(g.getx(), 0);
  EXPECT_EQ(g.gety(), 0);
  EXPECT_TRUE(g.framebuffer() == Framebuffer{});
  g.closegraph();
  EXPECT_FALSE(g.in_graphics_mode());
}

// Null driver and mode pointers are accepted. The closed count is read after two closegraph calls,
// so it would be 2 if the second one reached the display again.
TEST(GraphicsMode, DisplayOpenedByInitgraphAndClosedByClosegraph) {
  FakeDisplay display(true);
  Host host(display);
  Graphics g(&host);
  g.initgraph(nullptr, nullptr, "");
  EXPECT_EQ(g.graphresult(), grOk);
  EXPECT_EQ(display.opened, 1);
  EXPECT_EQ(display.closed, 0);
  g.closegraph();
  g.closegraph();  // a second close is harmless
  EXPECT_EQ(display.closed, 1);
}

// Frames are compared by address: once in the mode, the host must present the framebuffer of the
// Graphics object itself, not a copy, and its live palette state along with it.
TEST(GraphicsMode, TheWindowShowsTheScreenOfTheModeEntered) {
  FakeDisplay display(true);
  Host host(display);
  Graphics g(&host);
  host.pump(true);
  ASSERT_NE(display.shown, nullptr);
  EXPECT_NE(display.shown, &g.framebuffer()) << "before the mode the window is blank";
  g.initgraph(nullptr, nullptr, "");
  g.putpixel(3, 4, 12);
  host.pump(true);
  ASSERT_EQ(display.shown, &g.framebuffer());
  EXPECT_EQ(display.shown->at(3, 4), 12);
  EXPECT_EQ(display.shown_palette, &g.palette_state());
  // Clearing the pointer makes the next check depend on idle presenting a frame; otherwise the
  // address left by pump would satisfy it.
  display.shown = nullptr;
  host.idle();
  EXPECT_EQ(display.shown, &g.framebuffer());
}

// The failure is reported three ways: by graphresult, through the driver variable and as text in
// error(), where the line break of the reason has become a space. A display that did not open must
// not be closed, so closed stays 0.
TEST(GraphicsMode, DisplayThatFailsToOpen) {
  FakeDisplay display(false, "no display available\n(DISPLAY unset)");
  Host host(display);
  Graphics g(&host);
  int driver = DETECT, mode = 0;
  g.initgraph(&driver, &mode, "");
  EXPECT_EQ(g.graphresult(), grNotDetected);
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_FALSE(g.in_graphics_mode());
  EXPECT_EQ(g.error(), "no display available (DISPLAY unset)");
  palettetype pal;
  g.getpalette(&pal);
  EXPECT_EQ(pal, palettetype{});
  g.closegraph();
  EXPECT_EQ(display.closed, 0);

  // Here the display gives no reason, yet error() must still have text, so Graphics has to supply
  // a message of its own.
  FakeDisplay silent(false);
  Host silent_host(silent);
  Graphics h(&silent_host);
  h.initgraph(nullptr, nullptr, "");
  EXPECT_EQ(h.graphresult(), grNotDetected);
  EXPECT_FALSE(h.error().empty());
}

TEST(GraphicsPalette, RecordBeforeAndAfterInitgraph) {
  Graphics g;
  palettetype pal;
  // An odd size is put in first, so the comparison with an empty record proves that getpalette
  // overwrites the caller's record outside the mode instead of leaving it alone.
  pal.size = 99;
  g.getpalette(&pal);
  EXPECT_EQ(pal, palettetype{});
  g.setrgbpalette(20, 1, 2, 3);  // no effect outside the mode
  g.setallpalette(&pal);
  EXPECT_EQ(g.palette_state(), PaletteState{});

  g.initgraph(nullptr, nullptr, "");
  g.getpalette(&pal);
  // Each entry is the number of the register that a colour shows: colour 6 goes through register
  // 20 and colours 8 to 15 through 56 to 63. rgb8 below takes a colour number and follows this
  // table.
  EXPECT_EQ(pal, record(16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}));
  EXPECT_EQ(g.palette_state().registers, standard_registers());
  using Rgb = std::array<std::uint8_t, 3>;
  EXPECT_EQ(g.palette_state().rgb8(6), (Rgb{170, 85, 0}));
  EXPECT_EQ(g.palette_state().rgb8(7), (Rgb{170, 170, 170}));
  EXPECT_EQ(g.palette_state().rgb8(9), (Rgb{85, 85, 255}));
  EXPECT_EQ(g.palette_state().rgb8(15), (Rgb{255, 255, 255}));
}

// The framebuffer holds colour numbers: changing a register changes what
// everything already drawn in a colour showing it looks like.
TEST(GraphicsPalette, SetrgbpaletteChangesOneRegisterShownAtOnce) {
  Graphics g;
  g.initgraph(nullptr, nullptr, "");
  g.setfillstyle(SOLID_FILL, 6);
  g.bar(0, 0, 9, 9);
  const ColourRegisters before = g.palette_state().registers;
  g.setrgbpalette(20, 20, 15, 30);
  EXPECT_EQ(g.getpixel(5, 5), 6);
  EXPECT_EQ(g.palette_state().registers[20], (Rgb6{20, 15, 30}));
  using Rgb = std::array<std::uint8_t, 3>;
  // Six-bit levels are scaled by 255/63 and rounded to the nearest: 20 gives 80.95, so 81; 15
  // gives 60.7, so 61; 30 gives 121.4, so 121. Colour 6 shows the change because its palette entry
  // is register 20.
  EXPECT_EQ(g.palette_state().rgb8(6), (Rgb{81, 61, 121}));
  for (std::size_t r = 0; r < 64; ++r) {
    if (r != 20) {
      EXPECT_EQ(g.palette_state().registers[r], before[r]) << r;
    }
  }
  // Masking with 63 turns 69 into 5, and both -1 and 127 into 63. Register 63 is also the highest
  // one, so this covers the top of the range.
  g.setrgbpalette(63, 64 + 5, -1, 127);  // six bits kept, as the hardware does
  EXPECT_EQ(g.palette_state().registers[63], (Rgb6{5, 63, 63}));
  g.setrgbpalette(64, 1, 1, 1);
  g.setrgbpalette(-1, 1, 1, 1);
  // Writing registers leaves the table from colours to registers alone, so the record still reads
  // as the standard one after all the calls above.
  palettetype pal;
  g.getpalette(&pal);
  EXPECT_EQ(pal, standard_palette());
}

TEST(GraphicsPalette, SetallpaletteSkipsNegativeEntriesAndLoadsNoneForSizeZero) {
  Graphics g;
  g.initgraph(nullptr, nullptr, "");
  palettetype pal;
  g.setallpalette(nullptr);
  g.setallpalette(&pal);  // size 0 and all zeros, as read before initgraph
  g.getpalette(&pal);
  EXPECT_EQ(pal, standard_palette());

  // Entries of -1 keep what was there: colours 0, 2 and 6 still show registers 0, 2 and 20. The
  // final 0 is a real register number and is loaded.
  const palettetype load =
      record(16, {-1, 9, -1, 10, 11, 12, -1, 13, 14, 15, 16, 17, 18, 19, 21, 0});
  g.setallpalette(&load);
  g.getpalette(&pal);
  EXPECT_EQ(pal, record(16, {0, 9, 2, 10, 11, 12, 20, 13, 14, 15, 16, 17, 18, 19, 21, 0}));

  // Size 2 takes 30 and 31 and ignores the other fourteen values, although they are valid
  // registers.
  const palettetype partial =
      record(2, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45});
  g.setallpalette(&partial);
  g.getpalette(&pal);
  EXPECT_EQ(pal, record(16, {30, 31, 2, 10, 11, 12, 20, 13, 14, 15, 16, 17, 18, 19, 21, 0}));

  // The first two values, 64 and 127, lie past the last register, so colours 0 and 1 keep 30 and
  // 31 from the previous load. Colour 15 turning to 1 shows that loading went on to the sixteenth
  // entry.
  const palettetype bad = record(200, {64, 127, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  g.setallpalette(&bad);  // sizes beyond 16 load 16; values past register 63 are skipped
  g.getpalette(&pal);
  EXPECT_EQ(pal.colors[0], 30);
  EXPECT_EQ(pal.colors[1], 31);
  EXPECT_EQ(pal.colors[15], 1);
}

// Changes both halves of the palette state, a register and a table entry, because initgraph has to
// reset the two of them.
TEST(GraphicsPalette, ReenteringTheModeRestoresTheStandardPalette) {
  Graphics g;
  g.initgraph(nullptr, nullptr, "");
  g.setrgbpalette(7, 1, 2, 3);
  const palettetype load = record(1, {9});
  g.setallpalette(&load);
  g.closegraph();
  palettetype pal;
  g.getpalette(&pal);
  EXPECT_EQ(pal.colors[0], 9);  // kept after leaving the mode, for inspection
  g.initgraph(nullptr, nullptr, "");
  g.getpalette(&pal);
  EXPECT_EQ(pal, standard_palette());
  EXPECT_EQ(g.palette_state().registers, standard_registers());
}

}  // namespace
}  // namespace quarmel::platform
