#pragma once
// What the runtimes' tests ask of any runtime: the entries a search finds,
// the bytes a stream holds, and a host path as the program writes it.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace quarmel::platform::testing {

struct Entry {
  std::string name;
  int attrib;
  bool operator==(const Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Entry& e) {
  return o << e.name << "/" << e.attrib;
}

// Every entry findfirst and findnext give for `pattern`, in their order.
inline std::vector<Entry> search(Runtime& rt, const std::string& pattern, int attrib) {
  std::vector<Entry> found;
  ffblk blk;
  for (int r = rt.findfirst(pattern, &blk, attrib); r == 0; r = rt.findnext(&blk)) {
    found.push_back({blk.ff_name, blk.ff_attrib});
  }
  return found;
}

// The stream's bytes up to its end (or a failed read).
inline std::string read_all(Stream& s) {
  std::string out;
  for (int c = s.fgetc(); c != -1; c = s.fgetc()) out += static_cast<char>(c);
  return out;
}

// "/tmp/x/y" as the program writes it from its working directory, or
// under a mask in that form: "C:\tmp\x\y".
inline std::string dos_form(const std::string& host) {
  std::string s = "C:" + host;
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

}  // namespace quarmel::platform::testing
