// Times the check of every postal code of a book: bookcheck_bench BOOK INDEX FILE... prints
// "name milliseconds..." lines for bench/bookcheck.sh: opening the book, the check, and as its
// baseline decoding every person in full and the dictionary's files (read before) with iconv, the
// least a check of every person against the dictionary has to do; each min and median of five.
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/addressbook/book.h"
#include "core/bookcheck/book_check.h"
#include "core/postcode/dictionary.h"
#include "core/text/file_io.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the min and median milliseconds of reps runs.
template <typename F>
std::pair<double, double> Ms(int reps, F&& f) {
  std::vector<double> took;
  for (int i = 0; i < reps; ++i) {
    const Clock::time_point t = Clock::now();
    f();
    took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  std::sort(took.begin(), took.end());
  return {took.front(), took[took.size() / 2]};
}

// Decodes EUC-JIS-2004 bytes as the dictionary files are written; returns the bytes made.
std::size_t Decode(const std::string& bytes, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", "EUC-JISX0213");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  out.resize(bytes.size() * 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
    if (inLeft == 0 || outLeft < 8) break;
    ++in;  // a byte it cannot read is left out
    --inLeft;
  }
  iconv_close(cd);
  return out.size() - outLeft;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: bookcheck_bench BOOK INDEX FILE...\n", stderr);
    return 2;
  }
  namespace ab = roviva::addressbook;
  const std::vector<std::string> files(argv + 3, argv + argc);
  const roviva::postcode::Dictionary d = roviva::postcode::Dictionary::LoadIndexed(files, argv[2]);
  ab::AddressBook book;
  bool opened = false;
  const auto open = Ms(5, [&] { opened = book.Open(argv[1]).ok(); });
  if (!opened || book.size() == 0 || d.empty()) {
    std::fputs("bookcheck_bench: no book or no dictionary\n", stderr);
    return 2;
  }
  std::vector<std::string> dictionary;
  for (const std::string& f : files) dictionary.push_back(roviva::text::ReadFileBytes(f).value_or(""));
  std::size_t found = 0, decoded = 0;
  const auto check = Ms(5, [&] { found = roviva::bookcheck::CheckBook(d, book).size(); });
  const auto people = Ms(5, [&] {
    decoded = 0;
    for (std::size_t i = 0; i < book.size(); ++i) decoded += book.Person(i).zip().size();
  });
  std::string utf8;
  const auto words = Ms(5, [&] {
    for (const std::string& bytes : dictionary) decoded += Decode(bytes, utf8);
  });
  std::printf(
      "people %zu\nfound %zu\nopen %.3f %.3f\ncheck %.3f %.3f\ndecode_people %.3f %.3f\n"
      "decode_dictionary %.3f %.3f\n",
      book.size(), found, open.first, open.second, check.first, check.second, people.first, people.second, words.first,
      words.second);
  return decoded == 0 ? 1 : 0;
}
