// Qt's own dialogs speak Japanese once the program has loaded Qt's translations.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/QtTranslations.h"

namespace {

// The search goes through all nested children, but only push buttons and labels are read. Texts
// keep their "&" shortcut marks.
QStringList TextsOf(const QWidget& dialog) {
  QStringList texts;
  for (const QPushButton* b : dialog.findChildren<QPushButton*>()) texts << b->text();
  for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
  return texts;
}

TEST(QtTranslations, StandardButtonsAndQtsOwnDialogsAreJapanese) {
  {
    // Shows that the text starts out English, so the later checks prove the install's effect. It
    // holds only while nothing earlier in the process has loaded the translations.
    QDialogButtonBox before(QDialogButtonBox::Cancel);
    EXPECT_EQ(before.button(QDialogButtonBox::Cancel)->text(), "Cancel");
  }
  ASSERT_TRUE(InstallQtTranslations());

  QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
  EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QString::fromUtf8("開く"));

  QFileDialog files;
  // A native dialog would be drawn by the platform and leave no Qt buttons or labels to read.
  files.setOption(QFileDialog::DontUseNativeDialog);
  const QStringList fileTexts = TextsOf(files);
  EXPECT_TRUE(fileTexts.contains(QString::fromUtf8("キャンセル"))) << fileTexts.join('|').toStdString();
  // Checked both ways, since one translated button could hide another left in English; on failure
  // all texts are printed.
  EXPECT_FALSE(fileTexts.contains("Cancel")) << fileTexts.join('|').toStdString();

  QColorDialog colours;
  colours.setOption(QColorDialog::DontUseNativeDialog);
  const QStringList colourTexts = TextsOf(colours);
  // The shortcut mark is part of the text compared.
  EXPECT_TRUE(colourTexts.contains(QString::fromUtf8("基本カラー(&B)"))) << colourTexts.join('|').toStdString();
  EXPECT_FALSE(colourTexts.contains("&Basic colors")) << colourTexts.join('|').toStdString();
}

}  // namespace
