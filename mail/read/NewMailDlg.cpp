/*
 * Fills a hidden dialog with the new mails and then either shows it or closes it again.
 * OnInitDialog makes that choice from two flags that Fill and AddMail set. Clicks and the reading
 * cycle both end in OnPreview, which writes the mail to a file and only then tells the calendar.
 * The steps are joined by posted messages, so each runs after the handler before it has returned.
 * The ways of closing meet in DestroyWindow, and two guards, m_marking and a QPointer, cover the
 * long run that marks mails read.
 */
#include "mail/read/NewMailDlg.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <ctime>

#include "core/ProfileNames.h"
#include "mail/read/MailHeader.h"
#include "mail/read/OldMailCleaner.h"
#include "mail/read/SavedMailText.h"
#include "mail/read/StoredMailReader.h"
#include "platform/Cp932.h"
#include "platform/DialogButton.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/WindowFind.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"

namespace {

constexpr UINT IDS_CAPTION = 500;
constexpr UINT IDS_NO_NEW_MAIL = 5715;
constexpr int kPreviewPieces = 6;

HWND FindCalendarWindow() { return FindWindow(kDialogClassName, "Lumivera 2001"); }

// The paths that an index file "newmessage.txt" names, one a CR LF ended line.
std::vector<std::string> IndexLines(const std::string& path) {
  std::vector<std::string> lines;
  const auto bytes = fsys::ReadWholeFile(path);
  if (!bytes) return lines;
  std::size_t start = 0;
  for (;;) {
    const auto crlf = bytes->find("\r\n", start);
    // Text after the last CR LF is not returned: "a\r\nb" gives only "a".
    if (crlf == std::string::npos) break;
    lines.push_back(bytes->substr(start, crlf - start));
    start = crlf + 2;
  }
  return lines;
}

}  // namespace

CNewMailDlg::CNewMailDlg(CWnd* parent) : CDialog(kTemplateId, parent), m_parent(parent) {
  // Hidden while it fills; shown only when it lists a mail.
  SetTemplateVisible(false);
  OnMessage(CNewMailListCtrl::kPreviewMessage, &CNewMailDlg::OnPreview);
  OnMessage(UM_NEXT_MAIL, &CNewMailDlg::OnNextMail);
  OnMessage(UM_OLDMAIL_PROGRESS, &CNewMailDlg::OnCleanerProgress);
  OnMessage(UM_HIDE_HOST, &CNewMailDlg::OnSelfClose);
  OnCommandId(IDC_OPEN, &CNewMailDlg::OnOpen);
}

CNewMailDlg::~CNewMailDlg() {
  // Done here, while the object is still a CNewMailDlg, so that virtual calls made by
  // DestroyWindow reach this class's overrides; from the base destructor they would not.
  if (IsAlive()) DestroyWindow();
}

BOOL CNewMailDlg::Create(UINT templateId, CWnd* parent) {
  // Without a parent here, the constructor's one stays the window that OnDestroy notifies.
  if (parent) m_parent = parent;
  return CDialog::Create(templateId, parent);
}

void CNewMailDlg::BuildDialog() {
  // Above other windows, resizable, without a close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  SetDialogSize(400, 250);
  m_list = new CNewMailListCtrl(this);
  m_list->Create(LVS_REPORT | LVS_SHOWSELALWAYS, RECT{5, 5, 400, 200}, this, IDC_LIST);
  m_list->SetNotifyWindow(this);
  m_preview = new QLabel(QStringLiteral("-- Preview --"), this);
  m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_preview->setWordWrap(true);
  m_preview->setFrameShape(QFrame::StyledPanel);
  SetDlgItem(IDC_PREVIEW, m_preview);
  m_progress = new QProgressBar(this);
  m_progress->setTextVisible(false);
  m_progress->hide();
  SetDlgItem(IDC_PROGRESS, m_progress);
  m_open = AddCommandButton(this, IDC_OPEN, CP932("開く"));
  m_close = AddCommandButton(this, IDOK, CP932("閉じる"));
  // Carrying IDCANCEL, this button shares OnCancel with Escape.
  m_markRead = AddCommandButton(this, IDCANCEL, CP932("既着扱いする"));
}

BOOL CNewMailDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CProfileNames& settings = TheProfileNames();
  SavedWindowRect placement;
  if (settings.LoadWindowRect(&placement, kTemplateId))
    SetPlacement(placement.x, placement.y, placement.cx, placement.cy);
  else
    resize(width(), height() + 1);
  Layout();
  SetWindowText(LoadString(IDS_CAPTION));

  settings.GetEmailDisplay(&m_autoRead, &m_loop, &m_dispMode);
  m_reading = m_autoRead != 0;
  // Mode 0 builds the filter with 1, other modes with 0. AddMail passes the same mode to
  // IsListedSender, so the two must stay in step.
  m_filter = std::make_unique<CMailFilterList>(m_dispMode == 0 ? 1 : 0);
  m_filter->Load();

  m_list->CreateColumns();
  // Both flags are set before Fill, which only ever turns them the other way.
  m_noIndexLine = true;
  m_someListed = false;
  Fill();
  // A null record adds nothing; it sorts the list once, after the last mail.
  m_list->AddRecord(nullptr);

  if (m_noIndexLine) {
    if (!m_auto) AfxMessageBox(IDS_NO_NEW_MAIL, MB_OK | MB_ICONEXCLAMATION);
    // Posted, not called directly, so the window is destroyed only after this function has
    // returned.
    PostMessage(UM_HIDE_HOST, 0, 0);
  } else if (!m_someListed) {
    // Everything was filtered out: nothing new is left to read.
    QPointer<CNewMailDlg> self(this);
    MarkAllRead(false);
    // The dialog may have been deleted or its window destroyed during the call; the guard is
    // tested before any member is used.
    if (!self || !IsAlive()) return TRUE;
    if (!m_auto) AfxMessageBox(IDS_NO_NEW_MAIL, MB_OK | MB_ICONEXCLAMATION);
    PostMessage(UM_HIDE_HOST, 0, 0);
  } else {
    show();
    if (m_autoRead) StartReadingCycle();
  }
  return TRUE;
}

void CNewMailDlg::Fill() {
  m_accounts.SetPaths();
  m_accounts.Load();
  for (auto pos = m_accounts.GetHeadPosition(); pos;) {
    const MailProfile& profile = m_accounts.GetNext(pos);
    for (const std::string& path : IndexLines(profile.Folder() + "/newmessage.txt")) {
      // Cleared before the mail is opened or filtered, so "no index line" stays distinct from
      // "nothing listed".
      m_noIndexLine = false;
      AddMail(path, profile.Name());
    }
  }
}

void CNewMailDlg::AddMail(const std::string& path, const std::string& profile) {
  CStoredMailReader in;
  CMailHeader header;
  // A read error keeps the fields parsed so far: if it strikes after Subject but before Date, the
  // mail is listed with its subject and the default date 2000-01-01 00:00.
  try {
    if (!in.Open(path)) return;
    std::string_view line;
    while (header.IsInHeader() && in.ReadLine(&line)) header.ParseLine(line);
    in.Close();
  } catch (const CFileException&) {
    // What could be read of the header is listed.
    in.Abort();
  }
  const CNewMailRecord record{.path = path,
                              .profile = profile,
                              .from = header.GetFrom(),
                              .to = header.GetTo(),
                              .subject = header.GetSubject(),
                              .date = header.GetDate()};
  if (!IsListedSender(m_dispMode, *m_filter, header.GetFromAddress())) return;
  if (m_list->AddRecord(&record)) m_someListed = true;
}

std::string CNewMailDlg::GetPreviewText() const { return cp932::FromQString(m_preview->text()); }

LRESULT CNewMailDlg::OnPreview(WPARAM wParam, LPARAM lParam) {
  // An lParam of 1 marks a user's click, which ends the reading cycle; the cycle's own posts carry
  // 0.
  if (lParam == 1) m_reading = false;
  // wParam is a record id, not a row, so sorting between the post and this call does not pick
  // another mail.
  const CNewMailRecord* found = m_list->FindRecord(static_cast<int>(wParam));
  if (!found) return 0;
  const std::unique_ptr<CNewMailRecord> record = std::make_unique<CNewMailRecord>(*found);

  CStoredMailReader in;
  try {
    // The mail is opened before "readmail.tmp" is created, so one that cannot be opened leaves the
    // previous text in place.
    if (!in.Open(record->path)) return 0;
  } catch (const CFileException&) {
    return 0;
  }
  const std::string target = CModulePath().GetModuleDir() + "/readmail.tmp";
  CFile out;
  if (!out.Open(target, CFile::modeCreate | CFile::modeWrite)) {
    in.Abort();
    return 0;
  }
  const SavedMailHeader header{record->to, record->from, record->subject, record->date};
  std::string preview;
  int pieces = 0;
  try {
    WriteSavedMailText(in, out, &header, nullptr, [&](std::string_view piece) {
      // Bare line ends are neither shown nor counted: the preview is the first six other pieces.
      if (pieces >= kPreviewPieces || piece == "\r\n") return;
      preview.append(piece);
      ++pieces;
    });
    in.Close();
    // Closed inside the try block, so a failure on closing also keeps the calendar from being
    // told.
    out.Close();
  } catch (const CFileException&) {
    // A text that could not be written whole is not handed over.
    in.Abort();
    out.Abort();
    return 0;
  }
  m_preview->setText(cp932::ToQString(preview));
  // Posted only once the file is complete and closed, as the receiver reads it on its own time.
  if (HWND calendar = FindCalendarWindow()) ::PostMessage(calendar, UM_READ_MAIL, 0, 0);
  return 0;
}

void CNewMailDlg::StartReadingCycle() {
  m_rowCount = m_list->GetItemCount();
  m_nextRow = 0;
  if (m_rowCount == 0) return;
  if (FindCalendarWindow()) {
    PostMessage(UM_NEXT_MAIL, 0, 0);
    return;
  }
  const CModulePath module;
  StartProgram(module.GetModuleDir() + "/Lumivera2001", {});
  // The started program needs time to open its window, so OnTimer looks for it every 5000 ms and
  // posts the first UM_NEXT_MAIL when it appears.
  SetTimer(kCalendarTimer, kCalendarPollMs);
}

void CNewMailDlg::OnTimer(UINT_PTR id) {
  if (id != kCalendarTimer) return;
  if (!FindCalendarWindow()) return;
  // Stopped before posting, so the wait starts the cycle only once.
  KillTimer(kCalendarTimer);
  PostMessage(UM_NEXT_MAIL, 0, 0);
}

// Hands over one mail per message. With three rows and no loop, three calls post rows 0, 1 and 2,
// and the third clears m_reading; with the loop on, it sets m_nextRow back to 0 instead. The last
// post still takes effect, because OnPreview does not test m_reading.
LRESULT CNewMailDlg::OnNextMail(WPARAM, LPARAM) {
  if (m_rowCount == 0 || !m_reading) return 0;
  // The row count was taken when the cycle began; this check keeps RecordAt within the list as it
  // is now.
  if (m_nextRow >= m_list->GetItemCount()) {
    m_reading = false;
    return 0;
  }
  PostMessage(CNewMailListCtrl::kPreviewMessage, static_cast<WPARAM>(m_list->RecordAt(m_nextRow)->id), 0);
  ++m_nextRow;
  if (m_nextRow >= m_rowCount) {
    if (m_loop)
      m_nextRow = 0;
    else
      m_reading = false;
  }
  return 0;
}

void CNewMailDlg::OnOpen() {
  if (m_list->GetSelection() == 0) return;
  const std::string folder = CModulePath().GetModuleDir();
  CFile in;
  if (!in.Open(folder + "/readmail.tmp", CFile::modeRead | CFile::shareDenyNone)) return;
  fsys::CreateDirectory(folder + "/tmp");
  // The viewer gets a copy named by the current time in seconds, since the next preview overwrites
  // "readmail.tmp".
  const std::string copy = folder + "/tmp/" + std::to_string(static_cast<long long>(std::time(nullptr))) + ".txt";
  CFile out;
  if (!out.Open(copy, CFile::modeCreate | CFile::modeWrite)) {
    in.Abort();
    return;
  }
  try {
    char block[1024];
    for (UINT got; (got = in.Read(block, sizeof block)) > 0;) out.Write(block, got);
    in.Close();
    out.Close();
  } catch (const CFileException& e) {
    in.Abort();
    out.Abort();
    AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONSTOP);
    return;
  }
  ShellOpen(copy);
}

void CNewMailDlg::MarkAllRead(bool showProgress) {
  // Progress messages can be handled while the cleaner runs, so a second call must not start
  // another run.
  if (m_marking) return;
  m_marking = true;
  if (showProgress) {
    m_open->setEnabled(false);
    m_close->setEnabled(false);
    m_markRead->setEnabled(false);
    m_progress->show();
  }
  for (auto pos = m_accounts.GetHeadPosition(); pos;)
    fsys::RemoveFile(m_accounts.GetNext(pos).Folder() + "/newmessage.txt");
  QPointer<CNewMailDlg> self(this);
  COldMailCleaner cleaner(this);
  cleaner.Load();
  cleaner.CleanAll(0, true);
  // m_marking may be written only if the dialog outlived the cleaning. The buttons stay disabled,
  // as OnCancel destroys the window next.
  if (!self) return;
  m_marking = false;
}

LRESULT CNewMailDlg::OnCleanerProgress(WPARAM wParam, LPARAM lParam) {
  // The range goes first, because QProgressBar ignores a value outside its current range.
  m_progress->setRange(0, static_cast<int>(lParam));
  m_progress->setValue(static_cast<int>(wParam));
  return 0;
}

// Leaves the index files alone, so the same mails can be listed again next time.
void CNewMailDlg::OnOK() { DestroyWindow(); }

// The list has no close box of its own; the one a window manager adds (and Alt+F4)
// closes it as "閉じる" does. Only the mark-read button and Escape mark mails read.
void CNewMailDlg::OnClose() { OnOK(); }

void CNewMailDlg::OnCancel() {
  // Escape still arrives while the buttons are disabled; it is ignored until the run ends.
  if (m_marking) return;
  QPointer<CNewMailDlg> self(this);
  MarkAllRead(true);
  if (self && IsAlive()) DestroyWindow();
}

LRESULT CNewMailDlg::OnSelfClose(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

void CNewMailDlg::OnDestroy() {
  KillTimer(kCalendarTimer);
  m_filter.reset();
  if (m_parent && m_parent->IsAlive()) m_parent->PostMessage(UM_NEWMAILLIST_CLOSED, 0, 0);
  if (RECT r; GetPlacement(&r)) TheProfileNames().SaveWindowRect({r.left, r.top, r.Width(), r.Height()}, kTemplateId);
  CDialog::OnDestroy();
}

void CNewMailDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  Layout();
}

void CNewMailDlg::Layout() {
  // A resize can come before BuildDialog has made the controls; m_markRead is the last one
  // created.
  if (!m_list || !m_close || !m_markRead) return;
  // The outer rectangle in client co-ordinates.
  const QRect outer = frameGeometry();
  const int w = outer.width();
  const int h = outer.height();
  // QRect::bottom() is the last row inside, hence the + 1. With a frame from 100 to 379 and the
  // client area starting at 130, b is 250, which puts the close button at 210 to 240.
  const int b = outer.bottom() + 1 - geometry().top();
  m_list->setGeometry(5, 5, w - 20, h - 120);
  m_open->setGeometry(10, b - 80, 120, 30);
  m_close->setGeometry(10, b - 40, 120, 30);
  m_progress->setGeometry(140, b - 80, 120, 25);
  m_markRead->setGeometry(140, b - 40, 120, 30);
  m_preview->setGeometry(270, b - 80, w - 280, 70);
}
