#include "tests/support/LoopbackProfile.h"

#include <gtest/gtest.h>

#include "platform/FsPath.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"

namespace lumitest {
namespace {

// Expects a store without profiles. A failed ASSERT returns only from here, so AddLoopbackProfile
// still undoes its path override.
void StoreProfile(const std::string& user, const std::string& password, std::string* mailFolder) {
  CAccountList accounts;
  accounts.SetPaths();
  ASSERT_EQ(accounts.Load(), 0);
  MailProfile p;
  p.field[MailProfile::kName] = "loopback";
  p.field[MailProfile::kUser] = user;
  p.field[MailProfile::kPassword] = password;
  p.field[MailProfile::kServer] = "127.0.0.1";
  ASSERT_EQ(accounts.Add(p), 1);
  ASSERT_EQ(accounts.Save(), 1);
  // Read back from the list because Add assigns the folder.
  MailProfile stored;
  ASSERT_EQ(accounts.FindCopy("loopback", &stored), 1);
  *mailFolder = stored.Folder();
}

}  // namespace

void AddLoopbackProfile(const std::string& programDir, const std::string& user, const std::string& password,
                        std::string* mailFolder) {
  // The store lives in the program folder, which the program knows by its own path.
  CModulePath::OverrideForTesting(fsys::FromFsPath(programDir));
  StoreProfile(user, password, mailFolder);
  CModulePath::OverrideForTesting("");
}

}  // namespace lumitest
