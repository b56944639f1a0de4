/*
 * Replaces placeholders in the texts of a window's controls and enlarges fonts for some East Asian
 * locales. The window overload handles the title and passes the child widgets to the list
 * overload, which translates each control and then works out its font step. That order matters
 * because the step can depend on a button's final text. The new fonts are collected and set in a
 * second pass.
 */
#include "capture/localise_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include <exception>
#include <utility>
#include <vector>

#include "capture/localise_text.h"

namespace vorlane {
namespace {

QString Localised(const QString& text, const QLocale& locale) {
  // Text without a placeholder goes back unchanged, which spares it the conversion to UTF-8 and
  // back.
  if (!text.contains("{#")) return text;
  return QString::fromStdString(LocaliseText(text.toStdString(), locale));
}

void LocaliseTexts(QWidget* control, const QLocale& locale) {
  control->setToolTip(Localised(control->toolTip(), locale));
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(Localised(label->text(), locale));
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(Localised(button->text(), locale));
  if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(Localised(group->title(), locale));
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, Localised(combo->itemText(i), locale));
  } else if (auto* view = qobject_cast<QAbstractItemView*>(control); view != nullptr && view->model() != nullptr) {
    QAbstractItemModel* model = view->model();
    for (int i = 0; i < model->columnCount(); ++i) {
      const QString header = model->headerData(i, Qt::Horizontal).toString();
      const QString localised = Localised(header, locale);
      // Only a header that really changed is written, so a model without placeholders sees no
      // header change.
      if (localised != header) model->setHeaderData(i, Qt::Horizontal, localised);
    }
  } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, Localised(tabs->tabText(i), locale));
  }
}

// Points a control in the default font gains on the locale.
int SizeStep(QWidget* control, const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Chinese:
    case QLocale::Korean: return 1;
    case QLocale::Japanese: {
      auto* button = qobject_cast<QAbstractButton*>(control);
      return button != nullptr && button->text() == "..." ? 1 : 0;
    }
    default: return 0;
  }
}

}  // namespace

void LocaliseForm(const QList<QWidget*>& controls, const QLocale& locale) {
  // Fonts are worked out before any is set, so a parent's change never reaches a child twice.
  std::vector<std::pair<QWidget*, QFont>> fonts;
  for (QWidget* control : controls) {
    if (control == nullptr) continue;
    try {
      LocaliseTexts(control, locale);
      const int step = SizeStep(control, locale);
      // setFont marks a control with WA_SetFont, so a second call on the same form skips it and
      // its size does not grow again.
      if (step == 0 || control->testAttribute(Qt::WA_SetFont)) continue;
      QFont font = QApplication::font(control);
      // A font sized in pixels reports -1 here and has no point size to add to.
      if (font.pointSizeF() <= 0) continue;
      font.setPointSizeF(font.pointSizeF() + step);
      fonts.emplace_back(control, font);
    } catch (const std::exception&) {
      // A control that cannot take a step keeps what it had.
    }
  }
  for (auto& [control, font] : fonts) control->setFont(font);
}

void LocaliseForm(QWidget* target, const QLocale& locale) {
  if (target == nullptr) return;
  target->setWindowTitle(Localised(target->windowTitle(), locale));
  // findChildren returns descendants at every depth but not the target itself, whose own tool tip
  // and font stay as they are.
  LocaliseForm(target->findChildren<QWidget*>(), locale);
}

}  // namespace vorlane
