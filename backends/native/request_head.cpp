/*
 * Reads an HTTP/1.x request from a byte buffer and interprets the fields that shape its answer.
 * requestHeadLength tells the caller when a head is complete, readRequestHead splits it into a
 * RequestHead or a refusal status, and the remaining functions work on the target and on single
 * field values. Parsing walks string_views that shrink from the front, so nothing is copied until
 * a result is stored. The list-valued fields share forEachListItem. No state is kept between
 * calls.
 */
#include "native/request_head.h"

#include <algorithm>
#include <charconv>

namespace escape {
namespace {

// Maps ASCII letters only and ignores the locale, so bytes outside A-Z compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal is given no end for b and would read past a
  // shorter one.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A token character of HTTP (method names, field names, codings).
bool isTokenChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Calls each(item) for every non-empty item of a comma-separated list, trimmed.
template <typename Each>
void forEachListItem(std::string_view list, Each each) {
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    const std::string_view item = trimmed(list.substr(0, comma));
    // The clamp matters for the last item, where comma equals the size and comma + 1 would remove
    // more than is there.
    list.remove_prefix(std::min(comma + 1, list.size()));
    if (!item.empty()) each(item);
  }
}

// The next line of text (without its CRLF or LF); advances text past it.
std::string_view nextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  // Without a newline the rest of the text is the line; npos + 1 would wrap to 0 and the text
  // would never shrink.
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

HeadReading refused(int status, std::string why) { return {std::nullopt, status, std::move(why)}; }

// "HTTP/1.1" -> 1; nullopt when not HTTP/<digit>.<digit>; -1 for a major version other than 1.
std::optional<int> minorVersionOf(std::string_view version) {
  // The exact length is tested first, which makes the fixed indexes 5, 6 and 7 valid.
  if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.') return std::nullopt;
  const char major = version[5];
  const char minor = version[7];
  if (major < '0' || major > '9' || minor < '0' || minor > '9') return std::nullopt;
  if (major != '1') return -1;
  return minor - '0';
}

// Takes digits only: from_chars accepts no sign or leading blank for an unsigned type, reports a
// value beyond 64 bits as an error, and the end check rejects trailing text such as "12x".
std::optional<std::uint64_t> decimal(std::string_view digits) {
  std::uint64_t value = 0;
  if (digits.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A q-value ("1", "0.5", "0.125") in thousandths; nullopt when malformed.
std::optional<int> qValue(std::string_view text) {
  if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
  int value = (text[0] - '0') * 1000;
  if (text.size() == 1) return value;
  // At most three decimals fit in five characters. "1." passes as 1000, since the digits may be
  // missing.
  if (text[1] != '.' || text.size() > 5) return std::nullopt;
  int scale = 100;
  for (const char c : text.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    value += (c - '0') * scale;
    scale /= 10;
  }
  // Catches values such as "1.001", which adds up to 1001.
  return value > 1000 ? std::nullopt : std::optional<int>(value);
}

}  // namespace

// Names are compared exactly, so an upper-case letter in name finds nothing. A field sent with an
// empty value gives an empty string, not nullopt.
std::optional<std::string> RequestHead::field(std::string_view name) const {
  std::optional<std::string> joined;
  for (const auto& [fieldName, value] : fields) {
    if (fieldName != name) continue;
    if (joined) {
      *joined += ", ";
      *joined += value;
    } else {
      joined = value;
    }
  }
  return joined;
}

// Scans from the start on each call and keeps nothing, so it can be called again as bytes arrive.
// "GET / HTTP/1.1" with two CRLFs gives 14 + 2 + 2 = 18.
std::size_t requestHeadLength(std::string_view bytes) {
  std::string_view rest = bytes;
  bool started = false;  // past the empty lines before the request line
  while (true) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return 0;
    const bool empty = end == 0 || (end == 1 && rest[0] == '\r');
    rest.remove_prefix(end + 1);
    if (empty && started) return bytes.size() - rest.size();
    if (!empty) started = true;
  }
}

HeadReading readRequestHead(std::string_view bytes) {
  std::string_view line;
  // Skips the same leading empty lines that requestHeadLength counts into the head.
  do {
    if (bytes.empty()) return refused(400, "no request line");
    line = nextLine(bytes);
  } while (line.empty());

  // METHOD SP target SP HTTP/1.x
  const std::size_t firstSpace = line.find(' ');
  // Splitting at the first and last space puts any extra space into the target, where the check
  // below refuses it: "GET /a b HTTP/1.1" gives the target "/a b".
  const std::size_t lastSpace = line.rfind(' ');
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace) {
    return refused(400, "malformed request line");
  }
  RequestHead head;
  head.method = line.substr(0, firstSpace);
  head.target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const std::optional<int> minor = minorVersionOf(line.substr(lastSpace + 1));
  if (!isToken(head.method) || head.target.empty() ||
      head.target.find_first_of(" \t") != std::string::npos || !minor) {
    return refused(400, "malformed request line");
  }
  // A well-formed version with another major number, such as HTTP/2.0, arrives here as -1; a
  // malformed one was already answered with 400.
  if (*minor < 0) return refused(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
  head.minorVersion = *minor;

  while (!bytes.empty()) {
    line = nextLine(bytes);
    if (line.empty()) break;
    if (isBlank(line.front())) return refused(400, "folded field line");
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    // The name is not trimmed, so a blank before the colon ("Host : x") fails the token test.
    if (colon == std::string_view::npos || !isToken(name)) return refused(400, "malformed field line");
    std::string lowerName(name);
    // RequestHead::field relies on this lower-casing, as it compares names exactly.
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(), lower);
    head.fields.emplace_back(std::move(lowerName), std::string(trimmed(line.substr(colon + 1))));
  }
  return {std::move(head), 0, {}};
}

std::optional<std::string> targetPath(std::string_view target) {
  // The absolute form names a scheme and an authority before the path.
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (!startsWithIgnoringCase(target, scheme)) continue;
    target.remove_prefix(scheme.size());
    const std::size_t pathStart = target.find_first_of("/?#");
    target.remove_prefix(pathStart == std::string_view::npos ? target.size() : pathStart);
    if (target.empty() || target.front() != '/') return "/";
    break;
  }
  // The query is cut off before decoding, so an escaped question mark stays in the path:
  // "/a%3Fb?q=1" gives "/a?b".
  target = target.substr(0, target.find_first_of("?#"));

  std::string path;
  path.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] != '%') {
      path += target[i];
      continue;
    }
    // Both hex digits must lie inside the target: "%4" has size 2 and fails here, "%41" has size 3
    // and passes.
    if (i + 2 >= target.size()) return std::nullopt;
    const int high = hexDigit(target[i + 1]);
    const int low = hexDigit(target[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    // Steps over the digits so the output is decoded once only: "%2541" becomes "%41", not "A".
    i += 2;
  }
  return path;
}

bool listHasToken(std::string_view list, std::string_view token) {
  bool found = false;
  forEachListItem(list, [&](std::string_view item) { found = found || equalsIgnoringCase(item, token); });
  return found;
}

// A coding's own entry beats "*" wherever it stands: with "gzip;q=0, *" gzip weighs 0 and br 1000.
// When a name is listed twice the later entry counts.
int encodingWeight(std::string_view acceptEncoding, std::string_view coding) {
  std::optional<int> named;     // the weight of coding listed by name
  std::optional<int> wildcard;  // the weight of "*"
  forEachListItem(acceptEncoding, [&](std::string_view item) {
    const std::size_t semicolon = std::min(item.find(';'), item.size());
    std::string_view name = trimmed(item.substr(0, semicolon));
    if (equalsIgnoringCase(name, "x-gzip")) name = "gzip";
    int weight = 1000;
    std::string_view parameters = item.substr(std::min(semicolon + 1, item.size()));
    while (!parameters.empty()) {
      const std::size_t next = std::min(parameters.find(';'), parameters.size());
      const std::string_view parameter = parameters.substr(0, next);
      parameters.remove_prefix(std::min(next + 1, parameters.size()));
      const std::size_t equals = std::min(parameter.find('='), parameter.size());
      if (!equalsIgnoringCase(trimmed(parameter.substr(0, equals)), "q")) continue;
      // An unreadable weight accepts nothing.
      weight = qValue(trimmed(parameter.substr(std::min(equals + 1, parameter.size())))).value_or(0);
    }
    if (equalsIgnoringCase(name, coding)) {
      named = weight;
    } else if (name == "*") {
      wildcard = weight;
    }
  });
  return named.value_or(wildcard.value_or(0));
}

bool matchesAnyTag(std::string_view ifNoneMatch, std::string_view etag) {
  // The prefix is dropped from both sides, so W/"a" and "a" match in either direction; the quotes
  // remain part of the comparison.
  if (etag.substr(0, 2) == "W/") etag.remove_prefix(2);
  bool found = false;
  forEachListItem(ifNoneMatch, [&](std::string_view tag) {
    if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
    found = found || tag == "*" || tag == etag;
  });
  return found;
}

RangeChoice chooseRange(std::string_view range, std::uint64_t size) {
  constexpr RangeChoice kWhole{};
  range = trimmed(range);
  // An empty representation is always Whole, which also keeps size - 1 below from wrapping around.
  if (size == 0 || !startsWithIgnoringCase(range, "bytes=")) return kWhole;
  const std::string_view wanted = trimmed(range.substr(6));  // "FIRST-LAST", "FIRST-" or "-COUNT"
  if (wanted.find(',') != std::string_view::npos) return kWhole;  // several ranges: the whole file
  const std::size_t dash = wanted.find('-');
  if (dash == std::string_view::npos) return kWhole;
  // The text is kept beside the number because decimal gives nullopt for both an absent and an
  // unreadable bound, and the two are treated differently.
  const std::string_view firstText = trimmed(wanted.substr(0, dash));
  const std::optional<std::uint64_t> first = decimal(firstText);
  const std::string_view lastText = trimmed(wanted.substr(dash + 1));
  const std::optional<std::uint64_t> last = decimal(lastText);

  if (!first) {
    // "-N": the last N bytes.
    if (!last || !firstText.empty()) return kWhole;
    if (*last == 0) return {RangeChoice::Kind::Unsatisfiable};
    // With size 1000, "-300" gives 700 to 999; "-5000" is clamped to the size and gives 0 to 999.
    return {RangeChoice::Kind::Part, size - std::min(*last, size), size - 1};
  }
  // An unreadable or reversed range such as "9-5" is ignored before the size is considered, so it
  // never becomes Unsatisfiable.
  if (!lastText.empty() && (!last || *last < *first)) return kWhole;
  if (*first >= size) return {RangeChoice::Kind::Unsatisfiable};
  // The last byte is clamped to the end: with size 1000, "900-5000" and "900-" both give 900 to
  // 999.
  const std::uint64_t end = last ? std::min(*last, size - 1) : size - 1;
  return {RangeChoice::Kind::Part, *first, end};
}

}  // namespace escape
