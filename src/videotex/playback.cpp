// Playing a page file: open it, hand its path to the host, and hand its
// bytes one at a time to the interpreter until the end of the file or a
// waiting key, which is left unread for whichever loop runs next. At a line
// speed, every byte read waits until the line has brought it.

#include <memory>
#include <optional>

#include "videotex/decoder.h"
#include "videotex/macbinary.h"
#include "videotex/pacing.h"

namespace quarmel::videotex {

namespace {

// Makes a stream the one litcar reads from for as long as it lives, and
// puts the previous one (none, outside playback) back on every way out.
class EntreeScope {
 public:
  EntreeScope(platform::Stream*& entree, platform::Stream* stream)
      : entree_(entree), previous_(entree) {
    entree_ = stream;
  }
  ~EntreeScope() { entree_ = previous_; }
  EntreeScope(const EntreeScope&) = delete;
  EntreeScope& operator=(const EntreeScope&) = delete;

 private:
  platform::Stream*& entree_;
  platform::Stream* previous_;
};

// The same for the pacing of the page playing.
class PacerScope {
 public:
  PacerScope(Pacer*& pacer, Pacer* current) : pacer_(pacer), previous_(pacer) { pacer_ = current; }
  ~PacerScope() { pacer_ = previous_; }
  PacerScope(const PacerScope&) = delete;
  PacerScope& operator=(const PacerScope&) = delete;

 private:
  Pacer*& pacer_;
  Pacer* previous_;
};

}  // namespace

void Decoder::wait_for_line() {
  // Inside a sequence a key only ends the waiting: the sequence is read
  // to its end at once, and the playback loop stops after it.
  pacer_->wait();
  pacer_->taken();
}

void Decoder::play(platform::Stream& stream) {
  EntreeScope scope(entree_, &stream);
  std::optional<Pacer> pacer;
  if (speed_ != 0 && clock_ != nullptr) pacer.emplace(speed_, *clock_, rt_);
  PacerScope pacing(pacer_, pacer ? &*pacer : nullptr);
  held_len_ = held_pos_ = 0;
  left_ = -1;
  // Before each byte: the end of the file ends the loop, and so does a read
  // error, which gives -1 without the end mark and would otherwise feed 0xFF
  // to the interpreter until a key came (and forever without a keyboard).
  // The read that finds either is handed on, as the last byte. A waiting key
  // ends the loop too, tested for and not read.
  fin_ = stream.eof() || stream.error();
  // Asked before every byte: the keyboard itself, not looked up each time.
  platform::Keyboard& keys = rt_.keyboard();
  if (fin_ || keys.kbhit()) return;
  skip_macbinary(stream);
  do {
    const int c = next_byte();
    if (c >= 0 && pacer) {
      // The byte waits for the line; a key that comes first stops the page
      // before it.
      if (!pacer->wait()) break;
      pacer->taken();
    }
    affiche(static_cast<std::int8_t>(c));
  } while (!fin_ && !keys.kbhit());
  held_len_ = held_pos_ = 0;
  left_ = -1;
}

void Decoder::skip_macbinary(platform::Stream& stream) {
  // A MacBinary header starts with a zero byte, which a page never needs
  // first; only then are the first 128 bytes read ahead. Unless they are a
  // header, litcar hands them out before the rest of the stream. Reading no
  // further than the bytes handed out keeps a paced page reading its file
  // at the pace of the line.
  std::size_t n = 0;
  while (n < kMacBinaryHeader && (n == 0 || held_[0] == 0)) {
    const int b = stream.fgetc();
    if (b < 0) break;
    held_[n++] = static_cast<std::uint8_t>(b);
  }
  const std::optional<std::uint32_t> data =
      n == kMacBinaryHeader ? macbinary_data_length(held_.data()) : std::nullopt;
  if (data) {
    left_ = *data;  // the page is the data fork; the resource fork is not
    return;
  }
  held_len_ = n;
}

int Decoder::lecfich(const std::string& nom) { return lecfich(nom, rt_.screen_text(nom)); }

int Decoder::lecfich(const std::string& nom, const std::string& shown) {
  const std::unique_ptr<platform::Stream> stream = rt_.fopen(nom, "rb");
  if (!stream) return -1;  // nothing drawn, the page untouched
  if (show_path_) show_path_(shown);
  play(*stream);
  return 0;  // the stream closes as it goes out of scope
}

}  // namespace quarmel::videotex
