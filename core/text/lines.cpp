/*
 * Brings text from outside into one form and cuts it into lines. FromOutside swaps the neighbour
 * characters first, then ToCrLf makes every line end CR LF. SplitText looks for that pair alone,
 * so a lone CR or LF in text that skipped ToCrLf stays inside its line.
 */
#include "core/text/lines.h"

namespace roviva::text {

Text ToCrLf(TextView t) {
  Text out;
  out.reserve(t.size() + t.size() / 16);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (c == kCr) {
      out += kCrLf;
      // Takes the LF of a pair together with its CR, so "a\r\n\nb" gives two line ends, not three.
      if (i + 1 < t.size() && t[i + 1] == kLf) ++i;
    } else if (c == kLf) {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

// No replacement is itself one of the seven, so a second run changes nothing.
void ReplaceCp932NeighboursInPlace(Text& out) {
  for (char32_t& c : out) {
    if (c < 0xA2) continue;  // most characters: none of the seven is below ¢
    switch (c) {
      case U'\u2212':
        c = U'\uFF0D';
        break;  // − → －
      case U'\u301C':
        c = U'\uFF5E';
        break;  // 〜 → ～
      case U'\u2016':
        c = U'\u2225';
        break;  // ‖ → ∥
      case U'\u2014':
        c = U'\u2015';
        break;  // — → ―
      case U'\u00A2':
        c = U'\uFFE0';
        break;  // ¢ → ￠
      case U'\u00A3':
        c = U'\uFFE1';
        break;  // £ → ￡
      case U'\u00AC':
        c = U'\uFFE2';
        break;  // ¬ → ￢
      default:
        break;
    }
  }
}

Text ReplaceCp932Neighbours(TextView t) {
  Text out(t);
  ReplaceCp932NeighboursInPlace(out);
  return out;
}

Text FromOutside(TextView t) {
  return ToCrLf(ReplaceCp932Neighbours(t));
}

// The text must not view into pieces, whose elements are overwritten while it is still being read.
void SplitText(TextView t, std::vector<Text>& pieces) {
  std::size_t n = 1;
  auto put = [&](TextView piece) {
    if (n < pieces.size())
      pieces[n].assign(piece);  // keeps the room of a vector used again
    else
      pieces.emplace_back(piece);
    ++n;
  };
  if (pieces.empty()) pieces.emplace_back();
  pieces[0].clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t at = t.find(kCrLf, start);
    if (at == TextView::npos) {
      put(t.substr(start));
      // Drops lines left by an earlier, longer text. "a\r\n" ends here with n = 3: the empty
      // element 0, "a" and an empty last line.
      pieces.resize(n);
      return;
    }
    put(t.substr(start, at - start));
    start = at + 2;
  }
}

std::vector<Text> SplitText(TextView t) {
  std::vector<Text> pieces;
  SplitText(t, pieces);
  return pieces;
}

}  // namespace roviva::text
