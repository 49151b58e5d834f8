// The exporter's work on a folder of pages taken apart, on the calling
// thread: playing alone (open, read, play), then each PNG encoder on the
// same pictures, with pages a second (best of three passes), bytes a
// picture, and whether every picture decodes (by libpng) to the colours of
// the zlib picture.
//
//     quarmel_speed_stages DIR

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if QUARMEL_HAVE_SPNG
#include <spng.h>
#endif

#include "exporter/export.h"
#include "platform/png.h"
#include "render/page_rect.h"

namespace {

using namespace quarmel;
using Clock = std::chrono::steady_clock;

struct Encoder {
  const char* name;
  std::function<bool(const platform::Framebuffer&, const platform::PaletteState&,
                     std::vector<std::uint8_t>&)>
      encode;
  double seconds = 0;
  double bytes = 0;
  std::size_t wrong = 0;  // pictures that do not decode to the expected colours
};

#if QUARMEL_HAVE_SPNG
// libspng at zlib level 1, no filter, from rows packed here.
bool encode_spng(const platform::Framebuffer& fb, const platform::PaletteState& palette,
                 std::vector<std::uint8_t>& rows, std::vector<std::uint8_t>& out) {
  const platform::PngRect r = render::kPageAreaRect;
  const std::size_t stride = static_cast<std::size_t>(r.width + 1) / 2;
  rows.assign(stride * static_cast<std::size_t>(r.height), 0);
  for (int y = 0; y < r.height; ++y) {
    const std::uint8_t* src = &fb.pixels[platform::Framebuffer::index(r.left, r.top + y)];
    std::uint8_t* row = &rows[stride * static_cast<std::size_t>(y)];
    for (int x = 0; x + 1 < r.width; x += 2) {
      row[x / 2] = static_cast<std::uint8_t>((src[x] & 15) << 4 | (src[x + 1] & 15));
    }
  }
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (ctx == nullptr) return false;
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_ihdr ihdr{static_cast<std::uint32_t>(r.width), static_cast<std::uint32_t>(r.height), 4,
                 SPNG_COLOR_TYPE_INDEXED, 0, 0, 0};
  spng_set_ihdr(ctx, &ihdr);
  spng_plte plte{};
  plte.n_entries = 16;
  for (int c = 0; c < 16; ++c) {
    const auto rgb = palette.rgb8(c);
    plte.entries[c] = {rgb[0], rgb[1], rgb[2], 255};
  }
  spng_set_plte(ctx, &plte);
  bool ok = spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE) == 0;
  std::size_t length = 0;
  int error = 0;
  void* png = ok ? spng_get_png_buffer(ctx, &length, &error) : nullptr;
  ok = png != nullptr;
  if (ok) out.assign(static_cast<std::uint8_t*>(png), static_cast<std::uint8_t*>(png) + length);
  std::free(png);
  spng_ctx_free(ctx);
  return ok;
}
#endif

std::vector<std::string> page_files(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quarmel_speed_stages DIR\n");
    return 2;
  }
  const std::vector<std::string> files = page_files(argv[1]);
  if (files.empty()) {
    std::fprintf(stderr, "quarmel_speed_stages: no pages in %s\n", argv[1]);
    return 1;
  }
  exporter::PageExporter pages{exporter::Settings{}};
  const platform::PngRect rect = render::kPageAreaRect;
  std::string error;
  // Each encoder keeps its own compressor, as each worker of the exporter does.
  std::vector<std::unique_ptr<platform::PngEncoder>> kept;
  const auto with = [&](platform::PngDeflater d, int level) {
    kept.push_back(std::make_unique<platform::PngEncoder>());
    return [encoder = kept.back().get(), &error, rect, d, level](
               const platform::Framebuffer& fb, const platform::PaletteState& p,
               std::vector<std::uint8_t>& out) {
      platform::PngOptions o;
      o.deflater = d;
      o.compression = level;
      return encoder->encode(fb, p, rect, o, out, error);
    };
  };
  std::vector<Encoder> encoders;
  encoders.push_back({"libpng + zlib level 1", with(platform::PngDeflater::zlib, 1)});
#if QUARMEL_HAVE_SPNG
  std::vector<std::uint8_t> spng_rows;
  encoders.push_back({"libspng + zlib level 1",
                      [&spng_rows](const platform::Framebuffer& fb,
                                   const platform::PaletteState& p,
                                   std::vector<std::uint8_t>& out) {
                        return encode_spng(fb, p, spng_rows, out);
                      }});
#endif
  encoders.push_back({"libdeflate level 1", with(platform::PngDeflater::libdeflate, 1)});
  encoders.push_back({"libdeflate level 6", with(platform::PngDeflater::libdeflate, 6)});
  encoders.push_back({"row deflater", with(platform::PngDeflater::rows, 1)});

  // Each encoder has passes of its own over all the pages, so that it finds
  // the caches as it would in the exporter and not as the other encoders
  // left them. Best of three passes for each stage, as the machine may be
  // shared; then a pass, untimed, decodes every picture.
  std::size_t played = 0;
  double play_seconds = 0;
  std::vector<std::uint8_t> bytes;
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t e = 0; e <= encoders.size(); ++e) {
      double play = 0, encode = 0;
      played = 0;
      double total_bytes = 0;
      for (const std::string& file : files) {
        const auto t0 = Clock::now();
        const bool ok = pages.play_file(file, error);
        play += since(t0);
        if (!ok) continue;
        ++played;
        if (e == encoders.size()) continue;
        const platform::Graphics& g = pages.system().graphics;
        const auto t1 = Clock::now();
        if (!encoders[e].encode(g.framebuffer(), g.palette_state(), bytes)) ++encoders[e].wrong;
        encode += since(t1);
        total_bytes += static_cast<double>(bytes.size());
      }
      if (e == encoders.size()) {
        play_seconds = pass == 0 ? play : std::min(play_seconds, play);
      } else {
        Encoder& enc = encoders[e];
        enc.seconds = pass == 0 ? encode : std::min(enc.seconds, encode);
        enc.bytes = total_bytes;
      }
    }
  }
  platform::DecodedPng want, got;
  for (const std::string& file : files) {
    if (!pages.play_file(file, error)) continue;
    const platform::Graphics& g = pages.system().graphics;
    for (std::size_t e = 0; e < encoders.size(); ++e) {
      platform::DecodedPng& into = e == 0 ? want : got;
      if (!encoders[e].encode(g.framebuffer(), g.palette_state(), bytes) ||
          !platform::decode_png(bytes, into, error) || (e != 0 && got.indices != want.indices)) {
        ++encoders[e].wrong;
      }
    }
  }
  std::printf("%zu pages played of %zu\n", played, files.size());
  std::printf("  %-26s %9.0f pages/s  (%.3f s)\n", "play alone (open, play)",
              static_cast<double>(files.size()) / play_seconds, play_seconds);
  for (const Encoder& e : encoders) {
    std::printf("  %-26s %9.0f pages/s  %7.0f bytes a page  %zu wrong\n", e.name,
                static_cast<double>(played) / e.seconds, e.bytes / static_cast<double>(played),
                e.wrong);
  }
  return 0;
}
