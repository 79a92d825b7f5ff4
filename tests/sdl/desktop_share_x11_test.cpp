// Sharing on the desktop against a real X server (an Xvfb of the test's own, never the player's
// display): another program reads the text from the clipboard, and the picture is a PNG in the
// pictures folder that user-dirs.dirs names, also from inside the desktop game's window. Skipped,
// saying why, where no Xvfb can be started.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "platform/app_services.h"
#include "platform/component_registry.h"
#include "platform/share_sheet.h"
#include "platform/world.h"
#include "sdl/desktop_game.h"
#include "sdl/desktop_share_sheet.h"
#include "sdl/software_canvas.h"
#include "sdl/user_folders.h"
#include "sdl_test_support.h"

extern char** environ;

namespace escape {
namespace {

// An environment variable set for the scope, and put back as it was after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// An Xvfb on a display it picks itself (-displayfd), stopped with this object.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) {
      why_ = std::string("no pipe: ") + std::strerror(errno);
      return;
    }
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "320x240x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      ::close(fds[0]);
      why_ = std::string("no X server can be started: Xvfb does not run (") + std::strerror(rc) +
             "; Debian's package xvfb has it)";
      return;
    }
    // Xvfb writes its display number and a newline once it takes connections.
    std::string number;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until && (number.empty() || number.back() != '\n')) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.back() != '\n') {
      why_ = "no X server can be started: Xvfb did not say which display it took";
      return;
    }
    number.pop_back();
    display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // ":N", or empty when it did not start (why() says what went wrong).
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = 0;
  std::string display_, why_;
};

// Another X client in a process of its own: once told to go, it reads the clipboard through
// SDL and writes what it found to its pipe.
class ClipboardReader {
 public:
  ClipboardReader() {
    if (::pipe(go_) != 0 || ::pipe(answer_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(go_[1]);
      ::close(answer_[0]);
      char c;
      if (::read(go_[0], &c, 1) != 1) ::_exit(1);
      if (SDL_Init(SDL_INIT_VIDEO) != 0) ::_exit(2);
      char* text = SDL_GetClipboardText();
      const std::size_t n = text ? std::strlen(text) : 0;
      const bool written = n == 0 || ::write(answer_[1], text, n) == static_cast<ssize_t>(n);
      SDL_free(text);
      SDL_Quit();
      ::_exit(written ? 0 : 3);
    }
    ::close(go_[0]);
    ::close(answer_[1]);
  }
  ~ClipboardReader() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  bool started() const { return pid_ > 0; }
  // Lets the reader go and returns what it read, pumping this process's events meanwhile so
  // that the clipboard's owner (this process) answers it.
  std::string read() {
    char c = 'g';
    if (::write(go_[1], &c, 1) != 1) return "(the reader is gone)";
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      SDL_PumpEvents();
      pollfd p{answer_[0], POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(answer_[0], buf, sizeof buf);
      if (n <= 0) break;  // the reader is done
      text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  pid_t pid_ = 0;
  int go_[2] = {-1, -1}, answer_[2] = {-1, -1};
};

TEST(ShareOnX11, AnotherProgramReadsTheTextAndThePictureIsAPngInThePicturesFolder) {
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << x.why();
  ScopedEnv display("DISPLAY", x.display());
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");

  sdl_test::TempFolder dir;
  std::filesystem::create_directories(dir.file("home/Bilder"));
  dir.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  {
    SoftwareCanvas picture(8, 6);
    SDL_SetRenderDrawColor(picture.renderer(), 255, 0, 0, 255);
    SDL_RenderClear(picture.renderer());
    std::filesystem::create_directories(dir.file("cache"));
    ASSERT_EQ(picture.savePng(dir.file("cache/share_image.png")), "");
  }

  ClipboardReader reader;  // before SDL starts here: the child starts it afresh
  ASSERT_TRUE(reader.started());
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct Quit {
    ~Quit() { SDL_Quit(); }
  } quit;

  const std::string home = dir.file("home");
  EnvLookup env = [&](const char* name) -> const char* { return std::string(name) == "HOME" ? home.c_str() : nullptr; };
  FixedDateTime clock({2026, 12, 3, 9, 5, 7});
  std::vector<std::string> logs, notes, reports;
  DesktopShareSheet sheet(userPicturesFolder(env), clock,
                          {.clipboard =
                               [&](const std::string& t) {
                                 return sdlClipboard(t, [&](const std::string& r) { reports.push_back(r); });
                               },
                           .log = [&](const std::string& l) { logs.push_back(l); },
                           .note = [&](const std::string& n) { notes.push_back(n); },
                           .report = [&](const std::string& r) { reports.push_back(r); }});
  const std::string text = "夜逃げ大作戦をクリアした！ https://example.com/app";
  sheet.share("夜逃げ大作戦をクリアした！", "https://example.com/app", dir.file("cache/share_image.png"));

  EXPECT_EQ(reader.read(), text) << "another X client reads the share text";
  const std::string saved = dir.file("home/Bilder/escape-share-20261203-090507.png");
  EXPECT_EQ(sheet.lastSaved(), saved);
  SDL_Surface* png = IMG_Load(saved.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 8);
  EXPECT_EQ(png->h, 6);
  SDL_FreeSurface(png);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find(saved), std::string::npos) << logs[0];
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Shares share_image.png of the assets in its first frame and quits the game some frames later.
class ShareThenQuit : public Component {
 public:
  void update() override {
    if (++frames_ == 1)
      world().services().share->share("脱出した！", " ", world().services().app->dataFolder() + "/share_image.png");
    if (frames_ == 10) world().services().app->quit();
  }

 private:
  int frames_ = 0;
};

TEST(ShareOnX11, TheDesktopGameSharesToTheClipboardAndThePicturesFolder) {
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << x.why();
  sdl_test::TempFolder dir;
  ScopedEnv display("DISPLAY", x.display()), video("SDL_VIDEODRIVER", "x11"), audio("SDL_AUDIODRIVER", "dummy"),
      home("HOME", dir.file("home")), config("XDG_CONFIG_HOME", dir.file("config")),
      cache("XDG_CACHE_HOME", dir.file("cache")), data("XDG_DATA_HOME", dir.file("data"));
  std::filesystem::create_directories(dir.file("home/Pictures"));
  dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  dir.write("assets/scene.json",
            R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
                            {"name": "Sharer", "components": [{"type": "ShareThenQuit"}]}]})");
  {
    SoftwareCanvas picture(4, 4);
    ASSERT_EQ(picture.savePng(dir.file("assets/share_image.png")), "");
  }

  DesktopOptions options;
  options.assetsDir = dir.file("assets");
  options.dataHost = "127.0.0.1:1";
  DesktopGame game;
  game.registerComponents = [](ComponentRegistry& r) { r.add<ShareThenQuit>("ShareThenQuit"); };
  std::ostringstream err;
  ASSERT_EQ(runDesktop(options, game, err), 0) << err.str();

  std::vector<std::string> pictures;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("home/Pictures"))) pictures.push_back(e.path());
  ASSERT_EQ(pictures.size(), 1u) << err.str();
  EXPECT_EQ(pictures[0].substr(0, dir.file("home/Pictures/escape-share-").size()), dir.file("home/Pictures/escape-share-"));
  SDL_Surface* png = IMG_Load(pictures[0].c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_FreeSurface(png);
  const std::string out = err.str();
  EXPECT_NE(out.find("share: the text is on the clipboard; the picture is saved as " + pictures[0] + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("share:"), out.rfind("share:")) << "one line a share:\n" << out;
}

}  // namespace
}  // namespace escape
