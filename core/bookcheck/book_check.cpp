#include "core/bookcheck/book_check.h"

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <span>
#include <system_error>

#include "core/addressbook/ordered_work.h"
#include "core/postcode/normalise.h"

namespace roviva::bookcheck {

namespace {

// Work-file columns read: 郵便番号, 住所1, 住所2, 会社名.
constexpr std::array<addressbook::Column, 4> kColumns = {addressbook::Column::Zip, addressbook::Column::Address1,
                                                         addressbook::Column::Address2, addressbook::Column::Office};

// True when the text holds nothing but blanks, ASCII or full-width.
bool Blank(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n') {
      ++i;
    } else if (s.substr(i).starts_with("\u3000")) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::vector<std::uint32_t> Codes(const std::vector<postcode::Candidate>& candidates) {
  std::vector<std::uint32_t> codes;
  for (const postcode::Candidate& c : candidates)
    if (std::find(codes.begin(), codes.end(), c.code) == codes.end()) codes.push_back(c.code);
  return codes;
}

}  // namespace

std::string_view ProblemName(Problem p) {
  switch (p) {
    case Problem::Missing:
      return "missing";
    case Problem::Unknown:
      return "unknown";
    case Problem::Mismatch:
      break;
  }
  return "mismatch";
}

std::optional<Finding> CheckOne(const postcode::Dictionary& d, std::string_view zip, std::string_view address,
                                std::string_view company) {
  if (d.empty()) return std::nullopt;  // nothing to check against: no dictionary says every code is wrong
  if (Blank(zip)) {
    // Without a code only an address the dictionary can give a code to is worth telling.
    if (Blank(address)) return std::nullopt;
    return Finding{0, Problem::Missing, Codes(d.ByAddress(address, company))};
  }
  postcode::CheckResult r = d.Check(zip, address, company);
  if (r.status == postcode::CheckStatus::Mismatch &&
      postcode::PrefectureOf(postcode::NormaliseAddress(address)).empty()) {
    // An address without its prefecture ("千代田区丸の内…") is read in the prefecture of the code first.
    const std::vector<postcode::Candidate> towns = d.ByCode(zip);
    if (!towns.empty()) {
      const std::string whole = std::string(postcode::PrefectureOf(towns.front().address)) + std::string(address);
      postcode::CheckResult other = d.Check(zip, whole, company);
      if (other.status == postcode::CheckStatus::Fits) return std::nullopt;
      if (!other.suggestions.empty()) r.suggestions = std::move(other.suggestions);
    }
  }
  if (r.status == postcode::CheckStatus::Fits) return std::nullopt;
  const Problem p = r.status == postcode::CheckStatus::Mismatch ? Problem::Mismatch : Problem::Unknown;
  return Finding{0, p, Codes(r.suggestions)};
}

namespace {

std::optional<Finding> CheckAt(const postcode::Dictionary& d, const addressbook::AddressBook& book, std::uint32_t p,
                               std::vector<std::string>& fields, std::string& address) {
  book.FieldsOf(p, kColumns, fields);
  address = fields[1];
  address += fields[2];
  std::optional<Finding> f = CheckOne(d, fields[0], address, fields[3]);
  if (f) f->person = p;
  return f;
}

std::vector<Finding> CheckRange(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                                std::span<const std::uint32_t> people, const std::atomic<bool>* stop) {
  std::vector<Finding> found;
  std::vector<std::string> fields;
  std::string address;
  for (std::size_t k = 0; k < people.size(); ++k) {
    if (stop && k % 512 == 0 && stop->load(std::memory_order_relaxed)) break;
    if (people[k] >= book.size()) continue;
    if (std::optional<Finding> f = CheckAt(d, book, people[k], fields, address)) found.push_back(std::move(*f));
  }
  return found;
}

}  // namespace

std::vector<Finding> CheckPeople(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                                 const std::vector<std::uint32_t>& people, const std::atomic<bool>* stop) {
  // A large book is checked in pieces side by side; the pieces' findings follow each other in order.
  if (d.empty()) return {};
  constexpr std::size_t kPiece = 8192;
  // The processors this process may run on, not those of the machine: pinned to one, it runs alone.
  const std::size_t threads = std::clamp<std::size_t>(addressbook::Processors(), 1, 8);
  const std::size_t pieces = std::min(threads, (people.size() + kPiece - 1) / kPiece);
  if (pieces <= 1) return CheckRange(d, book, people, stop);
  const std::size_t each = (people.size() + pieces - 1) / pieces;
  std::vector<std::future<std::vector<Finding>>> parts;
  for (std::size_t at = 0; at < people.size(); at += each) {
    const std::span<const std::uint32_t> range(people.data() + at, std::min(each, people.size() - at));
    try {
      parts.push_back(std::async(std::launch::async, CheckRange, std::cref(d), std::cref(book), range, stop));
    } catch (const std::system_error&) {
      parts.push_back(std::async(std::launch::deferred, CheckRange, std::cref(d), std::cref(book), range, stop));
    }
  }
  std::vector<Finding> found;
  for (auto& part : parts) {
    std::vector<Finding> got = part.get();
    found.insert(found.end(), std::make_move_iterator(got.begin()), std::make_move_iterator(got.end()));
  }
  return found;
}

std::optional<Finding> CheckPerson(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                                   std::size_t person) {
  if (person >= book.size()) return std::nullopt;
  std::vector<std::string> fields;
  std::string address;
  return CheckAt(d, book, static_cast<std::uint32_t>(person), fields, address);
}

std::vector<Finding> CheckBook(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                               const std::atomic<bool>* stop) {
  std::vector<std::uint32_t> all(book.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint32_t>(i);
  return CheckPeople(d, book, all, stop);
}

std::size_t CountDisagreeing(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                             const std::vector<std::uint32_t>& people, std::vector<Finding>* findings) {
  std::vector<Finding> found = CheckPeople(d, book, people);
  const std::size_t n = found.size();
  if (findings) *findings = std::move(found);
  return n;
}

text::Text FindingText(const Finding& f) {
  text::Text t;
  switch (f.problem) {
    case Problem::Missing:
      t = U"郵便番号がありません";
      break;
    case Problem::Unknown:
      t = U"郵便番号が辞書にありません";
      break;
    case Problem::Mismatch:
      t = U"郵便番号が住所と合いません";
      break;
  }
  if (f.suggestions.empty()) return t + U"（住所からは郵便番号が見つかりません）";
  t += U"（辞書では ";
  for (std::size_t k = 0; k < f.suggestions.size() && k < 3; ++k) {
    if (k > 0) t += U"、";
    t += text::FromUtf8(postcode::FormatCode(f.suggestions[k]));
  }
  if (f.suggestions.size() > 3) t += U" ほか";
  return t + U"）";
}

text::Text FindingLine(const addressbook::AddressBook& book, const Finding& f) {
  const addressbook::Contact c = book.Person(f.person);
  text::Text line =
      text::FromUtf8(std::to_string(f.person + 1)) + U" 行目 " + (c.name().empty() ? c.office() : c.name());
  if (!c.zip().empty()) line += U" 〒" + c.zip();
  return line + U" " + FindingText(f);
}

addressbook::Contact WithCode(const addressbook::Contact& c, std::uint32_t code) {
  addressbook::Contact out = c;
  out.zip() = text::FromUtf8(postcode::FormatCode(code));
  return out;
}

}  // namespace roviva::bookcheck
