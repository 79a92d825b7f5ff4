#pragma once
// The tests' temp folders are the platform's own (platform/temp_folder.h).
#include "platform/temp_folder.h"

namespace escape::testing_support {
using escape::TempFolder;
}  // namespace escape::testing_support
