#include "core/addressbook/duplicates.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/csv_import.h"
#include "core/addressbook/search_form.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/text_converter.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/line_reader.h"

namespace roviva::addressbook {
namespace {

// The forms a person is compared in; an empty one compares with nothing.
struct Keys {
  std::string name, address, zip;
};

Keys KeysOf(TextView name, TextView office, TextView zip, TextView address1, TextView address2) {
  Keys k;
  k.name = SearchForm(name.empty() ? office : name);
  k.address = SearchForm(Text(address1) + Text(address2));
  k.zip = DigitsOnly(SearchForm(zip));
  return k;
}

Keys KeysOf(const Contact& c) {
  return KeysOf(c.name(), c.office(), c.zip(), c.address1(), c.address2());
}

// Returns the compared forms of a book's person, decoding only the fields compared.
Keys KeysAt(const AddressBook& book, std::size_t i, std::vector<std::string>& utf8) {
  static constexpr Column kCompared[] = {Column::Name, Column::Office, Column::Zip, Column::Address1, Column::Address2};
  book.FieldsOf(i, kCompared, utf8);
  return KeysOf(text::FromUtf8(utf8[0]), text::FromUtf8(utf8[1]), text::FromUtf8(utf8[2]), text::FromUtf8(utf8[3]),
                text::FromUtf8(utf8[4]));
}

// A name and a place joined into one key; the separator is no character of a search form.
std::string Joined(const std::string& name, const std::string& place) {
  return name + kFieldMark + place;
}

// Passes the import's messages on, but for the encoding of the file the source is read into.
class ReadingUser : public FileUser {
 public:
  explicit ReadingUser(FileUser& user) : user_(user) {}
  void Tell(TextView message, NoticeIcon icon) override {
    if (!message.ends_with(kWorkFileUtf8NoticeEnd)) user_.Tell(message, icon);
  }
  void Pause() override { user_.Pause(); }
  void Counted(std::size_t people) override { user_.Counted(people); }

 private:
  FileUser& user_;
};

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Makes the folder the source is read into among the system's temporary files: one of its own, so the
// lock file and any other file made beside the one read go with it. Empty, errno set, when it cannot.
std::string MakeReadFolder(std::string* tried) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  *tried = ((ec ? std::filesystem::path("/tmp") : dir) / ("roviva-append-" + std::to_string(::getpid()) + "-XXXXXX"))
               .string();
  std::string folder = *tried;
  return ::mkdtemp(folder.data()) ? folder : std::string();
}

}  // namespace

bool SamePerson(const Contact& a, const Contact& b) {
  const Keys x = KeysOf(a), y = KeysOf(b);
  if (x.name.empty() || x.name != y.name) return false;
  return (!x.address.empty() && x.address == y.address) || (!x.zip.empty() && x.zip == y.zip);
}

std::vector<AlreadyInBook> FindAlreadyInBook(const AddressBook& book, const AddressBook& incoming) {
  std::vector<std::string> utf8;
  // The book's people by name and address, and by name and code; the first one wins.
  std::unordered_map<std::string, std::size_t> byAddress, byZip;
  for (std::size_t i = 0; i < book.size(); ++i) {
    const Keys k = KeysAt(book, i, utf8);
    if (k.name.empty()) continue;
    if (!k.address.empty()) byAddress.emplace(Joined(k.name, k.address), i);
    if (!k.zip.empty()) byZip.emplace(Joined(k.name, k.zip), i);
  }
  std::vector<AlreadyInBook> found;
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    const Keys k = KeysAt(incoming, i, utf8);
    if (k.name.empty()) continue;
    std::optional<std::size_t> match;
    if (const auto a = k.address.empty() ? byAddress.end() : byAddress.find(Joined(k.name, k.address));
        a != byAddress.end())
      match = a->second;
    if (const auto z = match || k.zip.empty() ? byZip.end() : byZip.find(Joined(k.name, k.zip)); z != byZip.end())
      match = z->second;
    if (match) found.push_back({i, *match});
  }
  return found;
}

Text AlreadyInBookLine(const Contact& c) {
  return (c.name().empty() ? c.office() : c.name()) + U"（" + (c.zip().empty() ? Text() : U"〒" + c.zip() + U" ") +
         c.address1() + c.address2() + U"）";
}

CheckedAppend::CheckedAppend(std::string source, std::string workFile, ImportOptions options, AppendSource kind)
    : source_(std::move(source)), workFile_(std::move(workFile)), options_(options), kind_(kind) {}

CheckedAppend::~CheckedAppend() {
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

ImportResult CheckedAppend::Read(FileUser& user) {
  if (kind_ == AppendSource::AddressBook && SameFile(source_, workFile_)) return Imported{.end = ImportEnd::IsWorkFile};
  std::string tried;
  if (folder_.empty()) folder_ = MakeReadFolder(&tried);
  if (folder_.empty()) {
    user.Tell(error::WorkFileUnwritable(tried, std::strerror(errno)).message, NoticeIcon::Exclamation);
    return error::ImportStopped(error::Code::Failed, source_);
  }
  read_ = folder_ + "/roviva.csv";
  ReadingUser reading(user);
  ImportResult result = Imported{};
  if (kind_ == AppendSource::PlainText) {
    // Into a file of its own, which holds nobody before.
    const ConvertResult converted = ConvertTextFile(source_, read_, reading, BookMode::Replace);
    if (!converted) return error::ImportStopped(error::Code::Failed, source_);
    result = Imported{.rows = converted->people};
  } else {
    ImportOptions options = options_;
    options.mode = BookMode::Replace;  // into a file of its own
    result = ImportCsvAddressBook(source_, read_, reading, options);
  }
  if (!result || result->end != ImportEnd::Replaced) return result;
  if (!incoming_.Open(read_)) return error::ImportStopped(error::Code::Failed, source_);
  AddressBook book;
  if (book.Open(workFile_)) already_ = FindAlreadyInBook(book, incoming_);
  return result;
}

ImportResult CheckedAppend::Append(bool leaveOutAlreadyThere, FileUser& user) {
  const error::Error failed = error::ImportStopped(error::Code::Failed, source_);
  Imported result;
  std::vector<char> leaveOut(incoming_.size(), 0);
  if (leaveOutAlreadyThere)
    for (const AlreadyInBook& a : already_) leaveOut[a.person] = 1;
  // Nobody new: the book stays as it is, and so does its backup.
  if (leaveOutAlreadyThere && !already_.empty() && already_.size() == incoming_.size() &&
      incoming_.badLines().empty()) {
    return Imported{.end = ImportEnd::NothingNew};
  }
  WorkFileWriter out(workFile_);
  if (!OpenImportTarget(out, BookMode::Append, workFile_, user)) return failed;
  // The people go into the book's own columns and its seasons' wherever it has them, as any import
  // lays them out.
  ImportLayout layout = ImportLayoutOf(out);
  // A row the book cannot read as a person (too long, too many columns) is a person of the source all
  // the same: it goes in as the import wrote it, among the others in their order, as a plain import
  // puts it in, and the book names it when it opens.
  const std::vector<BadLine>& bad = incoming_.badLines();
  std::size_t next = 0, lineNo = 0;
  text::LineReader raw(read_);
  const text::Encoding kept = raw.encoding() == text::Encoding::Cp932 ? text::Encoding::Cp932 : text::Encoding::Utf8;
  auto keepBadLinesBefore = [&](std::size_t line) {
    for (; next < bad.size() && bad[next].line < line; ++next) {
      std::string_view bytes;
      while (lineNo < bad[next].line && raw.NextBytes(bytes)) ++lineNo;
      if (lineNo != bad[next].line || !out.KeepLine(bytes, kept)) return false;
      ++result.rows;
    }
    return true;
  };
  for (std::size_t i = 0; i <= incoming_.size(); ++i) {
    const bool person = i < incoming_.size();
    bool written = keepBadLinesBefore(person ? incoming_.LineOf(i) : SIZE_MAX);
    if (written && person && !leaveOut[i]) {
      written = out.WriteLine(layout.Row(incoming_.Person(i)));
      ++result.rows;
    }
    if (!written) {
      const std::string why = !out.error().empty() || raw.status() ? out.error() : raw.status().error().why;
      user.Tell(error::WorkFileUnwritable(workFile_, why).message, NoticeIcon::Exclamation);
      return failed;
    }
  }
  return CommitImport(out, layout, source_, workFile_, user, result);
}

}  // namespace roviva::addressbook
