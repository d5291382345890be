/*
 * Counts a season's marks over the book and puts them into words, picks the likely sender of a
 * card that came, and lists the years to choose from. SummariseSeason calls CountMarks with 1 for
 * each person; calling it with -1 for a person's old marks and 1 for the new ones carries a change
 * into a summary without a new pass. Marks are read through the book's MarksOf, by place in the
 * book.
 */
#include "core/addressbook/season_summary.h"

#include <algorithm>
#include <functional>
#include <string>

namespace roviva::addressbook {

SeasonSummary SummariseSeason(const AddressBook& book, int year, int current) {
  SeasonSummary s;
  s.year = year;
  s.people = book.size();
  for (std::size_t i = 0; i < book.size(); ++i) CountMarks(s, book.MarksOf(i, year, current).season, 1);
  return s;
}

void CountMarks(SeasonSummary& s, const SeasonMarks& m, int by) {
  auto add = [by](std::size_t& n, bool yes) {
    // The counts are unsigned, so only marks counted before may be taken away: 0 less 1 would wrap
    // to a huge number.
    if (yes) n = by > 0 ? n + 1 : n - 1;
  };
  add(s.sent, m.sent);
  add(s.received, m.received);
  add(s.both, m.sent && m.received);
  add(s.receivedOnly, m.received && !m.sent);
  add(s.sentOnly, m.sent && !m.received);
  add(s.mourning, m.mourning);
}

std::size_t ChooseReceivedPerson(const AddressBook& book, std::span<const std::uint32_t> shown, TextView typed,
                                 int season) {
  // The most likely sender first: a name that begins as typed, then someone who was sent a card this
  // season (most cards that come answer one), then anybody whose card has not come yet.
  const std::string form = SearchForm(typed);
  std::size_t best = 0;
  int bestRank = -1;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const SeasonMarks m = book.MarksOf(shown[k], season, season).season;
    if (m.received) continue;
    // Ranks run from 1 to 4: a matching name alone gives 3 and beats a sent card alone, which
    // gives 2.
    const int rank = 1 + (book.KanaOrNameBeginsWith(shown[k], form) ? 2 : 0) + (m.sent ? 1 : 0);
    // Strictly greater, so the first of equals stays chosen.
    if (rank > bestRank) {
      best = k;
      bestRank = rank;
      if (rank == 4) break;
    }
  }
  // Still 0 when shown is empty, where it names no place.
  return best;
}

Text SeasonSummaryText(const SeasonSummary& s) {
  auto n = [](std::size_t v) { return text::FromUtf8(std::to_string(v)); };
  return text::FromUtf8(std::to_string(s.year)) + U"年：送 " + n(s.sent) + U"・受 " + n(s.received) + U"（両方 " +
         n(s.both) + U"、受だけ " + n(s.receivedOnly) + U"＝返礼、送だけ " + n(s.sentOnly) + U"）・喪中 " +
         n(s.mourning) + U"（" + n(s.people) + U" 人中）";
}

std::vector<int> SeasonChoices(const AddressBook& book, int current) {
  std::vector<int> years = book.SeasonYears();
  years.push_back(current);
  std::sort(years.begin(), years.end(), std::greater<>());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

}  // namespace roviva::addressbook
