// Draws the character set sheet and writes it as a PNG at four times its
// size under the build directory (render/charset.png), to be looked at. The
// test also checks that the sheet shows every G0 glyph where it was placed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "charset_sheet.h"
#include "fixture.h"
#include "platform/png.h"
#include "render/page_rect.h"

namespace quarmel::render::testing {
namespace {

TEST_F(RenderTest, CharsetSheetIsWrittenAsPng) {
  page.efface_ecran();
  gfx.setfillstyle(platform::SOLID_FILL, 0);
  gfx.bar(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
  draw_charset_sheet(renderer);

  for (int i = 0; i < 96; ++i) {
    const int column = 5 + 2 * (i % 16), row = 2 + 2 * (i / 16);
    ASSERT_EQ(cell_rows(column, row, 15), g0_rows(0x20 + i)) << "code " << 0x20 + i;
  }

  const std::filesystem::path dir = std::filesystem::path(QUARMEL_BINARY_DIR) / "render";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "charset.png").string();
  platform::PngOptions options;
  options.scale = 4;
  std::string error;
  ASSERT_TRUE(platform::write_png(path, gfx.framebuffer(), gfx.palette_state(),
                                  kPageAreaRect, options, error))
      << error;
  platform::DecodedPng png;
  ASSERT_TRUE(platform::read_png(path, png, error)) << error;
  EXPECT_EQ(png.width, 4 * kPageAreaRect.width);
  EXPECT_EQ(png.height, 4 * kPageAreaRect.height);
}

}  // namespace
}  // namespace quarmel::render::testing
