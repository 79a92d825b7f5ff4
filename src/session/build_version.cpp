/*
 * Returns the version the build defines as a macro, or "dev" without one.
 */
#include "session/build_version.h"

#ifndef ESCAPE_BUILD_VERSION
#define ESCAPE_BUILD_VERSION "dev"
#endif

namespace escape {

std::string buildVersion() { return ESCAPE_BUILD_VERSION; }

}  // namespace escape
