/*
 * Edits the camera's home position and its presets in a working copy, entries_, which Load fills
 * from the settings and Save writes back. Entry 0 is Home and the presets follow. Each list row
 * carries its entry's number, and a deleted entry is only flagged, so those numbers stay valid
 * until the next Load. Selecting a row sets selected_, the entry that the controls show and their
 * handlers change. Load must come before Save or any editing, because both index entries_
 * directly.
 */
#include "app/ui/pages/ptz_preset_page.h"
#include "app/ui/pages/page_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <exception>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/settings/settings.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/forms/twips.h"

namespace vorlane {
namespace {

// Two decimals and a degree sign: 12.5 becomes "12.50°".
QString Degrees(float value) { return QString::number(value, 'f', 2) + QChar(0x00B0); }


}  // namespace

PTZPresetSet::PTZPresetSet(Settings& settings, PTZController* ptz, QWidget* parent)
    : QWidget(parent), settings_(settings), ptz_(ptz) {
  setObjectName("PTZPresetSet");
  resize(Twips::ToPixels(6495), Twips::ToPixels(3255));
  QLabel* heading = AddPageLabel(this, "PresetsLabel", "Presets ", Twips::ToPixels(0, 0, 900, 255));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  list_ = new QListWidget(this);
  list_->setObjectName("PresetList");
  list_->setGeometry(Twips::ToPixels(120, 360, 2415, 2415));
  new_ = new QPushButton("New", this);
  new_->setObjectName("NewButton");
  new_->setGeometry(Twips::ToPixels(120, 2850, 1155, 375));
  delete_ = new QPushButton("Delete", this);
  delete_->setObjectName("DeleteButton");
  delete_->setGeometry(Twips::ToPixels(1380, 2850, 1155, 375));

  AddPageLabel(this, "CaptionLabel", "Caption", Twips::ToPixels(2760, 360, 900, 255));
  caption_ = new QLineEdit(this);
  caption_->setObjectName("Caption");
  caption_->setGeometry(Twips::ToPixels(3720, 360, 2655, 315));
  AddPageLabel(this, "PanLabel", "Pan", Twips::ToPixels(2760, 780, 900, 255));
  panValue_ = new QLineEdit(this);
  panValue_->setObjectName("PanValue");
  panValue_->setReadOnly(true);
  panValue_->setGeometry(Twips::ToPixels(3720, 780, 1215, 315));
  AddPageLabel(this, "TiltLabel", "Tilt", Twips::ToPixels(2760, 1200, 900, 255));
  tiltValue_ = new QLineEdit(this);
  tiltValue_->setObjectName("TiltValue");
  tiltValue_->setReadOnly(true);
  tiltValue_->setGeometry(Twips::ToPixels(3720, 1200, 1215, 315));
  setCurrent_ = new QPushButton("Set to current", this);
  setCurrent_->setObjectName("SetCurrentButton");
  setCurrent_->setGeometry(Twips::ToPixels(5040, 960, 1335, 375));

  cycling_ = new QCheckBox("Include this position in preset cycling", this);
  cycling_->setObjectName("CyclingCheck");
  cycling_->setGeometry(Twips::ToPixels(2760, 1800, 3615, 255));
  waitLabel_ = AddPageLabel(this, "WaitLabel", "Wait on this preset for", Twips::ToPixels(3000, 2220, 1815, 255));
  delay_ = new NumberBox(this);
  delay_->setObjectName("DelayValue");
  delay_->setGeometry(Twips::ToPixels(4860, 2180, 735, 315));
  delay_->SetMax(60);
  delay_->SetMin(5);
  delay_->SetValue(5);
  secondsLabel_ = AddPageLabel(this, "SecondsLabel", "seconds", Twips::ToPixels(5670, 2220, 705, 255));

  LocaliseControls(this);
  // The tour line takes the width its texts need in the font the page got.
  cycling_->resize(std::max(cycling_->width(), cycling_->sizeHint().width()), cycling_->height());
  // Each item is placed from the right edge of the one before it, so the label has to be fitted
  // before the box moves, and the box moved before the seconds label.
  waitLabel_->adjustSize();
  delay_->move(waitLabel_->geometry().right() + Twips::ToPixels(60), delay_->y());
  secondsLabel_->adjustSize();
  secondsLabel_->move(delay_->geometry().right() + Twips::ToPixels(60), secondsLabel_->y());
  // The page grows to fit the wider of the two lines plus a margin of 120 twips, and never
  // shrinks.
  const int right = std::max(cycling_->geometry().right(), secondsLabel_->geometry().right()) + Twips::ToPixels(120);
  resize(std::max(width(), right), height());
  connect(list_, &QListWidget::currentRowChanged, this, [this] { RowSelected(); });
  // textEdited is emitted for typing but not for setText(), so showing an entry does not write its
  // name back.
  connect(caption_, &QLineEdit::textEdited, this, [this](const QString& text) {
    entries_[static_cast<size_t>(selected_)].name = text.toStdString();
    // After a deletion the row and the entry number differ, so the row is found by the number it
    // carries.
    for (int row = 0; row < list_->count(); ++row) {
      if (list_->item(row)->data(Qt::UserRole).toInt() == selected_) list_->item(row)->setText(text);
    }
  });
  // clicked, unlike toggled, is not emitted by setChecked(), so ShowEntry does not trigger this.
  connect(cycling_, &QCheckBox::clicked, this, [this](bool ticked) {
    entries_[static_cast<size_t>(selected_)].roamingEnabled = ticked;
    ApplyDelayRule();
  });
  connect(delay_, &NumberBox::Change, this, [this] {
    // Ignores changes made by ShowEntry, which would otherwise store whatever value the box
    // settles on for the entry just shown.
    if (!showing_) entries_[static_cast<size_t>(selected_)].roamingDelay = delay_->Value();
  });
  connect(new_, &QPushButton::clicked, this, [this] { NewClicked(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  connect(setCurrent_, &QPushButton::clicked, this, [this] { SetToCurrentClicked(); });
}

// Throws away unsaved edits and numbers the entries afresh, with Home first even when there are no
// presets.
void PTZPresetSet::Load() {
  entries_.clear();
  entries_.push_back({false, "Home", static_cast<float>(settings_.PTZHomePan), static_cast<float>(settings_.PTZHomeTilt),
                      false, 0});
  for (const PTZPreset& preset : settings_.PTZPresets) {
    entries_.push_back({false, preset.Name, preset.Pan, preset.Tilt, preset.RoamingEnabled, preset.RoamingDelay});
  }
  list_->clear();
  for (int entry = 0; entry < static_cast<int>(entries_.size()); ++entry) AddRow(entry);
  list_->setCurrentRow(0);
  // Shows the entry even if setCurrentRow() reported no change; showing it twice does no harm.
  RowSelected();
}

// Replaces the whole preset list, leaving out the deleted entries. With Home, A, B and C and B
// deleted, A and C are saved, and C is entry 2 after the next Load. For Home only pan and tilt are
// stored.
void PTZPresetSet::Save() {
  settings_.PTZHomePan = entries_[0].pan;
  settings_.PTZHomeTilt = entries_[0].tilt;
  vorlane::PresetList presets;
  for (size_t entry = 1; entry < entries_.size(); ++entry) {
    const Entry& e = entries_[entry];
    if (!e.deleted) presets.push_back({e.name, e.pan, e.tilt, e.roamingEnabled, e.roamingDelay});
  }
  settings_.PTZPresets = std::move(presets);
}

void PTZPresetSet::AddRow(int entry) {
  // Constructing the item with the list appends it and gives the list ownership.
  auto* item = new QListWidgetItem(QString::fromStdString(entries_[static_cast<size_t>(entry)].name), list_);
  item->setData(Qt::UserRole, entry);
}

void PTZPresetSet::RowSelected() {
  const QListWidgetItem* item = list_->currentItem();
  // There is no current item while the list is being emptied; selected_ then keeps its value.
  if (item == nullptr) return;
  selected_ = item->data(Qt::UserRole).toInt();
  ShowEntry();
}

void PTZPresetSet::ShowEntry() {
  const Entry& entry = entries_[static_cast<size_t>(selected_)];
  // Home keeps its name, takes no part in cycling and cannot be deleted.
  const bool preset = selected_ > 0;
  // Tells the delay handler that the values set from here on come from the entry and not from the
  // user.
  showing_ = true;
  caption_->setEnabled(preset);
  caption_->setText(QString::fromStdString(entry.name));
  panValue_->setText(Degrees(entry.pan));
  tiltValue_->setText(Degrees(entry.tilt));
  // With PTZRoaming off the box is disabled but still shows the preset's stored choice. The
  // setting is read each time an entry is shown.
  cycling_->setEnabled(preset && settings_.PTZRoaming);
  cycling_->setChecked(entry.roamingEnabled);
  delay_->SetValue(entry.roamingDelay);
  showing_ = false;
  // Has to follow the two cycling_ calls, whose results it reads.
  ApplyDelayRule();
  delete_->setEnabled(preset);
}

// The delay can be edited only when the cycling box is both enabled and ticked, so an unavailable
// but ticked box leaves it disabled too.
void PTZPresetSet::ApplyDelayRule() {
  const bool on = cycling_->isEnabled() && cycling_->isChecked();
  delay_->SetEnabled(on);
  waitLabel_->setEnabled(on);
  secondsLabel_->setEnabled(on);
}

void PTZPresetSet::NewClicked() {
  // Serves as both the new entry's index and the number in its name. Deleted entries still count:
  // Home and three presets with one deleted give "Preset 4", although three rows are listed.
  const int number = static_cast<int>(entries_.size());
  // Stored before AddRow, which reads the name from entries_. A new preset starts at 0/0 with
  // cycling on and a wait of 30 seconds.
  entries_.push_back({false, "Preset " + std::to_string(number), 0, 0, true, 30});
  AddRow(number);
  // The change of row selects and shows the new entry through RowSelected.
  list_->setCurrentRow(list_->count() - 1);
}

void PTZPresetSet::DeleteClicked() {
  const int row = list_->currentRow();
  if (selected_ <= 0 || row < 0) return;
  // Flagged before the row is removed, because takeItem() can change the current row and with it
  // selected_.
  entries_[static_cast<size_t>(selected_)].deleted = true;
  // takeItem() hands ownership to the caller, so the item must be deleted here.
  delete list_->takeItem(row);
  // The following row moves into the gap and is selected. Deleting the last of four rows, row 3,
  // leaves three, so min(3, 2) selects row 2. Home always remains, so the list does not become
  // empty.
  list_->setCurrentRow(std::min(row, list_->count() - 1));
  RowSelected();
}

void PTZPresetSet::SetToCurrentClicked() {
  // Without a controller or a connection the button does nothing and the entry keeps its position.
  if (ptz_ == nullptr || !ptz_->Connected()) return;
  Entry& entry = entries_[static_cast<size_t>(selected_)];
  try {
    entry.pan = ptz_->Pan();
    entry.tilt = ptz_->Tilt();
    // The number passed is one above the entry's: 1 for Home, 2 for the first preset.
    ptz_->SaveRealPreset(selected_ + 1);
  } catch (const std::exception& e) {
    const std::string text = std::string("The camera's position could not be read: ") + e.what();
    WriteLog(text);
    ShowMessage(text, msgbox::kCritical);
  }
  // Also runs after a failure, so the boxes show what the entry holds now.
  ShowEntry();
}

}  // namespace vorlane
