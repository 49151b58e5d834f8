#pragma once
// The page model after a page was played, as JSON: the seventeen registers
// by name, the seven page arrays as 41 columns of 26 rows, and the two
// downloadable banks of the character generator in hex.

#include <string>

#include "page/page.h"
#include "render/matrice.h"

namespace quarmel::exporter {

// Bytes of the character generator written as `drcs_banks`: both banks,
// from the first slot of bank 1 to where the G2 glyphs begin.
constexpr int kDrcsBanksBegin = render::Matrice::slot(1, 0x20);
constexpr int kDrcsBanksEnd = render::kG2Base;

std::string page_model_json(const page::Page& page, const render::Matrice& matrice);

}  // namespace quarmel::exporter
