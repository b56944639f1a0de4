/*
 * Checks the Panasonic driver against a scripted camera. Each row of the table tries to connect,
 * may make further calls on the same device, and lists the exact requests expected in order,
 * followed by the pan and tilt left at the end. Connecting asks for the model, pan and tilt; the
 * model decides the picture size and the limits, and a move is then sent as a click on a point of
 * that picture.
 */
#include <gtest/gtest.h>

#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

const std::string kModel = "/Get?Func=Model&Kind=1";
const std::string kPan = "/Get?Func=Pan&Kind=1";
const std::string kTilt = "/Get?Func=Tilt&Kind=1";
// The order the driver must ask in: a model query that fails leaves the other two unsent, as the
// last two rows show.
const std::vector<std::string> kQueries = {"GET " + kModel, "GET " + kPan, "GET " + kTilt};

std::vector<std::pair<std::string, HttpScript>> Camera(const std::string& model, const std::string& pan = "deg:0\r\n",
                                                       const std::string& tilt = "deg:0\r\n") {
  // The three queries share one path, so they are keyed with their query text to get separate
  // replies. The last two keys stop at the path and answer any command sent there, also in later
  // steps whose own script is empty.
  return {{kModel, Ok(model)}, {kPan, Ok(pan)}, {kTilt, Ok(tilt)}, {"/nphControlCamera", Ok()}, {"/Set", Ok()}};
}

std::vector<std::string> Queries(std::vector<std::string> more) {
  std::vector<std::string> all = kQueries;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

TEST(Panasonic, Table) {
  // A click is offset from the centre by 100 points a degree, starting from the position the
  // driver holds. On the BL-C10 the centre is 2225,1668: MoveTo(10, -5) from 0,0 clicks 2225 +
  // 1000 and 1668 + 500. MoveTo(100, -5) is held to pan 50, 40 degrees on, hence 6225; asking for
  // 50 again still clicks the centre. Replies are in hundredths of a degree: pan -1234 becomes 12,
  // tilt -1250 becomes -12, not -13. With setuptype 0, tilt -50 is held to 0, 12 up from -12, so y
  // is 1668 - 1200 = 468.
  const DriverCase cases[] = {
      {"BL-C10 click and clamp", "VLPTZ.Panasonic", {},
       {{Camera("ModelName:bl-c10\r\n"), Connect(), true},
        {{}, MoveTo(10, -5), true},
        {{}, MoveTo(100, -5), true},
        {{}, MoveTo(50, -5), true}},
       Queries({"GET /nphControlCamera?Width=4450&Height=3337&Direction=Direct&NewPosition.x=3225&NewPosition.y=2168",
                "GET /nphControlCamera?Width=4450&Height=3337&Direction=Direct&NewPosition.x=6225&NewPosition.y=1668",
                "GET /nphControlCamera?Width=4450&Height=3337&Direction=Direct&NewPosition.x=2225&NewPosition.y=1668"}),
       50, -5, 267},
      {"positions read negated and tied to even; setuptype 0", "VLPTZ.Panasonic", {},
       {{Camera("ModelName:BL-C30A\r\n", "deg:-1234\r\n", "deg:-1250\r\nsetuptype:0\r\n"), Connect(), true}},
       kQueries, 12, -12, 267},
      {"setuptype 0 gives 0..90", "VLPTZ.Panasonic", {},
       {{Camera("ModelName:BL-C10\r\n", "deg:-1234\r\n", "deg:-1250\r\nsetuptype:0\r\n"), Connect(), true},
        {{}, MoveTo(0, -50), true}},
       Queries({"GET /nphControlCamera?Width=4450&Height=3337&Direction=Direct&NewPosition.x=1025&NewPosition.y=468"}),
       0, 0, 267},
      {"BB-HCM381 and the reset", "VLPTZ.Panasonic", {{"Reset", PropertyValue::Boolean(true)}},
       {{Camera("ModelName:BB-HCM381\r\n"), Connect(), true}},
       Queries({"GET /nphControlCamera?Width=4400&Height=3300&Direction=Direct&NewPosition.x=2200&NewPosition.y=1650"}),
       0, 0, 287},
      {"unknown model: limits 0", "VLPTZ.Panasonic", {},
       {{Camera("ModelName:XYZ\r\nunread:line"), Connect(), true}, {{}, MoveTo(10, 10), true}},
       Queries({"GET /nphControlCamera?Width=0&Height=0&Direction=Direct&NewPosition.x=0&NewPosition.y=0"}), 0, 0, 0},
      {"zoom, iris and focus", "VLPTZ.Panasonic", {},
       {{Camera("ModelName:BB-HCM331\r\n"), Connect(), true},
        {{}, ZoomCall(ZoomIn), true},
        {{}, ZoomCall(ZoomOut), true},
        {{}, IrisCall(IrisOpen), true},
        {{}, IrisCall(IrisClose), true},
        {{}, IrisCall(IrisAuto), true},
        {{}, FocusCall(FocusNear), true},
        {{}, FocusCall(FocusFar), true},
        {{}, FocusCall(FocusAuto), true},
        {{}, Goto(0), false}},
       Queries({"GET /Set?Func=Zoom&Kind=0&ZoomMode=4", "GET /Set?Func=Zoom&Kind=0&ZoomMode=6",
                "GET /nphControlCamera?Direction=Brighter", "GET /nphControlCamera?Direction=DefaultBrightness",
                "GET /nphControlCamera?Direction=Darker", "GET /Set?Func=Focus&Kind=0&FocusMode=4",
                "GET /Set?Func=Focus&Kind=0&FocusMode=6", "GET /Set?Func=Focus&Kind=0&FocusMode=5"}),
       0, 0, 267},
      {"empty model reply", "VLPTZ.Panasonic", {}, {{Camera(""), Connect(), false}}, {"GET " + kModel}, 0, 0, 0},
      {"model query refused with 401", "VLPTZ.Panasonic", {},
       {{{{kModel, Status("HTTP/1.1 401 Unauthorized", "denied")}}, Connect(), false}}, {"GET " + kModel}, 0, 0, 0},
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace vorlane::ptz::testing
