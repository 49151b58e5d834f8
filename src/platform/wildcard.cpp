// DOS wildcard matching. Name and pattern are each split at their last dot
// into a name part and an extension part, matched part against part,
// ignoring ASCII case. `*` matches any run of characters, `?` exactly one
// (a whole UTF-8 sequence counts as one). "." and ".." are names with no
// extension. The matcher keeps only the last star to return to, so its
// time is bounded by the product of the lengths, never exponential.

#include "platform/runtime.h"

#include <string_view>

namespace quarmel::platform {
namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The index after the character that starts at `i`.
std::size_t next_char(std::string_view s, std::size_t i) {
  ++i;
  while (i < s.size() && continuation(s[i])) ++i;
  return i;
}

bool glob(std::string_view pat, std::string_view s) {
  std::size_t p = 0, i = 0;
  std::size_t star_p = std::string_view::npos, star_i = 0;
  while (i < s.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star_p = ++p;
      star_i = i;
    } else if (p < pat.size() && pat[p] == '?') {
      ++p;
      i = next_char(s, i);
    } else if (p < pat.size() && fold(pat[p]) == fold(s[i])) {
      ++p;
      ++i;
    } else if (star_p != std::string_view::npos) {
      p = star_p;
      star_i = next_char(s, star_i);
      i = star_i;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

struct Parts {
  std::string_view name, ext;
};

Parts split(std::string_view s) {
  if (s == "." || s == "..") return {s, {}};
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

bool wildcard_match(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;
  Parts p = split(pattern), n = split(name);
  return glob(p.name, n.name) && glob(p.ext, n.ext);
}

}  // namespace quarmel::platform
