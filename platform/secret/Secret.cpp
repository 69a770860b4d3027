/*
 * Encrypts strings under a key file and writes them as marked Base64 text, and reverses this.
 * Protect and Unprotect both get the key from LoadKey, which makes the file when there is none.
 * The binary body is nonce, then MAC, then ciphertext; DecodeBody checks that form for IsProtected
 * and Unprotect without touching the key.
 */
#include "platform/secret/Secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/Registry.h"

namespace secret {
namespace {

constexpr std::string_view kMark = "$lsb1$";
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// Guards the override and the making of the key. KeyFilePath must not lock it: LoadKey calls that
// with the mutex held, and std::mutex is not recursive.
std::mutex g_mutex;
std::string g_keyPathOverride;

bool SodiumReady() {
  // sodium_init returns 1 when the library was already set up, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A key that wipes itself.
struct Key {
  std::array<unsigned char, kKeyBytes> bytes{};
  ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Loops because read may return fewer bytes than asked. With a 32-byte key, a file of 31 bytes
// fails in the loop and one of 33 at the extra read.
bool ReadExact(int fd, unsigned char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  unsigned char extra;
  return ::read(fd, &extra, 1) == 0;  // exactly the key, nothing more
}

bool WriteAll(int fd, const unsigned char* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// An existing key file must be this user's and readable by nobody else.
bool OpenExistingKey(const std::string& path, Key& key) {
  // O_NOFOLLOW refuses a symbolic link as the last path part. The checks below use the descriptor,
  // so the file checked is the file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  // Mode 0644 leaves 044 under the mask and is narrowed to 0600; if that fails, the key is
  // refused.
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
  ok = ok && ReadExact(fd, key.bytes.data(), key.bytes.size());
  ::close(fd);
  return ok;
}

// Reads the key, making it on first use. A key file that exists but cannot be
// used is never replaced: the secrets stored under it would be lost.
bool LoadKey(Key& key) {
  if (!SodiumReady()) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::string path = KeyFilePath();
  if (path.empty()) return false;
  struct stat st;
  // lstat also sees a dangling link as existing, so no key is made in its place.
  if (::lstat(path.c_str(), &st) == 0) return OpenExistingKey(path, key);
  if (errno != ENOENT) return false;

  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
  }
  // Made under a temporary name and linked into place, so no other process ever
  // reads a key that is only partly written.
  std::string temp = path + ".XXXXXX";
  // The temporary file lies in the key's own folder, as a hard link cannot cross file systems.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  randombytes_buf(key.bytes.data(), key.bytes.size());
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // Unlike rename, link fails with EEXIST instead of replacing a key. OpenExistingKey then
  // overwrites the random bytes in key with the stored ones.
  if (ok && ::link(temp.c_str(), path.c_str()) != 0) {
    // Another process made it first: use that one.
    ok = errno == EEXIST && OpenExistingKey(path, key);
  }
  ::unlink(temp.c_str());
  return ok;
}

std::optional<std::vector<unsigned char>> DecodeBody(std::string_view text) {
  if (text.size() <= kMark.size() || text.substr(0, kMark.size()) != kMark) return std::nullopt;
  if (!SodiumReady()) return std::nullopt;
  const std::string_view body = text.substr(kMark.size());
  std::vector<unsigned char> bin(body.size());
  std::size_t len = 0;
  const char* end = nullptr;
  // The decoder may succeed yet stop early at a foreign character, so end must reach the end of
  // the body. At least 24 + 16 = 40 bytes are needed, which is an empty plain value.
  if (sodium_base642bin(bin.data(), bin.size(), body.data(), body.size(), nullptr, &len, &end, kBase64) != 0 ||
      end != body.data() + body.size() || len < kNonceBytes + kMacBytes) {
    return std::nullopt;
  }
  bin.resize(len);
  return bin;
}

}  // namespace

std::string KeyFilePath() {
  if (!g_keyPathOverride.empty()) return g_keyPathOverride;
  const std::filesystem::path store(registry::StoreFilePath());
  return (store.parent_path() / "secret.key").string();
}

void SetKeyFilePathForTesting(const std::string& utf8Path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_keyPathOverride = utf8Path;
}

std::size_t ProtectedLength(std::size_t plainLength) {
  // The library's length counts the terminating NUL, hence the -1. For an empty value: 6 for the
  // mark and 56 for 40 bytes in Base64, so 62.
  return kMark.size() + sodium_base64_ENCODED_LEN(kNonceBytes + kMacBytes + plainLength, kBase64) - 1;
}

std::size_t MaxPlainLength(std::size_t limit) {
  if (ProtectedLength(0) > limit) return 0;
  // Base64 grows four characters at a time, so several lengths share one size: a limit of 65 gives
  // 2, and 66 gives 3.
  std::size_t n = 0;
  while (ProtectedLength(n + 1) <= limit) ++n;
  return n;
}

bool IsProtected(std::string_view text) { return DecodeBody(text).has_value(); }

std::optional<std::string> Protect(std::string_view plain) {
  Key key;
  if (!LoadKey(key)) return std::nullopt;
  std::vector<unsigned char> bin(kNonceBytes + kMacBytes + plain.size());
  // A new nonce for each call: reusing one under the same key would break the cipher's secrecy.
  randombytes_buf(bin.data(), kNonceBytes);
  crypto_secretbox_easy(bin.data() + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                        bin.data(), key.bytes.data());
  std::string out(kMark);
  std::string b64(sodium_base64_ENCODED_LEN(bin.size(), kBase64), '\0');
  sodium_bin2base64(b64.data(), b64.size(), bin.data(), bin.size(), kBase64);
  b64.resize(b64.size() - 1);  // the terminating NUL
  out += b64;
  return out;
}

std::optional<std::string> Unprotect(std::string_view text) {
  auto bin = DecodeBody(text);
  if (!bin) return std::nullopt;
  Key key;
  if (!LoadKey(key)) return std::nullopt;
  // Cannot go below zero, since DecodeBody refuses shorter bodies.
  std::string plain(bin->size() - kNonceBytes - kMacBytes, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), bin->data() + kNonceBytes,
                                 bin->size() - kNonceBytes, bin->data(), key.bytes.data()) != 0) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace secret
