/*
 * Keeps a text as a list of lines and rolls it upwards. SetText resets the roll, the first Draw
 * after it fixes the starting place and the font metrics, and Advance moves m_top between draws.
 * Draw also records the clip and the first line's height, which AdvancePixels needs to tell when
 * that line has left, so drawing and advancing have to alternate.
 */
#include "view3d/ScrollText.h"

#include <memory>

#include "core/ProfileNames.h"
#include "platform/File.h"
#include "platform/Resources.h"

namespace {
constexpr int kMsPerPixel = 25;
}  // namespace

CScrollText::~CScrollText() = default;

void CScrollText::SetText(const std::string& text) {
  m_started = 0;
  m_firstLineHeight = 9999;
  RemoveAll();
  std::string rest = text;
  // The loop below takes only lines that end in CR LF, so the last one needs it too. An empty text
  // becomes a single blank line.
  if (rest.size() < 2 || rest.compare(rest.size() - 2, 2, "\r\n") != 0) rest += "\r\n";
  // CR and LF are never the second byte of a double-byte character.
  std::size_t from = 0;
  for (std::size_t at; (at = rest.find("\r\n", from)) != std::string::npos; from = at + 2) {
    std::string line = rest.substr(from, at - from);
    // A blank line is kept as one space, so that Draw has a character to measure for its height.
    AddTail(std::make_unique<std::string>(line.empty() ? std::string(" ") : std::move(line)));
  }
}

BOOL CScrollText::LoadFromResource(unsigned id) {
  const auto bytes = FindResource("EndingString", id);
  if (!bytes) return FALSE;
  SetText(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return TRUE;
}

BOOL CScrollText::LoadFromFile(const std::string& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return FALSE;
  std::string text;
  try {
    char buffer[8192];
    while (const UINT got = file.Read(buffer, sizeof buffer)) text.append(buffer, got);
  } catch (const CFileException&) {
    // Abort closes the file without throwing. SetText has not run yet, so the old lines stay.
    file.Abort();
    return FALSE;
  }
  file.Close();
  SetText(text);
  return TRUE;
}

void CScrollText::LoadFromSettings() { SetText(CProfileNames().GetScrollText()); }

double CScrollText::Draw(CDC* dc, const RECT& rect, BOOL centring) {
  if (!m_started) {
    m_started = 1;
    // The rectangle is known only here. The caller's font must already be selected, as its metrics
    // are kept for the whole roll.
    m_top = rect.bottom;
    dc->GetTextMetrics(&m_tm);
  }
  if (IsEmpty()) return 0.0;
  m_clip = rect;
  CRgn clip;
  clip.CreateRectRgnIndirect(&rect);
  dc->ExtSelectClipRgn(&clip, RGN_AND);

  int y = m_top;
  int lastTop = y;
  bool first = true;
  for (const std::string& line : *this) {
    // Set before the break, so a line waiting below counts: in a rectangle from 0 to 200, a next
    // line at 210 gives 1.05.
    lastTop = y;
    if (y >= rect.bottom) break;
    RECT lineRect{rect.left, y, rect.right, y + m_tm.tmHeight};
    int height;
    if (centring && !line.empty() && line[0] == '>') {
      height = dc->DrawText(line.substr(1), &lineRect, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    } else {
      // This call only measures, growing lineRect to the wrapped text; the next one draws in it
      // and returns the height.
      dc->DrawText(line, &lineRect, DT_CALCRECT | DT_WORDBREAK);
      height = dc->DrawText(line, &lineRect, DT_WORDBREAK | DT_NOCLIP);
    }
    if (first) m_firstLineHeight = height;
    first = false;
    y += height;
  }
  // A rectangle without height has nothing left to roll through.
  if (rect.bottom <= rect.top) return 0.0;
  return static_cast<double>(lastTop - rect.top) / static_cast<double>(rect.bottom - rect.top);
}

void CScrollText::Advance(DWORD totalMs) {
  if (totalMs == 0) {
    m_stepCount = 0;
    return;
  }
  const int steps = static_cast<int>(totalMs / kMsPerPixel);
  // totalMs is the whole roll time, so only the difference is moved and no remainder is lost: 1000
  // ms is 40 steps, 1060 ms is 42, which moves 2.
  AdvancePixels(steps - m_stepCount);
  m_stepCount = steps;
}

void CScrollText::AdvancePixels(int pixels) {
  m_top -= pixels;
  if (m_top < m_clip.top - m_firstLineHeight) {
    // Adding the dropped height keeps the remaining lines in place: with the clip at 0 and a
    // height of 20, a top of -21 becomes -1.
    if (RemoveHead()) m_top += m_firstLineHeight;
  }
}
