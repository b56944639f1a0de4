/*
 * Lists the matching files through ListFiles, then adds one entry per name; the two overloads
 * differ only in the widget they fill.
 */
#include "app/ui/forms/file_list.h"

#include <QComboBox>
#include <QListWidget>
#include <vector>

#include "platform/files/files.h"

namespace vorlane {

void FillFileList(QListWidget& list, const std::string& folder, const std::string& pattern, int32_t& count,
                  int64_t& total, int32_t itemValue, bool clearFirst) {
  std::vector<std::string> names;
  ListFiles(names, folder, pattern, count, total);
  if (clearFirst) list.clear();
  for (const std::string& name : names) {
    // Passing the list as parent appends the item and gives the list ownership, so no addItem or
    // delete is needed.
    auto* item = new QListWidgetItem(QString::fromStdString(name), &list);
    item->setData(Qt::UserRole, itemValue);
  }
}

void FillFileList(QComboBox& list, const std::string& folder, const std::string& pattern, int32_t& count,
                  int64_t& total, int32_t itemValue, bool clearFirst) {
  std::vector<std::string> names;
  ListFiles(names, folder, pattern, count, total);
  if (clearFirst) list.clear();
  // The combo box keeps itemValue under Qt::UserRole too.
  for (const std::string& name : names) list.addItem(QString::fromStdString(name), itemValue);
}

}  // namespace vorlane
