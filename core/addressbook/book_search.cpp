// The address book's search forms: kept one a person, scanned for a search, read for the orders.
#include <algorithm>
#include <cstring>

#include "core/addressbook/book.h"

namespace roviva::addressbook {

// The marks keep a search from matching across two fields or two people. The segment numbers given
// to Segment count these fields in order, so a change to kSearched moves them. The postal code's
// digits come last, without a hyphen: "123-4567" is kept as "1234567".
void AddressBook::AppendKey(const Contact& c, std::string& out) const {
  for (const Column col : kSearched) {
    AppendSearchForm(c[col], out);
    out += kFieldMark;
  }
  out += DigitsOnly(SearchForm(c.zip()));
  out += kPersonMark;
}

std::string_view AddressBook::Key(std::size_t i) const {
  return std::string_view(keys_).substr(keyStart_[i], keyStart_[i + 1] - keyStart_[i]);
}

// Skips k field marks, then cuts at the next mark of either kind, because the last segment ends
// with the person mark. The view points into keys_ and is not to be kept past a change of the
// keys.
std::string_view AddressBook::Segment(std::size_t i, std::size_t k) const {
  std::string_view key = Key(i);
  for (std::size_t s = 0; s < k; ++s) key.remove_prefix(key.find(kFieldMark) + 1);
  const std::size_t end = key.find_first_of("\x1F\x1E");
  return key.substr(0, end);
}

void AddressBook::PutKey(std::size_t i, const std::string& key, bool insert) {
  ++generation_;
  const std::uint64_t start = keyStart_[i];
  const std::uint64_t oldLength = insert ? 0 : keyStart_[i + 1] - start;
  keys_.replace(start, oldLength, key);
  const std::int64_t delta = static_cast<std::int64_t>(key.size()) - static_cast<std::int64_t>(oldLength);
  // With starts {0, 5, 9}, a 4-byte key inserted at 1 gives {0, 5, 5, 9}, and the loop below makes
  // it {0, 5, 9, 13}. An i equal to the number of people appends.
  if (insert) keyStart_.insert(keyStart_.begin() + static_cast<std::ptrdiff_t>(i) + 1, start);
  for (std::size_t k = i + 1; k < keyStart_.size(); ++k) keyStart_[k] += delta;
}

void AddressBook::EraseKey(std::size_t i) {
  ++generation_;
  const std::uint64_t start = keyStart_[i];
  const std::uint64_t length = keyStart_[i + 1] - start;
  keys_.erase(start, length);
  // Erasing person 0 from starts {0, 5, 9} leaves {0, 9}, which the loop turns into {0, 4}.
  keyStart_.erase(keyStart_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  for (std::size_t k = i + 1; k < keyStart_.size(); ++k) keyStart_[k] -= length;
}

std::vector<char> AddressBook::Matches(TextView query) const {
  std::vector<char> hit(people_.size(), 0);
  const std::string needle = SearchForm(query);
  if (needle.empty()) {
    std::fill(hit.begin(), hit.end(), 1);
    return hit;
  }
  auto scan = [&](const std::string& n, bool zipOnly) {
    const std::string_view keys(keys_);
    std::size_t at = 0;
    std::size_t person = 0;  // the matches come in order: the person is found by walking forward
    while (at < keys.size()) {
      const std::size_t found = FindBytes(keys.substr(at), n);
      if (found == std::string_view::npos) break;
      const std::uint64_t pos = at + found;
      while (keyStart_[person + 1] <= pos) ++person;
      const std::size_t next = keyStart_[person + 1];
      if (zipOnly && !hit[person]) {
        // Only the postal code's digits follow the last field mark of a person.
        const std::size_t digits = keys.substr(0, next).rfind(kFieldMark);
        // The match lies in an earlier field, which this scan must not count. The search goes on
        // at the digits of the same person, who may still match there.
        if (digits >= pos) {
          at = digits + 1;
          continue;
        }
      }
      hit[person] = 1;
      // One match settles a person, so the scan jumps to the next person's key.
      at = next;
    }
  };
  scan(needle, false);
  // "123-4567" cannot be found among the digits kept without hyphens, so "1234567" is looked for
  // as well, in the postal codes alone; elsewhere it could hit part of a telephone number.
  if (needle.find('-') != std::string::npos && IsDigitsAndHyphens(needle)) scan(DigitsOnly(needle), true);
  return hit;
}

bool AddressBook::KanaOrNameBeginsWith(std::size_t i, std::string_view form) const {
  if (i >= people_.size()) return false;
  return Segment(i, kKanaSegment).starts_with(form) || Segment(i, kNameSegment).starts_with(form);
}

std::vector<std::uint32_t> AddressBook::Order(BookSort sort) const {
  std::vector<std::uint32_t> order(people_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  if (sort == BookSort::File) return order;
  // Indexed by person, not by position in order, so the keys stay put while order is sorted.
  std::vector<std::string_view> keys(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (sort == BookSort::Zip) {
      keys[i] = Segment(i, kZipDigitsSegment);
    } else {
      keys[i] = Segment(i, kKanaSegment);
      if (keys[i].empty()) keys[i] = Segment(i, kNameSegment);
    }
  }
  // People without the sort's value come last.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    // When just one of the two has a key, that one goes first; otherwise the bytes of the search
    // forms are compared. Equal keys keep the file order, as order starts out rising and the sort
    // is stable.
    if (keys[a].empty() != keys[b].empty()) return keys[b].empty();
    return keys[a] < keys[b];
  });
  return order;
}

void BookView::Set(BookSort sort, TextView query) {
  sort_ = sort;
  query_ = Text(query);
  Refresh();
}

void BookView::Refresh() {
  const std::pair<BookSort, std::uint64_t> of{sort_, book_.generation()};
  // An empty orderOf_ differs from any pair, so the first call always sorts. Later a new
  // generation or another order does; a changed query alone does not.
  if (orderOf_ != of) {
    order_ = book_.Order(sort_);
    orderOf_ = of;
  }
  const std::vector<char> hit = book_.Matches(query_);
  shown_.clear();
  for (const std::uint32_t p : order_)
    if (hit[p]) shown_.push_back(p);
}

std::optional<std::size_t> BookView::RowOf(std::size_t person) const {
  // Walks the shown people from the top, so the cost grows with the length of the view.
  for (std::size_t r = 0; r < shown_.size(); ++r)
    if (shown_[r] == person) return r;
  return std::nullopt;
}

std::vector<std::uint32_t> PeopleOfRows(const BookView& view, const std::vector<std::size_t>& rows) {
  std::vector<std::uint32_t> people;
  // A row given twice yields its person twice.
  for (const std::size_t r : rows)
    if (r < view.shown().size()) people.push_back(view.shown()[r]);
  return people;
}

std::vector<std::uint32_t> PeopleMarkedForPrint(const AddressBook& book) {
  std::vector<std::uint32_t> people;
  for (std::size_t i = 0; i < book.size(); ++i)
    if (book.Person(i).print) people.push_back(static_cast<std::uint32_t>(i));
  return people;
}

}  // namespace roviva::addressbook
