#pragma once
// One row of the new-mail list: the stored mail and its decoded header texts.
#include <string>

#include "mail/read/MailTime.h"

struct CNewMailRecord {
  int id = 0;           // unique in its list: what messages name a row by
  std::string path;     // the stored mail
  std::string profile;  // the mail profile's name
  std::string from, to, subject;
  CMailTime date;
};
