// Shared pieces of the address-file tests: a recording user, a scratch folder, readable texts.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/addressbook/book.h"
#include "core/addressbook/csv_codec.h"
#include "core/addressbook/file_user.h"
#include "core/text/file_io.h"
#include "core/text/line_reader.h"
#include "tests/support/result_test_support.h"

namespace roviva::addressbook::testing {

using text::Text;
using text::TextView;

// Keeps every message instead of showing it.
struct RecordingUser : FileUser {
  void Tell(TextView message, NoticeIcon icon) override { told.emplace_back(text::ToUtf8(message), icon); }
  void Counted(std::size_t people) override { counts.push_back(people); }
  std::vector<std::pair<std::string, NoticeIcon>> told;
  std::vector<std::size_t> counts;
};

// Shows a text as UTF-8, so that failures read.
inline std::string U8(TextView t) {
  return text::ToUtf8(t);
}

// Returns fields 1 to n of a line split with the import's bound, as UTF-8.
inline std::vector<std::string> FieldsOf(TextView line) {
  FieldArray f = MakeFieldArray(kListFieldBound);
  const std::size_t n = SplitCsvFields(line, f).fieldCount;
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= n && i < f.size(); ++i) out.push_back(U8(f[i]));
  return out;
}

// A folder of its own for each test, removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag)
      : dir_(std::filesystem::temp_directory_path() / ("roviva_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::filesystem::path dir_;
};

// Returns the bytes of a file, or "<missing>".
inline std::string Bytes(const std::string& path) {
  auto b = text::ReadFileBytes(path);
  return b ? *b : std::string("<missing>");
}

// Returns the people of a work file as the address book reads them (nobody when it cannot be read).
inline std::vector<Contact> PeopleOf(const std::string& path) {
  AddressBook book;
  std::vector<Contact> people;
  if (!book.Open(path)) return people;
  for (std::size_t i = 0; i < book.size(); ++i) people.push_back(book.Person(i));
  return people;
}

// Returns the lines of a file decoded by the reading rule.
inline std::vector<Text> LinesOf(const std::string& path) {
  text::LineReader r(path);
  std::vector<Text> v;
  Text l;
  while (r.Next(l)) v.push_back(l);
  return v;
}

// Returns the path of a fixture.
inline std::string Fixture(const std::string& name) {
  return std::string(ROVIVA_TEST_DATA) + "/" + name;
}

}  // namespace roviva::addressbook::testing
