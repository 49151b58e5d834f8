#pragma once
// The runtime services the system uses under their DOS names: byte streams
// with an end-of-file mark, directory search, path splitting and merging,
// the current drive and directory, and the keyboard. A host runtime serves
// them from the real file system; a DOS runtime built in memory gives DOS's
// own behaviour to tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace quarmel::platform {

// Attribute bits of a directory entry.
constexpr std::uint8_t FA_RDONLY = 0x01, FA_HIDDEN = 0x02, FA_SYSTEM = 0x04, FA_LABEL = 0x08,
                       FA_DIREC = 0x10, FA_ARCH = 0x20;

// fnsplit result bits.
constexpr int WILDCARDS = 1, EXTENSION = 2, FILENAME = 4, DIRECTORY = 8, DRIVE = 16;

// The lengths the path services keep: DOS's (drive 2, directory 65, name 8,
// extension 4, path 80 with its terminator) or the host's.
struct PathLimits {
  std::size_t drive, dir, name, ext, path;
};
constexpr PathLimits kDosLimits{2, 65, 8, 4, 80};
constexpr PathLimits kHostLimits{2, 4095, 255, 255, 4096};

// `\` and `/` both separate the parts of a path.
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

// Whether fopen's `mode` asks for reading only ("r", "rb"; no "+", "w", "a").
bool is_read_mode(const char* mode);
// The length of the directory part of a search pattern: up to its last
// separator, or past the colon of a bare drive ("C:*.VDT"); what follows is
// the name pattern.
std::size_t pattern_directory_length(const std::string& pattern);
// DOS's search rule: an entry is found unless it has a hidden, system or
// directory bit the search did not ask for; volume labels only when asked.
bool attribute_matches(std::uint8_t entry, int search);

// Splits `path` as fnsplit does (leading blanks skipped, at most
// limits.path - 1 characters looked at, each part cut to its limit, `\`
// and `/` both separators) and returns the flags.
int fnsplit(const PathLimits& limits, const std::string& path, std::string* drive,
            std::string* dir, std::string* name, std::string* ext);
std::string fnmerge(const std::string& drive, const std::string& dir, const std::string& name,
                    const std::string& ext);

// DOS wildcard matching, ignoring case: name and pattern are split at their
// last dot, part against part; `*.*` and `*` match everything, `*.` only
// names without a dot.
bool wildcard_match(const std::string& pattern, const std::string& name);

// A byte stream read one byte at a time through a buffer.
class Stream {
 public:
  static constexpr int kEof = 0x20;  // bit of `flags`: the end was read
  static constexpr int kError = 0x10;
  // Set with kError: the source holds more than the reader was allowed to
  // take (the exporter's size limit).
  static constexpr int kTooBig = 0x40;

  virtual ~Stream() = default;
  // The next byte as 0..255, or -1 at the end (setting kEof) or on a read
  // error (setting kError).
  int fgetc() {
    if (pos_ < len_) return buf_[pos_++];
    return refill_and_get();
  }
  bool eof() const { return (flags & kEof) != 0; }
  bool error() const { return (flags & kError) != 0; }
  int flags = 0;

 protected:
  // Makes the next bytes available in [buf_, buf_ + len_); returns false at
  // the end; sets kError itself on a read error.
  virtual bool refill() = 0;
  const std::uint8_t* buf_ = nullptr;
  std::size_t pos_ = 0, len_ = 0;

 private:
  int refill_and_get();
};

// A stream over bytes held in memory (tests, fuzzing, the exporter).
class MemoryStream : public Stream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> bytes);
  explicit MemoryStream(const std::string& bytes);

 protected:
  bool refill() override;

 private:
  std::vector<std::uint8_t> bytes_;
  bool given_ = false;
};

struct ffblk {
  std::uint8_t ff_attrib = 0;
  std::uint16_t ff_ftime = 0, ff_fdate = 0;
  std::uint32_t ff_fsize = 0;
  std::string ff_name;  // the entry's own name, whole
  // The search in progress, kept between findfirst and findnext.
  struct Found {
    std::string name;
    std::uint8_t attrib;
    std::uint32_t size;
    std::uint16_t ftime = 0, fdate = 0;  // DOS-packed time and date of change
  };
  std::vector<Found> found;
  std::size_t next = 0;
};

class Runtime {
 public:
  explicit Runtime(Keyboard& keyboard) : keyboard_(keyboard) {}
  virtual ~Runtime() = default;

  // "rb" only. No stream when the name is no regular file that can be read.
  virtual std::unique_ptr<Stream> fopen(const std::string& name, const char* mode) = 0;
  // 0 and `blk` filled when an entry was found, nonzero when none.
  virtual int findfirst(const std::string& pattern, ffblk* blk, int attrib) = 0;
  int findnext(ffblk* blk);
  virtual int getdisk() = 0;  // 0 = A
  // Drive 0 is the current drive, 1 = A. Writes the directory without drive
  // and leading backslash into `dir` and returns 0, or returns -1 and leaves
  // `dir` alone.
  virtual int getcurdir(int drive, std::string& dir) = 0;
  virtual PathLimits limits() const = 0;
  // What the screen shows for a name (code page 437 bytes); the name itself
  // stays as it is for opening.
  virtual std::string screen_text(const std::string& name) const { return name; }
  // A code page 437 text as standard output should receive it (the usage
  // text): unchanged on DOS, UTF-8 on a UTF-8 console.
  virtual std::string console_text(const std::string& cp437) const { return cp437; }
  // A path as the host names it (a file dropped on the window) as a path
  // of the program, its drive first: unchanged here.
  virtual std::string program_path(const std::string& host) const { return host; }

  int fnsplit(const std::string& path, std::string* drive, std::string* dir, std::string* name,
              std::string* ext) const {
    return platform::fnsplit(limits(), path, drive, dir, name, ext);
  }

  int kbhit() { return keyboard_.kbhit(); }
  int getch() { return keyboard_.getch(); }
  void idle() { keyboard_.idle(); }
  Keyboard& keyboard() { return keyboard_; }

 protected:
  // Fills `blk` from the next entry of blk->found; nonzero when none is left.
  static int take_next(ffblk* blk);
  // Starts a search over `found`: clears what `blk` held, keeps the
  // entries, and fills `blk` from the first one.
  static int start_search(ffblk* blk, std::vector<ffblk::Found> found);

 private:
  Keyboard& keyboard_;
};

}  // namespace quarmel::platform
