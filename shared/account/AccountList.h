#pragma once
// The account store "acc.sdb" (in mbox/account under the program folder) and the
// mail profiles it holds, in store order.
//
// File layout, in logical bytes (the file is complemented, see CInvertedFile):
//   0    4   header length, signed 32-bit little-endian; below 100 is refused
//   4    4   next folder number, signed 32-bit little-endian
//   8   92   filler, pseudo-random when the store is made, kept as it is
//   100 ..   the profiles, no count: 30 lines each, one field a line, CR LF ended
// A field holds no CR, LF or NUL and is at most 298 bytes long. The password field
// is stored protected for the user (platform/secret); a password without the
// protection's mark, written by earlier versions, is taken as it stands and is
// protected at the next save.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "shared/account/MailProfile.h"

class CAccountList {
 public:
  static constexpr int kHeaderSize = 100;
  static constexpr std::size_t kMaxFieldLength = 298;

  // Results of Load (a count, or one of these).
  static constexpr int kLoadShortHeader = -1;
  static constexpr int kLoadBadHeader = -2;
  static constexpr int kLoadUnreadable = -3;  // the store exists but cannot be read
  // Results of Save (a count, or one of these). Nothing is written for -5 and -6.
  static constexpr int kSaveCannotCreate = -3;
  static constexpr int kSaveWriteFailed = -4;
  static constexpr int kSaveUnstorableField = -5;  // a field the store cannot hold
  static constexpr int kSaveNotLoaded = -6;

  // A place in the list for the walk; 0 is none.
  using Position = std::size_t;

  // The list as it stands, to go back to when the store refuses a change.
  struct Snapshot {
    std::vector<MailProfile> profiles;
    std::array<unsigned char, kHeaderSize> header{};
    bool loaded = false;
  };

  CAccountList() = default;
  CAccountList(const CAccountList&) = delete;
  CAccountList& operator=(const CAccountList&) = delete;

  // Store path and data folder from the program folder; makes both folders.
  int SetPaths();
  // Replaces the list by the store's contents: the number of profiles, 0 for a
  // store that does not exist yet, or a negative result above (the list is then
  // empty and not loaded, so it can be neither added to nor saved).
  int Load();
  // Writes the header and every profile through a temporary file that replaces
  // the store only once it is complete: the number written, or a negative result.
  int Save();
  // A copy of profile with a new mail folder of its own; 1, or 0 when not loaded,
  // the name is used, a field cannot be stored (nothing is made then) or the folder
  // cannot be made.
  int Add(const MailProfile& profile);
  // Name, user, password, server and APOP flag of the first profile named oldName;
  // 0 when there is none or the edited profile cannot be stored (it stays as it was).
  int Update(const std::string& oldName, const MailProfile& profile);
  int Remove(const std::string& name);
  int FindCopy(const std::string& name, MailProfile* out) const;
  // 1 when a profile other than the one at skip (0: none) has the name.
  int NameExists(Position skip, const std::string& name) const;
  void RemoveAllProfiles();
  Snapshot TakeSnapshot() const;
  // Back to the snapshot. A mail folder that Add made since is removed while it
  // is still empty: left behind, it would make every later Add fail.
  void Restore(const Snapshot& snapshot);

  static int IsFolderWritable(const std::string& folder);
  static int MakeFolders(const std::string& path);

  const std::string& GetDataFolder() const { return m_dataFolder; }
  const std::string& GetStorePath() const { return m_storePath; }
  bool IsLoaded() const { return m_loaded; }
  int GetNextFolderNumber() const;

  // The walk, in store order.
  int GetCount() const { return static_cast<int>(m_profiles.size()); }
  bool IsEmpty() const { return m_profiles.empty(); }
  Position GetHeadPosition() const { return m_profiles.empty() ? 0 : 1; }
  MailProfile& GetNext(Position& pos);
  const MailProfile& GetNext(Position& pos) const;
  MailProfile& GetAt(Position pos) { return *m_profiles.at(pos - 1); }
  const MailProfile& GetAt(Position pos) const { return *m_profiles.at(pos - 1); }

 private:
  std::vector<std::unique_ptr<MailProfile>>::const_iterator FindByName(const std::string& name) const;
  bool ToStoredFields(const MailProfile& profile, std::array<std::string, MailProfile::kFieldCount>* out) const;

  std::vector<std::unique_ptr<MailProfile>> m_profiles;
  bool m_loaded = false;
  std::array<unsigned char, kHeaderSize> m_header{};
  std::string m_storePath;
  std::string m_dataFolder;
};
