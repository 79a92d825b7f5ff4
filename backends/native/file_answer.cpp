#include "native/file_answer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "native/open_beneath.h"
#include "native/static_files.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTextType = "text/plain; charset=utf-8";
constexpr std::string_view kAllowedMethods = "GET, HEAD";

void addField(Answer& answer, std::string name, std::string value) {
  answer.fields.emplace_back(std::move(name), std::move(value));
}

// The body stays empty, so its Content-Length is 0. A 301 may be cached by default; no-cache makes
// caches check again before reusing it.
Answer redirect(const std::string& location) {
  Answer answer;
  answer.status = 301;
  addField(answer, "Location", location);
  addField(answer, "Cache-Control", "no-cache");
  return answer;
}

// The file found, or the part of it a Range asks for, as GET or HEAD of it is answered.
Answer fileAnswer(const FileLookup& found, const std::string& path, const RequestHead& head,
                  const fs::path& root) {
  const std::vector<StoredCopy> copies = storedCopies(root, found.file);
  const StoredCopy& copy = chooseCopy(copies, head.field("accept-encoding"));
  // Opened beneath the root without following links: a link swapped in since the lookup is
  // refused, never followed out of the served folder.
  FileHandle file(openBeneath(root, copy.file));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return textAnswer(403, "cannot read: " + path + "\n");
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const std::string tag = entityTag(info, copy.encoding);

  Answer answer;
  // What a cache needs to tell this answer from the others the same path may get.
  addField(answer, "ETag", tag);
  addField(answer, "Cache-Control", std::string(cacheControlFor(found.namedAs, head.target)));
  if (copies.size() > 1) addField(answer, "Vary", "Accept-Encoding");
  const std::optional<std::string> ifNoneMatch = head.field("if-none-match");
  if (ifNoneMatch && matchesAnyTag(*ifNoneMatch, tag)) {
    answer.status = 304;
    answer.hasBody = false;
    return answer;
  }

  addField(answer, "Content-Type", std::string(contentTypeFor(found.namedAs)));
  if (!copy.encoding.empty()) addField(answer, "Content-Encoding", std::string(copy.encoding));
  addField(answer, "Accept-Ranges", "bytes");
  answer.length = size;
  const std::optional<std::string> range = head.field("range");
  const std::optional<std::string> ifRange = head.field("if-range");
  // A range is only sent of the bytes the client already holds part of: If-Range must name
  // them by their (strong) tag, a date or any other tag gets the whole file.
  if (head.method == "GET" && range && (!ifRange || *ifRange == tag)) {
    const RangeChoice choice = chooseRange(*range, size);
    if (choice.kind == RangeChoice::Kind::Unsatisfiable) {
      Answer refused = textAnswer(416, "range not satisfiable: " + *range + " of " + std::to_string(size) +
                                           " bytes\n");
      addField(refused, "Content-Range", "bytes */" + std::to_string(size));
      return refused;
    }
    if (choice.kind == RangeChoice::Kind::Part) {
      answer.status = 206;
      answer.offset = choice.first;
      answer.length = choice.last - choice.first + 1;
      addField(answer, "Content-Range", "bytes " + std::to_string(choice.first) + "-" +
                                            std::to_string(choice.last) + "/" + std::to_string(size));
    }
  }
  answer.file = std::move(file);
  return answer;
}

}  // namespace

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, self-assignment would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Answer textAnswer(int status, std::string text) {
  Answer answer;
  answer.status = status;
  answer.text = std::move(text);
  addField(answer, "Content-Type", std::string(kTextType));
  addField(answer, "Cache-Control", "no-store");
  return answer;
}

Answer answerRequest(const fs::path& root, const RequestHead& head, const std::optional<std::string>& path) {
  // Comes before the path check, so a POST with an undecodable path gets 405, not 400.
  if (head.method != "GET" && head.method != "HEAD") {
    Answer refused = textAnswer(405, "method not allowed: " + head.method + " (only GET and HEAD)\n");
    addField(refused, "Allow", std::string(kAllowedMethods));
    return refused;
  }
  if (!path) return textAnswer(400, "bad path: " + head.target + "\n");
  const FileLookup found = lookUpFile(root, *path);
  switch (found.status) {
    case 200:
      return fileAnswer(found, *path, head, root);
    case 301:
      return redirect(found.location);
    case 400:
      return textAnswer(400, "bad path: " + *path + "\n");
    case 403:
      return textAnswer(403, "outside the served folder: " + *path + "\n");
    default:
      return textAnswer(404, "not found: " + *path + "\n");
  }
}

}  // namespace escape
