#include "app/ui/forms/fit_captions.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>

#include <algorithm>

namespace vorlane {
namespace {

bool LayoutHolds(const QLayout& layout, const QWidget* widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (item == nullptr) continue;
    if (item->widget() == widget) return true;
    if (item->layout() != nullptr && LayoutHolds(*item->layout(), widget)) return true;
  }
  return false;
}

// True when a layout of the parent places the widget.
bool PlacedByLayout(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  return parent != nullptr && parent->layout() != nullptr && LayoutHolds(*parent->layout(), &widget);
}

// The direct children the parent places by hand.
QList<QWidget*> PlacedChildren(const QWidget& parent) {
  QList<QWidget*> placed;
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow() && !PlacedByLayout(*child)) placed.append(child);
  }
  return placed;
}

// Controls drawn as one piece: their inner widgets are theirs to place.
bool IsContainer(const QWidget& widget) {
  if (widget.isWindow() || widget.property(kArrangesItself).toBool()) return false;
  return !(qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractScrollArea*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget) ||
           qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QTabBar*>(&widget));
}

// The width the control needs to show its whole text; 0 when it has no text of one line to fit.
int WidthNeeded(const QWidget& control) {
  if (control.property(kMayCutText).toBool()) return 0;
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->text().isEmpty() || label->wordWrap()) return 0;
    return label->sizeHint().width();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    if (button->text().isEmpty()) return 0;
    // The text and the button's frame, without the style's smallest button width.
    const QStyle* style = button->style();
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull()) width += button->iconSize().width() + 4;
    return width;
  }
  if (const auto* box = qobject_cast<const QAbstractButton*>(&control)) {
    if (box->text().isEmpty() || !(qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box)))
      return 0;
    return box->sizeHint().width();
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
    if (group->title().isEmpty() || group->layout() != nullptr) return 0;
    return group->minimumSizeHint().width();
  }
  return 0;
}

// The height a word-wrapped label needs at its width; 0 for anything else.
int HeightNeeded(const QWidget& control) {
  const auto* label = qobject_cast<const QLabel*>(&control);
  if (label == nullptr || !label->wordWrap() || label->text().isEmpty() || control.property(kMayCutText).toBool())
    return 0;
  return label->heightForWidth(label->width());
}

// Gives the widget the place, loosening a fixed or largest size that would keep it smaller.
void SetPlace(QWidget& widget, const QRect& place) {
  const QSize size = place.size();
  if (widget.minimumSize() == widget.maximumSize() && widget.size() != size) {
    widget.setFixedSize(size);
  } else if (widget.maximumWidth() < size.width() || widget.maximumHeight() < size.height()) {
    widget.setMaximumSize(widget.maximumSize().expandedTo(size));
  }
  if (widget.isWindow()) {
    widget.resize(size);
    return;
  }
  // A page that a layout places keeps at least the size it grew to.
  if (PlacedByLayout(widget)) widget.setMinimumSize(widget.minimumSize().expandedTo(size));
  widget.setGeometry(place);
}

void Grow(QWidget& container, int extraWidth, int extraHeight) {
  SetPlace(container, QRect(container.geometry().topLeft(),
                            QSize(container.width() + extraWidth, container.height() + extraHeight)));
}

// Moves every edge at or right of x by extra: controls there move, controls across it widen, and the
// container widens when its right edge is there too.
void MakeColumn(QWidget& container, int x, int extra, const QWidget* skip) {
  for (QWidget* child : PlacedChildren(container)) {
    if (child == skip) continue;
    const QRect place = child->geometry();
    const int left = place.x() >= x ? place.x() + extra : place.x();
    const int right = place.x() + place.width() >= x ? place.x() + place.width() + extra : place.x() + place.width();
    if (left != place.x() || right - left != place.width())
      SetPlace(*child, QRect(left, place.y(), right - left, place.height()));
  }
  if (container.width() >= x) Grow(container, extra, 0);
}

// The same downwards from y.
void MakeRow(QWidget& container, int y, int extra, const QWidget* skip) {
  for (QWidget* child : PlacedChildren(container)) {
    if (child == skip) continue;
    const QRect place = child->geometry();
    const int top = place.y() >= y ? place.y() + extra : place.y();
    const int bottom = place.y() + place.height() >= y ? place.y() + place.height() + extra : place.y() + place.height();
    if (top != place.y() || bottom - top != place.height())
      SetPlace(*child, QRect(place.x(), top, place.width(), bottom - top));
  }
  if (container.height() >= y) Grow(container, 0, extra);
}

void FitChildren(QWidget& container) {
  const QList<QWidget*> children = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Inner containers first; the room they grew by is made around them.
  for (QWidget* child : children) {
    if (child->isWindow() || !IsContainer(*child)) continue;
    const QRect before = child->geometry();
    FitChildren(*child);
    if (PlacedByLayout(*child)) continue;
    const int extraWidth = child->width() - before.width();
    const int extraHeight = child->height() - before.height();
    if (extraWidth > 0) MakeColumn(container, before.x() + before.width(), extraWidth, child);
    if (extraHeight > 0) MakeRow(container, before.y() + before.height(), extraHeight, child);
  }
  for (QWidget* child : children) {
    if (child->isWindow() || PlacedByLayout(*child)) continue;
    const int width = WidthNeeded(*child);
    if (width > child->width()) {
      // The room is made where the caption meets the next control on its row, which may start a
      // little inside it.
      int x = child->x() + child->width();
      for (const QWidget* other : PlacedChildren(container)) {
        const bool sameRow = other->y() < child->y() + child->height() && child->y() < other->y() + other->height();
        if (other != child && sameRow && other->x() > child->x() && other->x() < x) x = other->x();
      }
      MakeColumn(container, x, width - (x - child->x()), nullptr);
    }
    const int height = HeightNeeded(*child);
    if (height > child->height())
      MakeRow(container, child->y() + child->height(), height - child->height(), nullptr);
    // A caption that already reached out of the container is taken in.
    if ((width > 0 || height > 0) && !child->isHidden()) {
      const int right = child->x() + child->width();
      const int bottom = child->y() + child->height();
      if (right > container.width() || bottom > container.height())
        Grow(container, std::max(0, right - container.width()), std::max(0, bottom - container.height()));
    }
  }
  // A container of a fixed size that its layout needs more room than.
  if (QLayout* layout = container.layout(); layout != nullptr && !container.isWindow()) {
    const QSize least = layout->totalMinimumSize();
    if (least.width() > container.width() || least.height() > container.height())
      Grow(container, std::max(0, least.width() - container.width()), std::max(0, least.height() - container.height()));
  }
}

class CaptionFitter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      const Qt::WindowType type = widget->windowType();
      if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip) FitCaptions(*widget);
    }
    return false;
  }
};

}  // namespace

void FitCaptions(QWidget& window) {
  FitChildren(window);
  // A narrow window shows its whole title: the text beside the title bar's icon and buttons.
  if (!window.windowTitle().isEmpty() && !(window.windowFlags() & Qt::FramelessWindowHint)) {
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const int wanted = QFontMetrics(QApplication::font()).horizontalAdvance(window.windowTitle()) + 4 * bar;
    if (wanted > window.width()) MakeColumn(window, window.width(), wanted - window.width(), nullptr);
  }
  // A window that a layout fills grows to the layout's smallest size.
  if (QLayout* layout = window.layout()) {
    layout->activate();
    const QSize least = layout->totalMinimumSize();
    if (window.width() < least.width() || window.height() < least.height()) {
      SetPlace(window, QRect(window.geometry().topLeft(), window.size().expandedTo(least)));
    }
  }
}

void InstallCaptionFitting() {
  if (qApp == nullptr) return;
  static QPointer<CaptionFitter> fitter;
  if (fitter != nullptr) return;
  fitter = new CaptionFitter(qApp);
  qApp->installEventFilter(fitter);
}

}  // namespace vorlane
