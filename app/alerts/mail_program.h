// The mail program as a child process: an argument list (no shell), the message as its standard
// input from memory, standard output and error to /dev/null, no descriptor of ours beyond 0..2.
// Its end is waited for on a process descriptor, so no thread and no signal handler is needed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/unique_fd.h"

namespace vorlane {

class MailProgram {
 public:
  MailProgram() = default;
  // Kills and reaps a program that is still running.
  ~MailProgram();
  MailProgram(const MailProgram&) = delete;
  MailProgram& operator=(const MailProgram&) = delete;

  // Starts argv[0] (searched on PATH when it has no "/") reading input. Returns "" when it
  // started, else the system's error text.
  std::string Start(const std::vector<std::string>& argv, const std::string& input);
  // Readable once the program has ended.
  int EndDescriptor() const { return end_.Get(); }
  // Kills the program while it has not been reaped.
  void Kill();
  // Waits for the end and reaps the program: its exit status, or 128 + the signal that ended it.
  int Reap();

 private:
  pid_t pid_ = -1;
  UniqueFd end_;
};

}  // namespace vorlane
