// Escape sequences: the second byte chooses the action and how many further
// bytes belong to the sequence. Every further byte is read whatever its
// value and never interpreted, so a control code among them is lost.

#include <array>

#include "videotex/decoder.h"

namespace quarmel::videotex {

using page::s8;

namespace {

// Palette index of each of the eight Videotex colours, in the order of
// ESC 0x40..0x47 (foreground) and ESC 0x50..0x57 (background).
constexpr std::array<std::int8_t, 8> kCouleurs = {0, 4, 2, 14, 1, 5, 3, 15};

}  // namespace

void Decoder::escape() {
  page::Page& p = page_;
  const std::int8_t second = s8(litcar());
  switch (second) {
    case 0x20:
    case 0x23:
      litcar();
      litcar();
      break;
    case 0x35:
    case 0x36:
    case 0x39:  // PRO1
      litcar();
      break;
    case 0x3A:  // PRO2: scrolling on (0x69 0x43) and off (0x6A 0x43)
      pro2();
      break;
    case 0x3B:  // PRO3
      litcar();
      litcar();
      litcar();
      break;
    case 0x5B:  // CSI: parameters up to a final byte 0x40..0x7E
      csi();
      break;
    case 0x28: {  // G0 designation: 0x40 built-in, 0x20 0x42 downloadable
      const std::int8_t first = s8(litcar());
      if (first == 0x40) {
        p.queljeu0 = 0;
      } else if (first == 0x20 && s8(litcar()) == 0x42) {
        p.queljeu0 = 1;
      }
      break;
    }
    case 0x29: {  // G1 designation: 0x63 built-in mosaics, 0x20 0x43 downloadable
      const std::int8_t first = s8(litcar());
      if (first == 0x63) {
        p.queljeu1 = 0;
      } else if (first == 0x20 && s8(litcar()) == 0x43) {
        p.queljeu1 = 1;
      }
      break;
    }
    case 0x40: case 0x41: case 0x42: case 0x43:
    case 0x44: case 0x45: case 0x46: case 0x47:
      p.coulcar = kCouleurs[static_cast<std::size_t>(second - 0x40)];
      break;
    case 0x4C: case 0x4D: case 0x4E: case 0x4F:  // sizes: bit 0 height, bit 1 width
      p.hauteur = s8(second & 1);
      p.largeur = s8((second >> 1) & 1);
      break;
    case 0x50: case 0x51: case 0x52: case 0x53:
    case 0x54: case 0x55: case 0x56: case 0x57:
      p.coulfon = kCouleurs[static_cast<std::size_t>(second - 0x50)];
      p.attente = 1;  // shown from the next delimiter on
      break;
    case 0x59:
      p.souligne = 0;
      p.attente = 1;
      break;
    case 0x5A:
      p.souligne = 1;
      p.attente = 1;
      break;
    case 0x48:  // blinking
      p.clignote = 1;
      break;
    case 0x49:  // steady
      p.clignote = 0;
      break;
    case 0x5C:
      p.invers = 0;
      break;
    case 0x5D:
      p.invers = 1;
      break;
    default:  // no action and no further byte
      break;
  }
}

void Decoder::pro2() {
  const int order = litcar();
  const int what = litcar();
  if (what != 0x43) return;  // the scrolling mode
  if (order == 0x69) page_.defilement = 1;
  if (order == 0x6A) page_.defilement = 0;
}

void Decoder::csi() {
  // Parameter and intermediate bytes are 0x20..0x3F; anything else ends
  // the sequence and is taken with it, the end of the stream included.
  for (;;) {
    const int b = litcar();
    if (b < 0x20 || b > 0x3F) return;
  }
}

}  // namespace quarmel::videotex
