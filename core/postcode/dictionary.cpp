#include "core/postcode/dictionary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <future>
#include <system_error>

#include "core/error/errors.h"
#include "core/postcode/decode_lines.h"
#include "core/postcode/normalise.h"
#include "core/text/file_io.h"

namespace roviva::postcode {

namespace {

using text::Text;

constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

std::uint64_t Hash(std::string_view s) {
  std::uint64_t h = kFnvOffset;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return h;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool DeclaresUtf8(std::string_view bytes) {
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  if (!first.starts_with(";")) return false;
  std::string lower(first);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("coding: utf-8") != std::string::npos;
}

// How near a business address lies to the typed one: the length of their common beginning.
std::size_t CommonLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

bool CompanyMatches(std::string_view typed, std::string_view listed) {
  // Two kanji or four letters at least, so that one character does not match every company beginning
  // with it.
  constexpr std::size_t kShortest = 4;
  if (typed.empty() || listed.empty()) return false;
  if (typed == listed) return true;
  if (typed.size() >= kShortest && listed.starts_with(typed)) return true;
  return listed.size() >= kShortest && typed.starts_with(listed);
}

std::string DateOf(std::int64_t seconds) {
  if (seconds <= 0) return {};
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!::gmtime_r(&t, &tm)) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

// The date a dictionary of lines gives itself (";; Time-stamp: <04 May 2022>"), as "2022-05-04".
std::string StampedDate(std::string_view bytes) {
  const std::size_t at = bytes.substr(0, 4096).find("Time-stamp: <");
  if (at == std::string_view::npos) return {};
  int day = 0, year = 0;
  char month[4] = {};
  const std::string head(bytes.substr(at + 13, 16));
  if (std::sscanf(head.c_str(), "%2d %3s %4d", &day, month, &year) != 3) return {};
  constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::size_t m = kMonths.find(month);
  if (m == std::string_view::npos || m % 3 != 0 || day < 1 || day > 31) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, static_cast<int>(m / 3 + 1), day);
  return buf;
}

// Reads the lines "1000001 /東京都千代田区千代田/" of decoded text into records.
void ReadLines(std::string_view all, std::vector<PostRecord>& out, std::size_t& badLines) {
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    // Seven digits, blanks, then candidates between slashes.
    std::uint32_t code = 0;
    std::size_t i = 0;
    while (i < line.size() && i < 7 && line[i] >= '0' && line[i] <= '9') code = code * 10 + (line[i++] - '0');
    std::size_t j = i;
    while (j < line.size() && line[j] == ' ') ++j;
    if (i != 7 || j == i || j >= line.size() || line[j] != '/') {
      ++badLines;
      continue;
    }
    std::string_view rest = line.substr(j + 1);
    bool added = false, cut = false;
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      if (slash == std::string_view::npos) {
        cut = true;  // the line ends inside a candidate
        break;
      }
      std::string_view candidate = rest.substr(0, slash);
      rest.remove_prefix(slash + 1);
      candidate = candidate.substr(0, candidate.find(';'));  // an annotation
      if (candidate.empty() || candidate.front() == '(') continue;
      if (std::any_of(candidate.begin(), candidate.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        continue;
      PostRecord r;
      r.code = code;
      std::string_view address = candidate;
      if (const std::size_t mark = candidate.find(" @ "); mark != std::string_view::npos) {
        r.office = std::string(TrimBlanks(candidate.substr(0, mark)));
        address = candidate.substr(mark + 3);
      }
      address = TrimBlanks(address);
      if (address.empty()) continue;
      std::string mended;
      if (address.find("）（") != std::string_view::npos) {
        // "名駅ミッドランドスクエア高層棟）（１７階": the parentheses of Japan Post's text, half kept.
        mended = std::string(address);
        for (std::size_t at = mended.find("）（"); at != std::string::npos; at = mended.find("）（", at))
          mended.erase(at, std::string_view("）（").size());
        address = mended;
      }
      if (address.find("場合") != std::string_view::npos) {
        r.address = CleanDictionaryAddress(address);
        r.catchAll = r.office.empty();
      } else {
        r.address = std::string(address);
        r.catchAll = r.office.empty() && code % 10000 == 0;
      }
      out.push_back(std::move(r));
      added = true;
    }
    if (cut || !added) ++badLines;
  }
}

struct LinesPart {
  std::vector<PostRecord> records;
  std::size_t badLines = 0;
  bool decoded = true;
};

LinesPart ReadLinesPart(std::string_view bytes, const char* encoding) {
  LinesPart part;
  std::string text;
  if (!DecodeLines(bytes, encoding, text, part.badLines)) {
    part.decoded = false;
    return part;
  }
  ReadLines(text, part.records, part.badLines);
  return part;
}

}  // namespace

// What AddBytes gathers: the records of every source, and the sources.
struct Dictionary::Build {
  std::vector<PostRecord> records;
  std::vector<std::uint32_t> sourceOf;  // for each record
  std::vector<SourceInfo> sources;
};

// The tables a dictionary made from its files owns.
struct Dictionary::Tables {
  std::string text, keys, companies;
  std::vector<Entry> entries;
  std::vector<std::uint32_t> towns, offices, companyStart;
};

struct Dictionary::Resolved {
  std::vector<std::uint32_t> towns;  // entry indexes
  std::string key;                   // the reading of the address that found them
  std::size_t matched = 0;           // bytes of the key that the towns cover
  std::size_t prefecture = 0;        // bytes of a prefecture put before the address as typed
  std::string original;              // the address as typed, with that prefecture
};

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;

bool Dictionary::empty() const {
  return size_ == 0;
}

std::size_t Dictionary::size() const {
  return size_;
}

std::string NewestDate(const LoadReport& report) {
  std::string newest;
  for (const SourceInfo& s : report.sources) newest = std::max(newest, s.date);
  return newest;
}

Dictionary Dictionary::Load(const std::vector<std::string>& files, LoadReport* report) {
  Dictionary d;
  LoadReport local;
  LoadReport& r = report ? *report : local;
  for (const std::string& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
      r.messages.push_back(error::DictionaryMissing(file));
      continue;
    }
    error::Result<std::string> bytes = text::ReadFileBytes(file, kMaxDictionaryBytes);
    if (!bytes) {
      r.messages.push_back(bytes.error().code == error::Code::TooLarge
                               ? error::DictionaryTooLarge(file)
                               : error::DictionaryUnreadable(file, bytes.error().why));
      continue;
    }
    d.AddSource(*bytes, file, static_cast<std::int64_t>(st.st_mtim.tv_sec), &r);
  }
  d.Finish();
  r.entries = d.size();
  return d;
}

void Dictionary::TellProblems(std::string_view name, bool undecodable, std::size_t badLines, LoadReport& report) {
  if (undecodable) report.messages.push_back(error::DictionaryUndecodable(name));
  if (badLines == 0) return;
  report.badLines += badLines;
  report.messages.push_back(error::DictionaryBadLines(name, badLines));
}

void Dictionary::AddBytes(std::string_view bytes, std::string_view name, LoadReport* report) {
  LoadReport local;
  AddSource(bytes, name, 0, report ? report : &local);
}

void Dictionary::AddSource(std::string_view bytes, std::string_view name, std::int64_t modified, LoadReport* report) {
  if (!build_) build_ = std::make_unique<Build>();
  SourceInfo info;
  info.name = std::string(name);
  info.kind = Recognise(bytes);
  if (info.kind == SourceKind::Archive) {
    if (name.find('!') != std::string_view::npos) info.kind = SourceKind::Unknown;  // no archive in an archive
  }
  if (info.kind == SourceKind::Archive) {
    error::Result<std::vector<ArchiveMember>> members = ReadArchive(bytes);
    if (!members) {
      report->messages.push_back(error::DictionaryUnreadable(name, members.error().why));
      return;
    }
    for (const ArchiveMember& m : *members) AddSource(m.bytes, std::string(name) + "!" + m.name, m.modified, report);
    return;
  }
  const std::size_t before = build_->records.size();
  std::size_t badLines = 0;
  bool decoded = true;
  if (info.kind == SourceKind::Towns || info.kind == SourceKind::Offices) {
    PostRead read = info.kind == SourceKind::Towns ? ReadTownRecords(bytes) : ReadOfficeRecords(bytes);
    badLines = read.badLines;
    decoded = read.decoded;
    for (PostRecord& rec : read.records) build_->records.push_back(std::move(rec));
    const std::string month = MonthOfName(name.substr(name.rfind('!') == std::string_view::npos ? 0 : name.rfind('!')));
    info.monthly = !month.empty();
    info.date = info.monthly ? month : DateOf(modified);
  } else {
    // Lines stand alone in either encoding, so a large file is read in pieces at line ends, side by side.
    info.kind = SourceKind::Skk;
    info.date = StampedDate(bytes);
    const char* encoding = DeclaresUtf8(bytes) ? "UTF-8" : "EUC-JISX0213";
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::vector<std::future<LinesPart>> pieces;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = std::min(bytes.size(), at + kPiece);
      if (end < bytes.size()) {
        const std::size_t nl = bytes.find('\n', end);
        end = nl == std::string_view::npos ? bytes.size() : nl + 1;
      }
      const std::string_view piece = bytes.substr(at, end - at);
      try {
        pieces.push_back(std::async(std::launch::async, ReadLinesPart, piece, encoding));
      } catch (const std::system_error&) {
        pieces.push_back(std::async(std::launch::deferred, ReadLinesPart, piece, encoding));  // no thread to be had
      }
      at = end;
    }
    for (auto& p : pieces) {
      LinesPart part = p.get();
      badLines += part.badLines;
      decoded = decoded && part.decoded;
      for (PostRecord& rec : part.records) build_->records.push_back(std::move(rec));
    }
  }
  info.records = build_->records.size() - before;
  build_->sourceOf.resize(build_->records.size(), static_cast<std::uint32_t>(build_->sources.size()));
  TellProblems(name, !decoded, badLines, *report);
  report->sources.push_back(info);
  build_->sources.push_back(std::move(info));
}

void Dictionary::Finish() {
  if (!build_) build_ = std::make_unique<Build>();
  Build& b = *build_;
  // Japan Post's sources in the order of their dates: later data over earlier.
  std::vector<std::uint32_t> rank(b.sources.size(), 0);
  {
    std::vector<std::uint32_t> post;
    for (std::uint32_t s = 0; s < b.sources.size(); ++s)
      if (b.sources[s].kind != SourceKind::Skk) post.push_back(s);
    std::stable_sort(post.begin(), post.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return b.sources[x].date < b.sources[y].date; });
    for (std::uint32_t k = 0; k < post.size(); ++k) rank[post[k]] = k + 1;
  }
  std::vector<std::uint32_t> order(b.records.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    if (b.records[x].code != b.records[y].code) return b.records[x].code < b.records[y].code;
    return rank[b.sourceOf[x]] < rank[b.sourceOf[y]];
  });

  auto t = std::make_shared<Tables>();
  std::vector<std::uint32_t> kept;
  const auto same = [&](std::uint32_t x, std::uint32_t y) {
    return b.records[x].address == b.records[y].address && b.records[x].office == b.records[y].office;
  };
  std::string aliasKey;
  for (std::size_t from = 0; from < order.size();) {
    std::size_t to = from;
    const std::uint32_t code = b.records[order[from]].code;
    while (to < order.size() && b.records[order[to]].code == code) ++to;
    // Which records of the code stand: Japan Post's, when it holds the code at all.
    kept.clear();
    const bool post = rank[b.sourceOf[order[to - 1]]] > 0;
    for (std::size_t k = from; k < to;) {
      const std::uint32_t source = b.sourceOf[order[k]];
      std::size_t end = k;
      while (end < to && b.sourceOf[order[end]] == source) ++end;
      const SourceInfo& info = b.sources[source];
      if (info.kind == SourceKind::Skk) {
        if (!post)
          kept.insert(kept.end(), order.begin() + static_cast<std::ptrdiff_t>(k),
                      order.begin() + static_cast<std::ptrdiff_t>(end));
      } else if (!info.monthly) {
        kept.clear();
        for (std::size_t i = k; i < end; ++i)
          if (!b.records[order[i]].removal) kept.push_back(order[i]);
      } else {
        for (std::size_t i = k; i < end; ++i) {
          const std::uint32_t rec = order[i];
          std::erase_if(kept, [&](std::uint32_t old) { return same(old, rec); });
          if (!b.records[rec].removal) kept.push_back(rec);
        }
      }
      k = end;
    }
    // The entries of the code, then the other keys of their addresses.
    const std::size_t first = t->entries.size();
    for (const std::uint32_t rec : kept) {
      const PostRecord& r = b.records[rec];
      Entry e{};
      e.code = code;
      e.address = static_cast<std::uint32_t>(t->text.size());
      e.addressLength = static_cast<std::uint32_t>(r.address.size());
      t->text += r.address;
      e.office = static_cast<std::uint32_t>(t->text.size());
      e.officeLength = static_cast<std::uint32_t>(r.office.size());
      t->text += r.office;
      e.key = static_cast<std::uint32_t>(t->keys.size());
      AppendNormalisedAddress(r.address, t->keys);
      e.keyLength = static_cast<std::uint32_t>(t->keys.size() - e.key);
      e.flags = r.catchAll ? kCatchAll : 0;
      t->entries.push_back(e);
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const PostRecord& r = b.records[kept[k]];
      if (!r.office.empty()) continue;
      std::vector<std::string> others = r.aliases;
      if (std::string plain = WithoutStreet(r.address); !plain.empty()) others.push_back(std::move(plain));
      for (const std::string& other : others) {
        aliasKey = NormaliseAddress(other);
        bool known = aliasKey.empty();
        for (std::size_t j = first; j < t->entries.size() && !known; ++j)
          known = t->entries[j].address == t->entries[first + k].address &&
                  std::string_view(t->keys).substr(t->entries[j].key, t->entries[j].keyLength) == aliasKey;
        if (known) continue;
        Entry e = t->entries[first + k];
        e.key = static_cast<std::uint32_t>(t->keys.size());
        t->keys += aliasKey;
        e.keyLength = static_cast<std::uint32_t>(aliasKey.size());
        e.flags |= kAlias;
        t->entries.push_back(e);
      }
    }
    from = to;
  }
  build_.reset();

  std::size_t towns = 0;
  for (std::uint32_t k = 0; k < t->entries.size(); ++k) {
    const Entry& e = t->entries[k];
    if (e.officeLength == 0)
      ++towns;
    else if (!(e.flags & kAlias))
      t->offices.push_back(k);
    longestKey_ = std::max<std::size_t>(longestKey_, e.keyLength);
  }
  std::size_t capacity = 16;
  while (capacity < towns * 2) capacity *= 2;
  t->towns.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::uint32_t k = 0; k < t->entries.size(); ++k) {
    const Entry& e = t->entries[k];
    if (e.officeLength != 0 || e.keyLength == 0) continue;
    std::size_t slot = Hash(std::string_view(t->keys).substr(e.key, e.keyLength)) & mask;
    while (t->towns[slot] != 0) slot = (slot + 1) & mask;
    t->towns[slot] = k + 1;
  }
  const auto keyOf = [&](std::uint32_t k) {
    return std::string_view(t->keys).substr(t->entries[k].key, t->entries[k].keyLength);
  };
  std::stable_sort(t->offices.begin(), t->offices.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return keyOf(x) < keyOf(y); });
  // The comparison forms of the companies, made once, so that an address lookup with a company does
  // not normalise every company of its town again.
  t->companyStart.assign(1, 0);
  for (const std::uint32_t k : t->offices) {
    const Entry& e = t->entries[k];
    t->companies += NormaliseCompany(std::string_view(t->text).substr(e.office, e.officeLength));
    t->companyStart.push_back(static_cast<std::uint32_t>(t->companies.size()));
  }
  size_ = 0;
  for (const Entry& e : t->entries) size_ += !(e.flags & kAlias);
  own_ = t;
  text_ = t->text;
  keys_ = t->keys;
  companies_ = t->companies;
  entries_ = t->entries;
  towns_ = t->towns;
  offices_ = t->offices;
  companyStart_ = t->companyStart;
}

std::string_view Dictionary::AddressOf(const Entry& e) const {
  if (std::uint64_t{e.address} + e.addressLength > text_.size()) return {};
  return text_.substr(e.address, e.addressLength);
}

std::string_view Dictionary::OfficeOf(const Entry& e) const {
  if (std::uint64_t{e.office} + e.officeLength > text_.size()) return {};
  return text_.substr(e.office, e.officeLength);
}

std::string_view Dictionary::KeyOf(const Entry& e) const {
  if (std::uint64_t{e.key} + e.keyLength > keys_.size()) return {};
  return keys_.substr(e.key, e.keyLength);
}

std::string_view Dictionary::CompanyAt(std::size_t office) const {
  if (office + 1 >= companyStart_.size()) return {};
  const std::uint32_t from = companyStart_[office], to = companyStart_[office + 1];
  if (from > to || to > companies_.size()) return {};
  return companies_.substr(from, to - from);
}

Candidate Dictionary::CandidateOf(const Entry& e) const {
  return Candidate{e.code, std::string(AddressOf(e)), std::string(OfficeOf(e))};
}

std::span<const Dictionary::Entry> Dictionary::EntriesOf(std::uint32_t code) const {
  const auto [from, to] = std::equal_range(entries_.begin(), entries_.end(), Entry{code},
                                           [](const Entry& a, const Entry& b) { return a.code < b.code; });
  return entries_.subspan(static_cast<std::size_t>(from - entries_.begin()), static_cast<std::size_t>(to - from));
}

std::vector<Candidate> Dictionary::ByCode(std::string_view typedCode) const {
  const std::optional<std::uint32_t> code = ParseCode(typedCode);
  return code ? ByCode(*code) : std::vector<Candidate>{};
}

std::vector<Candidate> Dictionary::ByCode(std::uint32_t code) const {
  const std::span<const Entry> found = EntriesOf(code);
  std::vector<Candidate> out;
  for (const Entry& e : found)
    if (e.officeLength == 0 && !(e.flags & kAlias)) out.push_back(CandidateOf(e));
  for (const Entry& e : found)
    if (e.officeLength != 0 && !(e.flags & kAlias)) out.push_back(CandidateOf(e));
  return out;
}

std::vector<std::uint32_t> Dictionary::LongestTown(std::string_view key, std::size_t* matched) const {
  std::vector<std::uint32_t> found;
  *matched = 0;
  if (towns_.empty() || key.empty()) return found;
  // The hash of every beginning that ends at a character's end, in one pass.
  thread_local std::vector<std::pair<std::size_t, std::uint64_t>> prefixes;
  prefixes.clear();
  std::uint64_t h = kFnvOffset;
  const std::size_t limit = std::min(key.size(), longestKey_);
  for (std::size_t i = 0; i < limit; ++i) {
    h = (h ^ static_cast<unsigned char>(key[i])) * kFnvPrime;
    if (i + 1 == key.size() || (static_cast<unsigned char>(key[i + 1]) & 0xC0) != 0x80) prefixes.emplace_back(i + 1, h);
  }
  const std::size_t mask = towns_.size() - 1;
  for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) {
    const std::string_view prefix = key.substr(0, it->first);
    if (!BeginsWith(key, prefix)) continue;
    // A probe ends at a free slot, or after the whole table of a damaged index.
    std::size_t slot = it->second & mask;
    for (std::size_t probes = 0; probes < towns_.size() && towns_[slot] != 0; ++probes, slot = (slot + 1) & mask) {
      const std::uint32_t k = towns_[slot] - 1;
      if (k < entries_.size() && KeyOf(entries_[k]) == prefix) found.push_back(k);
    }
    if (!found.empty()) {
      std::sort(found.begin(), found.end());
      *matched = it->first;
      return found;
    }
  }
  return found;
}

Dictionary::Resolved Dictionary::Resolve(std::string_view key) const {
  Resolved best;
  best.key = std::string(key);
  best.original = best.key;
  best.towns = LongestTown(best.key, &best.matched);
  // How much of the address as typed a reading's town covers: all but what is left after it.
  const auto covered = [&](const std::string& reading, std::size_t matched) {
    return key.size() - (reading.size() - matched);
  };
  // What may stand between the town found and the town written after it: 大字 or 字, a Kyoto
  // street ("烏丸通七条下る", from the ward on). Each reading whose town covers more of the address
  // is taken, a few times over.
  for (int round = 0; round < 4; ++round) {
    const std::string head = best.key.substr(0, best.matched);
    const std::string_view rest = std::string_view(best.key).substr(best.matched);
    std::vector<std::string> readings;
    for (const std::string_view mark : {"大字", "字"})
      if (rest.starts_with(mark) && rest.size() > mark.size())
        readings.push_back(head + std::string(rest.substr(mark.size())));
    // 大字 or 字 after a city the dictionary does not name by itself: "新潟市東区大字石山".
    for (const std::string_view mark : {"大字", "字"})
      for (const std::string_view city : {"市", "区", "町", "村", "郡"})
        if (const std::size_t at = rest.find(std::string(city) + std::string(mark)); at != std::string_view::npos) {
          const std::size_t from = at + city.size();
          readings.push_back(head + std::string(rest.substr(0, from)) + std::string(rest.substr(from + mark.size())));
        }
    // A street after the town found, or one that begins inside it ("車屋町通御池上る塗師屋町" where
    // 車屋町 is a town too): left out from the town found, and from the ward.
    const std::string_view all = best.key;
    for (const std::size_t end : StreetEnds(all)) {
      if (end >= all.size()) continue;
      if (end > best.matched) readings.push_back(head + std::string(all.substr(end)));
      const std::size_t ward = all.substr(0, end).rfind("区");
      if (ward != std::string_view::npos && end > ward + std::string_view("区").size())
        readings.push_back(std::string(all.substr(0, ward + std::string_view("区").size())) +
                           std::string(all.substr(end)));
    }
    bool longer = false;
    std::size_t most = covered(best.key, best.matched);
    for (std::string& reading : readings) {
      std::size_t matched = 0;
      std::vector<std::uint32_t> towns = LongestTown(reading, &matched);
      if (towns.empty() || covered(reading, matched) <= most) continue;
      most = covered(reading, matched);
      best.towns = std::move(towns);
      best.key = std::move(reading);
      best.matched = matched;
      longer = true;
    }
    if (!longer) break;
  }
  return best;
}

Dictionary::Resolved Dictionary::ResolveInPrefecture(std::string_view key) const {
  Resolved r = Resolve(key);
  if (!r.towns.empty() || key.empty() || !PrefectureOf(key).empty()) return r;
  // Without its prefecture: in each prefecture, the one where the address reaches furthest.
  Resolved best;
  for (const std::string_view p : kPrefectures) {
    Resolved in = Resolve(std::string(p) + std::string(key));
    if (in.towns.empty()) continue;
    in.prefecture = p.size();
    if (in.matched - in.prefecture > best.matched - best.prefecture || best.towns.empty()) {
      best = std::move(in);
    } else if (in.matched - in.prefecture == best.matched - best.prefecture) {
      best.towns.insert(best.towns.end(), in.towns.begin(), in.towns.end());  // several prefectures: all
    }
  }
  return best.towns.empty() ? r : best;
}

std::vector<Candidate> Dictionary::OfficesNear(const Resolved& r, std::string_view firm) const {
  std::vector<Candidate> out;
  if (firm.empty()) return out;
  // Business codes of the town whose company is the one typed: the company named exactly first,
  // then the nearest address. The town as typed ("小平町字小平町") may differ from the reading that
  // found it, so the offices are those under the part both share; without a town, the prefecture's.
  std::string_view town = std::string_view(r.key).substr(0, r.matched);
  town = town.substr(0, CommonLength(town, r.original));
  while (!town.empty() && (static_cast<unsigned char>(r.original[town.size()]) & 0xC0) == 0x80) town.remove_suffix(1);
  if (r.towns.empty()) town = PrefectureOf(r.original);
  if (town.empty()) return out;
  auto it = std::lower_bound(offices_.begin(), offices_.end(), town, [this](std::uint32_t k, std::string_view t) {
    return k < entries_.size() && KeyOf(entries_[k]) < t;
  });
  struct Near {
    bool exact;
    std::size_t common;
    std::uint32_t entry;
  };
  std::vector<Near> near;
  for (; it != offices_.end() && *it < entries_.size() && KeyOf(entries_[*it]).starts_with(town); ++it) {
    const std::string_view listed = CompanyAt(static_cast<std::size_t>(it - offices_.begin()));
    if (CompanyMatches(firm, listed))
      near.push_back(
          {listed == firm,
           std::max(CommonLength(r.original, KeyOf(entries_[*it])), CommonLength(r.key, KeyOf(entries_[*it]))), *it});
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const Near& a, const Near& b) { return a.exact != b.exact ? a.exact : a.common > b.common; });
  for (const Near& n : near) out.push_back(CandidateOf(entries_[n.entry]));
  return out;
}

std::vector<Candidate> Dictionary::ByAddress(std::string_view address, std::string_view company) const {
  const Resolved r = ResolveInPrefecture(NormaliseAddress(address));
  std::vector<Candidate> out = OfficesNear(r, NormaliseCompany(company));
  // A town written several ways (with each of its Kyoto streets) is one answer.
  std::vector<std::uint32_t> codes;
  for (const std::uint32_t k : r.towns) {
    const Entry& e = entries_[k];
    if (std::find(codes.begin(), codes.end(), e.code) != codes.end()) continue;
    codes.push_back(e.code);
    out.push_back(CandidateOf(e));
  }
  return out;
}

CheckResult Dictionary::Check(std::string_view typedCode, std::string_view address, std::string_view company) const {
  CheckResult r;
  const std::string key = NormaliseAddress(address);
  const std::optional<std::uint32_t> code = ParseCode(typedCode);
  const auto suggest = [&](CheckStatus status) {
    r.status = status;
    r.suggestions = ByAddress(address, company);
    return r;
  };
  if (!code) return suggest(CheckStatus::NoCode);
  const std::span<const Entry> entries = EntriesOf(*code);
  if (entries.empty()) return suggest(CheckStatus::UnknownCode);
  // Nothing to contradict the code.
  if (key.empty()) return r;
  // Most addresses begin with a town of their code as written: that is settled without reading
  // the address any further.
  for (const Entry& e : entries)
    if (!(e.flags & kCatchAll) && BeginsWith(key, KeyOf(e))) return r;
  const Resolved found = ResolveInPrefecture(key);
  const std::string_view town = std::string_view(found.key).substr(0, found.matched);
  bool catchAll = false;
  for (const Entry& e : entries) {
    const std::string_view k = KeyOf(e);
    if (e.officeLength != 0) {
      // A business code fits an address in the business's town.
      if (BeginsWith(key, k) || BeginsWith(found.key, k) || (!town.empty() && k.starts_with(town))) return r;
      continue;
    }
    if (BeginsWith(key, k) || BeginsWith(found.key, k)) {
      if (!(e.flags & kCatchAll)) return r;
      catchAll = true;
    }
  }
  for (const std::uint32_t t : found.towns)
    if (entries_[t].code == *code) return r;
  // The city's own code fits only where no town of the city matches.
  if (catchAll) {
    const bool town = std::any_of(found.towns.begin(), found.towns.end(),
                                  [&](std::uint32_t t) { return !(entries_[t].flags & kCatchAll); });
    if (!town) return r;
  }
  return suggest(CheckStatus::Mismatch);
}

CheckResult CheckPostcode(const Dictionary& dictionary, text::TextView zip, text::TextView address) {
  return dictionary.Check(text::ToUtf8(zip), text::ToUtf8(address));
}

}  // namespace roviva::postcode
