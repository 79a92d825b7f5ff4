/*
 * Gives the game its links, file writes and file loads on a POSIX desktop. openUrl() starts a
 * child process and keeps its pid in children_ until reap() collects it. writeFile() works on the
 * calling thread and reports a failure, while loadFile() returns at once with an object that reads
 * on its own thread and carries its own error text.
 */
#include "sdl/desktop_app_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

extern char** environ;

namespace escape {

namespace {

// A file read on its own thread; the result is taken over when done() first sees it ready.
class ThreadedLoad : public FileLoad {
 public:
  // The async policy starts the read now; a deferred one would never show as ready in done(). The
  // future's destructor waits for the read, so dropping an unfinished load blocks.
  explicit ThreadedLoad(std::string path)
      : future_(std::async(std::launch::async, [path = std::move(path)] { return read(path); })) {}

  bool done() const override {
    // A future gives up its value only once, so it moves into result_ and later calls answer from
    // there.
    if (!result_ && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) result_ = future_.get();
    return result_.has_value();
  }
  const std::vector<std::uint8_t>& bytes() const override {
    static const std::vector<std::uint8_t> kNone;
    return done() ? result_->bytes : kNone;
  }
  const std::string& error() const override {
    static const std::string kPending = "the file is still being read";
    return done() ? result_->error : kPending;
  }

 private:
  struct Result {
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  static Result read(const std::string& path) {
    Result r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      r.error = "cannot read " + path + ": " + std::strerror(errno);
      return r;
    }
    r.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      r.bytes.clear();
      r.error = "cannot read " + path + ": read error";
    }
    return r;
  }

  mutable std::future<Result> future_;
  mutable std::optional<Result> result_;
};

}  // namespace

DesktopApp::DesktopApp(std::string dataFolder, std::string cacheFolder, Report report, std::string opener)
    : dataFolder_(std::move(dataFolder)),
      cacheFolder_(std::move(cacheFolder)),
      report_(std::move(report)),
      opener_(std::move(opener)) {
  std::error_code ec;
  std::filesystem::create_directories(cacheFolder_, ec);
  if (ec && report_) report_("cannot make the cache folder " + cacheFolder_ + ": " + ec.message());
}

DesktopApp::~DesktopApp() { reap(); }

void DesktopApp::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, so the pid stays. ECHILD means there is no such child
    // left to wait for, so the pid goes too.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool DesktopApp::openUrl(const std::string& url) {
  reap();
  if (!isWebAddress(url)) {
    if (report_) report_("not opened (not an http or https address): \"" + url + "\"");
    return false;
  }
  // argv takes writable strings, hence the copies.
  std::string program = opener_, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
  if (rc != 0) {
    if (report_) report_("cannot open " + url + ": " + opener_ + " does not start: " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

bool DesktopApp::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Beside path, so that the rename stays in one folder. Process id and counter keep names apart:
  // process 4321 writes save.tmp-4321-0, then save.tmp-4321-1.
  const std::string tmp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(writes_++);
  auto fail = [&](const std::string& what) {
    // Copied first, because unlink may change errno.
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    if (report_) report_("cannot write " + path + ": " + what + ": " + why);
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (report_) report_("cannot write " + path + ": cannot create " + tmp + ": " + std::strerror(errno));
    return false;
  }
  std::size_t done = 0;
  // write may take fewer bytes than asked: if 4096 of 10000 go through, the next pass starts at
  // 4096 with 5904 left.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so that a crash does not leave path naming data that never reached
  // the disk.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("fsync");
  }
  if (::close(fd) != 0) return fail("close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
  return true;
}

std::shared_ptr<FileLoad> DesktopApp::loadFile(const std::string& path) { return std::make_shared<ThreadedLoad>(path); }

}  // namespace escape
