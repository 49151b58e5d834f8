// One exporting worker in-process: pages start from a fresh system (and do
// not leak into each other) unless they are played on one after another,
// and a reused worker gives the same pictures as a new one.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "apps/render_support.h"
#include "exporter/export.h"
#include "exporter/json.h"
#include "platform/keyboard.h"
#include "platform/png.h"

namespace quarmel::exporter {
namespace {

using testing::page_downloading_block;
using testing::page_showing_drcs;
using testing::page_text;

// The picture of the page area after `bytes`, on `exporter` as it stands.
std::vector<std::uint8_t> pixels_after(PageExporter& exporter, const std::string& bytes) {
  exporter.play_bytes(bytes);
  const platform::Framebuffer& fb = exporter.system().graphics.framebuffer();
  const platform::PngRect r = exporter.area();
  std::vector<std::uint8_t> out;
  for (int y = r.top; y < r.top + r.height; ++y) {
    for (int x = r.left; x < r.left + r.width; ++x) out.push_back(fb.at(x, y));
  }
  return out;
}

bool any_colour(const std::vector<std::uint8_t>& pixels, std::uint8_t c) {
  return std::find(pixels.begin(), pixels.end(), c) != pixels.end();
}

TEST(RenderExport, ADownloadedPatternDoesNotReachTheNextPageUnlessContinued) {
  PageExporter fresh(Settings{});
  const auto blank = pixels_after(fresh, page_showing_drcs());
  EXPECT_FALSE(any_colour(blank, 15));  // code 0x41 of G'0 is blank at start

  PageExporter isolated(Settings{});
  const auto block = pixels_after(isolated, page_downloading_block());
  EXPECT_TRUE(any_colour(block, 15));
  EXPECT_EQ(pixels_after(isolated, page_showing_drcs()), blank);

  Settings continued;
  continued.continued = true;
  PageExporter viewer_like(continued);
  pixels_after(viewer_like, page_downloading_block());
  EXPECT_EQ(pixels_after(viewer_like, page_showing_drcs()), block);
}

TEST(RenderExport, RegistersAndThePageModelStartAfreshForEachPage) {
  // A page that leaves inverse video, mosaic mode, a colour and a bank
  // behind, then one that writes text without setting any of them.
  const std::string leaves_state =
      "\x0c\x1f\x23\x20\x20\x20\x43\x49"  // download bank G'1
      "\x1f\x45\x45\x1b\x5d\x1b\x41\x0e\x1b\x5a"
      "abc\x1b\x29\x20\x43";
  const std::string plain = page_text("Texte");
  for (const Area area : {Area::page, Area::screen}) {
    Settings s;
    s.area = area;
    PageExporter reused(s);
    pixels_after(reused, leaves_state);
    const auto after_reuse = pixels_after(reused, plain);
    const page::Page model_after_reuse = reused.system().page;
    PageExporter fresh(s);
    EXPECT_EQ(after_reuse, pixels_after(fresh, plain));
    EXPECT_TRUE(model_after_reuse == fresh.system().page);
    EXPECT_TRUE(reused.system().matrice == fresh.system().matrice);
  }
}

TEST(RenderExport, AReusedWorkerDrawsEverySampleAsANewOneDoes) {
  const std::string dir = testing::source_dir() + "/samples/";
  std::vector<std::string> pages;
  for (const char* name : {"colours.vdt", "sizes.vdt", "mosaics.vdt", "accents.vdt", "drcs.vdt",
                           "editing.vdt", "showcase.vdt"}) {
    pages.push_back(testing::read_file(dir + name));
    ASSERT_FALSE(pages.back().empty()) << name;
  }
  for (const Area area : {Area::page, Area::screen}) {
    Settings s;
    s.area = area;
    PageExporter reused(s);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // Pages in an order that puts each after another one.
      const std::string& page = pages[(i * 3) % pages.size()];
      PageExporter fresh(s);
      EXPECT_EQ(pixels_after(reused, page), pixels_after(fresh, page)) << i;
    }
  }
}

// The reset puts back only the page area, and a page's clear right after it
// finds the page rows already black and stores nothing: whatever the page
// before drew, by whatever means, the next one must look as on a new worker,
// with or without a clear of its own.
TEST(RenderExport, APageAfterAnyOtherLooksAsOnANewWorker) {
  std::string scrolls = "\x0c\x1b\x3a\x69\x43\x1b\x54 ";  // scrolling on, a blue background
  for (int i = 0; i < 30; ++i) scrolls += "ligne " + std::to_string(i) + "\r\n";
  std::string fills = "\x0c\x0e\x1b\x43";  // a page of yellow blocks
  for (int i = 0; i < 24; ++i) fills += "\x7f\x12\x67";
  const std::pair<const char*, std::string> kBefore[] = {
      {"nothing", ""},
      {"a page that scrolled", scrolls},
      {"the status row", "\x1f\x40\x41\x1b\x41\x1b\x5d statut \x1b\x5a\x1b\x52 souligne"},
      {"blocks everywhere", fills},
      {"a clear only", "\x0c"},
      {"double size at the last column and row", "\x1f\x58\x67\x1b\x4f\x1b\x5d\x1b\x5aWX"},
      {"a line cleared in colour", "\x1f\x45\x41\x1b\x53\x18"},
  };
  const std::pair<const char*, std::string> kAfter[] = {
      {"text after a clear", page_text("Texte")},
      {"text without a clear", "\x1f\x43\x43Texte"},
      {"a clear after some text", "Texte\x0c\x1f\x44\x44suite"},
  };
  for (const Area area : {Area::page, Area::screen}) {
    Settings s;
    s.area = area;
    for (const auto& [after_name, after] : kAfter) {
      PageExporter fresh(s);
      const auto want = pixels_after(fresh, after);
      for (const auto& [before_name, before] : kBefore) {
        SCOPED_TRACE(std::string(before_name) + ", then " + after_name);
        PageExporter reused(s);
        pixels_after(reused, before);
        EXPECT_EQ(pixels_after(reused, after), want);
      }
    }
  }
}

// The reset paints the rows of the page area that are of one colour on the
// pristine screen and copies the others: a row with one pixel apart, or of
// another colour, must end a run.
TEST(RenderExport, PristineRowsGoInRunsOfOneColour) {
  using Run = PageExporter::RowRun;
  platform::Framebuffer fb{};
  const platform::PngRect r{100, 10, 20, 8};  // rows 10..17
  for (int x = 100; x < 120; ++x) {
    for (int y : {13, 14}) fb.set(x, y, 4);
  }
  fb.set(119, 12, 7);  // the last pixel of row 12
  fb.set(100, 16, 7);  // the first pixel of row 16
  fb.set(99, 11, 7);   // left of the area: row 11 still of one colour
  fb.set(120, 15, 7);  // right of it: row 15 too
  EXPECT_EQ(PageExporter::row_runs(fb, r),
            (std::vector<Run>{{10, 11, 0}, {12, 12, -1}, {13, 14, 4}, {15, 15, 0},
                              {16, 16, -1}, {17, 17, 0}}));
  // The page area of the screen every page starts from, whatever it holds,
  // is covered row by row exactly once.
  PageExporter exporter(Settings{});
  const platform::PngRect page = exporter.area();
  const auto runs = PageExporter::row_runs(exporter.system().graphics.framebuffer(), page);
  int next = page.top;
  for (const Run& run : runs) {
    EXPECT_EQ(run.top, next);
    EXPECT_LE(run.top, run.bottom);
    next = run.bottom + 1;
  }
  EXPECT_EQ(next, page.top + page.height);
}

TEST(RenderExport, AFileThatCannotBeOpenedIsAFailureWithAReason) {
  testing::TempDir t;
  PageExporter exporter(Settings{});
  std::string error;
  EXPECT_FALSE(exporter.play_file(t / "none", error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(exporter.play_file(t.path().string(), error));
  EXPECT_EQ(error, "is a directory");
}

TEST(RenderExport, APagePlayedWhileAStopSignalIsPendingIsNotAPicture) {
  testing::TempDir t;
  const std::string page = t / "red.vdt";
  testing::write_file(page, "\x0c\x0e\x1b\x41\x7f\x7f\x7f");
  PageExporter exporter(Settings{});
  std::string error;
  ASSERT_TRUE(exporter.play_file(page, error)) << error;
  platform::install_interrupt_handler();
  std::raise(SIGTERM);
  EXPECT_FALSE(exporter.play_file(page, error));
  EXPECT_EQ(error, "interrupted");
  platform::clear_interrupt();
  EXPECT_TRUE(exporter.play_file(page, error)) << error;
}

// Just enough JSON to check the structure of the page model.
struct Json {
  enum Kind { number, string, array, object } kind = number;
  long long value = 0;
  std::string text;
  std::vector<Json> items;        // of an array; of an object, its values
  std::vector<std::string> keys;  // of an object
  const Json& at(const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return items[i];
    }
    throw std::runtime_error("no member " + key);
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}
  Json document() {
    Json j = value();
    skip();
    if (i_ != s_.size()) throw std::runtime_error("text after the document");
    return j;
  }

 private:
  void skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  void expect(char c) {
    skip();
    if (i_ >= s_.size() || s_[i_] != c) throw std::runtime_error(std::string("expected ") + c);
    ++i_;
  }
  bool peek(char c) {
    skip();
    return i_ < s_.size() && s_[i_] == c;
  }
  std::string string_value() {
    expect('"');
    const std::size_t end = s_.find('"', i_);
    if (end == std::string::npos) throw std::runtime_error("unended string");
    std::string t = s_.substr(i_, end - i_);
    i_ = end + 1;
    return t;
  }
  Json value() {
    Json j;
    if (peek('{')) {
      j.kind = Json::object;
      expect('{');
      while (!peek('}')) {
        j.keys.push_back(string_value());
        expect(':');
        j.items.push_back(value());
        if (!peek('}')) expect(',');
      }
      expect('}');
    } else if (peek('[')) {
      j.kind = Json::array;
      expect('[');
      while (!peek(']')) {
        j.items.push_back(value());
        if (!peek(']')) expect(',');
      }
      expect(']');
    } else if (peek('"')) {
      j.kind = Json::string;
      j.text = string_value();
    } else {
      std::size_t used = 0;
      j.value = std::stoll(s_.substr(i_, 24), &used);
      i_ += used;
    }
    return j;
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

TEST(RenderExport, BlinkingShowsInTheVisiblePhaseUnlessAskedForTheHiddenOne) {
  // White blinking text on a blue zone, then steady text.
  const std::string blinking = "\x0c\x1b\x54 \x1b\x48" "BLINK";
  const std::string steady = "\x0c\x1b\x54 STEADY";
  Settings hide;
  hide.blink_hidden = true;
  PageExporter visible(Settings{}), hidden(hide);
  EXPECT_TRUE(any_colour(pixels_after(visible, blinking), 15));
  EXPECT_FALSE(any_colour(pixels_after(hidden, blinking), 15));
  EXPECT_TRUE(any_colour(pixels_after(hidden, blinking), 1)) << "the background still shows";
  EXPECT_EQ(pixels_after(hidden, steady), pixels_after(visible, steady));
}

TEST(RenderExport, PageModelJsonHasEveryRegisterArrayAndBothBanks) {
  Settings s;
  s.format = Format::json;
  PageExporter exporter(s);
  // A red G'1 character downloaded and shown in mosaic mode at (row 3, column 5).
  exporter.play_bytes("\x0c\x1f\x23\x20\x20\x20\x43\x49\x1f\x23\x61\x30" + std::string(14, '\x7f') +
                      "\x1f\x43\x45\x1b\x29\x20\x43\x1b\x41\x0e"
                      "a");
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(exporter.encode(bytes, error)) << error;
  const Json doc = JsonReader(std::string(bytes.begin(), bytes.end())).document();
  ASSERT_EQ(doc.kind, Json::object);

  const Json& regs = doc.at("registers");
  EXPECT_EQ(regs.keys, (std::vector<std::string>{
                           "curX", "curY", "coulcar", "coulfon", "fondaffiche", "soulaffiche",
                           "invers", "souligne", "largeur", "hauteur", "mode", "queljeu0",
                           "queljeu1", "acc", "derncar", "jeudrcs", "premtel", "attente",
                           "defilement", "clignote"}));
  EXPECT_EQ(regs.at("curX").value, 6);
  EXPECT_EQ(regs.at("curY").value, 3);
  EXPECT_EQ(regs.at("coulcar").value, 4);
  EXPECT_EQ(regs.at("jeudrcs").value, 2);

  for (const char* name : {"ecran", "drcs", "fond", "coul", "soul", "modg", "tail", "zone"}) {
    const Json& a = doc.at(name);
    ASSERT_EQ(a.items.size(), 41u) << name;
    for (const auto& column : a.items) ASSERT_EQ(column.items.size(), 26u) << name;
  }
  // Signed and unsigned: an unset colour is 127, a G'1 code is above 127.
  EXPECT_EQ(doc.at("drcs").items[5].items[3].value, 0x61 + 128);
  EXPECT_EQ(doc.at("coul").items[5].items[3].value, 4);
  EXPECT_EQ(doc.at("coul").items[6].items[3].value, 127);
  EXPECT_EQ(doc.at("modg").items[5].items[3].value, 1);

  const std::string& banks = doc.at("drcs_banks").text;
  ASSERT_EQ(banks.size(), 2u * 1920);
  EXPECT_EQ(banks.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Code 0x61 of bank 2 is at 1920 + 65 * 10 of the generator, all dots set.
  const std::size_t at = 2 * (1920 + 65 * 10 - kDrcsBanksBegin);
  EXPECT_EQ(banks.substr(at, 20), std::string(20, 'f'));
  EXPECT_EQ(banks.substr(at - 2, 2), "00");
}

}  // namespace
}  // namespace quarmel::exporter
