// How memo text is stored and matched: line breaks encoded as backslash-n, the
// one-line form of the lists and the keyword filter, none of them splitting a
// character.
#include <gtest/gtest.h>

#include <string>

#include "caldb/MemoKeyword.h"
#include "caldb/MemoText.h"
#include "platform/Cp932.h"
#include "platform/db/DbText.h"

namespace {

const std::string kSo = "\x83\x5C";   // ソ: its second byte is a backslash
const std::string kHyo = "\x95\x5C";  // 表
const std::string kA = "\x83\x41";    // ア: its second byte is "A"

TEST(MemoTextTest, LineBreaksAreStoredAsBackslashNAndComeBack) {
  struct {
    std::string typed, stored, readBack;
  } const cases[] = {
      {"a\r\nb", "a\\nb", "a\r\nb"},
      {"\r\n\r\n", "\\n\\n", "\r\n\r\n"},
      {"a\rb\nc\n\r", "a\rb\nc\n\r", "a\rb\nc\n\r"},  // lone CR and LF stay as they are
      {kSo + "n", kSo + "n", kSo + "n"},              // a trail byte 0x5C never starts a pair
      {kHyo + "n\r\n" + kSo, kHyo + "n\\n" + kSo, kHyo + "n\r\n" + kSo},
      {"C:\\new", "C:\\new", "C:\r\new"},  // a typed backslash-n becomes a line break
      {"", "", ""},
      {"\x83", "\x83", "\x83"},  // a lead byte at the very end
      // A stand-in for what CP932 lacks (Arabic beh, D8 A8) whose trail byte is 0x5C.
      {cp932::FromUtf8("\xD8\xA8") + "n\r\n", cp932::FromUtf8("\xD8\xA8") + "n\\n",
       cp932::FromUtf8("\xD8\xA8") + "n\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(memotext::Encode(c.typed), c.stored) << c.typed;
    EXPECT_EQ(memotext::Encode(c.typed).size(), c.typed.size());
    EXPECT_EQ(memotext::Decode(c.stored), c.readBack) << c.stored;
  }
}

TEST(MemoTextTest, TheListsShowTheMemoInOneLine) {
  struct {
    std::string stored, oneLine;
  } const cases[] = {
      {"ab\\ncd", "abcd"},
      {"\\n\\n", ""},
      {"\\\\nn", ""},          // removing the inner pair joins a backslash and an n
      {"a\\\\nnb\\", "ab\\"},  // and a trailing backslash stays
      {kSo + "n" + kSo + "\\n", kSo + "n" + kSo},
      {"x\\" + kA + "n", "x\\" + kA + "n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(memotext::RemoveLineBreaks(c.stored), c.oneLine) << c.stored;
    // The lists take the one-line form of the stored UTF-8 text: the same text.
    EXPECT_EQ(dbtext::FromStored(memotext::RemoveLineBreaksUtf8(dbtext::ToStored(c.stored))), c.oneLine) << c.stored;
  }
}

TEST(MemoTextTest, TheKeywordMatchesWholeCharactersCaseSensitively) {
  const std::string memo = CP932("メモ");
  struct {
    std::string text, keyword;
    bool listed;
  } const cases[] = {
      {kA, "A", false},  // "A" is the second byte of ア
      {"x" + kA + "A", "A", true},
      {kSo + "n", "\\n", false},
      {kSo + "\\", "\\", true},
      {"abcd", "bc", true},
      {"my memo", "Memo", false},
      {"my Memo", "Memo", true},
      {"a*b", "*", true},
      {"anything", "*", true},
      {"", "*", true},
      {"a*b", "a*", true},  // a keyword merely containing "*" is literal
      {"abc", "a*", false},
      {"**", "**", true},
      {"abc", "**", false},
      {CP932("今日のメモです"), memo, true},
      {CP932("メ"), memo, false},
      {"ab", "abc", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(memokeyword::Filter(c.keyword).Lists(dbtext::ToStored(c.text)), c.listed) << c.text << " / " << c.keyword;
}

}  // namespace
