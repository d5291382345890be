// One person of the address book: every column of the work file, by meaning, and the address book's
// own columns (honorific, joint names, marks) that follow the 29 named in AddressBookHeading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/addressbook/honorifics.h"
#include "core/text/text.h"

namespace roviva::addressbook {

using text::Text;
using text::TextView;

// The columns of the work file, in the order of its heading (AddressBookHeading).
enum class Column : std::uint8_t {
  Kana,            // カナ名
  Category,        // 分類
  Name,            // 氏名
  Nickname,        // 愛称
  Tel,             // 電話
  HomeTel,         // 自宅電話
  Flags,           // 各種フラグ
  Office,          // 会社名
  OfficeTel,       // 会社ＴＥＬ
  Zip,             // 〒
  Address1,        // 住所１
  Address2,        // 住所２
  Mail,            // mail
  Note,            // 備考
  Note2,           // 備考2
  OfficeFax,       // 会社ＦＡＸ
  Spare,           // 予備: a birthday as yyyy/mm/dd, or a home fax
  Number,          // 番号
  Note3,           // 備考3
  Url,             // URL
  Title,           // 会社役職
  OfficeZip,       // 会社〒
  OfficeAddress1,  // 会社住所１
  OfficeAddress2,  // 会社住所２
  Extension,       // 会社内線
  OfficePc,        // 会社ＰＣ
  OfficeIp,        // 会社ＩＰ
  OfficeMac,       // 会社ＭＡＣ
  Seat,            // 会社座席
};

// The number of columns named in AddressBookHeading.
inline constexpr std::size_t kWorkFileColumns = 29;

// Every column, in the order of the heading.
inline constexpr std::array<Column, kWorkFileColumns> kAllColumns = [] {
  std::array<Column, kWorkFileColumns> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<Column>(i);
  return a;
}();

// The heading of each column, as AddressBookHeading names it.
inline constexpr std::array<TextView, kWorkFileColumns> kColumnHeadings = {
    U"カナ名",     U"分類",     U"氏名",     U"愛称",       U"電話",     U"自宅電話", U"各種フラグ", U"会社名",
    U"会社ＴＥＬ", U"〒",       U"住所１",   U"住所２",     U"mail",     U"備考",     U"備考2",      U"会社ＦＡＸ",
    U"予備",       U"番号",     U"備考3",    U"URL",        U"会社役職", U"会社〒",   U"会社住所１", U"会社住所２",
    U"会社内線",   U"会社ＰＣ", U"会社ＩＰ", U"会社ＭＡＣ", U"会社座席"};

// Returns the heading of a column.
constexpr TextView ColumnHeading(Column c) {
  return kColumnHeadings[static_cast<std::size_t>(c)];
}

// The headings of the address book's own columns, written after the 29 of AddressBookHeading (as
// ",敬称,連名1,…") only when some person has a value in one of them, so a book without them is written
// exactly as before. Readers find them by heading, not by position.
inline constexpr std::array<TextView, 9> kBookColumnHeadings = {
    U"敬称", U"連名1", U"連名1敬称", U"連名2", U"連名2敬称", U"連名3", U"連名3敬称", U"印刷", U"喪中"};

// The number of joint names a person can carry.
inline constexpr std::size_t kJointNames = 3;

// A name printed beside the main name, with its own honorific.
struct JointName {
  Text name;
  Text honorific;
  bool operator==(const JointName&) const = default;
};

// The marks of one New Year season, named by the New Year's year (the cards of 2027 go out in
// December 2026).
struct SeasonMarks {
  int year = 0;
  bool sent = false;      // 送: a card went to the person
  bool received = false;  // 受: a card came from them
  bool mourning = false;  // 喪: in mourning that season, so no New Year card
  bool any() const { return sent || received || mourning; }
  bool operator==(const SeasonMarks&) const = default;
};

// A person as the work file holds them. The marks are stored as text: 印刷 "0" is off (empty or any
// other value is on, the default), 喪中 "1" is on (empty is off).
struct Contact {
  Text honorific;                            // 敬称; empty: 様 for a person, 御中 for a company
  std::array<JointName, kJointNames> joint;  // 連名1 to 連名3
  bool print = true;                         // 印刷: the person gets a card
  bool mourning = false;                     // 喪中: in mourning, of no year; counts as the 喪 of the current season
  std::vector<SeasonMarks> seasons;          // the seasons with a mark, by rising year (core/addressbook/season.h)

  bool operator==(const Contact&) const = default;

  // Returns the value of a column.
  Text& operator[](Column c) { return fields_[static_cast<std::size_t>(c)]; }
  const Text& operator[](Column c) const { return fields_[static_cast<std::size_t>(c)]; }

  // Field accessors of the columns most code reads.
  Text& kana() { return (*this)[Column::Kana]; }
  Text& name() { return (*this)[Column::Name]; }
  Text& tel() { return (*this)[Column::Tel]; }
  Text& homeTel() { return (*this)[Column::HomeTel]; }
  Text& office() { return (*this)[Column::Office]; }
  Text& zip() { return (*this)[Column::Zip]; }
  Text& address1() { return (*this)[Column::Address1]; }
  Text& address2() { return (*this)[Column::Address2]; }
  Text& mail() { return (*this)[Column::Mail]; }
  const Text& kana() const { return (*this)[Column::Kana]; }
  const Text& name() const { return (*this)[Column::Name]; }
  const Text& tel() const { return (*this)[Column::Tel]; }
  const Text& homeTel() const { return (*this)[Column::HomeTel]; }
  const Text& office() const { return (*this)[Column::Office]; }
  const Text& zip() const { return (*this)[Column::Zip]; }
  const Text& address1() const { return (*this)[Column::Address1]; }
  const Text& address2() const { return (*this)[Column::Address2]; }
  const Text& mail() const { return (*this)[Column::Mail]; }

  // True when one of the address book's own columns, a season's included, holds something other than its default.
  bool HasBookColumns() const {
    if (!honorific.empty() || !print || mourning || !seasons.empty()) return true;
    for (const JointName& j : joint)
      if (!j.name.empty() || !j.honorific.empty()) return true;
    return false;
  }

 private:
  std::array<Text, kWorkFileColumns> fields_;
};

// Returns the honorific printed for the main name: the stored one, else 御中 when the person is a
// company (no name, the name equal to the company, or a company's name: NamesABody), else 様.
inline Text EffectiveHonorific(const Contact& c) {
  if (!c.honorific.empty()) return c.honorific;
  if (c.name().empty() || c.name() == c.office() || NamesABody(c.name())) return U"御中";
  return U"様";
}

}  // namespace roviva::addressbook
