// Many cards in one job: which people of the address book get a card, and the loop that draws them,
// one page a card, on any device.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/book.h"
#include "core/error/result.h"
#include "core/layout/layout.h"
#include "core/layout/postcard_input.h"
#include "core/print/job.h"

namespace roviva::batch {

using text::Text;
using text::TextView;

// Why a person asked for gets no card.
enum class LeftOutReason { Mourning, NoSuchRow, NoAddress };

// A person left out: their row as `roviva book list` numbers them (1 the first person).
struct LeftOut {
  std::size_t row = 0;
  Text name;
  LeftOutReason reason = LeftOutReason::Mourning;
};

// Returns the reason in Japanese, as the summaries show it.
Text ReasonText(LeftOutReason r);
// Returns one line naming the person and the reason ("3 行目 山田 太郎（喪中）").
Text LeftOutLine(const LeftOut& l);

// The people who get a card, as places in the book, in printing order, and those left out.
struct Selection {
  std::vector<std::uint32_t> people;
  std::vector<LeftOut> leftOut;
};

// The season a batch works on, and the current season, in which the year-less 喪中 mark counts too.
// The default is no season: only 喪中 leaves people out.
struct Season {
  int year = 0;
  int current = 0;
};

// Returns the chosen people less those in mourning in the season: they get no New Year card.
Selection WithoutMourning(const addressbook::AddressBook& book, const std::vector<std::uint32_t>& chosen,
                          Season season = {});

// Returns the selection with the people who have no address (both address lines empty) left out
// too: their card would carry a name alone.
Selection WithoutAddress(const addressbook::AddressBook& book, const Selection& chosen);
// Returns true when a person has an address to print a card to.
bool HasAddress(const addressbook::Contact& c);

// Every person of the book.
Selection SelectAll(const addressbook::AddressBook& book, Season season = {});
// Every person whose print mark is on.
Selection SelectMarked(const addressbook::AddressBook& book, Season season = {});
// The people a search finds, as `roviva book list --find` does.
Selection SelectFound(const addressbook::AddressBook& book, TextView query, Season season = {});
// The people of the rows (1 the first person) in the order given; rows past the book are left out.
Selection SelectRows(const addressbook::AddressBook& book, const std::vector<std::size_t>& rows, Season season = {});

// The groups of a season, each in file order. The people whose print mark is on and who were sent
// no card of the season yet (今年まだ送っていない人).
std::vector<std::uint32_t> PeopleUnsent(const addressbook::AddressBook& book, Season season);
// The people whose card of the season came and who were sent none (返礼).
std::vector<std::uint32_t> PeopleToReply(const addressbook::AddressBook& book, Season season);
// The people in mourning in the season, who get a card after the New Year instead (寒中見舞い).
std::vector<std::uint32_t> PeopleInMourning(const addressbook::AddressBook& book, Season season);
// The same groups as selections: the first two less the people in mourning, the last one whole.
Selection SelectUnsent(const addressbook::AddressBook& book, Season season);
Selection SelectReplies(const addressbook::AddressBook& book, Season season);
Selection SelectMourningCards(const addressbook::AddressBook& book, Season season);

// Marks 送 of the season on every person of a batch that went out, with one write of the book;
// returns how many had no such mark yet, or the book's error (nothing marked).
error::Result<std::size_t> MarkSent(addressbook::AddressBook& book, const std::vector<std::uint32_t>& people,
                                    Season season);

// Parses a row list such as "1,3-7": rows from 1, ranges rising, blanks around the numbers allowed,
// a row given twice printed once; a usage error that says why when it is not one.
error::Result<std::vector<std::size_t>> ParseRowList(std::string_view list);

// Returns the card of a person: the recipient, the printed honorific and the joint names from them;
// the font, colours and sender from base.
layout::PostcardInput CardOf(const layout::PostcardInput& base, const addressbook::Contact& c);

// Returns the characters of the cards that the named font draws with nothing (a font's fallbacks
// included), given the characters and the font; each character once.
using NoFontHas = std::function<Text(TextView characters, TextView font)>;

// The characters no font can draw on a batch's cards, and the people whose own items hold them.
struct Undrawable {
  Text characters;
  std::vector<std::uint32_t> people;  // places in the book, in printing order
};

// Finds the characters no font can draw on the cards of the people (CardOf base and each person, their
// numbers in the layout's style): each font is asked about each character once however many cards
// hold it.
Undrawable FindUndrawable(const addressbook::AddressBook& book, const std::vector<std::uint32_t>& people,
                          const layout::PostcardInput& base, const NoFontHas& noFontHas,
                          print::NumberStyle style = print::NumberStyle::TrailingKanji);

// Returns the lines naming the people of a batch whose cards hold characters no font can draw: the
// message, then "N 行目 name" for the first five of them and "ほか" for more.
std::vector<Text> UndrawableLines(const addressbook::AddressBook& book, const Undrawable& u);

// The most copies of one card.
inline constexpr int kMostCopies = 999;

// Told after each card with the cards done and the total; returning false stops the batch there.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

struct Outcome {
  std::size_t cards = 0;  // cards drawn, each with all its copies
  bool cancelled = false;
  std::vector<Text> notes;  // the layout's notes, each once; a fitted item's named with its card
};

// Returns who card k is for, as the notes about that card name it.
using WhoseCard = std::function<Text(std::size_t)>;

// Draws count cards on the started job, each copies times on pages of its own, a new page between
// pages. Every card starts from the font, size and colour the device had when the batch began, so
// page k shows what card k would show printed alone. A note about one card's item (a column fitted)
// begins with whose card it is ("3 行目 山田 太郎：") when whose is given.
Outcome DrawCards(print::Job& job, const layout::Layout& layout, std::size_t count,
                  const std::function<layout::PostcardInput(std::size_t)>& cardAt, int copies,
                  const Progress& progress = {}, const WhoseCard& whose = {});

// Returns how the notes name a person of the book: their row as `roviva book list` numbers it and
// their name (the company where there is none).
Text PersonLine(std::size_t person, const addressbook::Contact& c);

// Draws the cards of the people of the book (CardOf base and each person), the notes naming them.
Outcome DrawBatch(print::Job& job, const layout::Layout& layout, const addressbook::AddressBook& book,
                  const std::vector<std::uint32_t>& people, const layout::PostcardInput& base, int copies,
                  const Progress& progress = {});

}  // namespace roviva::batch
