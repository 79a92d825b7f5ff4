/*
 * Reads a file in binary chunks into either kind of byte container through one shared template.
 */
#include "whole_file.h"

#include <cstdio>
#include <memory>

namespace escape {

namespace {
template <class Bytes> bool readInto(const std::string& path, Bytes& out) {
  out.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return false;
  char chunk[16384];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.insert(out.end(), chunk, chunk + n);
  // fread returns 0 at the end and on an error alike, so ferror tells them apart; bytes read
  // before an error are dropped.
  if (std::ferror(f.get())) {
    out.clear();
    return false;
  }
  return true;
}
}  // namespace

bool readWholeFile(const std::string& path, std::string& out) { return readInto(path, out); }
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) { return readInto(path, out); }

}  // namespace escape
