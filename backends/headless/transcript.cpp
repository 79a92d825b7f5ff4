/*
 * Writes a run's records as one JSON object a line, each with a frame number, a simulated time and
 * one named member. write builds the line through transcriptLine and hands it to writeLine, which
 * sends it to a file or standard output and throws when that fails.
 */
#include "headless/transcript.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace escape {
namespace {

// Simulated seconds rounded to 1e-6, without trailing zeros: 0, 0.5, 0.016667. Locale-independent.
void appendSeconds(std::string& out, double t) {
  if (!std::isfinite(t)) {
    out += "null";
    return;
  }
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed, 6);
  if (ec != std::errc()) {  // beyond 1e57 s: no run gets there, but stay valid JSON
    out += nlohmann::json(t).dump();
    return;
  }
  // Trimming stops at the point, so 10.000000 becomes 10 and not 1.
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  while (s.ends_with('0')) s.remove_suffix(1);
  if (s.ends_with('.')) s.remove_suffix(1);
  // A tiny negative time such as -0.0000001 rounds to this.
  if (s == "-0") s = "0";
  out += s;
}

std::string dump(const nlohmann::ordered_json& j) {
  // Invalid UTF-8 is replaced rather than thrown on, and indent -1 keeps the value on one line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string transcriptLine(std::int64_t frame, double t, std::string_view member,
                           const nlohmann::ordered_json& value) {
  std::string out = "{\"frame\":";
  out += std::to_string(frame);
  out += ",\"t\":";
  appendSeconds(out, t);
  out += ',';
  out += dump(nlohmann::ordered_json(std::string(member)));
  out += ':';
  out += dump(value);
  out += '}';
  return out;
}

TranscriptWriter::TranscriptWriter(const std::string& path) : path_(path) {
  if (path == "-") {
    // owned_ is not set here, so the destructor leaves stdout open.
    file_ = stdout;
    return;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot open transcript file " + path + ": " + std::strerror(errno));
  owned_ = true;
}

TranscriptWriter::~TranscriptWriter() {
  if (owned_) std::fclose(file_);
}

void TranscriptWriter::write(std::int64_t frame, double t, std::string_view member,
                             const nlohmann::ordered_json& value) {
  writeLine(transcriptLine(frame, t, member, value));
}

void TranscriptWriter::writeLine(const std::string& line) {
  // Cleared so that an older error is not reported as the cause. Flushing after each line hands it
  // to the system before the call returns.
  errno = 0;
  const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                  std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!ok) {
    const std::string where = path_ == "-" ? std::string("standard output") : "transcript file " + path_;
    throw std::runtime_error("cannot write to " + where + ": " +
                             (errno ? std::strerror(errno) : "write failed"));
  }
}

}  // namespace escape
