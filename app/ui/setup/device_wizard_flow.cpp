/*
 * Works out the wizard's route and turns the user's choices into a capture driver with its
 * parameters. Choosing a manufacturer and model settles the video type, whose path and scheme feed
 * the camera URL. NextPanel judges the panel being left, stores what the URL needs and returns the
 * next panel without moving the history itself. Finish builds the result from that stored state,
 * so a network camera's URL must be composed before it runs.
 */
#include "app/ui/setup/device_wizard_flow.h"
#include "capture/capture_types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/common/text_helpers.h"
#include "capture/parameters.h"
#include "platform/data/propertyset.h"

namespace vorlane {

namespace {


std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

DeviceWizardFlow::DeviceWizardFlow(CameraCatalog catalog) : catalog_(std::move(catalog)) {}

void DeviceWizardFlow::ChooseManufacturer(const std::string& name) {
  maker_ = catalog_.FindManufacturer(name);
  if (maker_ == nullptr || model_ == nullptr) {
    model_ = nullptr;
    kindIndex_ = -1;
    return;
  }
  // The chosen model stays chosen when the manufacturer has a model of its name.
  ChooseModel(model_->name);
}

void DeviceWizardFlow::ChooseModel(const std::string& name) {
  const CameraModel* previous = model_;
  model_ = maker_ == nullptr ? nullptr : CameraCatalog::FindModel(*maker_, name);
  // Models are compared by pointer, so choosing the same one again keeps the video type, while a
  // namesake from another manufacturer starts at its own default. An index of -1 means no type.
  if (model_ != previous) kindIndex_ = model_ == nullptr ? -1 : model_->DefaultKindIndex();
}

std::string DeviceWizardFlow::Template() const {
  if (model_ == nullptr || kindIndex_ < 0 || kindIndex_ >= static_cast<int>(model_->kinds.size())) return {};
  return model_->kinds[static_cast<size_t>(kindIndex_)].path;
}

std::string DeviceWizardFlow::Scheme() const {
  if (model_ == nullptr || kindIndex_ < 0 || kindIndex_ >= static_cast<int>(model_->kinds.size())) return "http";
  return VideoKindScheme(model_->kinds[static_cast<size_t>(kindIndex_)].kind);
}

std::string DeviceWizardFlow::NotesText() const {
  if (model_ == nullptr || !model_->HasNotes()) return {};
  // With no address yet, the placeholder is replaced by itself, so the notes read unchanged.
  const std::string address = endpoint.address.empty() ? "ip.ad.dr.ess" : endpoint.address;
  const TextPair pairs[] = {{"ip.ad.dr.ess", address}};
  return ReplacePairs(model_->notes, pairs);
}

void DeviceWizardFlow::Compose() { cameraUrl_ = ComposeCameraUrl(scheme_, endpoint, urlTemplate_); }

std::string DeviceWizardFlow::CameraUrlForDisplay() const {
  return ComposeCameraUrl(scheme_, endpoint, FillPlaceholders(urlTemplate_, placeholderValues), false);
}

std::string DeviceWizardFlow::NetworkParameters() const { return "URL=" + EscapeParameter(cameraUrl_); }

int DeviceWizardFlow::NextPanel(std::string& message) {
  switch (history_.Current()) {
    case kSourceType:
      return sourceType == 0 ? kLocalDevice : kNetworkCamera;
    case kLocalDevice:
      if (selectedDevice < 0) {
        message = "You need to select a video device.";
        return kStay;
      }
      // A device that failed its preview keeps the wizard here.
      return selectedDeviceWorks ? kFinish : kStay;
    case kNetworkCamera: {
      if (model_ == nullptr) return kStay;
      urlTemplate_ = Template();
      scheme_ = Scheme();
      std::string address = addressText;
      if (Lower(address.substr(0, 7)) == "http://") address.erase(0, 7);
      if (const auto slash = address.find('/'); slash != std::string::npos) {
        if (model_->IsCustom()) urlTemplate_ = address.substr(slash);
        address.erase(slash);
      }
      endpoint.address = address;
      // The extra settings panel is skipped only when the template has no bracketed placeholder
      // and the model has neither notes nor PTZ.
      if (urlTemplate_.find('[') == std::string::npos && !model_->HasNotes() && !model_->HasPtz()) {
        Compose();
        return kTest;
      }
      return kExtraSettings;
    }
    case kExtraSettings:
      // Composing again from the untouched template restores the placeholders, so changed values
      // take effect when this panel is passed a second time.
      Compose();
      cameraUrl_ = FillPlaceholders(cameraUrl_, placeholderValues);
      return kTest;
    case kTest:
      return testPassed ? kFinish : kStay;
    case kFinish:
      Finish();
      return kFinished;
    default:
      return kStay;
  }
}

void DeviceWizardFlow::Finish() {
  // Clearing first keeps PTZ settings from an earlier result out of this one.
  result_ = {};
  if (sourceType == 1) {
    result_.driver = kNetworkDevice;
    result_.driverParameters = NetworkParameters();
    if (model_ != nullptr && model_->HasPtz() && configurePtz) {
      result_.setPtz = true;
      result_.ptzDriver = model_->ptzClass;
      PropertySet settings;
      settings.WriteProperty("Address", PropertyValue::String(CameraAuthority(endpoint)),
                             PropertyValue::String(std::string()));
      result_.ptzSettings = settings.Contents();
    }
  } else {
    result_.driver = selectedDeviceId;
    result_.driverParameters = deviceParameters;
  }
}

}  // namespace vorlane
