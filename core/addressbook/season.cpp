/*
 * Writes and reads the headings and cells of season columns, and looks up and changes the marks in
 * a contact's seasons. StoredSeason gives what is stored, SeasonOf adds the contact's year-less
 * mourning mark for the current season, and SetSeason settles that mark by writing the year's own.
 * SetSeason needs the seasons sorted by year and leaves them so, dropping a year that has no marks
 * left.
 */
#include "core/addressbook/season.h"

#include <algorithm>

namespace roviva::addressbook {

namespace {

constexpr char32_t kSent = U'送';
constexpr char32_t kReceived = U'受';
constexpr char32_t kMourning = U'喪';

template <class C>
std::optional<int> FourDigits(std::basic_string_view<C> s) {
  if (s.size() != 4) return std::nullopt;
  int year = 0;
  for (const C c : s) {
    if (c < C('0') || c > C('9')) return std::nullopt;
    year = year * 10 + static_cast<int>(c - C('0'));
  }
  // Four digits cannot exceed 9999, so in effect this refuses leading zeros: "0999" gives 999 and
  // is no year.
  if (year < kFirstSeasonYear || year > kLastSeasonYear) return std::nullopt;
  return year;
}

}  // namespace

Text SeasonHeading(int year) {
  return text::FromUtf8(std::to_string(year)) + Text(kSeasonHeadingSuffix);
}

std::optional<int> SeasonOfHeading(TextView heading) {
  TextView h = text::TrimView(heading);
  if (!h.ends_with(kSeasonHeadingSuffix)) return std::nullopt;
  // Blanks were trimmed only at the ends, so "2027 年賀" leaves five characters here and is refused.
  h.remove_suffix(kSeasonHeadingSuffix.size());
  return FourDigits(h);
}

Text SeasonCell(const SeasonMarks& marks) {
  Text cell;
  if (marks.sent) cell += kSent;
  if (marks.received) cell += kReceived;
  if (marks.mourning) cell += kMourning;
  return cell;
}

SeasonMarks SeasonFromCell(int year, TextView cell) {
  SeasonMarks m{.year = year};
  m.sent = cell.find(kSent) != TextView::npos;
  m.received = cell.find(kReceived) != TextView::npos;
  m.mourning = cell.find(kMourning) != TextView::npos;
  return m;
}

SeasonMarks StoredSeason(const Contact& c, int year) {
  for (const SeasonMarks& s : c.seasons)
    if (s.year == year) return s;
  return SeasonMarks{.year = year};
}

SeasonMarks SeasonOf(const Contact& c, int year, int current) {
  SeasonMarks m = StoredSeason(c, year);
  if (year == current && c.mourning) m.mourning = true;
  return m;
}

void SetSeason(Contact& c, const SeasonMarks& marks, int current) {
  auto at = std::lower_bound(c.seasons.begin(), c.seasons.end(), marks.year,
                             [](const SeasonMarks& s, int year) { return s.year < year; });
  const bool stored = at != c.seasons.end() && at->year == marks.year;
  if (marks.any()) {
    if (stored)
      *at = marks;
    else
      c.seasons.insert(at, marks);
  } else if (stored) {
    c.seasons.erase(at);
  }
  // Cleared even when the new marks hold no mourning; otherwise SeasonOf would go on reporting 喪
  // after it was taken off.
  if (marks.year == current) c.mourning = false;
}

std::vector<int> SeasonYears(const std::vector<Contact>& people) {
  std::vector<int> years;
  for (const Contact& c : people)
    for (const SeasonMarks& s : c.seasons) years.push_back(s.year);
  std::sort(years.begin(), years.end());
  // unique drops only neighbouring repeats, hence the sort before it.
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

std::optional<int> ParseSeasonYear(std::string_view digits) {
  return FourDigits(digits);
}

std::optional<int> ParseSeasonYear(TextView digits) {
  return FourDigits(digits);
}

int DefaultSeason(int year, int month) {
  // October 2026 gives 2027, September 2026 gives 2026.
  return month >= 10 ? year + 1 : year;
}

int SeasonFromSetting(TextView value, int year, int month) {
  if (const auto stored = ParseSeasonYear(text::TrimView(value))) return *stored;
  return DefaultSeason(year, month);
}

}  // namespace roviva::addressbook
