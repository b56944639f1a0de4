/* Compiled as C: the library's header must stay valid C. */
#include "vorlane/motion.h"

int MotionHeaderCompilesAsC(void) {
  MotionFrame frame = {0};
  MotionRect rect = {0, 0, 1, 1};
  int32_t cols = 0;
  int32_t rows = 0;
  (void)frame;
  (void)rect;
  return MotionGrid(8, 8, 4, 4, &cols, &rows) == 0 && cols == 1 && rows == 1;
}
