#include <gtest/gtest.h>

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

TEST(Cp932, BadBytesAreReplacedNotDropped) {
  EXPECT_EQ(cp932::ToUtf8(std::string("a\x81")), "a\xEF\xBF\xBD");
  EXPECT_EQ(cp932::FromUtf8("\xF0\x9F\x98\x80x"), "?x");  // not in the code page
}

TEST(Cp932, CutNeverSplitsACharacter) {
  std::string sj = cp932::FromUtf8("aあい");  // 1 + 2 + 2 bytes
  EXPECT_EQ(cp932::CutAtCharBoundary(sj, 2), "a");
  EXPECT_EQ(cp932::CutAtCharBoundary(sj, 3), sj.substr(0, 3));
  EXPECT_EQ(cp932::CutAtCharBoundary(sj, 99), sj);
}

TEST(Cp932, CompareNoCaseFoldsOnlyAscii) {
  EXPECT_EQ(cp932::CompareNoCase("Lumivera2001.EXE", "lumivera2001.exe"), 0);
  // 0x83 0x61 (ャ) must not equal 0x83 0x41 (ア) through folding its trail byte.
  EXPECT_NE(cp932::CompareNoCase("\x83\x61", "\x83\x41"), 0);
  EXPECT_LT(cp932::CompareNoCase("abc", "abd"), 0);
  EXPECT_GT(cp932::CompareNoCase("abcd", "abc"), 0);
}
