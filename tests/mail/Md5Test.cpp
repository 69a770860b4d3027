/*
 * Checks the MD5 class against known digests and then checks its two ways of use against each
 * other: one call for a whole string, or Init, repeated Update and Final for data in pieces. The
 * inputs are chosen around the 64-byte block, where buffering and padding can go wrong.
 */
#include <gtest/gtest.h>

#include <string>

#include "mail/Md5.h"

namespace {

struct DigestCase {
  std::string input;
  const char* digest;
};

TEST(Md5, GivesThePublishedDigests) {
  // Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 still fits one block, while
  // 56 bytes need a second.
  const DigestCase cases[] = {
      // RFC 1321, appendix A.5
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // The APOP example of RFC 1939: greeting stamp followed by the secret.
      {"<1896.697170952@dbc.mtview.ca.us>tanstaaf", "c4c9334bac560ecc979e58001b3e22fb"},
      // Around the padding boundaries: the length no longer fits the first block at 56.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
      {std::string(127, 'a'), "020406e1d05cdc2aa287641f7ae2cc39"},
      {std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
  };
  // Each call must start from a fresh state, or the second case would already fail.
  CMD5 md5;  // one object, used again for every case
  for (const auto& c : cases) EXPECT_EQ(md5.GetMD5String(c.input), c.digest) << "length " << c.input.size();
}

TEST(Md5, DigestsBytesOfEveryValueIncludingNul) {
  std::string bytes;
  // 5 * 256 = 1280 bytes are exactly 20 blocks, so the padding fills a block of its own.
  for (int round = 0; round < 5; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  EXPECT_EQ(CMD5().GetMD5String(bytes), "82829f1f3f2bb0f18b25f278e5bba8bd");
}

// The high half of each byte comes first, in lower case, to match GetMD5String.
std::string Hex(const unsigned char d[16]) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    s += kHex[d[i] >> 4];
    s += kHex[d[i] & 15];
  }
  return s;
}

TEST(Md5, PiecewiseUpdatesGiveTheSameDigestAsOne) {
  std::string text;
  // The pattern repeats every 53 bytes, out of step with the block size, so neighbouring blocks
  // differ.
  for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char>('A' + i % 53));
  const std::string whole = CMD5().GetMD5String(text);
  // Pieces that straddle, fill and exactly end the 64-byte block in every way.
  for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    CMD5 md5;
    md5.Init();
    // The last piece is cut to what remains: with 65, fifteen pieces cover 975 bytes and 25 are
    // left.
    for (std::size_t at = 0; at < text.size(); at += piece)
      md5.Update(text.data() + at, std::min(piece, text.size() - at));
    unsigned char digest[16];
    md5.Final(digest);
    EXPECT_EQ(Hex(digest), whole) << "pieces of " << piece;
  }
}

TEST(Md5, MillionTimesA) {
  CMD5 md5;
  md5.Init();
  const std::string chunk(1000, 'a');
  // Each chunk is 15 blocks and 40 bytes, so the buffered rest keeps shifting between calls.
  for (int i = 0; i < 1000; ++i) md5.Update(chunk.data(), chunk.size());
  unsigned char digest[16];
  md5.Final(digest);
  EXPECT_EQ(Hex(digest), "7707d6ae4e027c70eea2a935c2296f21");
}

}  // namespace
