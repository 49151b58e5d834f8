// What every runtime shares: the open mode it accepts, the split of a search
// pattern and DOS's attribute rule, and the search steps: a search reads its
// directory once at findfirst and keeps the entries found in the ffblk;
// findnext hands them out one by one.

#include "platform/runtime.h"

#include <cstring>
#include <utility>

namespace quarmel::platform {

bool is_read_mode(const char* mode) {
  return mode != nullptr && mode[0] == 'r' && std::strpbrk(mode, "+wa") == nullptr;
}

std::size_t pattern_directory_length(const std::string& pattern) {
  std::size_t cut = pattern.size();
  while (cut > 0 && !is_separator(pattern[cut - 1]) && !(cut == 2 && pattern[1] == ':')) --cut;
  return cut;
}

bool attribute_matches(std::uint8_t entry, int search) {
  if ((entry & FA_LABEL) != 0 && (search & FA_LABEL) == 0) return false;
  return (entry & (FA_HIDDEN | FA_SYSTEM | FA_DIREC) & ~search) == 0;
}

int Runtime::findnext(ffblk* blk) { return take_next(blk); }

int Runtime::take_next(ffblk* blk) {
  if (blk->next >= blk->found.size()) return -1;
  const ffblk::Found& f = blk->found[blk->next++];
  blk->ff_attrib = f.attrib;
  blk->ff_fsize = f.size;
  blk->ff_ftime = f.ftime;
  blk->ff_fdate = f.fdate;
  blk->ff_name = f.name;
  return 0;
}

int Runtime::start_search(ffblk* blk, std::vector<ffblk::Found> found) {
  blk->found = std::move(found);
  blk->next = 0;
  return take_next(blk);
}

}  // namespace quarmel::platform
