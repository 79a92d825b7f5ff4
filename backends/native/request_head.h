#pragma once
// The request side of HTTP/1.1 as the static server reads it: where a request's head ends, its
// request line and fields, and the few fields it acts on (Connection, Range, Accept-Encoding,
// If-None-Match). Pure functions over bytes already received; no sockets here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace escape {

// One request's head, as sent.
struct RequestHead {
  std::string method;  // case-sensitive, as HTTP has it ("GET", never "get")
  std::string target;  // the request target exactly as sent
  int minorVersion = 1;  // HTTP/1.x
  // The fields in order; names in lower case, values without surrounding blanks.
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of the field called name (lower case), a field sent several times joined with
  // ", " as HTTP allows; nullopt when absent.
  std::optional<std::string> field(std::string_view name) const;
};

// The number of bytes of the first request's head in bytes, through its blank line (empty lines
// before the request line included); 0 while the blank line has not arrived. Lines may end in
// CRLF or in a bare LF.
std::size_t requestHeadLength(std::string_view bytes);

// A head read, or the status that answers one that cannot be read and why.
struct HeadReading {
  std::optional<RequestHead> head;
  int status = 0;   // when head is empty: 400, or 505 for a version other than HTTP/1.x
  std::string why;  // when head is empty: what is wrong, for the answer's body
};

// Reads the head that requestHeadLength measured (with or without its blank line).
HeadReading readRequestHead(std::string_view bytes);

// The decoded path of a request target without its query: "/a%20b?q=1" -> "/a b", the
// absolute form "http://host/a" -> "/a". nullopt for a malformed percent escape. The path is
// not checked in any other way: "..", NUL bytes and the like come out as they are.
std::optional<std::string> targetPath(std::string_view target);

// Whether a comma-separated list of tokens (Connection) holds token, compared without case.
bool listHasToken(std::string_view list, std::string_view token);

// The weight an Accept-Encoding value gives coding (lower case: "gzip", "br"), in thousandths:
// 1000 when listed without a q-value, 0 when refused or not accepted at all. "*" stands for
// every coding not listed by name; "x-gzip" is gzip.
int encodingWeight(std::string_view acceptEncoding, std::string_view coding);

// Whether an If-None-Match value names etag (weak comparison: W/ prefixes do not count) or is "*".
bool matchesAnyTag(std::string_view ifNoneMatch, std::string_view etag);

// What a Range field asks of a representation of size bytes. Only one byte range is answered:
// a field that cannot be read, names another unit or asks for several ranges is ignored
// (Whole), as HTTP allows; a single range that starts past the end is Unsatisfiable.
struct RangeChoice {
  enum class Kind { Whole, Part, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;  // Part: first and last byte sent, inclusive
  std::uint64_t last = 0;
};
RangeChoice chooseRange(std::string_view range, std::uint64_t size);

}  // namespace escape
