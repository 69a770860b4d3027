/*
 * Runs a modal file dialog and turns a "text|patterns|" string into the filters it offers. The
 * constructor parses the filter string once; DoModal then asks the test hook, if one is set, or
 * builds a QFileDialog, and both routes leave the chosen path in m_path. The pattern functions
 * stand apart from that run: the QFileDialog matches names itself, from the text NameFilterText
 * makes.
 */
#include "settings/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/Wnd.h"

namespace {

// One answer serves every dialog of the process and stays set until it is replaced. As a local
// static it exists from the first call on.
CFileDialog::Answer& TestAnswer() {
  static CFileDialog::Answer answer;
  return answer;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks pattern and name together, byte by byte, so "?" takes one byte and a two-byte CP932
// character needs two. At a "*" it recurses on each later start: "*.bmp" against "a.bmp" fails at
// "a.bmp" and succeeds at ".bmp".
bool Match(const char* p, const char* n) {
  for (; *p; ++p, ++n) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      if (!p[1]) return true;
      // What follows the star needs at least one more byte here, so the empty remainder of the
      // name is not tried.
      for (const char* rest = n; *rest; ++rest)
        if (Match(p + 1, rest)) return true;
      return false;
    }
    if (!*n) return false;
    if (*p != '?' && FoldAscii(*p) != FoldAscii(*n)) return false;
  }
  return *n == '\0';
}

// Empty parts are kept, and even an empty text gives one part: "a||" becomes "a", "" and "".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilter> filters;
  const std::vector<std::string> parts = Split(filter, '|');
  // Parts are taken in pairs, so a last description without a pattern part is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the "||" that ends the string
    FileFilter f;
    f.description = parts[i];
    for (std::string pattern : Split(parts[i + 1], ';')) {
      while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
      while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
      if (!pattern.empty()) f.patterns.push_back(pattern);
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  return Match(pattern.c_str(), name.c_str());
}

bool MatchesFilter(const FileFilter& filter, const std::string& name) {
  for (const std::string& p : filter.patterns)
    if (MatchesPattern(p, name)) return true;
  return false;
}

// Cuts from the last "(" when the trimmed description ends in ")", whatever the parentheses hold.
// Patterns "*.bmp" and "*.dib" under "Pictures (all)" give "Pictures (*.bmp *.dib)".
std::string NameFilterText(const FileFilter& filter) {
  std::string text = filter.description;
  auto trim = [&text] {
    while (!text.empty() && text.back() == ' ') text.pop_back();
  };
  trim();
  if (!text.empty() && text.back() == ')') {
    const std::size_t open = text.rfind('(');
    if (open != std::string::npos) {
      text.erase(open);
      trim();
    }
  }
  std::string patterns;
  for (const std::string& p : filter.patterns) patterns += (patterns.empty() ? "" : " ") + p;
  return (text.empty() ? "" : text + " ") + "(" + patterns + ")";
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_filters(filter ? ParseFileFilter(filter) : std::vector<FileFilter>{}),
      m_parent(parent) {}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetAnswerForTesting(Answer answer) { TestAnswer() = std::move(answer); }

// The path is cleared first, so a cancelled run leaves no earlier choice behind. Any result but
// IDOK counts as a cancel.
int CFileDialog::DoModal() {
  m_path.clear();
  std::string path;
  const int result = TestAnswer() ? TestAnswer()(*this, &path) : RunSystemDialog();
  if (result != IDOK) return IDCANCEL;
  // Only the hook's path is copied here; RunSystemDialog has already set m_path.
  if (TestAnswer()) m_path = path;
  return IDOK;
}

int CFileDialog::RunSystemDialog() {
  QPointer<QWidget> owner = m_parent ? m_parent : AfxGetMainWnd();
  QFileDialog dlg(owner);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Only a save dialog with OFN_OVERWRITEPROMPT asks before replacing a file.
  if (!(m_flags & OFN_OVERWRITEPROMPT) || m_open) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setOption(QFileDialog::ReadOnly, (m_flags & OFN_READONLY) != 0);
  if (!m_defaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(m_defaultExt));
  if (!m_fileName.empty()) dlg.selectFile(cp932::ToQString(m_fileName));
  // The patterns match without regard to case, as the system's file names do.
  dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
  QStringList names;
  for (const FileFilter& f : m_filters) names << cp932::ToQString(NameFilterText(f));
  if (!names.isEmpty()) dlg.setNameFilters(names);
  // The signals are connected after the setup, so preselecting a file or setting the filters calls
  // none of the change hooks.
  OnInitDone();
  QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [this] { OnFileNameChange(); });
  QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, [this] { OnFolderChange(); });
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [this] { OnTypeChange(); });
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  m_path = fsys::FromFsPath(dlg.selectedFiles().front().toStdString());
  return IDOK;
}
