#include "charset_sheet.h"

#include <cstdint>
#include <string_view>

namespace quarmel::render::testing {

namespace {

constexpr int kSs2 = -1;  // stands for the single shift in the texts below

void put(Renderer& r, int c) {
  page::Page& p = r.page();
  if (c == kSs2) {
    p.mode = 2;
    return;
  }
  r.placecar(static_cast<std::int8_t>(c));
}

void text(Renderer& r, int column, int row, std::string_view s) {
  r.page().curX = static_cast<std::int8_t>(column);
  r.page().curY = static_cast<std::int8_t>(row);
  for (char c : s) put(r, static_cast<unsigned char>(c));
}

void g2(Renderer& r, int accent, char letter) {
  put(r, kSs2);
  put(r, accent);
  if (letter != 0) put(r, letter);
}

}  // namespace

void draw_charset_sheet(Renderer& r) {
  page::Page& p = r.page();
  p.varinit();
  p.coulcar = 15;

  // The 96 G0 codes, 16 to a row with a blank column between them.
  for (int i = 0; i < 96; ++i) {
    p.curX = static_cast<std::int8_t>(5 + 2 * (i % 16));
    p.curY = static_cast<std::int8_t>(2 + 2 * (i / 16));
    put(r, 0x20 + i);
  }

  // The G2 glyphs of their own, then the four marks drawn over a space.
  p.curY = 14;
  p.curX = 2;
  for (int code : {0x23, 0x27, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x38, 0x3C, 0x3D, 0x3E, 0x6A,
                   0x7A, 0x7B, 0x41, 0x42, 0x43, 0x48}) {
    put(r, kSs2);
    put(r, code);
    if (code >= 0x41 && code <= 0x48) put(r, ' ');
    put(r, ' ');
  }

  // Accented letters, drawn as a page sends them.
  p.curY = 16;
  p.curX = 2;
  const struct {
    int accent;
    char letter;
  } accented[] = {{0x42, 'e'}, {0x41, 'e'}, {0x43, 'e'}, {0x48, 'e'}, {0x41, 'a'},
                  {0x43, 'a'}, {0x41, 'u'}, {0x43, 'u'}, {0x43, 'o'}, {0x43, 'i'},
                  {0x48, 'i'}, {0x4B, 'c'}, {0x42, 'E'}, {0x41, 'A'}, {0x43, 'O'}};
  for (const auto& a : accented) {
    g2(r, a.accent, a.letter);
    put(r, ' ');
  }

  text(r, 2, 18, "Portez ce vieux whisky au juge blond,");
  p.curX = 2;
  p.curY = 19;
  for (char c : std::string_view("qui fume. 0O 1lI 5S 2Z 8B [x] {|}~")) put(r, c);

  // Double width, height and size.
  p.largeur = 1;
  text(r, 2, 21, "Wide");
  p.largeur = 0;
  p.hauteur = 1;
  text(r, 12, 21, "Tall");
  p.largeur = 1;
  text(r, 18, 21, "Big");
  p.largeur = 0;
  p.hauteur = 0;

  // Mosaics, contiguous and separated, in colour.
  p.mode = 1;
  p.coulcar = 14;
  p.coulfon = 1;
  text(r, 2, 23, " !\"#$%&'()*+,-./0123456789:;<=>?");
  p.souligne = 1;
  p.coulcar = 3;
  text(r, 2, 24, " `abcdefghijklmnopqrstuvwxyz{|}~\x7F");
  p.souligne = 0;
  p.mode = 0;
  p.coulcar = 15;
  p.coulfon = 0;
}

}  // namespace quarmel::render::testing
