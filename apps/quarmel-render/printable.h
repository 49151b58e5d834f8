#pragma once
// Names as the exporter's messages show them. A file name is any bytes; the
// control characters among them (escape sequences included) would act on
// the terminal instead of being read, so they are shown as \xNN.

#include <string>

namespace quarmel::exporter {

std::string printable(const std::string& name);

}  // namespace quarmel::exporter
