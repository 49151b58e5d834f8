// The 25 rows of the file-list box, and the scrolling of a long
// highlighted name.

#include "shell/chooser_list.h"
#include "shell/layout.h"
#include "shell/shell.h"

namespace quarmel::shell {

namespace {

// Repaints only the rows whose text or colour differs from what the last draw remembered. Ticks
// merely advance a pass count; the next draw turns it into the highlighted name's offset.
// passes_to_move relies on the name length that draw stored, so it describes the last drawn list.
constexpr int kLeft = layout::kListLeft, kRight = layout::kListRight, kTop = layout::kListTop,
              kPitch = layout::kListPitch;

int row_top(int row) { return kTop + kPitch * row; }

}  // namespace

int ListWindow::row_at(int x, int y) {
  // The whole inside of the box's frame, so that a click beside a short
  // name still takes its row.
  if (x < layout::kListHitLeft || x > layout::kListHitRight || y < kTop ||
      y >= kTop + kPitch * kRows) {
    return -1;
  }
  // The bounds test must come first: division truncates toward zero, so a y just above kTop would
  // give row 0.
  return (y - kTop) / kPitch;
}

void ListWindow::clear(platform::Graphics& gfx) {
  gfx.setfillstyle(platform::SOLID_FILL, 0);
  gfx.bar(kLeft, layout::kListClearTop, kRight, layout::kListClearBottom);
  // With the remembered texts emptied, the next draw paints every non-empty row again.
  shown_.fill(std::string());
}

std::size_t ListWindow::scroll_offset(std::size_t length, unsigned long ticks) {
  if (length <= kWidth) return 0;
  const unsigned long last = length - kWidth;
  // For 15 characters, last is 3 and the period 45 + 24 + 45 = 114: offset 0 until pass 44, 1 from
  // 45, 2 from 53, 3 from 61 to 113, then 0 again.
  const unsigned long period = kHold + last * kStep + kHold;
  unsigned long t = ticks % period;
  if (t < kHold) return 0;
  t -= kHold;
  return t < last * kStep ? t / kStep + 1 : last;
}

std::optional<unsigned long> ListWindow::passes_to_move() const {
  if (scrolled_ <= kWidth) return std::nullopt;
  // Within one period of the scrolling it moves at least once.
  const std::size_t now = scroll_offset(scrolled_, ticks_);
  unsigned long n = 1;
  while (scroll_offset(scrolled_, ticks_ + n) == now) ++n;
  return n;
}

void ListWindow::draw(platform::Graphics& gfx, const std::array<Row, kRows>& rows, int highlight,
                      long entry) {
  if (entry != entry_) {
    entry_ = entry;
    ticks_ = 0;
  }
  scrolled_ = highlight >= 0 && highlight < kRows
                  ? rows[static_cast<std::size_t>(highlight)].label.size()
                  : 0;
  for (int i = 0; i < kRows; ++i) {
    const Row& row = rows[static_cast<std::size_t>(i)];
    const std::size_t offset = i == highlight ? scroll_offset(row.label.size(), ticks_) : 0;
    const std::string text =
        offset == 0 ? fit_start(row.label, kWidth) : row.label.substr(offset, kWidth);

    auto& shown = shown_[static_cast<std::size_t>(i)];
    auto& colour = colour_[static_cast<std::size_t>(i)];
    if (text == shown && row.colour == colour) continue;
    // A change of colour alone needs no clearing, as the same characters are drawn over
    // themselves.
    if (text != shown && !shown.empty()) {
      gfx.setfillstyle(platform::SOLID_FILL, 0);
      gfx.bar(kLeft, row_top(i), kRight, row_top(i) + kPitch - 1);
    }
    gfx.setcolor(row.colour);
    gfx.moveto(kLeft, row_top(i));
    gfx.outtext(text);
    shown = text;
    colour = row.colour;
  }
}

}  // namespace quarmel::shell
