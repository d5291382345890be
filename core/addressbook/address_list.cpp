#include "core/addressbook/address_list.h"

#include "core/addressbook/book.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/source_lines.h"
#include "core/text/cp932.h"

namespace roviva::addressbook {

namespace {

constexpr std::size_t kNameBytes = 20;

}  // namespace

Text ListLineOf(TextView workFileLine) {
  return ListLineOf(ReadContactRow(workFileLine, BookColumnPlaces{}));
}

Text ListLineOf(const Contact& person) {
  // Without a name and a company the line would be blank: the address tells the person instead.
  if (text::TrimView(person.name()).empty() && text::TrimView(person.office()).empty()) {
    Text address = text::Trim(text::Trim(person.address1()) + U" " + text::Trim(person.address2()));
    if (!address.empty()) return address;
  }
  Text out;
  std::size_t bytes = 0;
  for (const char32_t c : person.name() + Text(kNameBytes, U' ')) {
    const std::size_t width = text::IsDoubleByte(c) ? 2 : 1;
    if (bytes + width > kNameBytes) {
      // The cut halves this character; a space keeps the company column in line.
      if (bytes < kNameBytes) out += U' ';
      break;
    }
    out += c;
    bytes += width;
  }
  out += U"  ";
  out += person.office();
  return out;
}

error::Result<AddressListLines> LoadAddressListLines(const std::string& workFile, FileUser& user) {
  AddressListLines result;
  // The people are those the book shows, read by the book's rules.
  AddressBook book;
  if (const error::Result<void> opened = book.Open(workFile); !opened) {
    user.Tell(kWorkFileMissing, NoticeIcon::None);
    return opened.error();
  }
  if (!book.badLines().empty()) user.Tell(BadLinesMessage(book.badLines()), NoticeIcon::Information);
  if (!book.hasHeading()) return result;
  result.lines.push_back(ListLineOf(book.Heading()));
  for (std::size_t i = 0; i < book.size(); ++i) {
    user.Pause();
    if (i == kListEntryLimit) {
      result.lines.emplace_back(kListOverLimitNotice);
      result.overLimit = true;
      break;
    }
    result.lines.push_back(ListLineOf(book.Person(i)));
  }
  return result;
}

Text RemarksOf(const Contact& c) {
  // 会社名 and the address are printed on the card itself; the flags mean nothing to the reader.
  static constexpr Column kShown[] = {
      Column::Nickname,       Column::Tel,      Column::HomeTel,   Column::OfficeTel, Column::Mail,
      Column::Note,           Column::Note2,    Column::OfficeFax, Column::Spare,     Column::Number,
      Column::Note3,          Column::Url,      Column::Title,     Column::OfficeZip, Column::OfficeAddress1,
      Column::OfficeAddress2, Column::Extension};
  Text out;
  for (const Column col : kShown) {
    if (text::TrimView(c[col]).empty()) continue;
    out += c[col];
    out += text::kCrLf;
  }
  return out;
}

}  // namespace roviva::addressbook
