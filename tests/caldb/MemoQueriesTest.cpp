// The memo list of a month and the memo search over years: their orders, the
// keyword filter on the one-line texts, and a database of a few thousand memos
// made here and checked against what the test itself expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "caldb/MemoText.h"
#include "platform/Cp932.h"
#include "platform/db/DaoDatabase.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::LockHolder;
using caldbtest::ReplyWindow;

// (year, month, day, one-line text) of a listed memo.
using Row = std::tuple<int, int, int, std::string>;

// Works on the real file of the test's program folder. Insert writes memos past the program's own
// add; Month and Search send a request through db, whose reply comes as a message to the window
// lists. Answer waits for that reply, and Rows turns its list into tuples that EXPECT_EQ can
// compare.
class MemoQueryTest : public CalDbTest {
 protected:
  // Memos written straight into the file as the memo pad's add stores them.
  void Insert(const std::vector<Row>& memos) {
    CDaoDatabase raw;
    raw.Open(dbPath);
    // One transaction covers the whole batch. The rows go in in vector order, so in a fresh table
    // fMemoId counts 1, 2, 3 along the vector; the expectations about memos of the same day rest
    // on that.
    CDaoTransaction trans(raw);
    for (const auto& [y, m, d, text] : memos) {
      raw.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (?, ?, ?, ?)",
                  {y, m, d, memotext::Encode(text)});
    }
    trans.Commit();
  }
  static std::vector<Row> Rows(const CSearchHitList& list) {
    std::vector<Row> rows;
    for (const MemoListItem& item : list) rows.emplace_back(item.year, item.month, item.day, item.memo);
    return rows;
  }
  // The answer of one list request; nullptr for a failure reply.
  std::unique_ptr<CSearchHitList> Answer(BOOL accepted) {
    EXPECT_TRUE(accepted);
    // The request was already made, as this function's argument. Counting the replies so far lets
    // a test send several requests in turn: its third call waits for a third reply and does not
    // take the second for its own.
    std::size_t before = lists.replies.size();
    EXPECT_TRUE(lists.WaitForReplies(before + 1, 30000));
    // EXPECT does not leave the function, so after a timeout this check keeps back() from reading
    // an empty vector or an earlier request's reply.
    if (lists.replies.size() <= before) return nullptr;
    // lParam tells success from failure: 1 comes with a list, even an empty one, and 0 comes
    // without.
    EXPECT_EQ(lists.replies.back().lParam, lists.replies.back().payload ? 1 : 0);
    // The list is moved out; its entry stays in replies with a null payload, so the count for the
    // next request remains right.
    return std::move(lists.replies.back().payload);
  }
  std::vector<Row> Month(int y, int m, const std::string& keyword = "*") {
    auto list = Answer(db->GetMonthMemoList(lists.GetSafeHwnd(), y, m, keyword));
    EXPECT_TRUE(list);
    // A failure reply has been recorded as a test failure by now; the empty vector only lets the
    // caller go on without dereferencing null.
    return list ? Rows(*list) : std::vector<Row>{};
  }
  std::vector<Row> Search(int from, int to, const std::string& keyword, BOOL ascending) {
    auto list = Answer(db->SearchMemo(lists.GetSafeHwnd(), from, to, keyword, ascending));
    EXPECT_TRUE(list);
    return list ? Rows(*list) : std::vector<Row>{};
  }
  ReplyWindow<CSearchHitList> lists{UM_MEMOLIST_READY};
};

TEST_F(MemoQueryTest, AMonthListsItsLatestDayFirstAndTheLatestMemoOfADayFirst) {
  // The order of insertion differs from the listed order on purpose. On the 3rd, "ab\r\ncd" has id
  // 6 and "third" id 1, so the later written memo comes first, just as "twentieth b" precedes
  // "twentieth a". April 2000 and March 1999 must both stay out.
  Insert({{2000, 3, 3, "third"},
          {2000, 3, 20, "twentieth a"},
          {2000, 4, 1, "april"},
          {2000, 3, 20, "twentieth b"},
          {1999, 3, 25, "last year"},
          {2000, 3, 3, "ab\r\ncd"}});
  EXPECT_EQ(
      Month(2000, 3),
      (std::vector<Row>{
          {2000, 3, 20, "twentieth b"}, {2000, 3, 20, "twentieth a"}, {2000, 3, 3, "abcd"}, {2000, 3, 3, "third"}}));
  EXPECT_EQ(Month(2000, 3, "twentieth"),
            (std::vector<Row>{{2000, 3, 20, "twentieth b"}, {2000, 3, 20, "twentieth a"}}));
  // "bc" lies across the line break of "ab\r\ncd": the keyword is matched against the one-line
  // text "abcd", not the stored one.
  EXPECT_EQ(Month(2000, 3, "bc"), (std::vector<Row>{{2000, 3, 3, "abcd"}}));
  EXPECT_TRUE(Month(2000, 5).empty()) << "an empty month is a success";
}

TEST_F(MemoQueryTest, ASearchFiltersTheYearsByTheKeywordInEitherOrder) {
  const std::string kA = "\x83\x41";  // ア
  Insert({{1999, 12, 31, "Memo one"},
          {2000, 1, 1, "memo two"},
          {2000, 1, 1, "Memo three"},
          {2001, 6, 1, "a*b"},
          {2002, 1, 1, "Memo out of range"},
          {2000, 2, 2, kA + "x"},
          {2000, 2, 3, "line\r\nbreak"}});
  // Both end years belong to the range: 1999 and 2001 are searched, 2002 is not. "memo two" is
  // missing because case counts.
  EXPECT_EQ(Search(1999, 2001, "Memo", TRUE),
            (std::vector<Row>{{1999, 12, 31, "Memo one"}, {2000, 1, 1, "Memo three"}}));
  EXPECT_EQ(Search(1999, 2001, "Memo", FALSE),
            (std::vector<Row>{{2000, 1, 1, "Memo three"}, {1999, 12, 31, "Memo one"}}));
  // Within one day the ascending order follows the ids, so "memo two" comes before "Memo three".
  EXPECT_EQ(
      Search(2000, 2000, "*", TRUE),
      (std::vector<Row>{
          {2000, 1, 1, "memo two"}, {2000, 1, 1, "Memo three"}, {2000, 2, 2, kA + "x"}, {2000, 2, 3, "linebreak"}}));
  // Only a keyword that is exactly "*" lists everything. Here the star is literal; as a wildcard,
  // "a*" would also bring in "linebreak".
  EXPECT_EQ(Search(2000, 2001, "a*", TRUE), (std::vector<Row>{{2001, 6, 1, "a*b"}}));
  EXPECT_TRUE(Search(2000, 2000, "A", TRUE).empty()) << "the trail byte of ア is no A";
  EXPECT_EQ(Search(2000, 2000, "eb", TRUE), (std::vector<Row>{{2000, 2, 3, "linebreak"}}));
  // A range that ends before it starts is answered with an empty list, not with a failure: Search
  // itself checks that a list came.
  EXPECT_TRUE(Search(2001, 2000, "*", TRUE).empty());
}

// The database holds UTF-8: what CP932 lacks is stored as real UTF-8, found by a
// keyword typed with it and listed as it was written.
TEST_F(MemoQueryTest, CharactersCp932LacksAreFoundAndListedAsTheyWere) {
  const std::string cafe = cp932::FromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80");
  const std::string emoji = cp932::FromUtf8("\xF0\x9F\x98\x80"), euro = cp932::FromUtf8("\xE2\x82\xAC");
  Insert({{2027, 3, 9, cafe}, {2027, 3, 9, "cafe"}, {2027, 3, 9, emoji + "\r\n" + euro}});
  EXPECT_EQ(lumitest::RawQuery(dbPath, "SELECT fMemo FROM tblMemo WHERE fMemoId = 1"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  // The hits are memos 1 and 3; the third is listed as emoji and euro sign side by side, its line
  // break gone.
  EXPECT_EQ(Search(2027, 2027, emoji, TRUE), (std::vector<Row>{{2027, 3, 9, cafe}, {2027, 3, 9, emoji + euro}}));
  // The plain "cafe" of the same day is no hit, so an accented letter is not folded to its base
  // letter.
  EXPECT_EQ(Search(2027, 2027, cp932::FromUtf8("\xC3\xA9"), TRUE), (std::vector<Row>{{2027, 3, 9, cafe}}));
  EXPECT_EQ(Month(2027, 3).size(), 3u);
}

TEST_F(MemoQueryTest, AListWaitsForTheDatabaseAndAMissingFileAnswersZero) {
  Insert({{2000, 1, 1, "x"}});
  {
    // The braces end the hold before the wait for the reply below; with holder still alive the
    // list could not be answered.
    LockHolder holder;
    ASSERT_TRUE(holder.Holds());
    // The request is accepted although the database is held; the waiting happens after the call,
    // which is why silence has to be watched for while messages are pumped.
    ASSERT_TRUE(db->GetMonthMemoList(lists.GetSafeHwnd(), 2000, 1, "*"));
    caldbtest::PumpFor(100);
    EXPECT_TRUE(lists.replies.empty()) << "no answer while another process holds the database";
  }
  ASSERT_TRUE(lists.WaitForReplies(1));
  ASSERT_TRUE(lists.replies[0].payload);
  EXPECT_EQ(Rows(*lists.replies[0].payload), (std::vector<Row>{{2000, 1, 1, "x"}}));

  ASSERT_EQ(std::remove(dbPath.c_str()), 0);
  // With the file gone the request is still accepted; the failure shows only in the reply, which
  // carries no list.
  EXPECT_EQ(Answer(db->SearchMemo(lists.GetSafeHwnd(), 100, 9999, "*", TRUE)), nullptr);
  EXPECT_EQ(Answer(db->GetMonthMemoList(lists.GetSafeHwnd(), 2000, 1, "*")), nullptr);
  // A list's worker lets go of the database just after its reply.
  CNamedSemaphore probe(CCalendarDB::kSemaphoreName);
  // Trying again while pumping allows for the short time between the reply and the release; a
  // single attempt could come too early.
  EXPECT_TRUE(caldbtest::PumpUntil([&] { return probe.TryAcquire(); }));
}

TEST_F(MemoQueryTest, AFewThousandMemosAreListedAndFoundAsExpected) {
  // Memos over twenty years with words from a small vocabulary, some of them over
  // two lines, some with katakana whose second bytes are "A" or a backslash.
  const std::vector<std::string> words = {"dentist",   "Dentist", "party", "\x83\x41",
                                          "\x83\x5Cn", "tax",     "A",     "trip\r\nhome"};
  // The fixed seed gives the same memos in every run of a build, so a failure can be repeated.
  std::mt19937 rng(12);
  struct Memo {
    int id, y, m, d;
    std::string text, oneLine;
  };
  std::vector<Memo> memos;
  std::vector<Row> rows;
  for (int id = 1; id <= 3000; ++id) {
    // Years run from 1990 to 2009, and days stop at 28 so that each date exists in its month.
    int y = 1990 + static_cast<int>(rng() % 20), m = 1 + static_cast<int>(rng() % 12),
        d = 1 + static_cast<int>(rng() % 28);
    std::string text = "n" + std::to_string(id) + " " + words[rng() % words.size()] + words[rng() % words.size()];
    memos.push_back({id, y, m, d, text, memotext::RemoveLineBreaks(memotext::Encode(text))});
    rows.emplace_back(y, m, d, text);
  }
  Insert(rows);
  // Computes the expected list without the database: keep selects the memos, before orders them,
  // and the one-line text is what gets compared. The orders used below end in the id, so no two
  // memos tie.
  auto expect = [&](auto keep, auto before) {
    std::vector<Memo> hit;
    std::copy_if(memos.begin(), memos.end(), std::back_inserter(hit), keep);
    std::stable_sort(hit.begin(), hit.end(), before);
    std::vector<Row> out;
    for (const Memo& h : hit) out.emplace_back(h.y, h.m, h.d, h.oneLine);
    return out;
  };
  auto key = [](const Memo& a) { return std::make_tuple(a.y, a.m, a.d, a.id); };
  auto older = [&](const Memo& a, const Memo& b) { return key(a) < key(b); };
  auto newer = [&](const Memo& a, const Memo& b) { return key(b) < key(a); };
  // A matcher of the test's own that goes by characters. 0x83 is the only lead byte in the
  // vocabulary, so stepping two bytes there is enough: in "n5 " followed by 83 41, i goes from 3
  // to 5 and the 41 is never taken for an "A".
  auto has = [](const Memo& h, const std::string& k) {
    for (std::size_t i = 0; i + k.size() <= h.oneLine.size();
         i += (static_cast<unsigned char>(h.oneLine[i]) == 0x83 ? 2 : 1))
      if (h.oneLine.compare(i, k.size(), k) == 0) return true;
    return false;
  };

  std::vector<Row> dentist =
      expect([&](const Memo& h) { return h.y >= 1995 && h.y <= 2004 && has(h, "Dentist"); }, older);
  // Without a hit the comparison below would hold for two empty lists and prove nothing.
  ASSERT_FALSE(dentist.empty());
  EXPECT_EQ(Search(1995, 2004, "Dentist", TRUE), dentist);
  EXPECT_EQ(Search(100, 9999, "A", FALSE), expect([&](const Memo& h) { return has(h, "A"); }, newer));
  // "phome" exists only where "trip\r\nhome" has lost its line break.
  EXPECT_EQ(Search(100, 9999, "phome", TRUE), expect([&](const Memo& h) { return has(h, "phome"); }, older));
  EXPECT_EQ(Search(100, 9999, "*", TRUE).size(), memos.size());
  // Swapping a and b in the comparison gives the latest day first and, within a day, the highest
  // id first.
  EXPECT_EQ(Month(2000, 7), expect([](const Memo& h) { return h.y == 2000 && h.m == 7; },
                                   [](const Memo& a, const Memo& b) {
                                     return std::make_tuple(b.d, b.id) < std::make_tuple(a.d, a.id);
                                   }));
}

}  // namespace
