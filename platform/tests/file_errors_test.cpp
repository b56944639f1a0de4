/*
 * Checks that whole files come back unchanged and that failures raise a ComError with the expected
 * number, path and system reason. Failing calls sit in a table as lambdas and run through ErrorOf,
 * which turns the exception into a value to compare.
 */
#include "platform/files/file_errors.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

ComError ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ComError& e) {
    return e;
  }
  // Number 0 stands for no error, so a call that unexpectedly succeeds fails the comparison with
  // 53 or 75.
  return ComError(0, "");
}

TEST(FileErrors, WholeFilesRoundTripByteExact) {
  testing::TempFolder folder;
  const std::string path = folder / "data.bin";
  // The NUL, the CR LF pair and 0xff would expose string handling or newline translation.
  const Bytes bytes = {'a', 0, '\r', '\n', 0xff};
  WriteFileOrRaise(path, bytes);
  EXPECT_EQ(ReadFileOrRaise(path), bytes);
  WriteFileOrRaise(path, Bytes{});  // replaces
  EXPECT_TRUE(ReadFileOrRaise(path).empty());
}

TEST(FileErrors, FailuresNameTheFileAndTheReason) {
  testing::TempFolder folder;
  struct Case {
    std::function<void()> call;
    long number;
    std::string text;
  };
  const std::string missing = folder / "missing.jpg";
  const std::string inMissingFolder = folder / "none/out.jpg";
  // A missing file or parent folder gives 53; a path that exists but cannot be used as a file
  // gives 75, including /dev/null, which is a device. The lambdas capture by reference, so they
  // must run while the folder and paths are alive.
  const Case cases[] = {
      {[&] { ReadFileOrRaise(missing); }, 53, "File not found '" + missing + "': No such file or directory"},
      {[&] { WriteFileOrRaise(inMissingFolder, Bytes{}); }, 53,
       "File not found '" + inMissingFolder + "': No such file or directory"},
      {[&] { ReadFileOrRaise(folder.Path()); }, 75, "Path/File access error '" + folder.Path() + "': Is a directory"},
      {[&] { WriteFileOrRaise(folder.Path(), Bytes{}); }, 75,
       "Path/File access error '" + folder.Path() + "': Is a directory"},
      {[&] { ReadFileOrRaise("/dev/null"); }, 75, "Path/File access error '/dev/null': Invalid argument"},
  };
  for (const Case& c : cases) {
    const ComError e = ErrorOf(c.call);
    EXPECT_EQ(e.number, c.number) << c.text;
    EXPECT_EQ(e.text, c.text);
  }
}

}  // namespace
}  // namespace vorlane
