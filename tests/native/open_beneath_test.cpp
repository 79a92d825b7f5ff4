// What the static server opens is what it checked: openBeneath refuses every symbolic link below
// the root and anything but a regular file, by either way of resolving; and a file that is
// swapped for a link to a secret between the server's lookup and its open never sends the
// secret.
#include "native/open_beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "native/file_answer.h"
#include "native/request_head.h"
#include "static_server_support.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using server_testing::TempFolder;
using server_testing::writeFile;

constexpr std::string_view kSecret = "TOP-SECRET-OUTSIDE-THE-ROOT";

std::string contentOf(int fd) {
  std::string text;
  char piece[256];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, piece, sizeof piece, at);
    if (n <= 0) break;
    text.append(piece, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

class OpenBeneathTest : public ::testing::TestWithParam<BeneathWay> {
 protected:
  void SetUp() override {
    root_ = fs::canonical(temp_.path()) / "root";
    writeFile(temp_.path() / "outside/secret.txt", kSecret);
    writeFile(root_ / "page.html", "page");
    writeFile(root_ / "sub/deep.txt", "deep");
    fs::create_symlink("page.html", root_ / "link-in.html");
    fs::create_symlink("../outside/secret.txt", root_ / "link-out.txt");
    fs::create_symlink("sub", root_ / "sub-link");
    fs::create_symlink("../outside", root_ / "out-link");
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  }

  TempFolder temp_;
  fs::path root_;
};

TEST_P(OpenBeneathTest, OpensRegularFilesBelowTheRootAndNothingElse) {
  const struct {
    const char* path;  // below root; ".." climbs out
    const char* content;  // nullptr: refused
    int error;
  } cases[] = {
      {"page.html", "page", 0},
      {"sub/deep.txt", "deep", 0},
      {"link-in.html", nullptr, ELOOP},     // a link, even one that stays inside
      {"link-out.txt", nullptr, ELOOP},
      {"sub-link/deep.txt", nullptr, ELOOP},  // a link on the way
      {"out-link/secret.txt", nullptr, ELOOP},
      {"fifo", nullptr, EACCES},           // refused without waiting for a writer
      {"sub", nullptr, EACCES},            // a folder
      {"missing.txt", nullptr, ENOENT},
      {"../outside/secret.txt", nullptr, EACCES},
  };
  for (const auto& c : cases) {
    errno = 0;
    const int fd = openBeneath(root_, root_ / c.path, GetParam());
    if (c.content) {
      ASSERT_GE(fd, 0) << c.path << ": " << std::strerror(errno);
      EXPECT_EQ(contentOf(fd), c.content) << c.path;
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.path;
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1) << c.path;
      EXPECT_EQ(errno, c.error) << c.path << ": " << std::strerror(errno);
      if (fd >= 0) ::close(fd);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenBeneathTest, ::testing::Values(BeneathWay::best, BeneathWay::components),
                         [](const ::testing::TestParamInfo<BeneathWay>& way) {
                           return way.param == BeneathWay::best ? std::string("Best") : std::string("ByComponents");
                         });

// A file in the served folder switched again and again between itself and a link to a secret
// outside: the server's answer carries the file or nothing, never the secret.
TEST(OpenBeneathRace, AFileSwappedForALinkAfterTheLookupNeverSendsTheSecret) {
  TempFolder temp;
  const fs::path root = fs::canonical(temp.path()) / "root";
  writeFile(temp.path() / "outside/secret.txt", kSecret);
  writeFile(root / "page.txt", "page");

  std::atomic<bool> swapping{true};
  std::thread swapper([&] {
    // Each swap is one rename: the name is always either the file or the link.
    for (bool link = true; swapping; link = !link) {
      if (link) {
        fs::create_symlink("../outside/secret.txt", root / "page.link");
        fs::rename(root / "page.link", root / "page.txt");
      } else {
        writeFile(root / "page.file", "page");
        fs::rename(root / "page.file", root / "page.txt");
      }
    }
  });

  RequestHead head;
  head.method = "GET";
  head.target = "/page.txt";
  int secrets = 0, pages = 0, refused = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < until; ++i) {
    const Answer answer = answerRequest(root, head, std::string("/page.txt"));
    if (!answer.file) {
      ++refused;
      continue;
    }
    const std::string body = contentOf(answer.file.get());
    secrets += body == kSecret;
    pages += body == "page";
  }
  swapping = false;
  swapper.join();
  std::cout << "[ measured ] " << pages << " pages, " << refused << " refused, " << secrets << " secrets\n";
  EXPECT_EQ(secrets, 0) << "the secret went out " << secrets << " times";
  EXPECT_GT(pages, 0) << "the file itself was never served: the race did not run";
  EXPECT_GT(refused, 0) << "the link was never met: the race did not run";
}

}  // namespace
}  // namespace escape
