// Feeds arbitrary bytes to the postal-code dictionary reader as a dictionary file, then looks up
// what it read, and checks that every town it found answers for its own code and address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/postcode/dictionary.h"
#include "core/postcode/normalise.h"
#include "core/text/text.h"

namespace {

void Fail(int line) {
  std::fprintf(stderr, "property of line %d failed\n", line);
  std::abort();
}
#define Require(ok) ((ok) ? void() : Fail(__LINE__))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pc = roviva::postcode;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pc::Dictionary d;
  pc::LoadReport report;
  d.AddBytes(bytes, "fuzz", &report);
  d.Finish();
  Require(d.size() <= size);

  // The input read as typed text, as a code and as an address with a company.
  const std::string typed = roviva::text::ToUtf8(roviva::text::FromUtf8(bytes.substr(0, 200)));
  d.ByCode(std::string_view(typed));
  d.ByAddress(typed, typed.substr(0, typed.size() / 2));
  d.Check(typed, typed);
  const std::string normal = pc::NormaliseAddress(typed);
  Require(roviva::text::IsValidUtf8(normal));
  Require(pc::NormaliseAddress(normal) == normal);

  // Every code found in the input: its towns are well-formed and are found again from their address.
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
