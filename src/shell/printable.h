#pragma once
// Text from outside (file names, driver messages, system errors) as both
// programs' messages show it. Such text is any bytes; the control
// characters among them (escape sequences included) would act on the
// terminal instead of being read, so they are shown as \xNN.

#include <string>

namespace quarmel::shell {

std::string printable(const std::string& name);

}  // namespace quarmel::shell
