// The colour chooser: ChooseColour asks the installed ColourChooser, so tests and runs without a
// display answer without a window. Colours are 0x00BBGGRR. Widgets-free.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

class QWidget;

namespace vorlane {

class ColourChooser {
 public:
  virtual ~ColourChooser() = default;
  // The colour chosen, starting from `initial`; nothing when cancelled.
  virtual std::optional<int32_t> Choose(int32_t initial, QWidget* owner) = 0;
};

// Installs the chooser and returns the previous one; nullptr restores the desktop's colour
// dialog, which counts as cancelled on platforms without a display. The caller keeps ownership.
ColourChooser* InstallColourChooser(ColourChooser* chooser);
std::optional<int32_t> ChooseColour(int32_t initial, QWidget* owner = nullptr);

// Scripted answers for tests: each Choose takes the next queued answer (nullopt = Cancel); with
// none queued it cancels.
class FakeColourChooser final : public ColourChooser {
 public:
  void QueueAnswer(std::optional<int32_t> answer) { answers_.push_back(answer); }
  std::optional<int32_t> Choose(int32_t initial, QWidget* owner) override;
  int Calls() const { return calls_; }
  int32_t LastInitial() const { return lastInitial_; }

 private:
  std::deque<std::optional<int32_t>> answers_;
  int calls_ = 0;
  int32_t lastInitial_ = 0;
};

}  // namespace vorlane
