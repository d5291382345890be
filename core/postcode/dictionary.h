// The postal-code dictionary: code to address, address to code, and the check of a code against an
// address, over dictionary files of lines "1000001 /東京都千代田区千代田/" (towns) and
// "1006051 /会社名 @ 住所/" (business codes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text.h"

namespace roviva::postcode {

// The files read when the settings name none.
inline constexpr const char* kDefaultFiles[] = {"/usr/share/skk/SKK-JISYO.zipcode",
                                                "/usr/share/skk/SKK-JISYO.office.zipcode"};

// One answer: the code, the address and, for a business code, the company.
struct Candidate {
  std::uint32_t code = 0;
  std::string address;  // UTF-8
  std::string office;   // UTF-8, empty for a town
  bool operator==(const Candidate&) const = default;
};

// What reading the files gave beside the entries.
struct LoadReport {
  std::size_t entries = 0;   // towns and businesses read
  std::size_t badLines = 0;  // lines that could not be read, over all files
  // One message a problem (a missing file, bad lines), Japanese, lines joined by CR LF.
  std::vector<text::Text> messages;
};

// The outcome of checking a (code, address) pair.
enum class CheckStatus {
  Fits,         // the address begins with one of the code's towns
  NoCode,       // the code box holds no seven-digit code
  UnknownCode,  // the dictionary does not know the code
  Mismatch,     // the code belongs elsewhere
};

struct CheckResult {
  CheckStatus status = CheckStatus::Fits;
  std::vector<Candidate> suggestions;  // the codes of the address, best first (empty when it fits)
};

class Dictionary {
 public:
  Dictionary() = default;
  Dictionary(Dictionary&&) noexcept = default;
  Dictionary& operator=(Dictionary&&) noexcept = default;

  // Reads the files; a missing or unreadable file and bad lines are told in the report, the sound
  // lines are kept. A file whose first line declares "coding: utf-8" is read as UTF-8, any other as
  // EUC-JIS-2004.
  static Dictionary Load(const std::vector<std::string>& files, LoadReport* report = nullptr);

  // Loads as Load does through an index file of the entries kept at indexPath: it is used when it
  // was made from files of the same names, sizes and modification times, and made (atomically)
  // otherwise; an index that cannot be read or written is passed over.
  static Dictionary LoadIndexed(const std::vector<std::string>& files, const std::string& indexPath,
                                LoadReport* report = nullptr);

  // Reads dictionary text given as bytes (for tests and fuzzing); name is used in the messages.
  void AddBytes(std::string_view bytes, std::string_view name, LoadReport* report = nullptr);

  // Puts the indexes in order after AddBytes; Load does it itself.
  void Finish();

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // The towns and businesses of a code typed in any of the usual ways; empty when unknown or not a
  // code. Towns come first, in the file's order.
  std::vector<Candidate> ByCode(std::string_view typedCode) const;
  std::vector<Candidate> ByCode(std::uint32_t code) const;

  // The codes of an address: the towns of the longest dictionary address the typed one begins with;
  // before them the business codes whose company matches the company given and whose address lies
  // in that town, the nearest address first.
  std::vector<Candidate> ByAddress(std::string_view address, std::string_view company = {}) const;

  // Checks whether the code belongs to the address; the suggestions are the codes of the address.
  CheckResult Check(std::string_view typedCode, std::string_view address, std::string_view company = {}) const;

 private:
  struct Entry {
    std::uint32_t code;
    std::uint32_t address, addressLength;  // in text_
    std::uint32_t office, officeLength;    // in text_, length 0 for a town
    std::uint32_t key, keyLength;          // in keys_: the comparison form of the address
  };
  // One piece of a file read on its own: its entries in the piece's order, its bad lines.
  struct Part;
  static Part ReadPart(std::string_view bytes, const char* encoding);
  // Puts the entries of a part after those read so far.
  void Append(Dictionary&& part);
  static void TellProblems(std::string_view name, bool undecodable, std::size_t badLines, LoadReport& report);
  // The index file: the state of the source files, the report and the tables as they lie in memory.
  std::string IndexBytes(const std::string& stamp, const LoadReport& report) const;
  bool FromIndex(std::string_view bytes, const std::string& stamp, LoadReport* report);
  // Reads the entries of the decoded text from base on.
  void ParseFrom(std::size_t base, LoadReport* report);
  std::string_view AddressOf(const Entry& e) const {
    return std::string_view(text_).substr(e.address, e.addressLength);
  }
  std::string_view OfficeOf(const Entry& e) const { return std::string_view(text_).substr(e.office, e.officeLength); }
  std::string_view KeyOf(const Entry& e) const { return std::string_view(keys_).substr(e.key, e.keyLength); }
  Candidate CandidateOf(const Entry& e) const;
  // The entries of the town whose key is the longest the normalised address begins with.
  std::vector<std::uint32_t> LongestTown(std::string_view key, std::size_t* matched) const;

  std::string text_;                    // the decoded files and the cleaned addresses, UTF-8
  std::string keys_;                    // comparison forms
  std::vector<Entry> entries_;          // by code
  std::vector<std::uint32_t> towns_;    // open-addressing table of town keys: entry index + 1, 0 free
  std::vector<std::uint32_t> offices_;  // business entries by key
  std::vector<std::size_t> runs_;       // where each file's entries begin, until Finish
  std::size_t longestKey_ = 0;
};

struct Dictionary::Part {
  Dictionary dictionary;
  std::size_t badLines = 0;
  bool decoded = true;
};

// Checks a (code, address) pair against a dictionary, for the address book and the batch print:
// the code as typed in the postal-code box, the address lines as typed.
CheckResult CheckPostcode(const Dictionary& dictionary, text::TextView zip, text::TextView address);

}  // namespace roviva::postcode
