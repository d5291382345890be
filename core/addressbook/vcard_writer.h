// The cards of the people of a work file, as vCard 3.0.
#pragma once

#include <string>
#include <utility>

#include "core/addressbook/contact.h"

namespace roviva::addressbook {

// Returns true for a date as the import writes it (yyyy/mm/dd).
bool LooksLikeDate(TextView v);

// Returns a person's name cut at its first space into family and given name; nothing for a company
// (no name, or the name equal to the company).
std::pair<Text, Text> FamilyAndGiven(const Contact& c);

// Returns the vCard 3.0 of one person, lines ended by CR LF and folded at 75 bytes.
std::string VCardOf(const Contact& c);

}  // namespace roviva::addressbook
