#include "core/analyser/surnames.h"

#include <gtest/gtest.h>

#include <random>

#include "core/analyser/tables.h"

namespace roviva::analyser {
namespace {

using text::Text;
using text::TextView;

// The plain search: every entry in list order, as a space and the entry in a space and the line.
std::size_t ReferenceSearch(TextView line) {
  const Text padded = U" " + Text(line);
  for (TextView s : kSurnamesThree) {
    const std::size_t p = padded.find(U" " + Text(s));
    if (p != Text::npos) return p;
  }
  for (TextView s : kSurnamesTwo) {
    const std::size_t p = padded.find(U" " + Text(s));
    if (p != Text::npos) return p;
  }
  return TextView::npos;
}

TEST(FindSurname, FirstListedEntryWinsWhereverItStands) {
  struct Case {
    TextView line;
    std::size_t at;
  } const cases[] = {
      {U"山田太郎", 0},
      {U"高橋 鈴木", 3},                // 鈴木 is listed before 高橋
      {U"佐藤 佐々木", 3},              // three-character names are tried first
      {U"あ鈴木です", TextView::npos},  // only at the start or after a space
      {U"宛先 □橋様", 3},               // the □ entries are names like the others
      {U"小野寺 小野", 0},              // 小野寺 is a three-character name
      {U"xx  中村", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindSurname(c.line), c.at) << text::ToUtf8(c.line);
    EXPECT_EQ(ReferenceSearch(c.line), c.at) << text::ToUtf8(c.line);
  }
}

TEST(FindSurname, MatchesThePlainSearchOnGeneratedLines) {
  // Characters of the names themselves, so that lines hold many near and partial hits.
  Text alphabet = U"  あx";
  for (TextView s : kSurnamesThree) alphabet += s;
  for (std::size_t i = 0; i < std::size(kSurnamesTwo); i += 7) alphabet += kSurnamesTwo[i];
  std::mt19937 rng(20240501);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> whole(0, std::size(kSurnamesTwo) - 1);
  int hits = 0;
  for (int n = 0; n < 20000; ++n) {
    Text line;
    const std::size_t len = length(rng);
    while (line.size() < len) {
      if (pick(rng) % 5 == 0) {
        line += U' ';
        line += kSurnamesTwo[whole(rng)];
      } else {
        line += alphabet[pick(rng)];
      }
    }
    const TextView trimmed = text::TrimView(line);
    const std::size_t expected = ReferenceSearch(trimmed);
    ASSERT_EQ(FindSurname(trimmed), expected) << text::ToUtf8(trimmed);
    hits += expected != TextView::npos;
  }
  EXPECT_GT(hits, 5000);  // the generator must really exercise the hits
}

}  // namespace
}  // namespace roviva::analyser
