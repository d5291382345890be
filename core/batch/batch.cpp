/*
 * Carries a batch from a choice of people to printed pages. The Select functions gather places in
 * the book and, the mourning cards aside, send them through WithoutMourning; WithoutAddress can
 * narrow the result further. DrawBatch builds each person's card with CardOf and leaves the page
 * loop to DrawCards, which knows nothing of the book. Drawing records nothing in the book, so a
 * caller that wants the 送 mark set calls MarkSent itself. Places count from 0 in the code, while
 * the rows people type and read count from 1.
 */
#include "core/batch/batch.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/addressbook/season.h"
#include "core/error/errors.h"
#include "core/layout/card_model.h"
#include "core/layout/postcard.h"

namespace roviva::batch {

using addressbook::AddressBook;
using addressbook::Contact;

Text ReasonText(LeftOutReason r) {
  switch (r) {
    case LeftOutReason::Mourning:
      return U"喪中";
    case LeftOutReason::NoSuchRow:
      return U"住所録にない行";
    case LeftOutReason::NoAddress:
      return U"住所なし";
  }
  // Reached only by a value outside the enumerators, which gives an empty reason.
  return {};
}

Text LeftOutLine(const LeftOut& l) {
  Text line = text::FromUtf8(std::to_string(l.row)) + U" 行目";
  if (!l.name.empty()) line += U" " + l.name;
  return line + U"（" + ReasonText(l.reason) + U"）";
}

// Splits the chosen places in one pass, so both lists keep the order given and a place chosen
// twice stays twice. It does not check places against the book's size; SelectRows drops rows
// outside the book before calling.
Selection WithoutMourning(const AddressBook& book, const std::vector<std::uint32_t>& chosen, Season season) {
  Selection s;
  s.people.reserve(chosen.size());
  for (const std::uint32_t i : chosen) {
    if (book.MarksOf(i, season.year, season.current).season.mourning) {
      const Contact c = book.Person(i);
      // Place 2 is reported as row 3. The size_t 1 widens the sum first, so where size_t is 64
      // bits the largest place cannot wrap to row 0. A contact without a name goes by its office.
      s.leftOut.push_back({i + std::size_t{1}, c.name().empty() ? c.office() : c.name(), LeftOutReason::Mourning});
    } else {
      s.people.push_back(i);
    }
  }
  return s;
}

bool HasAddress(const Contact& c) {
  return !text::Trim(c.address1()).empty() || !text::Trim(c.address2()).empty();
}

Selection WithoutAddress(const AddressBook& book, const Selection& chosen) {
  Selection s;
  // Reasons found earlier are carried over first, so the summary lists them ahead of the people
  // without an address.
  s.leftOut = chosen.leftOut;
  for (const std::uint32_t i : chosen.people) {
    const Contact c = book.Person(i);
    if (HasAddress(c))
      s.people.push_back(i);
    else
      s.leftOut.push_back({i + std::size_t{1}, c.name().empty() ? c.office() : c.name(), LeftOutReason::NoAddress});
  }
  return s;
}

Selection SelectAll(const AddressBook& book, Season season) {
  std::vector<std::uint32_t> all(book.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint32_t>(i);
  return WithoutMourning(book, all, season);
}

Selection SelectMarked(const AddressBook& book, Season season) {
  return WithoutMourning(book, addressbook::PeopleMarkedForPrint(book), season);
}

Selection SelectFound(const AddressBook& book, TextView query, Season season) {
  const std::vector<char> hit = book.Matches(query);
  std::vector<std::uint32_t> found;
  // The index into hit is the place in the book, so the people found come out in file order.
  for (std::size_t i = 0; i < hit.size(); ++i)
    if (hit[i]) found.push_back(static_cast<std::uint32_t>(i));
  return WithoutMourning(book, found, season);
}

// Row 0 counts as outside the book just like a row past its end. With five people, rows 7 and 2
// give place 1 to print and row 7 left out without a name, there being no contact to take one
// from.
Selection SelectRows(const AddressBook& book, const std::vector<std::size_t>& rows, Season season) {
  std::vector<std::uint32_t> inBook;
  std::vector<LeftOut> past;
  for (const std::size_t row : rows) {
    if (row >= 1 && row <= book.size())
      inBook.push_back(static_cast<std::uint32_t>(row - 1));
    else
      past.push_back({row, {}, LeftOutReason::NoSuchRow});
  }
  Selection s = WithoutMourning(book, inBook, season);
  // Rows outside the book follow the people in mourning, whatever order the rows were typed in.
  s.leftOut.insert(s.leftOut.end(), past.begin(), past.end());
  return s;
}

namespace {

template <class Keep>
std::vector<std::uint32_t> PeopleWhere(const AddressBook& book, Season season, Keep keep) {
  std::vector<std::uint32_t> people;
  for (std::size_t i = 0; i < book.size(); ++i)
    if (keep(book.MarksOf(i, season.year, season.current))) people.push_back(static_cast<std::uint32_t>(i));
  return people;
}

}  // namespace

std::vector<std::uint32_t> PeopleUnsent(const AddressBook& book, Season season) {
  return PeopleWhere(book, season, [](const AddressBook::Marks& m) { return m.print && !m.season.sent; });
}

std::vector<std::uint32_t> PeopleToReply(const AddressBook& book, Season season) {
  return PeopleWhere(book, season, [](const AddressBook::Marks& m) { return m.season.received && !m.season.sent; });
}

std::vector<std::uint32_t> PeopleInMourning(const AddressBook& book, Season season) {
  return PeopleWhere(book, season, [](const AddressBook::Marks& m) { return m.season.mourning; });
}

// The group is formed before mourning is applied, so leftOut names only those mourners who would
// otherwise have had a card, not every mourner in the book.
Selection SelectUnsent(const AddressBook& book, Season season) {
  return WithoutMourning(book, PeopleUnsent(book, season), season);
}

Selection SelectReplies(const AddressBook& book, Season season) {
  return WithoutMourning(book, PeopleToReply(book, season), season);
}

// Builds the selection directly, because WithoutMourning would move all of these people to
// leftOut.
Selection SelectMourningCards(const AddressBook& book, Season season) {
  return Selection{PeopleInMourning(book, season), {}};
}

error::Result<std::size_t> MarkSent(AddressBook& book, const std::vector<std::uint32_t>& people, Season season) {
  std::vector<std::pair<std::size_t, Contact>> changes;
  for (const std::uint32_t i : people) {
    // A place past the book is skipped, and so is a person already marked, which keeps both out of
    // the count returned.
    if (i >= book.size() || book.MarksOf(i, season.year, season.current).season.sent) continue;
    Contact c = book.Person(i);
    // The contact's present season marks are read first and only sent is changed, so received and
    // mourning are written back as they were.
    addressbook::SeasonMarks m = addressbook::SeasonOf(c, season.year, season.current);
    m.sent = true;
    addressbook::SetSeason(c, m, season.current);
    changes.emplace_back(i, std::move(c));
  }
  // Until this call only copies have been edited. The count is returned only when the write
  // succeeds.
  if (const error::Result<void> written = book.SetMany(changes); !written) return written.error();
  return changes.size();
}

error::Result<std::vector<std::size_t>> ParseRowList(std::string_view list) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  // Rows beyond this are certainly past any book; the bound keeps a range from filling memory.
  constexpr std::size_t kLargestRow = 10'000'000;
  auto number = [&](std::string_view s) -> std::optional<std::size_t> {
    s = trim(s);
    std::size_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole item must be digits: "7x" stops the parse before the end, and a number too large
    // for size_t sets ec. Row 0 is refused here too, so the ranges below start at 1 or later.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 1 || v > kLargestRow) return std::nullopt;
    return v;
  };
  std::vector<std::size_t> rows;
  std::set<std::size_t> seen;
  if (trim(list).empty()) return error::RowListEmpty();
  while (true) {
    // Without a comma find gives npos and substr takes the rest of the list as the last item.
    // After a trailing comma, as in "1,", one more round sees an empty item and reports it as an
    // error.
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const std::size_t dash = item.find('-');
    // "3-7" splits into 3 and 7, while "5" has no dash and serves as both ends. Only the first
    // dash splits, so "3-7-9" fails on "7-9", and "-5" fails on its empty first half.
    const auto first = number(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(item.substr(dash + 1));
    if (!first || !last) return error::RowListItem(trim(item));
    if (*last < *first) return error::RowListBackwards(trim(item));
    // Rows keep the order of their first mention: "3-5,4,1" gives 3, 4, 5, 1. As repeats are
    // dropped, the result cannot outgrow kLargestRow however many ranges overlap.
    for (std::size_t r = *first; r <= *last; ++r)
      if (seen.insert(r).second) rows.push_back(r);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return rows;
}

layout::PostcardInput CardOf(const layout::PostcardInput& base, const Contact& c) {
  layout::PostcardInput in = base;
  in.SetRecipient(c, addressbook::EffectiveHonorific(c));
  // The book prints a joint name without an honorific of its own with 様.
  for (addressbook::JointName& j : in.joint)
    if (!j.name.empty() && j.honorific.empty()) j.honorific = U"様";
  return in;
}

Text PersonLine(std::size_t person, const Contact& c) {
  Text line = text::FromUtf8(std::to_string(person + 1)) + U" 行目";
  const Text& who = c.name().empty() ? c.office() : c.name();
  if (!who.empty()) line += U" " + who;
  return line;
}

// Works in two passes. The first pools the characters of all the cards by font and asks about each
// pool; the second goes back over the cards to find who holds a missing character. Both build the
// items with the same base and style, so they look at the same text.
Undrawable FindUndrawable(const AddressBook& book, const std::vector<std::uint32_t>& people,
                          const layout::PostcardInput& base, const NoFontHas& noFontHas, print::NumberStyle style) {
  layout::CardCharacters all;
  for (const std::uint32_t person : people) all.Add(layout::CardItems(CardOf(base, book.Person(person)), style));
  Undrawable out;
  for (const layout::CardCharacters::Font& f : all.fonts())
    for (const char32_t c : noFontHas(f.characters, f.font))
      if (out.characters.find(c) == Text::npos) out.characters += c;
  // With nothing missing, the second pass over the cards is not needed.
  if (out.characters.empty()) return out;
  for (const std::uint32_t person : people) {
    for (const layout::CardItem& item : layout::CardItems(CardOf(base, book.Person(person)), style)) {
      // The sender comes from base and is the same on every card, so a missing character there
      // would name everyone. It still appears in characters, which means people can be empty while
      // characters is not.
      const bool sender = item.item == layout::Item::SenderZip || item.item == layout::Item::SenderAddress1 ||
                          item.item == layout::Item::SenderAddress2 || item.item == layout::Item::SenderName;
      if (sender || (item.text + item.honorific).find_first_of(out.characters) == Text::npos) continue;
      out.people.push_back(person);
      break;
    }
  }
  return out;
}

std::vector<Text> UndrawableLines(const AddressBook& book, const Undrawable& u) {
  std::vector<Text> lines{error::NoFontHas(u.characters).message};
  for (std::size_t k = 0; k < u.people.size(); ++k) {
    // Five people are listed without "ほか"; a sixth replaces the remaining names with it.
    if (k == 5) {
      lines.push_back(U"ほか");
      break;
    }
    const Contact c = book.Person(u.people[k]);
    lines.push_back(text::FromUtf8(std::to_string(u.people[k] + 1)) + U" 行目 " +
                    (c.name().empty() ? c.office() : c.name()));
  }
  return lines;
}

Outcome DrawCards(print::Job& job, const layout::Layout& layout, std::size_t count,
                  const std::function<layout::PostcardInput(std::size_t)>& cardAt, int copies, const Progress& progress,
                  const WhoseCard& whose) {
  Outcome out;
  print::Device* d = job.device();
  // A job without a device gives an empty outcome: no cards, and not marked as cancelled.
  if (!d) return out;
  copies = std::clamp(copies, 1, kMostCopies);
  // What a fresh device starts with; a card leaves the font and colour of its last item behind.
  const Text font = d->FontName();
  const double size = d->FontSize();
  const std::int32_t rgb = d->ForeColor();
  bool firstPage = true;
  for (std::size_t i = 0; i < count; ++i) {
    const layout::PostcardInput in = cardAt(i);
    for (int copy = 0; copy < copies; ++copy) {
      // The new page comes before each page but the first, so the job ends without a blank sheet.
      // The device is then asked for again instead of reusing the pointer from the page before.
      if (!firstPage) job.NewPage();
      firstPage = false;
      d = job.device();
      d->SetFontName(font);
      d->SetFontSize(size);
      d->SetForeColor(rgb);
      std::vector<layout::FittedItem> fitted;
      std::vector<Text> notes = layout::DrawPostcard(*d, layout, in, layout::StationeryOf(layout.section()), &fitted);
      // The fitted items' notes come last; they are about this card alone.
      if (whose && !fitted.empty()) {
        const Text who = whose(i) + U"：";
        // With 5 notes and 2 fitted items, k starts at 3 and the first three notes stay general.
        // The min keeps the unsigned subtraction from wrapping if there are fewer notes than
        // fitted items.
        for (std::size_t k = notes.size() - std::min(fitted.size(), notes.size()); k < notes.size(); ++k)
          notes[k] = who + notes[k];
      }
      // Duplicates are dropped after the name is added, so further copies of a card add nothing,
      // yet two people with the same fitted note each keep theirs.
      for (Text& note : notes)
        if (std::find(out.notes.begin(), out.notes.end(), note) == out.notes.end())
          out.notes.push_back(std::move(note));
    }
    ++out.cards;
    if (progress && !progress(out.cards, count)) {
      // Stopping after the last card is not a cancellation, since nothing was left to draw.
      out.cancelled = out.cards < count;
      break;
    }
  }
  return out;
}

// Cards are built one at a time as DrawCards asks for them. The lambdas hold references to the
// arguments, which is enough because they are used only during this call.
Outcome DrawBatch(print::Job& job, const layout::Layout& layout, const AddressBook& book,
                  const std::vector<std::uint32_t>& people, const layout::PostcardInput& base, int copies,
                  const Progress& progress) {
  return DrawCards(
      job, layout, people.size(), [&](std::size_t i) { return CardOf(base, book.Person(people[i])); }, copies, progress,
      [&](std::size_t i) { return PersonLine(people[i], book.Person(people[i])); });
}

}  // namespace roviva::batch
