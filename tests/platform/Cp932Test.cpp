#include <gtest/gtest.h>

#include <QString>

#include "platform/Cp932.h"

TEST(Cp932, RoundTripsJapaneseWithTheWindowsTilde) {
  // 0x81 0x60 is the full-width tilde here (not U+301C); "ソ表十能" carry 0x5C as trail byte.
  const std::string utf8 = "予定～ソ表十能";
  std::string sj = cp932::FromUtf8(utf8);
  EXPECT_EQ(sj.substr(4, 2), std::string("\x81\x60"));
  EXPECT_EQ(sj[7], '\x5C');
  EXPECT_EQ(cp932::ToUtf8(sj), utf8);
  EXPECT_EQ(cp932::FromQString(cp932::ToQString(sj)), sj);
  EXPECT_EQ(cp932::FromUtf8("〜"), std::string("\x81\x60"));
}

TEST(Cp932, BadBytesAreReplacedNotDropped) { EXPECT_EQ(cp932::ToUtf8(std::string("a\x81")), "a\xEF\xBF\xBD"); }

// What the code page lacks is carried, never turned into "?": through the system's
// text and back, to UTF-8 and to Qt, every text comes back as it was.
TEST(Cp932, CharactersTheCodePageLacksComeBackAsTheyWere) {
  const std::string texts[] = {
      "caf\xC3\xA9",                         // é
      "\xF0\x9F\x98\x80",                    // an emoji
      "p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC",  // pässwörd€
      "予定～ソ表十能 caf\xC3\xA9 \xE2\x82\xAC ｶﾅ",
      "\xEE\x82\xA9",  // the private-use character whose code a stand-in has
      "a\\b\xD8\xA8",  // Arabic beh: the stand-in of D8 has 0x5C as trail byte
  };
  for (const std::string& utf8 : texts) {
    const std::string text = cp932::FromUtf8(utf8);
    EXPECT_EQ(text.find('?'), std::string::npos) << utf8;
    EXPECT_EQ(cp932::ToUtf8(text), utf8);
    EXPECT_EQ(cp932::ToQString(text), QString::fromUtf8(utf8));
    EXPECT_EQ(cp932::FromQString(QString::fromUtf8(utf8)), text) << utf8;
  }
  // Bytes that are not UTF-8 come back too (a store written by another program).
  EXPECT_EQ(cp932::ToUtf8(cp932::FromUtf8("x\xE9y\xC3")), "x\xE9y\xC3");
  // A stand-in per UTF-8 byte: é is C3 A9.
  EXPECT_EQ(cp932::FromUtf8("\xC3\xA9"), "\xF1\x47\xF0\xEA");
}

TEST(Cp932, TheCharactersOutsideTheCodePageAreNamedOnceEach) {
  const auto outside = [](const char* utf8) {
    std::vector<std::string> named;
    for (const std::string& c : cp932::CharsOutsideCodePage(cp932::FromUtf8(utf8))) named.push_back(cp932::ToUtf8(c));
    return named;
  };
  EXPECT_EQ(outside("p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC \xC3\xA4"),
            (std::vector<std::string>{"\xC3\xA4", "\xC3\xB6", "\xE2\x82\xAC"}));
  EXPECT_EQ(outside("\xF0\x9F\x98\x80\xF0\x9F\x98\x81"),
            (std::vector<std::string>{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"}));
  EXPECT_TRUE(outside("予定～ソ表十能〜 ｶﾅ abc").empty());
  EXPECT_TRUE(cp932::CharsOutsideCodePage("").empty());
}

TEST(Cp932, CutNeverSplitsACharacter) {
  std::string sj = cp932::FromUtf8("aあい");  // 1 + 2 + 2 bytes
  EXPECT_EQ(cp932::CutAtCharBoundary(sj, 2), "a");
  EXPECT_EQ(cp932::CutAtCharBoundary(sj, 3), sj.substr(0, 3));
  EXPECT_EQ(cp932::CutAtCharBoundary(sj, 99), sj);
  // The stand-ins of one character (an emoji: four) are never parted.
  const std::string emoji = cp932::FromUtf8(
      "a\xF0\x9F\x98\x80"
      "b");  // 1 + 8 + 1 bytes
  for (std::size_t n : {1, 2, 5, 8}) EXPECT_EQ(cp932::CutAtCharBoundary(emoji, n), "a") << n;
  EXPECT_EQ(cp932::CutAtCharBoundary(emoji, 9), emoji.substr(0, 9));
}

TEST(Cp932, CompareNoCaseFoldsOnlyAscii) {
  EXPECT_EQ(cp932::CompareNoCase("Lumivera2001.EXE", "lumivera2001.exe"), 0);
  // 0x83 0x61 (ャ) must not equal 0x83 0x41 (ア) through folding its trail byte.
  EXPECT_NE(cp932::CompareNoCase("\x83\x61", "\x83\x41"), 0);
  EXPECT_LT(cp932::CompareNoCase("abc", "abd"), 0);
  EXPECT_GT(cp932::CompareNoCase("abcd", "abc"), 0);
}
