// Fills a list or combo box with the names of the files that match a pattern.
#pragma once

#include <cstdint>
#include <string>

class QComboBox;
class QListWidget;

namespace vorlane {

// Adds the matching names (sorted, without folder), each with itemValue as its data; count is set
// and each file's size is added to total (not reset).
void FillFileList(QListWidget& list, const std::string& folder, const std::string& pattern, int32_t& count,
                  int64_t& total, int32_t itemValue = 0, bool clearFirst = true);
void FillFileList(QComboBox& list, const std::string& folder, const std::string& pattern, int32_t& count,
                  int64_t& total, int32_t itemValue = 0, bool clearFirst = true);

}  // namespace vorlane
