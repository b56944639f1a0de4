// One QApplication for a test executable, made before the first test and gone after the last.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace vorlane::testing {

class QtWidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[20] = "avi_chooser_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const qtWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtWidgetsEnvironment);

}  // namespace vorlane::testing
