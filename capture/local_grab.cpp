#include "capture/local_grab.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>

namespace vorlane {

void LocalGrab::Restart() {
  cell_.frame.reset();
  firstFrame_ = true;
  frameReady_ = 0;
}

bool LocalGrab::TakeCell(Picture& picture) {
  try {
    picture = PictureFromDIBBits(cell_.frame);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void LocalGrab::WaitForRequest() {
  int32_t done = 0;
  device_.WaitForFrame(done);
  if (done != 0 || !Succeeded()) return;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(10);
  // Bounded by the device: a frame, its timeout, or an error ends the request.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    done = 0;
    device_.WaitForFrame(done);
    if (done != 0 || !Succeeded()) loop.quit();
  });
  poll.start();
  loop.exec();
}

bool LocalGrab::Grab(Picture& picture, int32_t& width, int32_t& height) {
  device_.GetVideoFrameSize(width, height);
  bool result = false;
  int32_t done = 0;
  if (!cell_.frame || firstFrame_) {
    firstFrame_ = false;
    WaitForRequest();
    result = Succeeded() && TakeCell(picture);
    device_.WaitForFrame(done);  // requests the next frame
  } else if (frameReady_ != 0) {
    result = TakeCell(picture);
  } else {
    device_.WaitForFrame(done);
    result = Succeeded();
    if (result && done != 0) result = TakeCell(picture);
  }
  done = 0;
  device_.WaitForFrame(done);
  // A request that ended in an error brought no frame: the next grab asks again and fails.
  frameReady_ = Succeeded() ? done : 0;
  return result;
}

}  // namespace vorlane
