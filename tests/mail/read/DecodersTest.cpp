// The transfer and character decoders of mail: Base64 and quoted-printable
// vectors, groups and pairs split across calls, ISO-2022-JP against nkf and
// against the CP932 table of the platform's iconv.
#include <gtest/gtest.h>

#include <QProcess>

#include <string>
#include <vector>

#include "mail/read/Base64Decoder.h"
#include "mail/read/JisDecoder.h"
#include "mail/read/QPDecoder.h"
#include "mail/read/Utf8Decoder.h"
#include "platform/Cp932.h"

namespace {

std::string RunFilter(const QString& program, const QStringList& args, const std::string& input) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(5000)) return "<cannot start>";
  p.write(input.data(), static_cast<qint64>(input.size()));
  p.closeWriteChannel();
  p.waitForFinished(10000);
  const QByteArray out = p.readAllStandardOutput();
  return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

TEST(Base64DecoderTest, CharacterValues) {
  struct Case {
    unsigned char c;
    int value;
  };
  const std::vector<Case> cases = {{'A', 0},  {'Z', 25},  {'a', 26},  {'z', 51}, {'0', 52},  {'9', 61},
                                   {'+', 62}, {'/', 63},  {'=', -1},  {' ', -2}, {'\r', -2}, {'\n', -2},
                                   {'-', -2}, {0x80, -2}, {0xFF, -2}, {0, -2}};
  for (const Case& c : cases) EXPECT_EQ(CBase64Decoder::DecodeChar(c.c), c.value) << int(c.c);
}

TEST(Base64DecoderTest, Rfc4648VectorsAndMalformedGroups) {
  struct Case {
    const char* in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QQ==", "A"},
      // Bytes outside the alphabet are skipped, wherever they stand.
      {"Q U\r\nJ\tD", "ABC"},
      {"QU-JD!", "ABC"},
      // A pad ends the call: the rest of the source is not looked at.
      {"QQ==QUJD", "A"},
      {"QUI=QUJD", "AB"},
      // A pad in the first or second place of a group gives nothing.
      {"====", ""},
      {"Q===", ""},
      {"QUJD=QQQ", "ABC"},
      {"QUJDQ=QQQUJD", "ABC"},
      // A decoded zero byte ends the text.
      {"QQBC", "A"},
      {"AEFC", ""},
      // The whole byte range comes back.
      {"/+8A", "\xFF\xEF"},
  };
  for (const Case& c : cases) {
    CBase64Decoder d;
    EXPECT_EQ(d.DecodeString(c.in), c.out) << c.in;
  }
}

TEST(Base64DecoderTest, GroupsCarryAcrossCallsUntilReset) {
  const std::string text = "QUJDREVGR0hJ";  // ABCDEFGHI
  for (std::size_t split = 0; split <= text.size(); ++split) {
    CBase64Decoder d;
    std::string out = d.DecodeString(text.substr(0, split));
    out += d.DecodeString(text.substr(split));
    EXPECT_EQ(out, "ABCDEFGHI") << split;
  }
  CBase64Decoder d;
  EXPECT_EQ(d.DecodeString("QU"), "");
  EXPECT_EQ(d.DecodeString("JD"), "ABC");
}

TEST(Base64DecoderTest, ResetForgetsTheCarriedCharacters) {
  CBase64Decoder d;
  EXPECT_EQ(d.DecodeString("QU"), "");
  d.Reset();
  // "JDQU" is now a group of its own; "JD" stays carried and completes with "QU".
  EXPECT_EQ(Hex(d.DecodeString("JDQUJD")), Hex("\x24\x34\x14"));
  EXPECT_EQ(Hex(d.DecodeString("QU")), Hex("\x24\x34\x14"));
}

TEST(Base64DecoderTest, CapacityIsNeverExceeded) {
  const std::string src = "QUJDREVG";  // ABCDEF
  struct Case {
    int capacity;
    int result;
    std::string written;
  };
  const std::vector<Case> cases = {{0, -1, ""},      {1, -1, "A"},      {3, -1, "ABC"},
                                   {5, -1, "ABCDE"}, {6, -1, "ABCDEF"}, {7, 6, "ABCDEF"}};
  for (const Case& c : cases) {
    CBase64Decoder d;
    std::string buf(10, '#');
    const int r = d.Decode(reinterpret_cast<const unsigned char*>(src.data()), static_cast<int>(src.size()),
                           reinterpret_cast<unsigned char*>(buf.data()), c.capacity);
    EXPECT_EQ(r, c.result) << c.capacity;
    EXPECT_EQ(buf.substr(0, c.written.size()), c.written) << c.capacity;
    EXPECT_EQ(buf.substr(c.written.size()), std::string(10 - c.written.size(), '#')) << c.capacity;
  }
}

TEST(Base64DecoderTest, LongTextHasNoLengthCap) {
  std::string encoded, expected;
  for (int i = 0; i < 2000; ++i) {
    encoded += "QUJD";
    expected += "ABC";
  }
  CBase64Decoder d;
  EXPECT_EQ(d.DecodeString(encoded), expected);
}

TEST(QPDecoderTest, Lines) {
  struct Case {
    const char* in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"abc=", "abc"},
      {"a=3Db", "a=b\r\n"},
      {"", "\r\n"},
      {"=", ""},
      {"abc=4", "abc=4\r\n"},
      {"=00", "\r\n"},
      {"x=00y", "xy\r\n"},
      {"=3D=3D", "==\r\n"},
      {"=e3=81=82", "\xE3\x81\x82\r\n"},
      {"=E3=81=82=", "\xE3\x81\x82"},
      {"caf=C3=A9 ok", "caf\xC3\xA9 ok\r\n"},
      // "=" before two bytes that are not both hexadecimal takes them and gives nothing.
      {"a=ZZb", "ab\r\n"},
      {"a=4Gb", "ab\r\n"},
      {"a= b", "a\r\n"},
      // A "=" with fewer than two bytes after it stays.
      {"a=4", "a=4\r\n"},
      {"==", "="},
      {"tab\there", "tab\there\r\n"},
  };
  CQPDecoder d;
  for (const Case& c : cases) EXPECT_EQ(d.DecodeLine(c.in), c.out) << c.in;
}

TEST(QPDecoderTest, SoftBreaksJoinLines) {
  CQPDecoder d;
  const std::vector<std::string> lines = {"Now's the time =", "for all folk to come=", " to the aid of their country."};
  std::string out;
  for (const auto& l : lines) out += d.DecodeLine(l);
  EXPECT_EQ(out, "Now's the time for all folk to come to the aid of their country.\r\n");
}

// ESC $ B ... ESC ( B around JIS pairs.
std::string Jis(const std::string& pairs) { return "\x1B$B" + pairs + "\x1B(B"; }

TEST(JisDecoderTest, PairsEscapesAndInvalidBytes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {Jis("\x30\x21"), "\x88\x9F"},         // 亜
      {"\x1B$@\x30\x21\x1B(J", "\x88\x9F"},  // the older escapes
      {"ab" + Jis("\x24\x22\x24\x24") + "cd",
       "ab\x82\xA0\x82\xA2"
       "cd"},  // あい
      {Jis("\x21\x21"), "\x81\x40"},
      {Jis("\x7E\x7E"), "\xEF\xFC"},                  // first and last cell
      {Jis("\x21\x5F\x21\x60"), "\x81\x7E\x81\x80"},  // both sides of 0x5F
      {Jis("\x22\x21"), "\x81\x9F"},                  // an even row
      {Jis("\x20\x21\x30\x21"), "\x88\x9F"},          // a pair outside the range: dropped
      {Jis("\x30\x7F"), ""},
      {"\x1B(Ia", "\x1B(Ia"},  // not one of the four escapes
      {"a\x1B", "a\x1B"},
      {"a\x1B$", "a\x1B$"},  // too short for an escape
  };
  for (const Case& c : cases) {
    CJisDecoder d;
    EXPECT_EQ(Hex(d.Decode(c.in)), Hex(c.out)) << Hex(c.in);
  }
}

TEST(JisDecoderTest, ModeAndPendingByteCarryAcrossCalls) {
  const std::string text = Jis("\x30\x21\x30\x22\x30\x23") + "x";
  CJisDecoder whole;
  const std::string expected = whole.Decode(text);
  EXPECT_EQ(Hex(expected), Hex("\x88\x9F\x88\xA0\x88\xA1x"));
  // Splits inside the two-byte run, at odd and even places.
  for (std::size_t split = 3; split <= 9; ++split) {
    CJisDecoder d;
    std::string out = d.Decode(text.substr(0, split));
    out += d.Decode(text.substr(split));
    EXPECT_EQ(Hex(out), Hex(expected)) << split;
  }
  // Reset between the calls drops the pending byte and goes back to one-byte mode.
  CJisDecoder d;
  EXPECT_EQ(Hex(d.Decode("\x1B$B\x30")), "");
  EXPECT_TRUE(d.InTwoByteMode());
  d.Reset();
  EXPECT_FALSE(d.InTwoByteMode());
  EXPECT_EQ(d.Decode("\x21\x30"), "\x21\x30");
}

TEST(JisDecoderTest, StrayEscape) {
  // One-byte mode: a lone ESC at the end of a call is output as it is.
  CJisDecoder one;
  EXPECT_EQ(one.Decode("a\x1B"), "a\x1B");
  EXPECT_EQ(one.Decode("$Bx"), "$Bx");
  // Two-byte mode: it becomes the pending byte, and an escape split right after it
  // is recognised.
  CJisDecoder two;
  EXPECT_EQ(Hex(two.Decode("\x1B$B\x30\x21\x1B")), Hex("\x88\x9F"));
  EXPECT_EQ(two.Decode("(Bok"), "ok");
  EXPECT_FALSE(two.InTwoByteMode());
  // ESC and one byte in two-byte mode are an invalid pair.
  CJisDecoder pair;
  EXPECT_EQ(Hex(pair.Decode("\x1B$B\x1B"
                            "A\x30\x21")),
            Hex("\x88\x9F"));
}

TEST(JisDecoderTest, WindowsExtendedRowsGiveTheirCp932Codes) {
  struct Case {
    std::string jis;
    std::string sjis;
    const char* utf8;
  };
  const std::vector<Case> cases = {
      {"\x2D\x21", "\x87\x40", "①"},  {"\x2D\x34", "\x87\x53", "⑳"}, {"\x2D\x35", "\x87\x54", "Ⅰ"},
      {"\x2D\x3E", "\x87\x5D", "Ⅹ"},  {"\x2D\x62", "\x87\x82", "№"}, {"\x2D\x6A", "\x87\x8A", "㈱"},
      {"\x79\x21", "\xED\x40", "纊"}, {"\x7C\x71", "\xEE\xEF", "ⅰ"}, {"\x7C\x7E", "\xEE\xFC", "＂"},
  };
  for (const Case& c : cases) {
    CJisDecoder d;
    const std::string out = d.Decode(Jis(c.jis));
    EXPECT_EQ(Hex(out), Hex(c.sjis)) << c.utf8;
    EXPECT_EQ(cp932::ToUtf8(out), c.utf8);
  }
}

TEST(JisDecoderTest, AgreesWithNkfOnJapaneseText) {
  const std::string utf8 =
      "日本語のメールです。漢字、ひらがな、カタカナ、ＡＢＣ全角英数と半角ABC123が混ざります。\n"
      "二行目：記号「」『』【】・ー〜〒※→←↑↓。\n";
  const std::string jis = RunFilter("nkf", {"-W", "-j", "--no-best-fit-chars"}, utf8);
  ASSERT_NE(jis.find('\x1B'), std::string::npos);
  const std::string reference = RunFilter("nkf", {"-J", "-s"}, jis);
  CJisDecoder d;
  EXPECT_EQ(Hex(d.Decode(jis)), Hex(reference));
  // And the same in pieces of three bytes, as a stream of lines would give it
  // (cut between lines, where the escapes sit at line starts).
  CJisDecoder lines;
  std::string out;
  std::size_t start = 0;
  while (start < jis.size()) {
    const auto nl = jis.find('\n', start);
    const std::size_t end = nl == std::string::npos ? jis.size() : nl + 1;
    out += lines.Decode(jis.substr(start, end - start));
    start = end;
  }
  EXPECT_EQ(Hex(out), Hex(reference));
}

TEST(Utf8DecoderTest, ConvertsAndCarriesSplitCharacters) {
  const std::string text = "あa😀b〜";  // 😀 is not in CP932
  const std::string expected =
      "\x82\xA0"
      "a\x81\xAC"
      "b\x81\x60";
  for (std::size_t split = 0; split <= text.size(); ++split) {
    CUtf8Decoder d;
    std::string out = d.Decode(text.substr(0, split));
    out += d.Decode(text.substr(split));
    out += d.Flush();
    EXPECT_EQ(Hex(out), Hex(expected)) << split;
  }
  CUtf8Decoder cut;
  EXPECT_EQ(cut.Decode("x\xE3\x81"), "x");
  EXPECT_TRUE(cut.HasPending());
  EXPECT_EQ(Hex(cut.Flush()), Hex("\x81\xAC"));
  CUtf8Decoder bad;
  EXPECT_EQ(Hex(bad.Decode("a\x80z")), Hex("a\x81\xACz"));
}

TEST(Utf8DecoderTest, ABadByteAtTheEndOfACallCostsOneGetaAndNotTheNextCall) {
  // A Latin-1 byte ending one call waits: it might begin a character.
  CUtf8Decoder split;
  EXPECT_EQ(split.Decode("caf\xE9"), "caf");
  EXPECT_EQ(Hex(split.Decode(" au lait")), Hex("\x81\xAC au lait"));
  EXPECT_FALSE(split.HasPending());
  // A start that can no longer be well formed does not wait.
  CUtf8Decoder malformed;
  EXPECT_EQ(Hex(malformed.Decode("x\xE0\x80")), Hex("x\x81\xAC\x81\xAC"));
  EXPECT_FALSE(malformed.HasPending());
}

}  // namespace
