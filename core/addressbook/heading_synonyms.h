// The heading names of exported address books that mean each column of the work file, in the order
// in which they are searched: カナ名 to 会社役職, then the company's postal code and address (taken
// only for a person whose home address is empty). The headings of today's exporters follow the older
// names of each column and none of them was a name before, so a file read before reads the same.
#pragma once

#include <initializer_list>

#include "core/addressbook/contact.h"
#include "core/text/text.h"

namespace roviva::addressbook {

// One column and its synonyms, compared trimmed with ASCII letters upper-cased.
struct FieldSynonyms {
  // Each column has a single entry in HeadingSynonyms, so a new spelling belongs in the list that
  // is already there. Several headings of one file may still feed the same column: 姓 and 名 both
  // stand under Column::Name, and GatherRow appends each value and a blank in the order of the
  // feeds, so 鈴木 and 花子 give "鈴木 花子" before the row is settled. The lines of an address are the
  // exception: there JoinAddress puts the pieces together unless addressPartsBlank is set.
  Column column;
  // Only the case of ASCII letters and the outer blanks are evened out, so half-width, full-width
  // and hiragana spellings each need an entry (ｶﾅ名 beside カナ名, TEL beside ＴＥＬ). Punctuation counts
  // as well: TEL is Column::Tel but "TEL." is Column::HomeTel, and FAX is Column::OfficeFax but
  // "FAX." is Column::Spare. The list owns nothing, it refers to an array that lives as long as
  // the table entry it was written in; a braced list assigned to this member later would leave it
  // dangling.
  std::initializer_list<text::TextView> names;
};

// clang-format off
inline const FieldSynonyms HeadingSynonyms[] = {
  {Column::Kana, {U"カナ名", U"カナ", U"ｶﾅ名", U"姓ﾌﾘｶﾞﾅ", U"名前ﾌﾘｶﾞﾅ", U"ｱｶｻﾀﾅ", U"ﾌﾘｶﾞﾅ", U"フリガナ", U"名前読み", U"ｶﾀｶﾅ",
       // exporters of today
       U"姓フリガナ", U"名前フリガナ", U"Phonetic Last Name", U"Phonetic First Name", U"Phonetic Middle Name",
       U"Family Name Yomi", U"Given Name Yomi", U"Additional Name Yomi", U"Yomi Name", U"フリガナ(姓)",
       U"フリガナ(名)", U"姓かな", U"名かな", U"姓名かな", U"姓 (ヨミ)", U"名 (ヨミ)"}},
  {Column::Category, {U"分類", U"ﾌﾟﾗｲﾍﾞｰﾄ", U"ｶﾃｺﾞﾘ", U"CATEGORY", U"ｸﾞﾙｰﾌﾟ番号",
       // exporters of today
       U"Categories"}},
  {Column::Name, {U"氏名", U"姓", U"名", U"ﾐﾄﾞﾙ ﾈｰﾑ", U"名前", U"姓名", U"NAME", U"漢字",
       // exporters of today
       U"表示名", U"Last Name", U"First Name", U"Middle Name", U"Family Name", U"Given Name", U"Additional Name",
       U"氏名(姓)", U"氏名(名)", U"ミドル ネーム", U"Display Name"}},
  {Column::Nickname, {U"愛称", U"ハンドル", U"ﾊﾝﾄﾞﾙ", U"ﾆｯｸﾈｰﾑ", U"ニックネーム", U"ネットネーム",
       // exporters of today
       U"Nickname"}},
  {Column::Tel, {U"電話", U"携帯電話", U"PHS", U"ＰＨＳ", U"携帯", U"TEL", U"ＴＥＬ",
       // exporters of today
       U"携帯電話番号", U"Phone 1 - Value", U"自宅携帯電話", U"Mobile Number", U"Mobile Phone", U"Car Phone", U"Radio Phone", U"Primary Phone"}},
  {Column::HomeTel, {U"自宅電話", U"自宅電話 2", U"自宅電話2", U"TEL.", U"B_1電話", U"自宅 電話番号", U"自宅 電話番号 2", U"HOME",
       U"自宅電話番号１", U"自宅電話番号２", U"連絡先",
       // exporters of today
       U"自宅の電話番号", U"自宅電話番号 :", U"Phone 2 - Value", U"Home Phone", U"Home Phone 2"}},
  {Column::Flags, {U"各種フラグ", U"印刷不要"}},
  {Column::Office, {U"会社名", U"会社", U"部署", U"部署名", U"店名", U"会社名1", U"事業所", U"COMPANY",
       // exporters of today
       U"組織", U"部門", U"Organization Name", U"Organization Department", U"Organization 1 - Name",
       U"Organization 1 - Department", U"会社名(会社欄)", U"部署名(会社欄)", U"部署名1", U"会社名_カラリオ",
       U"部署名2", U"Organization", U"Department"}},
  {Column::OfficeTel, {U"会社ＴＥＬ", U"会社電話", U"会社電話 2", U"会社電話2", U"会社TEL", U"TEL.(会社)", U"H_1電話", U"勤務先 電話番号",
       U"BUSINESS",
       // exporters of today
       U"勤務先の電話番号", U"Phone 3 - Value", U"Work Phone", U"Business Phone", U"Business Phone 2", U"Company Main Phone"}},
  {Column::Zip, {U"〒", U"郵便番号 (自宅)", U"郵便番号(自宅)", U"郵便番号", U"ZIP", U"ＺＩＰ", U"B_1〒", U"自宅 郵便番号",
        U"自宅郵便番号",
       // exporters of today
       U"自宅の郵便番号", U"Address 1 - Postal Code", U"郵便番号(自宅欄)", U"自宅〒", U"自宅 7桁〒", U"Home ZipCode", U"Home Postal Code"}},
  {Column::Address1, {U"住所１", U"住所1", U"国 (自宅)", U"都道府県 (自宅)", U"市町村 (自宅)", U"番地 (自宅)", U"国(自宅)",
        U"都道府県(自宅)", U"市町村(自宅)", U"番地(自宅)", U"住所", U"番地", U"B_1都道府県", U"B_1市郡区", U"B_1番地",
        U"自宅住所", U"ADDRESS1", U"ADDRESS2", U"CITY", U"STATE",
       // exporters of today
       U"市区町村 (自宅)", U"自宅の都道府県", U"自宅の市区町村", U"自宅の番地", U"Address 1 - Region",
       U"Address 1 - City", U"Address 1 - Street", U"自宅住所(都道府県)", U"自宅住所(市区町村)", U"自宅住所(番地等)",
       U"自宅住所1", U"Home Address", U"Home City", U"Home State", U"Home Country", U"Home Street", U"Home Country/Region"}},
  {Column::Address2, {U"住所２", U"住所2", U"住所 2 (自宅)", U"住所 3 (自宅)", U"住所2(自宅)", U"住所3(自宅)",
       // exporters of today
       U"番地 (自宅) 2", U"Address 1 - Extended Address", U"自宅住所(建物名)", U"自宅住所2", U"自宅住所3",
       U"番地 2 (自宅)", U"番地 3 (自宅)", U"Home Address 2", U"Home Street 2", U"Home Street 3"}},
  {Column::Mail, {U"MAIL", U"電子ﾒｰﾙ ｱﾄﾞﾚｽ", U"電子ﾒｰﾙｱﾄﾞﾚｽ", U"E-MAIL", U"E-MAIL1", U"E-MAIL(会社)", U"B_1電子ﾒｰﾙ",
        U"自宅メールアドレス",
       // exporters of today
       U"電子メール アドレス", U"メールアドレス", U"E-mail 1 - Value", U"自宅E-mail", U"Primary Email", U"E-mail Address"}},
  {Column::Note, {U"備考", U"備考1", U"備考１", U"H_電子ﾒｰﾙ", U"B_2電子ﾒｰﾙ", U"電子ﾒｰﾙ 2 ｱﾄﾞﾚｽ", U"電子ﾒｰﾙ2ｱﾄﾞﾚｽ", U"秘書の氏名",
        U"秘書の電話", U"ｱｼｽﾀﾝﾄ1", U"ｱｼｽﾀﾝﾄ1電話", U"ｱｼｽﾀﾝﾄ", U"ｱｼｽﾀﾝﾄ 電話番号", U"NOTE", U"勤務先メールアドレス",
       // exporters of today
       U"電子メール 2 アドレス", U"別のメールアドレス", U"Notes", U"メモ1", U"会社E-mail", U"Secondary Email", U"E-mail 2 Address", U"Assistant's Phone", U"Assistant's Name"}},
  {Column::Note2, {U"備考2", U"備考２", U"電子ﾒｰﾙ 3 ｱﾄﾞﾚｽ", U"電子ﾒｰﾙ3ｱﾄﾞﾚｽ", U"備考(非表示)", U"配偶者", U"子供", U"記念日", U"メモ",
        U"連名１", U"連名２", U"連名３", U"連名４", U"連名５", U"家族", U"家族構成", U"氏名(連名１)", U"氏名(連名２)",
        U"氏名(連名３)", U"氏名(連名４)", U"氏名(連名５)",
       // exporters of today
       U"電子メール 3 アドレス", U"メモ2", U"連名", U"連名1", U"連名2", U"連名3", U"連名4", U"連名5", U"連姓1",
       U"連姓2", U"連姓3", U"連姓4", U"連姓5", U"連名1(姓:自宅欄)", U"連名1(名:自宅欄)", U"連名1(姓名:自宅欄)",
       U"連名2(姓:自宅欄)", U"連名2(名:自宅欄)", U"連名2(姓名:自宅欄)", U"連名3(姓:自宅欄)", U"連名3(名:自宅欄)",
       U"連名3(姓名:自宅欄)", U"連名4(姓:自宅欄)", U"連名4(名:自宅欄)", U"連名4(姓名:自宅欄)", U"連名5(姓:自宅欄)",
       U"連名5(名:自宅欄)", U"連名5(姓名:自宅欄)", U"E-mail 3 Address", U"Custom 1", U"Custom 2", U"Custom 3", U"Custom 4", U"カスタム 1", U"カスタム 2", U"カスタム 3", U"カスタム 4", U"Spouse", U"Children", U"Anniversary"}},
  {Column::OfficeFax, {U"会社ＦＡＸ", U"会社 FAX", U"FAX", U"会社FAX", U"FAX.(会社)", U"H_FAX", U"Fax 番号", U"勤務先電話番号",
       // exporters of today
       U"Phone 4 - Value", U"勤務先ファックス", U"Fax Number", U"Business Fax"}},
  {Column::Spare, {U"自宅ＦＡＸ", U"自宅 FAX", U"自宅FAX", U"FAX.(自宅)", U"FAX.", U"勤務先FAX", U"誕生日",
       // exporters of today
       U"Birthday", U"Phone 5 - Value", U"自宅ファックス", U"Home Fax"}},
  {Column::Number, {U"番号", U"社員番号", U"ID 番号", U"会員番号", U"ﾎﾟｹｯﾄﾍﾞﾙ", U"ポケットベル", U"ポケットベル(会社)", U"NO", U"NO.",
        U"ＮＯ", U"Ｎｏ", U"ﾎﾟｹﾍﾞﾙ",
       // exporters of today
       U"ポケットベル番号", U"Pager Number", U"Pager"}},
  {Column::Note3, {U"備考3", U"備考３", U"備考4", U"備考４", U"備考5", U"備考５", U"経費情報", U"支払い条件", U"メモ(会社)", U"ALTERNATE",
        U"ｼｰｸﾚｯﾄ", U"種別", U"ASCII", U"登録日", U"更新日", U"登録・更新日",
       // exporters of today
       U"E-mail 2 - Value", U"E-mail 3 - Value", U"メモ3", U"メモ4", U"メモ5", U"Screen Name", U"スクリーンネーム", U"Web Page 2", U"ウェブページ 2", U"Other Phone", U"Callback", U"ISDN", U"TTY/TDD Phone", U"Telex", U"User 1", U"User 2", U"User 3", U"User 4"}},
  {Column::Url, {U"URL", U"HTTP://", U"ＵＲＬ", U"WEB ﾍﾟｰｼﾞ", U"WEBﾍﾟｰｼﾞ", U"B_1URL", U"ホームページ",
       // exporters of today
       U"Web ページ", U"ウェブページ 1", U"Website 1 - Value", U"自宅URL", U"個人 Web ページ", U"Web Page 1", U"Web Page"}},
  {Column::Title, {U"会社役職", U"役職", U"役職名", U"肩書き", U"役職1",
       // exporters of today
       U"Organization Title", U"Organization 1 - Title", U"役職(会社欄)", U"Job Title"}},
  {Column::OfficeZip, {U"郵便番号 (会社)", U"郵便番号(会社)", U"勤務先郵便番号",
       // exporters of today
       U"郵便番号 (勤務先)", U"勤務先の郵便番号", U"会社〒", U"Address 2 - Postal Code", U"Work ZipCode", U"Business Postal Code"}},
  {Column::OfficeAddress1, {U"国 (会社)", U"都道府県 (会社)", U"市町村 (会社)", U"番地 (会社)", U"都道府県(会社)", U"市町村(会社)",
        U"番地(会社)", U"勤務先住所",
       // exporters of today
       U"番地 (勤務先)", U"市区町村 (勤務先)", U"都道府県 (勤務先)", U"勤務先の都道府県", U"勤務先の市区町村",
       U"勤務先の番地", U"会社住所1", U"Address 2 - Region", U"Address 2 - City", U"Address 2 - Street", U"Work Address", U"Work City", U"Work State", U"Work Country", U"Business Street", U"Business City", U"Business State", U"Business Country/Region"}},
  {Column::OfficeAddress2, {U"住所 2 (会社)", U"住所 3 (会社)", U"住所2(会社)", U"住所3(会社)",
       // exporters of today
       U"番地 (勤務先) 2", U"会社住所2", U"会社住所3", U"Address 2 - Extended Address", U"番地 2 (会社)",
       U"番地 3 (会社)", U"Work Address 2", U"Business Street 2", U"Business Street 3"}},
};
// clang-format on

// What a heading means beyond the field it feeds: a part of a name or of an address, or one of the
// address book's own columns. Parts put the columns of one field in order of meaning, whatever
// their order in the file.
enum class HeadingPart : unsigned char {
  // The heading needs no order among its neighbours. The rows of HeadingRoles with this part are
  // there for firstValue alone, which is true in every one of them: "Phone 1 - Value" is placed by
  // its column or its label, but its cell still has to be cut to the first number.
  None,
  // Whole-name headings such as 氏名 and 姓名 feed Column::Name too but have no role, so this part is
  // what tells a lone family name from a full one. With it a file that puts First Name before Last
  // Name still gives the family name first: the cells 花子, 鈴木 become "鈴木 花子".
  Family,
  // 名 is the given name, while 名前 is a whole name and therefore has no row in HeadingRoles. Giving
  // 名前 this part would treat a full name as a mere piece of one.
  Given,
  // It follows the given name even where the file has the middle name between the other two: First
  // Name, Middle Name, Last Name holding John, Paul, Smith are joined as "Smith John Paul".
  Middle,  // of the name (field 3)
  // The readings have parts of their own because they gather in Column::Kana, apart from the name
  // they belong to. Katakana of either width and hiragana headings (姓ﾌﾘｶﾞﾅ, 姓フリガナ, 姓かな) share the
  // part; it tells which piece of the reading a cell holds, not which script it is written in.
  KanaFamily,
  // 名前ﾌﾘｶﾞﾅ and 名前フリガナ are the reading of the given name only, as they come beside 姓ﾌﾘｶﾞﾅ and
  // 姓フリガナ. This differs from 名前 itself, which stands for the whole name.
  KanaGiven,
  // Only Phonetic Middle Name and Additional Name Yomi lead here, and both are cut to their first
  // value like the other phonetic headings of that exporter.
  KanaMiddle,   // of its reading (field 1)
  // Its headings stand in no list of HeadingSynonyms, so the role is their only meaning in these
  // tables. Adding them to the Column::Kana list would make the company's reading one more feed of
  // the person's own reading.
  CompanyKana,  // the company's reading, for a contact with no name
  // Home and company headings share the address parts: 国 (自宅) and 国 (会社) are both Country. Which
  // address a piece belongs to comes from the column in HeadingSynonyms, Address1 or
  // OfficeAddress1, so a new heading needs an entry in both tables to be placed and ordered.
  Country,
  // State and Region headings count as the prefecture. An export that lists Home Street, Home
  // City, Home State with 2-1, 川崎市, 神奈川県 is thus put together from 神奈川県, then 川崎市, then 2-1.
  Prefecture,
  // City, prefecture and street normally land on the same address line, where GatherRow collects
  // up to 16 pieces before JoinAddress joins them. Without the part the pieces would keep the
  // order of the file.
  City,
  // Home Address and Work Address are the street here and not a whole address, because their
  // exporter has separate city, state and country columns beside them. 住所 and 自宅住所 may hold
  // everything in one cell and so have no role.
  Street,
  // The part does not choose the line of the address. ADDRESS2 is a second street piece of
  // Column::Address1, next to ADDRESS1, while 番地 2 (自宅) and Home Street 2 go to Column::Address2.
  // The line is set by HeadingSynonyms and the part only orders the pieces within it.
  Street2,
  // These headings all feed the second address line, home or company, where they come after
  // Street2 even if the file has them the other way round.
  Street3,
  // It is ordered only against pieces of its own line, since GatherRow gathers each of the four
  // address lines separately. Extended Address and 自宅住所(建物名) feed the second line, so they follow
  // the street by being on the later line.
  Building,  // of an address, in postal order
  // Such a cell repeats what the region, city and street cells say, so using it beside them would
  // write the address twice. The number in "Address 1 - Formatted" does not fix the side: when the
  // label of that address reads Work, OfficePlace turns kFormatted into kCompanyFormatted.
  Formatted,
  // The second numbered address is the company's unless its label says otherwise. OfficePlace maps
  // only from home to company and returns a company place unchanged.
  CompanyFormatted,  // a whole address, taken only when its parts are empty
  // Only 敬称 itself is the person's honorific; those of joint names have JointHonorific. The
  // English Name Prefix, Name Suffix and Title are in IgnoredHeadings and never reach this part,
  // and Job Title is the post in the company.
  Honorific,
  // The joint number ties this cell to the name and honorific of the same person: 連姓2, 連名2 and
  // 連名2敬称 all carry 2. The family and name headings also stand under Column::Note2 in
  // HeadingSynonyms, so a change to one of them concerns both tables.
  JointFamily,
  // The value may be a given name or a full one, as both 連名1(名:自宅欄) and 連名1(姓名:自宅欄) have this
  // part; code that puts a JointFamily before it has to allow for that. 連名 with no number is the
  // first joint name. 配偶者, Spouse and 家族 have no role and stay plain notes in Column::Note2.
  JointName,
  // Unlike the joint names, these headings are in no list of HeadingSynonyms, so a spelling
  // missing from HeadingRoles has no meaning in these tables. 連名敬称 carries 1 to match the
  // unnumbered 連名.
  JointHonorific,
  // These headings say that the person is to be printed. 印刷不要 says the opposite, which is why it
  // stands under Column::Flags and has no role here; a heading of that sense must not be given
  // this part.
  Print,
  // 喪中 is the one heading for it and appears in no synonym list, so its row in HeadingRoles is all
  // that gives the column a meaning.
  Mourning,    // the address book's own columns
  // Department headings feed Column::Office together with the company name, and the part keeps 営業部
  // behind the company even when the department column comes first in the file. 部署名1 and 部署名2 have
  // the same part, so the part alone does not order one against the other.
  Department,  // of the company (会社名), after its name
  // The three pieces have no entry in HeadingSynonyms, whereas a birthday in one cell (誕生日,
  // Birthday) feeds Column::Spare directly.
  BirthYear,
  // A 誕生月 column also changes how its neighbour is read: alone, 誕生日 is the complete date, but next
  // to 誕生月 it can only be the day. That depends on the whole heading line, so 誕生日 has no fixed row
  // in HeadingRoles.
  BirthMonth,
  // "Birth Day" is the day and "Birthday" the complete date. Trimming removes outer blanks only,
  // so the inner blank is what keeps the two apart.
  BirthDay,  // a birthday in three columns; 誕生日 beside 誕生月 is the day
};

// A heading's part; joint numbers the joint name (1 to 5); firstValue: the exporter joins several
// values of one cell with " ::: ", of which the first is taken.
struct HeadingRole {
  // Spelled as the exporter writes it, with one row for each variant (連名1 and 連名１, 国 (自宅) and
  // 国(自宅)). It is a view, so it has to refer to text that outlives the table, as the string
  // literals here do.
  text::TextView name;
  // Says what kind of piece the cell is; apart from CompanyKana and CompanyFormatted it does not
  // tell home from company.
  HeadingPart part;
  // It is 0 in every row whose part is not one of the three joint ones, so 0 means "no joint
  // person" and must not be used as an index for the first one.
  unsigned char joint;
  // GatherRow cuts the cell with KeepFirstValue before anything is joined: "111 ::: 222" becomes
  // "111", while "111:::222" stays whole because the blanks belong to the mark. All the columns of
  // one numbered address are flagged alike, so that the region, city, street and postal code that
  // remain are the first of each cell; flagging only some of them would mix one address with the
  // next.
  bool firstValue;
};

// clang-format off
inline const HeadingRole HeadingRoles[] = {
  {U"姓", HeadingPart::Family, 0, false},
  {U"氏名(姓)", HeadingPart::Family, 0, false},
  {U"名", HeadingPart::Given, 0, false},
  {U"氏名(名)", HeadingPart::Given, 0, false},
  {U"ﾐﾄﾞﾙ ﾈｰﾑ", HeadingPart::Middle, 0, false},
  {U"ミドル ネーム", HeadingPart::Middle, 0, false},
  {U"Last Name", HeadingPart::Family, 0, true},
  {U"Family Name", HeadingPart::Family, 0, true},
  {U"First Name", HeadingPart::Given, 0, true},
  {U"Given Name", HeadingPart::Given, 0, true},
  {U"Middle Name", HeadingPart::Middle, 0, true},
  {U"Additional Name", HeadingPart::Middle, 0, true},
  {U"姓ﾌﾘｶﾞﾅ", HeadingPart::KanaFamily, 0, false},
  {U"姓フリガナ", HeadingPart::KanaFamily, 0, false},
  {U"フリガナ(姓)", HeadingPart::KanaFamily, 0, false},
  {U"姓かな", HeadingPart::KanaFamily, 0, false},
  {U"姓 (ヨミ)", HeadingPart::KanaFamily, 0, false},
  {U"名前ﾌﾘｶﾞﾅ", HeadingPart::KanaGiven, 0, false},
  {U"名前フリガナ", HeadingPart::KanaGiven, 0, false},
  {U"フリガナ(名)", HeadingPart::KanaGiven, 0, false},
  {U"名かな", HeadingPart::KanaGiven, 0, false},
  {U"名 (ヨミ)", HeadingPart::KanaGiven, 0, false},
  {U"Phonetic Last Name", HeadingPart::KanaFamily, 0, true},
  {U"Family Name Yomi", HeadingPart::KanaFamily, 0, true},
  {U"Phonetic First Name", HeadingPart::KanaGiven, 0, true},
  {U"Given Name Yomi", HeadingPart::KanaGiven, 0, true},
  {U"Phonetic Middle Name", HeadingPart::KanaMiddle, 0, true},
  {U"Additional Name Yomi", HeadingPart::KanaMiddle, 0, true},
  {U"会社名フリガナ", HeadingPart::CompanyKana, 0, false},
  {U"会社名かな", HeadingPart::CompanyKana, 0, false},
  {U"Organization 1 - Yomi Name", HeadingPart::CompanyKana, 0, true},
  {U"国 (自宅)", HeadingPart::Country, 0, false},
  {U"国(自宅)", HeadingPart::Country, 0, false},
  {U"国 (会社)", HeadingPart::Country, 0, false},
  {U"都道府県 (自宅)", HeadingPart::Prefecture, 0, false},
  {U"都道府県(自宅)", HeadingPart::Prefecture, 0, false},
  {U"B_1都道府県", HeadingPart::Prefecture, 0, false},
  {U"STATE", HeadingPart::Prefecture, 0, false},
  {U"自宅の都道府県", HeadingPart::Prefecture, 0, false},
  {U"自宅住所(都道府県)", HeadingPart::Prefecture, 0, false},
  {U"都道府県 (会社)", HeadingPart::Prefecture, 0, false},
  {U"都道府県(会社)", HeadingPart::Prefecture, 0, false},
  {U"都道府県 (勤務先)", HeadingPart::Prefecture, 0, false},
  {U"勤務先の都道府県", HeadingPart::Prefecture, 0, false},
  {U"Address 1 - Region", HeadingPart::Prefecture, 0, true},
  {U"Address 2 - Region", HeadingPart::Prefecture, 0, true},
  {U"市町村 (自宅)", HeadingPart::City, 0, false},
  {U"市町村(自宅)", HeadingPart::City, 0, false},
  {U"B_1市郡区", HeadingPart::City, 0, false},
  {U"CITY", HeadingPart::City, 0, false},
  {U"市区町村 (自宅)", HeadingPart::City, 0, false},
  {U"自宅の市区町村", HeadingPart::City, 0, false},
  {U"自宅住所(市区町村)", HeadingPart::City, 0, false},
  {U"市町村 (会社)", HeadingPart::City, 0, false},
  {U"市町村(会社)", HeadingPart::City, 0, false},
  {U"市区町村 (勤務先)", HeadingPart::City, 0, false},
  {U"勤務先の市区町村", HeadingPart::City, 0, false},
  {U"Address 1 - City", HeadingPart::City, 0, true},
  {U"Address 2 - City", HeadingPart::City, 0, true},
  {U"Address 1 - Street", HeadingPart::Street, 0, true},
  {U"Address 2 - Street", HeadingPart::Street, 0, true},
  {U"住所 2 (自宅)", HeadingPart::Street2, 0, false},
  {U"住所2(自宅)", HeadingPart::Street2, 0, false},
  {U"住所 2 (会社)", HeadingPart::Street2, 0, false},
  {U"住所2(会社)", HeadingPart::Street2, 0, false},
  {U"番地 (自宅) 2", HeadingPart::Street2, 0, false},
  {U"番地 (勤務先) 2", HeadingPart::Street2, 0, false},
  {U"自宅住所2", HeadingPart::Street2, 0, false},
  {U"会社住所2", HeadingPart::Street2, 0, false},
  {U"番地 2 (自宅)", HeadingPart::Street2, 0, false},
  {U"番地 2 (会社)", HeadingPart::Street2, 0, false},
  {U"番地 3 (自宅)", HeadingPart::Street3, 0, false},
  {U"番地 3 (会社)", HeadingPart::Street3, 0, false},
  {U"住所 3 (自宅)", HeadingPart::Street3, 0, false},
  {U"住所3(自宅)", HeadingPart::Street3, 0, false},
  {U"住所 3 (会社)", HeadingPart::Street3, 0, false},
  {U"住所3(会社)", HeadingPart::Street3, 0, false},
  {U"自宅住所3", HeadingPart::Street3, 0, false},
  {U"会社住所3", HeadingPart::Street3, 0, false},
  {U"自宅住所(建物名)", HeadingPart::Building, 0, false},
  {U"Address 1 - Extended Address", HeadingPart::Building, 0, true},
  {U"Address 2 - Extended Address", HeadingPart::Building, 0, true},
  {U"Address 1 - Formatted", HeadingPart::Formatted, 0, true},
  {U"Address 2 - Formatted", HeadingPart::CompanyFormatted, 0, true},
  {U"敬称", HeadingPart::Honorific, 0, false},
  {U"部門", HeadingPart::Department, 0, false},
  {U"部署名(会社欄)", HeadingPart::Department, 0, false},
  {U"部署名1", HeadingPart::Department, 0, false},
  {U"部署名2", HeadingPart::Department, 0, false},
  {U"Organization Department", HeadingPart::Department, 0, true},
  {U"Organization 1 - Department", HeadingPart::Department, 0, true},
  {U"連名1(姓:自宅欄)", HeadingPart::JointFamily, 1, false},
  {U"連姓1", HeadingPart::JointFamily, 1, false},
  {U"連名1", HeadingPart::JointName, 1, false},
  {U"連名１", HeadingPart::JointName, 1, false},
  {U"氏名(連名１)", HeadingPart::JointName, 1, false},
  {U"連名1(名:自宅欄)", HeadingPart::JointName, 1, false},
  {U"連名1(姓名:自宅欄)", HeadingPart::JointName, 1, false},
  {U"連名1敬称", HeadingPart::JointHonorific, 1, false},
  {U"連名1(敬称:自宅欄)", HeadingPart::JointHonorific, 1, false},
  {U"敬称(連名1)", HeadingPart::JointHonorific, 1, false},
  {U"連名2(姓:自宅欄)", HeadingPart::JointFamily, 2, false},
  {U"連姓2", HeadingPart::JointFamily, 2, false},
  {U"連名2", HeadingPart::JointName, 2, false},
  {U"連名２", HeadingPart::JointName, 2, false},
  {U"氏名(連名２)", HeadingPart::JointName, 2, false},
  {U"連名2(名:自宅欄)", HeadingPart::JointName, 2, false},
  {U"連名2(姓名:自宅欄)", HeadingPart::JointName, 2, false},
  {U"連名2敬称", HeadingPart::JointHonorific, 2, false},
  {U"連名2(敬称:自宅欄)", HeadingPart::JointHonorific, 2, false},
  {U"敬称(連名2)", HeadingPart::JointHonorific, 2, false},
  {U"連名3(姓:自宅欄)", HeadingPart::JointFamily, 3, false},
  {U"連姓3", HeadingPart::JointFamily, 3, false},
  {U"連名3", HeadingPart::JointName, 3, false},
  {U"連名３", HeadingPart::JointName, 3, false},
  {U"氏名(連名３)", HeadingPart::JointName, 3, false},
  {U"連名3(名:自宅欄)", HeadingPart::JointName, 3, false},
  {U"連名3(姓名:自宅欄)", HeadingPart::JointName, 3, false},
  {U"連名3敬称", HeadingPart::JointHonorific, 3, false},
  {U"連名3(敬称:自宅欄)", HeadingPart::JointHonorific, 3, false},
  {U"敬称(連名3)", HeadingPart::JointHonorific, 3, false},
  {U"連名4(姓:自宅欄)", HeadingPart::JointFamily, 4, false},
  {U"連姓4", HeadingPart::JointFamily, 4, false},
  {U"連名4", HeadingPart::JointName, 4, false},
  {U"連名４", HeadingPart::JointName, 4, false},
  {U"氏名(連名４)", HeadingPart::JointName, 4, false},
  {U"連名4(名:自宅欄)", HeadingPart::JointName, 4, false},
  {U"連名4(姓名:自宅欄)", HeadingPart::JointName, 4, false},
  {U"連名4敬称", HeadingPart::JointHonorific, 4, false},
  {U"連名4(敬称:自宅欄)", HeadingPart::JointHonorific, 4, false},
  {U"敬称(連名4)", HeadingPart::JointHonorific, 4, false},
  {U"連名5(姓:自宅欄)", HeadingPart::JointFamily, 5, false},
  {U"連姓5", HeadingPart::JointFamily, 5, false},
  {U"連名5", HeadingPart::JointName, 5, false},
  {U"連名５", HeadingPart::JointName, 5, false},
  {U"氏名(連名５)", HeadingPart::JointName, 5, false},
  {U"連名5(名:自宅欄)", HeadingPart::JointName, 5, false},
  {U"連名5(姓名:自宅欄)", HeadingPart::JointName, 5, false},
  {U"連名5敬称", HeadingPart::JointHonorific, 5, false},
  {U"連名5(敬称:自宅欄)", HeadingPart::JointHonorific, 5, false},
  {U"敬称(連名5)", HeadingPart::JointHonorific, 5, false},
  {U"連名", HeadingPart::JointName, 1, false},
  {U"連名敬称", HeadingPart::JointHonorific, 1, false},
  {U"印刷", HeadingPart::Print, 0, false},
  {U"印刷する/しない", HeadingPart::Print, 0, false},
  {U"印刷対象", HeadingPart::Print, 0, false},
  {U"喪中", HeadingPart::Mourning, 0, false},
  // the street of a Japanese address, which a whole-address column comes before
  {U"番地 (自宅)", HeadingPart::Street, 0, false},
  {U"番地(自宅)", HeadingPart::Street, 0, false},
  {U"番地", HeadingPart::Street, 0, false},
  {U"B_1番地", HeadingPart::Street, 0, false},
  {U"自宅の番地", HeadingPart::Street, 0, false},
  {U"自宅住所(番地等)", HeadingPart::Street, 0, false},
  {U"ADDRESS1", HeadingPart::Street, 0, false},
  {U"ADDRESS2", HeadingPart::Street2, 0, false},
  {U"番地 (会社)", HeadingPart::Street, 0, false},
  {U"番地(会社)", HeadingPart::Street, 0, false},
  {U"番地 (勤務先)", HeadingPart::Street, 0, false},
  {U"勤務先の番地", HeadingPart::Street, 0, false},
  // the English headings of Thunderbird and Outlook
  {U"Home Address", HeadingPart::Street, 0, false},
  {U"Home Street", HeadingPart::Street, 0, false},
  {U"Work Address", HeadingPart::Street, 0, false},
  {U"Business Street", HeadingPart::Street, 0, false},
  {U"Home Address 2", HeadingPart::Street2, 0, false},
  {U"Home Street 2", HeadingPart::Street2, 0, false},
  {U"Work Address 2", HeadingPart::Street2, 0, false},
  {U"Business Street 2", HeadingPart::Street2, 0, false},
  {U"Home Street 3", HeadingPart::Street3, 0, false},
  {U"Business Street 3", HeadingPart::Street3, 0, false},
  {U"Home City", HeadingPart::City, 0, false},
  {U"Work City", HeadingPart::City, 0, false},
  {U"Business City", HeadingPart::City, 0, false},
  {U"Home State", HeadingPart::Prefecture, 0, false},
  {U"Work State", HeadingPart::Prefecture, 0, false},
  {U"Business State", HeadingPart::Prefecture, 0, false},
  {U"Home Country", HeadingPart::Country, 0, false},
  {U"Home Country/Region", HeadingPart::Country, 0, false},
  {U"Work Country", HeadingPart::Country, 0, false},
  {U"Business Country/Region", HeadingPart::Country, 0, false},
  {U"Department", HeadingPart::Department, 0, false},
  // a birthday in three columns
  {U"Birth Year", HeadingPart::BirthYear, 0, false},
  {U"誕生年", HeadingPart::BirthYear, 0, false},
  {U"Birth Month", HeadingPart::BirthMonth, 0, false},
  {U"誕生月", HeadingPart::BirthMonth, 0, false},
  {U"Birth Day", HeadingPart::BirthDay, 0, false},
  {U"Name", HeadingPart::None, 0, true},
  {U"Yomi Name", HeadingPart::None, 0, true},
  {U"Nickname", HeadingPart::None, 0, true},
  {U"Organization Name", HeadingPart::None, 0, true},
  {U"Organization Title", HeadingPart::None, 0, true},
  {U"Organization 1 - Name", HeadingPart::None, 0, true},
  {U"Organization 1 - Title", HeadingPart::None, 0, true},
  {U"Notes", HeadingPart::None, 0, true},
  {U"Birthday", HeadingPart::None, 0, true},
  {U"Address 1 - Postal Code", HeadingPart::None, 0, true},
  {U"Address 2 - Postal Code", HeadingPart::None, 0, true},
  {U"Website 1 - Value", HeadingPart::None, 0, true},
  {U"Phone 1 - Value", HeadingPart::None, 0, true},
  {U"Phone 2 - Value", HeadingPart::None, 0, true},
  {U"Phone 3 - Value", HeadingPart::None, 0, true},
  {U"Phone 4 - Value", HeadingPart::None, 0, true},
  {U"Phone 5 - Value", HeadingPart::None, 0, true},
  {U"E-mail 1 - Value", HeadingPart::None, 0, true},
  {U"E-mail 2 - Value", HeadingPart::None, 0, true},
  {U"E-mail 3 - Value", HeadingPart::None, 0, true},
};
// clang-format on

// The headings of exporters' columns that the work file has no place for: read by no column, and no
// value of theirs is told as left unread. Google's numbered groups (Relation 1 - Value, …) are known
// by their kind in AnalyseHeadings.
// clang-format off
inline const text::TextView IgnoredHeadings[] = {
  // Google
  U"Name Prefix", U"Name Suffix", U"Initials", U"Short Name", U"Maiden Name", U"Gender", U"Location",
  U"Billing Information", U"Directory Server", U"Mileage", U"Occupation", U"Hobby", U"Sensitivity", U"Priority",
  U"Subject", U"Language", U"Photo", U"Group Membership", U"Labels", U"File As",
  // Outlook
  U"Title", U"Suffix", U"Account", U"Business Address PO Box", U"Home Address PO Box", U"Other Address PO Box",
  U"Other Street", U"Other Street 2", U"Other Street 3", U"Other City", U"Other State", U"Other Postal Code",
  U"Other Country/Region", U"E-mail Type", U"E-mail Display Name", U"E-mail 2 Type", U"E-mail 2 Display Name",
  U"E-mail 3 Type", U"E-mail 3 Display Name", U"Government ID Number", U"Internet Free Busy", U"Keywords",
  U"Manager's Name", U"Office Location", U"Organizational ID Number", U"Private", U"Profession", U"Referred By"
};
// clang-format on

}  // namespace roviva::addressbook
