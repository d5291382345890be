// The New Year seasons of a person: who got a card (送), whose card came (受) and who was in mourning
// (喪), year after year, each year in a column of its own ("2027年賀", holding "送受").
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/addressbook/contact.h"

namespace roviva::addressbook {

// The years a season may name.
inline constexpr int kFirstSeasonYear = 1000;
inline constexpr int kLastSeasonYear = 9999;

// What follows the year in the heading of a season's column.
inline constexpr TextView kSeasonHeadingSuffix = U"年賀";

// Returns the heading of a season's column ("2027年賀").
Text SeasonHeading(int year);
// Returns the year of a season column's heading (four digits and 年賀, blanks around them allowed),
// nothing for any other heading.
std::optional<int> SeasonOfHeading(TextView heading);

// Returns the cell of a season: its marks as 送, 受 and 喪, in that order; empty without a mark.
Text SeasonCell(const SeasonMarks& marks);
// Returns the marks of a season's cell: each of 送, 受 and 喪 it holds, whatever else it holds.
SeasonMarks SeasonFromCell(int year, TextView cell);

// Returns the marks a person has stored for a year (none set when there are none).
SeasonMarks StoredSeason(const Contact& c, int year);
// Returns the marks of a person in a season; in the current season the year-less 喪中 mark of older
// books counts as 喪.
SeasonMarks SeasonOf(const Contact& c, int year, int current);
// Stores the marks of a season (marks.year), a season without marks removed. Setting the current
// season takes the year-less 喪中 mark into it, so 喪 is the year's own mark from then on.
void SetSeason(Contact& c, const SeasonMarks& marks, int current);

// Returns the years the people hold marks of, rising, each once.
std::vector<int> SeasonYears(const std::vector<Contact>& people);

// Returns the year of a four-digit season ("2027"), nothing for anything else.
std::optional<int> ParseSeasonYear(std::string_view digits);
std::optional<int> ParseSeasonYear(TextView digits);

// Returns the season a date works on: the coming New Year from October, this year's before.
int DefaultSeason(int year, int month);
// Returns the season of the SEASON setting's value, or DefaultSeason of the date when it names none.
int SeasonFromSetting(TextView value, int year, int month);

}  // namespace roviva::addressbook
