// One Qt application object for a test executable, made before the first test and gone after the
// last. Include it with the application class the tests need.
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace vorlane::testing {

template <class Application>
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<Application>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "vorlane_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<Application> app_;
};

}  // namespace vorlane::testing
