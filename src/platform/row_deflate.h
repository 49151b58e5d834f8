#pragma once
// A zlib stream made for pictures held row by row: the repeats it looks for
// are those such pictures have (the row above, the cell above or to the
// left, a run of one byte, and the last place the same four bytes were
// seen), 16 bytes of each checked at once, and each 64 KB
// of the picture goes out as one block with Huffman codes of its own. Far
// faster than a general matcher on screen pictures, and no larger.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/row_deflate_symbols.h"

namespace quarmel::platform {

// Where a picture's repeats are: the length of one row in bytes, and the
// distances of a cell to the left and a cell above (0: not looked for).
struct RowShape {
  std::size_t stride = 0;
  std::size_t cell_left = 0;
  std::size_t cell_above = 0;
};

// Keeps its token buffer from one picture to the next.
class RowDeflater {
 public:
  // Appends to `out` the zlib stream (header, deflate blocks, Adler-32) of
  // `size` bytes at `data`.
  void deflate(const std::uint8_t* data, std::size_t size, const RowShape& shape,
               std::vector<std::uint8_t>& out);

  // The last place each hash of four bytes was seen, for the repeats at
  // no fixed distance (the same letter elsewhere in a line of text).
  static constexpr std::size_t kRecentBits = 14;

 private:
  // Both made at the first picture and left as they are, not cleared:
  // each is written before it is read, and a page touches only the little
  // of them its few thousand tokens need.
  std::unique_ptr<row_deflate::Token[]> tokens_;  // of one block
  std::unique_ptr<std::uint8_t[]> bits_;          // one block's stream as it is written
  // Places by hash, as `base_` + the position in the picture. `base_` moves
  // past every picture, so that what an earlier picture left is never
  // taken: the stream of a picture depends on that picture alone.
  std::vector<std::uint32_t> recent_ = std::vector<std::uint32_t>(std::size_t{1} << kRecentBits);
  std::uint32_t base_ = 1;
};

}  // namespace quarmel::platform
