#pragma once
// Names as the exporter's messages show them: control characters as \xNN,
// as the viewer shows them too.

#include "shell/printable.h"

namespace quarmel::exporter {

using shell::printable;

}  // namespace quarmel::exporter
