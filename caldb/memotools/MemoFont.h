#pragma once
// The font the memo pad draws and edits memos in, as the settings name it.
#include <QFont>

QFont CreateMemoFont();
