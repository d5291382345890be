// The index file beside the settings file: the tables as they lie in memory, mapped rather than
// read, so that a lookup costs about as much as starting the program. Only its head is read and
// checked whole (its checksum, the file's size, where each table lies); every reference into the
// tables is checked where it is used, so a damaged index gives no crash and no endless probe.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <type_traits>

#include "core/postcode/dictionary.h"
#include "core/text/file_io.h"

namespace roviva::postcode {

namespace {

// The largest index mapped: the index of every Japan Post file and both dictionaries is about 40 MB.
constexpr std::uint64_t kMaxIndexBytes = std::uint64_t{512} << 20;

// The version, and the sizes of the tables' elements: an index from another build is not read.
std::string Magic() {
  return "roviva postcode index 2 " + std::to_string(sizeof(Dictionary::Entry)) + " " +
         std::to_string(sizeof(std::size_t)) + "\n";
}

// Names, sizes and modification times of the files; a missing file stands as such.
std::string Stamp(const std::vector<std::string>& files) {
  std::string s;
  for (const std::string& f : files) {
    struct stat st {};
    s += f;
    if (::stat(f.c_str(), &st) != 0) {
      s += "\tmissing\n";
      continue;
    }
    s += "\t" + std::to_string(st.st_size) + "\t" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "\n";
  }
  return s;
}

// A checksum of the head, eight bytes at a time.
std::uint64_t Checksum(std::string_view s) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
  }
  for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001B3ULL;
  return h;
}

void PutSize(std::string& out, std::uint64_t n) {
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void PutBlob(std::string& out, std::string_view blob) {
  PutSize(out, blob.size());
  out.append(blob);
}

// Reads the head's parts in turn; any read past the end fails the whole.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  bool Size(std::uint64_t& n) {
    if (rest_.size() < sizeof n) return false;
    std::memcpy(&n, rest_.data(), sizeof n);
    rest_.remove_prefix(sizeof n);
    return true;
  }
  bool Blob(std::string_view& blob) {
    std::uint64_t n = 0;
    if (!Size(n) || n > rest_.size()) return false;
    blob = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A read-only mapping of a whole file, unmapped with the last dictionary that uses it.
struct Mapping {
  void* data = MAP_FAILED;
  std::size_t size = 0;
  ~Mapping() {
    if (data != MAP_FAILED) ::munmap(data, size);
  }
};

constexpr int kSections = 7;  // text, keys, companies, entries, towns, offices, company starts

}  // namespace

bool Dictionary::WriteIndex(const std::string& path, const std::string& stamp, const LoadReport& report) const {
  std::string head;
  PutBlob(head, stamp);
  PutSize(head, report.entries);
  PutSize(head, report.badLines);
  PutSize(head, report.messages.size());
  for (const text::Text& m : report.messages) PutBlob(head, text::ToUtf8(m));
  PutSize(head, report.sources.size());
  for (const SourceInfo& s : report.sources) {
    PutBlob(head, s.name);
    PutSize(head, static_cast<std::uint64_t>(s.kind) | (s.monthly ? 0x100 : 0));
    PutSize(head, s.records);
    PutBlob(head, s.date);
  }
  PutSize(head, longestKey_);
  PutSize(head, size_);
  // The size the whole file will have, so that a cut or lengthened index is noticed.
  std::size_t total = 0;
  const std::string_view sections[kSections] = {
      text_,
      keys_,
      companies_,
      {reinterpret_cast<const char*>(entries_.data()), entries_.size_bytes()},
      {reinterpret_cast<const char*>(towns_.data()), towns_.size_bytes()},
      {reinterpret_cast<const char*>(offices_.data()), offices_.size_bytes()},
      {reinterpret_cast<const char*>(companyStart_.data()), companyStart_.size_bytes()},
  };
  // Where each section lies: after the head, each on an eight-byte boundary.
  const std::string magic = Magic();
  const std::size_t headEnd = magic.size() + 16 + head.size() + kSections * 16;
  const std::size_t headEndWithTotal = headEnd + 8;
  std::size_t at = (headEndWithTotal + 7) / 8 * 8;
  std::string table;
  for (const std::string_view s : sections) {
    PutSize(table, at);
    PutSize(table, s.size());
    total = at + s.size();
    at = (at + s.size() + 7) / 8 * 8;
  }
  PutSize(head, total);
  head += table;
  std::string out = magic;
  PutSize(out, Checksum(head));
  PutSize(out, head.size());
  out += head;
  for (const std::string_view s : sections) {
    out.resize((out.size() + 7) / 8 * 8, '\0');
    out += s;
  }
  return text::WriteFileAtomically(path, out).ok();
}

bool Dictionary::FromIndex(const std::string& path, const std::string& stamp, LoadReport* report) {
  const error::Result<int> opened = text::OpenRegularFile(path);
  if (!opened) return false;
  const int fd = *opened;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 0 || static_cast<std::uint64_t>(st.st_size) > kMaxIndexBytes) {
    ::close(fd);
    return false;  // too large to be ours: made again rather than read
  }
  auto map = std::make_shared<Mapping>();
  map->size = static_cast<std::size_t>(st.st_size);
  map->data = ::mmap(nullptr, map->size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map->data == MAP_FAILED) return false;
  const std::string_view bytes(static_cast<const char*>(map->data), map->size);

  const std::string magic = Magic();
  if (!bytes.starts_with(magic)) return false;
  Reader outer(bytes.substr(magic.size()));
  std::uint64_t sum = 0, headSize = 0;
  if (!outer.Size(sum) || !outer.Size(headSize) || headSize > bytes.size() - magic.size() - 16) return false;
  const std::string_view head = bytes.substr(magic.size() + 16, headSize);
  if (Checksum(head) != sum) return false;
  Reader r(head);
  std::string_view blob;
  if (!r.Blob(blob) || blob != stamp) return false;
  LoadReport got;
  std::uint64_t entries = 0, bad = 0, messages = 0, sources = 0, longest = 0, size = 0;
  if (!r.Size(entries) || !r.Size(bad) || !r.Size(messages) || messages > 1000) return false;
  for (std::uint64_t i = 0; i < messages; ++i) {
    if (!r.Blob(blob)) return false;
    got.messages.push_back(text::FromUtf8(blob));
  }
  if (!r.Size(sources) || sources > 10000) return false;
  for (std::uint64_t i = 0; i < sources; ++i) {
    SourceInfo s;
    std::uint64_t kind = 0, records = 0;
    std::string_view name, date;
    if (!r.Blob(name) || !r.Size(kind) || !r.Size(records) || !r.Blob(date)) return false;
    s.name = std::string(name);
    s.kind = static_cast<SourceKind>(std::min<std::uint64_t>(kind & 0xFF, static_cast<int>(SourceKind::Unknown)));
    s.monthly = (kind & 0x100) != 0;
    s.records = records;
    s.date = std::string(date);
    got.sources.push_back(std::move(s));
  }
  got.entries = entries;
  got.badLines = bad;
  std::uint64_t total = 0;
  if (!r.Size(longest) || !r.Size(size) || !r.Size(total) || total != bytes.size()) return false;
  std::string_view section[kSections];
  for (std::string_view& s : section) {
    std::uint64_t offset = 0, length = 0;
    if (!r.Size(offset) || !r.Size(length) || offset % 8 != 0 || offset > bytes.size() ||
        length > bytes.size() - offset)
      return false;
    s = bytes.substr(offset, length);
  }
  if (!r.AtEnd()) return false;
  const auto span32 = [](std::string_view s) {
    return std::span<const std::uint32_t>(reinterpret_cast<const std::uint32_t*>(s.data()), s.size() / 4);
  };
  if (section[3].size() % sizeof(Entry) != 0 || section[4].size() % 4 != 0 || section[5].size() % 4 != 0 ||
      section[6].size() % 4 != 0)
    return false;
  const std::span<const std::uint32_t> towns = span32(section[4]);
  if (towns.empty() || (towns.size() & (towns.size() - 1)) != 0) return false;
  if (span32(section[6]).size() != span32(section[5]).size() + 1) return false;
  own_ = map;
  text_ = section[0];
  keys_ = section[1];
  companies_ = section[2];
  entries_ =
      std::span<const Entry>(reinterpret_cast<const Entry*>(section[3].data()), section[3].size() / sizeof(Entry));
  towns_ = towns;
  offices_ = span32(section[5]);
  companyStart_ = span32(section[6]);
  longestKey_ = longest;
  size_ = std::min<std::uint64_t>(size, entries_.size());
  if (report) {
    report->entries = got.entries;
    report->badLines += got.badLines;
    for (text::Text& m : got.messages) report->messages.push_back(std::move(m));
    for (SourceInfo& s : got.sources) report->sources.push_back(std::move(s));
  }
  return true;
}

Dictionary Dictionary::LoadIndexed(const std::vector<std::string>& files, const std::string& indexPath,
                                   LoadReport* report) {
  const std::string stamp = Stamp(files);
  // A FIFO, a device or a folder where the index would lie is none of ours: neither read nor replaced.
  struct stat st {};
  const bool there = ::stat(indexPath.c_str(), &st) == 0;
  if (there && !S_ISREG(st.st_mode)) return Load(files, report);
  if (there) {
    Dictionary d;
    if (d.FromIndex(indexPath, stamp, report)) return d;
  }
  LoadReport made;
  Dictionary d = Load(files, &made);
  // A file changed while it was read would be stamped with its new state: stamp again and keep the
  // index only when nothing moved.
  if (Stamp(files) == stamp) d.WriteIndex(indexPath, stamp, made);
  if (report) {
    report->entries = made.entries;
    report->badLines += made.badLines;
    for (text::Text& m : made.messages) report->messages.push_back(std::move(m));
    for (SourceInfo& s : made.sources) report->sources.push_back(std::move(s));
  }
  return d;
}

}  // namespace roviva::postcode
