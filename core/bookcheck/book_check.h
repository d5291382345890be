// The postal codes of the address book's people checked against their addresses with the postal-code
// dictionary, for the book window's marks, `roviva book check` and the count before a batch prints.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/book.h"
#include "core/postcode/dictionary.h"

namespace roviva::bookcheck {

// What is wrong with a person's postal code.
enum class Problem : std::uint8_t {
  Missing,   // no code, though there is an address
  Unknown,   // a code the dictionary does not know, or no seven-digit code at all
  Mismatch,  // a known code of another place: the address begins with none of its towns
};

// Returns the name of a problem as `roviva book check` prints it: missing, unknown, mismatch.
std::string_view ProblemName(Problem p);

// A person whose code and address disagree.
struct Finding {
  std::uint32_t person = 0;  // the place in the book (0 is the first person)
  Problem problem = Problem::Unknown;
  // The dictionary's codes for the address, best first, each once; empty when it knows none.
  std::vector<std::uint32_t> suggestions;
  bool operator==(const Finding&) const = default;
};

// Checks one code as typed against an address (UTF-8); company picks business codes among the
// suggestions. Nothing when they fit, when there is neither code nor address to check, or when the
// dictionary is empty.
std::optional<Finding> CheckOne(const postcode::Dictionary& d, std::string_view zip, std::string_view address,
                                std::string_view company = {});

// Checks the people of the book given by place (in the order given; places past the book are
// passed over) and returns those whose code and address disagree, in that order. The address is
// address lines 1 and 2 together. Only the four fields a check needs are decoded. When stop turns
// true the check ends early and returns what it found so far.
std::vector<Finding> CheckPeople(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                                 const std::vector<std::uint32_t>& people, const std::atomic<bool>* stop = nullptr);

// Checks one person of the book, as CheckPeople does.
std::optional<Finding> CheckPerson(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                                   std::size_t person);

// Checks every person of the book.
std::vector<Finding> CheckBook(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                               const std::atomic<bool>* stop = nullptr);

// Returns how many people of a selection have a code that disagrees with their address, for the
// question before cards are printed; the findings themselves go to *findings when asked for.
std::size_t CountDisagreeing(const postcode::Dictionary& d, const addressbook::AddressBook& book,
                             const std::vector<std::uint32_t>& people, std::vector<Finding>* findings = nullptr);

// Returns the line a window shows for a finding: what is wrong and the suggested code, Japanese
// ("郵便番号が住所と合いません（辞書では 100-0005）").
text::Text FindingText(const Finding& f);

// Returns one line naming the person and the finding, for a list of them
// ("3 行目 山田 太郎 〒100-0001 郵便番号が住所と合いません（辞書では 100-0005）").
text::Text FindingLine(const addressbook::AddressBook& book, const Finding& f);

// Returns the person with the suggested code put in the postal-code box, as it is printed
// ("100-0005").
addressbook::Contact WithCode(const addressbook::Contact& c, std::uint32_t code);

}  // namespace roviva::bookcheck
