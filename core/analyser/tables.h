// Every fixed word list and character table of the analyser, each in the order it is searched: the
// first entry found wins, so the order is part of the behaviour.
#pragma once

#include "core/text/text.h"

namespace roviva::analyser {

using text::TextView;

// clang-format off

// Character normalisation of every line: each character becomes its partner; the comma goes the
// other way, so no ASCII comma survives into a field.
struct CharMapping {
  char32_t from;
  char32_t to;
};
inline constexpr CharMapping kNormalisation[] = {
    {U'\u3000', U' '}, {U'\t', U' '},
    {U'０', U'0'}, {U'１', U'1'}, {U'２', U'2'}, {U'３', U'3'}, {U'４', U'4'}, {U'５', U'5'}, {U'６', U'6'}, {U'７', U'7'}, {U'８', U'8'}, {U'９', U'9'},
    {U'－', U'-'}, {U'＠', U'@'}, {U'（', U'('}, {U'）', U')'}, {U'：', U':'}, {U'／', U'/'}, {U',', U'，'},
};

// Decorations stripped from both ends of a line.
inline constexpr TextView kDecorations = U"○●◇◆□■△▲▽▼★☆〓∽";

// Characters after a text label that show a verb (する) rather than a label.
inline constexpr TextView kTextVerbGuard = U"さしすせ";
// Characters after a whole-line label that show the verb 休む rather than a closing day.
inline constexpr TextView kLineVerbGuard = U"まむめも";

// Separators skipped between a text label and its value.
inline constexpr TextView kTextSeparators = U":：】 ";
// Separators skipped inside the value of a number label.
inline constexpr TextView kNumberSeparators = U":：】";
// Characters that make up a labelled number.
inline constexpr TextView kNumberCharacters = U"0123456789-()+";

// E-mail labels; the rest of the line is the address.
inline constexpr TextView kMailLabels[] = {
    U"メールアドレス", U"Ｅ-メール", U"メール", U"MAILTO",
};

// Closing-day labels; the rest of the line is the value.
inline constexpr TextView kShopDateLabels[] = {
    U"定休日", U"休み", U"休日", U"営業日",
};

// Closing-day words that take their whole line.
inline constexpr TextView kShopDateLineLabels[] = {
    U"土日休", U"日祝休", U"不定休", U"無休", U"月曜休", U"火曜休", U"水曜休", U"木曜休", U"金曜休", U"土曜休", U"日曜休",
};

// Opening-hours labels.
inline constexpr TextView kShopTimeLabels[] = {
    U"営業時間", U"開店", U"閉店",
};

// Access labels; "アクセス" shadows "アクセス方法" on purpose.
inline constexpr TextView kShopMichiLabels[] = {
    U"交通手段", U"行き方", U"道順", U"アクセス", U"アクセス方法", U"最寄の駅", U"最寄駅", U"ACCESS",
};

// Parking labels.
inline constexpr TextView kShopCarLabels[] = {
    U"駐車場",
};

// Shop-kind labels.
inline constexpr TextView kShopCategoryLabels[] = {
    U"お店のジャンル",
};

// Company-name labels.
inline constexpr TextView kCompanyLabels[] = {
    U"会社名", U"COMPANYNAME", U"店名",
};

// Department labels.
inline constexpr TextView kDepartmentLabels[] = {
    U"部署", U"DEPARTMENT",
};

// Person-name labels.
inline constexpr TextView kNameLabels[] = {
    U"担当", U"NAME", U"氏名", U"お名前", U"なまえ", U"御芳名", U"代表者",
};

// Phone labels; "TEL" takes "TEL&FAX" lines before that label is tried.
inline constexpr TextView kTelLabels[] = {
    U"℡", U"自宅TEL", U"TEL", U"TEL&FAX", U"PHONE", U"ＴＥＬ", U"電話", U"電話番号", U"携帯",
};

// Fax labels.
inline constexpr TextView kFaxLabels[] = {
    U"自宅FAX", U"FAX", U"ＦＡＸ", U"Ｆａｘ", U"ファックス", U"ファクス",
};

// Postal-code labels.
inline constexpr TextView kZipLabels[] = {
    U"POSTAL CODE", U"郵便番号", U"〒",
};

// Membership and user-number labels.
inline constexpr TextView kIdLabels[] = {
    U"ID番号", U"ＩＤ番号", U"登録番号", U"ユーザーＩＤ", U"ユーザーID",
};

// Name-reading labels.
inline constexpr TextView kKanaLabels[] = {
    U"ふりがな", U"フリガナ", U"ﾌﾘｶﾞﾅ", U"振仮名", U"振り仮名", U"読み仮名",
};

// Date labels.
inline constexpr TextView kDateLabels[] = {
    U"御購入日", U"ご購入日", U"購入日", U"DATE",
};

// Address labels; one to four ASCII spaces may stand between 住 and 所.
inline constexpr TextView kAddressLabels[] = {
    U"御住所", U"住所", U"住 所", U"住  所", U"住   所", U"住    所", U"所在地", U"ADDRESS", U"お住まい",
};

// Job-title labels.
inline constexpr TextView kPostLabels[] = {
    U"役職",
};

// The word MAIL, and the same word as part of a host name ("MAIL.") where it is no label.
inline constexpr TextView kMailWord = U"MAIL";
inline constexpr TextView kMailHostWord = U"MAIL.";
// Label forms of the word e-mail, tried in order to find where an address line is cut.
inline constexpr TextView kMailLabelForms[] = {U"E-MAIL", U"EMAIL", U"E_MAIL", U"ｅ-MAIL", U"Ｅ-MAIL"};
// Domain endings that mark a whole line as an e-mail address.
inline constexpr TextView kMailDomains[] = {U".JP", U".COM", U".ORG"};
// Web address starts, tried in order; the second form is the secure one.
inline constexpr TextView kWebStarts[] = {U"HTTP://", U"HTTPS://"};
// The word URL; the value follows it.
inline constexpr TextView kUrlWord = U"URL";

// Words that make a line a company name; the brackets are ASCII after normalisation.
inline constexpr TextView kCompanyWords[] = {
    U"会社", U"商事", U"産業", U"(株)", U"(有)", U"(特)", U"㈲", U"㈱", U"大学", U"オフィス", U"研究所", U"病院",
};

// Words that make a line a department.
inline constexpr TextView kDepartmentWords[] = {
    U"営業", U"経理", U"企画", U"技術", U"販売", U"推進", U"管理", U"編集部", U"本部", U"事業部", U"設計部",
};

// Characters that mark an address line anywhere but in first place (群, not 郡).
inline constexpr TextView kRegionMarkers = U"県市区町村群";

// Words that make a line the second address line.
inline constexpr TextView kBuildingWords[] = {
    U"ビル", U"号室", U"コーポ", U"メゾン", U"ハイツ", U"県営", U"市営", U"タワー",
};

// Last two characters that keep a line ending in 店 from being a shop name.
inline constexpr TextView kNotShopEndings[] = {U"開店", U"閉店", U"お店"};
// The character that ends a shop name.
inline constexpr char32_t kShopEnd = U'屋';
inline constexpr char32_t kStoreEnd = U'店';

// A kind of shop and the short code that replaces it.
struct GenreCode {
  TextView kind;
  TextView code;
};
inline constexpr GenreCode kGenreCodes[] = {
    {U"日本料理", U"和"},
    {U"洋風料理", U"洋"},
    {U"国籍料理", U"他"},
    {U"飲み処", U"宴会"},
    {U"甘味処", U"菓子軽食"},
    {U"中華料理", U"中"},
    {U"肉料理", U"肉"},
    {U"スパゲッティ", U"パスタ"},
};

// Characters of a bare phone-number line.
inline constexpr TextView kBarePhoneCharacters = U"0123456789()-";
// Characters of a postal code at the head of an address.
inline constexpr TextView kLeadingZipCharacters = U"0123456789-";

// Prefixes removed from the company and the address fields.
inline constexpr TextView kCompanyPrefix = U"社名";
inline constexpr TextView kAddressPrefix = U"所在地";

// Three-character family names, searched before the two-character ones.
inline constexpr TextView kSurnamesThree[] = {
    U"佐々木", U"五十嵐", U"久保田", U"大久保", U"佐久間", U"小野寺", U"海老原", U"宇田川", U"大和田", U"長谷部",
    U"鴨志田", U"小野田", U"東海林", U"小野沢", U"波多野", U"大河原", U"久保寺", U"小山内", U"小田切", U"日下部",
    U"宇都宮", U"二階堂", U"小久保",
};

// Two-character family names; "□" stands for a kanji and the repeats are data.
inline constexpr TextView kSurnamesTwo[] = {
    U"鈴木", U"佐藤", U"小林", U"田中", U"高橋", U"渡辺", U"斉藤", U"伊藤", U"加藤", U"中村",
    U"山本", U"山田", U"山口", U"井上", U"吉田", U"石井", U"□橋", U"木村", U"清水", U"金子",
    U"松本", U"石川", U"阿部", U"池田", U"青木", U"遠藤", U"小川", U"山崎", U"橋本", U"中島",
    U"後藤", U"藤田", U"近藤", U"山下", U"和田", U"内田", U"三浦", U"岡田", U"中山", U"小野",
    U"太田", U"小島", U"横山", U"前田", U"村上", U"福田", U"坂本", U"田村", U"安藤", U"杉山",
    U"原田", U"小山", U"石田", U"竹内", U"新井", U"市川", U"大塚", U"岡本", U"荒井", U"工藤",
    U"松田", U"今井", U"飯田", U"藤井", U"千葉", U"佐野", U"村田", U"中野", U"菊地", U"丸山",
    U"森田", U"小泉", U"菊池", U"中川", U"柴田", U"酒井", U"岩崎", U"西村", U"秋山", U"大野",
    U"平野", U"増田", U"武田", U"宮崎", U"土屋", U"野口", U"田辺", U"杉本", U"星野", U"菅原",
    U"藤原", U"松井", U"小松", U"桜井", U"安田", U"北村", U"上野", U"望月", U"関口", U"石渡",
    U"内藤", U"宮本", U"□田", U"小池", U"島田", U"野村", U"斎藤", U"本田", U"飯島", U"榎本",
    U"上田", U"萩原", U"田口", U"永井", U"大谷", U"伊東", U"古川", U"岩田", U"須藤", U"川口",
    U"栗原", U"白井", U"福島", U"早川", U"木下", U"渋谷", U"石原", U"本間", U"久保", U"高木",
    U"樋口", U"服部", U"熊谷", U"上原", U"内山", U"平井", U"志村", U"渡部", U"川島", U"小沢",
    U"成田", U"馬場", U"金井", U"藤本", U"水野", U"根本", U"川崎", U"高野", U"河野", U"松尾",
    U"平田", U"松岡", U"山内", U"川村", U"浅野", U"横田", U"大橋", U"西山", U"天野", U"八木",
    U"谷口", U"宮田", U"松下", U"山中", U"西川", U"岩本", U"武藤", U"矢野", U"広瀬", U"大島",
    U"若林", U"吉川", U"落合", U"川上", U"関根", U"松村", U"荒木", U"黒田", U"篠原", U"吉村",
    U"浜田", U"松浦", U"飯塚", U"石橋", U"永田", U"平山", U"村山", U"菅野", U"高田", U"尾崎",
    U"齋藤", U"岡部", U"大木", U"大森", U"大石", U"大川", U"田代", U"瀬戸", U"田島", U"大山",
    U"三橋", U"長島", U"角田", U"西田", U"本多", U"青山", U"小澤", U"松原", U"笠原", U"岡村",
    U"小倉", U"大西", U"牧野", U"根岸", U"稲葉", U"多田", U"石塚", U"松永", U"吉野", U"大竹",
    U"片山", U"白石", U"野田", U"鎌田", U"今野", U"須田", U"宮下", U"吉岡", U"岡崎", U"及川",
    U"小田", U"中西", U"町田", U"堀内", U"宮川", U"臼井", U"富田", U"武井", U"□木", U"今村",
    U"新倉", U"篠崎", U"大沢", U"長田", U"中田", U"児玉", U"荻野", U"杉浦", U"村松", U"相原",
    U"秋元", U"坂井", U"三上", U"神田", U"渡部", U"青柳", U"寺田", U"津田", U"杉田", U"山岸",
    U"奥山", U"足立", U"小宮", U"渡邊", U"荒川", U"福井", U"柏木", U"竹田", U"黒川", U"沼田",
    U"米山", U"中嶋", U"河合", U"松崎", U"片岡", U"安部", U"安達", U"矢島", U"相沢", U"中沢",
    U"畠山", U"坂田", U"堀江", U"滝沢", U"江口", U"北川", U"高山", U"浅井", U"稲垣", U"森山",
    U"庄司", U"大貫", U"野崎", U"大場", U"塚田", U"石黒", U"古賀", U"塚本", U"小西", U"豊田",
    U"神谷", U"戸田", U"森本", U"坂口", U"河原", U"山□", U"平本", U"三宅", U"小嶋", U"細野",
    U"奥村", U"古屋", U"岡野", U"岩井", U"野中", U"守屋", U"大内", U"土田", U"中田", U"金田",
    U"澤田", U"水谷", U"亀井", U"大澤", U"森川", U"矢部", U"黒沢", U"金沢", U"相川", U"中尾",
    U"細川", U"松山", U"吉原", U"渡邉", U"□野", U"柳沢", U"栗田", U"河村", U"奥田", U"河野",
    U"持田", U"大村", U"沢田", U"山川", U"森下", U"植田", U"菅野", U"大津", U"出口", U"土井",
    U"□川", U"梅田", U"中里", U"窪田", U"古谷", U"川端", U"吉沢", U"平林", U"蒲谷", U"中原",
    U"□田", U"細谷", U"宮内", U"川田", U"井出", U"座間", U"小菅", U"福本", U"嶋田", U"倉田",
    U"奈良", U"片桐", U"松島", U"村井", U"篠田", U"中澤", U"手塚", U"田所", U"上村", U"長尾",
    U"小室", U"相馬", U"下田", U"長岡", U"前川", U"櫻井", U"菅沼", U"保坂", U"宮原", U"冨田",
    U"藤沢", U"西野", U"高梨", U"佐伯", U"磯部", U"竹村", U"永野", U"桑原", U"中井", U"宮沢",
    U"二宮", U"桑原", U"横溝", U"芳賀", U"西尾", U"島村", U"北島", U"山根", U"平川", U"大井",
    U"小原", U"栗山", U"長野", U"松野", U"三好", U"徳永", U"甲斐", U"井口", U"曽根", U"石山",
    U"小俣", U"堀口", U"内海", U"藤野", U"下山", U"岩瀬", U"進藤", U"池上", U"板垣", U"野沢",
    U"並木", U"広田", U"植木", U"福岡", U"今泉", U"榊原", U"江成", U"北原", U"三田", U"岸本",
    U"大沼", U"新田", U"小森", U"三木", U"□山", U"岩沢", U"小出", U"朝倉", U"藤村", U"長沢",
    U"雨宮", U"山村", U"大城", U"安西", U"宇野", U"茂木", U"内野", U"小坂", U"黒木", U"古田",
    U"飯野", U"富永", U"大友", U"長瀬", U"大矢", U"安斉", U"大槻", U"松沢", U"小杉", U"植松",
    U"竹下", U"宮城", U"大原", U"鶴田", U"井田", U"皆川", U"柳田", U"堀田", U"市村", U"志田",
    U"杉崎", U"坪井", U"下村", U"田畑", U"園田", U"藤川", U"廣瀬", U"笠井", U"神山", U"麻生",
    U"早坂", U"大平", U"志賀", U"田原", U"堀川", U"川原", U"福原", U"布施", U"溝口", U"依田",
    U"関谷", U"菅原", U"安井", U"三井", U"緒方", U"重田", U"米田", U"相澤", U"宮川", U"杉原",
    U"西岡", U"竹中", U"水島", U"若松", U"石崎", U"岩渕", U"三輪", U"永島", U"片野", U"入江",
    U"長井", U"比嘉", U"川瀬", U"黒澤", U"竹本", U"熊沢", U"金澤", U"風間", U"藤岡", U"木内",
    U"岩間", U"川野", U"高瀬", U"石垣", U"柳川", U"横井", U"石坂", U"島崎", U"秋本", U"浅田",
    U"勝又", U"塚原", U"野本", U"浅見", U"松木", U"尾形", U"吉澤", U"立川", U"湯浅", U"丹羽",
    U"堀越", U"矢口", U"川井", U"長澤", U"宮澤", U"草野", U"三枝", U"川本", U"向井", U"岸田",
    U"曽我", U"西沢", U"小柳", U"滝口", U"筒井", U"濱田", U"富樫", U"中根", U"梅沢", U"長嶋",
    U"堀井", U"秋田", U"秋葉", U"稲田", U"白川", U"大田", U"武内", U"水上", U"中島", U"宍戸",
    U"関野", U"富岡", U"廣田", U"岩下", U"亀山", U"遠山", U"加納", U"花田", U"浅川", U"越智",
    U"小峰", U"菅谷", U"半田", U"大庭", U"葛西", U"露木", U"吉本", U"梶原", U"佐川", U"諏訪",
    U"有馬", U"板倉", U"鹿島", U"北野", U"矢沢", U"村瀬", U"藤森", U"三村", U"森谷", U"浅沼",
    U"磯崎", U"植村", U"本橋", U"有田", U"川名", U"小堀", U"日高", U"木原", U"福永", U"横尾",
    U"亀田", U"日野", U"福山", U"門脇", U"目黒", U"梅原", U"神保", U"清野", U"門倉", U"成瀬",
    U"浜野", U"宮島", U"村岡", U"難波", U"林田", U"松川", U"徳田", U"小谷", U"蛭田", U"深沢",
    U"宮坂", U"荻原", U"江川", U"倉持", U"佐竹", U"藤巻", U"吉井", U"千田", U"白鳥", U"瀬川",
    U"椎名", U"寺島", U"山岡", U"神崎", U"畑中", U"永山", U"西原", U"江藤", U"市原", U"齊藤",
    U"原口", U"平岡", U"細田", U"鶴岡", U"奥野", U"平塚", U"松澤", U"立石", U"高井", U"湯川",
    U"金城", U"丹野", U"中谷", U"上村", U"長崎", U"高島", U"藤崎", U"細井", U"村野", U"岩永",
    U"大倉", U"大滝", U"角田", U"□梨", U"平松", U"北見", U"五味", U"外山", U"二瓶", U"立花",
    U"二見", U"三原", U"山崎", U"毛利", U"小関", U"橋口", U"宮□", U"柳下", U"大熊", U"長沼",
    U"相田", U"鳥居", U"鳥海", U"板橋", U"山形", U"箕輪", U"伊沢", U"結城", U"黒岩", U"玉井",
    U"深谷", U"小原", U"荻原", U"三沢", U"豊島", U"前原", U"染谷", U"塩田", U"薄井", U"大坪",
    U"赤坂", U"井手", U"川辺", U"高柳", U"有賀", U"坂下", U"猪股", U"大関", U"岩佐", U"高松",
    U"平沢", U"和泉", U"杉村", U"諸星", U"長塚", U"西島", U"西本", U"野上", U"水口", U"田川",
    U"織田", U"川嶋", U"高村", U"三島", U"大江", U"倉本", U"斉田", U"大嶋", U"加瀬", U"小幡",
    U"笹原", U"岩□", U"春日", U"清田", U"栗林", U"影山", U"宮野", U"村木", U"岩澤", U"紺野",
    U"添田", U"西澤", U"三谷", U"河本", U"名取", U"吉永", U"河内", U"山室", U"岩城", U"岩野",
    U"大崎", U"杉野", U"黒沼", U"増井", U"城所", U"笹本", U"関戸", U"関本", U"長田", U"中林",
    U"真田", U"水越", U"猪俣", U"柿沼", U"羽鳥", U"河田", U"日下", U"滝本", U"照井", U"神戸",
    U"川合", U"伏見", U"福地", U"浦田", U"寺尾", U"中本", U"保田", U"八巻", U"永瀬", U"橋爪",
    U"柴山", U"松元", U"熊倉", U"山上", U"南雲", U"松橋", U"山城", U"勝田", U"末永", U"須山",
    U"矢崎", U"米沢", U"川畑", U"戸塚", U"仲村", U"府川", U"小玉", U"鶴見", U"野呂", U"上杉",
    U"上條", U"田上", U"深沢", U"金森", U"深瀬", U"北條", U"矢吹", U"□野", U"下川", U"正木",
    U"稲村", U"谷川", U"富沢", U"菱沼", U"菊田", U"須賀", U"保科", U"氏家", U"粕谷", U"下里",
    U"石野", U"野島", U"森岡", U"大越", U"野原", U"柳澤", U"青野", U"磯貝", U"浦野", U"須藤",
    U"磯野", U"木田", U"柳原", U"江原", U"北沢", U"本山", U"小山", U"金谷", U"芹沢", U"藤木",
    U"池谷", U"石丸", U"一柳", U"香川", U"赤松", U"緑川", U"田丸", U"百瀬", U"古沢", U"□村",
    U"坂元", U"花岡", U"奥津", U"夏目", U"小椋", U"小畑", U"瀬尾", U"那須", U"会田", U"菅井",
    U"前島", U"片倉", U"高崎", U"□井", U"人見", U"金山", U"平澤", U"室井", U"横川", U"北山",
    U"久米", U"塩沢", U"米倉", U"牧田", U"増山", U"木本", U"草間", U"田沢", U"田嶋", U"飛田",
    U"中丸", U"明石", U"恩田", U"小暮", U"須永", U"田邊", U"柴崎", U"塚越", U"新堀", U"深田",
    U"平賀", U"福士", U"綾部", U"相良", U"湯本", U"碓井", U"川□", U"木島", U"□島", U"常盤",
    U"益田", U"間宮", U"村越", U"□瀬", U"高原", U"平尾", U"石岡", U"黒崎", U"大泉", U"河西",
    U"軽部", U"桜田", U"佐原", U"小沼", U"谷本", U"藤澤", U"水田", U"内村", U"斉木", U"長谷",
    U"花井",
};

// clang-format on

}  // namespace roviva::analyser
