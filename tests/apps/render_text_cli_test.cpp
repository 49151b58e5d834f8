// quarmel-render --format text and ansi, and -o - for every format, as a
// user runs them; and the text of every real page at hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

#include "apps/render_support.h"
#include "exporter/export.h"
#include "exporter/standard_output.h"

namespace quarmel::testing {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Without -o the result lands beside the page, named after it with an ending added. With -o it
// goes under the directory given. The second run reads the same input directory, which by then
// also holds the first run's text file.
TEST(RenderText, TextAndAnsiFilesBesideThePageOrInTheOutputDirectory) {
  TempDir t;
  // 0x19 0x42 is the acute accent of G2, which joins the letter after it into one character. The
  // literal is split before the e because the compiler would otherwise read it as a further hex
  // digit.
  write_file(t / "in/E.PAGE", page_text("Bonjour \x19\x42" "e"));
  RunResult r = run_render({"-q", "--format", "text", t / "in"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The text starts on row 1, so the empty row 0 comes first: one newline for row 0, one after the
  // text and 23 for the rows below make 25.
  EXPECT_EQ(read_file(t / "in/E.PAGE.txt"), "\nBonjour \xc3\xa9\n" + std::string(23, '\n'));
  r = run_render({"-q", "--format=ansi", t / "in", "-o", t / "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The m ends the colour escape that stands directly before the text.
  EXPECT_TRUE(contains(read_file(t / "out/E.PAGE.ans"), "mBonjour \xc3\xa9"));
  // The text written before is no page of the directory.
  EXPECT_FALSE(fs::exists(t / "out/E.PAGE.txt.ans"));
  r = run_render({"--format", "pdf", t / "in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.err, "'text' or 'ansi'")) << r.err;
}

TEST(RenderText, StandardOutputHoldsWhatTheFileWouldForEveryFormat) {
  TempDir t;
  // After the downloaded block come a shift to mosaics, a colour and a full mosaic cell, so the
  // formats have dots, a mosaic and a colour to agree on, and --grey has something to change.
  write_file(t / "page", page_downloading_block() + "\x0e\x1b\x41\x7f");
  for (const char* format : {"png", "json", "text", "ansi"}) {
    SCOPED_TRACE(format);
    const RunResult file = run_render({"-q", "--format", format, t / "page", "-o", t / "file"});
    ASSERT_EQ(file.status, 0) << file.err;
    // This run leaves out -q on purpose: standard error must stay empty without being told to, so
    // that only the page comes out.
    const RunResult out = run_render({"--format", format, "-o", "-", t / "page"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "") << "nothing but the page";
    EXPECT_EQ(out.out, read_file(t / "file"));
  }
  const RunResult grey = run_render({"--format", "ansi", "--grey", "-o", "-", t / "page"});
  EXPECT_NE(grey.out, run_render({"--format", "ansi", "-o", "-", t / "page"}).out);
  EXPECT_FALSE(fs::exists(t / "-")) << "no file named -";
}

// Two pages, or a directory, are bad usage and end with status 2. A single page that cannot be
// read is a failure of the work and ends with status 1. In all three cases standard output stays
// empty, so a reader of the pipe never gets part of a page.
TEST(RenderText, StandardOutputTakesOnePageOnly) {
  TempDir t;
  write_file(t / "a", page_text("A"));
  write_file(t / "b", page_text("B"));
  RunResult r = run_render({"--format", "text", "-o", "-", t / "a", t / "b"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.err, "-o - writes one page to standard output")) << r.err;
  EXPECT_TRUE(contains(r.err, "not 2")) << r.err;
  r = run_render({"--format", "text", "-o", "-", t.path().string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.err, "directory")) << r.err;
  r = run_render({"--format", "text", "-o", "-", t / "missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.err, "missing")) << r.err;
}

// The function is called directly, because run_render sends standard output to a file and so
// cannot stand in for a terminal. The last argument says that the stream is one.
TEST(RenderText, NoPictureIsWrittenToATerminal) {
  TempDir t;
  write_file(t / "page", page_text("A"));
  exporter::Options options;
  options.inputs = {t / "page"};
  options.output = "-";
  std::ostringstream out, err;
  // The format is still the default, PNG, so this is refused before a byte is written. The same
  // stream then takes the ANSI version.
  EXPECT_EQ(exporter::export_to_stream(options, out, err, true), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(contains(err.str(), "terminal")) << err.str();
  options.format = exporter::Format::ansi;
  EXPECT_EQ(exporter::export_to_stream(options, out, err, true), 0);
  EXPECT_TRUE(contains(out.str(), "mA"));
}

// True when `s` is well-formed UTF-8 with no overlong form, surrogate or
// code point past U+10FFFF.
bool valid_utf8(const std::string& s) {
  // Each turn decodes one character: n is the number of bytes that must follow the first, or -1
  // when that byte cannot start a character.
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A character needs n + 1 bytes, so n or fewer left means it is cut off. The subtraction
    // cannot wrap, as i is below the size here.
    if (n < 0 || s.size() - i <= static_cast<std::size_t>(n)) return false;  // cut short
    // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9 that gives 3, and then 3 * 64 + 0x29 = 0xE9.
    char32_t c = n == 0 ? b : (b & (0x3F >> n));
    for (int k = 1; k <= n; ++k) {
      const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((next >> 6) != 2) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // The least code point that needs each length. C0 80 decodes to 0, which is below 0x80, and is
    // refused as overlong.
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

TEST(RenderText, Utf8CheckerCatchesBadBytes) {
  EXPECT_TRUE(valid_utf8("a\xc3\xa9\xe2\x96\x88\xf0\x9f\xac\x80"));
  // In order: a missing second byte, an overlong zero, the surrogate U+D800, U+110000, a
  // continuation byte with no start, and a three-byte character cut after two.
  for (const char* bad : {"\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "\xe2\x96"}) {
    EXPECT_FALSE(valid_utf8(bad)) << bad;
  }
}

// Whatever bytes a page holds, its text and its terminal version are 25
// lines of UTF-8. The bytes lean on the controls, escapes and G2 codes.
TEST(RenderText, AnyByteStreamIsTwentyFiveLinesOfUtf8) {
  exporter::Settings text_settings, ansi_settings;
  text_settings.format = exporter::Format::text;
  ansi_settings.format = exporter::Format::ansi;
  // The same two exporters play all 300 pages, so each page after the first also meets whatever
  // state the one before it left.
  exporter::PageExporter text(text_settings), ansi(ansi_settings);
  // The seed is fixed, so the page number in a failure leads back to the same bytes on the next
  // run.
  std::mt19937 random(19);
  const std::string common = "\x1b\x19\x0e\x0f\x1f\x12\x18\x0c\x4d\x4e\x4f\x5d\x41\x42\x4b";
  for (int page = 0; page < 300; ++page) {
    std::string bytes(1 + random() % 3000, '\0');
    for (char& c : bytes) {
      c = random() % 3 == 0 ? common[random() % common.size()] : static_cast<char>(random());
    }
    for (exporter::PageExporter* e : {&text, &ansi}) {
      e->play_bytes(bytes);
      std::vector<std::uint8_t> out;
      std::string error;
      ASSERT_TRUE(e->encode(out, error)) << error;
      const std::string s(out.begin(), out.end());
      ASSERT_TRUE(valid_utf8(s)) << page;
      ASSERT_EQ(std::count(s.begin(), s.end(), '\n'), 25) << page;
    }
  }
}

TEST(RenderText, EveryCorpusPageIsTwentyFiveLinesOfUtf8) {
  const fs::path root = fs::path(source_dir()) / ".." / "shared" / "corpus";
  // With an error code the check reports a missing directory as false and does not throw, so a
  // checkout without the corpus skips the test.
  std::error_code ec;
  if (!fs::is_directory(root, ec)) GTEST_SKIP() << "no corpus at " << root;
  exporter::Settings settings;
  settings.format = exporter::Format::text;
  exporter::PageExporter text(settings);
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    // Pictures and notes lie among the pages. Any other regular file is taken for a page and must
    // play.
    if (!entry.is_regular_file() || name.ends_with(".png") || name.ends_with(".md")) continue;
    SCOPED_TRACE(entry.path().string());
    std::string error;
    ASSERT_TRUE(text.play_file(entry.path().string(), error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(text.encode(bytes, error)) << error;
    const std::string s(bytes.begin(), bytes.end());
    EXPECT_TRUE(valid_utf8(s));
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 25);
    EXPECT_TRUE(s.ends_with('\n'));
    ++pages;
  }
  // Without this an empty or unreadable corpus would pass, as the loop would check nothing.
  EXPECT_GT(pages, 0);
}

}  // namespace
}  // namespace quarmel::testing
