#include "core/postcode/japan_post.h"

#include <dlfcn.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/error/errors.h"
#include "core/postcode/decode_lines.h"
#include "core/postcode/normalise.h"
#include "core/text/file_io.h"
#include "core/text/file_text.h"
#include "core/text/text.h"

namespace roviva::postcode {

namespace {

// Splits one CSV record into its fields; quotes around a field go, a doubled quote is one.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields, std::string& scratch) {
  fields.clear();
  scratch.clear();
  scratch.reserve(line.size());
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = scratch.size();
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            scratch += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        scratch += line[i++];
      }
      while (i < line.size() && line[i] != ',') ++i;  // anything after the closing quote
    } else {
      while (i < line.size() && line[i] != ',') scratch += line[i++];
    }
    spans.emplace_back(start, scratch.size() - start);
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  for (const auto& [at, n] : spans) fields.push_back(std::string_view(scratch).substr(at, n));
}

bool AllDigits(std::string_view s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint32_t CodeOf(std::string_view s) {
  std::uint32_t code = 0;
  for (const char c : s) code = code * 10 + static_cast<std::uint32_t>(c - '0');
  return code;
}

// The bytes as UTF-8: as they are when they are UTF-8 (a BOM dropped), else from code page 932 line
// by line, a line that cannot be decoded left out and counted.
bool AsUtf8(std::string_view bytes, std::string& out, std::size_t& badLines) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (text::DetectEncoding(bytes) != text::Encoding::Cp932) {
    // As a code page 932 program would read it: 〜 and − as ～ and －.
    out = text::ToUtf8(text::DecodeBytesAs(bytes, text::Encoding::Utf8));
    return true;
  }
  return DecodeLines(bytes, "CP932", out, badLines);
}

// Calls f for each line of the text, without its line end.
template <class F>
void ForEachLine(std::string_view all, F f) {
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
  }
}

std::size_t Count(std::string_view s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

// Full-width digits as ASCII, for reading a floor or a 地割 number.
std::optional<long> NumberOf(std::string_view s) {
  if (s.empty()) return std::nullopt;
  long n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] >= '0' && s[i] <= '9') {
      n = n * 10 + (s[i] - '0');
      ++i;
    } else if (s.substr(i).size() >= 3 && static_cast<unsigned char>(s[i]) == 0xEF &&
               static_cast<unsigned char>(s[i + 1]) == 0xBC && static_cast<unsigned char>(s[i + 2]) >= 0x90 &&
               static_cast<unsigned char>(s[i + 2]) <= 0x99) {
      n = n * 10 + (static_cast<unsigned char>(s[i + 2]) - 0x90);
      i += 3;
    } else {
      return std::nullopt;
    }
    if (n > 100000) return std::nullopt;
  }
  return n;
}

std::string FullWidthNumber(long n) {
  std::string out;
  for (const char d : std::to_string(n)) text::AppendUtf8(out, static_cast<char32_t>(U'０' + (d - '0')));
  return out;
}

constexpr std::string_view kDirections[] = {"上る",   "下る",   "上ル",   "下ル",   "上がる", "下がる",
                                            "西入る", "東入る", "西入ル", "東入ル", "西入",   "東入"};

bool NamesStreet(std::string_view s) {
  if (s.find("通") == std::string_view::npos) return false;
  return std::any_of(std::begin(kDirections), std::end(kDirections),
                     [&](std::string_view d) { return s.find(d) != std::string_view::npos; });
}

// The towns a record's town field stands for: the field without its parentheses, and what they say.
struct Town {
  std::string name;                  // as it is printed
  std::vector<std::string> streets;  // Kyoto streets written before it
  bool catchAll = false;
};

// Splits "越中畑６４地割～越中畑６６地割" into its 地割, at most a hundred; empty when it is no range.
std::vector<std::string> ChiwariRange(std::string_view town) {
  const std::size_t tilde = town.find("～");
  if (tilde == std::string_view::npos || !town.ends_with("地割")) return {};
  const std::string_view left = town.substr(0, tilde), right = town.substr(tilde + std::string_view("～").size());
  if (!left.ends_with("地割")) return {};
  // The number before 地割 on each side, and the name before the left one.
  const auto split = [](std::string_view side) -> std::pair<std::string_view, std::optional<long>> {
    side.remove_suffix(std::string_view("地割").size());
    std::size_t at = side.size();
    while (at > 0) {
      const std::size_t back = (at >= 3 && static_cast<unsigned char>(side[at - 3]) == 0xEF) ? 3 : 1;
      if (!NumberOf(side.substr(at - back, back))) break;
      at -= back;
    }
    return {side.substr(0, at), NumberOf(side.substr(at))};
  };
  const auto [leftName, from] = split(left);
  const auto [rightName, to] = split(right);
  if (!from || !to || *to < *from || *to - *from > 100) return {};
  if (!rightName.empty() && rightName != leftName && std::string(leftName).find(rightName) == std::string::npos)
    return {};
  std::vector<std::string> out;
  for (long n = *from; n <= *to; ++n) out.push_back(std::string(leftName) + FullWidthNumber(n) + "地割");
  return out;
}

std::vector<Town> TownsOf(std::string_view city, std::string_view field) {
  Town t;
  if (field.empty() || field == "以下に掲載がない場合") {
    t.catchAll = true;
    return {t};
  }
  // "境町の次に番地がくる場合", "琴平町の次に１～４２６番地がくる場合（川東）": the city itself.
  if (const std::size_t next = field.find("の次に");
      next != std::string_view::npos && field.find("がくる場合", next) != std::string_view::npos) {
    t.catchAll = true;
    return {t};
  }
  // "利島村一円": the whole village.
  if (field.ends_with("一円") && field.size() > std::string_view("一円").size() &&
      city.ends_with(field.substr(0, field.size() - std::string_view("一円").size())))
    return {t};
  const std::size_t open = field.find("（");
  std::string base(field.substr(0, open));
  std::string floor;
  if (open != std::string_view::npos) {
    std::string_view rest = field.substr(open);
    // Each parenthesised part in turn: "（高層棟）（１階）".
    while (rest.starts_with("（")) {
      rest.remove_prefix(std::string_view("（").size());
      std::size_t close = rest.find("）");
      const std::string_view inner = rest.substr(0, close);
      rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + std::string_view("）").size());
      if (inner.ends_with("階") && NumberOf(inner.substr(0, inner.size() - std::string_view("階").size()))) {
        floor = std::string(inner);
      } else if (NamesStreet(inner)) {
        for (std::size_t at = 0; at <= inner.size();) {
          std::size_t comma = inner.find("、", at);
          if (comma == std::string_view::npos) comma = inner.size();
          const std::string_view street = inner.substr(at, comma - at);
          if (NamesStreet(street)) t.streets.emplace_back(street);
          at = comma + std::string_view("、").size();
        }
      }
      // Ranges, 次のビルを除く, その他, 地階・階層不明 and lists of blocks belong to the town's codes.
    }
  }
  while (base.ends_with("　")) base.resize(base.size() - std::string_view("　").size());
  if (const std::vector<std::string> range = ChiwariRange(base); !range.empty()) {
    std::vector<Town> out;
    for (const std::string& one : range) out.push_back(Town{one, {}, false});
    return out;
  }
  t.name = base + floor;
  return {t};
}

// Drops the blanks Japan Post leaves between parts of a name ("大手町　ＪＡビル" keeps none either).
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) out += p;
  return out;
}

}  // namespace

SourceKind Recognise(std::string_view bytes) {
  if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06")) return SourceKind::Archive;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The first line that is not a comment decides.
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, std::min<std::size_t>(end - at, 4096));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.size() > 8 && AllDigits(line.substr(0, 7), 7) && line[7] == ' ') return SourceKind::Skk;
    std::vector<std::string_view> fields;
    std::string scratch;
    SplitFields(line, fields, scratch);
    if (fields.size() == 15 && AllDigits(fields[0], 5) && AllDigits(fields[2], 7)) return SourceKind::Towns;
    if (fields.size() == 13 && AllDigits(fields[0], 5) && AllDigits(fields[7], 7)) return SourceKind::Offices;
    return SourceKind::Unknown;
  }
  return SourceKind::Unknown;
}

PostRead ReadTownRecords(std::string_view bytes) {
  PostRead out;
  std::string text;
  if (!AsUtf8(bytes, text, out.badLines)) {
    out.decoded = false;
    return out;
  }
  std::vector<std::string_view> fields;
  std::string scratch;
  // A town cut over several records: the records of one code until its parentheses close.
  std::string pending;
  std::uint32_t pendingCode = 0;
  std::string pendingPrefecture, pendingCity;
  bool pendingRemoval = false;
  const auto flush = [&] {
    if (pendingCode == 0 && pending.empty() && pendingPrefecture.empty()) return;
    for (const Town& t : TownsOf(pendingCity, pending)) {
      PostRecord r;
      r.code = pendingCode;
      r.address = Joined({pendingPrefecture, pendingCity, t.name});
      r.catchAll = t.catchAll;
      r.removal = pendingRemoval;
      for (const std::string& street : t.streets)
        r.aliases.push_back(Joined({pendingPrefecture, pendingCity, street, t.name}));
      // "大字及位": also found as people write it without 大字.
      if (std::string_view(t.name).starts_with("大字") && t.name.size() > std::string_view("大字").size())
        r.aliases.push_back(
            Joined({pendingPrefecture, pendingCity, std::string_view(t.name).substr(std::string_view("大字").size())}));
      out.records.push_back(std::move(r));
    }
    pending.clear();
    pendingPrefecture.clear();
    pendingCode = 0;
  };
  ForEachLine(text, [&](std::string_view line) {
    if (line.empty()) return;
    SplitFields(line, fields, scratch);
    if (fields.size() != 15 || !AllDigits(fields[2], 7) || fields[6].empty() || fields[7].empty()) {
      ++out.badLines;
      return;
    }
    const std::uint32_t code = CodeOf(fields[2]);
    const bool open = Count(pending, "（") > Count(pending, "）");
    if (open && code == pendingCode && fields[7] == pendingCity) {
      pending += fields[8];
      return;
    }
    flush();
    pendingCode = code;
    pendingPrefecture = fields[6];
    pendingCity = fields[7];
    pending = fields[8];
    pendingRemoval = fields[13] == "2";
  });
  flush();
  return out;
}

PostRead ReadOfficeRecords(std::string_view bytes) {
  PostRead out;
  std::string text;
  if (!AsUtf8(bytes, text, out.badLines)) {
    out.decoded = false;
    return out;
  }
  std::vector<std::string_view> fields;
  std::string scratch;
  ForEachLine(text, [&](std::string_view line) {
    if (line.empty()) return;
    SplitFields(line, fields, scratch);
    if (fields.size() != 13 || !AllDigits(fields[7], 7) || fields[2].empty() || fields[3].empty()) {
      ++out.badLines;
      return;
    }
    PostRecord r;
    r.code = CodeOf(fields[7]);
    r.office = std::string(fields[2]);
    r.address = Joined({fields[3], fields[4], fields[5], fields[6]});
    r.removal = fields[12] == "5";
    out.records.push_back(std::move(r));
  });
  return out;
}

namespace {

// clang-format off
#define ROVIVA_ZIP_FUNCTIONS(X) \
  X(zip_close) X(zip_error_fini) X(zip_error_init) X(zip_error_strerror) X(zip_fclose) X(zip_file_strerror) \
  X(zip_fopen_index) X(zip_fread) X(zip_get_num_entries) X(zip_open_from_source) X(zip_source_buffer_create) \
  X(zip_source_free) X(zip_stat_index) X(zip_stat_init) X(zip_strerror)
// clang-format on

// libzip, opened the first time an archive is read: no other command pays for loading it (and the
// libraries it needs) at every start.
struct ZipLibrary {
#define ROVIVA_ZIP_FUNCTION(f) decltype(&::f) f = nullptr;
  ROVIVA_ZIP_FUNCTIONS(ROVIVA_ZIP_FUNCTION)
#undef ROVIVA_ZIP_FUNCTION
  bool ready = false;
};

const ZipLibrary& Zip() {
  static const ZipLibrary library = [] {
    ZipLibrary z;
    void* handle = ::dlopen(ROVIVA_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return z;
    bool all = true;
#define ROVIVA_ZIP_FUNCTION(f)                                 \
  z.f = reinterpret_cast<decltype(&::f)>(::dlsym(handle, #f)); \
  all = all && z.f;
    ROVIVA_ZIP_FUNCTIONS(ROVIVA_ZIP_FUNCTION)
#undef ROVIVA_ZIP_FUNCTION
    z.ready = all;
    return z;
  }();
  return library;
}

}  // namespace

error::Result<std::vector<ArchiveMember>> ReadArchive(std::string_view bytes) {
  const auto fail = [](const std::string& why) -> error::Result<std::vector<ArchiveMember>> {
    return error::ArchiveUnreadable(why);
  };
  const ZipLibrary& z = Zip();
  if (!z.ready) return fail("zip を読むライブラリ（" ROVIVA_LIBZIP_SONAME "）を読み込めません");
  zip_error_t ze;
  z.zip_error_init(&ze);
  zip_source_t* source = z.zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  if (!source) {
    z.zip_error_fini(&ze);
    return fail("zip を開けません");
  }
  zip_t* archive = z.zip_open_from_source(source, ZIP_RDONLY, &ze);
  if (!archive) {
    z.zip_source_free(source);
    std::string why = z.zip_error_strerror(&ze);
    z.zip_error_fini(&ze);
    return fail("zip として読めません（" + why + "）");
  }
  z.zip_error_fini(&ze);
  const std::unique_ptr<zip_t, int (*)(zip_t*)> keep(archive, z.zip_close);
  std::vector<ArchiveMember> members;
  const zip_int64_t n = z.zip_get_num_entries(archive, 0);
  for (zip_int64_t k = 0; k < n; ++k) {
    zip_stat_t st;
    z.zip_stat_init(&st);
    if (z.zip_stat_index(archive, static_cast<zip_uint64_t>(k), 0, &st) != 0) return fail("zip の中身を読めません");
    const std::string name = (st.valid & ZIP_STAT_NAME) ? st.name : "";
    if (name.empty() || name.back() == '/') continue;  // a folder
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxMemberBytes)
      return fail("「" + name + "」が大きすぎます（128 MB まで）");
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(z.zip_fopen_index(archive, static_cast<zip_uint64_t>(k), 0),
                                                           z.zip_fclose);
    if (!file) return fail("「" + name + "」を取り出せません（" + std::string(z.zip_strerror(archive)) + "）");
    ArchiveMember m;
    m.name = name;
    m.modified = (st.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(st.mtime) : 0;
    m.bytes.resize(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    while (got < m.bytes.size()) {
      const zip_int64_t r = z.zip_fread(file.get(), m.bytes.data() + got, m.bytes.size() - got);
      if (r < 0)
        return fail("「" + name + "」を取り出せません（" + std::string(z.zip_file_strerror(file.get())) + "）");
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    if (got != m.bytes.size()) return fail("「" + name + "」が途中で切れています");
    members.push_back(std::move(m));
  }
  return members;
}

std::string MonthOfName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const std::string_view head : {"add_", "del_", "jadd", "jdel"}) {
    if (!std::string_view(lower).starts_with(head) || lower.size() < head.size() + 4) continue;
    const std::string_view digits = std::string_view(lower).substr(head.size(), 4);
    if (!AllDigits(digits, 4)) continue;
    const int month = (digits[2] - '0') * 10 + (digits[3] - '0');
    if (month < 1 || month > 12) continue;
    return "20" + std::string(digits.substr(0, 2)) + "-" + std::string(digits.substr(2, 2));
  }
  return {};
}

std::vector<std::size_t> StreetEnds(std::string_view address) {
  std::vector<std::size_t> ends;
  for (const std::string_view d : kDirections)
    for (std::size_t at = address.find(d); at != std::string_view::npos; at = address.find(d, at + 1)) {
      std::size_t end = at + d.size();
      // "…下る２丁目栄町", "…下る2栄町": the block of the street goes with it; no town begins with a digit.
      std::size_t k = end;
      while (k < address.size()) {
        if (address[k] >= '0' && address[k] <= '9') {
          ++k;
        } else if (k + 3 <= address.size() && NumberOf(address.substr(k, 3))) {
          k += 3;
        } else {
          break;
        }
      }
      if (k > end) {
        if (address.substr(k).starts_with("丁目"))
          k += std::string_view("丁目").size();
        else if (address.substr(k).starts_with("-"))
          ++k;
        end = k;
      }
      ends.push_back(end);
    }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  return ends;
}

std::string WithoutStreet(std::string_view address) {
  const std::vector<std::size_t> ends = StreetEnds(address);
  if (ends.empty() || ends.back() >= address.size()) return {};
  // The street begins after the ward: "…上京区油小路椹木町下る米屋町" has no 通.
  const std::size_t ward = address.substr(0, ends.front()).rfind("区");
  if (ward == std::string_view::npos) return {};
  const std::size_t from = ward + std::string_view("区").size();
  return std::string(address.substr(0, from)) + std::string(address.substr(ends.back()));
}

}  // namespace roviva::postcode
