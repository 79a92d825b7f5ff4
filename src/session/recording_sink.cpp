/*
 * Writes a recording through C stdio, with error_ as the gate: once it is set, write and flush
 * return at once, so the first failure's text stays.
 */
#include "session/recording_sink.h"

#include <cerrno>
#include <cstring>

namespace escape {

FileSink::FileSink(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) error_ = "cannot write the recording " + path + ": " + std::strerror(errno);
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::write(std::string_view text) {
  if (!file_ || !error_.empty() || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
    error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
}

void FileSink::flush() {
  if (!file_ || !error_.empty()) return;
  // fwrite may only have filled stdio's buffer, so a full disk can first show here.
  if (std::fflush(file_) != 0) error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
}

}  // namespace escape
