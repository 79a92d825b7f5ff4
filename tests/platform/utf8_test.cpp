#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace escape {
namespace {

TEST(Utf8Head, CutsBeforeACharacterThatWouldNotFitWhole) {
  const struct {
    std::string text;
    std::size_t max;
    std::string head;
  } cases[] = {
      {"abc", 5, "abc"},                   // fits
      {"abc", 3, "abc"},                   // exactly
      {"abcd", 3, "abc"},                  // one-byte characters
      {"aあ", 3, "a"},                     // a three-byte character cut after its first two
      {"aあ", 2, "a"},                     // ... or its first one
      {"aあb", 4, "aあ"},                  // ends right after it
      {"\xF0\x9F\x98\x80z", 3, ""},        // a four-byte character
      {"\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80"},
      {"\x80\x80\x80\x80\x80", 2, "\x80\x80"},  // not UTF-8: cut where asked
      {"あ", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8Head(c.text, c.max), c.head) << c.text << " / " << c.max;
}

}  // namespace
}  // namespace escape
