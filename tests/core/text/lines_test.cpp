/*
 * Checks the text helpers with literal inputs and expected outputs, each case standing alone.
 */
#include "core/text/lines.h"

#include <gtest/gtest.h>

namespace roviva::text {
namespace {

TEST(Lines, LineEndsBecomeCrLf) {
  struct Case {
    Text in, out;
  } cases[] = {
      {U"a\nb", U"a\r\nb"},           {U"a\rb", U"a\r\nb"}, {U"a\r\nb", U"a\r\nb"}, {U"a\n\r\nb\r", U"a\r\n\r\nb\r\n"},
      {U"\r\r\n\n", U"\r\n\r\n\r\n"}, {U"", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToCrLf(c.in), c.out);
}

TEST(Lines, NeighboursAreReplaced) {
  EXPECT_EQ(FromOutside(U"1\u22122\u301C3\u2016\u2014\u00A2\u00A3\u00AC\n"), U"1－2～3∥―￠￡￢\r\n");
}

TEST(Lines, SplitTextCutsAtCrLfOnly) {
  struct Case {
    Text in;
    std::vector<Text> pieces;  // without element 0
  } cases[] = {
      {U"", {U""}},
      {U"a\r\nb", {U"a", U"b"}},
      {U"a\r\n", {U"a", U""}},
      {U"a\rb\nc", {U"a\rb\nc"}},
      {U"\r\n\r\n", {U"", U"", U""}},
  };
  for (const Case& c : cases) {
    auto got = SplitText(c.in);
    // The fatal assertion has to come first, since got[0] and begin() + 1 need a non-empty vector.
    // The pieces proper start at index 1: "a\r\nb" must give "", "a", "b", and even an empty text
    // gives two empty elements.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], U"");
    EXPECT_EQ(std::vector<Text>(got.begin() + 1, got.end()), c.pieces);
  }
}

TEST(Lines, TrimAndUpperAreAsciiOnly) {
  EXPECT_EQ(Trim(U"  a b\t "), U"a b\t");
  EXPECT_EQ(Trim(U"　a　"), U"　a　");
  EXPECT_EQ(UpperAscii(U"abzＡａé"), U"ABZＡａé");
}

}  // namespace
}  // namespace roviva::text
