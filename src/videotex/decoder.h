#pragma once
// The Videotex decoder: plays a page file byte by byte into the
// interpreter, which changes the page model and has the renderer draw.
// Multi-byte sequences pull their further bytes through litcar, so no
// parser state survives between two bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "page/page.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "render/matrice.h"
#include "render/renderer.h"
#include "videotex/cursor.h"

namespace quarmel::videotex {

class Pacer;

// What the decoder tells its host about a file it opened, before it plays
// it: `shown` is the path as the screen writes it (code page 437). The
// viewer shows it in the path box.
using ShowPath = std::function<void(const std::string& shown)>;

class Decoder {
 public:
  Decoder(page::Page& page, render::Matrice& matrice, render::Renderer& renderer,
          platform::Runtime& runtime, ShowPath show_path = nullptr)
      : page_(page),
        matrice_(matrice),
        renderer_(renderer),
        rt_(runtime),
        show_path_(std::move(show_path)) {}

  // Opens `nom`, hands its path to the host, plays its bytes until the end
  // or a waiting key (left unread). 0 when played, -1 when it cannot be
  // opened (nothing handed on, nothing drawn then).
  int lecfich(const std::string& nom);
  // The same, handing on `shown` (code page 437, already fitted by the
  // caller) instead of the runtime's screen text of `nom`.
  int lecfich(const std::string& nom, const std::string& shown);
  // The next byte of the open stream without its parity bit, 0..127, or
  // -1 at its end.
  int litcar() {
    const int c = next_byte();
    if (c >= 0 && pacer_ != nullptr) wait_for_line();
    return c;
  }
  // Interprets one byte of the stream. A printable one, most of a page,
  // goes to the renderer without a call.
  void affiche(std::int8_t karac) {
    if (karac >= 0x20) {  // 0x20..0x7F, the byte 0x7F included
      bring_into_page(page_);
      renderer_.placecar(karac);
      return;
    }
    dispatch(karac);
  }

  // Plays a stream that is already open (the loop of lecfich, with no path
  // handed on): tests, fuzzing and the exporter use it.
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
  void dispatch(std::int8_t karac);  // affiche for the bytes below 0x20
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
  platform::Runtime& rt_;
  ShowPath show_path_;
  platform::Stream* entree_ = nullptr;
  int speed_ = 0;
  platform::Clock* clock_ = nullptr;
  Pacer* pacer_ = nullptr;  // the pacing of the page playing, if paced

  // Skips a MacBinary header at the start of `stream`, or keeps the bytes
  // read ahead in held_ for litcar.
  void skip_macbinary(platform::Stream& stream);
  // The next byte of the page, its parity bit dropped; -1 at its end.
  int next_byte() {
    // A terminal on a 7-bit line never sees the eighth (parity) bit that
    // some captures kept.
    if (held_pos_ < held_len_) return held_[held_pos_++] & 0x7F;
    if (entree_ == nullptr || left_ == 0) {
      fin_ = true;
      return -1;
    }
    const int b = entree_->fgetc();
    if (b < 0) {
      fin_ = true;
      return -1;
    }
    if (left_ > 0) --left_;
    return b & 0x7F;
  }
  // litcar's wait for the line to bring the byte it read.
  void wait_for_line();
  std::array<std::uint8_t, 128> held_{};
  std::size_t held_len_ = 0, held_pos_ = 0;
  long long left_ = -1;  // bytes of the page left after a MacBinary header; -1 = no limit
  bool fin_ = false;     // litcar has met the end of the stream (or a read error)
};

}  // namespace quarmel::videotex
