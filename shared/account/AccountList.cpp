#include "shared/account/AccountList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/secret/Secret.h"
#include "shared/ModulePath.h"
#include "shared/account/InvertedFile.h"

namespace {

constexpr std::size_t kFieldWindow = 300;  // text and CR LF of the longest field

std::int32_t GetInt32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void PutInt32(unsigned char* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The next field line at pos, read through a window as the store's readers do:
// the text up to the first NUL of the window must hold a CR LF.
bool NextField(std::string_view data, std::size_t& pos, std::string* field) {
  if (pos >= data.size()) return false;
  std::string_view window = data.substr(pos, kFieldWindow);
  window = window.substr(0, window.find('\0'));
  const std::size_t crlf = window.find("\r\n");
  if (crlf == std::string_view::npos) return false;
  field->assign(window.substr(0, crlf));
  pos += crlf + 2;
  return true;
}

bool Storable(const std::string& text) {
  return text.size() <= CAccountList::kMaxFieldLength &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// The password as held in memory: a protected value opens to the password; one
// that does not open (another user's key, damage) is kept as stored.
std::string UsablePassword(const std::string& stored) {
  if (!secret::IsProtected(stored)) return stored;
  if (auto plain = secret::Unprotect(stored)) return *plain;
  return stored;
}

}  // namespace

int CAccountList::SetPaths() {
  const std::string programDir = CModulePath().GetModuleDir();
  const std::string accountFolder = programDir + "/mbox/account";
  m_dataFolder = programDir + "/mbox/data";
  m_storePath = accountFolder + "/acc.sdb";
  MakeFolders(accountFolder);
  MakeFolders(m_dataFolder);
  return 1;
}

int CAccountList::Load() {
  RemoveAllProfiles();
  // Until this load succeeds the list is not the store's: it must not be saved.
  m_loaded = false;
  if (!fsys::Exists(m_storePath)) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (auto& b : m_header) b = static_cast<unsigned char>(std::rand() % 256);
    PutInt32(&m_header[0], kHeaderSize);
    PutInt32(&m_header[4], 0);
    m_loaded = true;
    return 0;
  }

  std::string data;
  try {
    CInvertedFile file;
    if (!file.Open(m_storePath, CFile::modeRead | CFile::shareExclusive)) return kLoadUnreadable;
    data = file.ReadToEnd();
    file.Close();
  } catch (const CFileException&) {
    return kLoadUnreadable;
  }

  if (data.size() < kHeaderSize) return kLoadShortHeader;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (GetInt32(bytes) < kHeaderSize) return kLoadBadHeader;
  std::copy(bytes, bytes + kHeaderSize, m_header.begin());

  std::size_t pos = kHeaderSize;
  for (;;) {
    auto profile = std::make_unique<MailProfile>();
    bool complete = true;
    for (auto& f : profile->field) {
      if (!NextField(data, pos, &f)) {
        complete = false;
        break;
      }
    }
    if (!complete) break;
    profile->field[MailProfile::kPassword] = UsablePassword(profile->field[MailProfile::kPassword]);
    m_profiles.push_back(std::move(profile));
  }
  m_loaded = true;
  return GetCount();
}

bool CAccountList::ToStoredFields(const MailProfile& profile,
                                  std::array<std::string, MailProfile::kFieldCount>* out) const {
  *out = profile.field;
  std::string& password = (*out)[MailProfile::kPassword];
  // A value that could not be opened at loading is written back as it was stored.
  if (!secret::IsProtected(password)) {
    if (password.size() > secret::MaxPlainLength(kMaxFieldLength)) return false;
    auto box = secret::Protect(password);
    if (!box) return false;
    password = std::move(*box);
  }
  for (const auto& f : *out)
    if (!Storable(f)) return false;
  return true;
}

int CAccountList::Save() {
  if (!m_loaded) return kSaveNotLoaded;
  // Everything is made ready first, so a refusal leaves the store untouched.
  std::string content(reinterpret_cast<const char*>(m_header.data()), m_header.size());
  for (const auto& p : m_profiles) {
    std::array<std::string, MailProfile::kFieldCount> stored;
    if (!ToStoredFields(*p, &stored)) return kSaveUnstorableField;
    for (const auto& f : stored) {
      content += f;
      content += "\r\n";
    }
  }

  const std::string temp = m_storePath + "." + std::to_string(fsys::ProcessId()) + ".new";
  CInvertedFile file;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite)) return kSaveCannotCreate;
  // The accounts are the user's own business.
  fsys::SetOwnerOnly(temp);
  try {
    file.Write(content.data(), static_cast<UINT>(content.size()));
    file.Flush();
    file.Close();
  } catch (const CFileException&) {
    file.Abort();
    fsys::RemoveFile(temp);
    return kSaveWriteFailed;
  }
  if (std::rename(fsys::ToFsPath(temp).c_str(), fsys::ToFsPath(m_storePath).c_str()) != 0) {
    fsys::RemoveFile(temp);
    return kSaveWriteFailed;
  }
  return GetCount();
}

int CAccountList::Add(const MailProfile& profile) {
  if (!m_loaded || NameExists(0, profile.Name())) return 0;
  auto record = std::make_unique<MailProfile>(profile);
  char number[16];
  std::snprintf(number, sizeof number, "%08d", GetNextFolderNumber());
  record->field[MailProfile::kFolder] = m_dataFolder + "/usr" + number;
  // A profile the store cannot hold is refused before its folder is made: a folder
  // left behind by a save that is then refused would block every later add.
  std::array<std::string, MailProfile::kFieldCount> stored;
  if (!ToStoredFields(*record, &stored)) return 0;
  // Exactly this one folder, and only when it is new: an existing folder may hold
  // another profile's mails.
  if (!fsys::MakeNewDirectory(record->Folder())) return 0;
  m_profiles.push_back(std::move(record));
  PutInt32(&m_header[4], GetNextFolderNumber() + 1);
  return 1;
}

int CAccountList::Update(const std::string& oldName, const MailProfile& profile) {
  auto it = FindByName(oldName);
  if (it == m_profiles.end()) return 0;
  auto record = std::make_unique<MailProfile>(**it);
  for (int f :
       {MailProfile::kName, MailProfile::kUser, MailProfile::kPassword, MailProfile::kServer, MailProfile::kApop}) {
    record->field[f] = profile.field[f];
  }
  // An edit the store cannot hold is refused, so the other profiles stay saveable.
  std::array<std::string, MailProfile::kFieldCount> stored;
  if (!ToStoredFields(*record, &stored)) return 0;
  m_profiles[it - m_profiles.begin()] = std::move(record);
  return 1;
}

int CAccountList::Remove(const std::string& name) {
  auto it = FindByName(name);
  if (it == m_profiles.end()) return 0;
  m_profiles.erase(it);
  return 1;
}

int CAccountList::FindCopy(const std::string& name, MailProfile* out) const {
  auto it = FindByName(name);
  if (it == m_profiles.end()) return 0;
  *out = **it;
  return 1;
}

int CAccountList::NameExists(Position skip, const std::string& name) const {
  for (std::size_t i = 0; i < m_profiles.size(); ++i)
    if (i + 1 != skip && m_profiles[i]->Name() == name) return 1;
  return 0;
}

void CAccountList::RemoveAllProfiles() { m_profiles.clear(); }

CAccountList::Snapshot CAccountList::TakeSnapshot() const {
  Snapshot s;
  for (const auto& p : m_profiles) s.profiles.push_back(*p);
  s.header = m_header;
  s.loaded = m_loaded;
  return s;
}

void CAccountList::Restore(const Snapshot& snapshot) {
  for (const auto& p : m_profiles) {
    const std::string& folder = p->Folder();
    const bool kept = std::any_of(snapshot.profiles.begin(), snapshot.profiles.end(),
                                  [&folder](const MailProfile& old) { return old.Folder() == folder; });
    if (!kept && !folder.empty()) fsys::RemoveEmptyDirectory(folder);
  }
  m_profiles.clear();
  for (const MailProfile& p : snapshot.profiles) m_profiles.push_back(std::make_unique<MailProfile>(p));
  m_header = snapshot.header;
  m_loaded = snapshot.loaded;
}

int CAccountList::IsFolderWritable(const std::string& folder) {
  // A profile without a folder has none to write to (and must not probe "/").
  if (folder.empty()) return 0;
  const std::string probe = folder + "/test$dir$.$$$";
  CFile file;
  if (!file.Open(probe, CFile::modeCreate | CFile::modeWrite)) return 0;
  file.Close();
  fsys::RemoveFile(probe);
  return 1;
}

int CAccountList::MakeFolders(const std::string& path) {
  fsys::CreateDirectories(path);
  return 1;
}

int CAccountList::GetNextFolderNumber() const { return GetInt32(&m_header[4]); }

MailProfile& CAccountList::GetNext(Position& pos) {
  MailProfile& p = *m_profiles.at(pos - 1);
  pos = pos < m_profiles.size() ? pos + 1 : 0;
  return p;
}

const MailProfile& CAccountList::GetNext(Position& pos) const {
  const MailProfile& p = *m_profiles.at(pos - 1);
  pos = pos < m_profiles.size() ? pos + 1 : 0;
  return p;
}

std::vector<std::unique_ptr<MailProfile>>::const_iterator CAccountList::FindByName(const std::string& name) const {
  for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it)
    if ((*it)->Name() == name) return it;
  return m_profiles.end();
}
