/*
 * Turns work-file lines into Contact values and back. FindBookColumns finds where a heading line
 * has the book's own columns, and ContactFromFields uses those places to pick the values out of
 * each row. In the other direction WriteContactRow writes one fixed column order; ImportLayout
 * keeps that order while the file's heading agrees with it and otherwise moves the values to the
 * heading's places. An ImportLayout changes while rows pass through it, because a row can add
 * columns, so its heading tail is complete only after the last row.
 */
#include "core/addressbook/contact_row.h"

#include <algorithm>

#include "core/addressbook/season.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"

namespace roviva::addressbook {

namespace {

// The values the marks are written as; the defaults are written empty.
constexpr TextView kPrintOff = U"0";
constexpr TextView kMourningOn = U"1";

void AppendField(Text& out, TextView v, bool comma = true) {
  if (comma) out += U',';
  AppendOneLineField(out, v);
}

}  // namespace

BookColumnPlaces FindBookColumns(const FieldArray& headings) {
  BookColumnPlaces p;
  // The first column of each name wins; the 29 of the work file come before the book's own.
  for (std::size_t c = kWorkFileColumns + 1; c < headings.size(); ++c) {
    const TextView h = text::TrimView(headings[c]);
    // A place of 0 means both absent and not found yet, which works because fields count from 1.
    for (std::size_t k = 0; k < kBookColumnHeadings.size(); ++k)
      if (p.at[k] == 0 && h == kBookColumnHeadings[k]) p.at[k] = c;
    if (const auto year = SeasonOfHeading(h); year && p.SeasonColumnOf(*year) == 0) p.seasons.push_back({*year, c});
  }
  return p;
}

BookColumnPlaces FindBookColumns(TextView headingLine) {
  FieldArray headings = MakeFieldArray(kListFieldBound);
  SplitCsvFields(headingLine, headings);
  return FindBookColumns(headings);
}

bool IsWorkFileHeading(const FieldArray& headings) {
  FieldArray names = MakeFieldArray(kWorkFileColumns);
  SplitCsvFields(AddressBookHeading, names);
  // An array that reaches element 29 has size 30, so any smaller one is turned away before the
  // loop could index past its end.
  if (headings.size() <= kWorkFileColumns) return false;
  for (std::size_t c = 1; c <= kWorkFileColumns; ++c)
    if (text::TrimView(headings[c]) != names[c]) return false;
  return true;
}

// Missing fields are no error: a column past the end of the array, or a place of 0, leaves its
// value empty, and the marks then take their defaults (printed, not in mourning).
Contact ContactFromFields(const FieldArray& fields, const BookColumnPlaces& places) {
  Contact c;
  for (const Column col : kAllColumns)
    if (FieldNumber(col) < fields.size()) c[col] = fields[FieldNumber(col)];
  auto book = [&](std::size_t k) -> Text {
    const std::size_t at = places.at[k];
    return at != 0 && at < fields.size() ? text::Trim(fields[at]) : Text();
  };
  // The numbers are positions in kBookColumnHeadings: 0 is the honorific, joint person j has 1 +
  // 2j and 2 + 2j (j = 1 gives 3 and 4), then come 7 and 8 for the two marks. Another value of
  // kJointNames would shift 7 and 8.
  c.honorific = book(0);
  for (std::size_t j = 0; j < kJointNames; ++j) {
    c.joint[j].name = book(1 + 2 * j);
    c.joint[j].honorific = book(2 + 2 * j);
  }
  c.print = book(7) != kPrintOff;
  const Text mourning = book(8);
  c.mourning = !mourning.empty() && mourning != U"0";
  for (const SeasonColumn& s : places.seasons) {
    if (s.column >= fields.size()) continue;
    const SeasonMarks m = SeasonFromCell(s.year, fields[s.column]);
    if (m.any()) c.seasons.push_back(m);
  }
  // The columns stand in the file's order, which need not be by year, so the marks are sorted
  // here; cells without a mark were dropped above.
  std::sort(c.seasons.begin(), c.seasons.end(),
            [](const SeasonMarks& a, const SeasonMarks& b) { return a.year < b.year; });
  return c;
}

// The places have to come from the heading of the same file, as the row itself tells nothing about
// where its columns stand.
Contact ReadContactRow(TextView row, const BookColumnPlaces& places) {
  FieldArray fields = MakeFieldArray(kListFieldBound);
  SplitCsvFields(row, fields);
  return ContactFromFields(fields, places);
}

Text WorkFileHeading(bool bookColumns, std::span<const int> seasons) {
  Text h(AddressBookHeading);
  if (!bookColumns) return h;
  for (const TextView name : kBookColumnHeadings) h += U"," + Text(name);
  for (const int year : seasons) h += U"," + SeasonHeading(year);
  return h;
}

// The counterpart of ContactFromFields, with the same positions, so the two change together. An
// empty mark reads back as its default, which is why only the exceptions are written.
std::array<Text, kBookColumnHeadings.size()> BookColumnValues(const Contact& c) {
  std::array<Text, kBookColumnHeadings.size()> v;
  v[0] = c.honorific;
  for (std::size_t j = 0; j < kJointNames; ++j) {
    v[1 + 2 * j] = c.joint[j].name;
    v[2 + 2 * j] = c.joint[j].honorific;
  }
  if (!c.print) v[7] = kPrintOff;
  if (c.mourning) v[8] = kMourningOn;
  return v;
}

void AppendBookColumns(Text& out, const Contact& c) {
  for (const Text& v : BookColumnValues(c)) AppendField(out, v);
}

Text WriteContactRow(const Contact& c, bool bookColumns, std::span<const int> seasons) {
  std::size_t last = kShortRowFields;
  // One filled field among 22 to 29 brings in all of them, since a field can only be found by
  // counting the commas before it.
  for (const Column col : kAllColumns)
    if (bookColumns || (FieldNumber(col) > kShortRowFields && !c[col].empty())) last = kWorkFileColumns;
  Text out;
  std::size_t size = 0;
  // Two quotes and a comma for each field; this only sizes the buffer, and doubled quotes or the
  // book's own columns may still make it grow.
  for (const Column col : kAllColumns)
    if (FieldNumber(col) <= last) size += c[col].size() + 3;
  out.reserve(size + 16);
  for (const Column col : kAllColumns)
    if (FieldNumber(col) <= last) AppendField(out, c[col], col != Column::Kana);
  if (!bookColumns) return out;
  AppendBookColumns(out, c);
  // A cell is written for each year asked for, even one without marks, so that later seasons stay
  // in their columns.
  for (const int year : seasons) AppendField(out, SeasonCell(StoredSeason(c, year)));
  return out;
}

// A heading that is too short leaves the defaults, those of a new file. The width is the count of
// fields on the line, not the array's bound, because new columns are numbered from it.
ImportLayout::ImportLayout(TextView heading) {
  FieldArray headings = MakeFieldArray(kListFieldBound);
  const CsvLineInfo info = SplitCsvFields(heading, headings);
  if (info.fieldCount < kWorkFileColumns) return;
  width_ = info.fieldCount;
  unclosed_ = info.unclosedQuote;
  places_ = FindBookColumns(headings);
  // The columns stand as WriteContactRow writes them: none of the book's own, or all of them right
  // after the 29 with the seasons right after those, and nothing of the file's own.
  std::size_t extent = kWorkFileColumns;
  if (places_.any()) {
    for (std::size_t k = 0; k < places_.at.size(); ++k)
      if (places_.at[k] != kWorkFileColumns + 1 + k) standard_ = false;
    extent += kBookColumnHeadings.size();
  }
  for (const SeasonColumn& s : places_.seasons) {
    // The extent moves on with each season: after 29 columns and the book's 9 it is 38, so the
    // seasons are expected at 39, 40 and so on.
    if (s.column != ++extent) standard_ = false;
    years_.push_back(s.year);
  }
  // Columns of the file's own show up here as extra width: 31 columns with nothing known after the
  // 29th give width 31 against extent 29.
  if (width_ != extent) standard_ = false;
}

// Returns the number of the new column but leaves places_ alone; the caller has to store it. With
// a width of 32 the next column is 33.
std::size_t ImportLayout::Add(TextView heading) {
  // A quote the heading never closed would swallow the new headings.
  if (unclosed_) {
    tail_ += U'"';
    unclosed_ = false;
  }
  tail_ += U',';
  tail_ += heading;
  return ++width_;
}

// Can be called for each row: once every place is filled it returns at once, and columns the
// heading already had keep their places.
void ImportLayout::NeedBookColumns() {
  bool missing = false;
  for (const std::size_t at : places_.at) missing = missing || at == 0;
  if (!missing) return;
  // Of a standard layout only one without the book's own columns can miss them: they come next.
  for (std::size_t k = 0; k < kBookColumnHeadings.size(); ++k)
    if (places_.at[k] == 0) places_.at[k] = Add(kBookColumnHeadings[k]);
}

std::size_t ImportLayout::ColumnOfSeason(int year) {
  if (const std::size_t at = places_.SeasonColumnOf(year); at != 0) return at;
  places_.seasons.push_back({year, Add(SeasonHeading(year))});
  // years_ and places_.seasons grow together here and in the constructor, so both list the seasons
  // in the same order.
  years_.push_back(year);
  return places_.seasons.back().column;
}

// Less than width_ when columns of the file's own stand last; rows simply end before those.
std::size_t ImportLayout::LastColumn() const {
  std::size_t last = kWorkFileColumns;
  for (const std::size_t at : places_.at) last = std::max(last, at);
  for (const SeasonColumn& s : places_.seasons) last = std::max(last, s.column);
  return last;
}

Text ImportLayout::Row(const Contact& c) {
  // Such a row has only the leading 21 or 29 fields, which stand first in either layout.
  if (!c.HasBookColumns()) return WriteContactRow(c, false);
  NeedBookColumns();
  // The seasons are entered after the book's own columns, the order WriteContactRow uses, and
  // before years_ or LastColumn is read, so that this row already has room for them.
  for (const SeasonMarks& m : c.seasons) ColumnOfSeason(m.year);
  if (standard_) return WriteContactRow(c, true, years_);
  FieldArray fields = MakeFieldArray(LastColumn());
  for (const Column col : kAllColumns) fields[FieldNumber(col)] = c[col];
  const auto book = BookColumnValues(c);
  for (std::size_t k = 0; k < book.size(); ++k) fields[places_.at[k]] = book[k];
  for (const SeasonColumn& s : places_.seasons) fields[s.column] = SeasonCell(StoredSeason(c, s.year));
  Text row;
  for (std::size_t f = 1; f < fields.size(); ++f) AppendField(row, fields[f], f > 1);
  return row;
}

template <class S>
std::basic_string_view<typename S::value_type> ImportLayout::RelayFields(
    std::basic_string_view<typename S::value_type> row, S& scratch) {
  using C = typename S::value_type;
  // The fields of the book's own columns that WriteContactRow writes right after the 29.
  constexpr std::size_t kStandardLast = kWorkFileColumns + kBookColumnHeadings.size();
  thread_local std::vector<S> in;
  // Holds elements 0 to 38; the buffers stay alive between rows so that their memory is reused.
  in.resize(kStandardLast + 1);
  if (SplitCsvFields(row, in).fieldCount <= kWorkFileColumns) return row;
  // Has to come before the test of standard_: the row may stay as it is while the heading still
  // gains the columns it fills.
  NeedBookColumns();
  if (standard_) return row;
  thread_local std::vector<S> out;
  // Starts all empty, so seasons and columns of the file's own go out as empty fields. If the
  // honorific stands in column 33, the value of field 30 moves there.
  out.assign(LastColumn() + 1, S());
  for (std::size_t f = 1; f <= kWorkFileColumns; ++f) out[f].swap(in[f]);
  for (std::size_t k = 0; k < kBookColumnHeadings.size(); ++k) out[places_.at[k]].swap(in[kWorkFileColumns + 1 + k]);
  scratch.clear();
  for (std::size_t f = 1; f < out.size(); ++f) {
    if (f > 1) scratch += C(',');
    AppendQuotedField(scratch, out[f]);
  }
  return scratch;
}

TextView ImportLayout::Relay(TextView row, Text& scratch) {
  return RelayFields(row, scratch);
}

std::string_view ImportLayout::Relay(std::string_view cp932Row, std::string& scratch) {
  return RelayFields(cp932Row, scratch);
}

// Goes through all the people before writing anything, because the heading comes first and must
// already name each column that some later row fills.
error::Result<WrittenIn> WriteWorkFileContacts(const std::string& workFile, const std::vector<Contact>& people,
                                               FileUser& user) {
  bool book = false;
  for (const Contact& c : people) book = book || c.HasBookColumns();
  const std::vector<int> seasons = SeasonYears(people);
  WorkFileWriter out(workFile);
  error::Result<void> written = out.Open();
  bool ok = written && out.WriteLine(WorkFileHeading(book, seasons));
  for (std::size_t i = 0; ok && i < people.size(); ++i) ok = out.WriteLine(WriteContactRow(people[i], book, seasons));
  if (ok) written = out.Commit();
  if (!ok || !written) {
    // After a failed WriteLine, written still holds the success of Open, so an error is made here;
    // a failed Open or Commit brings its own.
    const error::Error failed = written ? error::WorkFileUnwritable(workFile, "") : written.error();
    user.Tell(failed.message, NoticeIcon::Exclamation);
    return failed;
  }
  return out.utf8() ? WrittenIn::Utf8 : WrittenIn::Cp932;
}

}  // namespace roviva::addressbook
