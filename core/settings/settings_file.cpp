#include "core/settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/error/errors.h"
#include "core/text/cp932.h"
#include "core/text/file_io.h"
#include "core/text/file_text.h"
#include "core/text/numbers.h"

namespace roviva::settings {
namespace {

using text::Encoding;

constexpr std::size_t kReadLimit = 254;
// No settings file comes near this; a larger one is treated as one that cannot be read.
constexpr std::size_t kMaxFileBytes = text::kMaxTextBytes;

// One line of the file as bytes, with its line end kept apart so untouched lines are copied exactly.
struct RawLine {
  std::string_view body;
  std::string_view end;
};

std::size_t UnitOf(Encoding e) {
  return e == Encoding::Utf16LeBom || e == Encoding::Utf16BeBom ? 2 : 1;
}

std::vector<RawLine> SplitRaw(std::string_view bytes, Encoding e) {
  std::vector<RawLine> lines;
  const std::size_t u = UnitOf(e);
  const std::size_t low = e == Encoding::Utf16BeBom ? 1 : 0;
  auto is = [&](std::size_t i, char ch) {
    return u == 1 ? bytes[i] == ch : (bytes[i + low] == ch && bytes[i + 1 - low] == '\0');
  };
  std::size_t start = 0, i = 0;
  while (i + u <= bytes.size()) {
    if (is(i, '\r') || is(i, '\n')) {
      std::size_t endLen = u;
      if (is(i, '\r') && i + 2 * u <= bytes.size() && is(i + u, '\n')) endLen = 2 * u;
      lines.push_back({bytes.substr(start, i - start), bytes.substr(i, endLen)});
      i += endLen;
      start = i;
    } else {
      i += u;
    }
  }
  if (start < bytes.size()) lines.push_back({bytes.substr(start), {}});
  return lines;
}

Text DecodeLine(std::string_view raw, Encoding e) {
  return text::DecodeBytesAs(raw, e);
}

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}

Text TrimBlanks(TextView t) {
  std::size_t b = 0, e = t.size();
  while (b < e && IsBlank(t[b])) ++b;
  while (e > b && IsBlank(t[e - 1])) --e;
  return Text(t.substr(b, e - b));
}

bool SameName(TextView a, TextView b) {
  return text::UpperAscii(a) == text::UpperAscii(b);
}

// Returns the section name when the line opens a section.
std::optional<Text> SectionOf(TextView line) {
  Text t = TrimBlanks(line);
  if (t.size() < 2 || t.front() != U'[') return std::nullopt;
  const std::size_t close = t.find(U']');
  if (close == Text::npos) return std::nullopt;
  return TrimBlanks(TextView(t).substr(1, close - 1));
}

// Splits a key line into its key and value; nothing when the line holds no "=".
std::optional<std::pair<Text, Text>> KeyOf(TextView line) {
  const std::size_t eq = line.find(U'=');
  if (eq == TextView::npos) return std::nullopt;
  return std::pair{TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1))};
}

Text SectionName(TextView section, const Text& general) {
  return section.empty() ? general : Text(section);
}

// Returns the line "key=value"; a line break inside the value would split it into lines of its own
// (even a section head), so it becomes a blank.
Text KeyLine(TextView key, TextView value) {
  Text line = Text(key) + U"=" + Text(value);
  for (char32_t& c : line)
    if (c == U'\r' || c == U'\n') c = U' ';
  return line;
}

struct ParsedFile {
  text::FileStamp stamp;  // the version read
  std::string bytes;
  Encoding encoding = Encoding::Cp932;
  std::vector<RawLine> raw;
  std::vector<Text> lines;
};

// Fills f in place: raw lines view f.bytes, so the parsed file must never be moved (a short string
// would move its characters with it).
bool Load(const std::string& path, ParsedFile& f) {
  f.stamp = text::StampOf(path);
  auto bytes = text::ReadFileBytes(path, kMaxFileBytes);
  if (!bytes) return false;
  f.bytes = std::move(*bytes);
  f.encoding = text::DetectEncoding(f.bytes);
  // A file with no byte of 0x80 or more is the same in code page 932 and UTF-8: keep it 932.
  f.raw = SplitRaw(std::string_view(f.bytes).substr(BomLength(f.encoding)), f.encoding);
  f.lines.reserve(f.raw.size());
  for (const RawLine& r : f.raw) f.lines.push_back(DecodeLine(r.body, f.encoding));
  return true;
}

std::string_view LineEndOf(const ParsedFile& f) {
  for (const RawLine& r : f.raw)
    if (!r.end.empty()) return r.end;
  return {};
}

}  // namespace

Text SettingsFile::Read(TextView section, TextView key) const {
  return Read(section, std::vector<Text>{Text(key)})[0];
}

std::vector<Text> SettingsFile::Read(TextView section, const std::vector<Text>& keys) const {
  std::vector<Text> values(keys.size());
  std::vector<bool> found(keys.size(), false);
  std::size_t left = keys.size();
  auto bytes = text::ReadFileBytes(path_, kMaxFileBytes);
  if (!bytes) return values;
  const Encoding e = text::DetectEncoding(*bytes);
  const Text wanted = SectionName(section, general_);
  bool inSection = false;
  for (const RawLine& r : SplitRaw(std::string_view(*bytes).substr(BomLength(e)), e)) {
    if (left == 0) break;
    const Text line = DecodeLine(r.body, e);
    if (auto s = SectionOf(line)) {
      inSection = SameName(*s, wanted);
      continue;
    }
    if (!inSection) continue;
    auto kv = KeyOf(line);
    if (!kv || kv->first.empty() || kv->first.front() == U';') continue;
    // The first line of a key answers it, as a reading of that key alone would.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (found[i] || !SameName(kv->first, keys[i])) continue;
      found[i] = true;
      --left;
      values[i] = kv->second.size() > kReadLimit ? kv->second.substr(0, kReadLimit) : kv->second;
    }
  }
  return values;
}

namespace {

// How one read-modify-write of the file ended.
enum class Once { Written, WrittenInUtf8, Failed, Changed };

// One read-modify-write of the file; Changed when the file changed between the reading and the
// replacement.
Once WriteOnce(const std::string& path, const Text& general, const std::vector<SettingWrite>& writes) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // A file marked read-only is left as it is, even for a user whom the folder would let replace it.
  if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
    return Once::Failed;
  ParsedFile f;
  // Only a missing file is created; one that exists but cannot be read is left alone.
  if (!Load(path, f) && exists) return Once::Failed;
  // Untouched lines keep their bytes; a changed or added line is encoded anew.
  struct Line {
    Text text;
    bool untouched = false;
    std::string body;  // bytes of an untouched line
    std::string end;   // its line end as it stood (empty for the last line without one)
  };
  auto added = [](Text t) { return Line{std::move(t), false, {}, {}}; };
  std::vector<Line> lines;
  lines.reserve(f.raw.size());
  for (std::size_t i = 0; i < f.raw.size(); ++i)
    lines.push_back({f.lines[i], true, std::string(f.raw[i].body), std::string(f.raw[i].end)});

  // Sections by upper-cased name (the first of equal names counts); their keys are indexed on first
  // use, so a batch of many writes into a large file stays linear.
  struct Section {
    std::size_t head = 0;     // line of the section head (unused for a new section)
    std::size_t lastKey = 0;  // last non-blank line of the section: new keys go after it
    std::size_t end = 0;      // one past the section's last line
    bool indexed = false;
    std::unordered_map<Text, Line*> keys;
    std::deque<Line> addedLines;
    std::optional<Line> newHead;  // set for a section the file did not have
  };
  std::deque<Section> sections;
  std::unordered_map<Text, Section*> byName;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto s = SectionOf(lines[i].text)) {
      if (!sections.empty() && !sections.back().newHead) sections.back().end = i;
      sections.push_back({});
      sections.back().head = sections.back().lastKey = i;
      byName.try_emplace(text::UpperAscii(*s), &sections.back());
    } else if (!sections.empty() && !TrimBlanks(lines[i].text).empty()) {
      sections.back().lastKey = i;
    }
  }
  if (!sections.empty()) sections.back().end = lines.size();
  const std::size_t fileSections = sections.size();

  for (const SettingWrite& w : writes) {
    const Text name = text::UpperAscii(SectionName(w.section, general));
    Section*& sec = byName[name];
    if (!sec) {
      sections.push_back({});
      sec = &sections.back();
      sec->indexed = true;
      sec->newHead = added(U"[" + SectionName(w.section, general) + U"]");
    }
    if (!sec->indexed) {
      for (std::size_t i = sec->head + 1; i < sec->end; ++i)
        if (auto kv = KeyOf(lines[i].text)) sec->keys.try_emplace(text::UpperAscii(kv->first), &lines[i]);
      sec->indexed = true;
    }
    Line*& at = sec->keys[text::UpperAscii(w.key)];
    if (at) {
      *at = added(KeyLine(w.key, w.value));
    } else {
      sec->addedLines.push_back(added(KeyLine(w.key, w.value)));
      at = &sec->addedLines.back();
    }
  }

  // The final order: the file's lines with each section's new keys after its last key, then the new
  // sections.
  std::vector<const Line*> order;
  order.reserve(lines.size() + writes.size() * 2);
  std::vector<const Section*> after(lines.size(), nullptr);
  for (std::size_t s = 0; s < fileSections; ++s) after[sections[s].lastKey] = &sections[s];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    order.push_back(&lines[i]);
    if (after[i])
      for (const Line& l : after[i]->addedLines) order.push_back(&l);
  }
  for (std::size_t s = fileSections; s < sections.size(); ++s) {
    order.push_back(&*sections[s].newHead);
    for (const Line& l : sections[s].addedLines) order.push_back(&l);
  }

  const std::string_view endBytes = LineEndOf(f);
  const bool lfOnly =
      endBytes == "\n" || endBytes == std::string_view("\n\0", 2) || endBytes == std::string_view("\0\n", 2);
  const Text newline = lfOnly ? Text(U"\n") : Text(U"\r\n");
  Encoding target = f.bytes.empty() ? Encoding::Cp932 : f.encoding;
  if (target == Encoding::Cp932) {
    for (const Line* l : order)
      if (!l->untouched && !text::EncodeCp932(l->text)) {
        target = Encoding::Utf8Bom;  // code page 932 cannot hold it: the whole file moves to UTF-8
        break;
      }
  }
  auto compose = [&](Encoding target) {
    const bool transcode = target != f.encoding && !f.bytes.empty();
    auto encodeBody = [&](TextView t) {
      const Encoding e = target == Encoding::Utf8Bom ? Encoding::Utf8 : target;
      std::string b = *text::EncodeText(t, e);
      if (e == Encoding::Utf16LeBom || e == Encoding::Utf16BeBom) b.erase(0, 2);
      return b;
    };
    std::string out;
    out.reserve(f.bytes.size() + 256);
    if (target == Encoding::Utf8Bom) out += "\xEF\xBB\xBF";
    if (target == Encoding::Utf16LeBom) out += "\xFF\xFE";
    if (target == Encoding::Utf16BeBom) out += "\xFE\xFF";
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Line& l = *order[i];
      const bool last = i + 1 == order.size();
      if (l.untouched) {
        out += transcode ? encodeBody(l.text) : l.body;
        // The old last line gets a line end once something follows it.
        if (!l.end.empty()) {
          out += transcode ? encodeBody(l.end == "\n" ? Text(U"\n") : newline) : l.end;
        } else if (!last) {
          // A UTF-16 file cut after an odd byte: complete the unit so what follows stays aligned.
          if (!transcode && l.body.size() % UnitOf(target) != 0) out += '\0';
          out += encodeBody(newline);
        }
      } else {
        out += encodeBody(l.text);
        out += encodeBody(newline);
      }
    }
    return out;
  };
  std::string out = compose(target);
  // The next reading guesses the encoding from the whole file again: code page 932 bytes that on
  // their own form valid UTF-8 (ﾒｲﾘｵ is D2 B2 D8 B5) would read as UTF-8 once the write removed the
  // last bytes that did not. The whole file then goes to UTF-8 with a BOM, which reads the same.
  if (target == Encoding::Cp932 && text::DetectEncoding(out) != Encoding::Cp932) out = compose(Encoding::Utf8Bom);
  if (!f.bytes.empty() && out == f.bytes) return Once::Written;  // nothing changed: leave the file and its time alone
  text::AtomicFileWriter w(path);
  w.ExpectUnchanged(f.stamp);
  if (!(w.Open() && w.Write(out) && w.Commit())) return w.changed() ? Once::Changed : Once::Failed;
  // A file that went out in UTF-8 for the first time is told once: afterwards it stays so.
  const bool wasCp932 = f.bytes.empty() || f.encoding == Encoding::Cp932;
  return wasCp932 && out.starts_with("\xEF\xBB\xBF") ? Once::WrittenInUtf8 : Once::Written;
}

}  // namespace

error::Result<SettingsWritten> SettingsFile::Write(const std::vector<SettingWrite>& writes) const {
  const std::string& path = path_;
  // Another copy of the program (a window and a command) waits here rather than writing a file
  // read before this write, which would lose this change.
  text::FileLock lock(path);
  if (!lock.ok()) return error::SettingsUnwritable(path);
  // An editor that does not take the lock may still change the file meanwhile: read it again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    switch (WriteOnce(path, general_, writes)) {
      case Once::Written:
        return SettingsWritten{};
      case Once::WrittenInUtf8:
        return SettingsWritten{true};
      case Once::Failed:
        return error::SettingsUnwritable(path);
      case Once::Changed:
        break;
    }
  }
  return error::SettingsUnwritable(path);
}

error::Result<SettingsWritten> SettingsFile::Write(TextView section, TextView key, TextView value) const {
  return Write(std::vector<SettingWrite>{{Text(section), Text(key), Text(value)}});
}

double NumberValue(TextView t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == U' ' || t[i] == U'\t' || t[i] == U'\r' || t[i] == U'\n')) ++i;
  if (i + 1 < t.size() && t[i] == U'&' && (t[i + 1] == U'H' || t[i + 1] == U'h')) {
    // "&H" hexadecimal, as colours are stored; eight digits read as a signed 32-bit value.
    std::uint64_t v = 0;
    std::size_t digits = 0;
    for (i += 2; i < t.size() && digits < 16; ++i, ++digits) {
      const char32_t c = t[i];
      int d = c >= U'0' && c <= U'9'   ? int(c - U'0')
              : c >= U'A' && c <= U'F' ? int(c - U'A' + 10)
              : c >= U'a' && c <= U'f' ? int(c - U'a' + 10)
                                       : -1;
      if (d < 0) break;
      v = v * 16 + static_cast<std::uint64_t>(d);
    }
    if (digits > 4 && digits <= 8) return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    if (digits <= 4) return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
    return static_cast<double>(v);
  }
  std::string s;
  if (i < t.size() && (t[i] == U'-' || t[i] == U'+')) s += static_cast<char>(t[i++]);
  bool any = false;
  while (i < t.size() && text::IsAsciiDigit(t[i])) s += static_cast<char>(t[i++]), any = true;
  if (i < t.size() && t[i] == U'.') {
    s += '.';
    ++i;
    while (i < t.size() && text::IsAsciiDigit(t[i])) s += static_cast<char>(t[i++]), any = true;
  }
  if (!any) return 0;
  if (i < t.size() && (t[i] == U'E' || t[i] == U'e' || t[i] == U'D' || t[i] == U'd')) {
    std::string ex = "e";
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == U'-' || t[j] == U'+')) ex += static_cast<char>(t[j++]);
    bool expDigits = false;
    while (j < t.size() && text::IsAsciiDigit(t[j]) && ex.size() < 8) ex += static_cast<char>(t[j++]), expDigits = true;
    if (expDigits) s += ex;
  }
  return text::ParseDecimal(s);
}

Text NumberText(double v) {
  if (!std::isfinite(v) || v == 0) v = 0;  // no "-0", no "inf" in the file
  const std::string s = text::GeneralUpper(v, 7);
  return text::FromUtf8(v >= 0 ? " " + s : s);
}

}  // namespace roviva::settings
