/*
 * Turns byte strings, frame steps, coordinates, floats and hashes into the text of a recording,
 * and reads such text back. The functions share no state, so they can be called in any order, but
 * a writer and its reader must change together. A frame step has several forms, and its writer
 * picks one by repeating the reader's arithmetic and comparing the result. Readers report bad
 * input as an error text or nullopt.
 */
#include "session/recording_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace escape {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Takes both cases, though kHex writes lower case; -1 marks a character that is no hex digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 character at the start of s (lead byte 0x80 or more), or 0.
std::size_t utf8Length(std::string_view s) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = at(0);
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 could only begin an overlong form of an ASCII character, so two-byte leads start at
  // C2.
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    // E0 80 to E0 9F would spell a character that fits in two bytes; F0 has the same limit below
    // for three.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    // A second byte of 0x90 or more would pass U+10FFFF, the last code point.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so at(1) is not read when the character is cut off.
  if (s.size() < n || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return n;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string quotedBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      // A well-formed character is copied whole. A malformed byte falls to the switch and is
      // escaped alone, so 0xFF becomes \xff and the output stays valid UTF-8.
      if (std::size_t n = utf8Length(bytes.substr(i)); n > 0) {
        out.append(bytes.substr(i, n));
        i += n;
        continue;
      }
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

// Copies the runs between escapes and decodes each escape as it comes. text moves only on success;
// after an error it stays where it was, and out may hold the part already read.
std::string unquote(std::string_view& text, std::string& out) {
  out.clear();
  if (text.empty() || text.front() != '"') return "expected a string in double quotes";
  std::size_t i = 1;
  for (;;) {
    const std::size_t stop = text.find_first_of("\"\\", i);
    if (stop == std::string_view::npos) return "a string without its closing quote";
    out.append(text.substr(i, stop - i));
    if (text[stop] == '"') {
      text.remove_prefix(stop + 1);
      return {};
    }
    if (stop + 1 >= text.size()) return "a string without its closing quote";
    const char e = text[stop + 1];
    i = stop + 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // The bounds tests turn a missing digit into -1, so a string cut off after \x gets the
        // error below.
        const int hi = stop + 2 < text.size() ? hexValue(text[stop + 2]) : -1;
        const int lo = stop + 3 < text.size() ? hexValue(text[stop + 3]) : -1;
        if (hi < 0 || lo < 0) return "\\x must be followed by two hex digits";
        out += static_cast<char>(hi * 16 + lo);
        i = stop + 4;
        break;
      }
      default:
        return std::string("unknown escape \\") + (e >= 0x20 && e < 0x7F ? std::string(1, e) : "?");
    }
  }
}

// Tries microseconds, then /D, then the raw bits, and takes a short form only if it gives back the
// same float. 0.5f gives 500000; 1.0f/60 rounds to 16667 microseconds, which is another float, so
// it becomes /60.
std::string stepText(float seconds) {
  char buf[32];
  if (std::isfinite(seconds) && seconds >= 0 && seconds <= 10) {
    const double us = std::nearbyint(static_cast<double>(seconds) * 1e6);
    if (static_cast<float>(us / 1e6) == seconds) {
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(us));
      return buf;
    }
    if (seconds > 0) {
      const double d = std::nearbyint(1.0 / static_cast<double>(seconds));
      if (d >= 1 && d <= 100000 && 1.0f / static_cast<float>(d) == seconds) {
        std::snprintf(buf, sizeof buf, "/%lld", static_cast<long long>(d));
        return buf;
      }
    }
  }
  std::uint32_t bits;
  std::memcpy(&bits, &seconds, sizeof bits);
  std::snprintf(buf, sizeof buf, "x%08x", static_cast<unsigned>(bits));
  return buf;
}

std::optional<float> parseStep(std::string_view text) {
  if (allDigits(text)) {
    // Eight digits cannot overflow from_chars, so its result needs no test, and they hold
    // stepText's largest value, 10000000.
    if (text.size() > 8) return std::nullopt;
    long long us = 0;
    std::from_chars(text.data(), text.data() + text.size(), us);
    return static_cast<float>(static_cast<double>(us) / 1e6);
  }
  if (text.size() >= 2 && text.front() == '/' && allDigits(text.substr(1))) {
    // A slash and six digits hold the largest D that stepText writes, 100000.
    if (text.size() > 7) return std::nullopt;
    long long d = 0;
    std::from_chars(text.data() + 1, text.data() + text.size(), d);
    if (d < 1) return std::nullopt;
    return 1.0f / static_cast<float>(d);
  }
  if (text.size() == 9 && text.front() == 'x') {
    std::uint32_t bits = 0;
    for (char c : text.substr(1)) {
      const int v = hexValue(c);
      if (v < 0) return std::nullopt;
      bits = bits * 16 + static_cast<std::uint32_t>(v);
    }
    float f;
    // Any bit pattern passes here, NaN and negative values too; RecordingReader::body checks the
    // range.
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  return std::nullopt;
}

float recordedCoordinate(float pixels) {
  if (!std::isfinite(pixels)) return 0;
  if (pixels > kMaxRecordedPoint) pixels = kMaxRecordedPoint;
  if (pixels < -kMaxRecordedPoint) pixels = -kMaxRecordedPoint;
  // 12.3 becomes 49.2 quarters, then 49, then 12.25. The bound is a whole number of quarters, so
  // rounding cannot pass it.
  return std::nearbyint(pixels * 4.0f) / 4.0f + 0.0f;  // + 0: no "-0"
}

std::string coordinateText(float pixels) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(recordedCoordinate(pixels)));
  // The two decimals guarantee a point where the stripping of zeros stops: 360.00 becomes "360."
  // and then "360", not "36".
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string floatText(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[32];
  // Nine significant digits are enough to tell any two floats apart.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::optional<float> parseFloat(std::string_view text) {
  if (text == "nan") return std::nanf("");
  if (text == "inf") return HUGE_VALF;
  if (text == "-inf") return -HUGE_VALF;
  if (text.empty() || text.size() > 40) return std::nullopt;
  // from_chars would also read spellings such as "infinity", so the only letter let through is the
  // exponent's.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string hashText(std::uint64_t hash) {
  std::string s(16, '0');
  // Fills from the right, lowest four bits first: 0x2a gives fourteen zeros and then "2a".
  for (int i = 15; i >= 0; --i, hash >>= 4) s[static_cast<std::size_t>(i)] = kHex[hash & 15];
  return s;
}

std::optional<std::uint64_t> parseHash(std::string_view text) {
  // Sixteen digits fill 64 bits exactly, so the sum below cannot overflow.
  if (text.size() != 16) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    const int d = hexValue(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint64_t>(d);
  }
  return v;
}

}  // namespace escape
