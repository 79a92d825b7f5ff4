/*
 * Splits the wanted path into names below the root, opens the root as a descriptor, and resolves
 * the names from there, so nothing above the root is looked up again. One openat2 call does this
 * where the kernel offers it; otherwise a walk opens folder after folder. Both ways end in the
 * same check on the opened descriptor, and failures come back as -1 with the reason in errno.
 */
#include "native/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace escape {
namespace {

namespace fs = std::filesystem;

// O_NONBLOCK lets the open of a FIFO return without a writer; the type check in openBeneath then
// turns it away.
constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A descriptor closed with this object.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The components of file below root; empty when file is not below root or names . or ..
std::vector<std::string> componentsBelow(const fs::path& root, const fs::path& file) {
  std::vector<std::string> parts;
  // Purely textual: for root /srv/www, /srv/www/a/b.html gives a and b.html, while /srv/other
  // gives ../other and so an empty list.
  for (const fs::path& part : file.lexically_relative(root)) {
    if (part.empty()) continue;
    if (part == "." || part == "..") return {};
    parts.push_back(part.string());
  }
  return parts;
}

int byOpenat2(int rootFd, const std::string& relative) {
  open_how how{};
  how.flags = static_cast<__u64>(kFileFlags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how));
}

// parts must not be empty, since back() is read. The root is duplicated because each step closes
// the descriptor it leaves, and the caller still owns rootFd.
int byComponents(int rootFd, const std::vector<std::string>& parts) {
  Descriptor at(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
  if (at.get() < 0) return -1;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = ::openat(at.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // A link where a folder is expected reads as "not a folder": say it is a link, as openat2 does.
      const int error = errno;
      // errno was saved first because fstatat may overwrite it.
      struct stat info {};
      const bool link = error == ENOTDIR && ::fstatat(at.get(), parts[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(info.st_mode);
      errno = link ? ELOOP : error;
      return -1;
    }
    at.reset(next);
  }
  return ::openat(at.get(), parts.back().c_str(), kFileFlags | O_NOFOLLOW);
}

}  // namespace

int openBeneath(const fs::path& root, const fs::path& file, BeneathWay way) {
  const std::vector<std::string> parts = componentsBelow(root, file);
  if (parts.empty()) {
    errno = EACCES;
    return -1;
  }
  Descriptor rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (rootFd.get() < 0) return -1;
  std::string relative;
  for (const std::string& part : parts) relative += (relative.empty() ? "" : "/") + part;

  int fd = -1;
  if (way == BeneathWay::best) {
    fd = byOpenat2(rootFd.get(), relative);
    // Kernels before 5.6, and sandboxes that filter the call, have no openat2.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) way = BeneathWay::components;
  }
  // Also reached when openat2 was unavailable; its other errors, such as ELOOP, stand without a
  // second try.
  if (way == BeneathWay::components) fd = byComponents(rootFd.get(), parts);
  if (fd < 0) return -1;
  Descriptor opened(fd);
  // Asks the descriptor, not the path, so the file checked is the one returned.
  struct stat info {};
  if (::fstat(opened.get(), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = EACCES;
    return -1;
  }
  return opened.release();
}

}  // namespace escape
