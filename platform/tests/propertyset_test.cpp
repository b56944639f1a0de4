/*
 * Tests PropertyValue, a value tagged with its type, and PropertySet, an ordered list of named
 * values that can be stored as bytes. Values go in through WriteProperty, which leaves out those
 * equal to their default, and travel through Contents and SetContents. They come out through
 * ReadProperty with their own type or through the typed readers, which convert. Comparing Contents
 * is the strictest check here, since it covers order, spelling of names and types at once.
 */
#include "platform/data/propertyset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/errors.h"
#include "platform/tests/error_number.h"

namespace vorlane {
namespace {

using P = PropertyValue;
using T = PropertyType;

// One entry of every tag, none at its default.
PropertySet EveryTag() {
  // The order matters to the damage test, which works out the place of the first entry's tag from
  // the name "Nothing". That entry is written without a default, so it is stored although it is
  // empty.
  PropertySet set;
  set.WriteProperty("Nothing", P());
  set.WriteProperty("Flag", P::Boolean(true), P::Boolean(false));
  set.WriteProperty("Port", P::Integer(-8080), P::Integer(0));
  set.WriteProperty("Count", P::Long(-70000), P::Long(0));
  set.WriteProperty("Ratio", P::Single(0.1f), P::Single(0));
  set.WriteProperty("Pan", P::Double(-12.375), P::Double(0));
  set.WriteProperty("Time", P::Date(45306.5), P::Date(0));
  set.WriteProperty("URL", P::String("http://cam/\xC3\xA9"), P::String(""));
  set.WriteProperty("Data", P::ByteArray({0, 1, 255}), P::ByteArray({}));
  return set;
}

TEST(PropertySet, EveryTagRoundTripsWithItsType) {
  const PropertySet original = EveryTag();
  PropertySet copy;
  copy.SetContents(original.Contents());
  ASSERT_EQ(copy.Count(), 9u);
  EXPECT_EQ(copy.Contents(), original.Contents());
  struct Case {
    const char* name;
    P value;
  };
  const Case cases[] = {
      {"Nothing", P()},
      {"Flag", P::Boolean(true)},
      {"Port", P::Integer(-8080)},
      {"Count", P::Long(-70000)},
      {"Ratio", P::Single(0.1f)},
      {"Pan", P::Double(-12.375)},
      {"Time", P::Date(45306.5)},
      {"URL", P::String("http://cam/\xC3\xA9")},
      {"Data", P::ByteArray({0, 1, 255})},
  };
  for (const auto& c : cases) {
    // The default is a text that no case expects, so a lost entry fails on its value, and mostly
    // on its type as well.
    const P read = copy.ReadProperty(c.name, P::String("absent"));
    EXPECT_EQ(read.Type(), c.value.Type()) << c.name;
    EXPECT_TRUE(read == c.value) << c.name;
  }
}

TEST(PropertySet, BytesFollowTheDocumentedLayout) {
  PropertySet set;
  set.WriteProperty("Port", P::Integer(80));
  set.WriteProperty("On", P::Boolean(true));
  set.WriteProperty("U", P::String("ab"));
  // Numbers are stored with the low byte first. Each entry is a two-byte name length, the name, a
  // tag byte and the value; a string value has a four-byte length of its own, so "ab" takes 2, 0,
  // 0, 0 and then its two letters.
  const Bytes expected = {'V', 'L', 'P', 'S', 1, 3, 0, 0, 0,          // magic, format, count
                          4, 0, 'P', 'o', 'r', 't', 2, 80, 0,        // Integer 80
                          2, 0, 'O', 'n', 1, 0xFF, 0xFF,             // Boolean -1
                          1, 0, 'U', 7, 2, 0, 0, 0, 'a', 'b'};       // String "ab"
  EXPECT_EQ(set.Contents(), expected);
  EXPECT_EQ(PropertySet().Contents(), (Bytes{'V', 'L', 'P', 'S', 1, 0, 0, 0, 0}));
}

TEST(PropertySet, DefaultsAreNotStoredAndRewritesKeepTheirPlace) {
  PropertySet set;
  // The default is compared by value across types, so an Integer 80 equals a Long 80 and nothing
  // is stored.
  set.WriteProperty("Port", P::Integer(80), P::Long(80));  // equal as numbers
  set.WriteProperty("Name", P::String(""), P());            // Empty equals ""
  // True is -1 as a number, so it equals this default.
  set.WriteProperty("Flag", P::Boolean(true), P::Integer(-1));
  EXPECT_EQ(set.Count(), 0u);
  // Nothing was stored, so the reader hands back its own default of 81. This is why a reader has
  // to pass the same default as the writer.
  EXPECT_EQ(set.ReadInteger("Port", 81), 81);

  set.WriteProperty("A", P::Long(1), P::Long(0));
  set.WriteProperty("B", P::Long(2), P::Long(0));
  set.WriteProperty("C", P::Long(3), P::Long(0));
  set.WriteProperty("a", P::String("x"), P::Long(0));  // replaced in place, other type
  set.WriteProperty("B", P::Long(0), P::Long(0));      // back at the default: dropped
  PropertySet expected;
  expected.WriteProperty("A", P::String("x"));
  expected.WriteProperty("C", P::Long(3));
  // Equal bytes show that the entry kept its first place and its first spelling "A" although it
  // was rewritten as "a" with another type.
  EXPECT_EQ(set.Contents(), expected.Contents());

  // Without a default every value is stored; a number is never equal to a text.
  set.WriteProperty("D", P::Long(0));
  // An Integer 0 and the text "0" count as different, so the value is kept.
  set.WriteProperty("E", P::Integer(0), P::String("0"));
  EXPECT_TRUE(set.Contains("D"));
  EXPECT_TRUE(set.Contains("E"));
}

TEST(PropertySet, NamesIgnoreCase) {
  PropertySet set;
  set.WriteProperty("Address", P::String("cam:8080"));
  EXPECT_TRUE(set.Contains("ADDRESS"));
  EXPECT_EQ(set.ReadString("address"), "cam:8080");
  set.WriteProperty("aDDRESS", P::String("other"));
  EXPECT_EQ(set.Count(), 1u);
  EXPECT_EQ(set.ReadString("Address"), "other");
  // The whole name has to match; a shorter beginning of it does not.
  EXPECT_FALSE(set.Contains("Addres"));
  EXPECT_EQ(set.ReadString("Port", "none"), "none");
}

// The value converted to the target type by its typed reader.
P Convert(const P& v, T to) {
  // Errors from the readers pass through to the caller, which is how the table below checks them.
  // Empty has no reader, so that target gives an empty value.
  switch (to) {
    case T::Boolean:
      return P::Boolean(v.AsBoolean());
    case T::Integer:
      return P::Integer(v.AsInteger());
    case T::Long:
      return P::Long(v.AsLong());
    case T::Single:
      return P::Single(v.AsSingle());
    case T::Double:
      return P::Double(v.AsDouble());
    case T::Date:
      return P::Date(v.AsDate());
    case T::String:
      return P::String(v.AsString());
    case T::Bytes:
      return P::ByteArray(v.AsBytes());
    case T::Empty:
      break;
  }
  return {};
}

TEST(PropertyValue, ConvertsAsVariantsDo) {
  struct Case {
    P value;
    T to;
    P expected;  // ignored when error is set
    long error;
  };
  const P none;
  // Range is judged after rounding: -32768.4 becomes -32768 and fits, while 32767.5 becomes 32768
  // and overflows. "1e999" is a well-formed number that is too large, so it raises overflow,
  // whereas "inf" and "0x10" are no numbers here and raise a type mismatch. Text of a Double has
  // at most 15 digits. A date prints without its time at midnight, and day 0 prints only its time,
  // so 0.75 is "18:00:00".
  const Case cases[] = {
      // Numbers between types: halves to even, overflow 6.
      {P::Double(2.5), T::Integer, P::Integer(2), 0},
      {P::Double(3.5), T::Integer, P::Integer(4), 0},
      {P::Double(-2.5), T::Integer, P::Integer(-2), 0},
      {P::Double(2.51), T::Integer, P::Integer(3), 0},
      {P::Single(-32768.4f), T::Integer, P::Integer(-32768), 0},
      {P::Double(32767.5), T::Integer, none, err::kOverflow},
      {P::Long(40000), T::Integer, none, err::kOverflow},
      {P::Long(-70000), T::Double, P::Double(-70000), 0},
      {P::Double(2147483646.5), T::Long, P::Long(2147483646), 0},
      {P::Double(2147483647.5), T::Long, none, err::kOverflow},
      {P::Double(std::nan("")), T::Long, none, err::kOverflow},
      {P::Double(0.1), T::Single, P::Single(0.1f), 0},
      {P::Double(1e40), T::Single, none, err::kOverflow},
      {P::Double(45306.5), T::Date, P::Date(45306.5), 0},
      {P::Double(1e7), T::Date, none, err::kOverflow},
      // Texts that read as numbers convert, others raise 13.
      {P::String("12"), T::Integer, P::Integer(12), 0},
      {P::String(" -3.5 "), T::Double, P::Double(-3.5), 0},
      {P::String("2.5"), T::Integer, P::Integer(2), 0},
      {P::String("1E+3"), T::Long, P::Long(1000), 0},
      {P::String("+.5"), T::Single, P::Single(0.5f), 0},
      {P::String("70000"), T::Integer, none, err::kOverflow},
      {P::String("1e999"), T::Double, none, err::kOverflow},
      {P::String("45306.5"), T::Date, P::Date(45306.5), 0},
      {P::String(""), T::Integer, none, err::kTypeMismatch},
      {P::String("abc"), T::Long, none, err::kTypeMismatch},
      {P::String("12abc"), T::Integer, none, err::kTypeMismatch},
      {P::String("inf"), T::Double, none, err::kTypeMismatch},
      {P::String("0x10"), T::Integer, none, err::kTypeMismatch},
      // Numbers to text.
      {P::Integer(-5), T::String, P::String("-5"), 0},
      {P::Long(123456789), T::String, P::String("123456789"), 0},
      {P::Double(0.5), T::String, P::String("0.5"), 0},
      {P::Double(-0.0), T::String, P::String("0"), 0},
      {P::Double(1.0 / 3), T::String, P::String("0.333333333333333"), 0},
      {P::Double(1e20), T::String, P::String("1E+20"), 0},
      {P::Single(0.1f), T::String, P::String("0.1"), 0},
      {P::Date(45306.5), T::String, P::String("2024-01-15 12:00:00"), 0},
      {P::Date(45306), T::String, P::String("2024-01-15"), 0},
      {P::Date(0.75), T::String, P::String("18:00:00"), 0},
      // Booleans are -1/0.
      {P::Boolean(true), T::Integer, P::Integer(-1), 0},
      {P::Boolean(false), T::Long, P::Long(0), 0},
      {P::Boolean(true), T::String, P::String("True"), 0},
      {P::Integer(5), T::Boolean, P::Boolean(true), 0},
      {P::Double(0), T::Boolean, P::Boolean(false), 0},
      {P::String(" true"), T::Boolean, P::Boolean(true), 0},
      {P::String("FALSE"), T::Boolean, P::Boolean(false), 0},
      {P::String("-1"), T::Boolean, P::Boolean(true), 0},
      {P::String("yes"), T::Boolean, none, err::kTypeMismatch},
      // Empty reads as zero, "" and no bytes; byte arrays only as bytes.
      {none, T::Integer, P::Integer(0), 0},
      {none, T::String, P::String(""), 0},
      {none, T::Bytes, P::ByteArray({}), 0},
      {P::String("ab"), T::Bytes, P::ByteArray({'a', 'b'}), 0},
      {P::ByteArray({1}), T::String, none, err::kTypeMismatch},
      {P::ByteArray({1}), T::Long, none, err::kTypeMismatch},
      {P::Integer(1), T::Bytes, none, err::kTypeMismatch},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Cases that expect an error never look at their expected value and skip the comparison.
    if (c.error != 0) {
      EXPECT_EQ(ErrorNumberOf([&] { Convert(c.value, c.to); }), c.error) << "case " << i;
      continue;
    }
    try {
      const P got = Convert(c.value, c.to);
      // The message is built only when the comparison fails. The index is the case's position in
      // the table, counted from 0.
      EXPECT_TRUE(got == c.expected) << "case " << i << " gave " << got.AsString();
    } catch (const ComError& e) {
      // Turns an unexpected error into a failure that names its case and lets the remaining cases
      // run.
      ADD_FAILURE() << "case " << i << " raised " << e.number;
    }
  }
}

TEST(PropertySet, TypedReadersConvertTheStoredValueOrGiveTheDefault) {
  PropertySet set;
  set.WriteProperty("Port", P::String("8080"));
  set.WriteProperty("Quality", P::Double(74.5));
  set.WriteProperty("Name", P::String("cam"));
  EXPECT_EQ(set.ReadInteger("Port", 80), 8080);
  // The stored 74.5 lies halfway and goes to the even 74.
  EXPECT_EQ(set.ReadLong("Quality"), 74);
  EXPECT_EQ(set.ReadString("Quality"), "74.5");
  EXPECT_EQ(set.ReadInteger("Missing", 3491), 3491);
  EXPECT_EQ(set.ReadBytes("Missing", {7}), Bytes{7});
  // The default covers only a missing name. A stored value that cannot be converted raises the
  // error even though a default was given.
  EXPECT_EQ(ErrorNumberOf([&] { set.ReadLong("Name", 1); }), err::kTypeMismatch);
}

TEST(PropertySet, DamagedContentsRaise380AndLeaveTheSetUnchanged) {
  const Bytes valid = EveryTag().Contents();
  PropertySet set;
  // Gives the set something to lose: a read that cleared or filled it before finding the damage
  // would change these bytes.
  set.WriteProperty("Kept", P::Long(42));
  const Bytes before = set.Contents();

  std::vector<std::pair<std::string, Bytes>> damaged;
  // Starts at 1 because empty contents are valid and clear the set, as the last lines check. Every
  // other cut, up to one byte short of the full length, must be refused.
  for (size_t n = 1; n < valid.size(); ++n)
    damaged.push_back({"cut at " + std::to_string(n), Bytes(valid.begin(), valid.begin() + n)});
  // Works on a copy, so each case differs from the valid bytes in one place only.
  auto changed = [&](size_t at, uint8_t v) {
    Bytes b = valid;
    b[at] = v;
    return b;
  };
  damaged.push_back({"bad magic", changed(0, 'X')});
  damaged.push_back({"format 2", changed(4, 2)});
  // Skips 9 bytes of header, 2 of name length and the 7 letters of "Nothing", which gives offset
  // 18.
  damaged.push_back({"unknown tag", changed(9 + 2 + 7, 9)});  // the first entry's tag
  Bytes trailing = valid;
  trailing.push_back(0);
  damaged.push_back({"trailing byte", trailing});
  // The lengths and counts in these cases promise far more than the data holds, so they must be
  // checked against the bytes that remain before they are used.
  damaged.push_back({"count 2^32-1", {'V', 'L', 'P', 'S', 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}});
  damaged.push_back({"count beyond entries", {'V', 'L', 'P', 'S', 1, 2, 0, 0, 0, 1, 0, 'a', 0}});
  damaged.push_back({"string length 2^32-1",
                     {'V', 'L', 'P', 'S', 1, 1, 0, 0, 0, 1, 0, 'a', 7, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}});
  damaged.push_back({"name length beyond data", {'V', 'L', 'P', 'S', 1, 1, 0, 0, 0, 0xFF, 0xFF, 'a', 0}});
  // "a" and "A" are the same name, since names ignore case.
  damaged.push_back({"repeated name", {'V', 'L', 'P', 'S', 1, 2, 0, 0, 0, 1, 0, 'a', 0, 1, 0, 'A', 0}});

  for (const auto& [what, bytes] : damaged) {
    EXPECT_EQ(ErrorNumberOf([&set, &bytes = bytes] { set.SetContents(bytes); }), err::kInvalidProperty) << what;
    // Checked after each case, so the one that changed the set is named.
    EXPECT_EQ(set.Contents(), before) << what;
  }

  // Empty contents are not damage: they are accepted and drop the kept entry.
  set.SetContents({});
  EXPECT_EQ(set.Count(), 0u);
}

}  // namespace
}  // namespace vorlane
