// People an append would bring into the book a second time: the rule that tells that a person is
// already there, and an append that finds them before the book is written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/addressbook/book.h"
#include "core/addressbook/contact.h"
#include "core/addressbook/file_user.h"
#include "core/addressbook/import_target.h"

namespace roviva::addressbook {

// A person about to be appended who is in the book already.
struct AlreadyInBook {
  std::size_t person = 0;    // the person's place among those appended
  std::size_t existing = 0;  // the place of the book's person they match
};

// Returns true when two entries are one person: the same name (the company where there is none) and
// the same address, or the same name and the same postal code. Widths, kana forms, blanks and
// letter case do not count; an empty name, address or code matches nothing.
bool SamePerson(const Contact& a, const Contact& b);

// Returns the people of incoming who are the same person as one of the book's, each with one they
// match (of the same address rather than the same code), in the order of incoming.
std::vector<AlreadyInBook> FindAlreadyInBook(const AddressBook& book, const AddressBook& incoming);

// Returns how the messages name a person found in the book already: the name (the company where there
// is none), then the postal code and the address in brackets ("鈴木 花子（〒2223333 川崎市麻生区2）").
Text AlreadyInBookLine(const Contact& c);

// What an append reads: an address book as the import reads it (CSV or vCard), or a text of people
// separated by blank lines as the converter converts it.
enum class AppendSource { AddressBook, PlainText };

// An append that first reads the source into a file of its own, in a folder of its own among the
// system's temporary files (removed whole with the append), so the people the book holds already can
// be named before the book is written; then the book is written once (its backup kept as by any
// import), with them left out or not.
class CheckedAppend {
 public:
  CheckedAppend(std::string source, std::string workFile, ImportOptions options = {},
                AppendSource kind = AppendSource::AddressBook);
  ~CheckedAppend();
  CheckedAppend(const CheckedAppend&) = delete;
  CheckedAppend& operator=(const CheckedAppend&) = delete;

  // Reads the source as the import (or the converter) does, every message told but the encoding of
  // the file of its own, and finds the people already in the book; the import's error when the source
  // could not be read, and IsWorkFile when it is the work file itself (nothing to append).
  ImportResult Read(FileUser& user);
  // Returns the people read, and those of them the book holds already.
  const AddressBook& incoming() const { return incoming_; }
  const std::vector<AlreadyInBook>& already() const { return already_; }
  // Appends the people read after the book's people, those already there left out when asked;
  // returns the rows appended (NothingNew when every person read was left out: nothing written), or
  // the import's error with the work file as it was (the user told).
  ImportResult Append(bool leaveOutAlreadyThere, FileUser& user);

 private:
  std::string source_, workFile_, folder_, read_;
  ImportOptions options_;
  AppendSource kind_;
  AddressBook incoming_;
  std::vector<AlreadyInBook> already_;
};

}  // namespace roviva::addressbook
