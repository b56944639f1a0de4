// Small helpers the settings pages share to place their controls in twips.
#pragma once

#include <cstdint>

#include <QRect>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorlane {

// Twips to whole pixels.
int Px(double twips);
// A rectangle given in twips.
QRect TwipsRect(int left, int top, int width, int height);

// DetectionMode's value for motion detection.
inline constexpr int32_t kMotionDetectionMode = 2;

QLabel* AddPageLabel(QWidget* page, const char* name, const QString& text, QRect place);
// A label that gives the focus to buddy and shows its tool tip.
QLabel* AddPageBuddyLabel(QWidget* page, const char* name, const QString& text, QRect place, QWidget* buddy);
QRadioButton* AddPageOption(QWidget* page, const char* name, const QString& text, QRect place,
                            const QString& toolTip = {});
// A bold heading followed by a separator line to the page's right edge.
QLabel* AddPageHeading(QWidget* page, const char* name, const QString& text, int leftTwips, int topTwips);
QCheckBox* AddPageCheckBox(QWidget* page, const char* name, const QString& text, QRect place,
                           const QString& toolTip = {});
QPushButton* AddPageButton(QWidget* page, const char* name, const QString& text, QRect place,
                           const QString& toolTip = {});
QLineEdit* AddPageTextBox(QWidget* page, const char* name, QRect place, const QString& toolTip = {});

// Sets the background of the page and every control on it; the colour has red in the lowest byte.
void PaintPageBackground(QWidget* page, uint32_t colour);

}  // namespace vorlane
