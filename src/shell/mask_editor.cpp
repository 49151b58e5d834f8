// The mask entry line: a one-line editor over a copy of the mask, in the
// mask box, with a flickering frame as cursor. Enter hands the text to
// cremask, Escape leaves the mask as it was. Between two steps of the
// cursor nothing changes on the screen, so the editor rests until the next
// step or key and the window with it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/layout.h"
#include "shell/shell.h"

namespace quarmel::shell {

namespace {

constexpr int kTextX = layout::kTextLeft, kTextY = layout::kMaskTextTop,
              kTextColour = layout::kTextColour;
// The cursor's frame takes the next colour this often (microseconds): the
// 16 colours in a second.
constexpr std::int64_t kCursorStep = 62'500;

// The text as the characters the screen shows: one byte each, or, when
// the runtime shows names through UTF-8, one UTF-8 sequence each, so that
// the cursor steps over whole characters.
std::vector<std::string> split_characters(const platform::Runtime& rt, const std::string& text) {
  std::vector<std::string> chars;
  const bool utf8 = rt.screen_text(text).size() != text.size();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (utf8 && lead >= 0xC0) {
      while (len < 4 && i + len < text.size() &&
             (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) {
        ++len;
      }
    }
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

class MaskEditor {
 public:
  explicit MaskEditor(System& sys)
      : sys_(sys),
        rt_(sys.runtime),
        clock_(sys.clock),
        sais_(split_characters(rt_, sys.shell.repnomext)) {
    in_ = static_cast<long>(sais_.size());
    const std::size_t path = rt_.limits().path;
    max_bytes_ = path > 0 ? path - 1 : 0;
    if (clock_ != nullptr) next_step_ = clock_->now() + kCursorStep;
  }

  void run() {
    redraw();
    bool enter = false, escape = false;
    while (!enter && !escape) {
      draw_cursor();
      if (!rt_.kbhit()) {
        rest();
        continue;
      }
      const int cu = rt_.getch();
      if (cu == platform::key::Enter) {
        enter = true;
      } else if (cu == platform::key::Escape) {
        escape = true;
      } else if (cu == 0) {
        extended(rt_.getch());
      } else if (cu == platform::key::Backspace) {
        backspace();
      } else if (cu > 32 && cu < 128) {
        type(static_cast<char>(cu));
      }
      if (in_ < 0) in_ = 0;
      redraw();
    }
    if (enter) cremask(sys_, text());
  }

 private:
  std::string text() const {
    std::string s;
    for (const auto& c : sais_) s += c;
    return s;
  }
  std::size_t bytes() const {
    std::size_t n = 0;
    for (const auto& c : sais_) n += c.size();
    return n;
  }
  long length() const { return static_cast<long>(sais_.size()); }

  // Inside the text a character replaces the one at the cursor; at its end
  // it lengthens the text, as long as the mask stays within the path limit.
  void type(char c) {
    if (in_ < length()) {
      sais_[static_cast<std::size_t>(in_)] = std::string(1, c);
      ++in_;
    } else if (bytes() < max_bytes_) {
      sais_.push_back(std::string(1, c));
      ++in_;
    }
  }

  void backspace() {
    if (in_ <= 0) return;
    sais_.erase(sais_.begin() + (in_ - 1));
    --in_;
  }

  void extended(int code) {
    switch (code) {
      case platform::key::Left:
        --in_;
        break;
      case platform::key::Right:
        if (in_ < length()) ++in_;
        break;
      case platform::key::Home:
        in_ = 0;
        break;
      case platform::key::End:
        in_ = length();
        break;
      case platform::key::Delete:
        if (in_ < length()) sais_.erase(sais_.begin() + in_);
        break;
      default:
        break;
    }
  }

  // Keeps the cursor's column inside the box, and as much of the text in
  // view as the box holds.
  void scroll() {
    const long last = static_cast<long>(kMaskColumns) - 1;
    if (first_ > length() - last) first_ = std::max(0L, length() - last);
    if (in_ < first_) first_ = in_;
    if (in_ > first_ + last) first_ = in_ - last;
  }

  std::string visible() const {
    std::string shown;
    for (long i = first_; i < length() && i < first_ + static_cast<long>(kMaskColumns); ++i) {
      std::string c = rt_.screen_text(sais_[static_cast<std::size_t>(i)]);
      shown += c.empty() ? '?' : c[0];
    }
    return shown;
  }

  void draw_text() {
    sys_.graphics.setcolor(kTextColour);
    sys_.graphics.outtextxy(kTextX, kTextY, shown_);
  }

  // Clears the inside of the mask box and draws the visible part of the text.
  void redraw() {
    scroll();
    shown_ = visible();
    sys_.graphics.setfillstyle(platform::SOLID_FILL, 0);
    sys_.graphics.bar(layout::kMaskLineLeft, layout::kMaskLineTop, layout::kMaskLineRight,
                      layout::kMaskLineBottom);
    draw_text();
  }

  // The frame around the cursor's cell steps through the 16 colours, one
  // every kCursorStep by the clock, or one a pass without a clock; it is
  // drawn on every pass, since a key may have moved it or cleared the box.
  // The text is drawn again over it so that the frame's dark steps never
  // eat into the characters beside it.
  void draw_cursor() {
    const int x = kTextX + 8 * static_cast<int>(in_ - first_);
    sys_.graphics.setcolor(cursor_colour());
    sys_.graphics.rectangle(x, layout::kMaskCursorTop, x + 8, layout::kMaskCursorBottom);
    draw_text();
  }

  // The colour the frame is drawn in now. By the clock it changes once its
  // time has come, at the pass that wakes for it, and the steps keep their
  // pace however late a wake-up is; without a clock it changes after each
  // pass.
  std::uint8_t cursor_colour() {
    if (clock_ == nullptr) return co_++;
    const std::int64_t now = clock_->now();
    if (now >= next_step_) {
      ++co_;
      next_step_ += kCursorStep;
      if (next_step_ <= now) next_step_ = now + kCursorStep;
    }
    return co_;
  }

  // Waits for a key: until the next step of the cursor, in which nothing
  // on the screen changes; without a clock, until the next frame.
  void rest() {
    if (clock_ != nullptr) {
      clock_->rest_until(next_step_);
    } else {
      rt_.idle();
    }
  }

  System& sys_;
  platform::Runtime& rt_;
  platform::Clock* clock_;
  std::vector<std::string> sais_;
  long in_ = 0;
  long first_ = 0;
  std::size_t max_bytes_ = 0;
  std::uint8_t co_ = 1;
  std::int64_t next_step_ = 0;  // when the cursor takes its next colour
  std::string shown_;
};

}  // namespace

void saisiemasque(System& sys) {
  MaskEditor editor(sys);
  editor.run();
}

}  // namespace quarmel::shell
