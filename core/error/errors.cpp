#include "core/error/errors.h"

#include <cstdio>
#include <string>

#include "core/unicode/utf8.h"

namespace roviva::error {
namespace {

// Returns the characters of UTF-8 bytes, each invalid byte as U+FFFD, as text::FromUtf8 does (this
// folder sits below the text model).
Text U(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    const std::size_t n = unicode::Utf8Sequence(utf8, i, c);
    out += n == 0 ? U'\uFFFD' : c;
    i += n == 0 ? 1 : n;
  }
  return out;
}

// Returns a name as the messages quote it: 「name」.
Text Quoted(std::string_view utf8) {
  return U"「" + U(utf8) + U"」";
}

// Returns a number in ASCII digits.
Text Number(std::size_t n) {
  return U(std::to_string(n));
}

// Returns the system's reason in parentheses, nothing when there is none.
Text Why(std::string_view why) {
  return why.empty() ? Text() : U"（" + U(why) + U"）";
}

Error Make(Code code, Text message, std::string_view why = {}) {
  return {code, std::move(message), std::string(why)};
}

}  // namespace

Error SettingsUnwritable(std::string_view path) {
  return Make(Code::Unwritable, U"設定ファイル" + Quoted(path) + U"に書き込めませんでした。");
}

Error SettingsUnusable(std::string_view path) {
  return Make(Code::Unwritable, U"設定ファイル" + Quoted(path) + U"を読むことも作ることもできません。");
}

Error FolderUnmakable(std::string_view folder) {
  return Make(Code::Unwritable, U"フォルダ" + Quoted(folder) + U"を作れませんでした。");
}

Error FileUnreadable(std::string_view path, std::string_view why) {
  return Make(Code::Unreadable, Quoted(path) + U"を読めませんでした" + Why(why) + U"。", why);
}

Error FileTooLarge(std::string_view path, std::size_t most) {
  return Make(Code::TooLarge, Quoted(path) + U"は " + Number(most) + U" バイトを超えているため読みませんでした。");
}

Error FileUnwritable(std::string_view path, std::string_view why) {
  return Make(Code::Unwritable, Quoted(path) + U"に書き込めませんでした" + Why(why) + U"。", why);
}

Error FileChanged(std::string_view path) {
  return Make(Code::Changed, Quoted(path) + U"はほかのプログラムに書き換えられたため、書き込みませんでした。",
              "changed meanwhile");
}

Error StandardInputUnreadable(std::string_view why) {
  return Make(Code::Unreadable, U"標準入力を読めませんでした" + Why(why) + U"。", why);
}

Error StandardInputTooLarge(std::size_t most) {
  return Make(Code::TooLarge, U"標準入力は " + Number(most) + U" バイトを超えているため読みませんでした。");
}

Error InputTooLarge(std::string_view what) {
  return Make(Code::Failed,
              Quoted(what) + U"は 16 MB を超えています。住所の部分だけにしてください。何も解析していません。");
}

Error ResultUnwritable() {
  return Make(Code::Unwritable, U"結果を標準出力に書き出せませんでした。");
}

Error OutOfMemory() {
  return Make(Code::OutOfMemory, U"メモリが足りません。何も書き込んでいません。");
}

Error UnknownOption(std::string_view option) {
  return Make(Code::Usage, Quoted(option) + U"というオプションはありません。");
}

Error RepeatedOption(std::string_view option) {
  return Make(Code::Usage, U(option) + U" は一度しか指定できません。");
}

Error MissingValue(std::string_view option) {
  return Make(Code::Usage, U(option) + U" の後に値がありません。");
}

Error FlagWithValue(std::string_view option) {
  return Make(Code::Usage, U(option) + U" は値を取りません。");
}

Error EmptyFileName(std::string_view option) {
  return Make(Code::Usage, U(option) + U" のファイル名が空です。");
}

Error OptionMissing(std::string_view option) {
  return Make(Code::Usage, U(option) + U" を指定してください。");
}

Error OperandMissing(std::string_view operand) {
  return Make(Code::Usage, U(operand) + U" を指定してください。");
}

Error TooManyOperands(std::string_view operand) {
  return Make(Code::Usage, U(operand) + U" は一つだけ指定できます。");
}

Error UnexpectedWord(std::string_view word) {
  return Make(Code::Usage, Quoted(word) + U"は使えません。オプションは -- で始まります。");
}

Error UnknownCommand(std::string_view command) {
  return Make(Code::Usage, Quoted(command) + U"というコマンドはありません。");
}

Error NotUtf8(std::string_view what) {
  return Make(Code::Usage, U(what) + U" が UTF-8 ではありません。");
}

Error UnknownExportFormat(std::string_view format) {
  return Make(Code::Usage, Quoted(format) + U"という形式はありません（google-csv、vcard、book-csv のどれか）。");
}

Error SubcommandMissing() {
  return Make(Code::Usage, U"サブコマンド（list、add、set、delete、check、season のどれか）を指定してください。");
}

Error UnknownSubcommand(std::string_view sub) {
  return Make(Code::Usage, Quoted(sub) + U"というサブコマンドはありません。");
}

Error ListOptionsElsewhere() {
  return Make(Code::Usage, U"--find、--sort、--season は list だけに使えます。");
}

Error UnknownSort() {
  return Make(Code::Usage, U"--sort には kana、zip、file のどれかを指定してください。");
}

Error RowMissing(std::string_view sub) {
  return Make(Code::Usage, U(sub) + U" には ROW（何人目か）を指定してください。");
}

Error RowNotANumber(std::string_view word) {
  return Make(Code::Usage, U"ROW は 1 からの数です" + Why(word) + U"。");
}

Error NoKeyValuesTaken(std::string_view sub) {
  return Make(Code::Usage, U(sub) + U" には KEY=VALUE を指定できません。");
}

Error KeyValuesMissing(std::string_view sub) {
  return Make(Code::Usage, U(sub) + U" には KEY=VALUE を一つ以上指定してください。");
}

Error NotKeyValue(std::string_view word) {
  return Make(Code::Usage, Quoted(word) + U"は KEY=VALUE の形ではありません。");
}

Error UnknownKey(std::string_view key) {
  return Make(Code::Usage, Quoted(key) + U"という KEY はありません。");
}

Error MarkValue(std::string_view key) {
  return Make(Code::Usage, U(key) + U" には 0 か 1 を指定してください。");
}

Error SeasonKeyYear(std::string_view key) {
  return Make(Code::Usage, Quoted(key) + U"という KEY はありません（年は sent2027 のように 4 桁で書きます）。");
}

Error SeasonYear(std::string_view what) {
  return Make(Code::Usage, U(what) + U" には 2027 のような 4 桁の年（年賀状の新年の年）を指定してください。");
}

Error OneSeasonOnly() {
  return Make(Code::Usage, U"season に指定できる年は一つだけです。");
}

Error BookMissing(std::string_view path) {
  return Make(Code::Missing, U"住所録" + Quoted(path) + U"がありません。");
}

Error BookUnreadable(std::string_view path, std::string_view why) {
  return Make(Code::Unreadable, U"住所録" + Quoted(path) + U"を読めませんでした" + Why(why) + U"。", why);
}

Error BookUnwritable(std::string_view path, std::string_view why) {
  return Make(Code::Unwritable, U"住所録" + Quoted(path) + U"に書き込めませんでした" + Why(why) + U"。", why);
}

Error BookReplaced(std::string_view path, std::string_view why) {
  return Make(
      Code::Changed,
      U"住所録" + Quoted(path) + U"は変更の途中でほかのプログラムに書き換えられました。何も書き込んでいません。", why);
}

Error NoSuchPerson(std::size_t row, std::size_t people) {
  return Make(Code::NotFound, Number(row) + U" 人目はいません（住所録は " + Number(people) + U" 人）。");
}

Error PersonGone(std::size_t row, std::string_view path) {
  return Make(Code::Gone, Number(row) + U" 人目は、住所録" + Quoted(path) +
                              U"がほかのプログラムに書き換えられた間に消えました。何も書き込んでいません。");
}

Error WorkFileUnwritable(std::string_view path, std::string_view why) {
  // The address files' messages write names and reasons in ASCII parentheses.
  Text m = U"作業ファイル(" + U(path) + U")を書き込めません";
  if (!why.empty()) m += U"(" + U(why) + U")";
  return Make(Code::Unwritable, m + U"。\r\n作業ファイルは変更していません。", why);
}

Error WorkFileReplaced(std::string_view path) {
  Error e = WorkFileUnwritable(path, "ほかのプログラムがこの間に書き換えたため、新しい方を残しました");
  e.code = Code::Changed;
  return e;
}

Error ImportStopped(Code code, std::string_view source) {
  return Make(code, Quoted(source) + U"を読み込みませんでした。作業ファイルは変更していません。");
}

Error ExportStopped(Code code, std::string_view target) {
  return Make(code, Quoted(target) + U"に書き出せませんでした。");
}

Error AppendToStandardOutput() {
  return Make(Code::Usage, U"--append には追加先のファイルが要ります。標準出力には追加できません。");
}

Error ArchiveUnreadable(std::string_view why) {
  return Make(Code::Unreadable, U"zip の中身を読めません（" + U(why) + U"）。", why);
}

Error PostDataRefused(std::string_view file, std::string_view why) {
  return Make(Code::Failed, Quoted(file) + U"は取り込みません: " + U(why), why);
}

Text PostDataBroughtIn(std::string_view file, std::size_t records, std::string_view date) {
  return Quoted(file) + U"を取り込みました（" + Number(records) + U" 件" + (date.empty() ? Text() : U"、" + U(date)) +
         U"）。";
}

Error WithoutAppend(std::string_view option) {
  return Make(Code::Usage, U(option) + U" は --append と一緒に使います。");
}

Text AlreadyInBookNotice(TextView person, std::size_t row) {
  return U"すでに住所録にいる人: " + Text(person) + U" ＝ 住所録の " + Number(row) + U" 行目";
}

Text AlreadyInBookLeftOut(std::size_t people, std::string_view option) {
  return U"すでに住所録にいる " + Number(people) + U" 人は追加していません。追加するには " + U(option) +
         U" を付けてください。";
}

Error NoDictionary() {
  return Make(Code::NoDictionary, U"郵便番号の辞書がありません。");
}

Error ZipModesAlone() {
  return Make(Code::Usage, U"--stdin、--update、--about はどれか一つだけ指定できます。");
}

Error ZipModeTakesNoQuery() {
  return Make(Code::Usage, U"--stdin と --about には郵便番号も住所も指定できません。");
}

Error UpdateNeedsFiles() {
  return Make(Code::Usage, U"--update には取り込む日本郵便のファイルを指定してください（--company は使えません）。");
}

Error CodeNotSevenDigits(std::string_view typed) {
  return Make(Code::Usage, U"郵便番号は 7 桁です" + Why(typed) + U"。");
}

Error CodeNotFound(std::string_view code) {
  return Make(Code::NotFound, U"郵便番号 " + U(code) + U" は辞書にありません。");
}

Error AddressNotFound(std::string_view address) {
  return Make(Code::NotFound, U"住所" + Quoted(address) + U"は辞書にありません。");
}

Error OutputMissing() {
  return Make(Code::Usage, U"はがきの出力先を --pdf、--png、--printer、--ops のどれかで指定してください。");
}

Error OneOutputOnly() {
  return Make(Code::Usage, U"--pdf、--png、--printer、--ops はどれか一つだけ指定できます。");
}

Error ColorsNotFourNumbers() {
  return Make(Code::Usage, U"--colors には 0,0,4,0 のように、コンマで区切った四つの整数を指定してください。");
}

Error DpiWithoutPng() {
  return Make(Code::Usage, U"--dpi は --png と一緒に使います。");
}

Error DpiOutOfRange() {
  return Make(Code::Usage, U"--dpi には 50 から 1200 までの整数を指定してください。");
}

Error SectionMissing() {
  return Make(Code::Usage, U"--section にセクション名を指定してください。");
}

Error CopiesOutOfRange(int most) {
  return Make(Code::Usage,
              U"--copies には 1 から " + Number(static_cast<std::size_t>(most)) + U" までの整数を指定してください。");
}

Error TooManyJointNames(std::size_t most) {
  return Make(Code::Usage, U"--joint は " + Number(most) + U" つまでです。");
}

Error PickWithoutBook(std::string_view pick) {
  return Make(Code::Usage, U(pick) + U" は --book FILE と一緒に使います。");
}

Error OnePickOnly() {
  return Make(Code::Usage,
              U"--book には --all、--marked、--rows、--find、--replies、--unsent のどれか一つを指定してください。");
}

Error FieldWithBook(std::string_view field) {
  return Make(Code::Usage, U(field) + U" は --book と一緒には使えません。宛先は住所録から取ります。");
}

Error RowListEmpty() {
  return Make(Code::Usage, U"--rows の行の並びが空です。");
}

Error RowListItem(std::string_view item) {
  return Make(Code::Usage, U"--rows: " + Quoted(item) + U"は 1 からの行番号でも 3-7 のような範囲でもありません。");
}

Error RowListBackwards(std::string_view item) {
  return Make(Code::Usage, U"--rows: 範囲" + Quoted(item) + U"が逆向きです。");
}

Error TwoSeasons() {
  return Make(Code::Usage, U"--replies と --season に別々の年が指定されています。");
}

Error MarkSentNeedsPrint() {
  return Make(Code::Usage, U"--mark-sent は --pdf か --printer と一緒に使います（印刷した人に「送」を付けます）。");
}

Error MarksUnwritten(std::string_view path, std::string_view why) {
  return Make(Code::Unwritable,
              U"はがきは印刷しましたが、住所録" + Quoted(path) + U"に「送」を書き込めませんでした" + Why(why) + U"。",
              why);
}

Error MarksReplaced(std::string_view path) {
  return Make(Code::Changed, U"はがきは印刷しましたが、住所録" + Quoted(path) +
                                 U"がほかのプログラムに書き換えられたため、誰にも「送」を付けていません。");
}

Error PdfUnwritable(std::string_view path) {
  return Make(Code::Unwritable, U"PDFファイル" + Quoted(path) + U"に書き込めません。");
}

Error PdfNotWritten(std::string_view path) {
  return Make(Code::Unwritable, U"PDFファイル" + Quoted(path) + U"を書き込めませんでした。");
}

Error PngUnwritable(std::string_view path) {
  return Make(Code::Unwritable, U"PNGファイル" + Quoted(path) + U"に書き込めません。");
}

Error PrinterMissing(std::string_view name) {
  return Make(Code::NotFound, name.empty() ? Text(U"プリンターが見つかりません。")
                                           : U"プリンター" + Quoted(name) + U"が見つかりません。");
}

Error PrinterUnstartable(std::string_view name) {
  return Make(Code::Failed, U"プリンター" + Quoted(name) + U"で印刷を始められません。");
}

Error PrinterRefused(std::string_view name, std::string_view why) {
  return Make(Code::Failed, U"プリンター" + Quoted(name) + U"へ送れませんでした。" + Why(why), why);
}

Error PrinterNotHere(std::string_view name) {
  return Make(Code::Failed, U"プリンター" + Quoted(name) + U"へは、この部分からは印刷できません。");
}

Error PngPatternMissing() {
  return Make(Code::Usage, U"2 ページ以上の --png には、card%d.png のようにファイル名に %d を入れてください。");
}

Error NobodyChosen() {
  return Make(Code::NotFound, U"印刷するものがありません。住所録から選ばれた人がいません。");
}

Error NothingToPrint() {
  return Make(Code::NotFound, U"印刷するものがありません。どの欄も空です。");
}

Error Interrupted(std::size_t cards, std::size_t total) {
  return Make(Code::Failed,
              Number(total) + U" 枚のうち " + Number(cards) + U" 枚目で中断しました。何も印刷していません。");
}

Text UndecodableBytes(std::string_view what) {
  return Quoted(what) + U"には読めないバイトがあり、U+FFFD にしました。";
}

Text PeopleExported(std::size_t people) {
  return Number(people) + U" 人を書き出しました。";
}

Text DoneMessageUnprinted(std::string_view path) {
  return U"作業ファイル" + Quoted(path) + U"は書き込みましたが、完了のメッセージを表示できませんでした。";
}

Text LeftOutNotice(TextView person) {
  return U"印刷しない人: " + Text(person);
}

Text NoAddressKeptBy(std::size_t people, std::string_view option) {
  return U"住所のない " + Number(people) + U" 人は名前だけのはがきになるため印刷しません。印刷するには " + U(option) +
         U" を付けてください。";
}

Text MarkedSent(int season, std::size_t marked, std::size_t printed) {
  Text t = Number(static_cast<std::size_t>(season)) + U"年の「送」を、印刷した " + Number(printed) + U" 人";
  if (marked < printed) t += U"のうちまだ付いていなかった " + Number(marked) + U" 人";
  return t + U"に付けました。";
}

Error NoFontHas(TextView characters) {
  Text named;
  for (const char32_t c : characters) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
    named += U"「" + Text(1, c) + U"」(U+" + U(code) + U")";
  }
  return Make(
      Code::Failed,
      named + U"はどのフォントにもないため、印刷できません。\r\nこの文字を直してから、もう一度印刷してください。");
}

Text SenderLeftOut() {
  return U"差出人が初期値のままのため、差出人を印刷しませんでした。";
}

Text SenderPlaceholdersLeftOut(TextView items) {
  return Text(items) + U"が初期値のままのため、印刷しませんでした。";
}

Text FontSubstituted(std::string_view font) {
  return U"フォント" + Quoted(font) + U"がないため、代わりのフォントで描きます。";
}

Text DictionaryMissing(std::string_view file) {
  return U"郵便番号の辞書" + Quoted(file) + U"が見つかりません。\r\n「sudo apt install skkdic-extra」で入れられます。";
}

Text DictionaryUnreadable(std::string_view file, std::string_view why) {
  return U"郵便番号の辞書" + Quoted(file) + U"を読めません。\r\n" + U(why);
}

Text DictionaryTooLarge(std::string_view file) {
  return DictionaryUnreadable(file, "128 MB より大きいファイルは読みません。");
}

Text DictionaryUndecodable(std::string_view file) {
  return U"郵便番号の辞書" + Quoted(file) + U"の文字コードを読めません。";
}

Text DictionaryBadLines(std::string_view file, std::size_t lines) {
  return U"郵便番号の辞書" + Quoted(file) + U"の " + Number(lines) + U" 行は読めないため飛ばしました。";
}

Text DictionaryOutOfMemory() {
  return U"メモリが足りないため、郵便番号の辞書を読めませんでした。";
}

Error ProgramUnstartable(std::string_view program, std::string_view why) {
  return Make(Code::Failed, Quoted(program) + U"を起動できませんでした。\r\n" + U(why), why);
}

Error OwnPathUnreadable() {
  return Make(Code::Failed, U"プログラム自身の場所（/proc/self/exe）を読めません。");
}

Error LibraryNotFound(std::string_view library, std::string_view folders) {
  return Make(Code::Missing, U"ライブラリ " + U(library) + U" がどこにもありません（" + U(folders) + U"）。");
}

Error LibraryUnloadable(std::string_view path, std::string_view why) {
  return Make(Code::Failed, U"ライブラリ" + Quoted(path) + U"を読み込めません: " + U(why));
}

Error LibraryWithoutEntry(std::string_view library, std::string_view entry) {
  return Make(Code::Failed, U(library) + U" に入口 " + U(entry) + U" がありません。");
}

}  // namespace roviva::error
