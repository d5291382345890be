// Feeds arbitrary bytes to the readers of Japan Post's files (towns, businesses, zip archives) and to
// the dictionary that takes them in, then checks what came out: well-formed text, codes of seven
// digits, every town found again from its own address and code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/postcode/dictionary.h"
#include "core/postcode/japan_post.h"
#include "core/postcode/normalise.h"
#include "core/text/text.h"

namespace {

void Fail(int line) {
  std::fprintf(stderr, "property of line %d failed\n", line);
  std::abort();
}
#define Require(ok) ((ok) ? void() : Fail(__LINE__))

void CheckRecords(const roviva::postcode::PostRead& read) {
  namespace pc = roviva::postcode;
  for (const pc::PostRecord& r : read.records) {
    Require(r.code <= 9999999);
    Require(roviva::text::IsValidUtf8(r.address) && roviva::text::IsValidUtf8(r.office));
    for (const std::string& a : r.aliases) Require(roviva::text::IsValidUtf8(a));
    const std::string key = pc::NormaliseAddress(r.address);
    Require(pc::NormaliseAddress(key) == key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pc = roviva::postcode;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRecords(pc::ReadTownRecords(bytes));
  CheckRecords(pc::ReadOfficeRecords(bytes));
  if (const auto members = pc::ReadArchive(bytes)) {
    for (const pc::ArchiveMember& m : *members) Require(m.bytes.size() <= pc::kMaxMemberBytes);
  } else {
    Require(!members.error().why.empty());
  }
  for (const std::string_view cut : {std::string_view(bytes), bytes.substr(0, size / 2)})
    Require(pc::WithoutStreet(cut).size() <= cut.size());

  // As a file of the dictionary: its name tells a month, as a monthly file's would.
  pc::Dictionary d;
  pc::LoadReport report;
  d.AddBytes(bytes, size % 2 ? "add_2401.csv" : "KEN_ALL.CSV", &report);
  d.Finish();
  for (const pc::SourceInfo& s : report.sources) Require(roviva::text::IsValidUtf8(s.name));
  for (std::size_t at = 0; at + 7 <= size; ++at) {
    const auto code = pc::ParseCode(bytes.substr(at, 7));
    if (!code) continue;
    for (const pc::Candidate& c : d.ByCode(*code)) {
      Require(c.code == *code);
      Require(roviva::text::IsValidUtf8(c.address) && roviva::text::IsValidUtf8(c.office));
      if (!c.office.empty() || pc::NormaliseAddress(c.address).empty()) continue;
      Require(d.Check(pc::FormatCode(*code), c.address).status == pc::CheckStatus::Fits);
      const std::vector<pc::Candidate> back = d.ByAddress(c.address);
      Require(std::any_of(back.begin(), back.end(), [&](const pc::Candidate& b) { return b.code == *code; }));
    }
  }
  return 0;
}
