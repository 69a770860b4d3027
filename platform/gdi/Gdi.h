#pragma once
// GDI-shaped drawing: device contexts over a QImage (a back buffer) or over a
// widget's QPainter, fonts made from font descriptions, clip regions and
// DrawText with the formatting flags the system uses. Text is CP932.
//
// Co-ordinates are device pixels (MM_TEXT); rectangles have exclusive right and
// bottom edges.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct HDC__;
using HDC = HDC__*;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Region combination modes and results.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

inline constexpr int MM_TEXT = 1;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};  // CP932, terminated
};

struct TEXTMETRIC {
  LONG tmHeight = 0;  // ascent + descent
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
};

class CFont {
 public:
  CFont() = default;
  ~CFont() = default;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  BOOL CreateFontIndirect(const LOGFONT* description);
  BOOL DeleteObject();
  bool IsValid() const { return m_valid; }
  const LOGFONT& GetLogFont() const { return m_log; }
  // The font as Qt draws it (sizes in pixels).
  const QFont& GetQFont() const { return m_font; }

 private:
  LOGFONT m_log;
  QFont m_font;
  bool m_valid = false;
};

class CRgn {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL DeleteObject();
  const QRegion& Region() const { return m_region; }
  bool IsValid() const { return m_valid; }

 private:
  QRegion m_region;
  bool m_valid = false;
};

// Device contexts. A context over an image paints on it until DeleteDC; one
// over a painter uses that painter (a widget's paint) and leaves it open.
HDC CreateImageDC(QImage* image);
HDC CreatePainterDC(QPainter* painter, int pixelsPerInch = 96);
void DeleteDC(HDC dc);

class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  BOOL Attach(HDC dc);
  HDC Detach();
  HDC GetSafeHdc() const { return m_hDC; }

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  int SetBkMode(int mode);
  int GetBkMode() const;
  // The font the context drew with before; nullptr when that was the default.
  CFont* SelectObject(CFont* font);

  int SetMapMode(int mode);
  int GetMapMode() const;
  int GetDeviceCaps(int index) const;

  // Clipping, in device co-ordinates. nullptr removes the clip region.
  int SelectClipRgn(const CRgn* region);
  int ExtSelectClipRgn(const CRgn* region, int mode);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT& rect) { return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom); }
  int GetClipBox(RECT* rect) const;

  // A saved state (colours, modes, font, clip) and its restoration; RestoreDC(-1)
  // brings back the latest.
  int SaveDC();
  BOOL RestoreDC(int saved);

  // The height of the text drawn (with DT_VCENTER or DT_BOTTOM: from the
  // rectangle's top to the bottom of the text); DT_CALCRECT measures only and
  // sets the rectangle's right and bottom edges. Only the rows that reach into
  // the clip are drawn; a text's rows are kept for the next call with the same
  // font, width and flags.
  int DrawText(const std::string& text, RECT* rect, UINT format);
  BOOL TextOut(int x, int y, const std::string& text);
  SIZE GetTextExtent(const std::string& text) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
  void FillSolidRect(const RECT& rect, COLORREF color);

 private:
  HDC m_hDC = nullptr;
};

namespace gdi {
// The state behind an HDC; exposed for the few callers that need the painter.
QPainter* PainterOf(HDC dc);
// DrawText lays a text out once for its font, width and flags and draws only the
// rows inside the clip. Off (for comparisons in tests and benchmarks, this
// thread only), the kept layouts are dropped and every call lays its text out
// anew and draws all of its rows.
void SetTextLayoutCacheForTesting(bool enabled);
}  // namespace gdi
