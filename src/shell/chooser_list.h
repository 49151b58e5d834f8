#pragma once
// The file chooser's list: the names the two directory searches find for a
// mask, sorted with the directories first, and what the window of 25 rows
// shows of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/runtime.h"

namespace quarmel::shell {

// A directory entry is this character, a space and the directory's name.
constexpr char kDirMark = 8;

struct Listing {
  // Directories first, each group in byte order of its names: every entry
  // the searches found, however many.
  std::vector<std::string> entries;
};

bool is_directory_entry(const std::string& entry);

// The mask rewritten for the directory search: everything after its last
// separator becomes "*.", so D:\DATA\*.VDT gives D:\DATA\*. (a mask
// without separator stays as it is).
std::string directory_pattern(const std::string& mask);

// The files that match `mask` (attribute 0) and the plain directories
// (attribute exactly 0x10, name without extension) beside them.
Listing list_entries(platform::Runtime& rt, const std::string& mask);

// The mask that opens directory entry `entry` from `mask`: "." keeps the
// directory, ".." takes its last component off, another name goes one level
// down; the name and extension patterns stay. Nothing when the result would
// not fit the runtime's path limits.
std::optional<std::string> directory_mask(const platform::Runtime& rt, const std::string& mask,
                                          const std::string& entry);
// `path` with the separators `mask` uses: a path from outside (a drop)
// then reads as the mask and the paths the chooser builds from it do.
std::string in_mask_form(const std::string& path, const std::string& mask);
// The full path of file entry `entry` listed from `mask`.
std::string file_path(const platform::Runtime& rt, const std::string& mask,
                      const std::string& entry);

// The 25 rows of the file-list box. It remembers what each row shows, so
// that a row whose text changes is cleared before it is drawn again (texts
// are drawn without background), and it scrolls the highlighted name when
// it is longer than a row.
class ListWindow {
 public:
  static constexpr int kRows = 25;
  static constexpr std::size_t kWidth = 12;  // characters from x = 32 to 129
  // Idle passes before a long highlighted name starts to move, and between
  // two steps of one character.
  static constexpr unsigned kHold = 45, kStep = 8;

  // What row `row` shows, given the label of its entry.
  struct Row {
    std::string label;  // code page 437; empty past the end of the list
    int colour = 0;
  };

  // Clears the whole box (32, 110)-(129, 370).
  void clear(platform::Graphics& gfx);
  // Draws the rows. `highlight` is the row whose name scrolls, `entry` the
  // index of its entry: the scrolling starts afresh whenever it changes.
  void draw(platform::Graphics& gfx, const std::array<Row, kRows>& rows, int highlight,
            long entry);
  // `passes` idle passes went by.
  void tick(unsigned long passes = 1) { ticks_ += passes; }
  // The entry last drawn highlighted: its scrolling started when it became so.
  long entry() const { return entry_; }
  // How many more idle passes until the highlighted name moves; nothing
  // when it never does (it fits its row).
  std::optional<unsigned long> passes_to_move() const;
  // The row (0..24) under screen pixel (x, y), -1 outside the rows.
  static int row_at(int x, int y);

  // The first character of `label` the highlighted row shows after `ticks`
  // idle passes: 0 for a while, then one more every kStep passes up to the
  // last full row, a while there, and back to the start.
  static std::size_t scroll_offset(std::size_t length, unsigned long ticks);

 private:
  std::array<std::string, kRows> shown_{};
  std::array<int, kRows> colour_{};
  long entry_ = -1;
  unsigned long ticks_ = 0;
  std::size_t scrolled_ = 0;  // the length of the highlighted name
};

}  // namespace quarmel::shell
