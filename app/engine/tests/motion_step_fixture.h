// A motion step over a scripted detector, with default settings, a black picture and a log in a
// temporary program folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/engine/monitoring_state.h"
#include "app/engine/detection/motion_step.h"
#include "app/engine/tests/scripted_motion_detector.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "imaging/dib_section.h"

namespace vorlane::testing {

class MotionStepFixture : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ApplyDefaults(settings_, {});
    ASSERT_TRUE(picture_.Create(64, 48));
  }

  // One analysed frame, FramesToSkip lowered afterwards as the engine does.
  MotionStepResult Frame(const ScriptedMotion& answer = {}) {
    detector_.Push(answer);
    const MotionStepResult result = step_.Analyse(picture_, settings_, state_);
    if (state_.FramesToSkip > 0) --state_.FramesToSkip;
    return result;
  }

  int LogCount(const std::string& text) const {
    const std::string log = ReadText(LogFileName(OleNow(clock_)));
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  ScriptedMotionDetector detector_;
  MotionStep step_{detector_, clock_};
  Settings settings_;
  MonitoringState state_;
  DIBSection picture_;
};

}  // namespace vorlane::testing
