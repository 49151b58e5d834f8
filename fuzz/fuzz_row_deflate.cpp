// Deflates arbitrary bytes with the row deflater and inflates them again
// with zlib: the stream must be valid and give back exactly the bytes, and
// be the same from a deflater that made another stream before (of the
// second half of the bytes). The first two bytes pick the row length
// (1..256) and whether the cell distances are looked at; the rest is the
// picture.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/row_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t stride = 1 + data[0];
  const bool cells = (data[1] & 1) != 0;
  const quarmel::platform::RowShape shape{stride, cells ? 4u : 0u, cells ? 10 * stride : 0u};
  const std::uint8_t* picture = data + 2;
  const std::size_t length = size - 2;
  std::vector<std::uint8_t> stream, before, again;
  quarmel::platform::RowDeflater().deflate(picture, length, shape, stream);
  quarmel::platform::RowDeflater kept;
  kept.deflate(picture + length / 2, length - length / 2, shape, before);
  kept.deflate(picture, length, shape, again);
  if (again != stream) std::abort();
  std::vector<std::uint8_t> back(length + 1);
  uLongf n = back.size();
  if (uncompress(back.data(), &n, stream.data(), stream.size()) != Z_OK || n != length ||
      (length != 0 && std::memcmp(back.data(), picture, length) != 0)) {
    std::abort();
  }
  return 0;
}
