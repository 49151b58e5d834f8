#pragma once
// The Videotex decoder: plays a page file byte by byte into the
// interpreter, which changes the page model and has the renderer draw.
// Multi-byte sequences pull their further bytes through litcar, so no
// parser state survives between two bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "page/page.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "render/matrice.h"
#include "render/renderer.h"

namespace quarmel::videotex {

class Pacer;

class Decoder {
 public:
  Decoder(page::Page& page, render::Matrice& matrice, render::Renderer& renderer,
          platform::Graphics& graphics, platform::Runtime& runtime)
      : page_(page), matrice_(matrice), renderer_(renderer), gfx_(graphics), rt_(runtime) {}

  // Opens `nom`, shows it in the path box, plays its bytes until the end
  // or a waiting key (left unread). 0 when played, -1 when it cannot be
  // opened (nothing drawn then).
  int lecfich(const std::string& nom);
  // The same, showing `shown` (code page 437, already fitted to the box by
  // the caller) in the path box instead of the name; the one-argument form
  // shows the runtime's screen text of `nom`, cut at the box's width.
  int lecfich(const std::string& nom, const std::string& shown);
  // Clears the path box and shows `shown` (code page 437) in it, as lecfich
  // does before it plays.
  void show_path(const std::string& shown);
  // Characters of 8 pixels the path box holds from x = 32 (32 + 8 * 72 = 608).
  static constexpr std::size_t kPathColumns = 72;
  // The next byte of the open stream without its parity bit, 0..127, or
  // -1 at its end.
  int litcar();
  // Interprets one byte of the stream.
  void affiche(std::int8_t karac);

  // Plays a stream that is already open (the loop of lecfich, without the
  // path box): tests, fuzzing and the exporter use it.
  void play(platform::Stream& stream);
  // Makes `stream` the one litcar reads from, for driving affiche directly.
  void set_entree(platform::Stream* stream) { entree_ = stream; }

  // The line speed pages play at, in bits a second (0: as fast as
  // possible), and the clock that paces them; without a clock every page
  // plays at once whatever the speed.
  void set_line(int bits, platform::Clock* clock) {
    speed_ = bits;
    clock_ = clock;
  }
  void set_speed(int bits) { speed_ = bits; }
  int speed() const { return speed_; }

 private:
  // Pieces of affiche, each in the file that holds its part of the grammar.
  void control(std::int8_t code);
  void escape();
  void pro2();
  void csi();
  void repetition();
  void clear_to_end_of_line();
  void form_feed();
  // The US sequences; returns a byte to dispatch again (re-entry), or -1
  // for none, so that affiche loops instead of recursing.
  int unit_separator();
  int download(std::int8_t first);
  int telecharge();
  void ModifieCarDrcs(std::uint8_t car);

  page::Page& page_;
  render::Matrice& matrice_;
  render::Renderer& renderer_;
  platform::Graphics& gfx_;
  platform::Runtime& rt_;
  platform::Stream* entree_ = nullptr;
  int speed_ = 0;
  platform::Clock* clock_ = nullptr;
  Pacer* pacer_ = nullptr;  // the pacing of the page playing, if paced

  // Skips a MacBinary header at the start of `stream`, or keeps the bytes
  // read ahead in held_ for litcar.
  void skip_macbinary(platform::Stream& stream);
  // The next byte of the page, its parity bit dropped; -1 at its end.
  int next_byte();
  std::array<std::uint8_t, 128> held_{};
  std::size_t held_len_ = 0, held_pos_ = 0;
  long long left_ = -1;  // bytes of the page left after a MacBinary header; -1 = no limit
  bool fin_ = false;     // litcar has met the end of the stream (or a read error)
};

}  // namespace quarmel::videotex
