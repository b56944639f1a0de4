// Every window and settings page shows its captions whole with the fonts in use: no label, push
// button, check box or radio button is narrower than its text, and none reaches out of the
// containers that hold it. Each window is opened as the program opens it, with caption fitting on,
// and every panel of its wizards and tabs is shown in turn.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/engine/monitoring_state.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/branding.h"
#include "app/settings/field_table.h"
#include "app/ui/forms/fit_captions.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/windows/log_window.h"
#include "app/ui/main/tests/main_window_fixture.h"
#include "app/ui/pages/alert_window.h"
#include "app/ui/pages/modal_runner.h"
#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/password_prompt.h"
#include "app/ui/pages/settings_form.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "app/ui/playback/playback_window.h"
#include "app/ui/windows/please_wait.h"
#include "app/ui/ptz/ptz_window.h"
#include "app/ui/setup/device_wizard.h"
#include "app/ui/setup/setup_wizard.h"
#include "app/ui/setup/support_window.h"
#include "app/ui/setup/tips.h"
#include "app/ui/windows/status_window.h"
#include "app/ui/tools/masks_set.h"
#include "app/ui/tools/motion_map.h"
#include "app/ui/tools/overlay_set.h"
#include "app/ui/tools/profiles_set.h"
#include "app/ui/video/motion_window.h"
#include "app/ui/video/monitor_window.h"
#include "app/ui/video/video_stream_windows.h"
#include "avi/chooser/codec_list.h"
#include "avi/chooser/compressor_window.h"
#include "capture/url_set.h"
#include "platform/files/files.h"
#include "wdm/dialogs/frame_rate_dialog.h"

namespace vorlane::testing {
namespace {

// The width the control's text takes, measured with its own font, and what it is called.
int TextWidth(const QWidget& control, QString& text) {
  if (control.property(kMayCutText).toBool()) return 0;
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->wordWrap() || label->text().isEmpty()) return 0;
    QTextDocument document;
    document.setHtml(label->text());
    text = Qt::mightBeRichText(label->text()) ? document.toPlainText() : label->text();
    const int margins = label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
    return label->fontMetrics().size(label->buddy() ? Qt::TextShowMnemonic : 0, text).width() + margins;
  }
  const auto* button = qobject_cast<const QAbstractButton*>(&control);
  if (button == nullptr || button->text().isEmpty()) return 0;
  text = button->text();
  const int textWidth = button->fontMetrics().size(Qt::TextShowMnemonic, text).width();
  if (qobject_cast<const QPushButton*>(button)) return textWidth + 4;  // a frame line on each side
  if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
    const QStyle* style = button->style();
    const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
    return textWidth + style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth) +
           style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
  }
  return 0;
}

std::string Name(const QWidget& widget) {
  return (widget.objectName().isEmpty() ? QString(widget.metaObject()->className()) : widget.objectName()).toStdString();
}

// The faults of the controls that show now.
void CheckShown(const std::string& window, QWidget& top, std::vector<std::string>& faults) {
  for (QWidget* control : top.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&top) || control->window() != &top) continue;
    // A word-wrapped label shows every line of its text.
    if (const auto* label = qobject_cast<const QLabel*>(control);
        label != nullptr && label->wordWrap() && !label->text().isEmpty() && !label->property(kMayCutText).toBool()) {
      const QRect lines = label->fontMetrics().boundingRect(label->contentsRect().adjusted(0, 0, 0, 10000),
                                                             Qt::TextWordWrap, label->text());
      if (!Qt::mightBeRichText(label->text()) && label->contentsRect().height() < lines.height()) {
        faults.push_back(window + ": " + Name(*label) + " \"" + label->text().left(30).toStdString() + "...\" is " +
                         std::to_string(label->contentsRect().height()) + " px high, its lines " +
                         std::to_string(lines.height()));
      }
    }
    QString text;
    const int needed = TextWidth(*control, text);
    if (needed == 0) continue;
    const std::string where = window + ": " + Name(*control) + " \"" + text.toStdString() + "\"";
    if (control->width() < needed) {
      faults.push_back(where + " is " + std::to_string(control->width()) + " px wide, its text " +
                       std::to_string(needed));
    }
    // No other control lies over the text (a control that holds the whole caption is its frame).
    const QRect textArea(control->pos() + QPoint(0, 2), QSize(needed, std::max(1, control->height() - 4)));
    QWidget* parent = control->parentWidget();
    for (QWidget* other : parent->findChildren<QWidget*>()) {
      if (other == control || !other->isVisibleTo(&top) || other->isWindow() || other->isAncestorOf(control)) continue;
      // Plain holders are seen through: their controls count.
      if (other->metaObject() == &QWidget::staticMetaObject && !other->children().isEmpty()) continue;
      if (other->parentWidget() != parent && other->parentWidget()->metaObject() != &QWidget::staticMetaObject)
        continue;
      const QRect place(other->mapTo(parent, QPoint(0, 0)), other->size());
      if (place.intersects(textArea) && !place.contains(control->geometry()))
        faults.push_back(where + " lies under or over " + Name(*other));
    }
    // Each container up to the window shows the whole control (scrolled contents aside).
    for (QWidget* holder = control->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
      if (qobject_cast<QAbstractScrollArea*>(holder->parentWidget())) break;
      const QRect place(control->mapTo(holder, QPoint(0, 0)), control->size());
      if (!holder->rect().contains(place)) {
        const QRect inside = holder->rect();
        faults.push_back(where + " at " + std::to_string(place.x()) + "," + std::to_string(place.y()) + " " +
                         std::to_string(place.width()) + "x" + std::to_string(place.height()) + " reaches out of " +
                         Name(*holder) + " (" + std::to_string(inside.width()) + "x" + std::to_string(inside.height()) +
                         ")");
        break;
      }
      if (holder == &top) break;
    }
  }
}

// Shows the window, then each panel of each of its stacks (wizard panels, tabs) in turn.
std::vector<std::string> Check(const std::string& name, QWidget& window) {
  std::vector<std::string> faults;
  window.show();
  QApplication::processEvents();
  // The whole title beside the title bar's icon and buttons (about a bar's height each).
  const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(window.windowTitle()) + 3 * bar;
  if (window.width() < titleWidth) {
    faults.push_back(name + ": the window is " + std::to_string(window.width()) + " px wide, its title " +
                     std::to_string(titleWidth));
  }
  CheckShown(name, window, faults);
  for (QStackedWidget* stack : window.findChildren<QStackedWidget*>()) {
    const int current = stack->currentIndex();
    for (int i = 0; i < stack->count(); ++i) {
      stack->setCurrentIndex(i);
      QApplication::processEvents();
      CheckShown(name + " panel " + std::to_string(i), window, faults);
    }
    stack->setCurrentIndex(current);
  }
  return faults;
}

class CaptionsFitTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InstallCaptionFitting();
    RegisterBuiltInPages();
    ApplyDefaults(settings_, ComputedDefaults{.MainWindowHeight = 0, .NewGUID = "", .Now = 0,
                                              .ProgramFolder = settings_.ActiveFolders().ProgramFolder});
    settings_.CurrentProfile = "Home";
    settings_.DetectionMode = 2;
    settings_.PTZEnabled = true;
    settings_.PTZDriver = "VLPTZ.Axis";
    MakePath(settings_.ActiveFolders().ProfilesFolder);
    CreateEmptyFile(settings_.ActiveFolders().ProfilesFolder + "Home");
  }
};

TEST_F(CaptionsFitTest, EveryWindowAndPageShowsItsCaptionsWhole) {
  // The fonts the project installs; the forms' positions were made for a narrower one.
  ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
  CallLog calls;
  FakePTZController ptz(calls);
  ptz.connected = true;
  ptz.capabilities = 1 | 2 | 4 | 32;
  FakeFrameCapture capture;
  MonitoringState state;
  std::vector<std::string> engineLog;
  RecordingPageEngine pageEngine(engineLog);
  PageServices pages{.settings = &settings_, .capture = &capture, .ptz = &ptz};
  PlaybackWindowServices playback;
  playback.settings = &settings_;

  using Open = std::function<std::unique_ptr<QWidget>()>;
  const std::vector<std::pair<std::string, Open>> windows = {
      {"main window", [&]() -> std::unique_ptr<QWidget> { return std::unique_ptr<QWidget>(); }},
      {"settings", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<GlobalSet>(GlobalSetServices{.pages = pages, .archiveStills = {}, .compressorShown = {}}); }},
      {"alerts", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<AlertSet>([] { return 2; }); }},
      {"profile manager", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<ProfilesSet>(ProfilesSetServices{&settings_, nullptr, {}}); }},
      {"mask editor", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<MasksSet>(MasksSetServices{&settings_, &state, &capture}); }},
      {"overlays", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<OverlaySet>(OverlaySetServices{&settings_, {}}); }},
      {"motion map",
       [&]() -> std::unique_ptr<QWidget> {
         return std::make_unique<MotionMapWindow>(
             MotionMapServices{&settings_, &engine_->Step(), &engine_->State(), &capture});
       }},
      {"PTZ pad", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<PTZWindow>(PTZPadServices{settings_, ptz, *engine_, video_}); }},
      {"playback", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<PlaybackWindow>(playback); }},
      {"set-up wizard",
       [&]() -> std::unique_ptr<QWidget> {
         return std::make_unique<Wizard>(SetupWizardServices{.settings = &settings_, .main = nullptr, .tools = nullptr,
                                                             .dialer = nullptr, .writePage = nullptr});
       }},
      {"video source wizard",
       [&]() -> std::unique_ptr<QWidget> {
         return std::make_unique<DeviceWizard>(
             DeviceWizardServices{.settings = &settings_, .engine = &pageEngine, .live = &capture});
       }},
      {"tips", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<Tips>(1u); }},
      {"support", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<Help>(nullptr, Branding{}); }},
      {"log", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<Log>(); }},
      {"please wait", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<DummyForm>(); }},
      {"progress", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<DummyProgressForm>(); }},
      {"network address", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<URLSet>(); }},
      {"frame rate", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<FrameRateDialog>(15); }},
      {"codec chooser",
       [&]() -> std::unique_ptr<QWidget> {
         return std::make_unique<CompressorWindow>(nullptr, RegisteredCodecList(), CompressorChoice{}, 7500, 5);
       }},
  };
  std::vector<std::string> faults;
  for (const auto& [name, open] : windows) {
    std::unique_ptr<QWidget> window = open();
    QWidget& shown = window ? *window : static_cast<QWidget&>(*main_);
    for (std::string& fault : Check(name, shown)) faults.push_back(std::move(fault));
    shown.hide();
  }
  {
    // The password prompt lays itself out as it is asked.
    struct CheckingRunner final : ModalRunner {
      std::vector<std::string>* faults;
      int Run(QDialog& dialog, const std::string&) override {
        for (std::string& fault : Check("password prompt", dialog)) faults->push_back(std::move(fault));
        dialog.reject();
        return dialog.result();
      }
    } runner;
    runner.faults = &faults;
    ScopedModalRunner scoped(runner);
    PasswordPrompt::Ask("admin", "secret", "Please enter the password to restore Vorlane");
  }
  {
    VideoStreamWindows video({settings_, *captureSource_, ptz_, tools_});
    video.AttachEngine(*engine_);
    video.Load();
    for (std::string& fault : Check("live window", video.Monitor())) faults.push_back(std::move(fault));
    for (std::string& fault : Check("motion window", video.Motion())) faults.push_back(std::move(fault));
  }
  {
    StatusWindow status;
    status.Start("Uploading files");
    for (std::string& fault : Check("status", *status.Window())) faults.push_back(std::move(fault));
  }
  for (const char* page : {"ConnectSet", "VideoSet", "AudioSet", "AdvancedSet", "HTTPServerSet", "HTMLSet",
                           "SecuritySet", "SecurityPasswordSet", "EmailSet", "FTPSet", "ExecuteSet", "SchedSet",
                           "PTZSet", "PTZPresetSet"}) {
    auto* host = new SettingsForm(pages);  // deletes itself when it ends
    host->Load(page, 0);
    for (std::string& fault : Check(page, *host)) faults.push_back(std::move(fault));
    host->reject();
  }
  std::string all;
  for (const std::string& fault : faults) all += fault + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " cut captions:\n" << all;
}

}  // namespace
}  // namespace vorlane::testing
