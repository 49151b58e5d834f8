#include "exporter/thumbnail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quarmel::exporter {

namespace {

constexpr int kLinearMax = 65535;
constexpr int kCurveSteps = 4096;  // the table back from linear light

double to_linear(double srgb) {
  return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double to_srgb(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The source pixels one pixel of the result covers along one axis: the
// first of them and how much of each.
struct Taps {
  int first = 0;
  std::vector<std::uint32_t> weights;
};

// An axis of `n` source pixels, each made `k` pixels wide, averaged into
// `m`. In units of 1/m of an enlarged pixel, result pixel t covers
// [t n k, (t + 1) n k) and source pixel s covers [s k m, (s + 1) k m): the
// overlaps are whole numbers, and each result pixel's add up to n k.
std::vector<Taps> taps_for(int n, int k, int m) {
  const std::int64_t whole = static_cast<std::int64_t>(n) * k;
  const std::int64_t span = static_cast<std::int64_t>(k) * m;
  std::vector<Taps> taps(static_cast<std::size_t>(m));
  for (int t = 0; t < m; ++t) {
    const std::int64_t lo = t * whole;
    const std::int64_t hi = lo + whole;
    Taps& tap = taps[static_cast<std::size_t>(t)];
    tap.first = static_cast<int>(lo / span);
    for (std::int64_t s = tap.first; s * span < hi; ++s) {
      const std::int64_t w = std::min(hi, (s + 1) * span) - std::max(lo, s * span);
      tap.weights.push_back(static_cast<std::uint32_t>(w));
    }
  }
  return taps;
}

}  // namespace

PictureSize fit_within(PictureSize from, int size) {
  const int longest = std::max(from.width, from.height);
  const auto other = [&](int side) {
    const std::int64_t v = (static_cast<std::int64_t>(side) * size + longest / 2) / longest;
    return static_cast<int>(std::max<std::int64_t>(1, v));
  };
  return from.width >= from.height ? PictureSize{size, other(from.height)}
                                   : PictureSize{other(from.width), size};
}

int whole_scale_for(PictureSize from, int size) {
  const int longest = std::max(from.width, from.height);
  return std::max(1, (size + longest - 1) / longest);
}

namespace {

// The light of each colour number, per channel, from 0 to kLinearMax.
using LinearColours = std::array<std::array<std::uint32_t, 3>, 16>;

LinearColours linear_colours(const platform::PaletteState& palette) {
  LinearColours linear{};
  for (std::size_t c = 0; c < 16; ++c) {
    const auto rgb = palette.rgb8(static_cast<int>(c));
    for (std::size_t ch = 0; ch < 3; ++ch) {
      linear[c][ch] =
          static_cast<std::uint32_t>(std::lround(to_linear(rgb[ch] / 255.0) * kLinearMax));
    }
  }
  return linear;
}

// From kCurveSteps steps of linear light back to 8-bit sRGB.
std::array<std::uint8_t, kCurveSteps> srgb_curve() {
  std::array<std::uint8_t, kCurveSteps> curve{};
  for (std::size_t i = 0; i < curve.size(); ++i) {
    curve[i] = static_cast<std::uint8_t>(std::lround(to_srgb(i / double(kCurveSteps - 1)) * 255));
  }
  return curve;
}

// Across: each source row of `rect` becomes a row of `across.size()`
// pixels, 3 sums a pixel of light times covered width.
std::vector<std::uint32_t> average_across(const platform::Framebuffer& fb, platform::PngRect rect,
                                          const LinearColours& linear,
                                          const std::vector<Taps>& across) {
  const std::size_t row_len = across.size() * 3;
  std::vector<std::uint32_t> rows(row_len * static_cast<std::size_t>(rect.height));
  std::uint32_t* dst = rows.data();
  for (int y = 0; y < rect.height; ++y) {
    const std::uint8_t* src = &fb.pixels[platform::Framebuffer::index(rect.left, rect.top + y)];
    for (const Taps& tap : across) {
      std::uint32_t r = 0, g = 0, b = 0;
      for (std::size_t i = 0; i < tap.weights.size(); ++i) {
        const auto& lin = linear[src[static_cast<std::size_t>(tap.first) + i] & 15];
        r += tap.weights[i] * lin[0];
        g += tap.weights[i] * lin[1];
        b += tap.weights[i] * lin[2];
      }
      *dst++ = r;
      *dst++ = g;
      *dst++ = b;
    }
  }
  return rows;
}

// Down: the rows summed `down` by weight, each sum turned back from light
// times covered area (`whole` at most) into 8-bit sRGB, into `out`.
void average_down(const std::vector<std::uint32_t>& rows, std::size_t row_len,
                  const std::vector<Taps>& down, std::uint64_t whole, std::uint8_t* out) {
  static_assert(kCurveSteps > 1);
  const std::array<std::uint8_t, kCurveSteps> curve = srgb_curve();
  // The sums are below 2^53, exact as doubles: one multiplication a channel
  // instead of two 64-bit divisions.
  const double to_step = (kCurveSteps - 1) / (static_cast<double>(whole) * kLinearMax);
  std::vector<std::uint64_t> acc(row_len);
  for (const Taps& tap : down) {
    std::fill(acc.begin(), acc.end(), 0);
    for (std::size_t i = 0; i < tap.weights.size(); ++i) {
      const std::uint32_t* src = &rows[row_len * (static_cast<std::size_t>(tap.first) + i)];
      const std::uint64_t w = tap.weights[i];
      for (std::size_t j = 0; j < row_len; ++j) acc[j] += w * src[j];
    }
    for (std::size_t j = 0; j < row_len; ++j) {
      const auto step = static_cast<std::size_t>(static_cast<double>(acc[j]) * to_step + 0.5);
      *out++ = curve[std::min<std::size_t>(step, kCurveSteps - 1)];
    }
  }
}

}  // namespace

platform::RgbPicture thumbnail(const platform::Framebuffer& fb,
                               const platform::PaletteState& palette, platform::PngRect rect,
                               int size) {
  size = std::clamp(size, 1, kMaxThumbnail);
  const PictureSize from{rect.width, rect.height};
  const PictureSize to = fit_within(from, size);
  const int k = whole_scale_for(from, size);
  const std::vector<Taps> across = taps_for(rect.width, k, to.width);
  const std::vector<Taps> down = taps_for(rect.height, k, to.height);
  const std::vector<std::uint32_t> rows = average_across(fb, rect, linear_colours(palette), across);

  platform::RgbPicture out;
  out.width = to.width;
  out.height = to.height;
  out.channels = 3;
  const auto row_len = static_cast<std::size_t>(to.width) * 3;
  out.pixels.resize(row_len * static_cast<std::size_t>(to.height));
  const std::uint64_t whole = std::uint64_t{static_cast<unsigned>(rect.width)} *
                              static_cast<unsigned>(rect.height) * static_cast<unsigned>(k) *
                              static_cast<unsigned>(k);
  average_down(rows, row_len, down, whole, out.pixels.data());
  return out;
}

platform::RgbPicture icon(const platform::Framebuffer& fb, const platform::PaletteState& palette,
                          platform::PngRect rect, int size) {
  size = std::clamp(size, 1, kMaxThumbnail);
  const platform::RgbPicture inner = thumbnail(fb, palette, rect, size);
  platform::RgbPicture out;
  out.width = size;
  out.height = size;
  out.channels = 4;
  out.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  const int left = (size - inner.width) / 2;
  const int top = (size - inner.height) / 2;
  for (int y = 0; y < inner.height; ++y) {
    for (int x = 0; x < inner.width; ++x) {
      const std::size_t from =
          3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(inner.width) +
               static_cast<std::size_t>(x));
      const std::size_t at =
          4 * (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(size) +
               static_cast<std::size_t>(left + x));
      std::copy_n(&inner.pixels[from], 3, &out.pixels[at]);
      out.pixels[at + 3] = 255;
    }
  }
  return out;
}

}  // namespace quarmel::exporter
