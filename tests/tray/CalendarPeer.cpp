// A stand-in calendar window in a second process: a dialog captioned
// "Lumivera 2001" that answers UM_QUERY_VERSION with its first argument, or never
// within the sender's patience when the argument is "hang" (it sleeps 8 seconds).
// UM_READ_MAIL appends a line with the contents of "readmail.tmp" in the folder of
// its second argument to "<folder>/read.log". WM_CLOSE ends it.
#include <QApplication>
#include <QThread>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/Dialog.h"
#include "shared/UserMessages.h"

namespace {
class Peer : public CDialog {
 public:
  Peer(std::string answer, std::string folder) : CDialog(0), m_folder(std::move(folder)) {
    OnMessage(UM_QUERY_VERSION, [answer](WPARAM, LPARAM) {
      if (answer == "hang") {
        QThread::sleep(8);
        return LRESULT(100);
      }
      return static_cast<LRESULT>(std::stol(answer));
    });
    OnMessage(UM_READ_MAIL, [this](WPARAM, LPARAM) {
      std::ifstream in(m_folder + "/readmail.tmp", std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::ofstream log(m_folder + "/read.log", std::ios::binary | std::ios::app);
      log << "UM_READ_MAIL " << text.str().size() << "\n";
      return LRESULT(0);
    });
  }
  void BuildDialog() override { SetWindowText("Lumivera 2001"); }

 private:
  std::string m_folder;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  Peer peer(argv[1], argc > 2 ? argv[2] : ".");
  peer.DoModal();
  return 0;
}
