// Restores a painter's state however the scope ends.
#pragma once

#include <QPainter>

namespace vorlane {

class SavedPainter {
 public:
  explicit SavedPainter(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~SavedPainter() { painter_.restore(); }
  SavedPainter(const SavedPainter&) = delete;
  SavedPainter& operator=(const SavedPainter&) = delete;

 private:
  QPainter& painter_;
};

}  // namespace vorlane
