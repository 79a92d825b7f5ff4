#pragma once
// The files the static server sends: what a request path names under the served root (never
// anything outside it), the type and the caching of each kind of file, and the compressed
// copies that may be sent in a file's place.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace escape {

// The Content-Type sent for a file, chosen by its extension (any case);
// application/octet-stream when the extension is not one the game uses.
std::string_view contentTypeFor(const std::filesystem::path& file);

// The Cache-Control sent with a file, asked for by a request whose target is target. The
// page, the service worker, the manifest and the data document keep their names from build to
// build (and the page comes from the service worker's store once it is installed): they are
// checked again on every use (no-cache; the entity tag makes that a 304). Every other file is
// kept a year, unchanged, when the target names the build it comes from (a "v" query
// parameter, "escape.wasm?v=1f3a..."): a new build is asked for under new addresses, so a page
// never gets one build's script with another's pictures. Asked for without a build, a file is
// checked again like the page.
std::string_view cacheControlFor(const std::filesystem::path& file, std::string_view target);

// Whether a request target's query names a build: a non-empty "v" parameter.
bool namesBuild(std::string_view target);

// What a decoded request path names under the root.
struct FileLookup {
  int status = 404;        // 200: file; 301: location; otherwise the error to answer
  std::filesystem::path file;     // canonical, a regular file under the root (200)
  std::filesystem::path namedAs;  // the name asked for, whose extension sets the type (200)
  std::string location;    // where the folder really is, with its slash (301)
};

// Finds the file a decoded URL path names under root (canonical). ".." segments and NUL bytes
// are refused (400); anything that resolves outside the root, through symbolic links included,
// is refused (403); a folder serves its index.html; a folder asked for without its trailing
// slash is redirected so that the page's relative links resolve inside it.
FileLookup lookUpFile(const std::filesystem::path& root, const std::string& urlPath);

// One stored form of a file: the file itself, or a compressed copy of it.
struct StoredCopy {
  std::filesystem::path file;  // canonical, under the root
  std::string_view encoding;   // the Content-Encoding it is sent with; empty for the file itself
};

// The forms of file (found by lookUpFile) that may be sent, the file itself first, then
// FILE.br and FILE.gz where each is a regular file under root, no older than the file (a copy
// older than its file would send what the file no longer says).
std::vector<StoredCopy> storedCopies(const std::filesystem::path& root, const std::filesystem::path& file);

// The form to send for a request's Accept-Encoding (nullopt: the request had none, and gets the
// file itself): the accepted coding of highest weight, br before gzip on equal weights, the file
// itself when no compressed form is accepted. copies as storedCopies made them.
const StoredCopy& chooseCopy(const std::vector<StoredCopy>& copies,
                             const std::optional<std::string>& acceptEncoding);

// The entity tag of an open file's bytes sent with encoding: changes when the file's size or
// modification time does, and differs between a file and its compressed copies.
std::string entityTag(const struct stat& info, std::string_view encoding);

}  // namespace escape
