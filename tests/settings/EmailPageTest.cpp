// The mail connection page: the profiles of the account store, round trip through
// "acc.sdb", and the mail-check schedule with its notice to the tray manager.
#include <QLineEdit>
#include <QListWidget>

#include "core/SpinButtonCtrl.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/secret/Secret.h"
#include "shared/UserMessages.h"
#include "shared/account/AccountList.h"
#include "tests/settings/SheetFixture.h"

namespace settingstest {
namespace {

// The page's zero-based place in the sheet. ShowTab and GetPage both take it, so it has to follow
// the order in which the sheet holds its pages; tests leave the page again with ShowTab(0).
constexpr int kMail = 3;

// A dialog that receives UM_SCHEDULE_CHANGED in place of the real manager and hands both message
// parameters to a callback. It gets its title from the test, before the page is opened.
class TrayManagerStandIn : public CDialog {
 public:
  explicit TrayManagerStandIn(std::function<void(WPARAM, LPARAM)> onScheduleChanged) : CDialog(0) {
    // The handler captures the callback by value: the constructor's parameter is gone by the time
    // a message arrives.
    OnMessage(UM_SCHEDULE_CHANGED, [onScheduleChanged](WPARAM w, LPARAM l) {
      onScheduleChanged(w, l);
      return LRESULT(0);
    });
  }
};

// Drives the page as a user would and then compares two views of the result: Names() reads the
// list on screen, Store() reads what reached the disk. The other helpers look the page up through
// the sheet on each call, so they work only after OpenMail(). A typical run is a click on New or
// Edit, Fill(), then a click on Register, which is the step that saves. Message boxes do not wait
// for anyone: the texts are collected in boxes, and the replies come from boxAnswers.
class EmailPageTest : public SheetTest {
 protected:
  CPropertyPage* OpenMail() {
    Open();
    ShowTab(kMail);
    return sheet->GetPage(kMail);
  }
  CPropertyPage* Page() { return sheet->GetPage(kMail); }
  QListWidget* Profiles() { return Page()->GetDlgItemAs<QListWidget>(CEmailPage::IDC_PROFILES); }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < Profiles()->count(); ++i) names << Profiles()->item(i)->text();
    return names;
  }
  // Making the item current is what loads the profile into the fields. The assertion keeps front()
  // from running on an empty result, but it leaves only this helper: the calling test goes on
  // after a failure here.
  void Select(const char* name) {
    const auto found = Profiles()->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    Profiles()->setCurrentItem(found.front());
  }
  // Sets the four text fields and nothing else; the APOP box keeps its state and nothing is stored
  // until Register is clicked. Text beyond ASCII must come in already converted to CP932.
  void Fill(const std::string& name, const std::string& server, const std::string& user, const std::string& pass) {
    Page()->SetDlgItemText(CEmailPage::IDC_NAME, name);
    Page()->SetDlgItemText(CEmailPage::IDC_SERVER, server);
    Page()->SetDlgItemText(CEmailPage::IDC_USER, user);
    Page()->SetDlgItemText(CEmailPage::IDC_PASSWORD, pass);
  }
  // The store as another reader sees it.
  static std::unique_ptr<CAccountList> Store() {
    // A new list is loaded on each call, so the checks see the file and not what the page holds in
    // memory. A negative result of Load() is a failure. It is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    auto list = std::make_unique<CAccountList>();
    list->SetPaths();
    EXPECT_GE(list->Load(), 0);
    return list;
  }
  // The texts in the order shown. Comparing the whole vector checks the number of boxes along with
  // their wording.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxCall& b : boxes) texts.push_back(b.text);
    return texts;
  }
};

// Takes one profile through its life: created, renamed, deleted. After each step the store is read
// anew, since a correct list on the page does not prove a correct file.
TEST_F(EmailPageTest, ProfilesRoundTripThroughTheAccountStore) {
  CPropertyPage* page = OpenMail();
  // With no profile selected or being edited, the field group is closed and cannot be registered.
  EXPECT_FALSE(page->GetDlgItem(CEmailPage::IDC_NAME)->isEnabled());
  EXPECT_FALSE(page->GetDlgItem(CEmailPage::IDC_REGISTER)->isEnabled());
  // Two new profiles.
  Click(page, CEmailPage::IDC_NEW);
  // While the group is open the list is locked, so the selection cannot move away from the profile
  // being typed.
  EXPECT_FALSE(Profiles()->isEnabled());
  Fill("home", "pop.example.jp", "taro", "secret-1");
  Click(page, CEmailPage::IDC_APOP);
  Click(page, CEmailPage::IDC_REGISTER);
  Click(page, CEmailPage::IDC_NEW);
  // The second name is double-byte, so the round trip also covers text that is stored as CP932 and
  // shown as Unicode.
  Fill(CP932("仕事"), "10.0.0.2", "hanako", "secret-2");
  Click(page, CEmailPage::IDC_REGISTER);
  EXPECT_EQ(Names(), (QStringList{"home", QString::fromUtf8("仕事")}));
  EXPECT_TRUE(boxes.empty());
  {
    auto store = Store();
    MailProfile p;
    ASSERT_TRUE(store->FindCopy("home", &p));
    EXPECT_EQ(p.Server(), "pop.example.jp");
    EXPECT_EQ(p.User(), "taro");
    EXPECT_EQ(p.Password(), "secret-1");
    EXPECT_TRUE(p.UsesApop());
    // No folder was typed: registering a new profile assigns one.
    EXPECT_FALSE(p.Folder().empty());
  }
  // The password is not in the file in the clear.
  EXPECT_EQ(lumitest::ReadFile(Store()->GetStorePath()).find("secret-1"), std::string::npos);

  // Rename "home" to "private", keeping the folder; the fields reload on selection.
  Select("home");
  EXPECT_EQ(page->GetDlgItemText(CEmailPage::IDC_PASSWORD), "secret-1");
  EXPECT_TRUE(page->IsDlgButtonChecked(CEmailPage::IDC_APOP));
  // Read before the rename, because "home" can no longer be found afterwards. Both the check after
  // the rename and the one after the deletion compare with this value.
  const std::string folder = [] {
    MailProfile p;
    Store()->FindCopy("home", &p);
    return p.Folder();
  }();
  Click(page, CEmailPage::IDC_EDIT);
  page->SetDlgItemText(CEmailPage::IDC_NAME, "private");
  // A click toggles the box. It was switched on when the profile was created and reloaded on
  // selection, so this click turns it off.
  Click(page, CEmailPage::IDC_APOP);
  Click(page, CEmailPage::IDC_REGISTER);
  EXPECT_EQ(Names(), (QStringList{"private", QString::fromUtf8("仕事")}));
  {
    MailProfile p;
    ASSERT_TRUE(Store()->FindCopy("private", &p));
    EXPECT_EQ(p.Folder(), folder);
    EXPECT_FALSE(p.UsesApop());
    // The old name must be gone, otherwise the rename would have added a second profile.
    EXPECT_FALSE(Store()->FindCopy("home", &p));
  }

  // Deleting asks first; No keeps the profile, Yes removes it and keeps its folder.
  Select("private");
  // The replies are used up in order: the first deletion gets No and leaves two names, the second
  // gets Yes and leaves one.
  boxAnswers = {IDNO, IDYES};
  Click(page, CEmailPage::IDC_DELETE);
  EXPECT_EQ(Names().size(), 2);
  Click(page, CEmailPage::IDC_DELETE);
  EXPECT_EQ(Names(), (QStringList{QString::fromUtf8("仕事")}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, CP932("プロファイル private を削除します。"));
  // The mask keeps only the bits for the set of buttons, so the check does not depend on the icon.
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(Store()->GetCount(), 1);
  EXPECT_TRUE(lumitest::FileExists(folder));
}

// A name may belong to one profile only. An edit is compared with the other profiles, not with the
// one being edited, and a rename and a new profile have different messages for a clash.
TEST_F(EmailPageTest, ARenameOntoAnotherProfileIsRefusedButNotOntoItself) {
  CPropertyPage* page = OpenMail();
  // Both profiles start with the same values, so a changed server later shows which of them was
  // written.
  for (const char* name : {"a", "b"}) {
    Click(page, CEmailPage::IDC_NEW);
    Fill(name, "host", "user", "pw");
    Click(page, CEmailPage::IDC_REGISTER);
  }
  Select("a");
  Click(page, CEmailPage::IDC_EDIT);
  page->SetDlgItemText(CEmailPage::IDC_NAME, "b");
  Click(page, CEmailPage::IDC_REGISTER);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{LoadString(5710)}));
  EXPECT_TRUE(page->GetDlgItem(CEmailPage::IDC_REGISTER)->isEnabled());  // the group stays open
  // The same name as its own: a plain change.
  page->SetDlgItemText(CEmailPage::IDC_NAME, "a");
  page->SetDlgItemText(CEmailPage::IDC_SERVER, "other-host");
  Click(page, CEmailPage::IDC_REGISTER);
  // Still the one box from the refused rename: the accepted change added none.
  EXPECT_EQ(boxes.size(), 1u);
  MailProfile p;
  ASSERT_TRUE(Store()->FindCopy("a", &p));
  EXPECT_EQ(p.Server(), "other-host");
  ASSERT_TRUE(Store()->FindCopy("b", &p));
  EXPECT_EQ(p.Server(), "host");
  // A new profile with a name in use.
  Click(page, CEmailPage::IDC_NEW);
  Fill("b", "h", "u", "p");
  Click(page, CEmailPage::IDC_REGISTER);
  // The box of the refused rename is still first in the list, so the new one is taken from the
  // end.
  EXPECT_EQ(boxes.back().text, LoadString(5709));
  EXPECT_EQ(Store()->GetCount(), 2);
}

TEST_F(EmailPageTest, MissingAndTooLongFieldsAreRefusedWithAClearMessage) {
  CPropertyPage* page = OpenMail();
  // The password's limit is computed from the field length instead of being equal to it, so the
  // expected message has to be built with the computed number.
  const std::size_t maxPassword = secret::MaxPlainLength(CAccountList::kMaxFieldLength);
  struct Case {
    std::string name, server, user, password;
    std::string box;  // empty: accepted
  };
  // Each limit is tested on both sides: 299 bytes are one too many for a name or a server, 298 are
  // accepted, and the password is tried at maxPassword + 1 and at maxPassword. The last row fills
  // every field to its limit at once.
  const Case cases[] = {
      {"n1", "", "u", "p", LoadString(5708)},
      {std::string(299, 'n'), "h", "u", "p", CP932("ﾌﾟﾛﾌｧｲﾙ名称が長すぎます。298 バイト以内で入力してください。")},
      {"n2", std::string(299, 'h'), "u", "p", CP932("POP3ｻｰﾊﾞ名が長すぎます。298 バイト以内で入力してください。")},
      {"n3", "h", "u", std::string(maxPassword + 1, 'p'),
       CP932("ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞが長すぎます。") + std::to_string(maxPassword) + CP932(" バイト以内で入力してください。")},
      {std::string(298, 'n'), std::string(298, 'h'), std::string(298, 'u'), std::string(maxPassword, 'p'), ""},
  };
  for (const Case& c : cases) {
    // Cleared in each round, so that boxes[0] belongs to the current case.
    boxes.clear();
    Click(page, CEmailPage::IDC_NEW);
    Fill(c.name, c.server, c.user, c.password);
    Click(page, CEmailPage::IDC_REGISTER);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, c.box);
      // A refusal leaves the group open; it has to be closed before the next round clicks New. An
      // accepted profile closes it by itself.
      Click(page, CEmailPage::IDC_CANCEL);
    }
  }
  // Only the last one is stored, whole.
  auto store = Store();
  ASSERT_EQ(store->GetCount(), 1);
  MailProfile p;
  ASSERT_TRUE(store->FindCopy(std::string(298, 'n'), &p));
  EXPECT_EQ(p.Password(), std::string(maxPassword, 'p'));
}

// The store and the server take CP932 only: a field with characters it lacks is
// refused at once, naming them (never those of the password), and nothing is saved.
TEST_F(EmailPageTest, CharactersOutsideCp932AreNamedAndNothingIsSaved) {
  CPropertyPage* page = OpenMail();
  // The conversion has to carry the three characters through in a form that can be turned back,
  // since the box names them and the field must return the same string.
  const std::string typed = cp932::FromQString(QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC"));
  // One bad field per row. In the last row the emoji lies outside the 16-bit range of Unicode and
  // must still be named as one character, while the blank beside it is not listed.
  struct Case {
    std::string name, server, user, password;
    std::string box;
  } const cases[] = {
      {"home", "pop.example.jp", typed, "secret",
       CP932("ﾛｸﾞｲﾝｱｶｳﾝﾄに使えない文字があります：「ä」「ö」「€」\nShift_JIS (CP932) "
             "にない文字は保存できません。この文字を除いて入力し直してください。")},
      {"home", "pop.example.jp", "taro", typed,
       CP932("ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞに使えない文字があります。\nShift_JIS (CP932) "
             "にない文字は保存できません。その文字を除いて入力し直してください。")},
      {cp932::FromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"), "pop.example.jp", "taro", "secret",
       CP932("ﾌﾟﾛﾌｧｲﾙ名称に使えない文字があります：「é」「😀」\nShift_JIS (CP932) "
             "にない文字は保存できません。この文字を除いて入力し直してください。")},
  };
  for (const Case& c : cases) {
    boxes.clear();
    Click(page, CEmailPage::IDC_NEW);
    Fill(c.name, c.server, c.user, c.password);
    Click(page, CEmailPage::IDC_REGISTER);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(cp932::ToQString(boxes[0].text), cp932::ToQString(c.box));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING));
    // The group stays open with the text as typed.
    EXPECT_TRUE(page->GetDlgItem(CEmailPage::IDC_REGISTER)->isEnabled());
    EXPECT_EQ(page->GetDlgItemText(CEmailPage::IDC_USER), c.user);
    Click(page, CEmailPage::IDC_CANCEL);
  }
  // Three refusals must leave no trace: no list entry, no store file and no mail folder. The check
  // of the fields therefore has to come before a folder is made.
  EXPECT_TRUE(Names().isEmpty());
  EXPECT_FALSE(fsys::Exists(programDir + "/mbox/account/acc.sdb"));
  EXPECT_FALSE(fsys::IsDirectory(programDir + "/mbox/data/usr00000000"));

  // An existing profile is not changed either.
  Click(page, CEmailPage::IDC_NEW);
  Fill("home", "pop.example.jp", "taro", "secret");
  Click(page, CEmailPage::IDC_REGISTER);
  Select("home");
  Click(page, CEmailPage::IDC_EDIT);
  // Drops the box left by the last round of the loop, so that the count below is that of this
  // edit.
  boxes.clear();
  Page()->SetDlgItemText(CEmailPage::IDC_PASSWORD, typed);
  Click(page, CEmailPage::IDC_REGISTER);
  EXPECT_EQ(boxes.size(), 1u);
  MailProfile p;
  ASSERT_TRUE(Store()->FindCopy("home", &p));
  EXPECT_EQ(p.Password(), "secret");
}

// Times are stored as hours * 100 + minutes, one per slot, with -1 for a free slot. The test fills
// two slots, edits them through the page and leaves the page, which saves everything and then
// sends one notice.
TEST_F(EmailPageTest, TheScheduleIsLoadedEditedAndWrittenBeforeTheTrayManagerHearsOfIt) {
  registry::SetDword("Email1Page", "AccessMode", 1);
  registry::SetDword("Email1Page", "AccessList_03", 1230);
  registry::SetDword("Email1Page", "AccessList_05", 705);
  registry::SetDword("Email1Page", "DisplayDialog", 0);
  // A stand-in for the tray manager's window that looks at the store when told.
  int modeWhenTold = -1;
  int told = 0;
  // Reads the stored mode at the moment the message arrives. The seed is 1 and the page later sets
  // 2, so a notice sent ahead of the save would find 1. The captured locals must outlive the
  // window.
  TrayManagerStandIn manager([&](WPARAM w, LPARAM l) {
    ++told;
    modeWhenTold = registry::GetDword("Email1Page", "AccessMode").value_or(-1);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(l, 0);
  });
  ASSERT_TRUE(manager.Create());
  manager.SetWindowText("Lumivera2001 Manager");

  CPropertyPage* page = OpenMail();
  auto* times = page->GetDlgItemAs<QListWidget>(CEmailPage::IDC_TIMES);
  auto timeTexts = [times] {
    QStringList t;
    for (int i = 0; i < times->count(); ++i) t << times->item(i)->text();
    return t;
  };
  EXPECT_TRUE(page->IsDlgButtonChecked(CEmailPage::IDC_MODE_TIMES));
  // isVisibleTo asks whether the control would show if the page did, so the answer does not depend
  // on the page being on the screen.
  EXPECT_FALSE(page->GetDlgItem(CEmailPage::IDC_INTERVAL)->isVisibleTo(page));
  // Sorted by time, not by slot: 705 from slot 5 comes ahead of 1230 from slot 3.
  EXPECT_EQ(timeTexts(), (QStringList{"07:05", "12:30"}));
  EXPECT_FALSE(page->IsDlgButtonChecked(CEmailPage::IDC_SHOW_DIALOG));

  auto add = [&](const char* t) {
    page->SetDlgItemText(CEmailPage::IDC_TIME, t);
    Click(page, CEmailPage::IDC_ADD_TIME);
  };
  // Refused for its one-digit hour, and the source of the single message expected below.
  add("9:30");
  add("06:00");
  add("06:00");  // the same time again: no second slot, no message
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{LoadString(5711)}));
  EXPECT_EQ(timeTexts(), (QStringList{"06:00", "07:05", "12:30"}));
  // Delivers posted messages first; without it the count could be 0 merely because a notice was
  // still waiting.
  Pump();
  EXPECT_EQ(told, 0);  // not before the save

  // Row 1 is 07:05, the time held in slot 5.
  times->setCurrentRow(1);
  Click(page, CEmailPage::IDC_DELETE_TIME);
  EXPECT_EQ(timeTexts(), (QStringList{"06:00", "12:30"}));
  Click(page, CEmailPage::IDC_MODE_INTERVAL);
  EXPECT_TRUE(page->GetDlgItem(CEmailPage::IDC_INTERVAL)->isVisibleTo(page));
  EXPECT_FALSE(times->isVisibleTo(page));
  Click(page, CEmailPage::IDC_SHOW_DIALOG);
  // Leaving the page saves it and posts the notice, which the following Pump delivers.
  ShowTab(0);
  Pump();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(modeWhenTold, 2);
  EXPECT_EQ(Dword("Email1Page", "AccessMode"), 2);
  // No interval was stored or typed, so 60 is the page's own starting value. The times are saved
  // although the interval mode is chosen: 06:00 took free slot 0, 12:30 stayed in slot 3, and slot
  // 5 was freed.
  EXPECT_EQ(Dword("Email1Page", "AccessList"), 60);
  EXPECT_EQ(Dword("Email1Page", "AccessList_00"), 600);
  EXPECT_EQ(Dword("Email1Page", "AccessList_03"), 1230);
  EXPECT_EQ(Dword("Email1Page", "AccessList_05"), -1);
  EXPECT_EQ(Dword("Email1Page", "DisplayDialog"), 1);
  manager.DestroyWindow();
}

// Thirteen times are offered, 00:00 to 12:00. The first twelve take slots 00 to 11 in order, so
// slot 11 holds 11:00 as 1100, and 12:00 brings up the message.
TEST_F(EmailPageTest, ATwelfthTimeFillsTheLastSlotAndAThirteenthIsRefused) {
  CPropertyPage* page = OpenMail();
  Click(page, CEmailPage::IDC_MODE_TIMES);
  for (int h = 0; h < 13; ++h) {
    char t[8];
    // The hour needs its leading zero, since a one-digit hour is refused as badly formed.
    std::snprintf(t, sizeof t, "%02d:00", h);
    page->SetDlgItemText(CEmailPage::IDC_TIME, t);
    Click(page, CEmailPage::IDC_ADD_TIME);
  }
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{LoadString(5712)}));
  EXPECT_EQ(page->GetDlgItemAs<QListWidget>(CEmailPage::IDC_TIMES)->count(), 12);
  ClickClose();
  EXPECT_EQ(Dword("Email1Page", "AccessList_11"), 1100);
}

// The field corrects itself while the text is being set, so the new text is read back at once,
// without pumping messages. An empty field becomes 480, the upper limit, and 0 becomes 1.
TEST_F(EmailPageTest, TheIntervalIsHeldWithinOneTo480Minutes) {
  CPropertyPage* page = OpenMail();
  Click(page, CEmailPage::IDC_MODE_INTERVAL);
  auto* edit = page->GetDlgItemAs<QLineEdit>(CEmailPage::IDC_INTERVAL);
  auto* spin = page->GetDlgItemAs<CSpinButtonCtrl>(CEmailPage::IDC_INTERVAL_SPIN);
  const std::pair<const char*, const char*> cases[] = {{"500", "480"}, {"", "480"}, {"0", "1"}, {"15", "15"}};
  for (const auto& [typed, shown] : cases) {
    edit->setText(typed);
    EXPECT_EQ(edit->text(), shown) << typed;
  }
  // The spin button has to follow the field. Its position is in the low word of the result.
  EXPECT_EQ(LOWORD(spin->GetPos()), 15);
  ShowTab(0);
  EXPECT_EQ(Dword("Email1Page", "AccessList"), 15);
}

}  // namespace
}  // namespace settingstest
