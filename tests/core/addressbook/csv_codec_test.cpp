#include "core/addressbook/csv_codec.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::FieldsOf;
using testing::U8;
using text::T;

TEST(SplitCsvFields, FieldArraySemantics) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
    bool unclosed = false;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"", {""}},
      {"\"x,y\",z", {"x,y", "z"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"a\"   ,b", {"a", "b"}},
      {"   \"a\",b", {"a", "b"}},
      {"  a  , b ", {"  a  ", " b "}},
      {"a\tb,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"ab\"c,d\"e", {"abc,de"}},             // a quote inside unquoted text opens quoting there
      {"a,\"b,c\td", {"a", "b,c\td"}, true},  // never closed: the rest of the line
      {"\"\"", {""}},
      {"\"a\"\"\"", {"a\""}},
      {"\"\t\"\t\"，\"", {"\t", "，"}},
      {"\"a\" x", {"ax"}},  // spaces after the closing quote go, the text after stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // FieldsOf gives the values; the direct call is there for the count and the open quote. An
    // empty line still counts as one empty field.
    FieldArray f = MakeFieldArray(10);
    const CsvLineInfo info = SplitCsvFields(T(c.line), f);
    EXPECT_EQ(FieldsOf(T(c.line)), c.fields);
    EXPECT_EQ(info.fieldCount, c.fields.size());
    EXPECT_EQ(info.unclosedQuote, c.unclosed);
  }
}

TEST(SplitCsvFields, EmptiesTheWholeArrayAndDropsSurplusFields) {
  FieldArray f = MakeFieldArray(3);
  SplitCsvFields(U"1,2,3", f);
  SplitCsvFields(U"x", f);
  // Slot 0 is unused and fields start at 1. The second split must clear the 2 and 3 of the first,
  // or a short row would show values of the row before it.
  EXPECT_EQ(f, (FieldArray{U"", U"x", U"", U""}));
  const CsvLineInfo info = SplitCsvFields(U"a,b,c,d,e", f);
  EXPECT_EQ(f, (FieldArray{U"", U"a", U"b", U"c"}));
  // The count includes the two dropped fields, so a caller can see that the line went over the
  // bound.
  EXPECT_EQ(info.fieldCount, 5u);
}

// The split into views agrees with SplitCsvFields on every line it takes, and takes every line the
// work file writes; the others go the long way. One array is used for every line, as the book does.
TEST(SplitPlainCsvFields, SplitsAsSplitCsvFieldsOrDeclines) {
  struct Case {
    const char* line;
    bool plain;
  } cases[] = {
      {"\"a\",\"b\",\"\"", true},
      {"\"x,y\",z", true},
      {"a,b,c", true},
      {"", true},
      {"a,", true},
      {",,", true},
      {"\"a\"\t\"b\"\tc", true},
      {"  a  , b ", true},
      {"1,2,3,4,5,6,7", true},  // more fields than the array: counted
      {"x", true},              // after a longer line: the rest emptied
      {"\"\"", true},
      {"\"say \"\"hi\"\"\"", false},
      {"\"a\"   ,b", false},
      {"   \"a\",b", false},
      {"ab\"c,d\"e", false},
      {"a,\"b,c\td", false},
      {"\"a\" x", false},
      {"\"a\"\"\"", false},
  };
  std::vector<std::string_view> views(5);
  ByteFieldArray copies(5);
  std::size_t filled = SIZE_MAX;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t count = 0;
    const bool plain = SplitPlainCsvFields(c.line, views, &count, filled);
    ASSERT_EQ(plain, c.plain);
    if (!plain) {
      filled = SIZE_MAX;
      continue;
    }
    filled = count;
    const CsvLineInfo info = SplitCsvFields(std::string_view(c.line), copies);
    EXPECT_EQ(count, info.fieldCount);
    EXPECT_FALSE(info.unclosedQuote);
    for (std::size_t k = 1; k < views.size(); ++k) EXPECT_EQ(views[k], copies[k]) << k;
  }
}

TEST(OddQuotes, AgreesWithCountingAtEveryLengthAndPlace) {
  // Quotes at every place of lines up to three words long, next to bytes that differ from a quote in
  // the high bit alone (0xA2) or that carry into a neighbour when added (0x7F, 0xFF).
  for (const char other : {'a', '\xA2', '\x7F', '\xFF', '\x22'}) {
    for (std::size_t n = 0; n <= 25; ++n) {
      for (std::size_t mask = 0; mask < 8; ++mask) {
        std::string line(n, other);
        for (std::size_t q = 0; q < 3; ++q)
          if ((mask >> q & 1) != 0 && n > 0) line[(q * 7 + mask) % n] = '"';
        const bool odd = std::count(line.begin(), line.end(), '"') % 2 != 0;
        EXPECT_EQ(OddQuotes(line), odd) << n << " " << mask << " " << int(other);
      }
    }
  }
}

TEST(ToHalfWidth, ConvertsByTheTables) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"１２３", "123"},
      {"－／＊＋＠￣＝（）", "-/*+@~=()"},
      {"ガギグゲゴ", "ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
      {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
      {"ヤマダ　タロウ", "ﾔﾏﾀﾞ ﾀﾛｳ"},
      {"ァッャー、。・", "ｧｯｬｰ､｡･"},
      {"ュョヴ「」￣～", "ｭｮｳﾞ｢｣~~"},  // the one width table: every katakana narrows
      {"やまだ山田", "やまだ山田"},
      {"ＡＢＣａｂｃ", "ABCabc"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(ToHalfWidth(T(c.in))), c.out) << c.in;
}

TEST(NarrowDigits, TrimsAndNarrowsDigitMarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"０３－１２３４－５６７８", "03-1234-5678"},
      {"１２３ー４５６７", "123-4567"},
      {"  （０３）１２３４　＃１／２＊ ", "(03)1234 #1/2*"},
      {"内線１２", "内線12"},
      {"ａｂ", "ａｂ"},
  };
  // The long vowel mark ー becomes a hyphen here, since it is often typed in numbers. Letters stay
  // full width, unlike in ToHalfWidth.
  for (const Case& c : cases) EXPECT_EQ(U8(NarrowDigits(T(c.in))), c.out) << c.in;
}

}  // namespace
}  // namespace roviva::addressbook
