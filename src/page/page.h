#pragma once
// The page model: what the interpreter remembers of the page, cell by cell,
// and the attribute registers that hold its cursor and current attributes.
// Cells are indexed [column][row]: columns 1..40 and rows 1..24 are the
// page, row 0 the status row above it, column 0 the empty border on the
// left, row 25 never used.

#include <array>
#include <cstdint>

namespace quarmel::page {

constexpr int kColumns = 41;  // 0..40
constexpr int kRows = 26;     // 0..25
constexpr std::int8_t kNoColour = 127;
constexpr std::uint8_t kDelimiter = 0x80;

constexpr std::uint8_t zone_of(int background, int underline) {
  return static_cast<std::uint8_t>(kDelimiter | (underline != 0 ? 0x10 : 0) | (background & 0x0F));
}
constexpr int zone_fond(std::uint8_t zone) { return zone & 0x0F; }
constexpr int zone_soul(std::uint8_t zone) { return (zone >> 4) & 1; }

// The bits of a `marks` cell: what a cell shows that the seven arrays do
// not say, so that the page can be told as text.
constexpr std::uint8_t kMarkAccent = 0x07;     // mark drawn under the glyph: 1 + its index in kAccents
constexpr std::uint8_t kMarkInverse = 0x08;    // drawn in inverse video
constexpr std::uint8_t kMarkRightHalf = 0x10;  // right half of the double-width glyph on its left
constexpr std::uint8_t kMarkUpperHalf = 0x20;  // upper half of the double-height glyph below
// The G2 codes of the diacritical marks a glyph can be drawn over: grave,
// acute, circumflex, diaeresis, cedilla.
constexpr int kAccents[] = {0x41, 0x42, 0x43, 0x48, 0x4B};

// A value as a signed 8-bit register holds it, wrapped as the register
// arithmetic wraps.
constexpr std::int8_t s8(int v) { return static_cast<std::int8_t>(v); }

// One of the seven arrays. Reads outside it give the reset value and writes
// outside it are dropped, so no register value can reach past the arrays.
template <typename T, T Reset>
class CellArray {
 public:
  CellArray() { fill(Reset); }
  static constexpr bool inside(int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(kColumns) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(kRows);
  }
  T get(int x, int y) const { return inside(x, y) ? cells_[x][y] : Reset; }
  void set(int x, int y, T v) {
    if (inside(x, y)) cells_[x][y] = v;
  }
  void fill(T v) {
    for (auto& column : cells_) column.fill(v);
  }
  // Row `to` takes the cells of row `from`, or the reset value when `from`
  // is outside [first, last].
  void move_row(int to, int from, int first, int last) {
    for (auto& column : cells_) column[to] = (from >= first && from <= last) ? column[from] : Reset;
  }
  bool operator==(const CellArray&) const = default;

 private:
  std::array<std::array<T, kRows>, kColumns> cells_;
};

struct Page {
  // The seven arrays, and the marks that the text of a page needs.
  CellArray<std::int8_t, 0> ecran;          // character last drawn
  CellArray<std::uint8_t, 0> drcs;          // downloaded char shown: c (G'0), c + 128 (G'1)
  CellArray<std::int8_t, kNoColour> fond;   // background colour, 127 = none
  CellArray<std::int8_t, kNoColour> coul;   // foreground colour, 127 = none
  CellArray<std::int8_t, 0> soul;           // 1 = drawn underlined
  CellArray<std::int8_t, 0> modg;           // mode when drawn: 0, 1, 2
  CellArray<std::int8_t, 0> tail;           // 0 normal, 1 double height, 2 double width, 3 both
  CellArray<std::uint8_t, 0> marks;         // kMark* bits above; read by no operation
  // The zones of each row: a cell that opened one (a delimiter) holds
  // kDelimiter | underline << 4 | background; any other cell holds 0.
  CellArray<std::uint8_t, 0> zone;

  // The seventeen registers, signed 8-bit, at their start values.
  std::int8_t curX = 0;         // cursor column 1..40
  std::int8_t curY = 0;         // cursor row 0..24 (0 = status row)
  std::int8_t coulcar = 0;      // foreground of the characters that follow
  std::int8_t coulfon = 0;      // background attribute, shown from the next delimiter on
  std::int8_t fondaffiche = 0;  // background of the zone the cursor is in
  std::int8_t soulaffiche = 0;  // 1 = the zone the cursor is in is underlined
  std::int8_t invers = 0;       // inverse video
  std::int8_t souligne = 0;     // underline (lining) attribute
  std::int8_t largeur = 0;      // double width
  std::int8_t hauteur = 0;      // double height
  std::int8_t mode = 0;         // 0 G0, 1 mosaic G1, 2 next character from G2
  std::int8_t queljeu0 = 0;     // mode 0 draws from: 0 G0, 1 downloadable G'0
  std::int8_t queljeu1 = 0;     // mode 1 draws from: 0 mosaics, 1 downloadable G'1
  std::int8_t acc = 0;          // the last glyph was a G2 diacritical mark
  std::int8_t derncar = 0;      // last byte placed, repeated by REP
  std::int8_t jeudrcs = 1;      // bank a download fills: 1 G'0, 2 G'1
  std::int8_t premtel = 0x21;   // code the next download step stores
  std::int8_t attente = 0;      // a background or underline change waits for a delimiter
  std::int8_t defilement = 0;   // 1 = rows 1..24 scroll instead of wrapping
  std::int8_t clignote = 0;     // 1 = the characters that follow blink

  // Resets every cell of the arrays (not the screen, not the registers).
  void efface_ecran();
  // Resets the registers a new page starts from; invers, soulaffiche, acc,
  // derncar, jeudrcs and premtel keep their values.
  void varinit();
  // Brings the cursor back into the page: columns past 40 wrap to the next
  // row (two rows for double height), columns below 1 to column 40 of the
  // row above; rows past 24 and below 0 become row 1. Scrolling, when it
  // is on, is done by the renderer before it gets here.
  void testposcur();
  // Cells (x + 1, y) .. (x + copies, y) of every array take the values of
  // cell (x, y), as a character placed again in each leaves them.
  void copy_right(int x, int y, int copies);
  // Moves rows 1..24 of every array up by `rows` (down when negative),
  // reset rows coming in; the status row stays.
  void defile(int rows);
  // Takes fondaffiche and soulaffiche from the zone the cursor is in:
  // the zone of the cell to its left.
  void captefon();
  // The zone cell (column, row) shows: that of the nearest delimiter at or
  // left of it on its row, as kDelimiter | underline << 4 | background;
  // a row starts black and not underlined (0), and so does the part of it
  // past a cell with nothing recorded (fond 127) since the clear.
  std::uint8_t zone_at(int column, int row) const;
  // The zone a glyph being drawn in cell (column, row) shows: the cell's
  // own when it is a delimiter, else the zone to its left (the cell itself
  // may have nothing recorded yet).
  std::uint8_t zone_shown(int column, int row) const;

  bool operator==(const Page&) const = default;
};

}  // namespace quarmel::page
