// Resizer: a frame of nine 7 x 7 grab handles around another control of the same container. The
// centre handle moves the control, the eight others size it; Resize and Move are raised on every
// drag step with the control already in its new place. Sizes are pixels throughout.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

namespace vorlane {

class ResizerHandle;

// The edges a handle drags; none for the centre handle, which moves the frame.
struct ResizerDrag {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
};

class Resizer : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHandle = 7;  // a handle's side, and the frame's margin around the control

  explicit Resizer(QWidget* parent = nullptr);

  // Puts the frame around the control, in the control's container, and shows it.
  void AttachTo(QWidget* newControl);
  // Hides the frame and forgets the control.
  void Dettach();
  QWidget* Attached() const { return attached_; }

  // Limits of the control's size; 0 = no minimum; 0 or less = no maximum.
  float MinWidth() const { return minWidth_; }
  void SetMinWidth(float value) { minWidth_ = value; }
  float MinHeight() const { return minHeight_; }
  void SetMinHeight(float value) { minHeight_ = value; }
  float MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(float value) { maxWidth_ = value; }
  float MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(float value) { maxHeight_ = value; }
  // While dragging, the control stays inside its container.
  bool LimitToContainer() const { return limitToContainer_; }
  void SetLimitToContainer(bool on) { limitToContainer_ = on; }

  // The frame one drag step by (dx, dy) gives: edges as the handle names them, then the size
  // limits, then the container when LimitToContainer holds. No edge means the centre handle.
  QRect DraggedFrame(const QRect& frame, ResizerDrag drag, int dx, int dy) const;

  // Handle 0..8 (row x 3 + column), for tests.
  QWidget* Handle(int index) const;

 signals:
  // A corner or edge handle sized the control.
  void Resize();
  // The centre handle moved the control.
  void Move();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ResizerHandle;
  void PlaceHandles();
  void PlaceAttached(const QRect& frame);
  void HandlePressed(int index, QPoint at);
  void HandleMoved(QPoint at);

  std::array<ResizerHandle*, 9> handles_{};
  QPointer<QWidget> attached_;
  float minWidth_ = 0;
  float minHeight_ = 0;
  float maxWidth_ = 0;
  float maxHeight_ = 0;
  bool limitToContainer_ = false;
  ResizerDrag drag_;
  QPoint dragStart_;
};

}  // namespace vorlane
