/*
 * Builds the text of one contact's card by appending its properties to a single string in a fixed
 * order. Each value is escaped first and folded afterwards, so the 75-byte limit counts the bytes
 * that really go out. Structured values are escaped part by part and joined with bare semicolons,
 * which keeps a semicolon inside a part from being read as a separator.
 */
#include "core/addressbook/vcard_writer.h"

#include <algorithm>

#include "core/addressbook/season.h"
#include "core/text/file_text.h"

namespace roviva::addressbook {

namespace {

// Escapes a text value of vCard 3.0; line breaks become \n.
std::string Escaped(TextView v) {
  std::string out;
  for (const char32_t c : v) {
    // A carriage return matches no branch and is dropped, so CR LF gives a single \n.
    if (c == U'\\' || c == U',' || c == U';')
      out += '\\', out += static_cast<char>(c);
    else if (c == U'\n')
      out += "\\n";
    else if (c != U'\r')
      out += text::ToUtf8(TextView(&c, 1));
  }
  return out;
}

// Appends a content line folded at 75 bytes, never inside a UTF-8 character.
void AppendFolded(std::string& out, std::string_view line) {
  std::size_t limit = 75;
  while (line.size() > limit) {
    // Backs up to the first byte of a character: with a three-byte one at offsets 73 to 75, the
    // cut falls at 73. Stopping at 1 keeps the loop moving on malformed bytes.
    std::size_t cut = limit;
    while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(0, cut);
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = 74;  // the leading space counts
  }
  out += line;
  out += "\r\n";
}

// Splits a name at its first space: family name, given name.
std::pair<Text, Text> SplitName(TextView name) {
  const TextView t = text::TrimView(name);
  // Later spaces stay in the given name: "A B C" gives "A" and "B C".
  const std::size_t sp = t.find_first_of(U" 　");
  if (sp == TextView::npos) return {Text(t), Text()};
  return {Text(text::TrimView(t.substr(0, sp))), text::Trim(t.substr(sp + 1))};
}

}  // namespace

bool LooksLikeDate(TextView v) {
  // yyyy/mm/dd as the import writes dates.
  if (v.size() != 10 || v[4] != U'/' || v[7] != U'/') return false;
  // Only the shape is tested, so 2024/13/45 passes.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!text::IsAsciiDigit(v[i])) return false;
  return true;
}

std::pair<Text, Text> FamilyAndGiven(const Contact& c) {
  if (c.name() == c.office()) return {};  // a company: no person's name
  return SplitName(c.name());
}

std::string VCardOf(const Contact& c) {
  std::string out;
  auto line = [&](std::string_view name, TextView value) {
    // Blank values leave no property; FN and N bypass this and are written even when empty.
    if (text::TrimView(value).empty()) return;
    AppendFolded(out, std::string(name) + ":" + Escaped(value));
  };
  out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  const auto [family, given] = FamilyAndGiven(c);
  const Text fn = c.name().empty() ? c.office() : c.name();
  AppendFolded(out, "FN:" + Escaped(fn));
  AppendFolded(out, "N:" + Escaped(family) + ";" + Escaped(given) + ";;;");
  if (!c.kana().empty()) {  // a company's reading too, as the family name's
    const auto [kf, kg] = SplitName(c.kana());
    line("X-PHONETIC-LAST-NAME", kf);
    line("X-PHONETIC-FIRST-NAME", kg);
  }
  line("NICKNAME", c[Column::Nickname]);
  line("ORG", c.office());
  line("TITLE", c[Column::Title]);
  // The street part takes address1 whole and the extended part address2; locality and region stay
  // empty.
  if (!c.zip().empty() || !c.address1().empty() || !c.address2().empty())
    AppendFolded(
        out, "ADR;TYPE=HOME:;" + Escaped(c.address2()) + ";" + Escaped(c.address1()) + ";;;" + Escaped(c.zip()) + ";");
  line("TEL;TYPE=CELL", c.tel());
  line("TEL;TYPE=HOME", c.homeTel());
  line("TEL;TYPE=WORK", c[Column::OfficeTel]);
  line("TEL;TYPE=WORK,FAX", c[Column::OfficeFax]);
  // This column holds either a birthday or a home fax number: 1980/04/01 goes out as BDAY
  // 1980-04-01, other text as a fax.
  if (LooksLikeDate(c[Column::Spare])) {
    Text d = c[Column::Spare];
    std::replace(d.begin(), d.end(), U'/', U'-');
    line("BDAY", d);
  } else {
    line("TEL;TYPE=HOME,FAX", c[Column::Spare]);
  }
  line("EMAIL;TYPE=INTERNET", c.mail());
  line("URL", c[Column::Url]);
  line("NOTE", c[Column::Note]);
  line("CATEGORIES", c[Column::Category]);
  line("X-ROVIVA-HONORIFIC", c.honorific);
  for (const JointName& j : c.joint)
    if (!j.name.empty() || !j.honorific.empty())
      AppendFolded(out, "X-ROVIVA-JOINT:" + Escaped(j.name) + ";" + Escaped(j.honorific));
  // Printing on and mourning off are left unsaid.
  if (!c.print) line("X-ROVIVA-PRINT", U"0");
  if (c.mourning) line("X-ROVIVA-MOURNING", U"1");
  for (const SeasonMarks& m : c.seasons)
    if (m.any()) AppendFolded(out, "X-ROVIVA-SEASON:" + std::to_string(m.year) + ";" + Escaped(SeasonCell(m)));
  out += "END:VCARD\r\n";
  return out;
}

}  // namespace roviva::addressbook
