#pragma once
// Message boxes: captioned "Lumivera2001Application" unless a caption is given; a
// box that names no icon shows the warning icon. Texts are CP932.
//
// Tests install a hook that records and answers each box. A box that nobody could
// see (the offscreen platform) or a run with LUMIVERA_MSGBOX_LOG=<file> does not
// block: its text is written (to the file, else stderr) and the default button
// answers.
#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CWnd;

struct MessageBoxCall {
  std::string text;     // CP932
  std::string caption;  // CP932
  UINT type = MB_OK;
};

int AfxMessageBox(const std::string& text, UINT type = MB_OK);
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);

// The default answer of a box type (first button, or the second with MB_DEFBUTTON2).
int DefaultMessageBoxAnswer(UINT type);

using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHook(MessageBoxHook hook);  // nullptr removes it
