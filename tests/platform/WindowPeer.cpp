// A second process for the cross-process window tests: a dialog captioned by its
// first argument that answers sends with 2*wParam+lParam, and, on a post of
// WM_USER+9, posts WM_USER+10 with the same parameters to the window captioned by
// its second argument. WM_CLOSE ends it.
#include <QApplication>

#include "platform/Cp932.h"
#include "platform/Dialog.h"
#include "platform/WindowFind.h"

namespace {
class Peer : public CDialog {
 public:
  Peer(std::string caption, std::string sink) : CDialog(0), m_caption(std::move(caption)), m_sink(std::move(sink)) {
    OnMessage(WM_USER + 7, [](WPARAM w, LPARAM l) { return static_cast<LRESULT>(2 * w + l); });
    OnMessage(WM_USER + 9, [this](WPARAM w, LPARAM l) {
      ::PostMessage(FindWindow("#32770", m_sink), WM_USER + 10, w, l);
      return LRESULT(0);
    });
  }
  void BuildDialog() override { SetWindowText(m_caption); }

 private:
  std::string m_caption, m_sink;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  // Arguments arrive as UTF-8; the system speaks CP932.
  Peer peer(cp932::FromUtf8(argv[1]), cp932::FromUtf8(argv[2]));
  peer.DoModal();
  return 0;
}
