#include "core/addressbook/search_form.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <memory>

#include "core/text/cp932.h"
#include "core/text/kanji_variants.h"
#include "core/text/text.h"
#include "core/text/width.h"

namespace roviva::addressbook {

bool IsDigitsAndHyphens(std::string_view form) {
  bool digit = false;
  for (const char ch : form) {
    if (ch >= '0' && ch <= '9')
      digit = true;
    else if (ch != '-')
      return false;
  }
  return digit;
}

std::string DigitsOnly(std::string_view form) {
  std::string d;
  for (const char ch : form)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

namespace {

// Returns whether the n bytes at a and b are the same; the bytes between a needle's first and last are
// few, and a call of memcmp for each place tried would cost more than comparing them.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j)
    if (a[j] != b[j]) return false;
  return true;
}

#if defined(__x86_64__)
// Tries 32 places at a time from i on, as FindBytes does 16; i ends where fewer than 32 are left.
__attribute__((target("avx2"))) std::size_t FindWide(std::string_view bytes, std::string_view needle, std::size_t& i) {
  const std::size_t k = needle.size();
  const char* s = bytes.data();
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i last = _mm256_set1_epi8(needle[k - 1]);
  for (; i + k - 1 + 32 <= bytes.size(); i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + k - 1));
    auto mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
      if (SameBytes(s + i + bit + 1, needle.data() + 1, k - 2)) return i + bit;
      mask &= mask - 1;
    }
  }
  return std::string_view::npos;
}

const bool kWide = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t FindBytes(std::string_view bytes, std::string_view needle) {
  const std::size_t k = needle.size();
  if (k == 0) return 0;
  if (k > bytes.size()) return std::string_view::npos;
  const char* s = bytes.data();
  std::size_t i = 0;
  if (k == 1) {
    const void* at = std::memchr(s, needle[0], bytes.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - s) : std::string_view::npos;
  }
  // Many places at a time are tried on the needle's first and last byte together; only where both
  // agree are the bytes between compared. A search form's first byte alone (the lead byte of most
  // kana and kanji) agrees almost everywhere; with the last byte it rarely does. (glibc's memmem
  // tries one place at a time and makes a table at each call.)
#if defined(__x86_64__)
  if (kWide) {
    if (const std::size_t at = FindWide(bytes, needle, i); at != std::string_view::npos) return at;
  }
#endif
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[k - 1]);
  for (; i + k - 1 + 16 <= bytes.size(); i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + k - 1));
    auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
      if (SameBytes(s + i + bit + 1, needle.data() + 1, k - 2)) return i + bit;
      mask &= mask - 1;
    }
  }
#endif
  const void* at = memmem(s + i, bytes.size() - i, needle.data(), k);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - s) : std::string_view::npos;
}

bool IsAscii(std::string_view bytes) {
  for (const char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

// Does what AppendSearchForm does, for ASCII bytes.
void AppendAsciiSearchForm(std::string_view bytes, std::string& out) {
  // Written through a pointer: an append a byte at a time was most of the time of reading a book.
  const std::size_t start = out.size();
  out.resize(start + bytes.size());
  char* p = out.data() + start;
  for (const char ch : bytes) {
    if (ch <= 0x20 || ch == 0x7F) continue;
    *p++ = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

namespace {

// The search form of every code page 932 character, made once with AppendSearchForm itself.
struct Cp932Forms {
  struct Form {
    std::uint8_t size = 0;  // kNoForm: the bytes are no character; kLeadForm: a byte that opens a pair
    char bytes[4] = {};
  };
  static constexpr std::uint8_t kNoForm = 0xFF, kLeadForm = 0xFE;
  std::array<Form, 256> single;
  std::array<Form, 128 * 256> pair;  // (lead - 0x80) * 256 + trail
  // A half-width katakana (0xA1 to 0xDF) and the voiced (0xDE) or semi-voiced (0xDF) mark after it,
  // at (byte - 0xA0) * 2 + (mark - 0xDE), when the two fold into one character; else kNoForm.
  std::array<Form, 64 * 2> voiced;
};

Cp932Forms::Form FormOf(TextView characters) {
  Cp932Forms::Form f;
  const std::string form = SearchForm(characters);
  // One character folds to one character (or none): four bytes of UTF-8 at most.
  f.size = static_cast<std::uint8_t>(std::min(form.size(), sizeof f.bytes));
  form.copy(f.bytes, sizeof f.bytes);
  return f;
}

const Cp932Forms& Forms() {
  static const std::unique_ptr<Cp932Forms> forms = [] {
    auto t = std::make_unique<Cp932Forms>();
    for (unsigned b = 0; b < 256; ++b) {
      const char32_t c = text::Cp932Byte(static_cast<unsigned char>(b));
      if (c == text::kCp932Invalid || c == text::kCp932Lead) {
        t->single[b].size = c == text::kCp932Lead ? Cp932Forms::kLeadForm : Cp932Forms::kNoForm;
        continue;
      }
      t->single[b] = FormOf(TextView(&c, 1));
    }
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        Cp932Forms::Form& f = t->pair[(lead - 0x80) * 256 + trail];
        const char32_t c = text::Cp932Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c == text::kCp932Invalid)
          f.size = Cp932Forms::kNoForm;
        else
          f = FormOf(TextView(&c, 1));
      }
    }
    for (unsigned b = 0xA0; b < 0xE0; ++b) {
      for (unsigned mark = 0xDE; mark <= 0xDF; ++mark) {
        Cp932Forms::Form& f = t->voiced[(b - 0xA0) * 2 + (mark - 0xDE)];
        f.size = Cp932Forms::kNoForm;
        const char32_t two[2] = {text::Cp932Byte(static_cast<unsigned char>(b)),
                                 text::Cp932Byte(static_cast<unsigned char>(mark))};
        if (two[0] == text::kCp932Invalid) continue;
        const std::string apart = SearchForm(TextView(two, 1)) + SearchForm(TextView(two + 1, 1));
        if (SearchForm(TextView(two, 2)) != apart) f = FormOf(TextView(two, 2));
      }
    }
    return t;
  }();
  return *forms;
}

}  // namespace

bool AppendCp932SearchForm(std::string_view bytes, std::string& out) {
  const Cp932Forms& forms = Forms();
  const std::size_t start = out.size();
  out.resize(start + 4 * bytes.size());
  char* p = out.data() + start;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = b + bytes.size();
  bool ok = true;
  while (b < end) {
    const Cp932Forms::Form* f = &forms.single[*b];
    std::size_t used = 1;
    if (f->size == Cp932Forms::kLeadForm) {
      if (end - b < 2) {
        ok = false;
        break;
      }
      f = &forms.pair[(b[0] - 0x80u) * 256 + b[1]];
      used = 2;
    } else if (*b >= 0xA0 && *b < 0xE0 && end - b >= 2 && (b[1] == 0xDE || b[1] == 0xDF)) {
      if (const Cp932Forms::Form& v = forms.voiced[(b[0] - 0xA0u) * 2 + (b[1] - 0xDEu)];
          v.size != Cp932Forms::kNoForm) {
        f = &v;
        used = 2;
      }
    }
    if (f->size == Cp932Forms::kNoForm) {
      ok = false;
      break;
    }
    for (std::uint8_t k = 0; k < f->size; ++k) *p++ = f->bytes[k];
    b += used;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return ok;
}

void AppendSearchForm(TextView t, std::string& out) {
  constexpr text::Fold kFolds =
      text::Fold::AsciiToHalfWidth | text::Fold::KanaToFullWidth | text::Fold::KatakanaToHiragana;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char32_t c = t[i];
    // Most characters are kanji and go out as they are; only a few blocks fold.
    if (c >= 0x80) c = text::FoldAt(t, i, kFolds);
    if (c < 0x80) {
      if (c > 0x20 && c != 0x7F) out += static_cast<char>(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
      continue;
    }
    if (c == U'‐' || c == U'−') {
      out += '-';
      continue;
    }
    // 髙橋 and 高橋, 長﨑 and 長崎 are found by either.
    text::AppendUtf8(out, text::FoldKanjiVariant(c));
  }
}

std::string SearchForm(TextView t) {
  std::string out;
  AppendSearchForm(t, out);
  return out;
}

}  // namespace roviva::addressbook
