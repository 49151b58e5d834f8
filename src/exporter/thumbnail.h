#pragma once
// Pictures of a fixed size, for file managers and icon themes: a rectangle
// of the screen enlarged by whole pixels to at least the size asked for,
// then averaged down to fit it with its aspect kept. Each pixel of the
// result is the average of the area it covers, taken in linear light so
// that a fine pattern (mosaics, dithering) keeps the brightness it shows
// from afar.

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/png.h"
#include "platform/png_rgb.h"

namespace quarmel::exporter {

inline constexpr int kMaxThumbnail = 4096;

struct PictureSize {
  int width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The size `from` takes in a square of `size` pixels: its largest side
// `size`, the other in proportion, rounded, at least 1.
PictureSize fit_within(PictureSize from, int size);

// The whole-pixel enlargement a picture of `from` gets before it is
// averaged down to `size`: the smallest that makes it at least that large.
int whole_scale_for(PictureSize from, int size);

// `rect` of the screen as an RGB picture fitting `size` (1..kMaxThumbnail).
platform::RgbPicture thumbnail(const platform::Framebuffer& fb,
                               const platform::PaletteState& palette, platform::PngRect rect,
                               int size);

// The same picture centred on a transparent `size` x `size` square (RGBA),
// as icon themes want their icons.
platform::RgbPicture icon(const platform::Framebuffer& fb, const platform::PaletteState& palette,
                          platform::PngRect rect, int size);

}  // namespace quarmel::exporter
