#pragma once
// The file dialog of the settings pages: the framework's file dialog (open or save,
// default extension, initial name, flags, filter string "text|patterns|...||",
// parent), run modally; after IDOK the chosen path is GetPathName(). The filter's
// patterns match file names without regard to case. Tests answer the dialog
// through a hook instead of the system's dialog.
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

// One entry of a filter string: its description and its patterns ("*.bmp").
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};

// "bitmap files (*.bmp) |*.bmp||" -> {"bitmap files (*.bmp) ", {"*.bmp"}}; patterns
// of one entry are separated by ";".
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// Wildcards "*" and "?", ASCII letters compared without regard to case.
bool MatchesPattern(const std::string& pattern, const std::string& name);
bool MatchesFilter(const FileFilter& filter, const std::string& name);
// The text the dialog lists for a filter, its patterns in parentheses at its end
// (the dialog reads them from there): "bitmap files (*.bmp)", not the description
// with its own "(*.bmp)" and the patterns once more. A description's own trailing
// patterns give way to the filter's.
std::string NameFilterText(const FileFilter& filter);

class CFileDialog {
 public:
  enum : DWORD { OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4 };

  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  virtual ~CFileDialog();
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK when a file was chosen, else IDCANCEL.
  virtual int DoModal();
  std::string GetPathName() const { return m_path; }  // CP932

  BOOL IsOpenDialog() const { return m_open; }
  const std::string& GetDefaultExt() const { return m_defaultExt; }
  DWORD GetFlags() const { return m_flags; }
  const std::vector<FileFilter>& GetFilters() const { return m_filters; }

  // Tests: answers each dialog instead of the system (IDOK and a path, or IDCANCEL).
  using Answer = std::function<int(const CFileDialog&, std::string* path)>;
  static void SetAnswerForTesting(Answer answer);  // nullptr: the system's dialog

 protected:
  // Hooks around the dialog's run; each keeps the base behaviour.
  virtual BOOL OnFileNameOK() { return FALSE; }
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}

 private:
  int RunSystemDialog();

  BOOL m_open;
  std::string m_defaultExt;
  std::string m_fileName;
  DWORD m_flags;
  std::vector<FileFilter> m_filters;
  CWnd* m_parent;
  std::string m_path;
};

// The dialog with the newer look. Here the system's dialog has one look only, so
// it behaves as the base class does.
class CFileDialogEx : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;

 protected:
  BOOL OnFileNameOK() override { return CFileDialog::OnFileNameOK(); }
  void OnInitDone() override { CFileDialog::OnInitDone(); }
  void OnFileNameChange() override { CFileDialog::OnFileNameChange(); }
  void OnFolderChange() override { CFileDialog::OnFolderChange(); }
  void OnTypeChange() override { CFileDialog::OnTypeChange(); }
};
