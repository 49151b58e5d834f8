#pragma once
// Whether the program's standard streams go to a terminal: a progress line
// is worth drawing only where someone watches it.

namespace quarmel::platform {

enum class StandardStream { output, error };

bool is_terminal(StandardStream stream);

}  // namespace quarmel::platform
