// The file chooser: lists the directories and the files of the current
// mask in the file-list box and lets the user move a highlight through them,
// open a directory, choose a file, switch the palette, edit the mask and
// clear the page. Space and Backspace play the next and the previous page
// of the list; the mouse highlights (click), chooses (double click) and
// moves (wheel); a file dropped on the window plays, a folder opens.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "shell/chooser_list.h"
#include "shell/layout.h"
#include "shell/shell.h"
#include "videotex/pacing.h"

namespace quarmel::shell {

namespace {

constexpr int kNameColour = 9, kHighlightColour = 11;
constexpr int kRows = ListWindow::kRows;
// With a clock, an idle pass of the scrolling is this long (microseconds):
// a frame of a 60 Hz screen, the pace the scrolling was made for.
constexpr std::int64_t kPass = 16'667;
// How long the chooser rests when nothing on its screen moves.
constexpr std::int64_t kLongRest = 60'000'000;

class Chooser {
 public:
  explicit Chooser(System& sys)
      : sys_(sys), st_(sys.shell), rt_(sys.runtime), listing_(sys.shell.listing) {}

  int run() {
    if (!resume()) list();
    // Clicks made while a page played were aimed at no list.
    rt_.keyboard().forget_gestures();
    for (;;) {
      redraw();
      if (auto event = rt_.keyboard().pointer()) {
        if (auto result = pointer(*event)) return *result;
        continue;
      }
      if (!rt_.kbhit()) {
        wait();
        continue;
      }
      int ch = rt_.getch();
      if (ch == platform::key::Escape) return platform::key::Escape;
      if (ch == ' ' || ch == platform::key::Backspace) {
        if (auto result = play_next(ch == ' ' ? 1 : -1)) return *result;
        continue;
      }
      const bool enter = ch == platform::key::Enter;
      if (ch == 0) {
        ch = rt_.getch();
        if (ch == platform::key::F2) {
          edit_mask();
          continue;
        }
        extended(ch);
      }
      // Home, PgUp, End and PgDn move the window: the box is cleared before
      // it is drawn again (and so for the capitals of the same codes).
      if (ch == platform::key::Home || ch == platform::key::PgUp || ch == platform::key::End ||
          ch == platform::key::PgDn) {
        clear_box_ = true;
      }
      clamp();
      if (enter) {
        if (auto result = open()) return *result;
      }
    }
  }

 private:
  // Entries of the listing, directories and files.
  long entry_count() const { return static_cast<long>(listing_.entries.size()); }
  long current() const { return long{st_.oudeb} + st_.oucur; }

  void redraw() {
    if (clear_box_) {
      window_.clear(sys_.graphics);
      clear_box_ = false;
    }
    draw_window();
  }

  // Space (+1) and Backspace (-1): the highlight goes to the next file entry
  // of the list in that direction, the window following it as Down and Up
  // make it, and that page plays. At either end nothing happens. A page
  // that no longer opens means the folder changed: it is listed again and
  // the walk goes on from that name; a page that still does not open then
  // is passed over.
  std::optional<int> play_next(int direction) {
    bool relisted = false;
    long index = current();
    for (;;) {
      index = next_file(index, direction);
      if (index < 0) break;
      const std::string& entry = listing_.entries[static_cast<std::size_t>(index)];
      std::string path = file_path(rt_, st_.repnomext, entry);
      if (rt_.fopen(path, "rb") != nullptr) {
        highlight(index);
        redraw();
        st_.nom = std::move(path);
        st_.walking = true;
        return 0;
      }
      if (!relisted) {
        const std::string name = entry;
        list();
        relisted = true;
        index = walk_from(name, direction);
      }
    }
    if (relisted) clamp();
    return std::nullopt;
  }

  // The file entry after `index` in `direction`, -1 past either end.
  long next_file(long index, int direction) const {
    const long count = entry_count();
    index += direction;
    while (index >= 0 && index < count &&
           is_directory_entry(listing_.entries[static_cast<std::size_t>(index)])) {
      index += direction;
    }
    return index >= 0 && index < count ? index : -1;
  }

  // Where a walk in `direction` stands in the list once file `name` is
  // passed: next_file from it gives the first file beyond the name.
  long walk_from(const std::string& name, int direction) const {
    const auto& v = listing_.entries;
    const auto files = std::find_if_not(v.begin(), v.end(), is_directory_entry);
    const auto less = [](const std::string& a, const std::string& b) {
      return sort_function(a, b) < 0;
    };
    if (direction > 0) return std::upper_bound(files, v.end(), name, less) - v.begin() - 1;
    return std::lower_bound(files, v.end(), name, less) - v.begin();
  }

  // Puts the highlight on entry `index`, moving the window only as far as
  // needed to show it.
  void highlight(long index) {
    long first = st_.oudeb;
    if (index < first) first = index;
    if (index > first + kRows - 1) first = index - (kRows - 1);
    if (first != st_.oudeb) clear_box_ = true;
    st_.oudeb = static_cast<std::int32_t>(first);
    st_.oucur = static_cast<std::int16_t>(index - first);
  }

  // A click on a row highlights its entry, a double click opens it as
  // Enter does; the wheel moves the highlight as Up and Down; a dropped
  // file plays, a dropped folder is listed.
  std::optional<int> pointer(const platform::PointerEvent& e) {
    using Kind = platform::PointerEvent::Kind;
    switch (e.kind) {
      case Kind::Click: {
        const int row = ListWindow::row_at(e.x, e.y);
        if (row < 0 || long{st_.oudeb} + row >= entry_count()) return std::nullopt;
        st_.oucur = static_cast<std::int16_t>(row);
        if (e.clicks < 2) return std::nullopt;
        redraw();
        return open();
      }
      case Kind::Wheel:
        for (int k = 0; k < std::abs(e.wheel); ++k) {
          extended(e.wheel > 0 ? platform::key::Up : platform::key::Down);
          clamp();
        }
        return std::nullopt;
      case Kind::Drop:
        return dropped(e.path);
    }
    return std::nullopt;
  }

  // The dropped path is the desktop's ("/home/me/E.PLAGE"); it is taken
  // as a path of the program, written as the mask is, so that the path and
  // mask boxes show it as they show the pages listed.
  std::optional<int> dropped(const std::string& host_path) {
    if (host_path.empty()) return std::nullopt;
    const std::string path = in_mask_form(rt_.program_path(host_path), st_.repnomext);
    if (rt_.fopen(path, "rb") != nullptr) {
      st_.nom = path;
      return 0;
    }
    platform::ffblk blk;
    std::string dir = path;
    while (dir.size() > 1 && platform::is_separator(dir.back())) dir.pop_back();
    if (rt_.findfirst(dir, &blk, platform::FA_DIREC | platform::FA_HIDDEN) != 0 ||
        (blk.ff_attrib & platform::FA_DIREC) == 0) {
      return std::nullopt;  // gone, or neither a page nor a folder
    }
    // The folder's pages under the name pattern of the current mask.
    std::string drive, folder, file, ext;
    rt_.fnsplit(st_.repnomext, &drive, &folder, &file, &ext);
    const char separator = path.find('\\') != std::string::npos ? '\\' : '/';
    cremask(sys_, dir + separator + file + ext);
    st_.oucur = 0;
    st_.oudeb = 0;
    return -1;
  }

  // Shows the mask and lists its directory again; the first pass clears
  // the box.
  void list() {
    show_mask(sys_);
    listing_ = list_entries(rt_, st_.repnomext);
    st_.listed = st_.repnomext;
    clear_box_ = true;
  }

  // Back from a page of the walk, on the same mask: the kept list goes on.
  bool resume() {
    const bool kept = st_.walking && st_.listed == st_.repnomext;
    st_.walking = false;
    if (!kept) return false;
    show_mask(sys_);
    clear_box_ = true;
    return true;
  }

  void edit_mask() {
    saisiemasque(sys_);
    st_.oucur = 0;
    st_.oudeb = 0;
    listing_ = Listing{};
    list();
  }

  std::string label(long index) const {
    if (index < 0 || index >= entry_count()) return std::string();
    const std::string& entry = listing_.entries[static_cast<std::size_t>(index)];
    if (is_directory_entry(entry)) return entry.substr(0, 2) + rt_.screen_text(entry.substr(2));
    return rt_.screen_text(entry);
  }

  // Waits for a key or a gesture; the highlighted name's scrolling counts
  // the idle passes. Without a clock a pass is a frame of the window. With
  // one a pass is kPass of its time, and the chooser rests until the name
  // next moves, or as long as it likes when it does not: nothing else on
  // the screen changes by itself.
  void wait() {
    platform::Clock* clock = sys_.clock;
    if (clock == nullptr) {
      rt_.idle();
      window_.tick();
      return;
    }
    if (window_.entry() != paced_entry_) {
      paced_entry_ = window_.entry();
      passes_from_ = clock->now();
    }
    const std::optional<unsigned long> moves = window_.passes_to_move();
    clock->rest_until(moves ? passes_from_ + static_cast<std::int64_t>(*moves) * kPass
                            : clock->now() + kLongRest);
    const std::int64_t passes = (clock->now() - passes_from_) / kPass;
    if (passes <= 0) return;
    window_.tick(static_cast<unsigned long>(passes));
    passes_from_ += passes * kPass;
  }

  void draw_window() {
    std::array<ListWindow::Row, kRows> rows;
    for (int i = 0; i < kRows; ++i) {
      auto& row = rows[static_cast<std::size_t>(i)];
      row.label = label(long{st_.oudeb} + i);
      row.colour = i == st_.oucur ? kHighlightColour : kNameColour;
    }
    window_.draw(sys_.graphics, rows, st_.oucur, current());
  }

  void extended(int code) {
    auto& oudeb = st_.oudeb;
    auto& oucur = st_.oucur;
    const long count = entry_count();
    switch (code) {
      case platform::key::F1:
        if (st_.noirblanc == 1) {
          couleur(sys_);
        } else {
          noiretblanc(sys_);
        }
        break;
      case platform::key::F5:  // the line speed of the pages played next
        sys_.decoder.set_speed(videotex::next_speed(sys_.decoder.speed()));
        break;
      case platform::key::F3:
        show_title(sys_, std::string());
        sys_.page.efface_ecran();
        sys_.page.varinit();
        sys_.graphics.setfillstyle(platform::SOLID_FILL, 0);
        sys_.graphics.bar(layout::kPageArea.left, layout::kPageArea.top, layout::kPageArea.right(),
                          layout::kPageArea.bottom());
        break;
      case platform::key::Up:
        --oucur;
        break;
      case platform::key::Down:
        ++oucur;
        break;
      case platform::key::Home:
        oucur = 0;
        oudeb = 0;
        break;
      case platform::key::End:
        to_end();
        break;
      case platform::key::PgUp:
        if (oucur + oudeb > 23) {
          oudeb -= 24;
        } else {
          oucur = 0;
          oudeb = 0;
        }
        break;
      case platform::key::PgDn:
        if (long{oucur} + oudeb + 24 < count) {
          oudeb += 24;
        } else {
          to_end();
        }
        break;
      default:
        break;
    }
  }

  void to_end() {
    const long count = entry_count();
    if (count > 24) {
      st_.oucur = 24;
      st_.oudeb = static_cast<std::int32_t>(count - 25);
    } else {
      st_.oucur = static_cast<std::int16_t>(count);
      st_.oudeb = 0;
    }
  }

  void clamp() {
    auto& oudeb = st_.oudeb;
    auto& oucur = st_.oucur;
    const long count = entry_count();
    if (current() > count - 1) --oucur;
    if (oucur < 0) {
      --oudeb;
      oucur = 0;
      clear_box_ = true;
    }
    if (oucur > 24) {
      ++oudeb;
      oucur = 24;
      clear_box_ = true;
    }
    if (oudeb < 0) oudeb = 0;
    // A highlight kept from an earlier call can lie far past the end of a
    // list that has since shrunk: it goes to the last entry at once.
    if (count > 0 && current() > count - 1) {
      if (oudeb > count - 1) {
        oudeb = static_cast<std::int32_t>(count > 25 ? count - 25 : 0);
        clear_box_ = true;
      }
      oucur = static_cast<std::int16_t>(count - 1 - oudeb);
    }
  }

  // Enter: a directory gives a new mask (-1), a file or the empty entry of
  // an empty list its path in nom (0). A directory whose mask would be too
  // long leaves the chooser as it is.
  std::optional<int> open() {
    const long index = current();
    const auto count = static_cast<long>(listing_.entries.size());
    const std::string entry =
        index < count ? listing_.entries[static_cast<std::size_t>(index)] : std::string();
    if (is_directory_entry(entry)) {
      auto mask = directory_mask(rt_, st_.repnomext, entry);
      if (!mask) return std::nullopt;
      st_.repnomext = *mask;
      st_.oucur = 0;
      st_.oudeb = 0;
      return -1;
    }
    st_.nom = file_path(rt_, st_.repnomext, entry);
    return 0;
  }

  System& sys_;
  ShellState& st_;
  platform::Runtime& rt_;
  Listing& listing_;  // kept in the shell's state between calls
  ListWindow window_;
  bool clear_box_ = true;
  long paced_entry_ = -1;        // the highlighted entry whose passes are counted
  std::int64_t passes_from_ = 0;  // the clock's time the next pass counts from
};

}  // namespace

// The list is built anew on every call but one that comes back from a page
// of the walk. Memory running out while it is built throws std::bad_alloc,
// which the program's main turns into "Manque de mem !" and exit status 1.
int choixfichier(System& sys) {
  Chooser chooser(sys);
  return chooser.run();
}

}  // namespace quarmel::shell
