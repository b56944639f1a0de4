// The application title: the default caption of message boxes and the task's name. Kept apart
// from the toolkit's display name, which some window systems append to every window's title.
#pragma once

#include <string>

namespace vorlane {

// Empty until set. Set and read on the user-interface thread.
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);

}  // namespace vorlane
