/*
 * Shows the requests as QFileDialog windows and turns the user's choice back into plain strings.
 * Both methods run the dialog modally over the active window and report anything but acceptance as
 * a cancel. ChooseFile sets the mode, filters, suffix and name before running the dialog, and adds
 * a picture preview on request.
 */
#include "app/ui/services/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace vorlane {
namespace {

constexpr int kPreviewSize = 160;

// A still of the current file beside the list; other files show nothing.
void AddStillPreview(QFileDialog& dialog) {
  // Qt's own dialog is needed because a native one has no grid to put the label in. The option has
  // to be set before layout() is asked for.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return;
  auto* preview = new QLabel(&dialog);
  preview->setObjectName("Preview");
  preview->setFixedSize(kPreviewSize, kPreviewSize);
  preview->setAlignment(Qt::AlignCenter);
  // columnCount() is the first free column, and the label spans the existing rows, so it stands to
  // the right of the dialog's contents.
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  // With the label as context, the connection ends when the label is destroyed, so the captured
  // pointer is not used after that.
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is checked before decoding, so a huge picture is not loaded just for a preview.
    // 8000 x 8000 is exactly the limit and still shown; 8001 x 8000 is not. The cast keeps the
    // product from overflowing an int.
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > 64LL * 1000 * 1000) {
      preview->clear();
      return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
      preview->clear();
    } else {
      preview->setPixmap(QPixmap::fromImage(image.scaled(preview->size(), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation)));
    }
  });
}

}  // namespace

std::optional<std::string> QtFileDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(startFolder));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

FileDialogAnswer QtFileDialogs::ChooseFile(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                     QString::fromStdString(request.initialFolder));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (request.save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is a negative, so the request's value is inverted, as with the links below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  } else if (request.multiSelect) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontResolveSymlinks, !request.followLinks);

  QStringList nameFilters;
  for (const FileFilter& filter : request.filters) nameFilters << QString::fromStdString(DialogNameFilter(filter));
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    // An index outside the list is ignored, leaving the dialog's own first choice.
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()) {
      dialog.selectNameFilter(nameFilters[request.filterIndex - 1]);
    }
  }
  if (!request.defaultExtension.empty()) {
    // Leading dots are removed, so ".jpg" and "jpg" give the same suffix.
    QString suffix = QString::fromStdString(request.defaultExtension);
    while (suffix.startsWith('.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
  }
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (request.preview) AddStillPreview(dialog);

  FileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted) return answer;
  for (const QString& file : dialog.selectedFiles()) answer.files.push_back(file.toStdString());
  answer.accepted = !answer.files.empty();
  // The position is turned back into a 1-based index: the second filter gives 1 + 1 = 2. A filter
  // not in the list, as when the request had none, gives -1 and so 0.
  const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
  answer.filterIndex = chosen >= 0 ? static_cast<int32_t>(chosen + 1) : 0;
  return answer;
}

}  // namespace vorlane
