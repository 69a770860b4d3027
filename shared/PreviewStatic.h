#pragma once
// The preview of a mail, in the new-mail list and in the saved-mail viewer: a few
// of its lines (CP932, each ended by CR LF), shown as plain text, one line each
// (a long line is cut at the right edge, never wrapped into the next), in the
// largest size of the window's font at which all the lines the preview holds fit
// its height.
#include <string>

#include "platform/PlainLabel.h"

class CPreviewStatic : public CPlainLabel {
 public:
  CPreviewStatic(int lines, const std::string& cp932Text, QWidget* parent);

  void SetPreview(const std::string& cp932Text);
  // The text as it was given.
  const std::string& GetPreview() const { return m_text; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FitFont();

  int m_lines;
  std::string m_text;
};
