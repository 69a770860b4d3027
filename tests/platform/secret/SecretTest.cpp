/*
 * Checks how single values are protected with a key kept in a file: what the file looks like,
 * which texts open again and which are refused. Protect returns a text that Unprotect turns back
 * into the value, and both yield an empty result on failure. The path of the key file is state
 * shared by the tests, so one that moves it sets it again at its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "platform/secret/Secret.h"
#include "tests/support/TestEnv.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Drops the file type bits, so the result compares directly with a mode such as 0600.
  return st.st_mode & 0777;
}

TEST(Secret, KeyIsMadeOnFirstUseBesideTheSettingsStoreAndOnlyForTheUser) {
  const std::string expected = (std::filesystem::path(registry::StoreFilePath()).parent_path() / "secret.key").string();
  EXPECT_EQ(secret::KeyFilePath(), expected);
  // Has to come before the first Protect(), which creates the key.
  EXPECT_FALSE(lumitest::FileExists(expected));
  auto box = secret::Protect("pw");
  ASSERT_TRUE(box);
  ASSERT_TRUE(lumitest::FileExists(expected));
  EXPECT_EQ(ModeOf(expected), 0600u);
  EXPECT_EQ(lumitest::ReadFile(expected).size(), 32u);
  // The key stays: a later value opens with it, and the file is not rewritten.
  const std::string keyBytes = lumitest::ReadFile(expected);
  EXPECT_EQ(secret::Unprotect(*box), "pw");
  EXPECT_EQ(secret::Unprotect(*secret::Protect("again")), "again");
  EXPECT_EQ(lumitest::ReadFile(expected), keyBytes);
}

TEST(Secret, RoundTripsAnyBytesAndWritesNoLineBreakOrNul) {
  // The length is given because the value starts with a NUL, where a plain C string would end.
  const std::string values[] = {"", "a", "p@ss word", std::string("\0\r\n\xff\x81\x5c", 6), std::string(179, 'x')};
  for (const auto& v : values) {
    auto box = secret::Protect(v);
    ASSERT_TRUE(box);
    EXPECT_TRUE(secret::IsProtected(*box));
    EXPECT_EQ(box->find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    EXPECT_EQ(box->size(), secret::ProtectedLength(v.size()));
    EXPECT_EQ(secret::Unprotect(*box), v);
  }
  // Each protection draws a new nonce.
  EXPECT_NE(*secret::Protect("same"), *secret::Protect("same"));
}

TEST(Secret, TellsPlainAndDamagedTextsFromProtectedOnes) {
  const std::string good = *secret::Protect("secret");
  const std::string notProtected[] = {
      "", "secret", "$lsb1$", "$lsb1$not base64!", "$lsb1$AAAA", good.substr(0, good.size() - 1), good + "\r",
  };
  for (const auto& t : notProtected) {
    EXPECT_FALSE(secret::IsProtected(t)) << t;
    EXPECT_FALSE(secret::Unprotect(t)) << t;
  }
  // Well formed but cut or altered: the form is recognised, the value does not open.
  EXPECT_FALSE(secret::Unprotect(good.substr(0, good.size() - 4)));
  std::string altered = good;
  // Index 10 is behind the six characters of "$lsb1$". Exchanging one letter for another keeps the
  // text well formed, so only the check of the content can refuse it.
  altered[10] = altered[10] == 'A' ? 'B' : 'A';
  EXPECT_TRUE(secret::IsProtected(altered));
  EXPECT_FALSE(secret::Unprotect(altered));
}

TEST(Secret, ValueOfAnotherKeyDoesNotOpen) {
  const std::string mine = *secret::Protect("mine");
  secret::SetKeyFilePathForTesting(lumitest::MakeTempDir("otherkey") + "/k");
  EXPECT_FALSE(secret::Unprotect(mine));
  secret::SetKeyFilePathForTesting("");
  // Opening again under the first key shows that the refusal came from the key and not from a
  // damaged text.
  EXPECT_EQ(secret::Unprotect(mine), "mine");
}

TEST(Secret, UnusableKeyFileIsNeverReplaced) {
  const std::string path = lumitest::MakeTempDir("badkey") + "/secret.key";
  secret::SetKeyFilePathForTesting(path);
  // Five bytes can't be a key, which has 32. Replacing the file would make values protected
  // earlier unreadable for good.
  lumitest::WriteFile(path, "short");
  EXPECT_FALSE(secret::Protect("x"));
  EXPECT_EQ(lumitest::ReadFile(path), "short");
  secret::SetKeyFilePathForTesting("");
}

TEST(Secret, LooseKeyFileModeIsTightened) {
  const std::string path = lumitest::MakeTempDir("loose") + "/secret.key";
  secret::SetKeyFilePathForTesting(path);
  const std::string box = *secret::Protect("x");
  ::chmod(path.c_str(), 0644);
  // Opening a value is enough to tighten the mode, with no new Protect() needed.
  EXPECT_EQ(secret::Unprotect(box), "x");
  EXPECT_EQ(ModeOf(path), 0600u);
  secret::SetKeyFilePathForTesting("");
}

TEST(Secret, LongestValueThatFitsALimit) {
  for (std::size_t limit : {secret::ProtectedLength(0), std::size_t{100}, std::size_t{298}}) {
    // The result is the largest length that fits: for a limit of 298, 179 bytes fit and 180 don't.
    const std::size_t n = secret::MaxPlainLength(limit);
    EXPECT_LE(secret::ProtectedLength(n), limit);
    EXPECT_GT(secret::ProtectedLength(n + 1), limit);
  }
  EXPECT_EQ(secret::MaxPlainLength(298), 179u);
}

}  // namespace
