/*
 * Checks the built-in camera catalog against expected tables kept here, and the parser against
 * small documents. The tables are joined by keys: a model row names its URL set by number and its
 * note by code, so shared data is spelled out once. The main test looks up each row's model by
 * manufacturer and name and compares its fields, while totals over the whole catalog reveal models
 * that no row mentions. The other tests cover manufacturer order, default video kinds, labels and
 * schemes, special characters in texts, and incomplete input.
 */
#include "app/ui/setup/camera_catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vorlane {
namespace {

// The video kinds expected of a model. A null pointer means that the entry is absent, which is not
// the same as an empty string: set 12 has the kind "elmo" with an empty path, and the catalog must
// still list that kind.
struct UrlSet {
  // The key that ModelRow::set refers to. Numbers must be unique, since a repeated one would
  // replace the earlier set in the test's map; they need not be consecutive.
  int number;
  // Null where no particular default is demanded; the test then only requires that the model's
  // default names one of its own kinds. Set 7 demands "jpg" although it has an mjpg path too.
  const char* defaultKind;
  // Paths are compared as raw text, with placeholders such as [feednumber,1-4] still unexpanded.
  const char* jpg;
  const char* mjpg;
  // This field alone decides whether the third kind is expected; otherPath is read only when it is
  // set.
  const char* otherKind;
  const char* otherPath;
};

// The shared URL sets of the camera list.
const UrlSet kSets[] = {
    {1, nullptr, "/Jpeg/CamImg.jpg", nullptr, nullptr, nullptr},
    {2, nullptr, "/Jpeg/CamImg.jpg", "/GetData.cgi?Status=0", nullptr, nullptr},
    {3, "aviosys", nullptr, nullptr, "aviosys", "/cgi-bin/Stream?Video"},
    {4, nullptr, "/axis-cgi/jpg/image.cgi", "/axis-cgi/mjpg/video.cgi", nullptr, nullptr},
    {5, nullptr, "/axis-cgi/jpg/image.cgi?camera=[feednumber,1-4]", "/axis-cgi/mjpg/video.cgi?camera=[feednumber,1-4]", nullptr, nullptr},
    {6, nullptr, "/axis-cgi/jpg/image.cgi?camera=[feednumber]", "/axis-cgi/mjpg/video.cgi?camera=[feednumber]", nullptr, nullptr},
    {7, "jpg", "/-wvhttp-01-/GetStillImage", "/-wvhttp-01-/GetOneShot?frame_count=no_limit", nullptr, nullptr},
    {8, nullptr, "/image.jpg", nullptr, nullptr, nullptr},
    {9, nullptr, "/IMAGE.JPG", nullptr, nullptr, nullptr},
    {10, nullptr, "/cgi-bin/video.jpg", nullptr, nullptr, nullptr},
    {11, nullptr, "/image/qvga.jpg", "/cgi-bin/nph-pushs.cgi?1", nullptr, nullptr},
    {12, "elmo", "/capture_normal.jpg", nullptr, "elmo", ""},
    {13, nullptr, "/IMAGE.JPG", "/VIDEO.CGI", nullptr, nullptr},
    {14, nullptr, "/image.jpg", "/video.mjpg", nullptr, nullptr},
    {15, nullptr, "/image.jpg?feed=[feedname,/feedlist.txt]", "/video.mjpg?feed=[feedname,/feedlist.txt]", nullptr, nullptr},
    {16, nullptr, "/image.jpg?feed=[feednumber,1-4]", nullptr, nullptr, nullptr},
    {17, nullptr, "/jpg/image.jpg", nullptr, nullptr, nullptr},
    {18, nullptr, nullptr, "/img/mjpeg.jpg", nullptr, nullptr},
    {19, nullptr, "/SnapshotJPEG?mode=Refresh", "/cgi-bin/nphContinuousServerPush?Resolution=320x240", nullptr, nullptr},
    {20, nullptr, "/images1sif", "/getimage?camera=1&fmt=sif", nullptr, nullptr},
    {21, nullptr, "/images[feednumber,1-4]sif", "/getimage?camera=[feednumber,1-4]&fmt=sif", nullptr, nullptr},
    {22, "jpg", "/image.jpg", nullptr, nullptr, nullptr},
    {23, "jpg", "/Jpeg/CamImg.jpg", "/GetData.cgi?Status=0", nullptr, nullptr},
    {24, nullptr, "/oneshotimage.jpg", "/image", nullptr, nullptr},
    {25, nullptr, "/jpeg.cgi?[feednumber0,1-6]", nullptr, nullptr, nullptr},
    {26, nullptr, "/jpeg.cgi?[feednumber0]", nullptr, nullptr, nullptr},
    {27, nullptr, "/__live.jpg?&&&", "/getstream.cgi?10&&&&0&0&0&0&0", nullptr, nullptr},
    {28, nullptr, "/snap.jpg", nullptr, nullptr, nullptr},
    {29, "jpg", "[url]", "[url]", nullptr, nullptr},
};

// One expected model. The lookup uses manufacturer and name, and the id is compared afterwards, so
// a wrong name shows up as a missing model and a wrong id as a mismatch.
struct ModelRow {
  const char* id;
  const char* manufacturer;
  const char* name;
  // Many rows share a set, so editing one set changes what all of its models expect: set 4 alone
  // stands behind 18 rows.
  int set;
  // Compared exactly with the model's class; an empty string expects none. Twelve rows fill it in,
  // matching the total counted with HasPtz().
  const char* ptz;
  // A key into kNotes, or empty when the model must have no note.
  const char* note;
};

// The order of the rows does not matter to the test, but their number does: a model added to the
// catalog needs a row here and new totals in the test.
const ModelRow kModels[] = {
    {"AV9000", "AVIOSYS", "IP Kamera 9000/9000A", 1, "", ""},
    {"AV9100", "AVIOSYS", "IP Video 9100/9100A", 2, "", "N1"},
    {"AV9060", "AVIOSYS", "IP Kamera 9060", 3, "", ""},
    {"AX205", "Axis", "Axis 205", 4, "", ""},
    {"AX206", "Axis", "Axis 206/206M/206W", 4, "", ""},
    {"AX207", "Axis", "Axis 207/207W", 4, "", ""},
    {"AX210", "Axis", "Axis 210/210A", 4, "", ""},
    {"AX2100", "Axis", "Axis 2100", 4, "", ""},
    {"AX211", "Axis", "Axis 211/211A", 4, "", ""},
    {"AX2110", "Axis", "Axis 2110", 4, "", ""},
    {"AX221", "Axis", "Axis 221", 4, "", ""},
    {"AX2120", "Axis", "Axis 2120", 4, "", ""},
    {"AX2420", "Axis", "Axis 2420/2420IR", 4, "", ""},
    {"AX2130", "Axis", "Axis 2130", 4, "vlptz.axis", ""},
    {"AX213", "Axis", "Axis 213", 4, "vlptz.axis", ""},
    {"AX231D", "Axis", "Axis 231D", 4, "vlptz.axis", ""},
    {"AX232D", "Axis", "Axis 232D", 4, "vlptz.axis", ""},
    {"AX241S", "Axis", "Axis 241S", 4, "", ""},
    {"AX2411", "Axis", "Axis 2411", 4, "", ""},
    {"AX2401", "Axis", "Axis 2401/2401+", 4, "", ""},
    {"AX241Q", "Axis", "Axis 241Q", 5, "", ""},
    {"AX2400", "Axis", "Axis 2400/2400+", 5, "", ""},
    {"AXGS", "Axis", "Generic single camera", 4, "", ""},
    {"AXGM", "Axis", "Generic multi camera", 6, "", ""},
    {"CANC50I", "Canon", "VB-C50i/C50iR", 7, "", ""},
    {"DLDCS900", "D-Link", "DCS-900/900W", 8, "", ""},
    {"DLDCS1000", "D-Link", "DCS-1000/1000W", 9, "", ""},
    {"DLDCS2000", "D-Link", "DCS-2000", 10, "", ""},
    {"DLDCS2100P", "D-Link", "DCS-2100+", 10, "", ""},
    {"DLDCS5300", "D-Link", "DCS-5300/5300W/5300G", 10, "", ""},
    {"DLDCS6620", "D-Link", "DCS-6620/6620G", 10, "", ""},
    {"ELMO200", "Elmo", "PTC-200 Series", 11, "vlptz.elmo", ""},
    {"ELMO400", "Elmo", "PTC-400 Series", 12, "vlptz.elmo4", ""},
    {"HTHNC300", "Hawking technology", "HNC300", 13, "", ""},
    {"HTHNC320W", "Hawking technology", "HNC320W", 13, "", ""},
    {"INT550710", "Intellinet", "550710 - Standard Network IP Camera", 17, "", "N2"},
    {"INT550703", "Intellinet", "550703 - Wireless Network IP Camera", 17, "", "N2"},
    {"LSCAS200", "Link Server", "CAS 200/200W", 9, "", ""},
    {"LSCAS501", "Link Server", "CAS 501", 18, "", "N4"},
    {"LISWVC54G", "Linksys", "WVC54G", 18, "", "N5"},
    {"PANBLC10", "Panasonic", "BL-C10/C30/C30A", 19, "vlptz.panasonic", ""},
    {"PANBBHCM311", "Panasonic", "BB-HCM311/HCM331/HCM371", 19, "vlptz.panasonic", ""},
    {"PANBBHCM381", "Panasonic", "BB-HCM381", 19, "vlptz.panasonic", ""},
    {"PANGS", "Panasonic", "Generic single camera", 19, "", ""},
    {"PIXGS", "Pixord", "Generic single camera", 20, "", ""},
    {"PIXGM", "Pixord", "Generic multi camera", 21, "", ""},
    {"PLAICA100", "Planet", "ICA-100PE", 22, "", ""},
    {"PLAICA500", "Planet", "ICA-500", 23, "", ""},
    {"SCLN400", "Sitecom", "LN-400/LN-401", 13, "", ""},
    {"SONP1", "Sony", "SNC-P1", 24, "", "N3"},
    {"SONZ20", "Sony", "SNC-Z20N/P", 24, "", "N3"},
    {"SONRZ30", "Sony", "SNC-RZ30N/P", 24, "vlptz.sony", "N3"},
    {"SDE6", "Stardot", "Stardot Express 6 server", 25, "", ""},
    {"SDGM", "Stardot", "Generic Stardot Express server", 26, "", ""},
    {"SWIPCAM", "Sweex", "IP Cam", 23, "", ""},
    {"TOSWB01A", "Toshiba", "IK-WB01A", 27, "vlptz.toshiba", "N6"},
    {"TOSWB11A", "Toshiba", "IK-WB11A", 27, "vlptz.toshiba", "N6"},
    {"VCSVIP10", "VCS", "VIP 10", 28, "", ""},
    {"VT2000", "Vivotek", "Vivotek 2000 series", 10, "", ""},
    {"VT3000", "Vivotek", "Vivotek 3000 series", 10, "", ""},
    {"VT6000", "Vivotek", "Vivotek 6000 series", 10, "", ""},
    {"QTS", "Vorlane", "Bastiel/Fernwick", 14, "", ""},
    {"VLK", "Vorlane", "Console", 15, "", ""},
    {"VLD", "Vorlane", "Video server", 16, "", ""},
    {"CUST", "Custom", "Custom", 29, "", ""},
};

// The codes exist only in these tables; what is compared with the catalog is the full text, line
// breaks included, so a change of wording there has to be repeated here.
const std::map<std::string, std::string> kNotes = {
    {"N1", "This device is only capable of serving video for one feed at a time.\nYou need to put this camera into "
           "fixed mode and select the input to monitor via its web interface."},
    {"N2", "To be able to access images from an Intellinet camera, you first need to enable JPEG support in the "
           "camera settings."},
    {"N3", "To be able to access images from a Sony camera, you first need to make sure the camera is in JPEG mode "
           "in the camera settings."},
    {"N4", "To use this Link Server camera, you will need to switch the camera into Motion JPEG mode using the "
           "following URL:\nhttp://ip.ad.dr.ess/adm/file.cgi?h_videotype=mjpeg&todo=save\n\nPlease note that this "
           "will disable the live view in the camera itself and you will need to use the following to switch it "
           "back:\nhttp://ip.ad.dr.ess/adm/file.cgi?h_videotype=mpeg4&todo=save"},
    {"N5", "To use the LinkSys cameras, you need to switch the camera into Motion JPEG mode using the following "
           "URL:\nhttp://ip.ad.dr.ess/adm/file.cgi?h_videotype=mjpeg&todo=save\n\nPlease note that this will "
           "disable the live view in the camera itself and you will need to use the following to switch it back:\n"
           "http://ip.ad.dr.ess/adm/file.cgi?h_videotype=mpeg4&todo=save"},
    {"N6", "These cameras do not use a standard method of passing authentication details to the camera so you need "
           "to disable authentication before they can be used in Vorlane."},
};

// Keeps the order of model.kinds, because the expected labels are compared as a sequence.
std::vector<std::string> Labels(const CameraModel& model) {
  std::vector<std::string> labels;
  for (const CameraVideoKind& kind : model.kinds) labels.push_back(VideoKindLabel(kind.kind));
  return labels;
}

// GoogleTest creates a new fixture object for every test, so each one starts with its own freshly
// built catalog.
class CameraCatalogTest : public ::testing::Test {
 protected:
  CameraCatalog catalog_ = CameraCatalog::BuiltIn();
};

TEST_F(CameraCatalogTest, OffersTheManufacturersWithModelsInListOrderCustomLast) {
  std::vector<std::string> offered;
  for (const CameraManufacturer* maker : catalog_.Offered()) offered.push_back(maker->name);
  // Vector equality covers the order as well as the names, so a manufacturer in the wrong place
  // fails just like a missing one.
  EXPECT_EQ(offered, (std::vector<std::string>{"AVIOSYS", "Axis", "Canon", "D-Link", "Elmo", "Hawking technology",
                                               "Intellinet", "Link Server", "Linksys", "Panasonic", "Pixord",
                                               "Planet", "Sitecom", "Sony", "Stardot", "Sweex", "Toshiba", "VCS",
                                               "Vivotek", "Vorlane", "Custom"}));
  // The full list also holds manufacturers without models: 34 names against the 21 offered.
  // Comparing both lists shows that Offered() drops the empty ones and leaves the order of the
  // rest alone.
  std::vector<std::string> all;
  for (const CameraManufacturer& maker : catalog_.Manufacturers()) all.push_back(maker.name);
  EXPECT_EQ(all, (std::vector<std::string>{
                     "A-Linking", "AllNet", "AVIOSYS", "AVTech", "Axis", "Canon", "D-Link", "Dynamode", "Elmo",
                     "Gadspot", "Hawking technology", "ICamView", "Intellinet", "iSec", "JVC", "Level One",
                     "Link Server", "Linksys", "Merit Li-Lin Co", "neuFusion", "Panasonic", "Pixord", "Planet",
                     "Sitecom", "Sony", "Stardot", "Sweex", "Toshiba", "TRENDNet", "VCS", "Veo", "Vivotek",
                     "Vorlane", "Custom"}));
}

TEST_F(CameraCatalogTest, EveryModelHasItsManufacturerUrlSetPtzClassAndNote) {
  // Indexes the sets by number, so a row does not depend on a set's position in kSets. The
  // pointers refer to the static table and stay valid throughout the test.
  std::map<int, const UrlSet*> sets;
  for (const UrlSet& set : kSets) sets[set.number] = &set;
  int models = 0, withPtz = 0, withNotes = 0;
  for (const CameraManufacturer& maker : catalog_.Manufacturers()) {
    for (const CameraModel& model : maker.models) {
      ++models;
      // A bool adds 1 or 0, so these sums count the models that answer true.
      withPtz += model.HasPtz();
      withNotes += model.HasNotes();
    }
  }
  // The row loop below looks up only what kModels lists and would not notice an extra model. The
  // totals close that gap: 65 models in the catalog, 65 rows, and each row found.
  EXPECT_EQ(models, 65);
  EXPECT_EQ(withPtz, 12);
  EXPECT_EQ(withNotes, 10);
  ASSERT_EQ(std::size(kModels), 65u);

  for (const ModelRow& row : kModels) {
    // Adds the model id to every failure message in this pass; the assertions alone would print
    // values without saying which row they belong to.
    SCOPED_TRACE(row.id);
    const CameraManufacturer* maker = catalog_.FindManufacturer(row.manufacturer);
    // An ASSERT because going on would dereference a null pointer. It leaves the whole test, so
    // the rows after a missing manufacturer or model are not checked.
    ASSERT_NE(maker, nullptr);
    const CameraModel* model = CameraCatalog::FindModel(*maker, row.name);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->id, row.id);
    EXPECT_EQ(model->ptzClass, row.ptz);
    // The first character tells an empty code from a real one. A code missing from kNotes makes
    // at() throw, which fails the test instead of letting the row pass.
    EXPECT_EQ(model->notes, *row.note ? kNotes.at(row.note) : "");

    const UrlSet& set = *sets.at(row.set);
    // Filled in the order jpg, mjpg, other, because the comparison is ordered and also fails on an
    // extra or missing kind. Set 12 gives jpg with /capture_normal.jpg and then elmo with an empty
    // path; set 3 gives the single pair for aviosys.
    std::vector<std::pair<std::string, std::string>> expected;
    if (set.jpg) expected.emplace_back("jpg", set.jpg);
    if (set.mjpg) expected.emplace_back("mjpg", set.mjpg);
    if (set.otherKind) expected.emplace_back(set.otherKind, set.otherPath);
    std::vector<std::pair<std::string, std::string>> actual;
    for (const CameraVideoKind& kind : model->kinds) actual.emplace_back(kind.kind, kind.path);
    EXPECT_EQ(actual, expected);
    // Every default kind names a kind the model has.
    ASSERT_GE(model->DefaultKindIndex(), 0);
    // The assertion before this guards the cast: a negative index would become a huge size_t and
    // read outside the list.
    EXPECT_EQ(model->kinds[static_cast<size_t>(model->DefaultKindIndex())].kind, model->defaultKind);
    if (set.defaultKind) {
      EXPECT_EQ(model->defaultKind, set.defaultKind);
    }
  }
}

TEST_F(CameraCatalogTest, VideoKindsAndTheirDefaults) {
  struct Case {
    const char* id;
    std::vector<std::string> labels;
    std::string selected;
  };
  // Together the cases show how a default is chosen: set 4 names none and has both JPEG kinds, so
  // mjpg wins; a model with one kind selects that kind; sets 7 and 29 name jpg, which wins over
  // their mjpg.
  const Case cases[] = {
      {"AX205", {"Single JPEG images", "Motion JPEG stream"}, "mjpg"},
      {"DLDCS900", {"Single JPEG images"}, "jpg"},
      {"AV9060", {"Motion JPEG stream"}, "aviosys"},
      {"ELMO400", {"Single JPEG images", "Elmo video stream"}, "elmo"},
      {"CANC50I", {"Single JPEG images", "Motion JPEG stream"}, "jpg"},
      {"CUST", {"Single JPEG images", "Motion JPEG stream"}, "jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const CameraModel* model = catalog_.FindModelById(c.id);
    ASSERT_NE(model, nullptr);
    // A label does not identify its kind, as mjpg and aviosys both read "Motion JPEG stream". The
    // selected entry is therefore compared by kind and not by label.
    EXPECT_EQ(Labels(*model), c.labels);
    EXPECT_EQ(model->kinds[static_cast<size_t>(model->DefaultKindIndex())].kind, c.selected);
  }
  // These two kinds have no wording of their own: the label is the name with a capital first
  // letter and the rest in lower case, so FOO becomes Foo.
  EXPECT_EQ(VideoKindLabel("rtsp"), "Rtsp");
  EXPECT_EQ(VideoKindLabel("FOO"), "Foo");
  // A still picture is fetched over http, while the aviosys kind uses its own name as the scheme.
  EXPECT_EQ(VideoKindScheme("jpg"), "http");
  EXPECT_EQ(VideoKindScheme("aviosys"), "aviosys");
}

TEST_F(CameraCatalogTest, KeepsEntitiesAndLineBreaksOfTheTexts) {
  // The three ampersands must arrive as plain characters, neither left as entities nor dropped.
  // The JPEG path comes first in kinds, hence index 0.
  EXPECT_EQ(catalog_.FindModelById("TOSWB01A")->kinds[0].path, "/__live.jpg?&&&");
  // A reference into catalog_, valid for as long as the fixture lives.
  const std::string& note = catalog_.FindModelById("LSCAS501")->notes;
  EXPECT_NE(note.find("\nhttp://ip.ad.dr.ess/adm/file.cgi?h_videotype=mjpeg&todo=save\n\n"), std::string::npos);
  // Line breaks in a note are a single \n; a carriage return left in the text would also break the
  // exact comparison with kNotes.
  EXPECT_EQ(note.find('\r'), std::string::npos);
}

TEST(CameraCatalogParse, ReadsCommentsAndSkipsUnknownElements) {
  // One document combines several cases: a comment, an unknown element, a kind other than the JPEG
  // ones, repeated notes and class elements, and a manufacturer without models.
  const CameraCatalog catalog = CameraCatalog::Parse(
      "<models><!-- c --><manufacturer name=\"A\"><extra/><model id=\"X\"><name>One</name>"
      "<urls><rtsp>/s</rtsp></urls><notes>n</notes><notes>second</notes><ptz><class>c1</class><class>c2</class>"
      "</ptz></model></manufacturer><manufacturer name=\"Empty\"/></models>");
  // Both manufacturers are kept, but only the one with a model is offered. These are ASSERTs so
  // that the indexing below does not run on an empty list.
  ASSERT_EQ(catalog.Manufacturers().size(), 2u);
  ASSERT_EQ(catalog.Offered().size(), 1u);
  const CameraModel& model = catalog.Manufacturers()[0].models.at(0);
  EXPECT_EQ(model.defaultKind, "jpg");  // no mjpg and no default: the first kind stands in
  // The model's only kind is rtsp, so the default jpg is not among its kinds and the index falls
  // back to 0 rather than reporting a failure.
  EXPECT_EQ(model.DefaultKindIndex(), 0);
  // Of repeated elements the first counts: "second" and "c2" are ignored, neither appended nor
  // taken as replacements.
  EXPECT_EQ(model.notes, "n");
  EXPECT_EQ(model.ptzClass, "c1");
  // A broken document gives what was read before the fault and never crashes.
  EXPECT_TRUE(CameraCatalog::Parse("<models><manufacturer name=\"A\">").Manufacturers().empty());
  // The text before this one ends inside its manufacturer, which is therefore not listed. Empty
  // input likewise yields an empty catalog.
  EXPECT_TRUE(CameraCatalog::Parse("").Manufacturers().empty());
}

}  // namespace
}  // namespace vorlane
