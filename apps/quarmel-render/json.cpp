/*
 * Turns a page's state and its character matrix into one JSON object, built by appending to a
 * single string. Each helper writes one member, from its indented name to its closing bracket or
 * quote, and leaves out the comma and newline after it. The function at the end supplies those, so
 * it alone decides the order of the members and keeps the separators valid.
 */
#include "json.h"

namespace quarmel::exporter {

namespace {

void append_int(std::string& out, int v) { out += std::to_string(v); }

// The outer list runs over columns and the inner one over rows, so a reader finds a cell as
// [x][y], not [y][x]. The name goes in unescaped and must hold no quote or backslash.
template <typename Array>
void append_array(std::string& out, const char* name, const Array& cells) {
  out += "  \"";
  out += name;
  out += "\": [";
  for (int x = 0; x < page::kColumns; ++x) {
    out += x == 0 ? "\n    [" : ",\n    [";
    for (int y = 0; y < page::kRows; ++y) {
      if (y != 0) out += ',';
      append_int(out, static_cast<int>(cells.get(x, y)));
    }
    out += ']';
  }
  out += "\n  ]";
}

// Values pass as signed 8-bit numbers and widen to int before printing: 65 comes out as 65, not as
// the letter A, and -1 keeps its sign.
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
                                                           {"premtel", p.premtel}};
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

// Two hex digits a byte, high half first, with no separators: 60 gives 3c. Byte i of the matrix
// starts at digit 2 * (i - kDrcsBanksBegin), and the end index is excluded.
void append_banks(std::string& out, const render::Matrice& m) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "  \"drcs_banks\": \"";
  for (int i = kDrcsBanksBegin; i < kDrcsBanksEnd; ++i) {
    out += kHex[m[i] >> 4];
    out += kHex[m[i] & 15];
  }
  out += '"';
}

}  // namespace

std::string page_model_json(const page::Page& page, const render::Matrice& matrice) {
  std::string out;
  // Room set aside to spare regrowth while appending; a longer text still fits, as the string
  // grows.
  out.reserve(48 * 1024);
  out += "{\n";
  append_registers(out, page);
  out += ",\n";
  append_array(out, "ecran", page.ecran);
  out += ",\n";
  append_array(out, "drcs", page.drcs);
  out += ",\n";
  append_array(out, "fond", page.fond);
  out += ",\n";
  append_array(out, "coul", page.coul);
  out += ",\n";
  append_array(out, "soul", page.soul);
  out += ",\n";
  append_array(out, "modg", page.modg);
  out += ",\n";
  append_array(out, "tail", page.tail);
  out += ",\n";
  append_banks(out, matrice);
  out += "\n}\n";
  return out;
}

}  // namespace quarmel::exporter
