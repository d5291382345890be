#include "core/layout/column_fit.h"

#include <cmath>

#include "core/print/device.h"
#include "core/print/primitives.h"

namespace roviva::print {
namespace {

// Returns how many characters a column of the pitch and em holds in the room (at least 0).
std::size_t Capacity(double roomMm, double pitchMm, double emMm) {
  if (roomMm < emMm) return 0;
  // A hair of tolerance, so that a column that exactly fits is not split by rounding.
  const double n = std::floor((roomMm - emMm) / pitchMm + 1e-9) + 1;
  return n >= 1e9 ? std::size_t{1000000000} : static_cast<std::size_t>(n);
}

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'　';
}

// Returns where the column that starts at cell begin ends, holding at most capacity cells, and the
// cell the next one starts at; cells[k] is the first character of cell k, cells.back() the text's end.
ColumnPart Next(text::TextView t, const std::vector<std::size_t>& cells, std::size_t begin, std::size_t capacity,
                bool addressLine, std::size_t* next) {
  const std::size_t last = begin + capacity;  // the first cell that does not fit
  const std::size_t first = cells[begin];
  if (addressLine) {
    for (std::size_t b = last; b > begin; --b) {
      const std::size_t at = cells[b];
      if (at < t.size() && IsBlank(t[at])) {
        *next = b + 1;
        return {first, at};
      }
      if (at >= first + 2 &&
          ((t[at - 2] == U'丁' && t[at - 1] == U'目') || (t[at - 2] == U'番' && t[at - 1] == U'地'))) {
        *next = b;
        return {first, at};
      }
    }
  }
  *next = last;
  return {first, cells[last]};
}

}  // namespace

ColumnFit FitColumn(text::TextView t, double size, double roomMm, bool addressLine, bool twoDigitsAcross) {
  ColumnFit fit;
  fit.size = size;
  fit.pitchMm = EmMm(size);
  fit.columns.push_back({0, t.size()});
  // The cells of the column: one a character, or one for a two-digit number set across.
  std::vector<std::size_t> cells;
  for (std::size_t i = 0; i < t.size(); ++i) {
    cells.push_back(i);
    if (twoDigitsAcross && print::TwoDigitNumberAt(t, i) == 2) ++i;
  }
  const std::size_t n = cells.size();
  cells.push_back(t.size());
  const double em = EmMm(size);
  if (n == 0 || !std::isfinite(roomMm) || !(size > 0) || n * em <= roomMm + 1e-9) return fit;

  // Closer first: the last character still keeps its whole em square.
  if (n > 1 && (n - 1) * kLeastPitchEm * em + em <= roomMm + 1e-9) {
    fit.how = FitHow::Pitch;
    fit.pitchMm = (roomMm - em) / static_cast<double>(n - 1);
    return fit;
  }
  // Then smaller, at the closest pitch: (n - 1) × 0.8 em + em = room.
  const double leastEm = kLeastSizeShare * em;
  const double fittingEm = roomMm / ((n - 1) * kLeastPitchEm + 1);
  if (fittingEm >= leastEm - 1e-12) {
    fit.how = FitHow::Size;
    fit.size = size * fittingEm / em;
    fit.pitchMm = kLeastPitchEm * fittingEm;
    return fit;
  }
  fit.size = size * kLeastSizeShare;
  fit.pitchMm = kLeastPitchEm * leastEm;
  const std::size_t capacity = Capacity(roomMm, fit.pitchMm, leastEm);
  if (capacity == 0) {
    fit.how = FitHow::NoRoom;
    fit.columns.clear();
    return fit;
  }
  fit.how = FitHow::Columns;
  fit.columns.clear();
  for (std::size_t begin = 0; begin < n;) {
    if (n - begin <= capacity) {
      fit.columns.push_back({cells[begin], t.size()});
      break;
    }
    std::size_t next = begin;
    fit.columns.push_back(Next(t, cells, begin, capacity, addressLine, &next));
    begin = next;
  }
  return fit;
}

}  // namespace roviva::print
