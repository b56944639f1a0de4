// The contract of every settings page: the host (or the window that embeds the page) fills it with
// Load, writes it with Save, and uses the optional members when the page offers them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vorlane {

class SettingsPanel {
 public:
  virtual ~SettingsPanel() = default;

  // The page's widget; the panel owns it or is it.
  virtual QWidget* Widget() = 0;
  // Fills the controls from the settings.
  virtual void Load() = 0;
  // Writes the controls to the settings and applies what takes effect at once.
  virtual void Save() = 0;

  // Optional members: the defaults mean the page does not offer them.
  virtual std::optional<std::string> Title() const { return std::nullopt; }
  virtual std::optional<std::string> Description() const { return std::nullopt; }
  virtual std::optional<int32_t> HelpID() const { return std::nullopt; }
  // The background of the page and its controls; false when the page has no background colour.
  virtual bool SetBackColor(uint32_t /*colour*/) { return false; }
  // True: the host shows its Test button.
  virtual std::optional<bool> TestButton() const { return std::nullopt; }
  virtual void Test() {}
  // Validates the controls before saving. With setFocus false a failing page shows its own message;
  // with true it shows nothing and focuses the control at fault. nullopt: the page has no check.
  virtual std::optional<bool> Check(bool /*setFocus*/) { return std::nullopt; }

  // Events, filled by the host. SetState items: "default", "test", "form" (compared in lower case).
  std::function<void(const std::string& item, bool state)> SetState;
  std::function<void()> Unload;

 protected:
  void RaiseSetState(const std::string& item, bool state) {
    if (SetState) SetState(item, state);
  }
  void RaiseUnload() {
    if (Unload) Unload();
  }
};

}  // namespace vorlane
