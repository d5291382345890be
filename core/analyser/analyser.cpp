#include "core/analyser/analyser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/analyser/surnames.h"
#include "core/analyser/tables.h"
#include "core/text/cp932.h"
#include "core/text/lines.h"

namespace roviva::analyser {

namespace {

constexpr std::size_t npos = TextView::npos;

// The slots of the working record, one per field tag.
enum Slot : int {
  kTop,
  kZip,
  kAddress1,
  kAddress2,
  kOffice,
  kId,
  kKana,
  kName,
  kTel,
  kFax,
  kMail,
  kUrl,
  kDate,
  kPost,
  kShopDate,
  kShopTime,
  kShopMichi,
  kShopCar,
  kShopCategory,
  kSlotCount
};
// The places in kTags of the tags that answer from the lines rather than a slot.
constexpr std::size_t kCrLfTag = kSlotCount;
constexpr std::size_t kRemainderTag = kSlotCount + 1;

struct TagSlot {
  TextView tag;
  Slot slot;
};
constexpr TagSlot kTagSlots[] = {
    {U"TOP", kTop},           {U"ZIP", kZip},
    {U"ADDRESS1", kAddress1}, {U"ADDRESS2", kAddress2},
    {U"OFFICE", kOffice},     {U"ID", kId},
    {U"KANA", kKana},         {U"NAME", kName},
    {U"TEL", kTel},           {U"FAX", kFax},
    {U"MAIL", kMail},         {U"E-MAIL", kMail},
    {U"URL", kUrl},           {U"DATE", kDate},
    {U"POST", kPost},         {U"SHOPDATE", kShopDate},
    {U"SHOPTIME", kShopTime}, {U"SHOPMICHI", kShopMichi},
    {U"SHOPCAR", kShopCar},   {U"SHOPCATEGORY", kShopCategory},
};

static_assert(
    [] {
      for (const TagSlot& ts : kTagSlots)
        if (ts.tag != U"E-MAIL" && kTags[ts.slot] != ts.tag) return false;
      return kTags[kCrLfTag] == U"CRLF" && kTags[kRemainderTag].empty() && std::size(kTags) == kRemainderTag + 1;
    }(),
    "kTags lists the slots in their order, then CRLF and the remainder");

bool IsIn(char32_t c, TextView set) {
  return set.find(c) != npos;
}

// A set of characters: exact bits for ASCII, and a 256-bit summary in front of the others, so that
// most characters outside it are told so without a search.
class CharSet {
 public:
  constexpr explicit CharSet(TextView chars) : chars_(chars) {
    for (char32_t c : chars) {
      if (c < 0x80)
        ascii_[c >> 6] |= std::uint64_t{1} << (c & 63);
      else
        bits_[Bit(c) >> 6] |= std::uint64_t{1} << (Bit(c) & 63);
    }
  }
  constexpr bool Has(char32_t c) const {
    if (c < 0x80) return ((ascii_[c >> 6] >> (c & 63)) & 1) != 0;
    return ((bits_[Bit(c) >> 6] >> (Bit(c) & 63)) & 1) != 0 && chars_.find(c) != npos;
  }

 private:
  static constexpr unsigned Bit(char32_t c) { return (static_cast<std::uint32_t>(c) * 0x9E3779B1u) >> 24; }
  TextView chars_;
  std::array<std::uint64_t, 2> ascii_{};
  std::array<std::uint64_t, 4> bits_{};
};

constexpr CharSet kRegionMarkerSet(kRegionMarkers);
constexpr CharSet kDecorationSet(kDecorations);
constexpr CharSet kNumberCharacterSet(kNumberCharacters);
constexpr CharSet kNumberSeparatorSet(kNumberSeparators);

// Returns true for a line that is a listed family name, blanks, then 1 to 4 characters that are
// neither blanks nor digits ("木村 花子"); blanks of the line's ends do not count.
bool IsSurnameAndGivenName(TextView line) {
  const auto blank = [](char32_t c) { return c == U' ' || c == U'　' || c == U'\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  const auto givenNameFollows = [&](std::size_t width) {
    std::size_t i = width;
    if (i >= line.size() || !blank(line[i])) return false;
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t given = line.size() - i;
    if (given < 1 || given > 4) return false;
    for (; i < line.size(); ++i)
      if (blank(line[i]) || text::IsAsciiDigit(line[i]) || (line[i] >= U'０' && line[i] <= U'９')) return false;
    return true;
  };
  // The shape is checked first: most lines with a marker are addresses, which fail it at once.
  const auto listed = [&](std::span<const TextView> names) {
    if (names.empty() || !givenNameFollows(names.front().size())) return false;
    const TextView head = line.substr(0, names.front().size());
    return std::find(names.begin(), names.end(), head) != names.end();
  };
  return listed(kSurnamesThree) || listed(kSurnamesTwo);
}

// A word searched in lines; id numbers every word of every list, so that one pass over a line can
// tell which words it holds.
struct Key {
  TextView word;
  std::uint16_t id = 0;
};

template <std::size_t N>
constexpr std::array<Key, N> Keys(const TextView (&words)[N], std::size_t first) {
  std::array<Key, N> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = {words[i], static_cast<std::uint16_t>(first + i)};
  return keys;
}
template <std::size_t N>
constexpr std::size_t After(const std::array<Key, N>& keys) {
  return keys.back().id + 1u;
}
constexpr Key KeyOf(TextView word, std::size_t id) {
  return {word, static_cast<std::uint16_t>(id)};
}

constexpr auto kMailLabelKeys = Keys(kMailLabels, 0);
constexpr auto kShopDateKeys = Keys(kShopDateLabels, After(kMailLabelKeys));
constexpr auto kShopDateLineKeys = Keys(kShopDateLineLabels, After(kShopDateKeys));
constexpr auto kShopTimeKeys = Keys(kShopTimeLabels, After(kShopDateLineKeys));
constexpr auto kShopMichiKeys = Keys(kShopMichiLabels, After(kShopTimeKeys));
constexpr auto kShopCarKeys = Keys(kShopCarLabels, After(kShopMichiKeys));
constexpr auto kShopCategoryKeys = Keys(kShopCategoryLabels, After(kShopCarKeys));
constexpr auto kCompanyLabelKeys = Keys(kCompanyLabels, After(kShopCategoryKeys));
constexpr auto kDepartmentLabelKeys = Keys(kDepartmentLabels, After(kCompanyLabelKeys));
constexpr auto kNameKeys = Keys(kNameLabels, After(kDepartmentLabelKeys));
constexpr auto kTelKeys = Keys(kTelLabels, After(kNameKeys));
constexpr auto kFaxKeys = Keys(kFaxLabels, After(kTelKeys));
constexpr auto kZipKeys = Keys(kZipLabels, After(kFaxKeys));
constexpr auto kIdKeys = Keys(kIdLabels, After(kZipKeys));
constexpr auto kKanaKeys = Keys(kKanaLabels, After(kIdKeys));
constexpr auto kDateKeys = Keys(kDateLabels, After(kKanaKeys));
constexpr auto kAddressKeys = Keys(kAddressLabels, After(kDateKeys));
constexpr auto kPostKeys = Keys(kPostLabels, After(kAddressKeys));
constexpr auto kMailFormKeys = Keys(kMailLabelForms, After(kPostKeys));
constexpr auto kMailDomainKeys = Keys(kMailDomains, After(kMailFormKeys));
constexpr auto kWebStartKeys = Keys(kWebStarts, After(kMailDomainKeys));
constexpr auto kCompanyWordKeys = Keys(kCompanyWords, After(kWebStartKeys));
constexpr auto kDepartmentWordKeys = Keys(kDepartmentWords, After(kCompanyWordKeys));
constexpr auto kBuildingKeys = Keys(kBuildingWords, After(kDepartmentWordKeys));
constexpr Key kMailWordKey = KeyOf(kMailWord, After(kBuildingKeys));
constexpr Key kMailHostKey = KeyOf(kMailHostWord, kMailWordKey.id + 1u);
constexpr Key kUrlKey = KeyOf(kUrlWord, kMailHostKey.id + 1u);
constexpr Key kAtKey = KeyOf(U"@", kUrlKey.id + 1u);
constexpr Key kDotKey = KeyOf(U".", kAtKey.id + 1u);
constexpr std::size_t kKeyCount = kDotKey.id + 1u;

// Every word once, filed by a hash of its first character, so that a line's words are found in one
// pass: at each position only the words starting with a character of that hash are compared.
class KeyIndex {
 public:
  static constexpr unsigned Bucket(char32_t c) { return (static_cast<std::uint32_t>(c) * 0x9E3779B1u) >> 22; }
  static constexpr std::size_t kBuckets = std::size_t{1} << 10;

  // A word with its first character beside it, compared without reaching the word.
  struct Filed {
    char32_t first = 0;
    Key key;
  };

  constexpr KeyIndex(std::initializer_list<std::span<const Key>> lists) {
    std::array<std::uint16_t, kBuckets + 1> count{};
    for (std::span<const Key> l : lists)
      for (const Key& k : l) ++count[Bucket(k.word.front()) + 1];
    for (std::size_t b = 0; b < kBuckets; ++b) count[b + 1] += count[b];
    start_ = count;
    for (std::span<const Key> l : lists)
      for (const Key& k : l) {
        const unsigned b = Bucket(k.word.front());
        keys_[count[b]++] = {k.word.front(), k};
        used_[b >> 6] |= std::uint64_t{1} << (b & 63);
        const char32_t c = k.word.front();
        if (c < kFirstRange) first_[c >> 6] |= std::uint64_t{1} << (c & 63);
        // A line's letters are compared upper-cased: its lower-case letter may start the word too.
        if (c >= U'A' && c <= U'Z') first_[(c + 32) >> 6] |= std::uint64_t{1} << ((c + 32) & 63);
      }
  }
  // True when c may start a word, its ASCII letters taken either way; for most characters false.
  constexpr bool MayStart(char32_t c) const {
    if (c >= kFirstRange) return true;
    return ((first_[c >> 6] >> (c & 63)) & 1) != 0;
  }
  // Returns the words whose first character falls in the bucket of c, none for most characters:
  // for those of the Basic Multilingual Plane told exactly by one bit, without the hash.
  constexpr std::span<const Filed> At(char32_t c) const {
    if (c < kFirstRange) {
      if (((first_[c >> 6] >> (c & 63)) & 1) == 0) return {};
    } else if (const unsigned b = Bucket(c); ((used_[b >> 6] >> (b & 63)) & 1) == 0) {
      return {};
    }
    const unsigned b = Bucket(c);
    return std::span<const Filed>(keys_.data() + start_[b], start_[b + 1] - start_[b]);
  }
  // True when every id is filed exactly once.
  constexpr bool Complete() const {
    std::array<int, kKeyCount> seen{};
    for (const Filed& k : keys_)
      if (k.key.id >= kKeyCount || seen[k.key.id]++ > 0 || k.key.word.empty()) return false;
    return start_[kBuckets] == kKeyCount;
  }

 private:
  std::array<std::uint16_t, kBuckets + 1> start_{};
  static constexpr char32_t kFirstRange = 0x10000;
  std::array<std::uint64_t, kBuckets / 64> used_{};      // the buckets that hold a word
  std::array<std::uint64_t, kFirstRange / 64> first_{};  // the first characters below kFirstRange
  std::array<Filed, kKeyCount> keys_{};
};

constexpr Key kSingleKeys[] = {kMailWordKey, kMailHostKey, kUrlKey, kAtKey, kDotKey};
constexpr KeyIndex kKeyIndex{kMailLabelKeys,
                             kShopDateKeys,
                             kShopDateLineKeys,
                             kShopTimeKeys,
                             kShopMichiKeys,
                             kShopCarKeys,
                             kShopCategoryKeys,
                             kCompanyLabelKeys,
                             kDepartmentLabelKeys,
                             kNameKeys,
                             kTelKeys,
                             kFaxKeys,
                             kZipKeys,
                             kIdKeys,
                             kKanaKeys,
                             kDateKeys,
                             kAddressKeys,
                             kPostKeys,
                             kMailFormKeys,
                             kMailDomainKeys,
                             kWebStartKeys,
                             kCompanyWordKeys,
                             kDepartmentWordKeys,
                             kBuildingKeys,
                             kSingleKeys};
static_assert(kKeyIndex.Complete(), "every word of the lists is in the index once");

// The ASCII part of the normalisation as a direct table; the rest lies at U+3000 or U+FF00-U+FF5F.
constexpr auto kAsciiNormalisation = [] {
  std::array<char32_t, 128> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char32_t>(i);
  for (const CharMapping& m : kNormalisation)
    if (m.from < 0x80) a[m.from] = m.to;
  return a;
}();
static_assert([] {
  for (const CharMapping& m : kNormalisation)
    if (m.from >= 0x80 && m.from != 0x3000 && (m.from < 0xFF00 || m.from > 0xFF5F)) return false;
  return true;
}());

// The full-width part, U+FF00-U+FF5F, as a direct table too; the first mapping of a character wins.
constexpr auto kWideNormalisation = [] {
  std::array<char32_t, 0x60> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char32_t>(0xFF00 + i);
  std::array<bool, 0x60> set{};
  for (const CharMapping& m : kNormalisation)
    if (m.from >= 0xFF00 && m.from <= 0xFF5F && !set[m.from - 0xFF00])
      a[m.from - 0xFF00] = m.to, set[m.from - 0xFF00] = true;
  return a;
}();
constexpr char32_t kIdeographicSpaceTo = [] {
  for (const CharMapping& m : kNormalisation)
    if (m.from == 0x3000) return m.to;
  return char32_t{0x3000};
}();

char32_t Normalise(char32_t c) {
  if (c < 0x80) return kAsciiNormalisation[c];
  if (c >= 0xFF00 && c <= 0xFF5F) return kWideNormalisation[c - 0xFF00];
  return c == 0x3000 ? kIdeographicSpaceTo : c;
}

// Appends a piece to a slot by the accumulation rule: the piece, then one space.
void AppendPiece(Text& slot, TextView piece) {
  slot += piece;
  slot += U' ';
}

// The line being offered to the recognisers, with where each keyword first stands in it.
class WorkLine {
 public:
  const Text& text() const { return s_; }
  bool empty() const { return s_.empty(); }
  std::size_t size() const { return s_.size(); }
  char32_t operator[](std::size_t i) const { return s_[i]; }
  TextView view() const { return s_; }

  // Replaces the line; t may point into the line itself.
  void Set(TextView t) {
    if (std::less_equal<>()(s_.data(), t.data()) && std::less_equal<>()(t.data(), s_.data() + s_.size())) {
      // A part of the line itself: its ends cut off in place.
      const std::size_t b = static_cast<std::size_t>(t.data() - s_.data());
      s_.erase(b + t.size());
      s_.erase(0, b);
    } else {
      s_.assign(t);
    }
    Scan();
  }
  // Replaces the line by raw cleaned: characters normalised, spaces then decorations trimmed from
  // both ends, and emptied when it repeats a single character (a ruler).
  void SetCleaned(TextView raw) {
    const std::size_t n = raw.size();
    s_.resize(n);
    char32_t* const s = s_.data();
    for (std::size_t i = 0; i < n; ++i) s[i] = Normalise(raw[i]);
    std::size_t b = 0, e = n;
    while (b < e && s_[b] == U' ') ++b;
    while (e > b && s_[e - 1] == U' ') --e;
    while (b < e && kDecorationSet.Has(s_[b])) ++b;
    while (e > b && kDecorationSet.Has(s_[e - 1])) --e;
    const TextView v(s_.data() + b, e - b);
    if (v.empty() || v.find_first_not_of(v.front()) == npos) {
      s_.clear();
    } else if (b > 0 || e < n) {
      s_.erase(e);
      s_.erase(0, b);
    }
    Scan();
  }
  void Clear() { Set({}); }
  // Removes count characters from at; the words' places are stale until the line is set again.
  void Erase(std::size_t at, std::size_t count) { s_.erase(at, count); }
  // Gives the line to into by exchanging their strings; the line is undefined until set again.
  void SwapTextWith(Text& into) { s_.swap(into); }

  // Returns the first position of the word in the upper-cased line, or npos.
  std::size_t Find(const Key& k) const { return Has(k.id) ? at_[k.id] : npos; }
  bool Contains(const Key& k) const { return Has(k.id); }
  template <std::size_t N>
  bool ContainsAny(const std::array<Key, N>& keys) const {
    return Next(keys, 0) < N;
  }
  // Returns the index in keys of the first word from index from on that the line holds, or N.
  template <std::size_t N>
  std::size_t Next(const std::array<Key, N>& keys, std::size_t from) const {
    static_assert(N <= 64);
    if (from >= N) return N;
    const std::size_t p = keys[0].id + from;  // the ids of a list run on without a gap
    const std::size_t w = p >> 6, off = p & 63;
    std::uint64_t bits = found_[w] >> off;
    if (off != 0 && w + 1 < found_.size()) bits |= found_[w + 1] << (64 - off);
    if (N - from < 64) bits &= (std::uint64_t{1} << (N - from)) - 1;
    return bits == 0 ? N : from + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // Moves the whole line into a slot and empties it.
  void MoveTo(Text& slot) {
    AppendPiece(slot, s_);
    Clear();
  }

 private:
  bool Has(std::size_t id) const { return (found_[id >> 6] >> (id & 63)) & 1; }

  // Notes where each word first stands in the line, its ASCII letters compared upper-cased.
  void Scan() {
    const std::size_t n = s_.size();
    const char32_t* const s = s_.data();
    found_ = {};
    for (std::size_t i = 0; i < n; ++i) {
      // Most characters start no word: passed over before anything else is looked at.
      while (i < n && !kKeyIndex.MayStart(s[i])) ++i;
      if (i == n) break;
      const char32_t c = Upper(s[i]);
      for (const KeyIndex::Filed& f : kKeyIndex.At(c)) {
        const Key& k = f.key;
        if (f.first != c || Has(k.id) || k.word.size() > n - i) continue;
        std::size_t j = 1;  // words are a few characters: compared here rather than by a call
        while (j < k.word.size() && Upper(s[i + j]) == k.word[j]) ++j;
        if (j < k.word.size()) continue;
        found_[k.id >> 6] |= std::uint64_t{1} << (k.id & 63);
        at_[k.id] = static_cast<std::uint32_t>(i);
      }
    }
  }
  static char32_t Upper(char32_t c) { return text::IsAsciiLower(c) ? c - 32 : c; }

  Text s_;
  std::array<std::uint64_t, (kKeyCount + 63) / 64> found_{};
  std::array<std::uint32_t, kKeyCount> at_{};  // valid where found_ is set
};

// Takes the rest of the line after the label as the value; the text before the label stays.
void TakeLabelledText(const Key& label, WorkLine& line, Text& slot) {
  const std::size_t p = line.Find(label);
  if (p == npos) return;
  const std::size_t q = p + label.word.size();
  const std::size_t n = line.size();
  if (q < n && IsIn(line[q], kTextVerbGuard)) return;
  std::size_t v = q;
  bool lastSpace = false;
  while (v < n && IsIn(line[v], kTextSeparators)) lastSpace = line[v++] == U' ';
  // A label at the end of the line, or followed only by separators ending in a space, is no label.
  if (q == n || (v == n && lastSpace)) return;
  AppendPiece(slot, text::TrimView(line.view().substr(v)));
  TextView kept = line.view().substr(0, p);
  if (!kept.empty() && kept.back() == U'【') kept.remove_suffix(1);
  line.Set(text::TrimView(kept));
}

// Takes the number after the label; the text after the number stays in the line.
void TakeLabelledNumber(const Key& label, WorkLine& line, Text& slot) {
  const std::size_t p = line.Find(label);
  if (p == npos) return;
  const std::size_t n = line.size();
  thread_local Text number;  // scratch, kept for its room
  number.clear();
  std::size_t i = p + label.word.size();
  for (; i < n; ++i) {
    const char32_t c = line[i];
    if (kNumberCharacterSet.Has(c)) {
      number += c;
    } else if (!kNumberSeparatorSet.Has(c) && !number.empty()) {
      break;
    }
  }
  line.Erase(p, i - p);
  TextView r = text::TrimView(line.view());
  if (!r.empty() && r.back() == U'【') r.remove_suffix(1);
  line.Set(r);
  AppendPiece(slot, number);
}

// Takes the whole line when it holds the label.
void TakeLabelledLine(const Key& label, WorkLine& line, Text& slot) {
  const std::size_t p = line.Find(label);
  if (p == npos) return;
  const std::size_t q = p + label.word.size();
  if (q < line.size() && IsIn(line[q], kLineVerbGuard)) return;
  line.MoveTo(slot);
}

// Offers the line to each label in order; only labels the line holds (as it stands by then) are tried.
// Inlined: a line holds none of most lists, and the call would cost more than the test.
template <std::size_t N>
[[gnu::always_inline]] inline void TakeTexts(const std::array<Key, N>& labels, WorkLine& line, Text& slot) {
  for (std::size_t i = line.Next(labels, 0); i < N; i = line.Next(labels, i + 1))
    TakeLabelledText(labels[i], line, slot);
}
template <std::size_t N>
[[gnu::always_inline]] inline void TakeNumbers(const std::array<Key, N>& labels, WorkLine& line, Text& slot) {
  for (std::size_t i = line.Next(labels, 0); i < N; i = line.Next(labels, i + 1))
    TakeLabelledNumber(labels[i], line, slot);
}
template <std::size_t N>
[[gnu::always_inline]] inline void TakeLines(const std::array<Key, N>& labels, WorkLine& line, Text& slot) {
  for (std::size_t i = line.Next(labels, 0); i < N; i = line.Next(labels, i + 1))
    TakeLabelledLine(labels[i], line, slot);
}

// The word MAIL followed by an address: the address goes to MAIL, the line keeps what stands
// before the label.
void TakeMailWord(WorkLine& line, Text& mail) {
  std::size_t m = line.Find(kMailWordKey);
  if (m == npos) return;
  const std::size_t host = line.Find(kMailHostKey);
  if (host != npos && host <= m) return;  // "MAIL." is part of a host name
  if (!line.Contains(kAtKey) || !line.Contains(kDotKey)) return;
  const std::size_t at = line.view().find(U'@');
  const bool atBefore = at < m;
  std::size_t v = 0;
  if (!atBefore) {
    v = m + kMailWord.size();
    while (v < line.size() && IsIn(line[v], U" :：")) ++v;
  }
  AppendPiece(mail, line.view().substr(v));
  std::size_t cut = npos;
  for (const Key& k : kMailFormKeys)
    if ((cut = line.Find(k)) != npos) break;
  if (cut == npos) cut = atBefore ? 0 : m;
  line.Set(line.view().substr(0, cut));
}

// Offers one cleaned line to the recognisers in their fixed order.
void OfferLine(WorkLine& line, std::array<Text, kSlotCount>& slots) {
  if (line.empty()) return;
  if (slots[kTop].empty()) slots[kTop] = line.text();

  TakeTexts(kMailLabelKeys, line, slots[kMail]);
  TakeMailWord(line, slots[kMail]);
  if (line.ContainsAny(kMailDomainKeys) && line.Contains(kAtKey) && line.Contains(kDotKey)) line.MoveTo(slots[kMail]);
  if (line.empty()) return;

  // A web address: from "HTTP://" (or its secure form), else from just after "URL".
  std::size_t h = npos;
  for (const Key& k : kWebStartKeys)
    if ((h = line.Find(k)) != npos) break;
  const std::size_t u = line.Find(kUrlKey);
  if (h != npos || u != npos) {
    if (h == npos) h = u + kUrlWord.size();
    AppendPiece(slots[kUrl], line.view().substr(h));
    line.Clear();
    return;
  }

  TakeTexts(kShopDateKeys, line, slots[kShopDate]);
  TakeLines(kShopDateLineKeys, line, slots[kShopDate]);
  TakeTexts(kShopTimeKeys, line, slots[kShopTime]);
  TakeTexts(kShopMichiKeys, line, slots[kShopMichi]);
  TakeTexts(kShopCarKeys, line, slots[kShopCar]);
  TakeTexts(kShopCategoryKeys, line, slots[kShopCategory]);
  TakeTexts(kCompanyLabelKeys, line, slots[kOffice]);
  if (line.ContainsAny(kCompanyWordKeys)) line.MoveTo(slots[kOffice]);
  if (line.empty()) return;

  if (line.text().back() == kShopEnd) line.MoveTo(slots[kOffice]);
  if (!line.empty() && line.text().back() == kStoreEnd) {
    const TextView last2 = line.size() >= 2 ? line.view().substr(line.size() - 2) : line.view();
    bool excluded = false;
    for (TextView e : kNotShopEndings) excluded = excluded || last2 == e;
    if (!excluded) line.MoveTo(slots[kOffice]);
  }

  TakeTexts(kDepartmentLabelKeys, line, slots[kOffice]);
  if (line.ContainsAny(kDepartmentWordKeys)) line.MoveTo(slots[kOffice]);
  TakeTexts(kNameKeys, line, slots[kName]);
  TakeNumbers(kTelKeys, line, slots[kTel]);
  TakeNumbers(kFaxKeys, line, slots[kFax]);
  TakeNumbers(kZipKeys, line, slots[kZip]);
  TakeNumbers(kIdKeys, line, slots[kId]);
  TakeTexts(kKanaKeys, line, slots[kKana]);
  TakeTexts(kDateKeys, line, slots[kDate]);
  TakeTexts(kAddressKeys, line, slots[kAddress1]);
  if (line.empty()) return;

  // An address line holds a region marker after its first character; else a building word makes
  // it the second address line. A family name with a marker in it (中村, 市川) followed by a given
  // name is a name line, which the fallback rules take.
  bool marker = false;
  for (std::size_t i = 1; i < line.size() && !marker; ++i) marker = kRegionMarkerSet.Has(line[i]);
  if (marker && IsSurnameAndGivenName(line.view())) marker = false;
  if (marker) {
    line.MoveTo(slots[kAddress1]);
    return;
  }
  if (line.ContainsAny(kBuildingKeys)) {
    line.MoveTo(slots[kAddress2]);
    return;
  }
  TakeTexts(kPostKeys, line, slots[kPost]);
}

// A quote prefix ("> ", "| >") shared by line 1 and at least one other line is removed.
void RemoveQuotePrefix(std::vector<TextView>& lines) {
  const std::size_t p = lines[1].find(U'>');
  if (p == npos) return;
  const TextView prefix = lines[1].substr(0, p + 1);
  std::size_t count = 0;
  for (std::size_t i = 1; i < lines.size() && count < 2; ++i) count += lines[i].starts_with(prefix);
  if (count < 2) return;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].starts_with(prefix)) lines[i].remove_prefix(prefix.size());
}

// Splits text at each CR LF into views, element 0 empty, as text::SplitText splits it into copies.
void SplitViews(TextView t, std::vector<TextView>& pieces) {
  pieces.clear();
  pieces.emplace_back();
  // Each LF is looked for, then the CR before it: LFs are few, and CR LFs never overlap.
  std::size_t start = 0;
  const char32_t* const begin = t.data();
  const char32_t* const end = begin + t.size();
  for (const char32_t* lf = begin; (lf = std::find(lf, end, U'\n')) != end; ++lf) {
    if (lf == begin || lf[-1] != U'\r') continue;
    const std::size_t cr = static_cast<std::size_t>(lf - 1 - begin);
    pieces.push_back(t.substr(start, cr - start));
    start = cr + 2;
  }
  pieces.push_back(t.substr(start));
}

// Trims a line in place, so that a line without spaces at its ends is not copied.
void TrimInPlace(Text& l) {
  const TextView t = text::TrimView(l);
  if (t.size() == l.size()) return;
  const std::size_t b = static_cast<std::size_t>(t.data() - l.data());
  l.erase(b + t.size());
  l.erase(0, b);
}

bool IsBarePhone(TextView s) {
  return s.size() >= 7 && s.size() <= 14 && s.find_first_not_of(kBarePhoneCharacters) == npos;
}

bool IsBareZip(TextView s) {
  if (s.size() != 8 || s[3] != U'-') return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != 3 && !text::IsAsciiDigit(s[i])) return false;
  return true;
}

// Trims the lines in order until one is wholly a bare value, which moves into the slot.
void TakeFirstBareLine(std::vector<Text>& lines, bool (*isValue)(TextView), Text& slot) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Text& l = lines[i];
    TrimInPlace(l);
    if (!isValue(l)) continue;
    AppendPiece(slot, l);
    l.clear();
    return;
  }
}

bool IsKanaOrBlank(char32_t c) {
  return c == U' ' || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FC) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsLatinOrBlank(char32_t c) {
  return c == U' ' || c == U'.' || c == U'-' || c == U'\'' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// A signature often follows the name with its reading or its Latin spelling in brackets ("鈴木 一郎
// (すずき いちろう)", "鈴木 一郎 (Suzuki Ichiro)"); neither belongs on the card after the name. The
// reading becomes the kana when none was found. Any other bracket ("(代表)") stays.
void SplitNameReading(Text& name, Text& kana) {
  const TextView t = text::TrimView(name);
  // The Latin spelling after a slash ("山田 太郎 / Taro Yamada") or before it goes the same way.
  if (const std::size_t slash = t.find(U'/'); slash != npos && t.find(U'/', slash + 1) == npos) {
    const TextView left = text::TrimView(t.substr(0, slash)), right = text::TrimView(t.substr(slash + 1));
    const auto latin = [](TextView v) { return !v.empty() && std::all_of(v.begin(), v.end(), IsLatinOrBlank); };
    if (latin(right) && !left.empty() && !latin(left)) {
      name = Text(left);
      return;
    }
    if (latin(left) && !right.empty() && !latin(right)) {
      name = Text(right);
      return;
    }
  }
  if (t.empty() || t.back() != U')') return;
  const std::size_t open = t.rfind(U'(');
  if (open == npos) return;
  const TextView before = text::TrimView(t.substr(0, open));
  const TextView inner = text::TrimView(t.substr(open + 1, t.size() - open - 2));
  if (before.empty() || inner.empty()) return;
  const bool reading = std::all_of(inner.begin(), inner.end(), IsKanaOrBlank);
  if (!reading && !std::all_of(inner.begin(), inner.end(), IsLatinOrBlank)) return;
  if (reading && text::TrimView(kana).empty()) kana = Text(inner);
  name = Text(before);
}

// Guesses for the fields still empty, from what the line pass left in the lines.
void ApplyFallbacks(std::vector<Text>& lines, std::array<Text, kSlotCount>& slots) {
  Text& address1 = slots[kAddress1];
  Text& address2 = slots[kAddress2];
  Text& name = slots[kName];
  Text& mail = slots[kMail];
  Text& zip = slots[kZip];
  Text& tel = slots[kTel];

  TrimInPlace(address1);
  if (!address1.empty() && text::TrimView(address2).empty()) {
    const std::size_t sp = address1.rfind(U' ');
    if (sp != npos) {
      address2 = text::Trim(TextView(address1).substr(sp + 1));
      address1 = text::Trim(TextView(address1).substr(0, sp));
    }
  }

  if (name.empty()) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      Text& l = lines[i];
      const TextView t = text::TrimView(l);
      if (t.size() < 4) continue;
      const std::size_t hit = FindSurname(t);
      if (hit == npos) continue;
      const std::size_t p = static_cast<std::size_t>(t.data() - l.data()) + hit;
      AppendPiece(name, TextView(l).substr(p));
      l = text::Trim(TextView(l).substr(0, p));
      break;
    }
  }

  if (name.empty()) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      Text& l = lines[i];
      const std::size_t k = l.find(U'子');
      if (k == npos) continue;
      AppendPiece(name, TextView(l).substr(0, k + 1));
      l = text::Trim(TextView(l).substr(k + 1));
    }
  }

  if (tel.empty()) TakeFirstBareLine(lines, IsBarePhone, tel);
  if (zip.empty()) TakeFirstBareLine(lines, IsBareZip, zip);

  if (name.empty() && !mail.empty()) {
    std::size_t k = 0;
    while (k < mail.size() && (mail[k] == U' ' || text::IsDoubleByte(mail[k]))) ++k;
    if (k > 0) {
      name = mail.substr(0, k);
      mail.erase(0, k);
    }
  }

  std::size_t filled = 0;
  Text* only = nullptr;
  for (std::size_t i = 1; i < lines.size() && filled < 2; ++i) {
    if (text::TrimView(lines[i]).empty()) continue;
    ++filled;
    only = &lines[i];
  }
  if (filled == 1 && name.empty()) {
    name = std::move(*only);
    only->clear();
  }

  SplitNameReading(name, slots[kKana]);

  Text& office = slots[kOffice];
  if (office.starts_with(kCompanyPrefix)) office = text::Trim(TextView(office).substr(kCompanyPrefix.size()));
  if (address1.starts_with(kAddressPrefix)) address1 = text::Trim(TextView(address1).substr(kAddressPrefix.size()));

  if (zip.empty() && !address1.empty()) {
    const std::size_t k = address1.find_first_not_of(kLeadingZipCharacters);
    if (k == npos) {
      zip = address1;
    } else {
      zip = address1.substr(0, k);
      address1.erase(0, k);
    }
  }
}

}  // namespace

struct Analysis::State {
  std::vector<Text> lines;  // element 0 unused, as the splitter returns them
  std::array<Text, kSlotCount> slots;
};

namespace {

void Run(Analysis::State& st, TextView text, const LinePause& pause);

}  // namespace

Analysis AnalyzeAll(TextView text, const LinePause& pause) {
  auto st = std::make_shared<Analysis::State>();
  Run(*st, text, pause);
  return Analysis(std::move(st));
}

void Analysis::Analyze(TextView text, const LinePause& pause) {
  if (!state_ || state_.use_count() != 1) {
    state_ = std::make_shared<State>();
  } else {
    for (Text& s : state_->slots) s.clear();
  }
  Run(*state_, text, pause);
}

namespace {

// Fills a working record whose slots are empty.
void Run(Analysis::State& state, TextView text, const LinePause& pause) {
  Analysis::State* const st = &state;
  // The lines are taken as views of the text; each cleaned line is kept in the record, whose strings
  // keep their room from one analysis to the next.
  thread_local std::vector<TextView> raws;
  SplitViews(text, raws);
  RemoveQuotePrefix(raws);
  st->lines.resize(raws.size());
  st->lines[0].clear();
  // Kept between analyses so that their strings keep their room; every line sets them afresh.
  thread_local WorkLine line;
  for (std::size_t i = 1; i < st->lines.size(); ++i) {
    if (pause) pause();
    TextView raw = raws[i];
    if (!raw.empty() && (raw.front() == U'>' || raw.front() == U'＞')) raw.remove_prefix(1);
    line.SetCleaned(raw);
    OfferLine(line, st->slots);
    line.SwapTextWith(st->lines[i]);
  }
  ApplyFallbacks(st->lines, st->slots);
}

}  // namespace

namespace {

// Returns true when the tag, ASCII letters upper-cased, is the name (upper case).
bool IsTag(TextView tag, TextView name) {
  if (tag.size() != name.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i)
    if ((text::IsAsciiLower(tag[i]) ? tag[i] - 32 : tag[i]) != name[i]) return false;
  return true;
}

// Finishes a field's value: a final "/" dropped (but for the web address), then trimmed.
TextView Finished(TextView v, bool url) {
  if (!url && !v.empty() && v.back() == U'/') v.remove_suffix(1);
  return text::TrimView(v);
}

}  // namespace

Text Analysis::Get(TextView tag) const {
  const std::size_t number = TagNumber(tag);
  if (number == npos) return {};
  Text scratch;
  return Text(Field(number, scratch));
}

std::size_t Analysis::TagNumber(TextView tag) {
  for (const TagSlot& ts : kTagSlots)
    if (IsTag(tag, ts.tag)) return static_cast<std::size_t>(ts.slot);
  if (IsTag(tag, U"CRLF")) return kCrLfTag;
  if (tag.empty()) return kRemainderTag;
  return npos;
}

TextView Analysis::Field(std::size_t number, Text& scratch) const {
  scratch.clear();
  if (!state_ || number > kRemainderTag) return {};
  // Most fields are a slot as it stands: answered without a copy of the slot.
  if (number < kShopCategory) return Finished(state_->slots[number], number == kUrl);
  Text& v = scratch;
  if (number == kShopCategory) {
    v = text::Trim(state_->slots[kShopCategory]);
    for (const GenreCode& g : kGenreCodes) {
      if (v != g.kind) continue;
      v = g.code;
      break;
    }
    return Finished(v, false);
  }
  const bool crlf = number == kCrLfTag;
  for (std::size_t i = 1; i < state_->lines.size(); ++i) {
    const TextView l = text::TrimView(state_->lines[i]);
    if (l.empty()) continue;
    v += l;
    if (crlf)
      v += text::kCrLf;
    else
      v += U' ';
  }
  return Finished(v, false);
}

Text AnalyzeAddressText(TextView text, TextView tag, const LinePause& pause) {
  return AnalyzeAll(text, pause).Get(tag);
}

Text ClipboardHelpText(TextView subject, TextView firstLineAs) {
  Text t;
  const auto line = [&t](std::initializer_list<TextView> pieces) {
    for (TextView p : pieces) t += p;
    t += text::kCrLf;
  };
  line({U"＜クリップボード解析機能＞"});
  line({});
  line({U"  インターネットやメールなどで送られてきた", subject, U"を"});
  line({U"  を自動解析して、画面上の各項目に自動的にセットできます。"});
  line({});
  line({U"  ", subject, U"をクリップボードに保管（Ctrl+c)して、このボタンを押してください。"});
  line({});
  line({U"  クリップボードに保管した先頭行が", firstLineAs, U"として保管されます。"});
  line({U"  住所や電話番号があれば、適当に解釈してセットします。"});
  line({U"  解析結果が間違っていることもあるので、内容を手で直してから追加登録してください。"});
  line({});
  line({U"  クリップボードへの保管方法は、マウスで範囲選択して、"});
  line({U"  Ctrlキーを押したままで、Cのキーを押せばできます。"});
  return t;
}

}  // namespace roviva::analyser
