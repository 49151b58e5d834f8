// Costs of the graphics layer's hot operations and of PNG pictures.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/graphics.h"
#include "platform/png.h"
#include "render/page_rect.h"

namespace quarmel::platform {
namespace {

std::unique_ptr<Graphics> fresh() {
  auto g = std::make_unique<Graphics>();
  g->initgraph(nullptr, nullptr, "");
  return g;
}

// A page-like picture: cells of text in several colours over bars.
void draw_page(Graphics& g) {
  for (int r = 0; r < 25; ++r) {
    for (int c = 1; c <= 40; ++c) {
      const int x = 282 + 8 * c, y = 116 + 10 * r;
      g.setfillstyle(SOLID_FILL, (r + c) % 5 == 0 ? 1 : 0);
      g.bar(x, y, x + 7, y + 9);
      g.setcolor(1 + (r * 40 + c) % 15);
      g.outtextxy(x, y + 1, std::string(1, static_cast<char>('A' + (r + c) % 26)));
    }
  }
}

void BM_Putpixel(benchmark::State& state) {
  auto g = fresh();
  int i = 0;
  for (auto _ : state) {
    for (int k = 0; k < 80; ++k) g->putpixel(290 + (k & 7), 126 + (k >> 3), i + k);
    benchmark::ClobberMemory();
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_Putpixel);

void BM_BarCell(benchmark::State& state) {
  auto g = fresh();
  int colour = 0;
  for (auto _ : state) {
    // Another colour each time: a bar that paints what is already there
    // again is skipped.
    g->setfillstyle(SOLID_FILL, colour = (colour + 1) & 15);
    g->bar(290, 126, 297, 135);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BarCell);

void BM_BarPageArea(benchmark::State& state) {
  auto g = fresh();
  int colour = 0;
  for (auto _ : state) {
    // Another colour each time: a bar that paints what is already there
    // again is skipped.
    g->setfillstyle(SOLID_FILL, colour = (colour + 1) & 15);
    g->bar(290, 116, 609, 365);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BarPageArea);

// One glyph's ten rows into a cell: as ten putrow8 calls (0) or one
// putrows8 (1), and only the set dots (2), as over a diacritical mark.
void BM_RowsCell(benchmark::State& state) {
  auto g = fresh();
  const std::uint8_t rows[10] = {0x00, 0x38, 0x44, 0x40, 0x38, 0x04, 0x44, 0x38, 0x00, 0x00};
  const auto how = state.range(0);
  int c = 0;
  for (auto _ : state) {
    const int x = 290 + 8 * (c % 40), y = 126 + 10 * ((c / 40) % 24);
    if (how == 0) {
      for (int k = 0; k < 10; ++k) g->putrow8(x, y + k, rows[k], 14, 1);
    } else if (how == 1) {
      g->putrows8(x, y, rows, 10, 14, 1);
    } else {
      g->overrows8(x, y, rows, 10, 14);
    }
    benchmark::ClobberMemory();
    ++c;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowsCell)->ArgName("rows_block_over")->Arg(0)->Arg(1)->Arg(2);

void BM_LineUnderline(benchmark::State& state) {
  auto g = fresh();
  for (auto _ : state) {
    g->line(290, 135, 305, 135);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineUnderline);

void BM_FloodfillWholeScreen(benchmark::State& state) {
  auto g = fresh();
  int c = 0;
  for (auto _ : state) {  // colours 0..13 in turn, so the border 15 never appears
    g->setfillstyle(SOLID_FILL, c++ % 14);
    g->floodfill(320, 240, 15);
  }
}
BENCHMARK(BM_FloodfillWholeScreen);

void BM_FloodfillMaskBox(benchmark::State& state) {
  auto g = fresh();
  g->setcolor(7);
  g->rectangle(26, 30, 614, 45);
  g->setfillstyle(SOLID_FILL, 0);
  for (auto _ : state) g->floodfill(300, 35, 7);
}
BENCHMARK(BM_FloodfillMaskBox);

void BM_Outtextxy40(benchmark::State& state) {
  auto g = fresh();
  const std::string text(40, 'W');
  for (auto _ : state) {
    g->outtextxy(290, 126, text);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_Outtextxy40);

void BM_PngPageArea(benchmark::State& state) {
  auto g = fresh();
  draw_page(*g);
  PngOptions o;
  o.scale = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> out;
  std::string error;
  for (auto _ : state) {
    if (!encode_png(g->framebuffer(), g->palette_state(), render::kPageAreaRect, o, out, error)) {
      state.SkipWithError(error.c_str());
    }
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PngPageArea)->Arg(1)->Arg(2);

void BM_PngWholeScreen(benchmark::State& state) {
  auto g = fresh();
  draw_page(*g);
  g->setcolor(15);
  g->rectangle(279, 104, 621, 377);
  g->setfillstyle(SOLID_FILL, 6);
  g->floodfill(1, 1, 15);
  std::vector<std::uint8_t> out;
  std::string error;
  for (auto _ : state) {
    if (!encode_png(g->framebuffer(), g->palette_state(), PngRect{}, PngOptions{}, out, error)) {
      state.SkipWithError(error.c_str());
    }
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PngWholeScreen);

}  // namespace
}  // namespace quarmel::platform
