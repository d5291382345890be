// A season of the address book at a glance: how many people were sent a card, whose card came, both,
// and who is in mourning; the seasons the book window offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/addressbook/book.h"

namespace roviva::addressbook {

// The counts of one season.
struct SeasonSummary {
  int year = 0;
  std::size_t people = 0;        // everybody in the book
  std::size_t sent = 0;          // 送
  std::size_t received = 0;      // 受
  std::size_t both = 0;          // 送 and 受
  std::size_t receivedOnly = 0;  // 受 without 送: the replies due
  std::size_t sentOnly = 0;      // 送 without 受
  std::size_t mourning = 0;      // 喪 (the year-less 喪中 in the current season)
  bool operator==(const SeasonSummary&) const = default;
};

// Counts the marks of a season over the whole book.
SeasonSummary SummariseSeason(const AddressBook& book, int year, int current);

// Returns the summary in one line, as the book window shows it.
Text SeasonSummaryText(const SeasonSummary& s);

// Adds the marks of one person to the counts (by +1) or takes them away (by -1).
void CountMarks(SeasonSummary& s, const SeasonMarks& m, int by);

// Returns which of the people shown for a card that came (as places in the book, in the order shown)
// its sender most likely is, of those not marked 受 in the season: the first whose kana or name begins
// with the text typed and who was sent a card (送), else the first whose kana or name begins so, else
// the first who was sent a card, else the first; the first of all when every one is marked 受.
std::size_t ChooseReceivedPerson(const AddressBook& book, std::span<const std::uint32_t> shown, TextView typed,
                                 int season);

// Returns the seasons to choose from: those the book has columns for and the current one, newest
// first.
std::vector<int> SeasonChoices(const AddressBook& book, int current);

}  // namespace roviva::addressbook
