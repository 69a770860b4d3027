/*
 * Keeps the sort column and its direction flags in step on each header click, and turns them into
 * text and back.
 */
#include "shared/SortState.h"

#include <cstdio>
#include <cstdlib>

bool CSortState::Click(int column) {
  if (column < 0 || column >= kColumns) return false;
  ResetFlags(column);
  // ResetFlags spared this column, so its old value still decides the flip.
  m_flags[column] = m_flags[column] == 1 ? 0 : 1;
  m_column = column;
  return true;
}

void CSortState::ResetFlags(int keep) {
  for (int i = 0; i < kColumns; ++i)
    if (i != keep) m_flags[i] = 0;
}

std::string CSortState::ToText() const {
  char head[16];
  std::snprintf(head, sizeof head, "%d-", m_column);
  std::string text = head;
  for (int flag : m_flags) text += flag == 1 ? '1' : '0';
  return text;
}

void CSortState::FromText(const std::string& text) {
  const long column = std::strtol(text.c_str(), nullptr, 10);
  if (column < 0 || column >= kColumns) return;
  m_column = static_cast<int>(column);
  for (int i = 0; i < kColumns; ++i) {
    // Positions are fixed: in "2-0010000000" column 2's flag is at 4.
    const std::size_t at = 2 + static_cast<std::size_t>(i);
    m_flags[i] = at < text.size() && text[at] == '1' ? 1 : 0;
  }
}
