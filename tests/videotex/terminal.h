#pragma once
// A fresh viewer for interpreter tests: page model, character generator,
// headless graphics in the graphics mode, renderer and decoder, set up as
// the program starts (registers and page reset), with helpers that play a
// byte string and show cells, rows and registers as short text.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "videotex/machine.h"

namespace quarmel::videotex::testing {

// A runtime with no files: the interpreter never opens any.
class NoFilesRuntime : public platform::Runtime {
 public:
  NoFilesRuntime() : Runtime(keyboard_) {}
  std::unique_ptr<platform::Stream> fopen(const std::string&, const char*) override {
    return nullptr;
  }
  int findfirst(const std::string&, platform::ffblk*, int) override { return -1; }
  int getdisk() override { return 2; }
  int getcurdir(int, std::string&) override { return -1; }
  platform::PathLimits limits() const override { return platform::kDosLimits; }

 private:
  platform::Keyboard keyboard_;
};

// The seven records of one cell.
struct Cell {
  int ecran, drcs, fond, coul, soul, modg, tail;
  bool operator==(const Cell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "{ecran 0x" << std::hex << c.ecran << " drcs 0x" << c.drcs << std::dec
            << " fond " << c.fond << " coul " << c.coul << " soul " << c.soul << " modg "
            << c.modg << " tail " << c.tail << "}";
}

// What a cell holds after a reset.
constexpr Cell kResetCell{0, 0, 127, 127, 0, 0, 0};

// The registers named in `names` (separated by spaces), as "name value"
// pairs in the same order; "cursor" is curX and curY as "(column,row)",
// derncar and premtel are in hex:
//   registers(p, "cursor coulcar mode") == "cursor (1,1) coulcar 15 mode 0"
// A name that is no register shows as "name ?", so that it fails its test.
inline std::string registers(const page::Page& p, std::string_view names) {
  using page::Page;
  static constexpr std::pair<std::string_view, std::int8_t Page::*> kRegisters[] = {
      {"coulcar", &Page::coulcar},       {"coulfon", &Page::coulfon},
      {"fondaffiche", &Page::fondaffiche}, {"soulaffiche", &Page::soulaffiche},
      {"invers", &Page::invers},         {"souligne", &Page::souligne},
      {"largeur", &Page::largeur},       {"hauteur", &Page::hauteur},
      {"mode", &Page::mode},             {"queljeu0", &Page::queljeu0},
      {"queljeu1", &Page::queljeu1},     {"acc", &Page::acc},
      {"derncar", &Page::derncar},       {"jeudrcs", &Page::jeudrcs},
      {"premtel", &Page::premtel},       {"attente", &Page::attente},
      {"defilement", &Page::defilement}, {"clignote", &Page::clignote},
  };
  std::string out;
  while (!names.empty()) {
    const std::size_t end = std::min(names.find(' '), names.size());
    const std::string_view name = names.substr(0, end);
    names.remove_prefix(std::min(end + 1, names.size()));
    if (name.empty()) continue;
    std::string value = "?";
    if (name == "cursor") {
      value = "(" + std::to_string(p.curX) + "," + std::to_string(p.curY) + ")";
    }
    for (const auto& [known, member] : kRegisters) {
      if (name != known) continue;
      const int v = p.*member;
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", v & 0xFF);
      value = name == "derncar" || name == "premtel" ? hex : std::to_string(v);
    }
    if (!out.empty()) out += ' ';
    out.append(name).append(" ").append(value);
  }
  return out;
}

class Terminal {
 public:
  Terminal() : sys_(std::make_unique<videotex::Machine>(rt_)) { videotex::start(*sys_); }

  // Plays `bytes` as a page file: each byte read goes to affiche until the
  // stream has ended (the last call receives the end value, as in a
  // playback).
  void play(const std::string& bytes) {
    platform::MemoryStream stream(bytes);
    play(stream);
  }
  void play(platform::Stream& stream) {
    sys_->decoder.set_entree(&stream);
    while (!stream.eof() && !stream.error()) {
      sys_->decoder.affiche(static_cast<std::int8_t>(sys_->decoder.litcar()));
    }
    sys_->decoder.set_entree(nullptr);
  }

  Decoder& decoder() { return sys_->decoder; }
  page::Page& page() { return sys_->page; }
  render::Matrice& matrice() { return sys_->matrice; }
  platform::Graphics& graphics() { return sys_->graphics; }
  render::Renderer& renderer() { return sys_->renderer; }
  int pixel(int x, int y) const { return sys_->graphics.getpixel(x, y); }

  Cell cell(int x, int y) const {
    const page::Page& p = sys_->page;
    return {p.ecran.get(x, y), p.drcs.get(x, y), p.fond.get(x, y), p.coul.get(x, y),
            p.soul.get(x, y),  p.modg.get(x, y), p.tail.get(x, y)};
  }

  // The characters recorded on a row, columns 1..40; '.' where none is.
  std::string row(int y) const {
    std::string s;
    for (int x = 1; x <= 40; ++x) {
      const int c = sys_->page.ecran.get(x, y);
      s += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    return s;
  }

  // The cursor as "(column,row)".
  std::string cursor() const {
    return "(" + std::to_string(sys_->page.curX) + "," + std::to_string(sys_->page.curY) + ")";
  }
  // The registers named in `names`, as the free function above shows them.
  std::string registers(std::string_view names) const {
    return testing::registers(sys_->page, names);
  }

  // The 8 x 10 pixels of a cell, one hex digit a pixel, rows joined by '/'.
  std::string cell_pixels(int x, int y) const {
    std::string s;
    for (int py = 0; py < 10; ++py) {
      if (py) s += '/';
      for (int px = 0; px < 8; ++px) {
        s += "0123456789abcdef"[pixel(render::cell_x(x) + px, render::cell_y(y) + py) & 15];
      }
    }
    return s;
  }

 private:
  NoFilesRuntime rt_;
  std::unique_ptr<videotex::Machine> sys_;
};

// A string of bytes from a list of values, for sequences with 0x00 or
// bytes past 0x7F in them.
inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The text of Terminal::cell_pixels for a cell all in one colour digit.
inline std::string solid(char c) {
  std::string s(8, c);
  for (int i = 1; i < 10; ++i) s += "/" + std::string(8, c);
  return s;
}

// US row column: cursor addressing in the offset form.
inline std::string at(int column, int row) { return bytes({0x1F, 0x40 + row, 0x40 + column}); }

}  // namespace quarmel::videotex::testing
