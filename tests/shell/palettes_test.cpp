// The colour and grey-scale palettes: which colour registers they load,
// with which values, and that switching back and forth gives exactly the
// same palette again.

#include <gtest/gtest.h>

#include "platform/dos_runtime.h"
#include "shell/shell.h"

namespace quarmel::shell {
namespace {

using platform::Rgb6;

// Each test builds its own fixture, so a palette loaded by one test cannot reach another. The
// member order matters: C++ initialises members in declaration order, and rt is built from kb and
// sys from rt.
struct Headless {
  Headless() : rt(kb, platform::DosTree{.current_drive = 'C', .drives = {}}), sys(rt) {
    int driver = 0, mode = 0;
    sys.graphics.initgraph(&driver, &mode, "");
  }
  platform::Keyboard kb;
  platform::DosRuntime rt;
  System sys;

  // What colour number k shows.
  Rgb6 shown(int k) const {
    // Two lookups: the palette record turns colour k into a register number, and that register
    // holds the RGB value. After couleur, k = 6 gives register 20, which holds {20, 15, 30}.
    const auto& st = sys.graphics.palette_state();
    return st.registers[static_cast<std::size_t>(st.palette.colors[static_cast<std::size_t>(k)])];
  }
};

const Rgb6 kStandard[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// Entries 0, 7, 8, 9, 12, 14 and 15 equal those in kStandard, so only the other nine show that
// couleur loaded anything.
const Rgb6 kColour[16] = {{0, 0, 0},    {0, 0, 63},    {0, 63, 0},   {0, 63, 63},
                          {63, 0, 0},   {63, 0, 63},   {20, 15, 30}, {42, 42, 42},
                          {21, 21, 21}, {21, 21, 63},  {45, 40, 30}, {55, 55, 0},
                          {63, 21, 21}, {40, 12, 40},  {63, 63, 21}, {63, 63, 63}};

// Only entries 1 to 5 and 14 differ from kColour. The rest are repeated unchanged, tinted ones
// such as 10 included, so greying one of those fails the test too.
const Rgb6 kGrey[16] = {{0, 0, 0},    {25, 25, 25}, {44, 44, 44}, {50, 50, 50},
                        {32, 32, 32}, {38, 38, 38}, {20, 15, 30}, {42, 42, 42},
                        {21, 21, 21}, {21, 21, 63}, {45, 40, 30}, {55, 55, 0},
                        {63, 21, 21}, {40, 12, 40}, {57, 57, 57}, {63, 63, 63}};

// Taking the table by array reference makes the compiler reject any length other than 16.
// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong colour.
void expect_shows(const Headless& h, const Rgb6 (&want)[16], const char* which) {
  for (int k = 0; k < 16; ++k) {
    const Rgb6 got = h.shown(k);
    EXPECT_EQ(got, want[k]) << which << ": colour " << k << " shows (" << int{got.r} << ", "
                            << int{got.g} << ", " << int{got.b} << ")";
  }
}

TEST(Palettes, TheModeStartsWithTheStandardColours) {
  Headless h;
  expect_shows(h, kStandard, "standard");
}

TEST(Palettes, CouleurLoadsTheColourPalette) {
  Headless h;
  couleur(h.sys);
  expect_shows(h, kColour, "colour");
  EXPECT_EQ(h.sys.shell.noirblanc, 0);
}

TEST(Palettes, NoiretblancTurnsOnlyTheVideotexColoursGrey) {
  Headless h;
  couleur(h.sys);
  noiretblanc(h.sys);
  expect_shows(h, kGrey, "grey");
  EXPECT_EQ(h.sys.shell.noirblanc, 1);
}

// Colour 6 is shown by register 20 and colours 8..15 by 56..63: the
// palettes must write the register the record names, not register k.
TEST(Palettes, TheRegisterWrittenIsTheOneThePaletteRecordNames) {
  Headless h;
  couleur(h.sys);
  const auto& regs = h.sys.graphics.palette_state().registers;
  EXPECT_EQ(regs[20], (Rgb6{20, 15, 30}));
  EXPECT_EQ(regs[62], (Rgb6{63, 63, 21}));
  EXPECT_EQ(regs[61], (Rgb6{40, 12, 40}));
  EXPECT_EQ(regs[6], platform::standard_registers()[6]) << "register 6 shows no colour";
  EXPECT_EQ(regs[14], platform::standard_registers()[14]);
  EXPECT_EQ(h.sys.shell.pal, platform::standard_palette()) << "pal holds the record read";
}

TEST(Palettes, SwitchingBackGivesExactlyTheSamePalette) {
  Headless h;
  couleur(h.sys);
  // Held by value on purpose: a reference could follow the later switches and end up compared with
  // itself.
  const platform::PaletteState colour = h.sys.graphics.palette_state();
  noiretblanc(h.sys);
  const platform::PaletteState grey = h.sys.graphics.palette_state();
  couleur(h.sys);
  // Comparing the whole state also catches a stray write to a register that no colour shows, which
  // expect_shows would miss.
  EXPECT_EQ(h.sys.graphics.palette_state(), colour);
  noiretblanc(h.sys);
  EXPECT_EQ(h.sys.graphics.palette_state(), grey);
  noiretblanc(h.sys);
  EXPECT_EQ(h.sys.graphics.palette_state(), grey) << "grey twice is still the same grey";
}

TEST(Palettes, ASwitchRedrawsNothing) {
  Headless h;
  traceecran(h.sys);
  const platform::Framebuffer before = h.sys.graphics.framebuffer();
  // Grey comes first because traceecran leaves the colour palette loaded, so both calls really
  // change registers.
  noiretblanc(h.sys);
  couleur(h.sys);
  EXPECT_EQ(h.sys.graphics.framebuffer(), before);
}

}  // namespace
}  // namespace quarmel::shell
