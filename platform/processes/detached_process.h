// Starting a program without waiting for it: an argument list (no shell), standard input from
// /dev/null, no descriptor of the caller's beyond 0..2, in a session of its own, never reaped by
// the caller.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// Starts argv[0] (searched on PATH when it has no "/") with the rest as arguments. Returns the
// system's error text when it could not be started, "" when it started.
std::string StartDetachedProcess(const std::vector<std::string>& argv);

}  // namespace vorlane
