/*
 * Builds a modal viewer of the saved mails of all profiles. On start the window takes its stored
 * place, is laid out, and its list is filled from the profile folders and then sorted once. A
 * click in the list comes back as a posted message whose record names the file to copy, preview
 * and announce to the calendar. Open instead works from the selected row, through an opener shared
 * by all instances.
 */
#include "tray/OldMailDlg.h"

#include <QLabel>
#include <QPushButton>

#include "core/CenterWindow.h"
#include "platform/Cp932.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Wnd.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "tray/OldMailListCtrl.h"
#include "tray/SavedMailText.h"
#include "tray/TraymateDlg.h"
#include "tray/TraymateProfileNames.h"

namespace {

// An empty function, the initial state, means that files go to the shell.
COldMailDlg::Opener& TheOpener() {
  static COldMailDlg::Opener opener;
  return opener;
}

// The label gets bare LF line ends; m_preview itself keeps CR LF.
QString Shown(const std::string& cp932Text) {
  QString text = cp932::ToQString(cp932Text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

COldMailDlg::COldMailDlg(CWnd* parent) : CDialog(IDD, parent) {
  OnOwnedMessage(UM_OLDMAIL_PREVIEW, &COldMailDlg::OnPreview);
  OnCommandId(IDC_OPEN, &COldMailDlg::OnOpen);
}

// The window is destroyed here, while virtual calls still reach this class's OnDestroy, which
// saves the rectangle.
COldMailDlg::~COldMailDlg() {
  if (IsAlive()) DestroyWindow();
}

void COldMailDlg::SetOpenerForTesting(Opener opener) { TheOpener() = std::move(opener); }

void COldMailDlg::BuildDialog() {
  SetWindowText(CP932("Lumivera 既着メール表示"));
  // Kept above the other windows, with a border that resizes.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  SetDialogSize(298, 125);
  m_list = new COldMailListCtrl();
  const QRect lr = DluRect(7, 7, 284, 72);
  m_list->Create(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                 RECT{lr.left(), lr.top(), lr.left() + lr.width(), lr.top() + lr.height()}, this, IDC_LIST);
  m_open = new QPushButton(QString::fromUtf8("開く"), this);
  // Enter is left to the close button, the default one.
  m_open->setAutoDefault(false);
  SetDlgItem(IDC_OPEN, m_open);
  connect(m_open, &QPushButton::clicked, this, [this] { SendCommand(this, IDC_OPEN); });
  m_previewStatic = new QLabel(QStringLiteral("-- Preview --"), this);
  m_previewStatic->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_previewStatic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetDlgItem(IDC_PREVIEW, m_previewStatic);
  m_close = new QPushButton(QString::fromUtf8("閉じる"), this);
  m_close->setDefault(true);
  SetDlgItem(IDOK, m_close);
  connect(m_close, &QPushButton::clicked, this, [this] { SendCommand(this, IDOK); });
}

BOOL COldMailDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list->CreateColumns();
  RECT r;
  if (CTraymateProfileNames().LoadWindowRect(IDD, &r)) {
    SetPlacement(r.left, r.top, r.Width(), r.Height());
  } else {
    // Its owner, the hidden dialog, lies off the screen: the template's place is
    // the middle of the work area.
    CenterInWorkArea(this);
    resize(width(), height() + 1);
  }
  Layout();
  FillList();
  m_list->AddRecord(nullptr);  // sorts: newest first
  raise();
  activateWindow();
  return TRUE;
}

void COldMailDlg::FillList() {
  m_accounts.SetPaths();
  m_accounts.Load();  // an unreadable store lists nothing
  for (CAccountList::Position pos = m_accounts.GetHeadPosition(); pos;) {
    const MailProfile& profile = m_accounts.GetNext(pos);
    CFileFind finder;
    // FindNextFile makes the next match current and returns whether another follows, so the body
    // must still run when it returns FALSE: with one match, that file is handled and then the loop
    // ends.
    for (BOOL more = finder.FindFile(profile.Folder() + "/OldMail/*.txt"); more;) {
      more = finder.FindNextFile();
      if (finder.IsDirectory()) continue;
      COldMailRecord record;
      record.path = finder.GetFilePath();
      record.profile = profile.Name();
      if (saved_mail::ReadHeader(record.path, &record)) m_list->AddRecord(&record);
    }
  }
}

void COldMailDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // m_close is the last control BuildDialog creates. Once it is set, the other three that Layout
  // uses exist too; an earlier size message finds null pointers and must not get there.
  if (m_close) Layout();
}

void COldMailDlg::Layout() {
  // The window's rectangle in client co-ordinates: the frame reaches beyond the
  // client area on every side.
  const QRect frame = isWindow() ? frameGeometry() : geometry();
  // Example: a frame 600 by 400 whose top is 30 above the client area gives top -30 and bottom
  // 370. The buttons then start at 290 and 330, and the list ends at 285, just above them.
  const QRect client = geometry();
  const int top = frame.top() - client.top();
  const int width = frame.width(), height = frame.height();
  const int bottom = top + height;
  m_open->setGeometry(10, bottom - 80, 120, 30);
  m_close->setGeometry(10, bottom - 40, 120, 30);
  m_list->setGeometry(5, 5, width - 20, height - 120);
  m_previewStatic->setGeometry(140, bottom - 80, width - 160, 70);
}

// The record belongs to this handler and is freed on return, whatever has become of its row
// meanwhile. A copy that fails leaves the old preview standing and tells the calendar nothing.
LRESULT COldMailDlg::OnPreview(std::unique_ptr<COldMailRecord> record, LPARAM) {
  if (!record) return 0;
  const std::string target = CModulePath().GetModuleDir() + "/readmail.tmp";
  std::string preview;
  try {
    if (saved_mail::CopyForReading(record->path, target, &preview) != saved_mail::CopyResult::kCopied) return 0;
  } catch (const CFileException& e) {
    AfxMessageBox(std::string(cp932::CutAtCharBoundary(e.GetErrorMessage(), 511)), MB_ICONSTOP);
    return 0;
  }
  m_preview = preview;
  m_previewStatic->setText(Shown(m_preview));
  // Posted only after the copy has been closed, so the calendar finds a complete file; the viewer
  // does not wait for it.
  if (HWND calendar = CTraymateDlg::FindMainWindow()) ::PostMessage(calendar, UM_READ_MAIL, 0, 0);
  return 0;
}

void COldMailDlg::OnOpen() {
  const int row = m_list->GetNextSelected(-1);
  if (row < 0) return;
  const std::string path = static_cast<const COldMailRecord*>(m_list->GetItemData(row))->path;
  if (TheOpener())
    TheOpener()(path);
  else
    ShellOpen(path);
}

void COldMailDlg::OnDestroy() {
  // The rectangle is read before the base class handles the destruction; if it cannot be had, the
  // stored one stays.
  if (RECT r; GetPlacement(&r)) CTraymateProfileNames().SaveWindowRect(IDD, r);
  CDialog::OnDestroy();
}
