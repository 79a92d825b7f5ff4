// StaticServer in-process on a free loopback port, serving a temporary folder. Requests go
// through httplib::Client, or byte for byte through a bare socket where the exact request
// matters (traversal attempts, HEAD, ranges, encodings, methods httplib's client does not send).
#include "native/static_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "static_server_support.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using server_testing::RawConnection;
using server_testing::RawResponse;
using server_testing::rawRequest;
using server_testing::requestLine;
using server_testing::TempFolder;
using server_testing::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kSecret = "TOP-SECRET-OUTSIDE-THE-ROOT";
// The data document the game downloads: JSON in a .txt, with Japanese text.
constexpr std::string_view kDataDocument =
    R"({"stage":[{"id":1,"title":"脱出ゲーム","hint":"鍵は窓の下にある"}]})";

// Bytes of every value, zeros included, over several of the server's read pieces.
std::string binaryBlob() {
  std::string blob(200 * 1024 + 7, '\0');
  unsigned state = 12345;
  for (char& c : blob) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return blob;
}

// A server on a free port over this layout, serving from its own thread for the test's length:
//   root/           the served folder: one file per content type, index pages, symbolic links
//   outside/        a secret next to the root
//   root-sibling/   a secret in a folder whose name starts with the root's
class StaticServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.path() / "root";
    const fs::path outside = temp_.path() / "outside";
    const fs::path sibling = temp_.path() / "root-sibling";
    writeFile(outside / "secret.txt", kSecret);
    writeFile(sibling / "secret.txt", kSecret);

    writeFile(root_ / "index.html", "<h1>front room</h1>");
    writeFile(root_ / "Nokari/php/dataJson.txt", kDataDocument);
    writeFile(root_ / "game.wasm", binaryBlob());
    writeFile(root_ / "empty.txt", "");
    writeFile(root_ / "sub/index.html", "<h1>back room</h1>");
    fs::create_directories(root_ / "bare");  // a folder without an index page
    fs::create_symlink("Nokari/php/dataJson.txt", root_ / "alias.txt");
    fs::create_symlink("../outside/secret.txt", root_ / "secret-link.txt");
    fs::create_symlink("../outside", root_ / "link-out");
    fs::create_symlink("../root-sibling/secret.txt", root_ / "sibling-link.txt");
    fs::create_directories(root_ / "trap");
    fs::create_symlink("../../outside/secret.txt", root_ / "trap/index.html");

    server_ = std::make_unique<StaticServer>(root_, log_);
    server_->bind("127.0.0.1", 0);
    serving_ = std::thread([this] { server_->run(); });
  }

  void TearDown() override { stopServer(); }

  // Stops the server and waits for its workers: every request made so far has been logged.
  void stopServer() {
    if (!serving_.joinable()) return;
    server_->stop();
    serving_.join();
  }

  httplib::Client client() const { return httplib::Client("127.0.0.1", server_->port()); }

  TempFolder temp_;
  fs::path root_;
  std::ostringstream log_;  // written by the server's workers; read only after stopServer()
  std::unique_ptr<StaticServer> server_;
  std::thread serving_;
};

TEST_F(StaticServerTest, ServesEachFileWithItsTypeAndBody) {
  // Asked for without a build, every file is checked again on every use.
  struct Case {
    std::string file;  // under the root, also the URL path
    std::string type;
  };
  const std::vector<Case> cases = {
      {"page.html", "text/html; charset=utf-8"},
      {"game.js", "text/javascript; charset=utf-8"},
      {"worker.mjs", "text/javascript; charset=utf-8"},
      {"game.wasm", "application/wasm"},
      {"table.json", "application/json"},
      {"notes.txt", "text/plain; charset=utf-8"},
      {"art/key.svg", "image/svg+xml"},
      {"art/door.png", "image/png"},
      {"art/SHOUT.PNG", "image/png"},
      {"art/photo.jpg", "image/jpeg"},
      {"sound/music.mp3", "audio/mpeg"},
      {"sound/click.ogg", "audio/ogg"},
      {"sound/door.wav", "audio/wav"},
      {"style.css", "text/css; charset=utf-8"},
      {"favicon.ico", "image/x-icon"},
      {"app.webmanifest", "application/manifest+json"},
      {"escape.data", "application/octet-stream"},
      {"save.bin", "application/octet-stream"},
      {"LICENSE", "application/octet-stream"},
      {"部屋/ステージ1.txt", "text/plain; charset=utf-8"},
  };
  for (const auto& c : cases) writeFile(root_ / c.file, "content of " + c.file);
  auto http = client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto res = http.Get("/" + c.file);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(res->body, "content of " + c.file);
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

TEST_F(StaticServerTest, FilesAskedForByTheirBuildAreKeptAYear) {
  // The page asks for its script, module, data, pictures and sounds under the build's version,
  // so a cache may keep them unchanged; the page, the manifest and the data document keep
  // their names from build to build and are checked again however they are asked for.
  const std::string year = "max-age=31536000, immutable";
  struct Case {
    std::string target;
    std::string caching;
  };
  const std::vector<Case> cases = {
      {"/game.js?v=3f2a9c", year},
      {"/game.wasm?v=3f2a9c", year},
      {"/escape.data?v=3f2a9c", year},
      {"/art/key.svg?v=3f2a9c", year},
      {"/sound/music.mp3?lang=ja&v=3f2a9c", year},
      {"/art/key.svg?v=3f2a9c#top", year},
      {"/art/key.svg?v=", "no-cache"},
      {"/art/key.svg?version=3f2a9c", "no-cache"},
      {"/art/key.svg?av=3f2a9c", "no-cache"},
      {"/art/key.svg#v=3f2a9c", "no-cache"},
      {"/page.html?v=3f2a9c", "no-cache"},
      {"/app.webmanifest?v=3f2a9c", "no-cache"},
      {"/Nokari/php/dataJson.txt?v=3f2a9c", "no-cache"},
  };
  for (const std::string file : {"game.js", "art/key.svg", "sound/music.mp3", "escape.data", "page.html", "app.webmanifest"})
    writeFile(root_ / file, "content of " + file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const RawResponse res = rawRequest(server_->port(), requestLine("GET", c.target));
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.field("Cache-Control"), c.caching);
  }
}

TEST_F(StaticServerTest, ServesTheDataDocumentAsUtf8TextByteForByte) {
  auto http = client();
  // The game asks with a query string; only the path selects the file.
  const auto res = http.Get("/Nokari/php/dataJson.txt?v=1700000000");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(res->body, kDataDocument);
}

TEST_F(StaticServerTest, ServesLargeFilesWholeAndUncompressed) {
  // Bodies span many of the server's read pieces. A client offering compression still gets the
  // bytes as they are on disk: compressing a big web build on every request would cost seconds.
  std::string script;
  while (script.size() < 300 * 1024) script += "function openDoor() { return 'ドア'; }\n";
  writeFile(root_ / "game.js", script);
  struct Case {
    std::string path;
    std::string type;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/game.wasm", "application/wasm", binaryBlob()},
      {"/game.js", "text/javascript; charset=utf-8", script},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const RawResponse res = rawRequest(
        server_->port(), "GET " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         "Accept-Encoding: gzip, deflate, br\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(res.status, 200);
    EXPECT_THAT(res.head, HasSubstr("Content-Type: " + c.type + "\r\n"));
    EXPECT_THAT(res.head, Not(HasSubstr("Content-Encoding")));
    EXPECT_TRUE(res.body == c.body) << "got " << res.body.size() << " of " << c.body.size() << " bytes";
  }
}

TEST_F(StaticServerTest, ServesAnEmptyFile) {
  auto http = client();
  const auto res = http.Get("/empty.txt");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Length"), "0");
  EXPECT_EQ(res->body, "");
}

TEST_F(StaticServerTest, HeadSendsTheHeadersOfGetAndNoBody) {
  const RawResponse res = rawRequest(server_->port(), requestLine("HEAD", "/Nokari/php/dataJson.txt"));
  EXPECT_EQ(res.status, 200);
  EXPECT_THAT(res.head, HasSubstr("Content-Length: " + std::to_string(kDataDocument.size()) + "\r\n"));
  EXPECT_THAT(res.head, HasSubstr("Content-Type: text/plain; charset=utf-8\r\n"));
  EXPECT_THAT(res.head, HasSubstr("Cache-Control: no-cache\r\n"));
  EXPECT_EQ(res.body, "");
}

TEST_F(StaticServerTest, FoldersServeTheirIndexPage) {
  struct Case {
    std::string path;
    int status;
    std::string body;      // expected exactly when not empty
    std::string location;  // expected exactly when not empty
  };
  const std::vector<Case> cases = {
      {"/", 200, "<h1>front room</h1>", ""},
      {"/sub/", 200, "<h1>back room</h1>", ""},
      {"/sub/./", 200, "<h1>back room</h1>", ""},
      // Without the slash the page's relative links would resolve one folder up.
      {"/sub", 301, "", "/sub/"},
      {"/bare/", 404, "", ""},
      {"/bare", 404, "", ""},
  };
  auto http = client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto res = http.Get(c.path);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status);
    if (!c.body.empty()) {
      EXPECT_EQ(res->body, c.body);
      EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    if (!c.location.empty()) {
      EXPECT_EQ(res->get_header_value("Location"), c.location);
    }
  }
}

TEST_F(StaticServerTest, AnswersNotFoundForWhatIsNotThere) {
  auto http = client();
  for (const std::string path : {"/nothing.txt", "/Nokari/php/other.txt", "/no/such/folder/",
                                 "/Nokari/php/dataJson.txt/", "/index.html/x"}) {
    SCOPED_TRACE(path);
    const auto res = http.Get(path);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 404);
    EXPECT_THAT(res->body, HasSubstr(path));
  }
}

TEST_F(StaticServerTest, AnswersOtherThanFilesAreNotKept) {
  // An error kept by a cache would outlive the file put in place; a redirect is checked again.
  struct Case {
    std::string target;
    int status;
    std::string caching;
  };
  const std::vector<Case> cases = {
      {"/nothing.txt", 404, "no-store"},
      {"/../outside/secret.txt", 400, "no-store"},
      {"/secret-link.txt", 403, "no-store"},
      {"/sub", 301, "no-cache"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const RawResponse res = rawRequest(server_->port(), requestLine("GET", c.target));
    EXPECT_EQ(res.status, c.status);
    EXPECT_EQ(res.field("Cache-Control"), c.caching);
    EXPECT_EQ(res.field("X-Content-Type-Options"), "nosniff");
  }
}

TEST_F(StaticServerTest, FollowsSymbolicLinksThatStayInside) {
  auto http = client();
  const auto res = http.Get("/alias.txt");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, kDataDocument);
}

TEST_F(StaticServerTest, RefusesEveryPathOutsideTheRootWithoutLeakingIt) {
  struct Case {
    std::string target;  // the request target exactly as sent
    int status;
  };
  const std::string outsideFile = (temp_.path() / "outside" / "secret.txt").string();
  const std::vector<Case> cases = {
      {"/../outside/secret.txt", 400},
      {"/%2e%2e/outside/secret.txt", 400},
      {"/%2E%2E/outside/secret.txt", 400},
      {"/sub/../../outside/secret.txt", 400},
      {"/sub/%2e%2e/%2e%2e/outside/secret.txt", 400},
      {"/..%2foutside%2fsecret.txt", 400},
      {"/index.html%00.txt", 400},
      {"../outside/secret.txt", 400},
      {"http://127.0.0.1/../outside/secret.txt", 400},
      // An absolute path is looked up under the root, where it is not.
      {"/" + outsideFile, 404},
      {outsideFile, 404},
      {"/secret-link.txt", 403},
      {"/link-out/secret.txt", 403},
      {"/sibling-link.txt", 403},
      {"/trap/", 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const RawResponse res = rawRequest(server_->port(), requestLine("GET", c.target));
    EXPECT_EQ(res.status, c.status) << res.head;
    EXPECT_THAT(res.body, Not(HasSubstr(kSecret)));
  }
}

TEST_F(StaticServerTest, RefusesOtherMethodsAndKeepsTheConnectionUsable) {
  auto http = client();
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  const std::string body(10000, 'b');
  std::vector<std::pair<std::string, httplib::Result>> results;
  results.emplace_back("POST", http.Post("/index.html", body, "text/plain"));
  results.emplace_back("PUT", http.Put("/index.html", body, "text/plain"));
  results.emplace_back("PATCH", http.Patch("/index.html", body, "text/plain"));
  results.emplace_back("DELETE", http.Delete("/index.html"));
  results.emplace_back("OPTIONS", http.Options("/index.html"));
  for (const auto& [method, res] : results) {
    SCOPED_TRACE(method);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 405);
    EXPECT_EQ(res->get_header_value("Allow"), "GET, HEAD");
  }
  // The refused bodies were read off the connection: the next request is answered normally.
  const auto after = http.Get("/index.html");
  ASSERT_TRUE(after) << httplib::to_string(after.error());
  EXPECT_EQ(after->status, 200);
  EXPECT_EQ(after->body, "<h1>front room</h1>");

  const RawResponse trace = rawRequest(server_->port(), requestLine("TRACE", "/index.html"));
  EXPECT_EQ(trace.status, 405);
  EXPECT_THAT(trace.head, HasSubstr("Allow: GET, HEAD\r\n"));
}

TEST_F(StaticServerTest, LogsOneLinePerRequestWithPathStatusAndBytes) {
  std::string notFoundBody;
  std::string refusedBody;
  {
    auto http = client();
    ASSERT_TRUE(http.Get("/Nokari/php/dataJson.txt?token=do-not-log-me"));
    ASSERT_TRUE(http.Head("/"));
    const auto missing = http.Get("/nothing.txt");
    ASSERT_TRUE(missing);
    notFoundBody = missing->body;
    const auto refused = http.Post("/index.html", "x", "text/plain");
    ASSERT_TRUE(refused);
    refusedBody = refused->body;
  }
  // A line break in the path must not start a line of its own.
  rawRequest(server_->port(), requestLine("GET", "/two%0Alines%20here"));
  stopServer();

  std::vector<std::string> lines;
  std::istringstream in(log_.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Requests on separate connections may be logged in either order.
  EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                         "GET /Nokari/php/dataJson.txt 200 " + std::to_string(kDataDocument.size()),
                         "HEAD / 200 0",
                         "GET /nothing.txt 404 " + std::to_string(notFoundBody.size()),
                         "POST /index.html 405 " + std::to_string(refusedBody.size()),
                         "GET /two%0Alines%20here 404 " +
                             std::to_string(std::string("not found: /two\nlines here\n").size())));
  EXPECT_THAT(log_.str(), Not(HasSubstr("do-not-log-me")));
}

TEST(StaticServer, RefusesAPortAlreadyInUseNamingHostAndPort) {
  TempFolder root;
  std::ostringstream log;
  StaticServer first(root.path(), log);
  first.bind("127.0.0.1", 0);
  StaticServer second(root.path(), log);
  const std::string where = "127.0.0.1:" + std::to_string(first.port());
  try {
    second.bind("127.0.0.1", first.port());
    FAIL() << "a second server took " << where;
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr(where));
    EXPECT_THAT(e.what(), HasSubstr("in use"));
  }
}

TEST(StaticServer, RefusesARootThatIsNotAFolder) {
  TempFolder temp;
  writeFile(temp.path() / "file.txt", "x");
  std::ostringstream log;
  for (const fs::path& root : {temp.path() / "missing", temp.path() / "file.txt"}) {
    SCOPED_TRACE(root.string());
    try {
      StaticServer server(root, log);
      FAIL() << "served " << root;
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(root.string()));
    }
  }
}

TEST(StaticServer, StopBeforeRunMakesRunReturnAtOnce) {
  TempFolder root;
  std::ostringstream log;
  StaticServer server(root.path(), log);
  server.bind("127.0.0.1", 0);
  server.stop();
  EXPECT_TRUE(server.run());
}

TEST(StaticServer, RunWithoutBindFails) {
  TempFolder root;
  std::ostringstream log;
  StaticServer server(root.path(), log);
  EXPECT_FALSE(server.run());
}

}  // namespace
}  // namespace escape
