#include "platform/gdi/Gdi.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Cp932.h"
#include "platform/Fonts.h"

namespace {

// What SaveDC copies. Drawing uses font, a copy taken at selection; selected is an unowned pointer
// kept only so that SelectObject can return it. clip counts only while clipped is true: an unset
// clip means the whole surface, an empty one means nothing.
struct DcState {
  COLORREF text = RGB(0, 0, 0);
  COLORREF background = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  QFont font;
  CFont* selected = nullptr;
  bool clipped = false;
  QRegion clip;
  int mapMode = MM_TEXT;
};

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont DefaultFont() {
  QFont f = MapFont("", 0);
  f.setPixelSize(16);
  return f;
}

int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Characters between which lines may break: those of the wide (two-byte) sets.
bool IsWide(QChar c) {
  // The last full-width range but one stops at 0xFF60, so half-width katakana, from U+FF61, do not
  // count as wide.
  const char16_t u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

}  // namespace

// painter is the one drawn with; ownPainter is filled only for image contexts, where this struct
// owns it. bounds stands in for the clip while none is set.
struct HDC__ {
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  QRect bounds;
  int dpi = 96;
  DcState state;
  std::vector<DcState> saved;

  // Replaces whatever clip the painter had, so it must be called between the painter's save and
  // restore.
  void ApplyClip(const QRect* extra) {
    QRegion region = state.clipped ? state.clip : QRegion(bounds);
    if (extra) region &= QRegion(*extra);
    if (!state.clipped && !extra) {
      painter->setClipping(false);
    } else {
      painter->setClipRegion(region);
    }
  }
};

// ---- fonts and regions

BOOL CFont::CreateFontIndirect(const LOGFONT* d) {
  if (!d) return FALSE;
  m_log = *d;
  // A face name may fill the whole array; ending it here keeps the stored copy terminated and the
  // name within 31 bytes.
  m_log.lfFaceName[LF_FACESIZE - 1] = '\0';
  std::string face(m_log.lfFaceName, strnlen(m_log.lfFaceName, LF_FACESIZE));
  QFont f = MapFont(face, 0);
  if (d->lfHeight < 0) {
    f.setPixelSize(std::max<LONG>(1, -d->lfHeight));
  } else if (d->lfHeight > 0) {
    // A cell height: scale the character height so that ascent + descent fits.
    f.setPixelSize(100);
    // Measured at 100 pixels and scaled in proportion: if the cell is 125 there, a height of 20
    // gives 20 * 100 / 125 = 16 pixels.
    QFontMetrics fm(f);
    const int cell = std::max(1, fm.ascent() + fm.descent());
    f.setPixelSize(std::max(1, static_cast<int>(d->lfHeight * 100.0 / cell + 0.5)));
  } else {
    f.setPixelSize(16);
  }
  // A weight of 0 leaves the mapped font's own weight in place.
  if (d->lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(d->lfWeight, 100, 900)));
  f.setItalic(d->lfItalic != 0);
  f.setUnderline(d->lfUnderline != 0);
  f.setStrikeOut(d->lfStrikeOut != 0);
  m_font = f;
  m_valid = true;
  return TRUE;
}

BOOL CFont::DeleteObject() {
  if (!m_valid) return FALSE;
  m_valid = false;
  m_font = QFont();
  return TRUE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  // An empty or inverted rectangle is no failure: it makes a valid region that contains nothing.
  m_region = (right > left && bottom > top) ? QRegion(QRect(left, top, right - left, bottom - top)) : QRegion();
  m_valid = true;
  return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::DeleteObject() {
  if (!m_valid) return FALSE;
  m_valid = false;
  m_region = QRegion();
  return TRUE;
}

// ---- contexts

HDC CreateImageDC(QImage* image) {
  if (!image || image->isNull()) return nullptr;
  auto dc = new HDC__;
  dc->ownPainter = std::make_unique<QPainter>(image);
  dc->painter = dc->ownPainter.get();
  dc->bounds = image->rect();
  dc->state.font = DefaultFont();
  return dc;
}

HDC CreatePainterDC(QPainter* painter, int pixelsPerInch) {
  // An inactive painter has no device to take the bounds from.
  if (!painter || !painter->isActive()) return nullptr;
  auto dc = new HDC__;
  dc->painter = painter;
  dc->bounds = QRect(0, 0, painter->device()->width(), painter->device()->height());
  dc->dpi = pixelsPerInch;
  dc->state.font = DefaultFont();
  return dc;
}

void DeleteDC(HDC dc) {
  if (!dc) return;
  if (dc->ownPainter) dc->ownPainter->end();
  delete dc;
}

QPainter* gdi::PainterOf(HDC dc) { return dc ? dc->painter : nullptr; }

// Refuses to replace a context already attached; Detach must come first. CDC does not delete the
// context, so the creator still has to call DeleteDC.
BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = dc;
  return TRUE;
}

HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

COLORREF CDC::SetTextColor(COLORREF color) {
  if (!m_hDC) return 0;
  return std::exchange(m_hDC->state.text, color);
}

COLORREF CDC::GetTextColor() const { return m_hDC ? m_hDC->state.text : 0; }

COLORREF CDC::SetBkColor(COLORREF color) {
  if (!m_hDC) return 0;
  return std::exchange(m_hDC->state.background, color);
}

int CDC::SetBkMode(int mode) {
  if (!m_hDC || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(m_hDC->state.bkMode, mode);
}

int CDC::GetBkMode() const { return m_hDC ? m_hDC->state.bkMode : 0; }

// A null or invalid font selects the default. Passing the returned pointer back later therefore
// also works when it is null.
CFont* CDC::SelectObject(CFont* font) {
  if (!m_hDC) return nullptr;
  CFont* old = m_hDC->state.selected;
  m_hDC->state.selected = font;
  m_hDC->state.font = (font && font->IsValid()) ? font->GetQFont() : DefaultFont();
  return old;
}

int CDC::SetMapMode(int mode) {
  if (!m_hDC || mode != MM_TEXT) return 0;
  return std::exchange(m_hDC->state.mapMode, mode);
}

int CDC::GetMapMode() const { return m_hDC ? m_hDC->state.mapMode : 0; }

int CDC::GetDeviceCaps(int index) const {
  if (!m_hDC) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return m_hDC->dpi;
    default:
      return 0;
  }
}

int CDC::SelectClipRgn(const CRgn* region) {
  if (!m_hDC) return RGN_ERROR;
  if (!region) {
    m_hDC->state.clipped = false;
    m_hDC->state.clip = QRegion();
    return SIMPLEREGION;
  }
  return ExtSelectClipRgn(region, RGN_COPY);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode) {
  if (!m_hDC) return RGN_ERROR;
  DcState& s = m_hDC->state;
  if (!region) {
    if (mode != RGN_COPY) return RGN_ERROR;
    s.clipped = false;
    s.clip = QRegion();
    return SIMPLEREGION;
  }
  // Without a clip the whole surface is the starting point, so RGN_DIFF cuts a hole in it.
  const QRegion current = s.clipped ? s.clip : QRegion(m_hDC->bounds);
  const QRegion& r = region->Region();
  switch (mode) {
    case RGN_AND:
      s.clip = current & r;
      break;
    case RGN_OR:
      s.clip = current | r;
      break;
    case RGN_XOR:
      s.clip = current ^ r;
      break;
    case RGN_DIFF:
      s.clip = current - r;
      break;
    case RGN_COPY:
      s.clip = r;
      break;
    default:
      return RGN_ERROR;
  }
  // Parts outside the surface are dropped: on a surface 100 wide, a region from 50 to 150 ends at
  // 100. The result may be empty and still counts as a clip.
  s.clip &= QRegion(m_hDC->bounds);
  s.clipped = true;
  return RegionKind(s.clip);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  CRgn r;
  r.CreateRectRgn(left, top, right, bottom);
  return ExtSelectClipRgn(&r, RGN_AND);
}

int CDC::GetClipBox(RECT* rect) const {
  if (!m_hDC || !rect) return RGN_ERROR;
  const QRegion region = m_hDC->state.clipped ? m_hDC->state.clip : QRegion(m_hDC->bounds);
  // QRect's right() and bottom() are inclusive, so the edges come from position plus size: a box
  // at 0 with width 100 has right() 99 but gives 100.
  const QRect b = region.boundingRect();
  *rect = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return RegionKind(region);
}

int CDC::SaveDC() {
  if (!m_hDC) return 0;
  m_hDC->saved.push_back(m_hDC->state);
  return static_cast<int>(m_hDC->saved.size());
}

BOOL CDC::RestoreDC(int saved) {
  if (!m_hDC) return FALSE;
  const int count = static_cast<int>(m_hDC->saved.size());
  // With three states saved, -1 gives 3 - 1 + 1 = 3, the latest, and -3 gives 1. Zero is refused.
  const int index = saved < 0 ? count + saved + 1 : saved;  // 1-based
  if (index < 1 || index > count) return FALSE;
  m_hDC->state = m_hDC->saved[index - 1];
  // Drops the restored state and those saved after it, so their numbers can no longer be restored.
  m_hDC->saved.resize(index - 1);
  return TRUE;
}

namespace {

struct Line {
  int start = 0;
  int length = 0;
  int width = -1;  // pixels; -1 until measured
};

// Removes '&' prefixes ("&&" stays one '&'); returns the indices of the
// characters to underline.
std::vector<int> StripPrefixes(QString& text) {
  std::vector<int> underline;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      // The index is taken before the character is appended, so it refers to the stripped text:
      // "Save && &Exit" becomes "Save & Exit" with index 7 for the E.
      if (text[i] != u'&') underline.push_back(static_cast<int>(out.size()));
    } else if (text[i] == u'&') {
      continue;  // a lone prefix at the end shows nothing
    }
    out += text[i];
  }
  text = out;
  return underline;
}

// Tab stops lie every 8 characters: after "ab" a tab adds 6 spaces, and at column 8 it adds a full
// 8. Columns count characters, not pixels, so a wide character counts as one.
QString ExpandTabs(const QString& text) {
  QString out;
  int column = 0;
  for (QChar c : text) {
    if (c == u'\t') {
      do {
        out += u' ';
        ++column;
      } while (column % 8);
    } else {
      out += c;
      column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
    }
  }
  return out;
}

// A break comes after a run of spaces, not before it, which leaves the spaces at the end of the
// upper line for TrimRight to drop.
bool CanBreakBefore(const QString& s, int i) {
  if (i <= 0 || i >= s.size()) return false;
  if (s[i - 1] == u' ' && s[i] != u' ') return true;
  return IsWide(s[i]) || IsWide(s[i - 1]);
}

int TrimRight(const QString& s, int from, int to) {
  while (to > from && s[to - 1] == u' ') --to;
  return to;
}

// Breaks a paragraph into rows: each row ends at the last break before the first
// break at which the row would be wider than the box (a first break that is too
// wide already ends the row there). This one measures the row at every break.
void WrapParagraphAtEveryBreak(const QString& s, int begin, int end, int width, const QFontMetrics& fm,
                               std::vector<Line>& lines) {
  int start = begin;
  do {
    int best = -1;
    for (int i = start + 1; i <= end; ++i) {
      if (i < end && !CanBreakBefore(s, i)) continue;
      const int e = TrimRight(s, start, i);
      const bool fits = fm.horizontalAdvance(s.mid(start, e - start)) <= width;
      if (fits || best < 0) best = i;
      if (!fits) break;
    }
    if (best < 0) best = end;  // an empty paragraph
    lines.push_back({start, TrimRight(s, start, best) - start});
    start = best;
    while (start < end && s[start] == u' ') ++start;
  } while (start < end);
}

// The same rows, measuring only near where the row should end: a row that is
// longer fits wherever a shorter one did not, so the first break that is too
// wide lies just after the last that fits, found from a guess by a step or two
// in either direction instead of a measurement at every break of the row. The
// guess is the length of the row before, corrected by the width it measures.
void WrapParagraph(const QString& s, int begin, int end, int width, const QFontMetrics& fm, std::vector<Line>& lines) {
  const auto isBreak = [&](int i) { return i == end || CanBreakBefore(s, i); };
  int start = begin;
  int guess = 1;                              // characters in the row
  std::vector<std::pair<int, int>> measured;  // break, width of the row up to it
  do {
    measured.clear();
    const auto rowWidth = [&](int i) {
      for (const auto& [at, w] : measured)
        if (at == i) return w;
      const int e = TrimRight(s, start, i);
      const int w = fm.horizontalAdvance(s.mid(start, e - start));
      measured.emplace_back(i, w);
      return w;
    };
    const auto fits = [&](int i) { return rowWidth(i) <= width; };
    const auto next = [&](int i) {  // the first break after i, or -1
      for (int j = i + 1; j <= end; ++j)
        if (isBreak(j)) return j;
      return -1;
    };
    const auto previous = [&](int i) {  // the last break after start and before i, or -1
      for (int j = i - 1; j > start; --j)
        if (isBreak(j)) return j;
      return -1;
    };
    int best = end;
    if (start < end) {
      int at = next(std::min(end, start + std::max(1, guess)) - 1);
      const int w = rowWidth(at);
      const int chars = TrimRight(s, start, at) - start;
      if (w > 0 && chars > 0) {
        const long long estimate = start + static_cast<long long>(chars) * width / w;
        at = next(static_cast<int>(std::clamp<long long>(estimate, start + 1, end)) - 1);
      }
      if (fits(at)) {
        for (int after = next(at); after >= 0 && fits(after); after = next(at)) at = after;
      } else {
        for (int before = previous(at); before >= 0 && !fits(before); before = previous(at)) at = before;
        if (const int before = previous(at); before >= 0) at = before;
      }
      best = at;
    }
    lines.push_back({start, TrimRight(s, start, best) - start, start < end ? rowWidth(best) : -1});
    guess = best - start;
    start = best;
    while (start < end && s[start] == u' ') ++start;
  } while (start < end);
}

// The flags that change where a text's rows break and what they hold.
constexpr UINT kLayoutFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_WORDBREAK;

// A text broken into rows for one font, width and set of flags.
struct TextLayout {
  QString text;  // prefixes and tabs resolved
  std::vector<Line> lines;
  std::vector<int> underline;
  int ascent = 0;
  int lineHeight = 0;
  int widest = 0;
  int Height() const { return lineHeight * static_cast<int>(lines.size()); }
};

// measureEveryBreak: the rows as found by measuring at every break (the drawing
// without kept layouts, to compare with).
std::shared_ptr<const TextLayout> LayOut(const std::string& text, const QFont& font, int width, UINT format,
                                         bool measureEveryBreak) {
  auto layout = std::make_shared<TextLayout>();
  QString& s = layout->text;
  s = cp932::ToQString(text);
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single) s.remove(u'\r').remove(u'\n');
  if (format & DT_EXPANDTABS) s = ExpandTabs(s);
  if (!(format & DT_NOPREFIX)) layout->underline = StripPrefixes(s);

  const QFontMetrics fm(font);
  layout->ascent = fm.ascent();
  layout->lineHeight = fm.ascent() + fm.descent();
  std::vector<Line>& lines = layout->lines;
  if (single) {
    lines.push_back({0, static_cast<int>(s.size())});
  } else {
    int begin = 0;
    for (int i = 0; i <= s.size(); ++i) {
      if (i < s.size() && s[i] != u'\r' && s[i] != u'\n') continue;
      if ((format & DT_WORDBREAK) && measureEveryBreak) {
        WrapParagraphAtEveryBreak(s, begin, i, width, fm, lines);
      } else if (format & DT_WORDBREAK) {
        WrapParagraph(s, begin, i, width, fm, lines);
      } else {
        lines.push_back({begin, i - begin});
      }
      if (i < s.size() && s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      begin = i + 1;
    }
  }
  for (Line& l : lines) {
    if (l.width < 0) l.width = fm.horizontalAdvance(s.mid(l.start, l.length));
    layout->widest = std::max(layout->widest, l.width);
  }
  return layout;
}

// The layouts of the texts drawn lately: a roll draws the same lines frame after
// frame, and laying out a long line costs far more than drawing its visible rows.
class LayoutCache {
 public:
  std::shared_ptr<const TextLayout> Get(const std::string& text, const QFont& font, int width, UINT format) {
    const UINT flags = format & kLayoutFlags;
    if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE)) width = 0;  // the width breaks nothing
    if (!enabled) return LayOut(text, font, width, flags, true);
    const QString fontKey = font.key();
    // Looked up without a copy of the text: a mail's line may be long.
    auto found = m_index.find(KeyView{text, fontKey, width, flags});
    if (found != m_index.end()) {
      m_order.splice(m_order.begin(), m_order, found->second);
      return found->second->second;
    }
    auto layout = LayOut(text, font, width, flags, false);
    m_order.emplace_front(Key{text, fontKey, width, flags}, layout);
    m_index.emplace(KeyView(m_order.front().first), m_order.begin());
    if (m_order.size() > kCapacity) {
      m_index.erase(KeyView(m_order.back().first));
      m_order.pop_back();
    }
    return layout;
  }
  void SetEnabled(bool on) {
    enabled = on;
    if (!on) {
      m_index.clear();
      m_order.clear();
    }
  }
  bool enabled = true;

 private:
  static constexpr std::size_t kCapacity = 256;
  struct Key {
    std::string text;
    QString font;
    int width;
    UINT flags;
  };
  struct KeyView {
    std::string_view text;
    const QString& font;
    int width;
    UINT flags;
    KeyView(std::string_view t, const QString& f, int w, UINT fl) : text(t), font(f), width(w), flags(fl) {}
    explicit KeyView(const Key& k) : text(k.text), font(k.font), width(k.width), flags(k.flags) {}
  };
  struct KeyHash {
    std::size_t operator()(const KeyView& k) const {
      return std::hash<std::string_view>()(k.text) ^ (qHash(k.font) * 31u) ^ (std::hash<int>()(k.width) * 131u) ^
             k.flags;
    }
  };
  struct KeyEqual {
    bool operator()(const KeyView& a, const KeyView& b) const {
      return a.width == b.width && a.flags == b.flags && a.text == b.text && a.font == b.font;
    }
  };
  using Entry = std::pair<Key, std::shared_ptr<const TextLayout>>;
  std::list<Entry> m_order;  // most recently used first
  // Keys view the entries' own keys (list nodes never move).
  std::unordered_map<KeyView, std::list<Entry>::iterator, KeyHash, KeyEqual> m_index;
};

// Drawing runs on the user-interface thread; a context drawn on by another
// thread keeps layouts of its own.
LayoutCache& Layouts() {
  thread_local LayoutCache cache;
  return cache;
}

}  // namespace

void gdi::SetTextLayoutCacheForTesting(bool enabled) { Layouts().SetEnabled(enabled); }

int CDC::DrawText(const std::string& text, RECT* rect, UINT format) {
  if (!m_hDC || !rect) return 0;
  const DcState& st = m_hDC->state;
  const bool single = (format & DT_SINGLELINE) != 0;
  const int width = rect->right - rect->left;
  const std::shared_ptr<const TextLayout> layout = Layouts().Get(text, st.font, width, format);
  const int lineHeight = layout->lineHeight;
  const int height = layout->Height();

  if (format & DT_CALCRECT) {
    rect->right = rect->left + layout->widest;
    rect->bottom = rect->top + height;
    return height;
  }

  int y = rect->top;
  if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  if (single && (format & DT_BOTTOM)) y = rect->bottom - lineHeight;

  QPainter& p = *m_hDC->painter;
  p.save();
  const QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  m_hDC->ApplyClip((format & DT_NOCLIP) ? nullptr : &box);
  // Only the rows that reach into the clip are drawn (with one row to spare on
  // either side for glyphs that reach beyond their row). Without a clip region
  // the device's bounds are the clip, as far as the painter draws untransformed.
  const int rows = static_cast<int>(layout->lines.size());
  int firstRow = 0, endRow = rows;
  if (Layouts().enabled && lineHeight > 0 && (st.clipped || p.transform().isIdentity())) {
    QRect visible = (st.clipped ? st.clip : QRegion(m_hDC->bounds)).boundingRect();
    if (!(format & DT_NOCLIP)) visible &= box;
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    firstRow = std::clamp(floorDiv(visible.top() - y, lineHeight) - 1, 0, rows);
    endRow = std::clamp(floorDiv(visible.top() + visible.height() - y, lineHeight) + 2, firstRow, rows);
  }
  const QString& s = layout->text;
  p.setFont(st.font);
  p.setPen(ToQColor(st.text));
  for (int row = firstRow; row < endRow; ++row) {
    const Line& l = layout->lines[static_cast<std::size_t>(row)];
    const int lineY = y + row * lineHeight;
    const int w = l.width;
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - w) / 2;
    if (format & DT_RIGHT) x = rect->right - w;
    if (st.bkMode == OPAQUE) p.fillRect(QRect(x, lineY, w, lineHeight), ToQColor(st.background));
    p.drawText(x, lineY + layout->ascent, s.mid(l.start, l.length));
    for (int u : layout->underline) {
      if (u < l.start || u >= l.start + l.length) continue;
      const QFontMetrics fm(st.font);
      const int ux = x + fm.horizontalAdvance(s.mid(l.start, u - l.start));
      const int uw = fm.horizontalAdvance(s[u]);
      p.fillRect(QRect(ux, lineY + layout->ascent + 1, uw, std::max(1, fm.lineWidth())), ToQColor(st.text));
    }
  }
  p.restore();
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return y + lineHeight - rect->top;
  return height;
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
  if (!m_hDC) return FALSE;
  const DcState& st = m_hDC->state;
  const QString s = cp932::ToQString(text);
  const QFontMetrics fm(st.font);
  QPainter& p = *m_hDC->painter;
  p.save();
  m_hDC->ApplyClip(nullptr);
  p.setFont(st.font);
  p.setPen(ToQColor(st.text));
  if (st.bkMode == OPAQUE)
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.ascent() + fm.descent()), ToQColor(st.background));
  // Qt places text by its baseline while y is the top of the cell, hence the added ascent.
  p.drawText(x, y + fm.ascent(), s);
  p.restore();
  return TRUE;
}

// Measures the text as TextOut draws it: '&' counts as a character, so a label with prefixes
// measures wider than DrawText shows it.
SIZE CDC::GetTextExtent(const std::string& text) const {
  if (!m_hDC) return {};
  const QFontMetrics fm(m_hDC->state.font);
  return {fm.horizontalAdvance(cp932::ToQString(text)), fm.ascent() + fm.descent()};
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!m_hDC || !tm) return FALSE;
  const QFont& f = m_hDC->state.font;
  const QFontMetrics fm(f);
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.ascent() + fm.descent();
  // Cell height less character height: 20 with a 16-pixel font gives 4. pixelSize() is -1 for a
  // font sized in points, which the inner max turns into 0.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - std::max(0, f.pixelSize()));
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = f.weight();
  return TRUE;
}

// Leaves the context's background colour as it was.
void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
  if (!m_hDC) return;
  QPainter& p = *m_hDC->painter;
  p.save();
  m_hDC->ApplyClip(nullptr);
  p.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), ToQColor(color));
  p.restore();
}
