// quarmel-render --animate: the GIF decoded with giflib's reader has the
// frames and delays the page's length, speed and fps give; each frame
// (drawn over the ones before) is pixel for pixel the screen once exactly
// the bytes due at that frame have gone in, which is the picture of the
// page cut there unless the cut falls inside a downloaded character's
// pattern (the cut file's end fills the rest of it with set dots, while on
// the line the pattern is not there yet); the last frame is the whole page.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "exporter/export.h"
#include "exporter/options.h"
#include "platform/png.h"
#include "render_support.h"

namespace quarmel::exporter {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// A GIF as a browser shows it: each frame drawn over the last, kept.
struct Animation {
  int width = 0, height = 0;
  std::vector<int> delays;
  std::vector<std::vector<std::uint8_t>> rgb;  // the whole picture after each frame
  int loops = -1;                              // the NETSCAPE loop count, -1 when none
};

struct Reader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* to, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const auto k = std::min<std::size_t>(static_cast<std::size_t>(n), r->bytes->size() - r->at);
  std::memcpy(to, r->bytes->data() + r->at, k);
  r->at += k;
  return static_cast<int>(k);
}

::testing::AssertionResult decode(const std::vector<std::uint8_t>& bytes, Animation& out) {
  Reader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read_bytes, &error);
  if (gif == nullptr) return ::testing::AssertionFailure() << GifErrorString(error);
  if (DGifSlurp(gif) != GIF_OK) {
    const int e = gif->Error;
    DGifCloseFile(gif, nullptr);
    return ::testing::AssertionFailure() << GifErrorString(e);
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(3 * out.width * out.height));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
        const ExtensionBlock& sub = image.ExtensionBlocks[e + 1];
        out.loops = sub.Bytes[1] | sub.Bytes[2] << 8;
      }
    }
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    out.delays.push_back(gcb.DelayTime);
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        const auto at = static_cast<std::size_t>(3 * ((d.Top + y) * out.width + d.Left + x));
        canvas[at] = c.Red;
        canvas[at + 1] = c.Green;
        canvas[at + 2] = c.Blue;
      }
    }
    out.rgb.push_back(canvas);
  }
  DGifCloseFile(gif, nullptr);
  return ::testing::AssertionSuccess();
}

Settings settings(Format format, int bits, int fps, Area area = Area::page, int scale = 1,
                  bool grey = false) {
  Settings s;
  s.area = area;
  s.format = format;
  s.scale = scale;
  s.grey = grey;
  s.animation = FramePlan{bits, fps};
  return s;
}

std::vector<std::uint8_t> made(PageExporter& exporter, const std::string& page) {
  exporter.play_bytes(page);
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(exporter.encode(out, error)) << error;
  return out;
}

// The RGB picture quarmel-render writes for `page`.
std::vector<std::uint8_t> picture(PageExporter& exporter, const std::string& page) {
  platform::DecodedPng png;
  std::string error;
  EXPECT_TRUE(platform::decode_png(made(exporter, page), png, error)) << error;
  return png.rgb;
}

// A page handed out one byte at a time, the screen taken as RGB before byte
// `at[i]` + 1 goes in: the screen after exactly at[i] bytes.
class SteppedStream : public platform::Stream {
 public:
  SteppedStream(const std::string& bytes, std::vector<std::uint64_t> at, PageExporter& exporter,
                const Settings& s)
      : bytes_(bytes), at_(std::move(at)), exporter_(exporter), settings_(s) {}
  std::vector<std::vector<std::uint8_t>> shots;

  void take() {
    const platform::Graphics& g = exporter_.system().graphics;
    const platform::PngRect r = exporter_.area();
    const int k = settings_.scale;
    std::array<std::array<std::uint8_t, 3>, 16> colours{};
    for (int c = 0; c < 16; ++c) colours[static_cast<std::size_t>(c)] = g.palette_state().rgb8(c);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(3 * r.width * k * r.height * k));
    auto out = rgb.begin();
    for (int y = 0; y < r.height * k; ++y) {
      for (int x = 0; x < r.width * k; ++x) {
        const auto& c = colours[g.framebuffer().at(r.left + x / k, r.top + y / k) & 15];
        out = std::copy(c.begin(), c.end(), out);
      }
    }
    shots.push_back(std::move(rgb));
  }

 protected:
  bool refill() override {
    while (next_ < at_.size() && at_[next_] == given_) {
      take();
      ++next_;
    }
    if (given_ >= bytes_.size()) return false;
    buf_ = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + given_++;
    len_ = 1;
    return true;
  }

 private:
  const std::string& bytes_;
  std::vector<std::uint64_t> at_;
  PageExporter& exporter_;
  Settings settings_;
  std::size_t next_ = 0, given_ = 0;
};

// Whether the first `cut` bytes of `page` end inside the pattern of a
// downloaded character, the cut file's end then giving the rest of it.
// A download is US 0x23, a first code above 0x20 and one byte, then
// patterns of up to 14 bytes, each ended early by a 0x30 (the next pattern
// follows) or a US; after 14 bytes a 0x30 says that another one follows.
bool cut_inside_pattern(const std::string& page, std::uint64_t cut) {
  for (std::size_t i = 0; i + 2 < page.size(); ++i) {
    if (page[i] != 0x1f || page[i + 1] != 0x23 || page[i + 2] <= 0x20) continue;
    std::size_t from = i + 3;  // from the byte before the first pattern on
    std::size_t j = i + 4;
    for (;;) {
      std::size_t e = j;
      while (e < page.size() && e < j + 14 && page[e] != 0x30 && page[e] != 0x1f) ++e;
      const bool ended = e < page.size() && e < j + 14;  // by a 0x30 or a US
      if (ended) ++e;
      if (cut >= from && cut < std::min(e, page.size())) return true;
      if (e >= page.size()) break;
      if (ended ? page[e - 1] != 0x30 : page[e] != 0x30) break;
      j = from = ended ? e : e + 1;
    }
  }
  return false;
}

// The frames of a page of n bytes, found without the plan's arithmetic:
// the first frame time at which every byte has arrived.
std::uint64_t expected_frames(std::uint64_t n, int bits, int fps) {
  std::uint64_t f = 1;
  while (f * static_cast<std::uint64_t>(bits) < n * 10 * static_cast<std::uint64_t>(fps)) ++f;
  return f;
}

struct AnimateCase {
  const char* what;
  const char* sample;
  int bits, fps;
  Area area = Area::page;
  int scale = 1;
  bool grey = false;
};

// Checks the animation of `page`: frames and delays, each frame against the
// screen after exactly its bytes, and, with `cut_pictures`, against the
// picture of the page cut there.
void check_animation(const std::string& page, const AnimateCase& c, bool cut_pictures) {
  PageExporter gif_maker(settings(Format::gif, c.bits, c.fps, c.area, c.scale, c.grey));
  PageExporter png_maker(settings(Format::png, c.bits, c.fps, c.area, c.scale, c.grey));
  Animation a;
  ASSERT_TRUE(decode(made(gif_maker, page), a));

  const std::uint64_t frames = expected_frames(page.size(), c.bits, c.fps);
  ASSERT_EQ(a.rgb.size(), frames);
  EXPECT_EQ(a.loops, 0) << "loops for ever";
  // 1 / fps s a frame in whole hundredths, keeping to the line's time; the
  // finished page for 3 s.
  int elapsed = 0;
  for (std::uint64_t k = 0; k + 1 < frames; ++k) {
    elapsed += a.delays[k];
    EXPECT_EQ(elapsed, (200 * static_cast<int>(k + 1) + c.fps) / (2 * c.fps)) << "frame " << k;
  }
  EXPECT_EQ(a.delays.back(), 300);

  std::vector<std::uint64_t> dues;
  for (std::uint64_t k = 0; k < frames; ++k) {
    const std::uint64_t due = (k + 1) * static_cast<std::uint64_t>(c.bits) /
                              (10 * static_cast<std::uint64_t>(c.fps));
    dues.push_back(std::min<std::uint64_t>(due, page.size()));
  }
  const Settings png_settings = settings(Format::png, c.bits, c.fps, c.area, c.scale, c.grey);
  PageExporter stepper(png_settings);
  SteppedStream stepped(page, dues, stepper, png_settings);
  stepper.system().decoder.play(stepped);
  stepped.take();  // the whole page, its end read
  int inside = 0;
  for (std::uint64_t k = 0; k < frames; ++k) {
    const std::vector<std::uint8_t>& shot = stepped.shots[k + 1 == frames ? frames : k];
    ASSERT_TRUE(shot == a.rgb[k]) << "frame " << k << " of " << frames << ", " << dues[k]
                                  << " bytes in";
    if (!cut_pictures) continue;
    if (cut_inside_pattern(page, dues[k])) {
      ++inside;
      continue;
    }
    const std::vector<std::uint8_t> expected = picture(png_maker, page.substr(0, dues[k]));
    ASSERT_EQ(expected.size(), a.rgb[k].size());
    ASSERT_TRUE(expected == a.rgb[k]) << "frame " << k << " of " << frames << ", " << dues[k]
                                      << " bytes";
  }
  EXPECT_LE(inside, static_cast<int>(frames) / 2);
  EXPECT_TRUE(picture(png_maker, page) == a.rgb.back()) << "the last frame is the whole page";
}

class Animate : public ::testing::TestWithParam<AnimateCase> {};

TEST_P(Animate, EachFrameIsThePageCutAtTheBytesDueThen) {
  const AnimateCase& c = GetParam();
  const std::string page = read_file(testing::source_dir() + "/samples/" + c.sample);
  ASSERT_FALSE(page.empty());
  check_animation(page, c, true);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, Animate,
    ::testing::Values(AnimateCase{"Showcase1200", "showcase.vdt", 1200, 10},
                      AnimateCase{"Drcs1200", "drcs.vdt", 1200, 10},
                      AnimateCase{"Mosaics300At25", "mosaics.vdt", 300, 25},
                      AnimateCase{"Editing9600At7", "editing.vdt", 9600, 7},
                      AnimateCase{"Accents4800At30", "accents.vdt", 4800, 30},
                      AnimateCase{"OneFrameAtAMillion", "sizes.vdt", 1000000, 1},
                      AnimateCase{"ScreenScaledGrey", "colours.vdt", 9600, 25, Area::screen, 2,
                                  true}),
    [](const auto& p) { return std::string(p.param.what); });

// The real pages, when they are at hand: every frame the screen after
// exactly its bytes, the last one the whole page.
TEST(Animate, RealPagesFrameByFrame) {
  const fs::path root = fs::path(testing::source_dir()) / ".." / "shared" / "corpus";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) GTEST_SKIP() << "no page files at ../shared/corpus";
  int pages = 0;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.ends_with(".png") || name.ends_with(".md") ||
        e.path().parent_path().filename() == ".thumbnails") {
      continue;
    }
    SCOPED_TRACE(e.path().string());
    check_animation(read_file(e.path().string()), AnimateCase{"", "", 1200, 10}, false);
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

TEST(Animate, AnEmptyPageIsOneFrameOfTheEmptyPageHeld) {
  PageExporter gif_maker(settings(Format::gif, 1200, 10));
  PageExporter png_maker(settings(Format::png, 1200, 10));
  Animation a;
  ASSERT_TRUE(decode(made(gif_maker, ""), a));
  ASSERT_EQ(a.rgb.size(), 1u);
  EXPECT_EQ(a.delays[0], 300);
  EXPECT_TRUE(a.rgb[0] == picture(png_maker, ""));
}

// The program: a GIF beside each page (or under -o), the same bytes on
// every run and whatever -j, pages with nothing new in a frame kept small,
// and bad values refused with status 2.
TEST(AnimateCli, WritesTheSameGifsOnEveryRunAndRefusesBadValues) {
  const testing::TempDir dir;
  const std::string samples = testing::source_dir() + "/samples";
  const auto one = testing::run_render({"--animate", "-q", "-j", "1", samples, "-o", dir / "a"});
  const auto many = testing::run_render({"--animate", "-q", "-j", "4", samples, "-o", dir / "b"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(many.status, 0) << many.err;
  const auto a = testing::tree_of(dir.path() / "a");
  EXPECT_EQ(a, testing::tree_of(dir.path() / "b"));
  bool showcase = false;
  for (const auto& [name, bytes] : a) {
    EXPECT_EQ(name.substr(name.size() - 4), ".gif") << name;
    showcase = showcase || name == "showcase.vdt.gif";
    if (name == "showcase.vdt.gif") {
      EXPECT_LT(bytes.size(), 20'000u) << "only the changed rectangles";
      std::vector<std::uint8_t> v(bytes.begin(), bytes.end());
      Animation anim;
      EXPECT_TRUE(decode(v, anim));
    }
  }
  EXPECT_TRUE(showcase);

  const struct {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{"--animate", "--speed", "299", "p"}, "--speed needs bits a second from 300 to 1000000"},
      {{"--animate", "--speed", "max", "p"}, "--speed needs bits"},
      {{"--animate", "--speed=1200x", "p"}, "not '1200x'"},
      {{"--animate", "--fps", "0", "p"}, "--fps needs a whole number"},
      {{"--animate", "--fps", "51", "p"}, "from 1 to 50"},
      {{"--animate", "--fps"}, "--fps needs a value"},
      {{"--speed", "1200", "p"}, "apply to --animate only"},
      {{"--fps", "5", "p"}, "apply to --animate only"},
      {{"--animate", "--format", "json", "p"}, "--format does not apply"},
  };
  for (const auto& c : bad) {
    const auto r = testing::run_render(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace quarmel::exporter
