#pragma once
// A fresh page, character generator, headless screen and renderer for one
// test, with helpers to read cells of the screen back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "page/page.h"
#include "platform/graphics.h"
#include "render/matrice.h"
#include "render/renderer.h"

namespace quarmel::render::testing {

// A colour no drawing in these tests uses: a pixel still showing it was not
// touched.
constexpr int kUntouched = 9;

struct Fixture {
  page::Page page;
  Matrice matrice;
  platform::Graphics gfx;
  Renderer renderer{page, matrice, gfx};

  Fixture() {
    int driver = 0, mode = 0;
    gfx.initgraph(&driver, &mode, "");
    gfx.setfillstyle(platform::SOLID_FILL, kUntouched);
    gfx.bar(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
    page.efface_ecran();
    page.varinit();
  }

  void at(int column, int row) {
    page.curX = static_cast<std::int8_t>(column);
    page.curY = static_cast<std::int8_t>(row);
  }
  int pixel(int x, int y) const { return gfx.framebuffer().at(x, y); }
  // The pixels of a rectangle of cells, for failure messages.
  std::string dump_cells(int column, int row, int columns, int rows) const {
    return platform::dump(gfx.framebuffer(), cell_x(column), cell_y(row),
                          cell_x(column + columns) - 1, cell_y(row + rows) - 1);
  }
  // True when no pixel of the rectangle of cells was drawn.
  bool untouched(int column, int row, int columns = 1, int rows = 1) const {
    for (int y = cell_y(row); y < cell_y(row + rows); ++y) {
      for (int x = cell_x(column); x < cell_x(column + columns); ++x) {
        if (pixel(x, y) != kUntouched) return false;
      }
    }
    return true;
  }
  // The ten rows of a cell read back from the screen: bit set where the
  // pixel has colour `ink`, bit 7 leftmost.
  std::array<std::uint8_t, 10> cell_rows(int column, int row, int ink) const {
    std::array<std::uint8_t, 10> rows{};
    for (int k = 0; k < 10; ++k) {
      for (int c = 0; c < 8; ++c) {
        if (pixel(cell_x(column) + c, cell_y(row) + k) == ink) rows[k] |= 0x80 >> c;
      }
    }
    return rows;
  }
  std::array<std::uint8_t, 10> g0_rows(int code) const {
    std::array<std::uint8_t, 10> rows{};
    for (int k = 0; k < 10; ++k) rows[k] = matrice[(code - 32) * 10 + k];
    return rows;
  }
};

struct RenderTest : ::testing::Test, Fixture {};

}  // namespace quarmel::render::testing
