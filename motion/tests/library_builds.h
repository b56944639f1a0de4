// Tests of the vector code run on the library as built and on the same sources built for the
// baseline instruction set only, which processors without AVX2 run.
#pragma once

#include <gtest/gtest.h>

#include "vorlane/motion_library.h"

namespace vorlane::testing {

class LibraryBuilds : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(library_.Loaded()) << library_.Error(); }
  const MotionLibrary& Library() const { return library_; }

 private:
  MotionLibrary library_{GetParam() == 0 ? VORLANE_MOTION_FILE : VORLANE_MOTION_BASELINE_FILE};
};

inline std::string BuildName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "AsBuilt" : "BaselineOnly";
}

}  // namespace vorlane::testing

#define VORLANE_ON_LIBRARY_BUILDS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Builds, Suite, ::testing::Values(0, 1), ::vorlane::testing::BuildName)
