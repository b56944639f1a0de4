// HTTPServerSet: the built-in web server's switch, address, port and viewer password.
// HTMLSet: the values the page templates fill in.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vorlane {

class ColorSelect;
class HyperLink;
class NumberBox;

inline constexpr const char* kNeedListenAddressMessage =
    "You need to specify an address to listen on. This should be an IP address allocated to the local machine, and "
    "not the external internet connection.";
inline constexpr const char* kNeedViewerCredentialsMessage =
    "You need to specify both a username and a password with viewer authentication.";

// The address text up to its first space.
std::string BareServerAddress(const std::string& text);
// What a viewer types: "http://" host ":" port "/", the port left out when 80; "0.0.0.0" or ""
// become "your-internet-address" and "127.0.0.1" becomes "localhost".
std::string ViewerAddress(const std::string& addressText, int32_t port);

// Keeps one chain of dependence between its controls: the server switch enables the address, port,
// link and password switch, and the password switch enables the credentials. Code that changes
// either switch by program must call the matching rule afterwards, because only user clicks do so
// by themselves.
class HTTPServerSet final : public QWidget, public SettingsPanel {
 public:
  explicit HTTPServerSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  // This and Description return an empty string, not nullopt, so a caller that tests the optional
  // finds a value.
  std::optional<std::string> Title() const override { return ""; }
  std::optional<std::string> Description() const override { return ""; }
  std::optional<int32_t> HelpID() const override { return 421; }
  // The page takes the background of the tab it sits on.
  bool SetBackColor(uint32_t) override { return true; }
  // True means the page may be saved. The flag chooses how a failure is shown: focus on the faulty
  // control when true, a message box when false.
  std::optional<bool> Check(bool setFocus) override;

  QCheckBox* EnableServer() const { return enableServer_; }
  QComboBox* ServerAddress() const { return address_; }
  NumberBox* ServerPort() const { return port_; }
  HyperLink* URL() const { return url_; }
  QCheckBox* EnablePassword() const { return enablePassword_; }
  QLineEdit* ServerUsername() const { return username_; }
  QLineEdit* ServerPassword() const { return password_; }

 private:
  void ApplyServerRule();
  void ApplyPasswordRule();
  void UpdateURLPreview();

  // A copy of the struct, but the settings and web members are pointers, so the objects behind
  // them must outlive the page.
  PageServices services_;
  QCheckBox* enableServer_;
  // The first three follow the server switch and the last three the password switch. Index 0 is
  // the buddy of the address box, 3 of the user name and 4 of the password, so reordering them
  // breaks the rules and the shortcut keys.
  QLabel* labels_[6];  // HTTPServerLabel 1, 3, 4, 6, 7, 8
  // The controls are child widgets that Qt deletes together with the page, so the destructor needs
  // no code for them.
  QComboBox* address_;
  NumberBox* port_;
  HyperLink* url_;
  QCheckBox* enablePassword_;
  QLineEdit* username_;
  QLineEdit* password_;
};

// Holds independent values with no rules between them: Load and Save copy each field to and from
// its own Template setting, and both must list the same fields or an edit is lost.
class HTMLSet final : public QWidget, public SettingsPanel {
 public:
  explicit HTMLSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "HTML template settings"; }
  std::optional<std::string> Description() const override;
  std::optional<int32_t> HelpID() const override { return 38; }
  bool SetBackColor(uint32_t colour) override;
  // Any text is accepted, including empty fields.
  std::optional<bool> Check(bool) override { return true; }

  QLineEdit* PageTitle() const { return title_; }
  QLineEdit* PageLocation() const { return location_; }
  QLineEdit* PageHomeURL() const { return homeURL_; }
  QLineEdit* PageHomeLabel() const { return homeLabel_; }
  QLineEdit* PageImageURL() const { return imageURL_; }
  ColorSelect* PageBackground() const { return background_; }
  ColorSelect* PageForeground() const { return foreground_; }
  NumberBox* PageBorderSize() const { return borderSize_; }

 private:
  PageServices services_;
  QLineEdit* title_;
  QLineEdit* location_;
  QLineEdit* homeURL_;
  QLineEdit* homeLabel_;
  QLineEdit* imageURL_;
  ColorSelect* background_;
  ColorSelect* foreground_;
  NumberBox* borderSize_;
};

void RegisterWebPages();

}  // namespace vorlane
