// FTPSet: the FTP upload's server, log-in, proxy and directory, the pages made for it, what is
// uploaded and the rate limits (the dial-up connection's when alerts dial first). Test saves and
// runs one forced upload.
#pragma once

#include <QWidget>
#include <string>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlane {

class NumberBox;

inline constexpr const char* kNeedFTPServerMessage = "You need to specify server to upload to.";
inline constexpr const char* kNeedFTPProxyMessage = "You need to specify a proxy server";
inline constexpr const char* kTemplatePreviewFile = "templatepreview.htm";

class FTPSet final : public QWidget, public SettingsPanel {
 public:
  explicit FTPSet(const PageServices& services, QWidget* parent = nullptr);
  // Removes the preview file.
  ~FTPSet() override;

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "FTP"; }
  std::optional<std::string> Description() const override;
  std::optional<int32_t> HelpID() const override { return 310; }
  std::optional<bool> TestButton() const override { return true; }
  void Test() override;
  std::optional<bool> Check(bool setFocus) override;

  // Writes the selected template, expanded, as the preview file and opens it; false (with a
  // message) when the template cannot be read or the file not written.
  bool TemplatePreview();
  // The preview file's path.
  static std::string PreviewPath();

  QCheckBox* FTPWebEnabled() const { return enabled_; }
  QLineEdit* ServerBox() const { return server_; }
  QLineEdit* UserBox() const { return user_; }
  QLineEdit* PasswordBox() const { return password_; }
  QLineEdit* PathBox() const { return path_; }
  QCheckBox* EnableProxy() const { return proxy_; }
  QLineEdit* ProxyBox() const { return proxyServer_; }
  NumberBox* ProxyPortBox() const { return proxyPort_; }
  QCheckBox* Passive() const { return passive_; }
  QComboBox* TemplateList() const { return templates_; }
  QLineEdit* FileName() const { return fileName_; }
  QPushButton* TemplatePreviewButton() const { return preview_; }
  QPushButton* HTMLSettings() const { return htmlSettings_; }
  QCheckBox* WebcamTemp() const { return webcamTemp_; }
  NumberBox* MaxImagesBox() const { return maxImages_; }
  QCheckBox* UploadHistory() const { return history_; }
  QCheckBox* UploadTriggers() const { return triggers_; }
  NumberBox* BufferBox() const { return buffer_; }
  NumberBox* TriggerOnBox() const { return triggerOn_; }
  NumberBox* TriggerDelayBox() const { return triggerDelay_; }
  NumberBox* Delay() const { return delay_; }
  QComboBox* DelayInterval() const { return delayUnit_; }
  QWidget* LowerContainer() const { return container_; }
  QWidget* Panel(int index) const { return panels_[index]; }

 private:
  void ApplyEnabling();
  void ApplyProxyRule();
  void ShowForMode(int32_t mode);
  bool Refuse(const char* message, QWidget* focus);

  PageServices services_;
  QCheckBox* enabled_;
  QLineEdit* server_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* path_;
  QCheckBox* proxy_;
  QLabel* proxyLabel_;
  QLineEdit* proxyServer_;
  QLabel* proxyPortLabel_;
  NumberBox* proxyPort_;
  QCheckBox* passive_;
  QLabel* templateLabel_;
  QComboBox* templates_;
  QLabel* fileNameLabel_;
  QLineEdit* fileName_;
  QPushButton* preview_;
  QPushButton* htmlSettings_;
  QCheckBox* webcamTemp_;
  QLabel* maxImagesLabel_;
  NumberBox* maxImages_;
  QCheckBox* history_;
  QCheckBox* triggers_;
  QWidget* container_;
  QWidget* panels_[2];
  NumberBox* buffer_;
  NumberBox* triggerOn_;
  NumberBox* triggerDelay_;
  NumberBox* delay_;
  QComboBox* delayUnit_;
};

void RegisterFTPPage();

}  // namespace vorlane
