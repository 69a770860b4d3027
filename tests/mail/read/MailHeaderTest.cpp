// The header reader on real-shaped headers: encoded words (ISO-2022-JP and UTF-8,
// B and Q) folded over lines, raw ISO-2022-JP, dates in several zones, the
// transfer encoding and the body's charset; only the top-level header counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/read/MailHeader.h"
#include "platform/Cp932.h"

namespace {

CMailHeader Parse(const std::vector<std::string>& lines) {
  CMailHeader h;
  for (const auto& l : lines) h.ParseLine(l);
  return h;
}

std::string U(const std::string& cp932Text) { return cp932::ToUtf8(cp932Text); }

std::string JapanDate(const CMailHeader& h) {
  const MailDateFields f = h.GetDate().JapanFields();
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
  return text;
}

TEST(MailHeaderTest, SubjectsFromsAndTosDecode) {
  struct Case {
    std::vector<std::string> lines;
    std::string subject;
  };
  const std::vector<Case> cases = {
      {{"Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?="}, "日本語の件名"},
      // Two words with a blank between them keep the blank.
      {{"Subject: =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?= =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?="}, "テスト テスト"},
      // Folded: the continuation drops only its first white-space byte.
      {{"Subject: =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?=", " =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?="}, "テストテスト"},
      {{"Subject: Re: =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?= (2)"}, "Re: テスト (2)"},
      // A Base64 group split over two encoded words carries.
      {{"Subject: =?iso-2022-jp?b?GyRCJUYl?=", "\t=?iso-2022-jp?b?OSVIGyhC?="}, "テスト"},
      // Raw ISO-2022-JP; a raw ESC sends the rest, words included, through the decoder.
      {{"Subject: \x1B$B%F%9%H\x1B(B ok"}, "テスト ok"},
      {{"Subject: a\x1B$B%F\x1B(B =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?="}, "aテ =?iso-2022-jp?b?GyRCJUYlOSVIGyhC?="},
      // Q words in ISO-2022-JP and other charsets stay as they are.
      {{"Subject: =?iso-2022-jp?q?abc?="}, "=?iso-2022-jp?q?abc?="},
      {{"Subject: =?iso-8859-1?q?caf=E9?="}, "=?iso-8859-1?q?caf=E9?="},
      // UTF-8 words, B and Q, converted; a character CP932 lacks becomes 〓.
      {{"Subject: =?UTF-8?B?5Lu25ZCN8J+YgOOBp+OBmQ==?="}, "件名〓です"},
      {{"Subject: =?utf-8?q?=E9=88=B4=E6=9C=A8_san?="}, "鈴木 san"},
      // A UTF-8 character split between two folded words is joined.
      {{"Subject: =?UTF-8?B?5Lu2?=", " =?UTF-8?B?5ZCN?="}, "件名"},
      {{"Subject: =?UTF-8?Q?=E4=BB?=", " =?UTF-8?Q?=B6!?="}, "件!"},
      // One left split before plain text becomes 〓.
      {{"Subject: =?UTF-8?Q?=E4=BB?= x"}, "〓 x"},
      {{"Subject: =?UTF-8?Q?=E4=BB?="}, "〓"},
      // No blank after the colon: not the Subject.
      {{"Subject:text"}, ""},
      {{"SUBJECT: text"}, "text"},
      // A second Subject adds to the first.
      {{"Subject: one", "Subject: two"}, "onetwo"},
      // A continuation after an unknown field is ignored.
      {{"Subject: a", "X-Other: b", " c"}, "a"},
      // An unterminated word takes the rest of the line.
      {{"Subject: =?iso-2022-jp?b?GyRCJUYlOSVIGyhC"}, "テスト"},
  };
  for (const Case& c : cases) {
    const CMailHeader h = Parse(c.lines);
    EXPECT_EQ(U(h.GetSubject()), c.subject) << c.lines[0];
  }
}

TEST(MailHeaderTest, SenderAddress) {
  struct Case {
    std::string from;
    std::string decoded;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"From: =?iso-2022-jp?b?GyRCOzNFREJATzobKEI=?= <taro@example.jp>", "山田太郎 <taro@example.jp>",
       "taro@example.jp"},
      {"From: =?UTF-8?Q?=E9=88=B4=E6=9C=A8?= <suzuki@example.com>", "鈴木 <suzuki@example.com>", "suzuki@example.com"},
      {"From:  \tplain@example.com \t", " \tplain@example.com \t", "plain@example.com"},
      {"From: odd> <x@y", "odd> <x@y", "odd> <x@y"},
  };
  for (const Case& c : cases) {
    const CMailHeader h = Parse({c.from});
    EXPECT_EQ(U(h.GetFrom()), c.decoded);
    EXPECT_EQ(U(h.GetFromAddress()), c.address);
  }
  const CMailHeader to = Parse({"To: =?iso-2022-jp?b?GyRCOzNFREJATzobKEI=?= <taro@example.jp>"});
  EXPECT_EQ(U(to.GetTo()), "山田太郎 <taro@example.jp>");
}

TEST(MailHeaderTest, DatesInJapanTime) {
  struct Case {
    std::string date;
    std::string japan;
  };
  const std::vector<Case> cases = {
      {"Tue, 5 Dec 2000 10:20:30 +0000", "2000/12/05 19:20:30"},
      {"Tue, 5 Dec 2000 10:20:30 -0500", "2000/12/06 00:20:30"},
      {"Tue, 5 Dec 2000 10:20:30 +0900", "2000/12/05 10:20:30"},
      {"Tue, 5 Dec 2000 10:20:30 JST", "2000/12/05 10:20:30"},
      {"Tue, 5 Dec 2000 10:20:30 EST", "2000/12/06 00:20:30"},
      {"Tue, 5 Dec 2000 10:20:30 gmt", "2000/12/05 19:20:30"},
      {"Tue, 5 Dec 2000 10:20:30 +0530", "2000/12/05 13:50:30"},
      {"Tue, 5 Dec 2000 10:20:30 +0900 (JST)", "2000/12/05 10:20:30"},
      {"5 Dec 2000 10:20 +0900", "2000/12/05 10:20:00"},
      {"5 dec 2000 10:20 +0900", "2000/12/05 10:20:00"},
      {"5 DEC 2000 10:20 +0900", "2000/12/05 10:20:00"},
      // Crossing midnight, the end of a month and of a year into +0900.
      {"Sun, 31 Dec 2023 20:00:00 -0800", "2024/01/01 13:00:00"},
      {"Thu, 29 Feb 2024 23:30:00 +0000", "2024/03/01 08:30:00"},
      {"Mon, 1 Jan 2024 01:00:00 +1300", "2023/12/31 21:00:00"},
      // Two-digit years count from 2000.
      {"Tue, 5 Dec 00 10:20:30 +0900", "2000/12/05 10:20:30"},
      {"Fri, 5 Dec 03 10:20:30 +0900", "2003/12/05 10:20:30"},
      // 2099 does not fit the time type, and a date without its month is no date.
      {"Tue, 5 Dec 99 10:20:30 +0900", "2000/01/01 00:00:00"},
      {"Tue, 5 Dec 1999 10:20:30 +0900", "2000/01/01 00:00:00"},
      {"Tue 5 Dec 2000 10:20:30 +0900", "2000/01/01 00:00:00"},
      {"garbage", "2000/01/01 00:00:00"},
      {"", "2000/01/01 00:00:00"},
      {"Tue, 5 Dec 2000", "2000/01/01 00:00:00"},
      // The last second the time type holds, and one past it.
      {"Tue, 19 Jan 2038 03:14:07 +0000", "2038/01/19 12:14:07"},
      {"Tue, 19 Jan 2038 03:14:08 +0000", "2000/01/01 00:00:00"},
      // Absurd numbers are no date, and never overflow.
      {"5 Dec 99999999999999999999 10:20 +0900", "2000/01/01 00:00:00"},
      {"99999999999 Dec 2000 99999999999:99999999999 +0900", "2000/01/01 00:00:00"},
  };
  for (const Case& c : cases) {
    const CMailHeader h = Parse({"Date: " + c.date});
    EXPECT_EQ(JapanDate(h), c.japan) << c.date;
  }
  // A second complete Date replaces the first; an incomplete one does not.
  EXPECT_EQ(JapanDate(Parse({"Date: 5 Dec 2000 10:20 +0900", "Date: 6 Dec 2000 11:00 +0900"})), "2000/12/06 11:00:00");
  EXPECT_EQ(JapanDate(Parse({"Date: 5 Dec 2000 10:20 +0900", "Date: nonsense"})), "2000/12/05 10:20:00");
}

TEST(MailHeaderTest, TransferEncodingAndCharset) {
  struct Case {
    std::vector<std::string> lines;
    bool base64, qp, utf8;
  };
  const std::vector<Case> cases = {
      {{"Content-Transfer-Encoding: base64"}, true, false, false},
      {{"Content-Transfer-Encoding: BASE64  "}, true, false, false},
      {{"Content-Transfer-Encoding: Quoted-Printable"}, false, true, false},
      {{"Content-Transfer-Encoding: 7bit"}, false, false, false},
      {{"Content-Transfer-Encoding: base64 (comment)"}, false, false, false},
      {{"Content-Transfer-Encoding:\tbase64"}, false, false, false},
      {{"Content-Type: text/plain; charset=UTF-8"}, false, false, true},
      {{"Content-Type: text/plain; charset=\"utf-8\""}, false, false, true},
      {{"content-type: text/plain;", "\tCharset = utf-8; format=flowed"}, false, false, true},
      {{"Content-Type: text/plain; charset=iso-2022-jp"}, false, false, false},
      {{"Content-Type: text/plain; charset=\"utf-8\"; x=1"}, false, false, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    lines.push_back("");
    const CMailHeader h = Parse(lines);
    EXPECT_FALSE(h.IsInHeader());
    EXPECT_EQ(h.IsBase64(), c.base64) << c.lines[0];
    EXPECT_EQ(h.IsQuotedPrintable(), c.qp) << c.lines[0];
    EXPECT_EQ(h.IsUtf8Body(), c.utf8) << c.lines[0];
  }
}

TEST(MailHeaderTest, OnlyTheTopLevelHeaderIsRead) {
  const CMailHeader h =
      Parse({"Subject: top", "Content-Type: multipart/mixed; boundary=\"b\"", "", "--b", "Subject: part",
             "Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: base64", ""});
  EXPECT_FALSE(h.IsInHeader());
  EXPECT_EQ(h.GetSubject(), "top");
  EXPECT_FALSE(h.IsBase64());
  EXPECT_FALSE(h.IsUtf8Body());
}

}  // namespace
