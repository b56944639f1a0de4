/*
 * Builds a toolbar from a table of button specs and keeps it in step with a ZoomView. The key
 * serves as the action's object name, which Action and Mirror use to match buttons to states.
 * Clicks leave through the Clicked callback, and state comes back only through Mirror.
 */
#include "app/ui/video/video_toolbar.h"

#include <QAction>
#include <QLayout>

#include "app/ui/video/toolbar_pictures.h"

namespace vorlane {

namespace {

// The classic toolbar button around a 16 x 16 picture.
constexpr QSize kButtonSize(23, 22);

}  // namespace

VideoToolbar::VideoToolbar(std::span<const ToolbarButtonSpec> buttons, QWidget* parent) : QToolBar(parent) {
  setObjectName("Toolbar");
  setIconSize(QSize(16, 16));
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setContentsMargins(0, 0, 0, 0);
  layout()->setContentsMargins(0, 0, 0, 0);
  layout()->setSpacing(0);
  for (const ToolbarButtonSpec& spec : buttons) {
    // A string_view need not end in a zero byte, so its length is passed along.
    const QString key = QString::fromUtf8(spec.key.data(), static_cast<qsizetype>(spec.key.size()));
    QAction* action = addAction(QIcon(ToolbarPicture(spec.picture)), key);
    action->setObjectName(key);
    action->setToolTip(QString::fromUtf8(spec.toolTip));
    action->setCheckable(spec.toggle);
    if (QWidget* button = widgetForAction(action)) button->setFixedSize(kButtonSize);
    // The lambda keeps a view, not a copy, so the characters of the key must outlive the toolbar.
    const std::string_view buttonKey = spec.key;
    // QAction emits triggered for user clicks but not for setChecked, so Mirror cannot set off
    // Clicked.
    connect(action, &QAction::triggered, this, [this, buttonKey](bool checked) {
      if (Clicked) Clicked(buttonKey, checked);
    });
  }
}

QAction* VideoToolbar::Action(std::string_view key) const {
  const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  for (QAction* action : actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

void VideoToolbar::Mirror(const ZoomView& view, Toolbar toolbar) {
  for (QAction* action : actions()) {
    const std::string key = action->objectName().toStdString();
    const ToolbarButtonState state = view.Button(toolbar, key);
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
    if (action->isCheckable()) action->setChecked(state.pressed);
  }
}

}  // namespace vorlane
