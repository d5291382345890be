#include "core/addressbook/vcard_reader.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/import_rows.h"
#include "core/addressbook/ordered_work.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/vcard_internal.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/cp932.h"
#include "core/text/file_text.h"
#include "core/text/line_reader.h"

namespace roviva::addressbook {

bool LooksLikeVCard(const std::string& path) {
  if (path.size() >= 4 && SameWord(std::string_view(path).substr(path.size() - 4), ".vcf")) return true;
  // Only a regular file is looked into: opening a FIFO to peek would block, and the reader that
  // follows refuses anything else with its own message.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::string_view h = head;
  if (h.starts_with("\xEF\xBB\xBF")) h.remove_prefix(3);
  while (!h.empty() && (h.front() == '\r' || h.front() == '\n' || h.front() == ' ' || h.front() == '\t'))
    h.remove_prefix(1);
  return h.size() >= 11 && SameWord(h.substr(0, 11), "BEGIN:VCARD");
}

namespace {

// Bad cards told one by one; the rest are counted in one message at the end.
constexpr std::size_t kToldBadCards = 3;

// Cards read on the calling thread, a batch at a time: each card's lines joined by LF, its number
// and the line before its BEGIN.
struct CardBatch {
  Pile<std::string> cards;
  std::vector<std::size_t> numbers, linesBefore;
  void clear() {
    cards.clear();
    numbers.clear();
    linesBefore.clear();
  }
};
// What became of them, in order: a row (of rows), a bad card (of bad), or nothing (an empty card).
struct CardRows {
  enum Kind : unsigned char { kRow, kGuessedRow, kBad, kEmpty };
  std::vector<Kind> kinds;
  RowPile rows;
  std::vector<VCardResult> bad;      // the bad cards, then
  std::vector<VCardResult> empty;    // the cards without a value that is read
  std::vector<VCardResult> guessed;  // the good ones with a charset guessed, without their person
  // The people with seasons, by their row: their rows are made in order, as the seasons are laid out.
  std::vector<std::pair<std::size_t, Contact>> seasoned;
  bool book = false;  // a row carries the book's own columns
};
constexpr std::size_t kBatchCards = 512;

// Says what a file without a card holds: nothing, bytes of no text, or lines without BEGIN:VCARD.
Text NoCardMessage(TextView file, std::size_t lines, bool nul, std::string_view firstLine, text::Encoding enc) {
  const Text head = U"このファイル(" + Text(file) + U")";
  if (lines == 0 || firstLine.empty()) return head + U"は空です。";
  if (nul && !text::IsUtf16(enc))
    return head + U"にはNULバイトがあり、読める文字コード(UTF-8、UTF-16、Shift_JIS)のテキストではありません。";
  Text shown;
  if (enc == text::Encoding::Cp932)
    text::DecodeCp932Into(firstLine, shown);
  else
    shown = text::FromUtf8(firstLine);
  if (shown.size() > 40) shown = shown.substr(0, 40) + U"…";
  for (char32_t& c : shown)
    if (c < 0x20 || c == 0x7F) c = U' ';
  return head + U"には、vCardの連絡先(BEGIN:VCARD)がありません(最初の行は「" + shown + U"」)。";
}

// Names the values of a card whose charset was guessed: named none and did not fit the file's own
// encoding, or did not decode in the one named.
Text GuessMessage(TextView file, const VCardResult& c) {
  Text values;
  for (const Text& g : c.guessed) values += (values.empty() ? U"" : U"、") + g;
  return U"ファイル(" + Text(file) + U")の" + Decimal(c.number) + U"件目の連絡先「" + c.name + U"」(" +
         Decimal(c.line) + U"行目から)：文字コードを推測して読んだ値があります：" + values + U"。";
}

// Names a card left out because it holds no value that is read (a picture alone, an address of its
// country alone, properties of no column).
Text EmptyCardMessage(TextView file, const VCardResult& c) {
  const Text shown = c.name.empty() ? Text() : U"「" + c.name + U"」";
  return U"ファイル(" + Text(file) + U")の" + Decimal(c.number) + U"件目の連絡先" + shown + U"(" + Decimal(c.line) +
         U"行目から)には、読み込める項目がありません。この連絡先は読み込みません。";
}

void ReadCards(const CardBatch& in, CardRows& out, bool fileIsUtf8, bool addressPartsBlank) {
  out.kinds.clear();
  out.rows.clear();
  out.bad.clear();
  out.empty.clear();
  out.guessed.clear();
  out.seasoned.clear();
  out.book = false;
  VCardReader reader(
      fileIsUtf8,
      [&](const VCardResult& c) {
        if (!c.error.empty()) {
          out.kinds.push_back(CardRows::kBad);
          out.bad.push_back(c);
        } else if (!c.contact && c.row.empty()) {
          out.kinds.push_back(CardRows::kEmpty);
          out.empty.push_back(c);
        } else {
          const bool book = c.contact ? c.contact->HasBookColumns() : c.bookColumns;
          out.kinds.push_back(c.guessed.empty() ? CardRows::kRow : CardRows::kGuessedRow);
          if (!c.contact) {
            out.rows.Add(c.row);
          } else {
            out.seasoned.emplace_back(out.rows.size(), *c.contact);
            out.rows.Add(Text());
          }
          out.book = out.book || book;
          if (!c.guessed.empty()) {
            out.guessed.push_back(c);
            out.guessed.back().contact.reset();
            out.guessed.back().row.clear();
          }
        }
      },
      addressPartsBlank);
  for (std::size_t i = 0; i < in.cards.size(); ++i) {
    reader.Restart(in.linesBefore[i], in.numbers[i] - 1);
    const std::string_view card = in.cards[i];
    std::size_t start = 0;
    for (;;) {
      const std::size_t lf = card.find('\n', start);
      reader.Line(card.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
    reader.Finish();
  }
}

}  // namespace

// The calling thread cuts the file into cards and writes the rows; worker threads read the cards.
ImportResult ImportVCardFile(const std::string& source, const std::string& workFile, FileUser& user,
                             const ImportOptions& options) {
  const BookMode mode = options.mode;
  const bool partsBlank = options.addressPartsBlank;
  Imported result;
  const error::Error failed = error::ImportStopped(error::Code::Failed, source);
  const Text name = text::FromUtf8(source);
  text::LineReader reader(source);
  if (!reader.status().ok()) {
    user.Tell(CannotOpenMessage(source, reader.status().error().why), NoticeIcon::Exclamation);
    return failed;
  }
  // A longer line is cut, so memory stays bounded: a property that is read is then too long, a
  // picture is passed over as it would be whole.
  reader.SetLineLimit(kMaxVCardProperty + 1);
  WorkFileWriter out(workFile);
  if (!OpenImportTarget(out, mode, workFile, user)) return failed;
  const text::Encoding enc = reader.encoding();
  const bool wide = text::IsUtf16(enc);
  const bool utf8 = wide || enc == text::Encoding::Utf8 || enc == text::Encoding::Utf8Bom;
  std::size_t bad = 0, guessed = 0, empty = 0;
  bool writing = true;
  ImportLayout layout = ImportLayoutOf(out);
  OrderedWork<CardBatch, CardRows> work(
      [utf8, partsBlank](const CardBatch& in, CardRows& rows) { ReadCards(in, rows, utf8, partsBlank); },
      [&](CardRows& rows) {
        std::size_t row = 0, b = 0, g = 0, s = 0, e = 0;
        if (rows.book) layout.NeedBookColumns();
        for (const CardRows::Kind k : rows.kinds) {
          user.Pause();
          if (!writing) continue;
          if (k == CardRows::kEmpty) {
            if (++empty <= kToldBadCards) user.Tell(EmptyCardMessage(name, rows.empty[e]), NoticeIcon::Information);
            ++e;
            continue;
          }
          if (k == CardRows::kRow || k == CardRows::kGuessedRow) {
            const bool own = s < rows.seasoned.size() && rows.seasoned[s].first == row;
            writing = own ? out.WriteLine(layout.Row(rows.seasoned[s++].second)) : rows.rows.Write(out, row, layout);
            ++row;
            if (writing) ++result.rows;
            if (k == CardRows::kGuessedRow && ++guessed <= kToldBadCards)
              user.Tell(GuessMessage(name, rows.guessed[g]), NoticeIcon::Information);
            g += k == CardRows::kGuessedRow;
            continue;
          }
          const VCardResult& c = rows.bad[b++];
          if (++bad > kToldBadCards) continue;
          user.Tell(U"ファイル(" + name + U")の" + Decimal(c.number) + U"件目の連絡先「" + c.name + U"」(" +
                        Decimal(c.line) + U"行目から)：" + c.error + U"。" + Text(text::kCrLf) +
                        U"この連絡先は読み込みません。",
                    NoticeIcon::Exclamation);
        }
      });
  std::string_view bytes;
  Text wideLine;
  std::string wideBytes;
  std::size_t lineNo = 0, cards = 0;
  bool inCard = false, sawNul = false;
  std::string firstLine;
  // A property the reader passes over (a picture, a sound, a key) is gathered as its first line
  // alone: folded over millions of lines it would take memory without end.
  bool skipping = false, skipQp = false, softBreak = false, nulTold = false;
  // Whether a line is of such a property matters only once a line is joined to it: a line that
  // cannot end in a soft break is looked at then, as gathered from headAt, and most never are.
  bool undecided = false;
  std::size_t headAt = 0;
  auto decide = [&](std::string_view head) {
    skipping = NameOfLine(head) == Name::Other;
    if (skipping) {
      skipQp = HeaderSaysQuotedPrintable(head);
      softBreak = head.ends_with('=');
      nulTold = false;
    }
  };
  auto close = [&] {
    inCard = false;
    if (work.Batch().cards.size() == kBatchCards) work.Give();
  };
  while (writing) {
    if (wide) {
      if (!reader.Next(wideLine)) break;
      wideBytes = text::ToUtf8(wideLine);
      bytes = wideBytes;
    } else if (!reader.NextBytes(bytes)) {
      break;
    }
    ++lineNo;
    if (cards == 0) {
      // What the file holds, for the message when it turns out to hold no card.
      sawNul = sawNul || bytes.find('\0') != std::string_view::npos;
      if (firstLine.empty() && !TrimBytes(bytes).empty()) firstLine = bytes.substr(0, 1000);
    }
    // Only BEGIN and END matter here; the reader sees the rest.
    const bool folded = !bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t');
    const std::string_view t = TrimBytes(bytes);
    const bool begin = !folded && SameWord(t, "BEGIN:VCARD");
    if (inCard && begin) {
      work.Batch().cards.EndPiece();
      close();
    }
    if (!inCard) {
      if (!begin) continue;
      CardBatch& b = work.Batch();
      b.numbers.push_back(++cards);
      b.linesBefore.push_back(lineNo - 1);
      b.cards.all() += bytes;
      inCard = true;
      skipping = undecided = false;
      continue;
    }
    std::string& all = work.Batch().cards.all();
    if (undecided && folded) decide(std::string_view(all).substr(headAt));
    undecided = false;
    if (skipping && (folded || (skipQp && softBreak))) {
      softBreak = bytes.ends_with('=');
      // A NUL makes the card a bad one, wherever it stands: the reader is shown one.
      if (!nulTold && bytes.find('\0') != std::string_view::npos) {
        all += "\n \0";
        nulTold = true;
      }
      continue;
    }
    skipping = false;
    const bool end = !folded && SameWord(t, "END:VCARD");
    if (!folded && !end) {
      undecided = !bytes.ends_with('=');
      if (undecided)
        headAt = all.size() + 1;
      else
        decide(bytes);
    }
    all += '\n';
    // The lines a soft break joins to a property passed over are left out, so the break goes too:
    // else the reader would take the property after them for one of its lines (an Outlook LABEL
    // swallowed the ADR after it, one before END:VCARD the whole card).
    all += skipping && skipQp && softBreak ? bytes.substr(0, bytes.size() - 1) : bytes;
    if (end) {
      work.Batch().cards.EndPiece();
      close();
    }
  }
  if (inCard) work.Batch().cards.EndPiece();
  if (!reader.status().ok()) {
    user.Tell(
        U"ファイル(" + name + U")の読み込み中にエラーが起きました。" + Text(text::kCrLf) + Text(kWorkFileUnchanged),
        NoticeIcon::Exclamation);
    return failed;
  }
  if (!work.Batch().cards.empty()) work.Give();
  work.Finish();
  result.skipped = bad + empty;
  if (guessed > kToldBadCards)
    user.Tell(
        U"ほかに" + Decimal(guessed - kToldBadCards) + U"件の連絡先でも、文字コードを推測して読んだ値があります。",
        NoticeIcon::Information);
  if (bad > kToldBadCards)
    user.Tell(U"ほかに" + Decimal(bad - kToldBadCards) + U"件の連絡先も読み込めませんでした。",
              NoticeIcon::Exclamation);
  if (empty > kToldBadCards)
    user.Tell(U"ほかに" + Decimal(empty - kToldBadCards) + U"件の連絡先にも、読み込める項目がありませんでした。",
              NoticeIcon::Information);
  if (writing && result.rows == 0) {
    user.Tell((cards == 0 ? NoCardMessage(name, lineNo, sawNul, firstLine, enc)
                          : U"このファイル(" + name + U")には、読み込める連絡先がありません。") +
                  Text(text::kCrLf) + Text(kWorkFileUnchanged),
              NoticeIcon::Exclamation);
    return cards == 0 ? error::ImportStopped(error::Code::NotFound, source) : failed;
  }
  return CommitImport(out, layout, source, workFile, user, result);
}

}  // namespace roviva::addressbook
