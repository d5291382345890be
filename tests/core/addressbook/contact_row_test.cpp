/*
 * Checks that a person survives the trip between a Contact and a line of the work file, in both
 * directions and at three levels: one row, rows made by the import, and a whole file on disk. A
 * row is written with or without the book's own columns (honorific, joint names, print and
 * mourning marks), and it is read through the places FindBookColumns takes from a heading.
 * Heading, row and places therefore have to agree on the same layout. The last test holds the two
 * direct writers, of characters and of bytes, to the line WriteContactRow gives.
 */
#include "core/addressbook/contact_row.h"

#include <gtest/gtest.h>

#include "core/addressbook/csv_import.h"
#include "core/addressbook/import_rows.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::U8;
using text::T;

// Sets none of the book's own columns and nothing beyond field 21, so its row takes the shortest
// layout. Tests copy it and change just what they are about.
Contact Person() {
  Contact c;
  c.name() = U"山田 太郎";
  c.kana() = U"ﾔﾏﾀﾞ ﾀﾛｳ";
  c[Column::Category] = U"私用";
  c[Column::Flags] = U"0|0";
  c.zip() = U"123-4567";
  c.address1() = U"東京都 新宿区";
  return c;
}

TEST(ContactRow, TheColumnsAreThoseOfTheHeading) {
  Text joined;
  // The order of kAllColumns is the order of fields in the file, so a column added or moved there
  // must change AddressBookHeading in the same way.
  for (const Column c : kAllColumns) joined += (joined.empty() ? U"" : U",") + Text(ColumnHeading(c));
  EXPECT_EQ(U8(joined), U8(AddressBookHeading));
  // Field numbers count from 1: the name is field 3, behind the reading and the category, and
  // Seat, the last, equals the column count.
  EXPECT_EQ(FieldNumber(Column::Name), 3u);
  EXPECT_EQ(FieldNumber(Column::Seat), kWorkFileColumns);
}

TEST(ContactRow, RowsReadBackIntoTheSamePerson) {
  struct Case {
    const char* what;
    Contact c;
  };
  std::vector<Case> cases;
  cases.push_back({"plain", Person()});
  Contact marks = Person();
  marks.honorific = U"先生";
  marks.joint[0] = {U"花子", U"様"};
  // Joint name 2 stays empty between 1 and 3, and this one has no honorific: a gap must not pull
  // later names forward, nor a missing honorific be filled in.
  marks.joint[2] = {U"次郎", U""};
  marks.print = false;
  marks.mourning = true;
  cases.push_back({"book columns", marks});
  Contact wide = Person();
  wide[Column::OfficeAddress2] = U"会社住所２";
  wide[Column::Seat] = U"A-1";
  wide[Column::Note] = U"\"引用\", カンマ";
  cases.push_back({"fields beyond 21 and quotes", wide});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One flag picks the layout of both heading and row. With a heading lacking the book columns,
    // FindBookColumns would have no places for the marks and they would be lost on reading.
    const bool book = c.c.HasBookColumns();
    const Text heading = WorkFileHeading(book);
    const Text row = WriteContactRow(c.c, book);
    EXPECT_EQ(ReadContactRow(row, FindBookColumns(heading)), c.c);
  }
}

TEST(ContactRow, TheLayoutOfTheRows) {
  struct Case {
    const char* what;
    Contact c;
    bool book;
    std::size_t fields;
  };
  Contact wide = Person();
  // One value beyond field 21 widens the row to the full 29 fields, not just as far as that field.
  wide[Column::Extension] = U"内線";
  Contact off = Person();
  off.print = false;
  const Case cases[] = {
      {"as the import writes", Person(), false, 21},
      {"a column beyond 21", wide, false, 29},
      {"book columns", off, true, 38},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> f = testing::FieldsOf(WriteContactRow(c.c, c.book));
    EXPECT_EQ(f.size(), c.fields) << c.what;
    if (c.book) {
      // The 29 work file columns take indexes 0 to 28, the honorific 29, and three joint names
      // with their honorifics 30 to 35. That puts the print mark at 36 and the mourning mark at
      // 37, 38 fields in all.
      EXPECT_EQ(f[36], "0") << c.what;  // 印刷 off
      // The two marks are not written alike: print off needs an explicit "0", because an empty
      // print field reads as on, while mourning off is simply empty.
      EXPECT_EQ(f[37], "") << c.what;   // 喪中 off
    }
  }
  // The heading names 29 columns even though a plain row under it may stop after 21 fields.
  EXPECT_EQ(U8(WorkFileHeading(false)), U8(AddressBookHeading));
  EXPECT_EQ(U8(WorkFileHeading(true)),
            U8(AddressBookHeading) + ",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中");
  Contact broken = Person();
  broken[Column::Note] = U"一行目\r\n二行目";
  EXPECT_EQ(WriteContactRow(broken, false).find(U'\n'), Text::npos);
  // Each break a blank, each quote doubled, wherever they stand in the field.
  broken[Column::Note] = U"\"一行目\r\n\"二\"\n行目\"";
  // CR and LF each become a blank, so the first break leaves two spaces and the lone LF one. The
  // three quotes at either end are the field's own quote plus a doubled one from the text.
  EXPECT_NE(WriteContactRow(broken, false).find(U",\"\"\"一行目  \"\"二\"\" 行目\"\"\","), Text::npos);
}

TEST(ContactRow, BookColumnsAreFoundByHeadingAndMarksReadByTheirRule) {
  // The book's columns in another order, after the 29.
  const Text heading = WorkFileHeading(false) + U",喪中,メモ,敬称,印刷,連名2";
  const BookColumnPlaces p = FindBookColumns(heading);
  struct Case {
    const char* tail;
    const char* honorific;
    bool print, mourning;
    const char* joint2;
  } cases[] = {
      {"\"1\",\"x\",\"様\",\"0\",\"花子\"", "様", false, true, "花子"},
      {"\"\",\"\",\"\",\"\",\"\"", "", true, false, ""},
      {"\"0\",\"\",\"\",\"1\",\"\"", "", true, false, ""},
      {"\"済\",\"\",\"\",\"しない\",\"\"", "", true, true, ""},  // only "0" turns printing off
  };
  for (const Case& c : cases) {
    // An empty quoted field and 28 commas make 29 empty fields, so the tail starts at field 30,
    // where the heading's extra columns start. In the first case "1" falls under 喪中, "様" under 敬称,
    // "0" under 印刷 and "花子" under 連名2.
    const Text row = U"\"\"" + Text(28, U',') + U"," + T(c.tail);
    const Contact got = ReadContactRow(row, p);
    EXPECT_EQ(U8(got.honorific), c.honorific) << c.tail;
    EXPECT_EQ(got.print, c.print) << c.tail;
    EXPECT_EQ(got.mourning, c.mourning) << c.tail;
    // The headings count joint names from 1 and the array from 0, so 連名2 is joint[1].
    EXPECT_EQ(U8(got.joint[1].name), c.joint2) << c.tail;
  }
  // A work file of today has none of them: every person has the defaults.
  EXPECT_FALSE(FindBookColumns(AddressBookHeading).any());
  // Default places and a row of just three fields are both valid input: what is absent reads as
  // its default.
  EXPECT_FALSE(ReadContactRow(U"\"a\",\"b\",\"c\"", {}).HasBookColumns());
}

// A whole book written and read again gives the same people, in code page 932 or UTF-8 as needed.
TEST(ContactRow, ABookWrittenWholeReadsBack) {
  testing::ScratchDir dir("book");
  const std::string work = dir.Path("roviva.csv");
  struct Case {
    const char* what;
    std::vector<Contact> people;
    bool utf8;
  };
  Contact marked = Person();
  marked.joint[0] = {U"花子", U"様"};
  Contact kichi = Person();
  kichi.name() = U"𠮷田 一郎";
  const Case cases[] = {
      {"plain", {Person(), Person()}, false},
      {"book columns", {Person(), marked}, false},
      {"a character outside code page 932", {kichi}, true},
      {"nobody", {}, false},
  };
  // Each case writes to the same path, so a write must replace the previous book entirely. The
  // empty book comes last and would show people left behind.
  for (const Case& c : cases) {
    testing::RecordingUser user;
    const error::Result<WrittenIn> written = WriteWorkFileContacts(work, c.people, user);
    ASSERT_TRUE(written) << c.what;
    EXPECT_EQ(*written, c.utf8 ? WrittenIn::Utf8 : WrittenIn::Cp932) << c.what;
    EXPECT_EQ(testing::PeopleOf(work), c.people) << c.what;
    // The change to UTF-8 is reported through the result alone here; the user gets no notice of
    // it.
    EXPECT_TRUE(user.told.empty()) << c.what;
  }
  testing::RecordingUser user;
  // A folder that does not exist makes the write fail, with exactly one notice to the user.
  EXPECT_FALSE(WriteWorkFileContacts(dir.Path("no/such/roviva.csv"), {Person()}, user));
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_NE(user.told[0].first.find("を書き込めません"), std::string::npos);
}

// Every line the import writes reads into a person that writes the same line again.
TEST(ContactRow, ImportedLinesWriteBackByteForByte) {
  const char* heading = "氏名,電話,住所,敬称,連名1,連名1敬称,印刷する/しない,誕生日";
  const char* rows[] = {"山田,03,東京,,,,,19700102", "鈴木,04,大阪,様,花子,様,しない,", "\"a,b\",\"\"\"q\"\"\",,,,,,"};
  const HeadingAnalysis h = AnalyseHeadings(T(heading));
  FieldArray scratch = MakeFieldArray(kImportFieldBound);
  for (const char* r : rows) {
    bool book = false;
    const Text line = ConvertImportRow(h, T(r), scratch, &book);
    // The places come from the heading with the book columns for each row, including those
    // converted without them; places past the end of a shorter row read as defaults.
    const Contact c = ReadContactRow(line, FindBookColumns(WorkFileHeading(true)));
    EXPECT_EQ(c.HasBookColumns(), book) << r;
    EXPECT_EQ(U8(WriteContactRow(c, book)), U8(line)) << r;
  }
}

// A settled row written straight from its places is the line its person writes, marks and all; the
// form of bytes gives the same line in code page 932 where it holds no line break.
TEST(ContactRow, ARowWritesTheLineOfItsPerson) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, Text>> places;
  } cases[] = {
      {"plain", {{PlaceOf(Column::Name), U"山田 太郎"}, {PlaceOf(Column::Zip), U"160-0023"}}},
      {"quotes and breaks", {{PlaceOf(Column::Note), U"\"引用\"\r\n次"}, {PlaceOf(Column::Office), U"a\"b"}}},
      {"an honorific", {{PlaceOf(Column::Name), U"a"}, {kHonorific, U"先生"}}},
      {"joint names", {{kJointName, U"花子"}, {kJointHonorific, U"様"}, {kJointHonorific + 2, U"殿"}}},
      {"print off in a word", {{kPrint, U"しない"}}},
      {"print on, mourning off", {{kPrint, U"1"}, {kMourning, U"no"}}},
      {"mourning", {{kMourning, U"1"}}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowPlaces row;
    for (const auto& [at, v] : c.places) row[at] = v;
    // Each call gets a fresh copy, so whatever it does to its argument cannot reach the other
    // call, or the scan and encoding of row further down.
    RowPlaces used = row;
    const Contact person = ContactOfRow(used);
    Text line;
    used = row;
    // The result says whether the line carries the book columns, and is passed to WriteContactRow
    // below so that both lines have the same layout.
    const bool own = WriteRowText(used, line);
    EXPECT_EQ(own, person.HasBookColumns());
    EXPECT_EQ(U8(line), U8(WriteContactRow(person, own)));
    bool breaks = false;
    for (const Text& v : row) breaks = breaks || v.find_first_of(U"\r\n") != Text::npos;
    if (breaks) continue;
    RowPlacesOf<std::string> bytes;
    // The encoded value is dereferenced unchecked, so text in the cases above must be encodable in
    // code page 932.
    for (std::size_t i = 0; i < row.size(); ++i) bytes[i] = *text::EncodeCp932(row[i]);
    std::string byteLine;
    EXPECT_EQ(WriteRowBytes(bytes, byteLine), own);
    EXPECT_EQ(byteLine, *text::EncodeCp932(line));
  }
}

}  // namespace
}  // namespace roviva::addressbook
