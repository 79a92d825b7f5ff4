// Where lines break (line_break.h), measured with every character one pixel wide: at "\n",
// greedily at the width, and never before a mark that may not begin a line.
#include "platform/line_break.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace escape {
namespace {

// One pixel a character, whatever its bytes; the runs asked about are kept.
struct Characters {
  // One entry per call, in call order, repeats included, so a test can check how often a run was
  // measured and not only the result.
  std::vector<std::string> asked;
  float operator()(std::string_view run) {
    asked.emplace_back(run);
    float n = 0;
    // Counts the bytes that start a character and skips UTF-8 continuation bytes, which have the
    // form 10xxxxxx. "あ" is E3 81 82: masked with C0 they give C0, 80 and 80, so the three bytes
    // count as one.
    for (char c : run) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  }
};

// Without a measure of its own the call uses a local one that is thrown away. The lambda passes
// the measure by reference, so the runs asked about end up in the caller's object and not in a
// copy.
std::vector<std::string> lines(const std::string& text, float wrap, Characters* measure = nullptr) {
  Characters own;
  Characters& m = measure ? *measure : own;
  std::vector<std::string> out;
  for (std::string_view l : breakLines(text, wrap, [&](std::string_view run) { return m(run); })) out.emplace_back(l);
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineBreak, BreaksAtLineFeedsAndGreedilyAtTheWidth) {
  struct Case {
    const char* name;
    std::string text;
    // In pixels, which here means characters. 0 sets no limit, so only line feeds break; 0.5 is
    // less than any character and still puts one on each line.
    float wrap;
    Lines want;
  } cases[] = {
      {"one line", "一行", 0, {"一行"}},
      {"at each line feed", "上\n下", 0, {"上", "下"}},
      {"a carriage return before a line feed is dropped", "a\r\nb\n", 0, {"a", "b", ""}},
      {"an empty text is one empty line", "", 0, {""}},
      {"empty lines stay", "\n\n", 3, {"", "", ""}},
      {"a line that fits stays whole", "あいう", 3, {"あいう"}},
      {"as many characters as fit", "あいうえおか", 4, {"あいうえ", "おか"}},
      {"every line broken again", "あいうえおかきくけこさしすせ", 4, {"あいうえ", "おかきく", "けこさし", "すせ"}},
      {"each line of several", "あいうえ\nかきくけこ", 3, {"あいう", "え", "かきく", "けこ"}},
      {"at least one character a line", "あい", 0.5f, {"あ", "い"}},
      {"a four-byte character is never cut", "😀😀😀", 2, {"😀😀", "😀"}},
      {"plain letters too", "abcdef", 4, {"abcd", "ef"}},
      {"a mark that may not begin a line hangs past the width", "あいう。", 3, {"あいう。"}},
      {"so do marks in a row", "あいう」。え", 3, {"あいう」。", "え"}},
      {"a mark is kept off the next line's start", "あいうえっか", 4, {"あいうえっ", "か"}},
      {"a mark may begin a text", "。あいうえ", 3, {"。あい", "うえ"}},
      {"a mark that fits breaks nothing", "あいっ", 3, {"あいっ"}},
      {"an opening bracket may begin a line", "あいう「え」", 3, {"あいう", "「え」"}},
      {"a text as the game has it", "カギを手に入れた！\nドアを開けよう。", 7, {"カギを手に入れ", "た！", "ドアを開けよう。"}},
  };
  // Worked through for "あいうえっか" at 4: four characters fill the line, the small っ may not begin the
  // next one and hangs as a fifth, and か starts line two.
  for (const auto& c : cases) EXPECT_EQ(lines(c.text, c.wrap), c.want) << c.name;
}

TEST(LineBreak, NoSmallKanaLongMarkClosingMarkOrPunctuationBeginsALine) {
  const char* marks[] = {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ",
                         "ャ", "ュ", "ョ", "ヮ", "ヵ", "ヶ", "ー", "々", "〜", "）", "」", "』", "】", "〕", "〉", "》",
                         "］", "｝", "”", ")", "]", "。", "、", "，", "．", "・", "：", "；", "！", "？", "…", ".",
                         ",", "!", "?", ":", ";"};
  for (const char* mark : marks) {
    EXPECT_TRUE(keepsWithPrevious(mark)) << mark;
    // The width is used up by the two characters before the mark, so the mark has to hang as a
    // third and only う moves down.
    EXPECT_EQ(lines(std::string("あい") + mark + "う", 2), (Lines{std::string("あい") + mark, "う"})) << mark;
  }
  for (const char* other : {"あ", "カ", "字", "「", "（", "a", "1", " "})
    EXPECT_FALSE(keepsWithPrevious(other)) << other << " begins a line like any character";
}

TEST(LineBreak, MeasuresTheLineAsItGrowsAndALineThatFitsOnce) {
  Characters m;
  lines("あいう\nかきくけ", 3, &m);
  // The first line fits and is measured once, whole. The second is 4 wide, so it is measured again
  // from two characters up, as the first character stays on the line whatever its width. At four
  // it is too wide and breaks after く; the け left over is not measured.
  EXPECT_EQ(m.asked, (Lines{"あいう", "かきくけ", "かき", "かきく", "かきくけ"}));
}

}  // namespace
}  // namespace escape
