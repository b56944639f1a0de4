// One QApplication for a test executable, made before the first test and gone after the last.
#pragma once

#include <QApplication>

#include "testpeers/qt_test_app.h"

namespace vorlane::testing {

inline ::testing::Environment* const qtWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

}  // namespace vorlane::testing
