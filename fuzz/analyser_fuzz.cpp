// Feeds arbitrary file bytes to the clipboard analyser and checks what must hold for any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/analyser/analyser.h"
#include "core/analyser/surnames.h"
#include "core/analyser/tables.h"
#include "core/text/file_text.h"
#include "core/text/lines.h"

namespace {

using roviva::text::Text;
using roviva::text::TextView;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The plain surname search the indexed one must agree with.
std::size_t ReferenceSurname(TextView line) {
  static const std::vector<Text> entries = [] {
    std::vector<Text> v;
    for (TextView s : roviva::analyser::kSurnamesThree) v.push_back(U" " + Text(s));
    for (TextView s : roviva::analyser::kSurnamesTwo) v.push_back(U" " + Text(s));
    return v;
  }();
  const Text padded = U" " + Text(line);
  for (const Text& e : entries)
    if (const std::size_t p = padded.find(e); p != Text::npos) return p;
  return TextView::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace analyser = roviva::analyser;
  namespace text = roviva::text;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Text input = text::FromOutside(text::DecodeFileBytes(bytes).text);

  std::size_t pauses = 0;
  const analyser::Analysis all = analyser::AnalyzeAll(input, [&pauses] { ++pauses; });
  Check(pauses == text::SplitText(input).size() - 1);
  for (TextView tag : analyser::kTags) {
    const Text v = all.Get(tag);
    Check(v.find(U',') == Text::npos);  // commas became full-width
    Check(text::TrimView(v).size() == v.size());
  }
  // One tag, picked by the input, through the one-call-per-tag path.
  const TextView tag = analyser::kTags[size % std::size(analyser::kTags)];
  Check(analyser::AnalyzeAddressText(input, tag) == all.Get(tag));

  const TextView first = text::TrimView(TextView(input).substr(0, input.find(U'\r')));
  if (first.size() <= 4096) Check(analyser::FindSurname(first) == ReferenceSurname(first));
  return 0;
}
