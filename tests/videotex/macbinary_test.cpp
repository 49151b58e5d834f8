// MacBinary wrappers: a 128-byte header whose CRC checks is skipped, and
// the page is its data fork; anything else plays from its first byte.

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_runtime.h"
#include "platform/keyboard.h"
#include "videotex/machine.h"
#include "videotex/macbinary.h"

namespace quarmel::videotex {
namespace {

std::uint16_t crc(const std::string& s, std::size_t n) {
  std::uint16_t c = 0;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= static_cast<std::uint16_t>(static_cast<unsigned char>(s[i]) << 8);
    for (int k = 0; k < 8; ++k) c = static_cast<std::uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
  }
  return c;
}

// A MacBinary II header for a file named PAGE with `data` bytes of data
// fork, its CRC right unless `spoil` changes a byte after it is taken.
std::string header(std::uint32_t data, int spoil = -1) {
  std::string h(128, '\0');
  h[1] = 4;
  h.replace(2, 4, "PAGE");
  h.replace(65, 8, "TEXTVTXT");
  for (int i = 0; i < 4; ++i) h[83 + i] = static_cast<char>(data >> (24 - 8 * i));
  const std::uint16_t c = crc(h, 124);
  h[124] = static_cast<char>(c >> 8);
  h[125] = static_cast<char>(c & 0xFF);
  if (spoil >= 0) h[static_cast<std::size_t>(spoil)] ^= 0x01;
  return h;
}

// The page model and the screen after playing `bytes` as a file.
struct Played {
  explicit Played(const std::string& bytes)
      : rt(kb, platform::DosTree{.current_drive = 'D', .drives = {}}), sys(rt) {
    videotex::start(sys);
    platform::MemoryStream stream(bytes);
    sys.decoder.play(stream);
  }
  platform::Keyboard kb;
  platform::DosRuntime rt;
  videotex::Machine sys;
};

const std::string kPage = "\x1b\x42" "Bonjour\x12\x43 \x0e\x7f\x7f";
const std::string kResource(200, '\x1b');

TEST(MacBinary, TheHeaderIsRecognisedOnlyWhenItChecks) {
  EXPECT_EQ(macbinary_data_length(reinterpret_cast<const std::uint8_t*>(header(17).data())),
            17u);
  for (int spoil : {0, 1, 10, 83, 123, 124, 125}) {
    const std::string h = header(17, spoil);
    EXPECT_FALSE(macbinary_data_length(reinterpret_cast<const std::uint8_t*>(h.data())))
        << "byte " << spoil;
  }
  const std::string zeros(128, '\0');  // its CRC checks, but it names no file
  EXPECT_FALSE(macbinary_data_length(reinterpret_cast<const std::uint8_t*>(zeros.data())));
}

TEST(MacBinary, PlaysTheDataForkAsThePage) {
  const Played plain(kPage);
  struct Case {
    const char* name;
    std::string bytes;
    bool same;
  } cases[] = {
      {"header, page and resource fork", header(kPage.size()) + kPage + kResource, true},
      {"header and page", header(kPage.size()) + kPage, true},
      {"a data length past the end", header(100000) + kPage, true},
      {"a header that does not check is played", header(kPage.size(), 124) + kPage, false},
  };
  for (const auto& c : cases) {
    const Played p(c.bytes);
    EXPECT_EQ(p.sys.page == plain.sys.page, c.same) << c.name;
    EXPECT_EQ(p.sys.graphics.framebuffer() == plain.sys.graphics.framebuffer(), c.same) << c.name;
  }
}

TEST(MacBinary, AFileThatIsOnlyAHeaderPlaysAsAnEmptyPage) {
  const Played empty("");
  for (std::uint32_t data : {0u, 40u}) {
    const Played p(header(data));
    EXPECT_EQ(p.sys.page, empty.sys.page);
    EXPECT_EQ(p.sys.graphics.framebuffer(), empty.sys.graphics.framebuffer());
  }
}

TEST(MacBinary, FilesWithoutAHeaderPlayWhole) {
  // The bytes read ahead to look for a header reach the interpreter as the
  // rest do, with sequences that run across the 128th byte.
  for (std::size_t n : {0, 5, 120, 125, 126, 127, 128, 129, 300}) {
    const std::string bytes = std::string(n, 'a') + "\x1b\x41" "b\x12\x44\x1f\x45\x45" "c";
    const Played played(bytes);
    Played direct("");
    platform::MemoryStream stream(bytes);
    direct.sys.decoder.set_entree(&stream);
    while (!stream.eof()) direct.sys.decoder.affiche(static_cast<std::int8_t>(direct.sys.decoder.litcar()));
    direct.sys.decoder.set_entree(nullptr);
    EXPECT_EQ(played.sys.page, direct.sys.page) << n << " bytes before the sequences";
    EXPECT_EQ(played.sys.graphics.framebuffer(), direct.sys.graphics.framebuffer()) << n;
    EXPECT_EQ(played.sys.page.ecran.get(5, 5), 'c') << n;
  }
}

}  // namespace
}  // namespace quarmel::videotex
