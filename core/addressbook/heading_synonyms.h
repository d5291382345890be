// The heading names of exported address books that mean each field of the work file, in the order
// in which they are searched: fields 1 to 21, then 60 to 62 (the company's postal code and address,
// recognised only so that they stay out of the home address).
#pragma once

#include <initializer_list>

#include "core/text/text.h"

namespace roviva::addressfiles {

// One logical field and its synonyms, compared trimmed with ASCII letters upper-cased.
struct FieldSynonyms {
  int field;
  std::initializer_list<text::TextView> names;
};

// clang-format off
inline const FieldSynonyms HeadingSynonyms[] = {
  {1, {U"カナ名", U"カナ", U"ｶﾅ名", U"姓ﾌﾘｶﾞﾅ", U"名前ﾌﾘｶﾞﾅ", U"ｱｶｻﾀﾅ", U"ﾌﾘｶﾞﾅ", U"フリガナ", U"名前読み", U"ｶﾀｶﾅ"}},
  {2, {U"分類", U"ﾌﾟﾗｲﾍﾞｰﾄ", U"ｶﾃｺﾞﾘ", U"CATEGORY", U"ｸﾞﾙｰﾌﾟ番号"}},
  {3, {U"氏名", U"姓", U"名", U"ﾐﾄﾞﾙ ﾈｰﾑ", U"名前", U"姓名", U"NAME", U"漢字"}},
  {4, {U"愛称", U"ハンドル", U"ﾊﾝﾄﾞﾙ", U"ﾆｯｸﾈｰﾑ", U"ニックネーム", U"ネットネーム"}},
  {5, {U"電話", U"携帯電話", U"PHS", U"ＰＨＳ", U"携帯", U"TEL", U"ＴＥＬ"}},
  {6, {U"自宅電話", U"自宅電話 2", U"自宅電話2", U"TEL.", U"B_1電話", U"自宅 電話番号", U"自宅 電話番号 2", U"HOME",
       U"自宅電話番号１", U"自宅電話番号２", U"連絡先"}},
  {7, {U"各種フラグ", U"印刷不要"}},
  {8, {U"会社名", U"会社", U"部署", U"部署名", U"店名", U"会社名1", U"事業所", U"COMPANY"}},
  {9, {U"会社ＴＥＬ", U"会社電話", U"会社電話 2", U"会社電話2", U"会社TEL", U"TEL.(会社)", U"H_1電話", U"勤務先 電話番号",
       U"BUSINESS"}},
  {10, {U"〒", U"郵便番号 (自宅)", U"郵便番号(自宅)", U"郵便番号", U"ZIP", U"ＺＩＰ", U"B_1〒", U"自宅 郵便番号",
        U"自宅郵便番号"}},
  {11, {U"住所１", U"住所1", U"国 (自宅)", U"都道府県 (自宅)", U"市町村 (自宅)", U"番地 (自宅)", U"国(自宅)",
        U"都道府県(自宅)", U"市町村(自宅)", U"番地(自宅)", U"住所", U"番地", U"B_1都道府県", U"B_1市郡区", U"B_1番地",
        U"自宅住所", U"ADDRESS1", U"ADDRESS2", U"CITY", U"STATE"}},
  {12, {U"住所２", U"住所2", U"住所 2 (自宅)", U"住所 3 (自宅)", U"住所2(自宅)", U"住所3(自宅)"}},
  {13, {U"MAIL", U"電子ﾒｰﾙ ｱﾄﾞﾚｽ", U"電子ﾒｰﾙｱﾄﾞﾚｽ", U"E-MAIL", U"E-MAIL1", U"E-MAIL(会社)", U"B_1電子ﾒｰﾙ",
        U"自宅メールアドレス"}},
  {14, {U"備考", U"備考1", U"備考１", U"H_電子ﾒｰﾙ", U"B_2電子ﾒｰﾙ", U"電子ﾒｰﾙ 2 ｱﾄﾞﾚｽ", U"電子ﾒｰﾙ2ｱﾄﾞﾚｽ", U"秘書の氏名",
        U"秘書の電話", U"ｱｼｽﾀﾝﾄ1", U"ｱｼｽﾀﾝﾄ1電話", U"ｱｼｽﾀﾝﾄ", U"ｱｼｽﾀﾝﾄ 電話番号", U"NOTE", U"勤務先メールアドレス"}},
  {15, {U"備考2", U"備考２", U"電子ﾒｰﾙ 3 ｱﾄﾞﾚｽ", U"電子ﾒｰﾙ3ｱﾄﾞﾚｽ", U"備考(非表示)", U"配偶者", U"子供", U"記念日", U"メモ",
        U"連名１", U"連名２", U"連名３", U"連名４", U"連名５", U"家族", U"家族構成", U"氏名(連名１)", U"氏名(連名２)",
        U"氏名(連名３)", U"氏名(連名４)", U"氏名(連名５)"}},
  {16, {U"会社ＦＡＸ", U"会社 FAX", U"FAX", U"会社FAX", U"FAX.(会社)", U"H_FAX", U"Fax 番号", U"勤務先電話番号"}},
  {17, {U"自宅ＦＡＸ", U"自宅 FAX", U"自宅FAX", U"FAX.(自宅)", U"FAX.", U"勤務先FAX", U"誕生日"}},
  {18, {U"番号", U"社員番号", U"ID 番号", U"会員番号", U"ﾎﾟｹｯﾄﾍﾞﾙ", U"ポケットベル", U"ポケットベル(会社)", U"NO", U"NO.",
        U"ＮＯ", U"Ｎｏ", U"ﾎﾟｹﾍﾞﾙ"}},
  {19, {U"備考3", U"備考３", U"備考4", U"備考４", U"備考5", U"備考５", U"経費情報", U"支払い条件", U"メモ(会社)", U"ALTERNATE",
        U"ｼｰｸﾚｯﾄ", U"種別", U"ASCII", U"登録日", U"更新日", U"登録・更新日"}},
  {20, {U"URL", U"HTTP://", U"ＵＲＬ", U"WEB ﾍﾟｰｼﾞ", U"WEBﾍﾟｰｼﾞ", U"B_1URL", U"ホームページ"}},
  {21, {U"会社役職", U"役職", U"役職名", U"肩書き", U"役職1"}},
  {60, {U"郵便番号 (会社)", U"郵便番号(会社)", U"勤務先郵便番号"}},
  {61, {U"国 (会社)", U"都道府県 (会社)", U"市町村 (会社)", U"番地 (会社)", U"都道府県(会社)", U"市町村(会社)",
        U"番地(会社)", U"勤務先住所"}},
  {62, {U"住所 2 (会社)", U"住所 3 (会社)", U"住所2(会社)", U"住所3(会社)"}},
};
// clang-format on

}  // namespace roviva::addressfiles
