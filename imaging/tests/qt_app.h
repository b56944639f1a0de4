// One QGuiApplication for a test executable, made before the first test and gone after the last.
#pragma once

#include <QGuiApplication>

#include "testpeers/qt_test_app.h"

namespace vorlane::testing {

inline ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QGuiApplication>);

}  // namespace vorlane::testing
