// The host window of one settings page: a bold title, the description, the page and a strip with
// the help link and the Test, OK and Cancel buttons. It knows the page only through SettingsPanel.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_pages.h"

class QLabel;
class QPushButton;

namespace vorlane {

class SettingsForm final : public QDialog, public SettingsPageHost {
 public:
  static constexpr const char* kObjectName = "SettingsForm";

  explicit SettingsForm(PageServices services, QWidget* owner = nullptr);
  ~SettingsForm() override;

  QObject* Window() override { return this; }
  // Creates the page, lays the window out around it and shows it, modal when modal is 1. A key
  // without a page raises ComError 429; errors of the page's Load reach the caller.
  void Load(const std::string& page, int32_t modal) override;
  void Activate() override;

  SettingsPanel* Page() const { return page_.get(); }
  int32_t HelpContextID() const { return helpContextID_; }
  QLabel* TitleLabel() const { return titleLabel_; }
  QLabel* DescriptionLabel() const { return descriptionLabel_; }
  QWidget* Buttons() const { return buttons_; }
  QPushButton* TestButton() const { return testButton_; }
  QPushButton* OKButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

  // The buttons' actions: OK checks, saves the page and the profile, refreshes the main window
  // and closes; a failing step keeps the window open with the edits.
  void OKClicked();
  void TestClicked();

 private:
  void ReadOptionalMembers(const std::string& key);
  void LayOut();
  void PlaceHelpLink();
  void OnSetState(const std::string& item, bool state);

  PageServices services_;
  std::unique_ptr<SettingsPanel> page_;
  int32_t helpContextID_ = 0;
  bool showTest_ = true;
  QLabel* titleLabel_;
  QLabel* descriptionLabel_;
  QWidget* buttons_;
  QWidget* helpLink_;
  QPushButton* testButton_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

// Hosts for the registered pages; nullptr for a key without a page.
class PageHostFactory final : public SettingsHostFactory {
 public:
  explicit PageHostFactory(PageServices services) : services_(services) {}
  SettingsPageHost* CreateHost(const std::string& page) override;

 private:
  PageServices services_;
};

}  // namespace vorlane
