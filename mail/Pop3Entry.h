#pragma once
// One entry of the mail store's lists: a server message with its id, or a
// retrieved mail on its way from its temporary file into the mail folder.
#include <string>

struct CPop3Entry {
  int messageNumber = 0;  // number on the server in the current check (0 for loaded ids)
  std::string id;         // a UIDL or a Message-ID
  std::string tempPath;   // the temporary file of a retrieved mail
  std::string mailPath;   // the stored mail, set by storing
};
