#pragma once
// The request records: made by a request function on the user-interface thread,
// owned by its worker from the start of the thread, and handed to the receiver
// with a memo request's success reply. The list requests' workers delete their
// records themselves (their reply carries a list).
//
// A memo request holds the database lock from the request until its worker has
// finished with the database: the worker releases it (lock.reset()) before it
// posts the reply, so a receiver never gets a record that still holds it.
#include <memory>
#include <string>
#include <vector>

#include "platform/NamedSemaphore.h"
#include "platform/WinTypes.h"

class CCalendarDB;

// The held lock on the database semaphore.
using DbLock = std::unique_ptr<CNamedSemaphore>;

struct AddMemoRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int year = 0;
  int month = 0;
  int day = 0;
  std::string encodedText;  // as stored (line breaks encoded), CP932
  std::string text;         // the caller's text, CP932
  int newMemoId = 0;        // set by the worker
  DbLock lock;
};

struct DayMemoRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int year = 0;
  int month = 0;
  int day = 0;
  std::vector<int> memoIds;  // set by the worker: the date's memo ids, ascending (the count is its size)
  std::string text;          // set by the worker: the wanted memo's decoded text
  int wantedMemoId = -1;     // negative: the first memo of the date
  CCalendarDB* db = nullptr;
  DbLock lock;
};

struct GetMemoRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int memoId = 0;
  std::string text;  // set by the worker: decoded
  DbLock lock;
};

struct DeleteMemoRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int memoId = 0;
  int nextMemoId = -1;  // carried through for the receiver
  DbLock lock;
};

struct UpdateMemoRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int memoId = 0;
  std::string text;         // the caller's text, CP932
  std::string encodedText;  // as stored
  DbLock lock;
};

struct AnivDayRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int year = 0;
  int month = 0;
  CCalendarDB* db = nullptr;
};

struct MemoListRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  std::string keyword;  // CP932; "*" lists every memo
  int yearFrom = 0;
  int yearTo = 0;
  int year = 0;
  int month = 0;
  BOOL ascending = FALSE;
  CCalendarDB* db = nullptr;
};
