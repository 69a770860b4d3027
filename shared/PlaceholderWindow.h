#pragma once
// A window that is not built yet behaves as the real one does when it has nothing
// to do: it closes at once and tells its owner, with the message the real window
// posts when it is destroyed.
#include "platform/Dialog.h"

class CPlaceholderWindow : public CDialog {
 public:
  CPlaceholderWindow(UINT templateId, UINT closedMessage) : CDialog(templateId), m_closedMessage(closedMessage) {
    SetTemplateVisible(false);
  }

 protected:
  BOOL OnInitDialog() override {
    PostMessage(WM_CLOSE);
    return TRUE;
  }
  void OnCancel() override { DestroyWindow(); }
  void OnDestroy() override {
    if (CWnd* owner = GetOwner()) owner->PostMessage(m_closedMessage, 0, 0);
  }

 private:
  UINT m_closedMessage;
};
