#pragma once
// The text `escape-headless --help` prints.
#include <string>

namespace escape {

// Usage, options, exit statuses and the whole script language, in lines of at most 80 columns.
// Called by the runner's main when --help or -h is given (printed to standard output as is).
std::string helpText();

}  // namespace escape
