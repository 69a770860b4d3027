#pragma once
// Makes the store of a check's mails and the replacement of the id lists that mark
// them as received one step that a crash cannot split. Before the store, the
// journal "store.pending" records what undoes it (the mail counter and the length
// of "newmessage.txt" before it) and the new id lists; once every stored mail is
// on disk the journal becomes "store.committed"; once the id lists are replaced it
// is removed. At the next check an interrupted store is undone (its mails are
// fetched again, once) or, when it was committed, the id lists are replaced from
// the journal (its mails are not fetched again).
//
// Journal, complemented like the id lists, one item a line (CR LF):
//   the mail number stored last before the store (-1: no counter yet)
//   the number of mails to store
//   the length of "newmessage.txt" before the store (-1: none yet)
//   how many of the numbers the store will take already name a mail file (a counter
//   that was reset), then each such number: those files are never removed
//   the number of UIDLs, then each UIDL; the number of Message-IDs, then each one
#include <string>
#include <vector>

#include "mail/Pop3EntryList.h"

class CMailStoreJournal {
 public:
  explicit CMailStoreJournal(std::string folder) : m_folder(std::move(folder)) {}

  // Records the store of mailCount mails about to begin; false when the journal
  // cannot be written (nothing may be stored then).
  bool Begin(std::size_t mailCount, const CPop3EntryList& newUidls, const CPop3EntryList& newMessageIds);
  // Every mail of the store is on disk: from now on the store stands.
  bool Commit();
  // The id lists are replaced: the journal goes.
  void Finish();
  // Undoes a store that has not been committed: removes its mails (the numbers it
  // took after the recorded counter, never a file that was there before), cuts
  // "newmessage.txt" back and drops the journal.
  bool RollBack();

  // At the start of a check: completes or undoes what an interrupted store left,
  // and removes temporary mail files of an interrupted check. false when the
  // journal cannot be read or acted on (the profile's check must not go on).
  bool Recover();

  static constexpr const char* kPendingName = "store.pending";
  static constexpr const char* kCommittedName = "store.committed";

 private:
  struct Record {
    long long counterBefore = -1;
    long long mailCount = 0;
    long long indexLengthBefore = -1;
    std::vector<long long> kept;
    CPop3EntryList uidls;
    CPop3EntryList messageIds;
  };
  bool Read(const std::string& path, Record* out) const;
  bool Undo(const Record& r) const;
  std::string Path(const char* name) const { return m_folder + "/" + name; }

  std::string m_folder;
};
