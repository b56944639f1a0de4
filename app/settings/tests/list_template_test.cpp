/*
 * Runs ExpandTemplate over a table of template texts and image lists and compares the whole
 * result, so a lost line break or a wrong number shows up as readily as a wrong name. The table
 * covers the marker lines, the numbered placeholders in their three kinds, and what is put where
 * the images run out. The cases share nothing but kFive, and each name is printed when its case
 * fails.
 */
#include <gtest/gtest.h>

#include "app/settings/list_template.h"

namespace vorlane {
namespace {

// Five images leave a body of two placeholders half filled in its third copy: a/4.jpg takes the
// first place, and the second gets the MISSING text, an empty file name and the ID 5.
const std::vector<std::string> kFive = {"a/0.jpg", "a/1.jpg", "a/2.jpg", "a/3.jpg", "a/4.jpg"};

TEST(ListTemplate, Table) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> images;
    std::string expected;
  };
  const Case cases[] = {
      {"body repeated per image", "<h>\r\n[body]\r\n<[Pic1]>\r\n[foot]\r\n<f>", {"x/0.jpg", "x/1.jpg", "x/2.jpg"},
       "<h>\r\n<x/0.jpg>\r\n<x/1.jpg>\r\n<x/2.jpg>\r\n<f>"},
      {"no images gives head and foot", "[body]\r\n<[Pic1]>\r\n[foot]\r\n<f>", {}, "<f>"},
      {"two placeholders, five images, no markers", "[Pic1],[Pic2]", kFive, "a/0.jpg,a/1.jpg"},
      {"only Pic1 without markers is expanded once", "<[Pic1]>", {"a/0.jpg"}, "<a/0.jpg>"},
      {"only Pic1 without markers and no image", "<[Pic1]>", {}, "<MISSING>"},
      {"no placeholder", "<p>plain</p>", kFive, ""},
      {"no placeholder with markers", "h\r\n[body]\r\nplain\r\n[foot]\r\nf", kFive, "h\r\nf"},
      {"a gap leaves the later number", "[body]\r\n[Pic1] [Pic3];", {"0", "1"}, "0 [Pic3];1 [Pic3];"},
      {"surplus placeholders of the last copy", "[body]\r\n[Pic1]/[FileName1]/[ID1] [Pic2]/[FileName2]/[ID2]\n",
       kFive,
       "a/0.jpg/0.jpg/0 a/1.jpg/1.jpg/1\na/2.jpg/2.jpg/2 a/3.jpg/3.jpg/3\na/4.jpg/4.jpg/4 MISSING//5\n"},
      {"placeholders ignore case", "[pic1][PIC2][fileNAME1][Id2]", {"p/q.jpg", "r"}, "p/q.jpgrq.jpg1"},
      {"markers ignore case", "H\r\n[BODY]\r\n[Pic1]\r\n[Foot]\r\nF", {"0"}, "H\r\n0\r\nF"},
      {"markers followed by a bare LF", "H\n[body]\n[Pic1]\n[foot]\nF", {"0", "1"}, "H\n0\n1\nF"},
      {"marker without line break is text", "[body][Pic1]", {"0"}, "[body]0"},
      {"foot without body is text", "[Pic1]\r\n[foot]\r\nF", {"0"}, "0\r\n[foot]\r\nF"},
      {"foot before body is text", "[foot]\r\nA\r\n[body]\r\n[Pic1]", {"0", "1"}, "[foot]\r\nA\r\n01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandTemplate(c.text, c.images, "MISSING"), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vorlane
