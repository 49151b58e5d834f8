// The directory search steps shared by every runtime: a search reads its
// directory once at findfirst and keeps the entries found in the ffblk;
// findnext hands them out one by one.

#include "platform/runtime.h"

#include <utility>

namespace quarmel::platform {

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
