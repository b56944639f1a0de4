// The profile manager: lists the profiles and creates, saves as, deletes, renames, makes default
// and switches them.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vorlane {

class MainWindowControl;
class Settings;

struct ProfilesSetServices {
  Settings* settings = nullptr;
  MainWindowControl* main = nullptr;
  // Loads and applies the named profile.
  std::function<void(const std::string&)> switchProfile;
};

class ProfilesSet : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "ProfilesSet";
  // The bare name of each list entry, in Qt::UserRole.
  static constexpr int kNameRole = Qt::UserRole;

  explicit ProfilesSet(ProfilesSetServices services, QWidget* parent = nullptr);

  // Refills the list from the profiles folder, keeping the selected position.
  void Fillin();

  void NewProfile();
  void SaveAs();
  void DeleteProfile();
  void RenameProfile();
  void MakeDefault();
  void Switch();

  QListWidget* List() const { return list_; }
  const std::string& DefaultProfileName() const { return defaultProfileName_; }

 private:
  // The bare name of the selected entry, "" with none.
  std::string SelectedName() const;
  bool SelectedIsActive() const;
  bool SelectedIsDefault() const;
  void UpdateButtons();
  // The checked name the user typed, nothing when cancelled or refused.
  std::optional<std::string> AskName(const std::string& prompt, const std::string& defaultText);
  std::string ProfilePath(const std::string& name) const;
  void StoreDefault(const std::string& name);

  ProfilesSetServices services_;
  std::string defaultProfileName_;
  QListWidget* list_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* rename_ = nullptr;
  QPushButton* makeDefault_ = nullptr;
  QPushButton* switch_ = nullptr;
};

}  // namespace vorlane
