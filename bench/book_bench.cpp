// The address book's figures: book_bench open FILE reads the book once (timed from outside against
// iconv); book_bench search FILE TEXT types the text a character at a time into a view of the book in
// each order and times every keystroke against a scan, in this same program, of the same fields in
// the same folded form that finds the same people; book_bench change FILE YEAR times one person
// changed and the file written, an address edited against a card of the season YEAR marked as it
// came (受), each in turn on the same book; book_bench summary FILE YEAR times the season's summary
// over the whole book against decoding every person in full.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/addressbook/book.h"
#include "core/addressbook/season.h"
#include "core/addressbook/season_summary.h"

namespace ab = roviva::addressbook;
using roviva::text::Text;

namespace {

// Stops the benchmark at a change the book refused: its figures would time nothing.
void Check(const roviva::error::Result<void>& written) {
  if (written) return;
  std::fputs("book_bench: the book refused a change\n", stderr);
  std::exit(2);
}

template <typename F>
double Ms(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

template <typename F>
double BestMs(int reps, F&& f) {
  double best = 1e30;
  for (int i = 0; i < reps; ++i) best = std::min(best, Ms(f));
  return best;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The baseline: each person's searched fields folded beforehand, scanned one person after another.
class FoldingScan {
 public:
  explicit FoldingScan(const ab::AddressBook& book) : folded_(book.size()), zipDigits_(book.size()) {
    for (std::size_t i = 0; i < book.size(); ++i) {
      const ab::Contact c = book.Person(i);
      for (const ab::Column col : ab::kSearched) {
        ab::AppendSearchForm(c[col], folded_[i]);
        folded_[i] += ab::kFieldMark;
      }
      zipDigits_[i] = ab::DigitsOnly(ab::SearchForm(c.zip()));
    }
  }
  // Returns the people whose fields hold the text, as the book's search finds them.
  std::vector<std::uint32_t> Find(const Text& query) const {
    const std::string needle = ab::SearchForm(query);
    const bool code = needle.find('-') != std::string::npos && ab::IsDigitsAndHyphens(needle);
    const std::string digits = code ? ab::DigitsOnly(needle) : std::string();
    std::vector<std::uint32_t> hits;
    for (std::size_t i = 0; i < folded_.size(); ++i)
      if (folded_[i].find(needle) != std::string::npos || (code && zipDigits_[i].find(digits) != std::string::npos))
        hits.push_back(static_cast<std::uint32_t>(i));
    return hits;
  }

 private:
  std::vector<std::string> folded_, zipDigits_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: book_bench open FILE | search FILE TEXT | change FILE YEAR | summary FILE YEAR\n", stderr);
    return 2;
  }
  ab::AddressBook book;
  if (!book.Open(argv[2])) {
    std::fprintf(stderr, "book_bench: cannot read %s\n", argv[2]);
    return 2;
  }
  if (std::strcmp(argv[1], "open") == 0) {
    std::printf("%zu\n", book.size());
    return 0;
  }
  if (argc < 4) return 2;
  if (std::strcmp(argv[1], "summary") == 0) {
    const int year = std::atoi(argv[3]);
    std::size_t sent = 0, decoded = 0;
    const double ms = BestMs(5, [&] { sent = ab::SummariseSeason(book, year, year).sent; });
    const double baseMs = BestMs(5, [&] {
      decoded = 0;
      for (std::size_t i = 0; i < book.size(); ++i) decoded += ab::SeasonOf(book.Person(i), year, year).sent;
    });
    std::printf("%.3f %.3f %zu %zu\n", ms, baseMs, sent, decoded);
    return 0;
  }
  if (std::strcmp(argv[1], "change") == 0) {
    const int year = std::atoi(argv[3]);
    std::size_t person = book.size() / 2;
    std::vector<double> edits, marks;
    for (int round = 0; round < 9; ++round, person += 7) {
      ab::Contact edited = book.Person(person);
      edited.address2() += U"1";
      edits.push_back(BestMs(1, [&] { Check(book.Set(person, edited)); }));
      ab::Contact marked = book.Person(person + 1);
      ab::SeasonMarks m = ab::SeasonOf(marked, year, year);
      m.received = !m.received;
      ab::SetSeason(marked, m, year);
      marks.push_back(BestMs(1, [&] { Check(book.Set(person + 1, marked)); }));
    }
    std::sort(edits.begin(), edits.end());
    std::sort(marks.begin(), marks.end());
    std::printf("%.3f %.3f %.3f %.3f\n", edits.front(), edits[edits.size() / 2], marks.front(),
                marks[marks.size() / 2]);
    return 0;
  }
  const FoldingScan scan(book);
  const Text query = roviva::text::FromUtf8(argv[3]);
  constexpr int kRuns = 7;
  // One line per order and keystroke: the order, the characters typed, the keystroke's min and median
  // milliseconds, the scan's, and the people each found.
  for (const ab::BookSort sort : {ab::BookSort::File, ab::BookSort::Kana, ab::BookSort::Zip}) {
    ab::BookView view(book);
    view.Set(sort, Text());  // the window shows the book before anything is typed
    std::vector<std::vector<double>> took(query.size()), base(query.size());
    std::vector<std::size_t> hits(query.size()), baseHits(query.size());
    for (int run = 0; run < kRuns; ++run) {
      view.Set(sort, Text());
      for (std::size_t n = 1; n <= query.size(); ++n) {
        const Text typed = query.substr(0, n);
        took[n - 1].push_back(Ms([&] { view.Set(sort, typed); }));
        hits[n - 1] = view.shown().size();
        std::vector<std::uint32_t> found;
        base[n - 1].push_back(Ms([&] { found = scan.Find(typed); }));
        baseHits[n - 1] = found.size();
      }
    }
    for (std::size_t n = 0; n < query.size(); ++n)
      std::printf("%s %zu %.3f %.3f %.3f %.3f %zu %zu\n", std::string(ab::BookSortName(sort)).c_str(), n + 1,
                  *std::min_element(took[n].begin(), took[n].end()), Median(took[n]),
                  *std::min_element(base[n].begin(), base[n].end()), Median(base[n]), hits[n], baseHits[n]);
  }
  return 0;
}
