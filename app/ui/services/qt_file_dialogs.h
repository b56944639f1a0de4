// The folder chooser and the open and save dialogs on screen (QFileDialog, owned by the active
// window). Widgets-free.
#pragma once

#include "app/ui/services/file_dialogs.h"

namespace vorlane {

class QtFileDialogs final : public FileDialogs {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
  FileDialogAnswer ChooseFile(const FileDialogRequest& request) override;
};

}  // namespace vorlane
