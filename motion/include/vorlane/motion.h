/* The motion library: block comparison of video frames and small image and byte helpers.
 *
 * Every routine is stateless and works only on the buffers it is given. A call that does not fit
 * (sizes out of range, an inconsistent frame descriptor, a buffer shorter than what the call
 * writes, a null pointer it needs, a non-finite gamma) returns -1 and writes nothing; StringSearch
 * still writes -1 to a non-null position. This header is valid C. */
#ifndef VORLANE_MOTION_H
#define VORLANE_MOTION_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define VORLANE_MOTION_API __attribute__((visibility("default")))
#else
#define VORLANE_MOTION_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A frame read in place. Pixel (x, y) counts y from the top row; with bottomUp set the first
 * memory row is the bottom row, as in a device-independent bitmap. */
typedef struct MotionFrame {
  uint8_t* pixels;
  size_t length;          /* bytes available at pixels */
  int32_t width, height;
  int32_t stride;         /* bytes between memory rows */
  int32_t bytesPerPixel;  /* 3: B,G,R  4: B,G,R,X */
  int32_t bottomUp;       /* first memory row = bottom row */
} MotionFrame;

typedef struct MotionRect {
  int32_t left, top, right, bottom; /* right and bottom exclusive */
} MotionRect;

/* Compares the frame block by block with previousValues and returns the number of moving blocks.
 * Blocks of blockSize pixels lie on a grid of stepSize (see MotionGrid), visited row by row; block
 * k is skipped when maskBlocks is not null and maskBlocks[k] is not 0. Each examined block stores
 * its blockSize * blockSize pixel values in previousValues, one block after the other.
 * threshold is read and adapted; blocksChecked is written; sumX and sumY are added to. A moving
 * block gets a mark of markColour (0x00BBGGRR, negative: none) at its top-left pixel and, when
 * mapFlag is 1, counter k of mapCounters grows by 1. A frame narrower or lower than blockSize
 * returns 0 and writes nothing. */
VORLANE_MOTION_API int32_t Motion(const MotionFrame* frame, int32_t blockSize, int32_t stepSize,
                                  int32_t* threshold, int32_t markColour, int32_t mapFlag,
                                  int32_t* blocksChecked, int64_t* sumX, int64_t* sumY,
                                  const uint8_t* maskBlocks, size_t maskBlocksLength,
                                  uint8_t* previousValues, size_t previousValuesLength,
                                  uint32_t* mapCounters, size_t mapCountersLength);

/* The block grid: block corners at x = 0, stepSize, ... while x < width - stepSize, and y likewise.
 * Writes the number of columns and rows and returns 0. Callers size previousValues as
 * cols * rows * blockSize^2 bytes and mapCounters as cols * rows counters, in 64 bits. */
VORLANE_MOTION_API int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                      int32_t* cols, int32_t* rows);

/* Writes cols * rows bytes to maskBlocks: 1 for each block whose square [x, x + blockSize) x
 * [y, y + blockSize) shares a pixel with one of the rectangles, else 0. Empty rectangles mark
 * nothing. Returns the number of blocks marked. */
VORLANE_MOTION_API int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                           const MotionRect* rects, size_t rectCount, uint8_t* maskBlocks,
                                           size_t maskBlocksLength);

/* Turns a 24-bit image (rows of 3 * width bytes padded to a multiple of 4) in place: mode 1 mirrors
 * left to right, 2 flips top to bottom, 3 does both; other modes leave it. Returns 0. */
VORLANE_MOTION_API int32_t FlipImage(uint8_t* pixels, size_t length, int16_t width, int16_t height, int16_t mode);

/* Writes the offset of the first occurrence of pattern in buffer to position, or -1. Returns 0. */
VORLANE_MOTION_API int32_t StringSearch(const uint8_t* pattern, int32_t patternLength, const uint8_t* buffer,
                                        int32_t bufferLength, int32_t* position);

/* Every byte b of a 24-bit image, row padding included, becomes offset + 255 * (b / 255)^gamma,
 * limited to 0..255 and truncated. Returns 0. */
VORLANE_MOTION_API int32_t EnhanceImage(uint8_t* pixels, size_t length, int16_t width, int16_t height,
                                        double gamma, int16_t offset);

#ifdef __cplusplus
}
#endif

#endif /* VORLANE_MOTION_H */
