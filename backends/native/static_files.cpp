/*
 * Answers a request path in steps: lookUpFile resolves it to a canonical file under the root,
 * storedCopies lists the forms that file can be sent in, and chooseCopy picks one by the request's
 * Accept-Encoding. The content type and cache policy come from the extension of a name, through
 * one table, and entityTag works from a stat result the caller supplies. Nothing is remembered
 * between calls: the only shared data are constant tables, and each lookup asks the file system
 * again.
 */
#include "native/static_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

#include "native/request_head.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

struct KindByExtension {
  std::string_view extension;  // lower case, with the dot
  std::string_view type;
  bool keepsName;  // has the same name in every build: checked again on every use
};

// Compared exactly with an extension already folded to lower case, so an entry with a capital
// letter would never match.
constexpr std::array kKinds{
    KindByExtension{".html", "text/html; charset=utf-8", true},
    KindByExtension{".htm", "text/html; charset=utf-8", true},
    KindByExtension{".js", "text/javascript; charset=utf-8", false},
    KindByExtension{".mjs", "text/javascript; charset=utf-8", false},
    KindByExtension{".wasm", "application/wasm", false},
    KindByExtension{".json", "application/json", false},
    KindByExtension{".txt", "text/plain; charset=utf-8", true},
    KindByExtension{".css", "text/css; charset=utf-8", false},
    KindByExtension{".webmanifest", "application/manifest+json", true},
    KindByExtension{".svg", "image/svg+xml", false},
    KindByExtension{".png", "image/png", false},
    KindByExtension{".jpg", "image/jpeg", false},
    KindByExtension{".jpeg", "image/jpeg", false},
    KindByExtension{".ico", "image/x-icon", false},
    KindByExtension{".mp3", "audio/mpeg", false},
    KindByExtension{".ogg", "audio/ogg", false},
    KindByExtension{".wav", "audio/wav", false},
};

constexpr std::string_view kDefaultType = "application/octet-stream";
constexpr std::string_view kRevalidate = "no-cache";
constexpr std::string_view kOneBuild = "max-age=31536000, immutable";

// The compressed copies looked for beside a file, in the order preferred on equal weights.
struct CopyKind {
  // Appended to the whole file name, so "app.js" is looked for as "app.js.br".
  std::string_view suffix;
  std::string_view encoding;
};
constexpr std::array kCopyKinds{CopyKind{".br", "br"}, CopyKind{".gz", "gzip"}};

// Null when the extension is not in the table. Only the last extension counts: "notes.txt.gz" is
// looked up as ".gz" and finds nothing.
const KindByExtension* kindOf(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  for (const auto& kind : kKinds) {
    if (kind.extension == extension) return &kind;
  }
  return nullptr;
}

// A path as it may be written in a Location header: unreserved bytes and '/' as they are,
// every other byte percent-encoded.
std::string encodeUrlPath(std::string_view path) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    // Where char is signed, a byte such as 0xC3 would be negative and c >> 4 would not index kHex;
    // unsigned, it gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// Whether path (canonical) is root (canonical) or lies below it, compared by whole components
// so that a sibling such as "/srv/root-old" is not taken for "/srv/root".
bool isWithin(const fs::path& root, const fs::path& path) {
  // mismatch stops at the first differing component or at the shorter path's end, so reaching
  // root's end means every root component matched. The root itself counts as within.
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

}  // namespace

std::string_view contentTypeFor(const fs::path& file) {
  const KindByExtension* kind = kindOf(file);
  return kind ? kind->type : kDefaultType;
}

std::string_view cacheControlFor(const fs::path& file, std::string_view target) {
  const KindByExtension* kind = kindOf(file);
  // Tested before the query, so "index.html?v=3" is still revalidated.
  if (kind && kind->keepsName) return kRevalidate;
  return namesBuild(target) ? kOneBuild : kRevalidate;
}

bool namesBuild(std::string_view target) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return false;
  std::string_view query = target.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view parameter = query.substr(0, amp);
    // The size test rejects an empty "v="; comparing from the parameter's start keeps "dev=1" from
    // counting.
    if (parameter.size() > 2 && parameter.substr(0, 2) == "v=") return true;
    // Needed for the loop to end: npos + 1 wraps to 0, which would remove nothing.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return false;
}

FileLookup lookUpFile(const fs::path& root, const std::string& urlPath) {
  if (urlPath.empty() || urlPath.front() != '/') return {400};
  fs::path named = root;
  std::size_t start = 1;
  while (start <= urlPath.size()) {
    // Without a further slash, find gives npos; min turns it into the path's end, and start then
    // passes the size and ends the loop.
    const std::size_t slash = std::min(urlPath.find('/', start), urlPath.size());
    const std::string_view segment(urlPath.data() + start, slash - start);
    start = slash + 1;
    // Refused as text, even where ".." would stay under the root: "/a/../b" gets 400.
    if (segment.find('\0') != std::string_view::npos || segment == "..") return {400};
    if (segment.empty() || segment == ".") continue;
    // A segment holds no slash, so it is always appended; an absolute path here would replace
    // named altogether.
    named /= fs::path(std::string(segment));
  }

  std::error_code error;
  fs::path real = fs::canonical(named, error);
  if (error) return {404};
  // Only meaningful after canonical has followed the symbolic links.
  if (!isWithin(root, real)) return {403};
  if (fs::is_directory(real, error)) {
    named /= "index.html";
    // index.html may itself be a link, so it is resolved and checked against the root again.
    real = fs::canonical(real / "index.html", error);
    if (error) return {404};
    if (!isWithin(root, real)) return {403};
    if (!fs::is_regular_file(real, error)) return {404};
    // Reached only once the index is known to exist: a folder without one gets 404, not a
    // redirect.
    if (urlPath.back() != '/') return {301, {}, {}, encodeUrlPath(urlPath) + "/"};
    return {200, real, named};
  }
  // A file asked for as if it were a folder does not exist.
  if (urlPath.back() == '/' || !fs::is_regular_file(real, error)) return {404};
  return {200, real, named};
}

std::vector<StoredCopy> storedCopies(const fs::path& root, const fs::path& file) {
  std::vector<StoredCopy> copies{{file, ""}};
  std::error_code error;
  const fs::file_time_type fileTime = fs::last_write_time(file, error);
  // Without the file's own time no copy can be judged current, so only the file is offered.
  if (error) return copies;
  for (const CopyKind& kind : kCopyKinds) {
    fs::path copy = file;
    copy += kind.suffix;
    const fs::path real = fs::canonical(copy, error);
    if (error || !isWithin(root, real) || !fs::is_regular_file(real, error)) continue;
    const fs::file_time_type copyTime = fs::last_write_time(real, error);
    if (error || copyTime < fileTime) continue;
    copies.push_back({real, kind.encoding});
  }
  return copies;
}

// copies must not be empty, and the result refers to one of its elements, so the vector must
// outlive it.
const StoredCopy& chooseCopy(const std::vector<StoredCopy>& copies,
                             const std::optional<std::string>& acceptEncoding) {
  const StoredCopy* chosen = &copies.front();
  if (!acceptEncoding) return *chosen;
  int best = 0;
  for (const StoredCopy& copy : copies) {
    if (copy.encoding.empty()) continue;
    const int weight = encodingWeight(*acceptEncoding, copy.encoding);
    // Strictly greater, from 0: a coding of weight 0 is never chosen, and on a tie the earlier
    // copy stays.
    if (weight > best) {
      best = weight;
      chosen = &copy;
    }
  }
  return *chosen;
}

std::string entityTag(const struct stat& info, std::string_view encoding) {
  char tag[96];
  // Size, then modification time in nanoseconds, both in hex: 4096 bytes changed at second 1, sent
  // as br, give "1000-3b9aca00-br", quotes included. The precision argument is needed because a
  // string_view need not end in NUL.
  std::snprintf(tag, sizeof(tag), "\"%llx-%llx%s%.*s\"", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                encoding.empty() ? "" : "-", static_cast<int>(encoding.size()), encoding.data());
  return tag;
}

}  // namespace escape
