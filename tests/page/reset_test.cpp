// The reset of the page model's arrays, efface_ecran, and the values a
// fresh model starts from.

#include <gtest/gtest.h>

#include "page/page.h"

namespace quarmel::page {
namespace {

// Every register set to a value no reset gives.
Page scribbled() {
  Page p;
  p.curX = 33; p.curY = 20; p.coulcar = 4; p.coulfon = 5; p.fondaffiche = 3;
  p.soulaffiche = 1; p.invers = 1; p.souligne = 1; p.largeur = 1; p.hauteur = 1;
  p.mode = 2; p.queljeu0 = 1; p.queljeu1 = 1; p.acc = 1; p.derncar = 0x41;
  p.jeudrcs = 2; p.premtel = 0x55;
  // The loops begin at column 0 and row 0, which are cells of the arrays too. If zone were filled
  // here as well, the comparison in the efface_ecran test would have to take it over with the
  // other arrays, since efface_ecran clears it.
  for (int x = 0; x < kColumns; ++x) {
    for (int y = 0; y < kRows; ++y) {
      p.ecran.set(x, y, 0x41); p.drcs.set(x, y, 0xA1); p.fond.set(x, y, 2);
      p.coul.set(x, y, 14); p.soul.set(x, y, 1); p.modg.set(x, y, 1); p.tail.set(x, y, 3);
    }
  }
  return p;
}

TEST(PageStart, RegistersAndArraysStartAtZeroButTheDownloadState) {
  const Page p;
  EXPECT_EQ(p.curX, 0);
  EXPECT_EQ(p.curY, 0);
  EXPECT_EQ(p.coulcar, 0);
  // The download registers are the exception to the zero start: jeudrcs begins at 1 and premtel at
  // 0x21.
  EXPECT_EQ(p.jeudrcs, 1);
  EXPECT_EQ(p.premtel, 0x21);
  EXPECT_EQ(p.fond.get(0, 0), kNoColour);  // the arrays hold their reset values
}

TEST(EffaceEcran, ResetsEveryCellOfTheSevenArraysAndNoRegister) {
  Page p = scribbled();
  const Page before = p;
  p.efface_ecran();
  for (int x = 0; x < kColumns; ++x) {
    for (int y = 0; y < kRows; ++y) {
      ASSERT_EQ(p.ecran.get(x, y), 0) << x << "," << y;
      ASSERT_EQ(p.drcs.get(x, y), 0) << x << "," << y;
      // The two colour arrays reset to 127 rather than 0, because 0 is a real colour, black.
      ASSERT_EQ(p.fond.get(x, y), 127) << x << "," << y;
      ASSERT_EQ(p.coul.get(x, y), 127) << x << "," << y;
      ASSERT_EQ(p.soul.get(x, y), 0) << x << "," << y;
      ASSERT_EQ(p.modg.get(x, y), 0) << x << "," << y;
      ASSERT_EQ(p.tail.get(x, y), 0) << x << "," << y;
    }
  }
  // The page from before the call takes over the seven reset arrays, so any difference still left
  // from p lies outside them.
  Page registers_only = before;
  registers_only.ecran = p.ecran; registers_only.drcs = p.drcs; registers_only.fond = p.fond;
  registers_only.coul = p.coul; registers_only.soul = p.soul; registers_only.modg = p.modg;
  registers_only.tail = p.tail;
  EXPECT_EQ(p, registers_only) << "a register changed";
}

TEST(CellArrays, ReadsOutsideGiveTheResetValueAndWritesOutsideAreDropped) {
  Page p;
  p.fond.set(41, 0, 3);
  p.fond.set(-1, 5, 3);
  p.soul.set(0, 26, 1);
  EXPECT_EQ(p.fond.get(41, 0), kNoColour);
  EXPECT_EQ(p.fond.get(-1, 5), kNoColour);
  EXPECT_EQ(p.soul.get(0, 26), 0);
  // Columns run from 0 to 40, so 41 is just past the end. Comparing whole pages also catches an
  // outside write that landed in some other cell.
  EXPECT_EQ(p, Page{});
}

}  // namespace
}  // namespace quarmel::page
