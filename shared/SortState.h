#pragma once
// The sort state of a list: the sort column and one direction flag (0 or 1) per
// column 0..9. A click on a column clears the other columns' flags and flips its
// own, so the first click on a column gives 1, the next 0, and a click elsewhere in
// between starts it at 1 again. Its text form is the column, "-", and the ten flags,
// e.g. "2-0010000000".
#include <string>

class CSortState {
 public:
  static constexpr int kColumns = 10;

  int Column() const { return m_column; }
  int Flag(int column) const { return column >= 0 && column < kColumns ? m_flags[column] : 0; }

  // A header click; false (nothing changes) for a column outside 0..9.
  bool Click(int column);
  // Clears every flag but that of `keep` (-1 clears all).
  void ResetFlags(int keep);

  std::string ToText() const;
  // Reads the column from the leading number and the flags from the characters at
  // 2..11 ("1" sets a flag; anything else, or a character missing from a short
  // text, clears it). A column outside 0..9 leaves the state unchanged.
  void FromText(const std::string& text);

 private:
  int m_column = 0;
  int m_flags[kColumns] = {};
};
