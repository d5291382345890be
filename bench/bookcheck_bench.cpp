// Times the check of every postal code of a book: bookcheck_bench BOOK INDEX FILE... prints
// "name milliseconds" lines for bench/bookcheck.sh: opening the book, the check, and decoding every
// person in full as the baseline that the check's own decoding is measured against.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/addressbook/book.h"
#include "core/bookcheck/book_check.h"
#include "core/postcode/dictionary.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double BestMs(int reps, F&& f) {
  double best = 1e30;
  for (int i = 0; i < reps; ++i) {
    const Clock::time_point t = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: bookcheck_bench BOOK INDEX FILE...\n", stderr);
    return 2;
  }
  namespace af = roviva::addressfiles;
  const std::vector<std::string> files(argv + 3, argv + argc);
  const roviva::postcode::Dictionary d = roviva::postcode::Dictionary::LoadIndexed(files, argv[2]);
  af::AddressBook book;
  const double open = BestMs(5, [&] { book.Open(argv[1]); });
  if (book.size() == 0 || d.empty()) {
    std::fputs("bookcheck_bench: no book or no dictionary\n", stderr);
    return 2;
  }
  std::size_t found = 0, decoded = 0;
  const double check = BestMs(5, [&] { found = roviva::bookcheck::CheckBook(d, book).size(); });
  const double full = BestMs(5, [&] {
    decoded = 0;
    for (std::size_t i = 0; i < book.size(); ++i) decoded += book.Person(i).zip().size();
  });
  std::printf("people %zu\nfound %zu\nopen %.3f\ncheck %.3f\ndecode_all %.3f\n", book.size(), found, open, check, full);
  return decoded == 0 ? 1 : 0;
}
