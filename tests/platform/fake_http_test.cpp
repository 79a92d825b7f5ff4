// FakeHttpClient: scripted answers arrive on the poll they were scripted for, follow the same
// error rules as the real clients, and every requested URL is recorded.
#include "platform/fake_http.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace escape {
namespace {

// Drives FakeHttpClient without a network: a test scripts an answer for this URL, calls get, then
// calls poll until the request is done. The answer is fixed when get is called, and time is
// counted in polls, so results are exact and repeatable. Refused URLs, unscripted URLs and
// requests dropped while waiting are covered as well.
const std::string kUrl = "https://data.example/room.json";

// Polls client until request is done, at most limit times; the number of polls it took.
int pollsUntilDone(HttpClient& client, const HttpRequest& request, int limit = 100) {
  int polls = 0;
  while (!request.done() && polls < limit) {
    client.poll();
    ++polls;
  }
  return polls;
}

TEST(FakeHttpClient, AnswerArrivesOnTheScriptedPoll) {
  FakeHttpClient client;
  client.respond(kUrl, "{}", /*afterPolls=*/3);
  auto request = client.get(kUrl);
  EXPECT_FALSE(request->done()) << "answers arrive inside poll(), as they do for real";
  EXPECT_EQ(client.inFlight(), 1);
  EXPECT_EQ(pollsUntilDone(client, *request), 3);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "{}");
  EXPECT_EQ(request->progress(), 1.0f);
  EXPECT_EQ(client.inFlight(), 0);
}

TEST(FakeHttpClient, FailuresUseTheRealClientsTexts) {
  struct Case {
    std::string name;
    FakeHttpClient::Answer answer;
    int status;
    std::string error;
  };
  // A failed request gives no text even where a body arrived, as with the 404. An oversized body
  // keeps its status of 200, since the answer itself was good and only its 11 bytes passed the
  // limit of 10.
  const Case cases[] = {
      {"status", {.status = 404, .body = "not here"}, 404, "HTTP 404 from " + kUrl},
      {"error", {.error = "Couldn't connect to server: " + kUrl}, 0,
       "Couldn't connect to server: " + kUrl},
      {"too large", {.body = std::string(11, 'x')}, 200, "response larger than 10 bytes from " + kUrl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpClient client(HttpLimits{.maxBodyBytes = 10});
    client.script(kUrl, c.answer);
    auto request = client.get(kUrl);
    EXPECT_EQ(pollsUntilDone(client, *request), 1);
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->text(), "");
  }
}

TEST(FakeHttpClient, UnscriptedAndRefusedUrlsFailNamingTheUrl) {
  FakeHttpClient client;
  auto refused = client.get("ftp://data.example/room.json");
  // Refused inside get, so it is done before any poll. It is still recorded among the requests
  // below.
  EXPECT_TRUE(refused->done());
  EXPECT_EQ(refused->error(), "unsupported URL scheme: ftp://data.example/room.json");

  auto unscripted = client.get(kUrl);
  // A URL with no script fails on the first poll instead of waiting forever.
  EXPECT_EQ(pollsUntilDone(client, *unscripted), 1);
  EXPECT_NE(unscripted->error().find(kUrl), std::string::npos) << unscripted->error();

  EXPECT_EQ(client.requests(), (std::vector<std::string>{"ftp://data.example/room.json", kUrl}));
}

TEST(FakeHttpClient, SilentUrlStaysInFlightUntilDropped) {
  FakeHttpClient client;
  client.neverAnswer(kUrl);
  auto request = client.get(kUrl);
  for (int i = 0; i < 50; ++i) client.poll();
  EXPECT_FALSE(request->done());
  EXPECT_EQ(client.inFlight(), 1);
  request.reset();
  // Dropping the request takes it out of the count at once, with no poll in between.
  EXPECT_EQ(client.inFlight(), 0);
  // Polling must cope with a request that its caller has already let go.
  client.poll();
}

TEST(FakeHttpClient, RescriptingAffectsOnlyLaterRequests) {
  FakeHttpClient client;
  client.respond(kUrl, "old", 2);
  auto before = client.get(kUrl);
  client.respond(kUrl, "new");
  auto after = client.get(kUrl);
  client.poll();
  // before still holds the two-poll answer it was given at get, so after, asked for later,
  // finishes first.
  EXPECT_FALSE(before->done());
  EXPECT_EQ(after->text(), "new");
  client.poll();
  EXPECT_EQ(before->text(), "old");
}

}  // namespace
}  // namespace escape
