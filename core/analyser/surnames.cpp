#include "core/analyser/surnames.h"

#include <cstdint>
#include <span>
#include <unordered_map>

#include "core/analyser/tables.h"

namespace roviva::analyser {

namespace {

using text::TextView;

// Packs up to three characters into one key; characters above U+10FFFF may collide, so a hit is
// always confirmed against the entry itself.
std::uint64_t KeyOf(TextView s) {
  std::uint64_t k = 0;
  for (char32_t c : s) k = (k << 21) | (c & 0x1FFFFF);
  return k;
}

// One list indexed by its entries, each key mapped to its first position in the list.
class SurnameIndex {
 public:
  explicit SurnameIndex(std::span<const TextView> list) : list_(list), width_(list.front().size()) {
    index_.reserve(list.size() * 2);
    for (std::size_t i = 0; i < list.size(); ++i) index_.emplace(KeyOf(list[i]), i);  // a repeat keeps the first
  }

  // Returns the list position of the earliest-listed entry at a candidate position of line, with
  // where it first stands there; npos when none.
  std::size_t Find(TextView line, std::size_t* at) const {
    std::size_t best = TextView::npos;
    for (std::size_t i = 0; i + width_ <= line.size(); ++i) {
      if (i > 0 && line[i - 1] != U' ') {
        // Jump to the next space: entries count only at the start or after a space.
        const std::size_t sp = line.find(U' ', i);
        if (sp == TextView::npos) break;
        i = sp;
        continue;
      }
      const TextView piece = line.substr(i, width_);
      const auto it = index_.find(KeyOf(piece));
      if (it == index_.end() || it->second >= best || list_[it->second] != piece) continue;
      best = it->second;
      *at = i;
      if (best == 0) break;
    }
    return best;
  }

 private:
  std::span<const TextView> list_;
  std::size_t width_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};

}  // namespace

std::size_t FindSurname(TextView line) {
  static const SurnameIndex three(kSurnamesThree);
  static const SurnameIndex two(kSurnamesTwo);
  std::size_t at = TextView::npos;
  if (three.Find(line, &at) != TextView::npos) return at;
  if (two.Find(line, &at) != TextView::npos) return at;
  return TextView::npos;
}

}  // namespace roviva::analyser
