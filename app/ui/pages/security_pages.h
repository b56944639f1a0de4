// The security pages: SecuritySet chooses which actions ask for the password, SecurityPasswordSet
// changes the password.
#pragma once

#include <QWidget>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlane {

inline constexpr const char* kNeedPasswordMessage = "You need to enter a password";
inline constexpr const char* kCurrentPasswordMismatch = "The Current password does not match the Existing password";
inline constexpr const char* kRetypeMismatch = "The New and retyped passwords do not match";

// Embedded on the Security tab of the main settings window.
class SecuritySet final : public QWidget, public SettingsPanel {
 public:
  explicit SecuritySet(Settings& settings, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<int32_t> HelpID() const override { return 43; }
  bool SetBackColor(uint32_t colour) override;
  // Fails while no password is stored and a guard is ticked.
  std::optional<bool> Check(bool setFocus) override;

  QCheckBox* AskSysTray() const { return askSysTray_; }
  QCheckBox* AskShutdown() const { return askShutdown_; }
  QPushButton* ChangePassButton() const { return changePass_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The Change password button is enabled while a guard is ticked.
  void ApplyButtonRule();

  Settings& settings_;
  QLabel* heading_;
  QFrame* line_;
  QCheckBox* askSysTray_;
  QCheckBox* askShutdown_;
  QPushButton* changePass_;
};

// Opened modally from SecuritySet; its OK stores the password at once.
class SecurityPasswordSet final : public QWidget, public SettingsPanel {
 public:
  explicit SecurityPasswordSet(Settings& settings, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override {}
  void Save() override;
  std::optional<std::string> Title() const override { return "Password change"; }
  std::optional<std::string> Description() const override { return ""; }
  std::optional<int32_t> HelpID() const override { return 43; }
  std::optional<bool> TestButton() const override { return false; }
  bool SetBackColor(uint32_t colour) override;
  std::optional<bool> Check(bool setFocus) override;

  QLineEdit* CurrentPass() const { return current_; }
  QLineEdit* NewPass() const { return new_; }
  QLineEdit* RetypePass() const { return retype_; }

 private:
  Settings& settings_;
  QLineEdit* current_;
  QLineEdit* new_;
  QLineEdit* retype_;
};

// Registers "SecuritySet" and "SecurityPasswordSet".
void RegisterSecurityPages();

}  // namespace vorlane
