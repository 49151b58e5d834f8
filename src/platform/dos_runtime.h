#pragma once
// A runtime with DOS's own behaviour, held in memory: drives with their
// current directories, directories and files with attribute bytes and
// contents, upper-case 8.3 names, the 80-character path limit and the
// truncations of fnsplit. Tests describe a tree in a few lines and run the
// shell against it exactly as it would run on DOS:
//
//   DosRuntime rt(keyboard, DosTree{.current_drive = 'D',
//                                   .drives = {{'D', "\\DATA\\VDT"}, {'A', ""}}});
//   rt.add_file("D:\\DATA\\VDT\\P1.VDT", "\x0c" "Bonjour");
//   rt.add_dir("D:\\DATA\\VDT\\PAGES", FA_DIREC | FA_ARCH);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace quarmel::platform {

struct DosTree {
  struct Drive {
    char letter = 'C';        // 'A'..'Z'
    std::string curdir = {};  // its current directory: "" or "\\" for the root, "\\DATA\\VDT"
  };
  char current_drive = 'C';
  // Drives that exist. The current drive is added (at its root) when missing.
  std::vector<Drive> drives = {};
};

class DosRuntime : public Runtime {
 public:
  DosRuntime(Keyboard& keyboard, DosTree tree = {});
  ~DosRuntime() override;

  // Adds a file, creating its drive and missing parent directories (plain
  // directories, attribute FA_DIREC). `path` is absolute or relative to the
  // current directory of its drive, as on DOS; each name is upper-cased and
  // cut to 8.3 as DOS stores it. An existing entry is replaced.
  void add_file(const std::string& path, const std::string& bytes, std::uint8_t attrib = 0);
  void add_file(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::uint8_t attrib = 0);
  // Adds a directory (or sets the attribute of an existing one). The
  // attribute should hold FA_DIREC; other bits (FA_ARCH, FA_HIDDEN...) make
  // a directory the chooser does not list.
  void add_dir(const std::string& path, std::uint8_t attrib = FA_DIREC);
  // Makes reads of the file fail once `after` bytes have been read: fgetc
  // then sets the stream's error flag and returns -1. False when no such file.
  bool set_read_error(const std::string& path, std::size_t after = 0);

  // Every fopen asked of this runtime, in order, with its outcome.
  struct OpenCall {
    std::string name;
    bool opened;
  };
  const std::vector<OpenCall>& open_calls() const { return open_calls_; }

  std::unique_ptr<Stream> fopen(const std::string& name, const char* mode) override;
  int findfirst(const std::string& pattern, ffblk* blk, int attrib) override;
  int getdisk() override;
  int getcurdir(int drive, std::string& dir) override;
  PathLimits limits() const override { return kDosLimits; }

  struct Node;
  struct Drive;

 private:
  struct Place;
  Drive* find_drive(char letter);
  Drive& ensure_drive(char letter);
  // The drive and the names a path gives; nothing when its drive is missing.
  std::optional<Place> parse(const std::string& path, bool create_drive);
  // The directory `names` lead to from the root or the current directory;
  // with `create`, missing directories are made.
  Node* walk(const Place& place, std::size_t count, bool create);
  Node* find(const std::string& path);
  Node& make(const std::string& path, std::uint8_t attrib);

  std::vector<std::unique_ptr<Drive>> drives_;
  char current_drive_;
  std::vector<OpenCall> open_calls_;
};

}  // namespace quarmel::platform
