#pragma once
// Reading a whole file at once, through the C library: the engine needs no iostreams (which
// would bring their locales into the browser build).
#include <cstdint>
#include <string>
#include <vector>

namespace escape {

// Replaces out with the bytes of the file at path; false (out empty) when it cannot be opened
// or read to its end.
bool readWholeFile(const std::string& path, std::string& out);
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace escape
