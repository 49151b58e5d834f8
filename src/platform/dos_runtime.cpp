// The in-memory DOS runtime: a tree of drives, directories and files that
// behaves as DOS does for the services the shell uses.

#include "platform/dos_runtime.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quarmel::platform {

// `children` owns the nodes, while `by_name` and `parent` only point at them. Each node is
// allocated on its own, so its address holds as `children` grows. The name is the key in the
// parent's `by_name` and must not change after adopt.
struct DosRuntime::Node {
  std::string name;  // upper case, 8.3
  std::uint8_t attrib = 0;
  std::vector<std::uint8_t> bytes;
  std::optional<std::size_t> error_after;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;  // in the order they were made, as on disk
  // The children by name, so that a tree of a hundred thousand files is
  // built in linear time.
  std::unordered_map<std::string, Node*> by_name;

  bool is_dir() const { return (attrib & FA_DIREC) != 0; }
  void adopt(std::unique_ptr<Node> made) {
    // Indexed before the move, which leaves `made` null.
    by_name.emplace(made->name, made.get());
    children.push_back(std::move(made));
  }
  Node* child(const std::string& n) const {
    const auto it = by_name.find(n);
    return it != by_name.end() ? it->second : nullptr;
  }
};

// `cwd` may point at the `root` inside the same object, so a Drive must not be copied or moved;
// drives_ therefore holds them by pointer.
struct DosRuntime::Drive {
  char letter;
  Node root;
  Node* cwd = &root;
};

struct DosRuntime::Place {
  Drive* drive;
  bool absolute;
  std::vector<std::string> names;  // normalised to 8.3 upper case
};

namespace {

using Node = DosRuntime::Node;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string upper(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}

// A name as DOS stores and looks it up: upper case, the name part cut to 8
// characters and the extension to 3; "." and ".." stay. A pattern keeps a
// final dot ("*." is not "*"); a stored name drops it.
std::string dos_name(const std::string& given, bool pattern = false) {
  std::string s = upper(given);
  if (s == "." || s == "..") return s;
  std::size_t dot = s.rfind('.');
  // Without a dot rfind gives npos, and the minimum makes the whole string the name part.
  // "longfilename.text" becomes LONGFILE.TEX, and "readme." becomes README, or "README." as a
  // pattern.
  std::string name = s.substr(0, std::min<std::size_t>(dot, s.size())).substr(0, 8);
  std::string ext = dot == std::string::npos ? std::string() : s.substr(dot + 1, 3);
  if (ext.empty()) return (pattern && dot != std::string::npos) ? name + "." : name;
  return name + "." + ext;
}

// Empty parts are dropped, so doubled separators count as one and a leading one leaves no trace;
// parse has to test for that one itself.
std::vector<std::string> split_names(const std::string& s) {
  std::vector<std::string> names;
  std::string cur;
  for (char c : s) {
    if (is_separator(c)) {
      if (!cur.empty()) names.push_back(dos_name(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) names.push_back(dos_name(cur));
  return names;
}

constexpr std::size_t kMaxPath = kDosLimits.path - 1;

// A file's bytes handed out in small chunks, so that refilling is
// exercised; fails after `error_after` bytes when set.
class DosFileStream : public Stream {
 public:
  DosFileStream(const std::vector<std::uint8_t>& bytes, std::optional<std::size_t> error_after)
      : bytes_(bytes), error_after_(error_after) {}

 protected:
  bool refill() override {
    std::size_t end = bytes_.size();
    // With 50 bytes and a limit of 20, the refills give 16 bytes, then 4, then the error. A limit
    // equal to the size fails where the end of file would be; a larger one has no effect.
    if (error_after_ && *error_after_ <= end) {
      end = *error_after_;
      if (offset_ >= end) {
        flags |= kError;
        return false;
      }
    }
    if (offset_ >= end) return false;
    buf_ = bytes_.data() + offset_;
    len_ = std::min(kChunk, end - offset_);
    offset_ += len_;
    return true;
  }

 private:
  static constexpr std::size_t kChunk = 16;
  // A copy, so an open stream keeps its contents when add_file replaces the file's bytes, and the
  // pointer given to `buf_` stays valid between refills.
  std::vector<std::uint8_t> bytes_;
  std::optional<std::size_t> error_after_;
  std::size_t offset_ = 0;
};

}  // namespace

DosRuntime::DosRuntime(Keyboard& keyboard, DosTree tree)
    : Runtime(keyboard), current_drive_(upper(tree.current_drive)) {
  ensure_drive(current_drive_);
  for (const DosTree::Drive& d : tree.drives) {
    Drive& drive = ensure_drive(upper(d.letter));
    // The path is made absolute whatever `curdir` holds: "" gives the root, and the doubled
    // separator from "\\DATA\\VDT" disappears in split_names. Missing directories are created by
    // make.
    std::string path = std::string(1, drive.letter) + ":\\" + d.curdir;
    drive.cwd = &make(path, FA_DIREC);
  }
}

// Defaulted here and not in the header because destroying drives_ needs the complete Drive type.
DosRuntime::~DosRuntime() = default;

DosRuntime::Drive* DosRuntime::find_drive(char letter) {
  for (auto& d : drives_)
    if (d->letter == letter) return d.get();
  return nullptr;
}

// The reference returned stays valid when more drives are added, since drives_ only moves
// pointers.
DosRuntime::Drive& DosRuntime::ensure_drive(char letter) {
  if (Drive* d = find_drive(letter)) return *d;
  auto d = std::make_unique<Drive>();
  d->letter = letter;
  d->root.attrib = FA_DIREC;
  d->cwd = &d->root;
  drives_.push_back(std::move(d));
  return *drives_.back();
}

std::optional<DosRuntime::Place> DosRuntime::parse(const std::string& path, bool create_drive) {
  std::string rest = path;
  char letter = current_drive_;
  if (rest.size() >= 2 && rest[1] == ':') {
    letter = upper(rest[0]);  // path lookups fold the drive letter
    rest.erase(0, 2);
  }
  Drive* drive = create_drive ? &ensure_drive(letter) : find_drive(letter);
  if (!drive) return std::nullopt;
  // Tested after the drive prefix is removed: "A:X" is relative to the current directory of A,
  // "A:\\X" starts at its root.
  bool absolute = !rest.empty() && is_separator(rest[0]);
  return Place{drive, absolute, split_names(rest)};
}

// `count` lets a caller stop before the last name: find and make pass one less than the number of
// names to reach the parent directory. A file in the way gives null, even with `create`.
Node* DosRuntime::walk(const Place& place, std::size_t count, bool create) {
  Node* node = place.absolute ? &place.drive->root : place.drive->cwd;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& n = place.names[i];
    if (n == ".") continue;
    if (n == "..") {
      if (!node->parent) return nullptr;  // no parent above a root
      node = node->parent;
      continue;
    }
    Node* next = node->child(n);
    if (!next && create) {
      auto made = std::make_unique<Node>();
      made->name = n;
      made->attrib = FA_DIREC;
      made->parent = node;
      next = made.get();
      node->adopt(std::move(made));
    }
    if (!next || !next->is_dir()) return nullptr;
    node = next;
  }
  return node;
}

Node* DosRuntime::find(const std::string& path) {
  // The limit applies to look-ups here and in findfirst, but not in make, so a tree can hold
  // entries whose full path is too long to open.
  if (path.size() > kMaxPath) return nullptr;
  std::optional<Place> place = parse(path, false);
  if (!place || place->names.empty()) return nullptr;
  Node* dir = walk(*place, place->names.size() - 1, false);
  // The last name is looked up only among the children, where "." and ".." are not stored, so a
  // path ending in either finds nothing.
  return dir ? dir->child(place->names.back()) : nullptr;
}

Node& DosRuntime::make(const std::string& path, std::uint8_t attrib) {
  Place place = *parse(path, true);
  // "D:\\" or "D:" alone names a directory that already exists, which is returned with its
  // attribute unchanged.
  if (place.names.empty()) return place.absolute ? place.drive->root : *place.drive->cwd;
  Node* dir = walk(place, place.names.size() - 1, true);
  const std::string& leaf = place.names.back();
  // "." and ".." must be resolved by walk, never stored as entries of their own.
  if (!dir || leaf == "." || leaf == "..") {
    Node* whole = walk(place, place.names.size(), true);
    if (whole) return *whole;
    return place.drive->root;  // a path climbing above the root: its drive's root
  }
  Node* node = dir->child(leaf);
  if (!node) {
    auto made = std::make_unique<Node>();
    made->name = leaf;
    made->parent = dir;
    node = made.get();
    dir->adopt(std::move(made));
  }
  node->attrib = attrib;
  return *node;
}

void DosRuntime::add_file(const std::string& path, const std::string& bytes,
                          std::uint8_t attrib) {
  add_file(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), attrib);
}

void DosRuntime::add_file(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          std::uint8_t attrib) {
  Node& node = make(path, static_cast<std::uint8_t>(attrib & ~FA_DIREC));
  node.children.clear();
  node.by_name.clear();
  node.bytes = bytes;
  node.error_after.reset();
}

void DosRuntime::add_dir(const std::string& path, std::uint8_t attrib) {
  // FA_DIREC is added even when the caller leaves it out. An existing directory keeps its
  // children; an entry that was a file loses its bytes.
  make(path, static_cast<std::uint8_t>(attrib | FA_DIREC)).bytes.clear();
}

bool DosRuntime::set_read_error(const std::string& path, std::size_t after) {
  Node* node = find(path);
  if (!node || node->is_dir()) return false;
  node->error_after = after;
  return true;
}

std::unique_ptr<Stream> DosRuntime::fopen(const std::string& name, const char* mode) {
  Node* node = is_read_mode(mode) ? find(name) : nullptr;
  bool ok = node && !(node->attrib & (FA_DIREC | FA_LABEL));
  // Recorded before the early return, so refused modes and missing files appear in the list too.
  open_calls_.push_back({name, ok});
  if (!ok) return nullptr;
  return std::make_unique<DosFileStream>(node->bytes, node->error_after);
}

int DosRuntime::findfirst(const std::string& pattern, ffblk* blk, int attrib) {
  std::vector<ffblk::Found> found;
  const std::size_t cut = pattern_directory_length(pattern);
  // The part after the directory is cut to 8.3 like stored names, so both sides of the match have
  // the same form.
  std::string file_pattern = dos_name(pattern.substr(cut), true);
  std::optional<Place> place;
  if (pattern.size() <= kMaxPath && !file_pattern.empty())
    place = parse(pattern.substr(0, cut), false);
  // A pattern without a directory part has no names to walk and searches the current directory.
  // When the place is missing, the search starts with an empty list.
  Node* dir = place ? walk(*place, place->names.size(), false) : nullptr;
  if (dir) {
    auto consider = [&](const std::string& name, std::uint8_t attr, std::size_t size) {
      if (wildcard_match(file_pattern, name) && attribute_matches(attr, attrib))
        found.push_back({name, attr, static_cast<std::uint32_t>(size)});
    };
    // A root has no parent and so lists neither "." nor "..".
    if (dir->parent) {
      consider(".", FA_DIREC, 0);
      consider("..", FA_DIREC, 0);
    }
    for (const auto& c : dir->children) consider(c->name, c->attrib, c->bytes.size());
  }
  return start_search(blk, std::move(found));
}

int DosRuntime::getdisk() { return current_drive_ - 'A'; }

int DosRuntime::getcurdir(int drive, std::string& dir) {
  // Drive 0 is the current one and 1 is A, so 3 gives C; getdisk counts from 0 for A instead.
  char letter = drive == 0 ? current_drive_ : static_cast<char>('A' + drive - 1);
  Drive* d = (drive >= 0 && drive <= 26) ? find_drive(letter) : nullptr;
  if (!d) return -1;
  std::string path;
  // Built from the innermost directory outwards: VDT, then DATA\VDT. The result has no drive
  // letter or leading separator, and is empty at the root.
  for (Node* n = d->cwd; n->parent; n = n->parent)
    path = n->name + (path.empty() ? "" : "\\" + path);
  dir = path;
  return 0;
}

}  // namespace quarmel::platform
