/*
 * Computes an MD5 digest from input that may arrive in pieces of any size. Init sets the start
 * state, Update collects bytes into 64-byte blocks and passes each full one to Transform, and
 * Final pads the message through Update and writes out the state. All of them share m_ctx, where
 * the fill level of the buffer is not stored but worked out from the bit count. GetMD5String runs
 * the whole sequence for one text.
 */
#include "mail/Md5.h"

#include <cstring>

namespace {

// Chooses bit by bit: y where x has a 1, z where it has a 0. G does the same with z as the
// chooser.
constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }
// n must lie between 1 and 31, as a shift by 32 is undefined; the rounds use 4 to 23. For example,
// 0x80000001 rotated by 4 gives 0x00000018.
constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

template <std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                 std::uint32_t ac) {
  // Only a changes, and the unsigned sums wrap modulo 2^32 as the algorithm requires.
  a += Fn(b, c, d) + x + ac;
  a = RotateLeft(a, s) + b;
}

// Writes the low byte first whatever the machine's byte order: 0x67452301 becomes 01 23 45 67. len
// counts bytes and must be a multiple of 4.
void Encode(unsigned char* out, const std::uint32_t* in, std::size_t len) {
  for (std::size_t i = 0, j = 0; j < len; ++i, j += 4) {
    out[j] = static_cast<unsigned char>(in[i] & 0xff);
    out[j + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xff);
    out[j + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xff);
    out[j + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xff);
  }
}

// The reverse of Encode. Going byte by byte puts no alignment demand on in, so Transform can read
// straight from a caller's data.
void Decode(std::uint32_t* out, const unsigned char* in, std::size_t len) {
  for (std::size_t i = 0, j = 0; j < len; ++i, j += 4) {
    out[i] = static_cast<std::uint32_t>(in[j]) | (static_cast<std::uint32_t>(in[j + 1]) << 8) |
             (static_cast<std::uint32_t>(in[j + 2]) << 16) | (static_cast<std::uint32_t>(in[j + 3]) << 24);
  }
}

}  // namespace

CMD5::CMD5() : m_ctx(std::make_unique<Context>()) { Init(); }
CMD5::~CMD5() = default;

void CMD5::Init() {
  m_ctx->count[0] = m_ctx->count[1] = 0;
  // The four start values that RFC 1321 prescribes.
  m_ctx->state[0] = 0x67452301;
  m_ctx->state[1] = 0xefcdab89;
  m_ctx->state[2] = 0x98badcfe;
  m_ctx->state[3] = 0x10325476;
  std::memset(m_ctx->buffer, 0, sizeof m_ctx->buffer);
}

void CMD5::Update(const void* bytes, std::size_t length) {
  const auto* input = static_cast<const unsigned char*>(bytes);
  // Bits to bytes, modulo 64: after 70 bytes the count is 560 and index is 6. The low word is
  // enough because 2^32 bits are a whole number of blocks. It must be taken before the count
  // grows.
  std::size_t index = (m_ctx->count[0] >> 3) & 0x3F;
  // The bit count is kept modulo 2^64, as two words.
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(m_ctx->count[1]) << 32 | m_ctx->count[0]) + (static_cast<std::uint64_t>(length) << 3);
  m_ctx->count[0] = static_cast<std::uint32_t>(bits);
  m_ctx->count[1] = static_cast<std::uint32_t>(bits >> 32);

  const std::size_t partLen = 64 - index;
  std::size_t i = 0;
  // With index 6 and length 130, 58 bytes complete the buffered block, one block is taken directly
  // from the input (i becomes 122), and the last 8 bytes wait in the buffer.
  if (length >= partLen) {
    std::memcpy(&m_ctx->buffer[index], input, partLen);
    Transform(m_ctx->buffer);
    for (i = partLen; i + 63 < length; i += 64) Transform(&input[i]);
    index = 0;
  }
  // Keeps fewer than 64 bytes for the next call. The test also keeps memcpy away from an empty
  // input, whose pointer may be null.
  if (length > i) std::memcpy(&m_ctx->buffer[index], &input[i], length - i);
}

void CMD5::Final(unsigned char digest[16]) {
  static const unsigned char kPadding[64] = {0x80};
  unsigned char bits[8];
  // Saved before the padding, because Update counts the padding bytes too and the digest needs the
  // length of the message alone.
  Encode(bits, m_ctx->count, 8);
  const std::size_t index = (m_ctx->count[0] >> 3) & 0x3f;
  // Fills up to byte 56 of a block, leaving 8 for the length: index 3 gives 53, index 56 gives 64.
  // At least one byte is always added, and never more than kPadding holds.
  const std::size_t padLen = (index < 56) ? (56 - index) : (120 - index);
  Update(kPadding, padLen);
  // These 8 bytes complete the block, so Update runs the last Transform before the state is read.
  Update(bits, 8);
  Encode(digest, m_ctx->state, 16);
  std::memset(m_ctx.get(), 0, sizeof(Context));
}

std::string CMD5::GetMD5String(std::string_view text) {
  unsigned char digest[16];
  // Drops whatever earlier Update calls had collected.
  Init();
  Update(text.data(), text.size());
  Final(digest);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned char b : digest) {
    // High half first, so the byte 0x0a becomes "0a" and 16 bytes give 32 digits.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0f]);
  }
  return out;
}

void CMD5::Transform(const unsigned char block[64]) {
  // The rounds work on copies, since the old state is still needed for the additions at the end.
  std::uint32_t a = m_ctx->state[0], b = m_ctx->state[1], c = m_ctx->state[2], d = m_ctx->state[3];
  std::uint32_t x[16];
  Decode(x, block, 64);

  // Round 1
  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
  // The variables change places instead of their values: a, d, c and b are updated in turn, each
  // from the three others. The order of the steps is therefore part of the result.
  Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db);
  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
  Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
  Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
  Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
  Step<F>(b, c, d, a, x[15], 22, 0x49b40821);
  // Round 2
  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
  // This round takes every fifth word modulo 16, starting at 1, so each word is used once.
  Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
  Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
  Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
  Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
  Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);
  // Round 3
  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
  // Every third word, starting at 5.
  Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
  Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
  Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
  Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
  Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);
  // Round 4
  Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
  // Every seventh word, starting at 0.
  Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
  Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
  Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
  Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
  Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding to the old state links this block to all blocks before it.
  m_ctx->state[0] += a;
  m_ctx->state[1] += b;
  m_ctx->state[2] += c;
  m_ctx->state[3] += d;
  // x holds a copy of the message block.
  std::memset(x, 0, sizeof x);
}
