// The address book over the work file: every person of it, found, sorted, changed and written back at
// once, with the rows nobody touched kept byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/search_form.h"
#include "core/addressbook/work_file.h"
#include "core/error/result.h"
#include "core/text/file_io.h"
#include "core/text/file_text.h"

namespace roviva::addressbook {

// The orders the book can be shown in.
enum class BookSort { File, Kana, Zip };
// Returns the name of an order as the settings file and the command line write it.
std::string_view BookSortName(BookSort s);
// Returns the order of a name ("file", "kana", "zip"), nothing for any other.
std::optional<BookSort> BookSortFromName(std::string_view name);

// Why a line of the work file holds nobody the book can show.
enum class BadLineReason { TooLong, TooManyFields, UnclosedQuote, BadBytes, OtherEncoding };

// A line that was kept in the file but not read as a person; line 1 is the heading.
struct BadLine {
  std::size_t line = 0;
  BadLineReason reason = BadLineReason::UnclosedQuote;
};

// Returns the message naming the lines that were not read, lines joined by CR LF.
Text BadLinesMessage(const std::vector<BadLine>& bad);

// Why a change is refused whose line would not read back as a person (too long, or too many columns).
inline constexpr TextView kRowWouldNotRead =
    U"この変更を書き込むと、行が長すぎるか項目が多すぎて読み込めなくなるため、書き込みませんでした。";

// Why nothing can be undone: no backup of the book.
inline constexpr TextView kNothingToUndo = U"元に戻せる変更がありません。";

// A line longer than this many characters is not read as a person (characters, so that a line
// keeps reading when the file turns from code page 932 to UTF-8).
inline constexpr std::size_t kBookLineLimit = 1'000'000;
// A line of this many fields or more is not read as a person.
inline constexpr std::size_t kBookFieldLimit = 300;

// The work file's people in file order. Each change is written to the file at once, atomically,
// under the work file's lock. When another program changed the file since it was read, the book
// reads it again and makes the change on what it holds now: a person changed, copied or removed is
// found there by their contents (a Gone error when they are no longer there).
//
// A change that fails returns the book's error, and nothing is written:
//   Changed     (error::BookReplaced) the file was replaced since it was read; the book is read again
//   Gone        (error::PersonGone) the file changed meanwhile and no longer holds the person; the book
//               is the new file
//   NotFound    (error::NoSuchPerson) no person at that place
//   Unwritable  (error::BookUnwritable, with the reason) the file could not be written (or read
//               again); it is as it was, and so is the book (read again)
class AddressBook {
 public:
  AddressBook() = default;
  AddressBook(const AddressBook&) = delete;
  AddressBook& operator=(const AddressBook&) = delete;

  // Reads the work file; a Missing error (error::BookMissing) when there is none, the book then an
  // empty one that its first change creates; an Unreadable one (error::BookUnreadable, with the
  // reason) when it cannot be read.
  error::Result<void> Open(const std::string& path);
  const std::string& path() const { return path_; }

  // The number of people.
  std::size_t size() const { return people_.size(); }
  // Returns person i (0 is the first).
  Contact Person(std::size_t i) const;
  // Puts the given columns of person i into utf8, in the order asked, as UTF-8; only those fields are
  // decoded. Safe beside other readers.
  void FieldsOf(std::size_t i, std::span<const Column> columns, std::vector<std::string>& utf8) const;
  // The marks of a person that the batches and the book window's columns ask for, of one season.
  struct Marks {
    bool print = true;
    SeasonMarks season;
  };
  // Returns the print mark of person i and their marks in a season (the year-less 喪中 counted in the
  // current one), reading only those cells. Safe beside other readers.
  Marks MarksOf(std::size_t i, int year, int current) const;
  // Returns the years of the seasons the file has columns for, rising.
  std::vector<int> SeasonYears() const;
  // Returns the work-file line number of person i (the heading is line 1).
  std::size_t LineOf(std::size_t i) const;
  // True when the file has a heading line; Heading() returns it.
  bool hasHeading() const { return hasHeading_; }
  Text Heading() const { return hasHeading_ ? RowText(heading_) + headingTail_ : Text(); }
  // The lines kept but not read, in file order.
  const std::vector<BadLine>& badLines() const { return bad_; }

  // True when the file on disk is no longer the one read or last written.
  bool ReplacedOnDisk() const { return text::StampOf(path_) != stamp_; }
  // True once the last write had to turn the file into UTF-8 (a character code page 932 lacks).
  bool turnedUtf8() const { return turnedUtf8_; }
  // Returns the row (as written) that made the file turn UTF-8, for WorkFileUtf8Notice.
  const Text& utf8Row() const { return utf8Row_; }
  // True when the last change was made to a newer file than the one read (another program had
  // changed it), or found it no longer holding the person.
  bool reapplied() const { return reapplied_; }
  // Returns the place of the person the last change was made to, which moves when it was re-applied.
  std::size_t lastPlace() const { return lastPlace_; }
  // Returns the place of a person equal to who, the one nearest to near, or nothing.
  std::optional<std::size_t> Find(const Contact& who, std::size_t near) const;

  // Appends a person at the end; returns the new person's place.
  error::Result<std::size_t> Add(const Contact& c);
  // Inserts a copy of person i right after it.
  error::Result<void> Duplicate(std::size_t i);
  // Replaces person i.
  error::Result<void> Set(std::size_t i, const Contact& c);
  // Removes person i.
  error::Result<void> Remove(std::size_t i);
  // Puts back the book as it was before the last change, from the backup that change kept, and keeps
  // the book it replaces as the backup in turn (so a second call does the change again); the book is
  // read again. Changed when the file changed since it was read; Unwritable with the reason
  // (kNothingToUndo without a backup) when there is no backup or the files cannot be written.
  error::Result<void> RestoreBackup();
  // Removes several people (places in the book as it is now) in one write.
  error::Result<void> RemoveMany(std::vector<std::size_t> people);
  // Replaces several people (place, new person) with one write of the file, each found again as Set
  // finds a person in a file changed meanwhile; nothing is changed when one place holds nobody
  // (NotFound), one is no longer there (Gone) or a row would not read back (Unwritable).
  error::Result<void> SetMany(std::span<const std::pair<std::size_t, Contact>> changes);

  // Returns for every person whether the text occurs in their name, kana, company, address or
  // postal code (a postal code with or without its hyphen); all match an empty text.
  std::vector<char> Matches(TextView query) const;
  // Returns true when the search form of person i's kana or name begins with the given search form
  // (SearchForm of a text).
  bool KanaOrNameBeginsWith(std::size_t i, std::string_view form) const;
  // Returns the people in the given order (ties in file order).
  std::vector<std::uint32_t> Order(BookSort sort) const;
  // Returns a number that changes whenever the people, their order or their search forms may have
  // changed (every read and every change).
  std::uint64_t generation() const { return generation_; }

 private:
  enum class Kind : std::uint8_t { Person, Blank, Bad };
  struct Row {
    std::uint64_t offset = 0;  // the line's bytes in data_
    std::uint64_t length = 0;
    std::int32_t edit = -1;  // the line written anew, an index of edits_
    Kind kind = Kind::Person;
  };

  error::Result<void> Read();
  void Clear();
  Text RowText(const Row& r) const;
  FieldArray RowFields(const Row& r) const;
  void AppendKey(const Contact& c, std::string& out) const;
  void AppendKey(std::string_view bytes, std::string& out) const;
  std::string_view Key(std::size_t i) const;
  std::string_view Segment(std::size_t i, std::size_t k) const;
  void RebuildPeople();
  void PutKey(std::size_t i, const std::string& key, bool insert);
  void EraseKey(std::size_t i);
  Text ComposeRow(const Contact& c, const Row* old);
  // Puts the new row of person i in place of the old one, with its search form.
  void PutRow(std::size_t i, Text row, const Contact& c);
  error::Result<void> CatchUp(const text::FileLock& lock, std::span<std::size_t> people);
  error::Result<void> CatchUp(const text::FileLock& lock, std::size_t* person);
  error::Result<void> Write(const text::FileLock& lock);
  // Returns the outcome of a write, the book read again after a failure.
  error::Result<void> Changed(error::Result<void> written);
  // Returns whether a composed row would read back as a person: the Unwritable error of
  // kRowWouldNotRead when it would not.
  error::Result<void> ReadsBack(TextView row) const;
  // Returns the error of a write that failed for the reason given.
  error::Error Unwritable(std::string_view why) const;

  std::string path_;
  std::string data_;  // the file's bytes (UTF-16 files: as UTF-8)
  text::Encoding encoding_ = text::Encoding::Cp932;
  text::FileStamp stamp_;
  Row heading_;
  Text headingTail_;  // headings added after the file's own heading, which keeps its bytes
  bool hasHeading_ = false;
  bool headingUnclosed_ = false;
  std::size_t headingFields_ = 0;
  BookColumnPlaces places_;
  std::vector<Row> rows_;                // every line after the heading
  std::vector<Text> edits_;              // lines written anew
  std::vector<std::uint32_t> people_;    // the rows that are people
  std::string keys_;                     // the search forms of the people, one after another
  std::vector<std::uint64_t> keyStart_;  // where each person's search form starts; one more at the end
  std::vector<BadLine> bad_;
  bool turnedUtf8_ = false;
  Text utf8Row_;
  bool reapplied_ = false;
  std::size_t lastPlace_ = 0;
  std::uint64_t generation_ = 0;
};

// What the book window shows: the people matching a search text, in the chosen order.
class BookView {
 public:
  explicit BookView(const AddressBook& book) : book_(book) {}
  // Sets the order and the search text, then computes the shown people.
  void Set(BookSort sort, TextView query);
  // Computes the shown people again; the order is sorted again only when the book changed.
  void Refresh();
  BookSort sort() const { return sort_; }
  const Text& query() const { return query_; }
  // The people shown, as book places, top to bottom.
  const std::vector<std::uint32_t>& shown() const { return shown_; }
  // Returns the view row of a person, nothing when not shown.
  std::optional<std::size_t> RowOf(std::size_t person) const;

 private:
  const AddressBook& book_;
  BookSort sort_ = BookSort::File;
  Text query_;
  // The book's people in the order sort_, kept while the book stays as it was: a keystroke filters
  // them instead of sorting the whole book again.
  std::vector<std::uint32_t> order_;
  std::optional<std::pair<BookSort, std::uint64_t>> orderOf_;  // the order and book generation of order_
  std::vector<std::uint32_t> shown_;
};

// Returns the people of the given view rows, in the order given, rows outside the view left out.
std::vector<std::uint32_t> PeopleOfRows(const BookView& view, const std::vector<std::size_t>& rows);
// Returns the people whose print mark is on, in file order.
std::vector<std::uint32_t> PeopleMarkedForPrint(const AddressBook& book);

}  // namespace roviva::addressbook
