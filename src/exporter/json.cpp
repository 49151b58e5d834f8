/*
 * Builds one JSON text from the page model and the character generator by appending to a single
 * string, in a fixed order: registers, then the cell arrays, then the downloadable banks as hex.
 * Each helper writes its member without a trailing comma or newline, and page_model_json puts the
 * separators between them. The only state kept between calls is a table of number texts, which is
 * read and never changed once built.
 */
#include "exporter/json.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace quarmel::exporter {

namespace {

// Twelve characters hold the longest 32-bit int, -2147483648, which takes eleven. to_chars writes
// no terminating zero, so the end it returns marks the length.
void append_int(std::string& out, int v) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

// Every cell holds one byte, signed or not: its text is looked up rather
// than converted, since a page model is some 7 500 numbers.
class ByteTexts {
 public:
  ByteTexts() {
    // The entry for v sits at v + 128: -128 is at 0, 0 at 128 and 255 at 383.
    for (int v = kLowest; v <= kHighest; ++v) {
      auto& t = texts_[static_cast<std::size_t>(v - kLowest)];
      t.size = static_cast<std::uint8_t>(std::to_chars(t.text, t.text + 4, v).ptr - t.text);
    }
  }
  void append(std::string& out, int v) const {
    // There is no range check: v must lie in -128..255, or the index falls outside the table.
    const auto& t = texts_[static_cast<std::size_t>(v - kLowest)];
    out.append(t.text, t.size);
  }

 private:
  static constexpr int kLowest = -128, kHighest = 255;
  // Four characters are just enough for -128, the longest text, with no room for a terminator;
  // hence the separate size.
  struct Text {
    char text[4];
    std::uint8_t size;
  };
  std::array<Text, kHighest - kLowest + 1> texts_{};
};

// A template, so that it takes any array type whose get(x, y) converts to int. The name goes out
// unescaped, so it must need no JSON escaping.
template <typename Array>
void append_array(std::string& out, const ByteTexts& texts, const char* name,
                  const Array& cells) {
  out += "  \"";
  out += name;
  out += "\": [";
  // The outer loop runs over x, so each inner list is one column from top to bottom, on a line of
  // its own.
  for (int x = 0; x < page::kColumns; ++x) {
    out += x == 0 ? "\n    [" : ",\n    [";
    for (int y = 0; y < page::kRows; ++y) {
      if (y != 0) out += ',';
      texts.append(out, static_cast<int>(cells.get(x, y)));
    }
    out += ']';
  }
  out += "\n  ]";
}

void append_registers(std::string& out, const page::Page& p) {
  const std::pair<const char*, std::int8_t> registers[] = {{"curX", p.curX},
                                                           {"curY", p.curY},
                                                           {"coulcar", p.coulcar},
                                                           {"coulfon", p.coulfon},
                                                           {"fondaffiche", p.fondaffiche},
                                                           {"soulaffiche", p.soulaffiche},
                                                           {"invers", p.invers},
                                                           {"souligne", p.souligne},
                                                           {"largeur", p.largeur},
                                                           {"hauteur", p.hauteur},
                                                           {"mode", p.mode},
                                                           {"queljeu0", p.queljeu0},
                                                           {"queljeu1", p.queljeu1},
                                                           {"acc", p.acc},
                                                           {"derncar", p.derncar},
                                                           {"jeudrcs", p.jeudrcs},
                                                           {"premtel", p.premtel},
                                                           {"attente", p.attente},
                                                           {"defilement", p.defilement},
                                                           {"clignote", p.clignote}};
  // is_own_output recognises an earlier JSON output by its first bytes, up to this brace. A change
  // of spacing, or another member put first, must be matched in kOwnFormats.
  out += "  \"registers\": {";
  bool first = true;
  for (const auto& [name, value] : registers) {
    out += first ? "\n    \"" : ",\n    \"";
    first = false;
    out += name;
    out += "\": ";
    append_int(out, value);
  }
  out += "\n  }";
}

void append_banks(std::string& out, const render::Matrice& m) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "  \"drcs_banks\": \"";
  for (int i = kDrcsBanksBegin; i < kDrcsBanksEnd; ++i) {
    // High digit first: 0xa5 becomes a5. A value above 255 would index past the sixteen digits.
    out += kHex[m[i] >> 4];
    out += kHex[m[i] & 15];
  }
  out += '"';
}

}  // namespace

std::string page_model_json(const page::Page& page, const render::Matrice& matrice) {
  static const ByteTexts texts;  // a constant table, made once
  std::string out;
  // Only a first guess to save reallocations; the string still grows when the model is longer.
  out.reserve(32 * 1024);
  out += "{\n";
  append_registers(out, page);
  out += ",\n";
  append_array(out, texts, "ecran", page.ecran);
  out += ",\n";
  append_array(out, texts, "drcs", page.drcs);
  out += ",\n";
  append_array(out, texts, "fond", page.fond);
  out += ",\n";
  append_array(out, texts, "coul", page.coul);
  out += ",\n";
  append_array(out, texts, "soul", page.soul);
  out += ",\n";
  append_array(out, texts, "modg", page.modg);
  out += ",\n";
  append_array(out, texts, "tail", page.tail);
  out += ",\n";
  append_array(out, texts, "zone", page.zone);
  out += ",\n";
  append_banks(out, matrice);
  out += "\n}\n";
  return out;
}

}  // namespace quarmel::exporter
