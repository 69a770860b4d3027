/*
 * Builds the tip dialog around one CTipFile and settings kept in the profile. The constructor
 * restores the choice and position and reads the first tip, so the text is known before any
 * control exists. BuildDialog then creates the controls and OnInitDialog fills them from the
 * members. The next button reads on in the same file, and the destructor stores where reading
 * stopped. The check box is saved only through OnOK, which the close box also uses.
 */
#include "settings/TipDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/AnimateWnd.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "shared/ModulePath.h"

namespace {

constexpr const char* kSection = "Tip";
constexpr UINT IDS_HEADER = 137;
constexpr UINT IDS_NO_FILE = 138;
constexpr UINT IDS_READ_FAILED = 139;
constexpr unsigned kHeaderBitmap = 131;

// The white frame with the header: the bitmap at its top left, the line of text
// beside it.
class TipHeader : public QFrame {
 public:
  // A bitmap that is not found or cannot be decoded leaves m_bitmap null; painting then does
  // without it.
  explicit TipHeader(QWidget* parent) : QFrame(parent) {
    if (auto bytes = FindResource("BITMAP", kHeaderBitmap))
      m_bitmap.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "BMP");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    int left = 0;
    // With no bitmap the text starts at the left edge and is centred in the whole frame height.
    int lineHeight = height();
    if (!m_bitmap.isNull()) {
      // At the bitmap's height and the frame's width.
      p.drawImage(QRect(0, 0, width(), m_bitmap.height()), m_bitmap);
      left = m_bitmap.width();
      lineHeight = m_bitmap.height();
    }
    p.drawText(QRect(left, 0, width() - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               cp932::ToQString(LoadString(IDS_HEADER)));
  }

 private:
  QImage m_bitmap;
};

}  // namespace

CTipDlg::CTipDlg(CWnd* parent) : CDialog(IDD, parent) {
  // StartUp is stored inverted: 0, also the default for a missing entry, means the tip is shown.
  m_showAtStartup = GetProfileInt(kSection, "StartUp", 0) ? FALSE : TRUE;
  const std::int64_t position = GetProfileInt(kSection, "FilePos", 0);
  const std::string path = CModulePath().GetModuleDir() + "/tips.txt";
  if (!m_file.Open(path)) {
    // m_file stays closed here, which later disables the next button and keeps the destructor from
    // overwriting the stored position.
    m_tip = LoadString(IDS_NO_FILE);
    return;
  }
  std::int64_t start = position;
  const auto created = fsys::GetCreationTime(path);
  const std::string stamp = created ? CtimeText(*created) : std::string();
  // A replaced tips.txt makes the stored offset meaningless, since it could point into the middle
  // of a line, so reading restarts at 0.
  if (stamp != GetProfileString(kSection, "TimeStamp")) {
    start = 0;
    WriteProfileString(kSection, "TimeStamp", stamp);
  }
  if (!m_file.Seek(start)) {
    AfxMessageBox(IDS_READ_FAILED, MB_ICONWARNING);
    return;
  }
  SearchNextTip();
}

CTipDlg::~CTipDlg() {
  if (m_file.IsOpen()) WriteProfileInt(kSection, "FilePos", static_cast<int>(m_file.GetPosition()));
  if (IsAlive()) DestroyWindow();
}

void CTipDlg::SearchNextTip() { m_tip = m_file.NextTip(); }

void CTipDlg::BuildDialog() {
  SetWindowText(CP932("ﾜﾝﾎﾟｲﾝﾄ"));
  SetDialogSize(231, 164);
  auto* header = new TipHeader(this);
  header->setGeometry(DluRect(12, 11, 207, 123));
  SetDlgItem(IDC_HEADER, header);
  // Created after the header, so it lies on top of it: the label's 28..211 by 40..126 units fall
  // inside the frame's 12..219 by 11..134.
  m_tipLabel = new QLabel(this);
  m_tipLabel->setGeometry(DluRect(28, 40, 183, 86));
  m_tipLabel->setWordWrap(true);
  m_tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_tipLabel->setAutoFillBackground(true);
  QPalette white = m_tipLabel->palette();
  white.setColor(QPalette::Window, Qt::white);
  m_tipLabel->setPalette(white);
  SetDlgItem(IDC_TIP, m_tipLabel);
  auto* startup = new QCheckBox(QString::fromUtf8("起動時にﾜｲﾝﾎﾟｲﾝﾄを表示(&S)"), this);
  startup->setGeometry(DluRect(12, 143, 100, 14));
  SetDlgItem(IDC_STARTUP, startup);
  auto button = [this](int id, const char* text, int x, bool isDefault) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setGeometry(DluRect(x, 143, 50, 14));
    // Keeps the next button from becoming the default one when it gets the focus.
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    SetDlgItem(id, b);
    connect(b, &QPushButton::clicked, this, [this, id] { SendCommand(this, id); });
  };
  button(IDC_NEXT, "次を表示(&N)", 115, false);
  button(IDOK, "閉じる(&C)", 169, true);
  OnCommandId(IDC_NEXT, [this] { OnNextTip(); });
}

BOOL CTipDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tipLabel->setText(cp932::ToQString(m_tip));
  GetDlgItemAs<QCheckBox>(IDC_STARTUP)->setChecked(m_showAtStartup != 0);
  if (AnimateWnd(this, 2)) update();
  if (!m_file.IsOpen()) GetDlgItem(IDC_NEXT)->setEnabled(false);
  return TRUE;
}

void CTipDlg::OnNextTip() {
  SearchNextTip();
  m_tipLabel->setText(cp932::ToQString(m_tip));
}

// The close box closes as the dialog's close button "閉じる" does, keeping the box's
// state; only Escape leaves the stored choice alone.
void CTipDlg::OnClose() { OnOK(); }

void CTipDlg::OnOK() {
  // Read before EndDialog, while the check box is still there to ask.
  m_showAtStartup = GetDlgItemAs<QCheckBox>(IDC_STARTUP)->isChecked() ? TRUE : FALSE;
  EndDialog(IDOK);
  WriteProfileInt(kSection, "StartUp", m_showAtStartup ? 0 : 1);
}
