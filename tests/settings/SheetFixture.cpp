/*
 * Sets up and tears down the surroundings in which a settings test opens the sheet: a recording
 * owner window, a temporary program folder and scripted answers for the dialogs. SetUp installs
 * hooks that capture the fixture and pop their answers from its queues, so TearDown has to clear
 * them before the fixture goes. Open may run several times in one test; the owner and the messages
 * it recorded carry over from one sheet to the next.
 */
#include "tests/settings/SheetFixture.h"

#include <QPushButton>

#include "tests/platform/db/SchemaDatabase.h"
#include "shared/UserMessages.h"

namespace settingstest {

void SheetTest::SetUp() {
  SetAnimationTimeScale(0);
  programDir = lumitest::MakeTempDir("program");
  CModulePath::OverrideForTesting(programDir);
  owner = std::make_unique<RecordingOwner>(
      std::vector<UINT>{UM_CONTROLPANEL_CLOSED, UM_FPSFONT_CHANGED, UM_MEMOFONT_CHANGED, UM_MARQUEEFONT_CHANGED,
                        UM_STREAMSPEED_CHANGED, UM_SET_POLYGON_DETAIL, UM_SET_RENDER_MODE, UM_SCHEDULE_CHANGED});
  ASSERT_TRUE(owner->Create());
  AfxSetMainWnd(owner.get());
  SetCommonDialogsForTesting(&dialogs);
  SetMessageBoxHook([this](const MessageBoxCall& call) {
    boxes.push_back(call);
    if (boxAnswers.empty()) return DefaultMessageBoxAnswer(call.type);
    const int a = boxAnswers.front();
    boxAnswers.pop_front();
    return a;
  });
  CFileDialog::SetAnswerForTesting([this](const CFileDialog& dlg, std::string* path) {
    fileDialogExts.push_back(dlg.GetDefaultExt());
    if (fileAnswers.empty()) return IDCANCEL;
    *path = fileAnswers.front();
    fileAnswers.pop_front();
    return IDOK;
  });
}

void SheetTest::TearDown() {
  // The sheet was created with the owner as its parent, so it goes first.
  sheet.reset();
  CFileDialog::SetAnswerForTesting(nullptr);
  SetMessageBoxHook(nullptr);
  SetCommonDialogsForTesting(nullptr);
  AfxSetMainWnd(nullptr);
  owner.reset();
  CModulePath::OverrideForTesting("");
}

// A further call destroys the previous sheet, so a reference from an earlier call must not be used
// after it.
CControlPanel& SheetTest::Open() {
  sheet = std::make_unique<CControlPanel>();
  EXPECT_TRUE(sheet->Create(owner.get()));
  return *sheet;
}

void SheetTest::Click(CWnd* page, int id) {
  auto* b = page->GetDlgItemAs<QAbstractButton>(id);
  ASSERT_NE(b, nullptr) << "control " << id;
  ASSERT_TRUE(b->isEnabled()) << "control " << id;
  b->click();
}

std::vector<std::string> SheetTest::StoredValues() {
  std::vector<std::string> out;
  if (!lumitest::FileExists(registry::StoreFilePath())) return out;
  const std::string rows =
      lumitest::RawQuery(registry::StoreFilePath(),
                         "SELECT group_concat(section || '/' || name || '=' || quote(data), ';') FROM "
                         "(SELECT * FROM reg_value ORDER BY section, name)");
  // Splits at each ';': for "A/x=1;A/y=2" the first pass takes 0 to 5 and moves start to 6, the
  // second finds no separator and takes the rest, and start 12 is past the size of 11.
  std::size_t start = 0;
  while (start < rows.size()) {
    std::size_t end = rows.find(';', start);
    if (end == std::string::npos) end = rows.size();
    out.push_back(rows.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace settingstest
