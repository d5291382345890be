// Japan Post's postal-code files as they are downloaded: the towns (KEN_ALL.CSV in code page 932,
// utf_ken_all.csv in UTF-8, and the monthly add_YYMM and del_YYMM), the business codes (JIGYOSYO.CSV,
// jadd and jdel), and the zip archives they come in. Each is recognised by its content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"

namespace roviva::postcode {

// What a file holds, told from its bytes.
enum class SourceKind : std::uint8_t {
  Skk,      // lines "1000001 /東京都千代田区千代田/"
  Towns,    // Japan Post's town records (15 fields)
  Offices,  // Japan Post's business records (13 fields)
  Archive,  // a zip archive of such files
  Unknown,  // none of these
};

// One record read: a town or a business, or the removal of one (a 廃止 record of the monthly files).
struct PostRecord {
  std::uint32_t code = 0;
  std::string address;               // prefecture, city and town joined as written, UTF-8
  std::string office;                // the company, empty for a town
  std::vector<std::string> aliases;  // other ways the address is written (with a Kyoto street)
  bool removal = false;              // the record takes the same record of earlier data away
  bool catchAll = false;             // the city's own code: 以下に掲載がない場合 and the like
};

// The records of one file and what could not be read.
struct PostRead {
  std::vector<PostRecord> records;
  std::size_t badLines = 0;
  bool decoded = true;  // false when the bytes are neither UTF-8 nor code page 932
};

// One file inside an archive.
struct ArchiveMember {
  std::string name;
  std::string bytes;
  std::int64_t modified = 0;  // seconds since the epoch
};

// The most an archive member may unpack to: the largest of Japan Post's files is about 20 MB.
inline constexpr std::size_t kMaxMemberBytes = std::size_t{128} << 20;

// Returns what the bytes of a file hold, by their first record.
SourceKind Recognise(std::string_view bytes);

// Reads Japan Post's town records; a town the file continues over several records is joined, the
// parentheses are read for their meaning (ranges, buildings and floors, Kyoto streets).
PostRead ReadTownRecords(std::string_view bytes);

// Reads Japan Post's business records.
PostRead ReadOfficeRecords(std::string_view bytes);

// Returns the members of a zip archive, or error::ArchiveUnreadable with the reason when it cannot be
// read or a member unpacks to more than kMaxMemberBytes.
error::Result<std::vector<ArchiveMember>> ReadArchive(std::string_view bytes);

// Returns the month a monthly file's name gives ("add_2408.zip", "JDEL2408.CSV": "2024-08"), or
// empty when the name gives none.
std::string MonthOfName(std::string_view name);

// Returns the address without the street a Kyoto address writes between its ward and its town
// ("…上京区烏丸通今出川上る今出川町" is "…上京区今出川町"), or empty when it names none.
std::string WithoutStreet(std::string_view address);

// Returns where streets may end in an address (after 上る, 下る, 西入, 東入 and the like, and a
// block number after them), in order, for a lookup that tries the address without its street.
std::vector<std::size_t> StreetEnds(std::string_view address);

}  // namespace roviva::postcode
