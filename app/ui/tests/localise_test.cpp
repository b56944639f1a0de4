/*
 * Checks how a locale id is picked and how the fonts of a dialog's controls change with it. Each
 * font test builds a fresh form, notes the sizes where it needs them, runs the localiser and
 * compares. Sizes are compared relative to the starting font where that depends on the system.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/ui/forms/localise.h"

namespace vorlane {
namespace {

// The dialog is declared before the pointers because their initialisers use it as parent, and as
// parent it deletes the controls. One label has a font family of its own, which must survive
// localising; the title differs only in size and weight, so it must still take the new family.
struct Form {
  Form() : label(new QLabel("Name", &dialog)), dots(new QPushButton("...", &dialog)),
           ok(new QPushButton("OK", &dialog)), own(new QLabel("Own", &dialog)), title(new QLabel("Title", &dialog)) {
    own->setFont(QFont("DejaVu Serif", 12));
    // Bold and larger, in the designed family.
    QFont bold = QApplication::font(title);
    bold.setPointSize(12);
    bold.setBold(true);
    title->setFont(bold);
  }
  QDialog dialog;
  QLabel* label;
  QPushButton* dots;
  QPushButton* ok;
  QLabel* own;
  QLabel* title;
};

TEST(Localise, LocaleIds) {
  EXPECT_EQ(UserLocaleId(QLocale(QLocale::English, QLocale::UnitedStates)), 1033);
  // German has no id of its own here and gets the same 1033 as United States English.
  EXPECT_EQ(UserLocaleId(QLocale(QLocale::German, QLocale::Germany)), 1033);
  EXPECT_EQ(UserLocaleId(QLocale(QLocale::Japanese, QLocale::Japan)), 1041);
  EXPECT_EQ(UserLocaleId(QLocale(QLocale::Korean, QLocale::SouthKorea)), 1042);
  EXPECT_EQ(UserLocaleId(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)), 1028);
  EXPECT_EQ(UserLocaleId(QLocale(QLocale::Chinese, QLocale::China)), 2052);
  EXPECT_TRUE(IsEastAsianLocale(2052));
  EXPECT_FALSE(IsEastAsianLocale(1033));
  EXPECT_EQ(EastAsianFont(1042).charset, 129);
  EXPECT_EQ(EastAsianFont(1033).family, "MS Shell Dlg");
  EXPECT_EQ(WindowsVersion(), 10.0f);
}

TEST(Localise, OtherLocaleLeavesTheFamily) {
  Form form;
  const QFont before = form.label->font();
  LocaliseControls(&form.dialog, 1033);
  EXPECT_EQ(form.label->font(), before);
  // Equal fonts alone would not show whether a font was set; the attribute stays off only if none
  // was.
  EXPECT_FALSE(form.label->testAttribute(Qt::WA_SetFont));
}

TEST(Localise, KoreanFamilyOnePointLarger) {
  Form form;
  const double size = form.label->font().pointSizeF();
  LocaliseControls(&form.dialog, 1042);
  EXPECT_EQ(form.label->font().families().value(0), QString::fromUtf8("\uAD74\uB9BC"));
  // The second family is the fallback for systems that lack the first.
  EXPECT_EQ(form.label->font().families().value(1), "Noto Sans CJK KR");
  EXPECT_DOUBLE_EQ(form.label->font().pointSizeF(), size + 1);
  EXPECT_EQ(form.own->font().family(), "DejaVu Serif");
  EXPECT_DOUBLE_EQ(form.own->font().pointSizeF(), 12);
  EXPECT_EQ(form.title->font().families().value(1), "Noto Sans CJK KR");
  // The designed 12 points plus one, with the bold weight kept.
  EXPECT_DOUBLE_EQ(form.title->font().pointSizeF(), 13);
  EXPECT_TRUE(form.title->font().bold());
  // A second run adds nothing.
  LocaliseControls(&form.dialog, 1042);
  EXPECT_DOUBLE_EQ(form.label->font().pointSizeF(), size + 1);
  EXPECT_DOUBLE_EQ(form.title->font().pointSizeF(), 13);
}

TEST(Localise, JapaneseGrowsOnlyTheDotsButton) {
  Form form;
  const double labelSize = form.label->font().pointSizeF();
  const double buttonSize = form.ok->font().pointSizeF();
  // This overload takes a list of controls instead of walking a dialog, so the title is not
  // touched here.
  LocaliseControls({form.label, form.dots, form.ok, form.own}, 1041);
  EXPECT_EQ(form.label->font().families().value(1), "Noto Sans CJK JP");
  EXPECT_DOUBLE_EQ(form.label->font().pointSizeF(), labelSize);
  EXPECT_DOUBLE_EQ(form.ok->font().pointSizeF(), buttonSize);
  // For Japanese the one extra point goes to the button whose caption is "...", while "OK" keeps
  // its size.
  EXPECT_DOUBLE_EQ(form.dots->font().pointSizeF(), buttonSize + 1);
  EXPECT_EQ(form.own->font().family(), "DejaVu Serif");
}

}  // namespace
}  // namespace vorlane
