/*
 * Manages the profiles as files in the active profiles folder. Fillin rebuilds the list from that
 * folder, and the actions call it after their work so that names and marks follow the disk. The
 * active name lives in Settings and the default name is cached in this window; both are compared
 * without ASCII letter case. The buttons follow the selection, and each action that needs an entry
 * checks for one again because it can also be called directly.
 */
#include "app/ui/tools/profiles_set.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <vector>

#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/seams/main_window_control.h"
#include "app/settings/profile_path.h"
#include "app/settings/settings.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/forms/localise.h"
#include "app/ui/tools/heading_fit.h"
#include "app/ui/services/text_prompt.h"
#include "app/ui/tools/profile_names.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"
#include "platform/files/files.h"

namespace vorlane {

namespace {

// Auto-default is turned off so that Enter in the list does not press a button.
QPushButton* MakeButton(const char* text, const char* name, const char* tip, const QRect& place, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  button->setAutoDefault(false);
  if (*tip) button->setToolTip(tip);
  return button;
}

// The entry the name reads and saves: the same name, else one that differs only in letter case;
// "" when there is none.
std::string EntryNamed(const std::string& folder, const std::string& name) {
  // Only a bare name may be joined to the folder; another name simply gets no mark.
  if (!IsBareFileName(name)) return "";
  const std::string path = ProfilePath(folder, name);
  return FileExists(path) ? FileNameOf(path) : "";
}

}  // namespace

ProfilesSet::ProfilesSet(ProfilesSetServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
  setObjectName(kObjectName);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle("Vorlane - Profiles");
  setFixedSize(Twips::ToPixels(3735), Twips::ToPixels(4935));

  auto* title = new QLabel("Profiles", this);
  title->setObjectName("TitleLabel");
  title->setGeometry(Twips::ToPixels(120, 120, 975, 375));
  QFont titleFont = title->font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);

  auto* description = new QLabel(
      "Profiles allow you to store and name a particular configuration, allowing quick and easy switching between "
      "differing configurations",
      this);
  description->setObjectName("DescriptionLabel");
  description->setGeometry(Twips::ToPixels(120, 480, 3495, 615));
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  list_ = new QListWidget(this);
  list_->setObjectName("ProfileList");
  list_->setGeometry(Twips::ToPixels(120, 1200, 2295, 3615));

  QPushButton* newButton =
      MakeButton("&New", "NewProfile", "Creates a new default profile.", Twips::ToPixels(2520, 1200, 1095, 375), this);
  QPushButton* saveAs = MakeButton("Save &As", "SaveAs", "Saves the current settings as a new profile",
                                   Twips::ToPixels(2520, 1680, 1095, 375), this);
  delete_ = MakeButton("D&elete", "DelProfile", "Deletes the selected profile.", Twips::ToPixels(2520, 2160, 1095, 375),
                       this);
  rename_ = MakeButton("&Rename", "RenProfile", "Renames the selected profile.", Twips::ToPixels(2520, 2640, 1095, 375),
                       this);
  makeDefault_ = MakeButton("Make &default", "DefProfile", "Makes the selected profile the default.",
                            Twips::ToPixels(2520, 3120, 1095, 375), this);
  switch_ = MakeButton("&Switch To", "SwitchProfile", "Makes the selected profile the current.",
                       Twips::ToPixels(2520, 3600, 1095, 375), this);
  // Nothing is selected yet; Fillin at the end of the constructor sets their real state.
  for (QPushButton* button : {delete_, rename_, makeDefault_, switch_}) button->setEnabled(false);

  auto* help = new HelpLink(this);
  help->setObjectName("HelpLink");
  help->setGeometry(Twips::ToPixels(2700, 4140, 810, 195));
  QPushButton* quit = MakeButton("&Close", "Quit", "", Twips::ToPixels(2520, 4440, 1095, 375), this);

  connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Switch(); });
  connect(newButton, &QPushButton::clicked, this, &ProfilesSet::NewProfile);
  connect(saveAs, &QPushButton::clicked, this, &ProfilesSet::SaveAs);
  connect(delete_, &QPushButton::clicked, this, &ProfilesSet::DeleteProfile);
  connect(rename_, &QPushButton::clicked, this, &ProfilesSet::RenameProfile);
  connect(makeDefault_, &QPushButton::clicked, this, &ProfilesSet::MakeDefault);
  connect(switch_, &QPushButton::clicked, this, &ProfilesSet::Switch);
  connect(quit, &QPushButton::clicked, this, &QWidget::close);

  LocaliseControls(this);
  FitHeadingToFonts(*this);
  CentreOn(*this, AvailableScreenArea());
  // Must be read before Fillin, which marks the default entry by this name.
  defaultProfileName_ = services_.settings->Default();
  Fillin();
}

// The vorlane:: qualifier is required, as the member's own name hides the free function inside the
// class.
std::string ProfilesSet::ProfilePath(const std::string& name) const {
  // Names compare without letter case: "cam" is the file "Cam" when that exists.
  return vorlane::ProfilePath(services_.settings->ActiveFolders().ProfilesFolder, name);
}

// Also safe to call on an empty folder: the list is then left without a current row and the
// buttons that need an entry are greyed.
void ProfilesSet::Fillin() {
  // Read before the list is cleared, because clearing loses the current row.
  const int position = list_->currentRow();
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, services_.settings->ActiveFolders().ProfilesFolder, "*.*", count, total);
  list_->clear();
  // One entry carries each mark, the one the name reads and saves, even where names differ only
  // in letter case.
  const std::string& folder = services_.settings->ActiveFolders().ProfilesFolder;
  const std::string defaultEntry = EntryNamed(folder, defaultProfileName_);
  const std::string activeEntry = EntryNamed(folder, services_.settings->CurrentProfile);
  for (const std::string& name : names) {
    std::string text = name;
    // Compares exactly, since EntryNamed gives the name as it stands on disk. A profile that is
    // both default and active gets both marks.
    if (name == defaultEntry) text += " (default)";
    if (name == activeEntry) text += " (active)";
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(QString::fromStdString(text), list_);
    // The actions use this name and not the shown text, which may read "Cam (default) (active)".
    item->setData(kNameRole, QString::fromStdString(name));
  }
  if (list_->count() == 0) {
    list_->setCurrentRow(-1);
  } else {
    // The position is kept, not the name. If row 3 of four was selected and one file is gone, 3 is
    // past the end and row 0 is chosen.
    list_->setCurrentRow(position >= 0 && position < list_->count() ? position : 0);
  }
  // Called directly because the row signal comes only on a change, and an empty list may give
  // none.
  UpdateButtons();
}

std::string ProfilesSet::SelectedName() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->data(kNameRole).toString().toStdString() : std::string();
}

// Looser than the marks in Fillin: with both "Cam" and "cam" present, either one counts as active
// even though only one is marked.
bool ProfilesSet::SelectedIsActive() const {
  return list_->currentItem() && SameProfileName(SelectedName(), services_.settings->CurrentProfile);
}

bool ProfilesSet::SelectedIsDefault() const {
  return list_->currentItem() && SameProfileName(SelectedName(), defaultProfileName_);
}

// Rename stays open for the active and default profiles because RenameProfile carries both names
// along; deletion has no such step, so it is closed for them.
void ProfilesSet::UpdateButtons() {
  const bool selected = list_->currentItem() != nullptr;
  const bool active = SelectedIsActive();
  const bool isDefault = SelectedIsDefault();
  delete_->setEnabled(selected && !active && !isDefault);
  rename_->setEnabled(selected);
  makeDefault_->setEnabled(selected && !isDefault);
  switch_->setEnabled(selected && !active);
}

// A refused name shows its message and ends the action without asking again. An empty text is
// refused this way, while cancelling ends it silently.
std::optional<std::string> ProfilesSet::AskName(const std::string& prompt, const std::string& defaultText) {
  std::optional<std::string> name = PromptText(prompt, "", defaultText);
  if (!name) return std::nullopt;
  if (const std::optional<std::string> error = ProfileNameError(*name)) {
    ShowMessage(*error, msgbox::kOKOnly);
    return std::nullopt;
  }
  return name;
}

// Keeps the stored default and the cached name in step; the cache changes only once the store has
// returned.
void ProfilesSet::StoreDefault(const std::string& name) {
  Settings::StoreDefault(name);
  defaultProfileName_ = name;
}

void ProfilesSet::NewProfile() {
  const std::optional<std::string> name = AskName("Please type a name for the new profile", "");
  if (!name) return;
  // The profile starts as an empty file; none of the current settings are written to it.
  CreateEmptyFile(ProfilePath(*name));
  Fillin();
}

void ProfilesSet::SaveAs() {
  const std::optional<std::string> name = AskName("Please type a new name", "");
  if (!name) return;
  try {
    services_.settings->Save(*name);
  } catch (...) {
    ReportError(CurrentError(), 3, "SaveAs_Click", "ProfilesSet");
  }
  // Runs after a failed save too, so the list shows what is really in the folder.
  Fillin();
}

void ProfilesSet::DeleteProfile() {
  if (!list_->currentItem()) return;
  if (SelectedIsActive()) {
    ShowMessage("You can not delete the current profile.", msgbox::kOKOnly | msgbox::kCritical);
    return;
  }
  // Copied before the question is shown, so the answer applies to the profile named in it.
  const std::string name = SelectedName();
  // The second button, No, is the default, so a stray Enter does not delete.
  const int32_t answer = ShowMessage("Are you sure that you want delete profile '" + name + "'?",
                                     msgbox::kYesNo | msgbox::kQuestion | msgbox::kDefaultButton2, "Are you sure?");
  if (answer != msgbox::kYes) return;
  if (IsBareFileName(name)) RemoveFile(ProfilePath(name));
  Fillin();
}

void ProfilesSet::RenameProfile() {
  if (!list_->currentItem()) return;
  const std::string oldName = SelectedName();
  const std::optional<std::string> newName = AskName("Please type a new name for '" + oldName + "'", oldName);
  if (!newName) return;
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, services_.settings->ActiveFolders().ProfilesFolder, "*.*", count, total);
  // Refuses a name that differs from another profile's only in letter case. The entry itself is
  // skipped, so "cam" can still become "Cam".
  for (const std::string& other : names) {
    if (other != oldName && SameProfileName(other, *newName)) {
      ShowMessage("The profile '" + *newName + "' already exists", msgbox::kOKOnly | msgbox::kCritical);
      return;
    }
  }
  // Takes the exact names instead of going through ProfilePath, whose lookup without letter case
  // would turn "Cam" back into the existing "cam".
  const std::string error =
      RenameProfileFile(services_.settings->ActiveFolders().ProfilesFolder, oldName, *newName);
  if (!error.empty()) {
    ShowMessage("The profile could not be renamed: " + error, msgbox::kOKOnly | msgbox::kCritical);
    return;
  }
  // The active and default names must follow the file before Fillin runs, or their entries would
  // lose the marks.
  if (SameProfileName(services_.settings->CurrentProfile, oldName)) services_.settings->CurrentProfile = *newName;
  if (SameProfileName(defaultProfileName_, oldName)) StoreDefault(*newName);
  Fillin();
  if (services_.main) services_.main->UpdateTitle();
}

void ProfilesSet::MakeDefault() {
  if (!list_->currentItem()) return;
  // Set before Fillin so that the mark moves at once; StoreDefault then makes the choice lasting.
  defaultProfileName_ = SelectedName();
  Fillin();
  StoreDefault(defaultProfileName_);
  ShowMessage("This change won't take affect until Vorlane is restarted", msgbox::kOKOnly | msgbox::kInformation);
}

void ProfilesSet::Switch() {
  if (!list_->currentItem()) return;
  // A copy, because the list is refilled later and the name must not depend on it.
  const std::string name = SelectedName();
  // Saves the running settings before switchProfile replaces them.
  try {
    services_.settings->Save();
  } catch (...) {
    // The running settings would be lost with the switch: it does not happen.
    ReportError(CurrentError(), 2, "SwitchProfile_Click", "ProfilesSet");
    return;
  }
  if (services_.switchProfile) services_.switchProfile(name);
  // Read after switchProfile, so a value loaded by the switch decides whether this window closes.
  if (services_.settings->MainAutoHide) {
    // Closing marks the window for deletion, so nothing more is done with it.
    close();
    return;
  }
  // Brings this window back to the front in case the switch moved the focus; the refill then moves
  // the active mark.
  activateWindow();
  Fillin();
}

}  // namespace vorlane
