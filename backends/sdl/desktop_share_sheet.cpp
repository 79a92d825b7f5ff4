/*
 * Carries out a share in two independent halves, the text and the picture, then tells the outcome
 * of both. The picture is read whole into memory, checked, and written under the first free name
 * made from the clock's time. Reasons for a failed picture go to the report outlet, while the log
 * line and the note only say what was done. An outlet may be left empty, since each is tested
 * before it is called.
 */
#include "sdl/desktop_share_sheet.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/app_services.h"

namespace escape {

namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kMaxNumbered = 100;  // names tried after the plain one

bool isPng(const std::vector<char>& bytes) {
  // Only the signature is compared, nothing is decoded. A file of just those 8 bytes is refused,
  // as it holds no picture.
  return bytes.size() > sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

// 5 March 2024, 09:07:02 gives "20240305-090702"; the zero padding makes the names sort by time.
std::string stamp(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Writes bytes to path, which must not exist yet: 0, or the errno of what failed (and nothing is
// left behind).
int writeNew(const std::string& path, const std::vector<char>& bytes) {
  // O_EXCL makes the test for an existing file and its creation one step, so a file that another
  // program makes at the same moment is not overwritten either. The EEXIST it gives is what sends
  // savePicture to its next name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done; a call interrupted by
    // a signal is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands in for it; otherwise the failure would come
      // back as 0, meaning success.
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // close can be the first to report a failed write. An earlier error is kept, as it is the cause.
  if (::close(fd) != 0 && error == 0) error = errno;
  // The file was created by this very call, so removing it cannot take away an older picture.
  if (error != 0) ::unlink(path.c_str());
  return error;
}

}  // namespace

bool sdlClipboard(const std::string& text, const Report& report) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  if (report) report(std::string("the share text cannot go to the clipboard: ") + SDL_GetError());
  return false;
}

DesktopShareSheet::DesktopShareSheet(std::string picturesFolder, const DateTimeSource& clock, Outlets outlets)
    : folder_(std::move(picturesFolder)), clock_(clock), out_(std::move(outlets)) {}

std::string DesktopShareSheet::savePicture(const std::string& imagePath) {
  auto fail = [&](const std::string& why) {
    if (out_.report) out_.report("the share picture is not saved: " + why);
    return std::string();
  };
  std::ifstream in(imagePath, std::ios::binary);
  if (!in) return fail("cannot read " + imagePath + ": " + std::strerror(errno));
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return fail("cannot read " + imagePath + ": read error");
  // Checked before the folder is made, so a bad source leaves no empty folder behind.
  if (!isPng(bytes)) return fail(imagePath + " is not a PNG picture");
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return fail("cannot make the pictures folder " + folder_ + ": " + ec.message());
  const std::string stem = folder_ + "/escape-share-" + stamp(clock_.now());
  // Tries the plain name, then "-2" up to "-101": 101 names in all.
  for (int n = 1; n <= kMaxNumbered + 1; ++n) {
    const std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    const int error = writeNew(path, bytes);
    if (error == 0) return path;
    // Only a taken name is worth another try; other errors end the save at once.
    if (error != EEXIST) return fail("cannot write " + path + ": " + std::strerror(error));
  }
  return fail("every name like " + stem + ".png is taken");
}

void DesktopShareSheet::share(const std::string& text, const std::string& link, const std::string& imagePath) {
  const std::string trimmedLink = isWebAddress(link) ? link : "";
  const bool copied = out_.clipboard && out_.clipboard(trimmedLink.empty() ? text : text + " " + trimmedLink);
  // Set on each share, also to empty, so lastSaved never names the picture of an earlier one.
  lastSaved_ = imagePath.empty() ? "" : savePicture(imagePath);

  std::string line = copied ? "share: the text is on the clipboard" : "share: the text is not on the clipboard";
  std::string note = copied ? "共有する文をコピーしました" : "共有する文をコピーできませんでした";
  if (!lastSaved_.empty()) {
    line += "; the picture is saved as " + lastSaved_;
    // The player sees the file name alone; the log line has the full path. A share without a
    // picture mentions none in either.
    note += "\n画像を保存しました\n" + baseName(lastSaved_);
  } else if (!imagePath.empty()) {
    line += "; the picture is not saved";
    note += "\n画像を保存できませんでした";
  }
  if (out_.log) out_.log(line);
  if (out_.note) out_.note(note);
}

}  // namespace escape
