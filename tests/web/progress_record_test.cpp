/*
 * Checks the text form of saved progress in both directions. Values are encoded to one JSON
 * document and decoded again, and must come back equal and of the same kind, int or float. Damaged
 * text must give no value and an error that says what is wrong, so a caller can report it.
 */
#include "web/progress_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace escape {
namespace {

TEST(ProgressRecord, EveryValueComesBackWithItsKind) {
  // JSON has no number for infinity or NaN, so these need a form of their own in the record.
  const float inf = std::numeric_limits<float>::infinity();
  MemoryStore::Values values = {{"data_open[1]", 1},
                                {"data_volume", 0.0f},
                                {"int_limits", std::numeric_limits<int>::min()},
                                {"tiny", 1.17549435e-38f},
                                {"third", 1.0f / 3},
                                {"plus", inf},
                                {"minus", -inf},
                                {"キー \"quoted\"", 7}};
  std::string error;
  auto back = decodeProgress(encodeProgress(values), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, values);
  EXPECT_TRUE(std::holds_alternative<float>(back->at("data_volume"))) << "0.0 stays a float";

  // NaN gets its own check because it is unequal to itself: in the table above it would make the
  // comparison of the maps fail even after a correct round trip.
  auto nan = decodeProgress(encodeProgress({{"n", std::numeric_limits<float>::quiet_NaN()}}), error);
  ASSERT_TRUE(nan) << error;
  EXPECT_TRUE(std::isnan(std::get<float>(nan->at("n"))));
  // An empty set of values is a valid record: the result holds an empty map and is not a failure.
  EXPECT_TRUE(decodeProgress(encodeProgress({}), error)->empty());
}

TEST(ProgressRecord, TheRecordIsOneJsonDocumentOfANamedFormat) {
  auto j = nlohmann::json::parse(encodeProgress({{"a", 1}, {"b", 0.5f}}));
  EXPECT_EQ(j["format"], kProgressFormat);
  EXPECT_EQ(j["values"]["a"], (nlohmann::json{{"int", 1}}));
  EXPECT_EQ(j["values"]["b"], (nlohmann::json{{"float", 0.5}}));
}

TEST(ProgressRecord, ADamagedRecordIsRefusedSayingWhy) {
  // The number rows sit just past what fits: 2147483648 is one above the largest int, -2147483649
  // one below the smallest, and 1e39 is beyond the largest float, about 3.4e38.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "not JSON"},
      {R"({"format": "escape-progress-1", "values": {)", "not JSON"},
      {"[1, 2]", "not a record of format escape-progress-1"},
      {R"({"format": "escape-progress-2", "values": {}})", "not a record of format escape-progress-1"},
      {R"({"values": {}})", "not a record of format escape-progress-1"},
      {R"({"format": "escape-progress-1"})", "field 'values' is not an object"},
      {R"({"format": "escape-progress-1", "values": []})", "field 'values' is not an object"},
      {R"({"format": "escape-progress-1", "values": {"k": 3}})", "key 'k': expected"},
      {R"({"format": "escape-progress-1", "values": {"k": {"int": 1.5}}})", "key 'k': expected"},
      {R"({"format": "escape-progress-1", "values": {"k": {"int": 2147483648}}})", "key 'k': expected"},
      {R"({"format": "escape-progress-1", "values": {"k": {"int": -2147483649}}})", "key 'k': expected"},
      {R"({"format": "escape-progress-1", "values": {"k": {"float": 1e39}}})", "key 'k': expected"},
      {R"({"format": "escape-progress-1", "values": {"k": {"float": "NaN!"}}})", "key 'k': expected"},
      {R"({"format": "escape-progress-1", "values": {"k": {"int": 1, "float": 1}}})", "key 'k': expected"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(decodeProgress(c.text, error)) << c.text;
    // Only a part of the message is compared, so its wording may go on after the text in the
    // table.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace escape
