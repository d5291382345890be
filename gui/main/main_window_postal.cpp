// The main window's postal lookups: the add-in, and the dictionary both ways.
#include "gui/main/main_window.h"
#include "gui/main/main_window_internal.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "core/setup/utilities.h"
#include "core/text/file_text.h"
#include "core/text/lines.h"
#include "gui/addressbook/postal_code_filter.h"
#include "gui/main/candidate_chooser.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "gui/platform/run_and_wait.h"
#include "ui_main_window.h"

namespace roviva::gui {
using text::Text;
using text::TextView;
using window::Q;
using window::T;
using window::Trimmed;

namespace {

// The page the add-in message points to.
constexpr char16_t kAddinPage[] = u"https://example.org/roviva/zevid/";

}  // namespace

QString MainWindow::AddinPath() const {
  // The name is appended with no separator, so context_.folder has to end with one.
  return QString::fromStdString(context_.folder) + QStringLiteral("zevid");
}

// The disk is asked at each call, so an add-in put in or taken away while the program runs counts
// from the next lookup.
bool MainWindow::HasAddin() const {
  return !setup::ExistingFileName(T(AddinPath())).empty();
}

// The index path is derived from the settings file's path. Callers start a loader only once: the
// lookups test started() first, and the update puts a new loader in place before it calls this.
void MainWindow::StartDictionary() {
  dictionary_.Start(postcode::DictionaryFilesFromSettings(context_.Settings()),
                    postcode::IndexPathFor(context_.places.settingsPath));
}

void MainWindow::UpdatePostcodeDictionary() {
  ChooseFileArgs a;
  a.title = QStringLiteral("郵便番号辞書の更新: 日本郵便のファイルを選んでください");
  a.filter = QStringLiteral("日本郵便の郵便番号データ (*.zip;*.csv)|*.zip;*.ZIP;*.csv;*.CSV|全てのファイル (*.*)|*||");
  const QStringList chosen = ChooseFiles(a);
  if (chosen.isEmpty()) return;
  std::vector<std::string> files;
  for (const QString& f : chosen) files.push_back(f.toStdString());
  // The wait cursor is a stacked override that needs its one restore. No return may come between
  // the two, and the dictionary's Get below falls inside the wait as well.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<postcode::BroughtIn> got = postcode::BringInPostData(files, context_.places.settingsPath);
  QStringList lines;
  bool any = false, refused = false;
  // The two flags are independent: of three files, two with data and one without set both, so the
  // dictionary is reloaded and the message still carries the exclamation icon.
  for (const postcode::BroughtIn& b : got) {
    lines << Q(postcode::BroughtInMessage(b));
    any = any || b.data;
    refused = refused || !b.data;
  }
  if (any) {
    // The dictionary is read again, with its index; the one before stays for whoever still uses it.
    oldDictionaries_.push_back(std::move(dictionary_));
    // A new loader takes the place of the moved-from one, so that StartDictionary does not depend
    // on what the move left behind.
    dictionary_ = postcode::DictionaryLoader();
    // Problems already told belonged to the dictionary before; those of the new one may be told
    // again.
    dictionaryProblemsTold_ = false;
    StartDictionary();
  }
  const postcode::LoadReport* report = nullptr;
  // Goes through PostcodeDictionary() because, when no file brought data, the loader may never
  // have been started. Get also sets report, which is read below.
  const postcode::Dictionary& d = PostcodeDictionary()->Get(&report);
  QGuiApplication::restoreOverrideCursor();
  lines << QString() << Q(postcode::DataInUseText(d, *report));
  Messages().Show(lines.join(QStringLiteral("\r\n")), refused ? MessageIcon::Exclamation : MessageIcon::Information);
}

postcode::DictionaryLoader* MainWindow::PostcodeDictionary() {
  if (!dictionary_.started()) StartDictionary();
  return &dictionary_;
}

void MainWindow::LookupOnRequest() {
  if (!HasAddin()) {
    LookupInDictionary(true);
    ui_->Txt_Address_0->setFocus();
    return;
  }
  if (Trimmed(ui_->Txt_Zip).empty())
    Messages().Show(QStringLiteral("郵便番号をを入力すると、郵便番号から住所を検索できます"));
  // The add-in's answer replaces the first address line, so the lookup runs only while that line
  // is blank; spaces alone count as blank.
  if (Trimmed(ui_->Txt_Address_0).empty())
    RunLookup();
  else
    Messages().Show(QStringLiteral("住所をスペースにすると、郵便番号から住所を検索できます"));
  ui_->Txt_Address_0->setFocus();
}

void MainWindow::AutoLookup() {
  // An address already there is never replaced by the automatic lookup.
  if (!Trimmed(ui_->Txt_Zip).empty() && Trimmed(ui_->Txt_Address_0).empty()) {
    if (HasAddin())
      RunLookup();
    else
      LookupInDictionary(false);
  }
  // Emitted whether or not a lookup ran or found something, so it tells only that the step is
  // over.
  emit autoLookupDone();
}

void MainWindow::RunLookup() {
  std::string printed;
  // Taken before the add-in runs, as the only way to tell its answer from text that was on the
  // clipboard already.
  const QString before = QGuiApplication::clipboard()->text();
  if (const error::Result<void> ran = RunAndWait(AddinPath().toStdString(), {"/C", text::ToUtf8(Trimmed(ui_->Txt_Zip))},
                                                 setup::kMinimisedNoActivate, &printed);
      !ran) {
    // A failed run leaves the address box as it was.
    Messages().Show(Q(ran.error().message), MessageIcon::Exclamation);
    return;
  }
  // A clipboard set by a program that has ended is gone here: then the answer is what it printed.
  // A clipboard the add-in left as it was holds no answer either.
  Text answer = text::FromOutside(T(QGuiApplication::clipboard()->text()));
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
  if ((answer.empty() || Q(answer) == before) && !printed.empty())
    answer = text::FromOutside(text::DecodeFileBytes(printed).text);
  // The first nine characters of the answer are dropped: one of twelve leaves the last three, and
  // one of nine or fewer empties the box.
  ui_->Txt_Address_0->setText(answer.size() > 9 ? Q(TextView(answer).substr(9)) : QString());
}

void MainWindow::LookupInDictionary(bool asked) {
  // The chooser takes the focus from the postal-code box: that must not start a second lookup.
  if (lookingUp_) return;
  lookingUp_ = true;
  // The destructor clears the flag on every way out, the early returns included; a flag left set
  // would block all later dictionary lookups.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{lookingUp_};
  if (!dictionary_.started()) StartDictionary();
  const postcode::LoadReport* report = nullptr;
  const postcode::Dictionary& d = dictionary_.Get(&report);
  QStringList problems;
  for (const Text& m : report->messages) problems << Q(m);
  if (d.empty()) {
    // Without a dictionary the automatic lookup says nothing, as without the add-in.
    if (asked)
      Messages().Show(problems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + AddinMissingMessage(),
                      MessageIcon::Information);
    return;
  }
  // Told once for each loaded dictionary, and only in a lookup the user asked for; the lookup then
  // goes on with the entries there are.
  if (asked && !problems.isEmpty() && !dictionaryProblemsTold_) {
    dictionaryProblemsTold_ = true;
    Messages().Show(problems.join(QStringLiteral("\r\n")), MessageIcon::Information);
  }
  const Text zip = Trimmed(ui_->Txt_Zip);
  const Text address = Trimmed(ui_->Txt_Address_0);
  // The empty box decides the direction: a code alone fills the address, an address alone fills
  // the code. With both or neither there is nothing to fill, and a message says how to choose.
  if (!zip.empty() && address.empty()) {
    FillFromCode(d, asked);
  } else if (zip.empty() && !address.empty()) {
    FillFromAddress(d);
  } else if (zip.empty()) {
    Messages().Show(QStringLiteral("郵便番号を入力すると住所を、住所を入力すると郵便番号を検索できます"));
  } else {
    Messages().Show(
        QStringLiteral("住所を空にすると郵便番号から住所を、郵便番号を空にすると住所から郵便番号を検索できます"));
  }
}

void MainWindow::FillFromCode(const postcode::Dictionary& d, bool asked) {
  const std::string zip = text::ToUtf8(Trimmed(ui_->Txt_Zip));
  const std::vector<postcode::Candidate> found = d.ByCode(zip);
  // A complete code that the dictionary lacks is reported even by the automatic lookup; text that
  // does not parse as a code is reported only when asked.
  if (found.empty()) {
    // While the code is still being typed the automatic lookup keeps quiet.
    if (const auto code = postcode::ParseCode(zip))
      Messages().Show(
          QStringLiteral("郵便番号「%1」は辞書にありません").arg(QString::fromStdString(postcode::FormatCode(*code))));
    else if (asked)
      Messages().Show(QStringLiteral("郵便番号は７桁の数字で入力してください"));
    return;
  }
  int pick = 0;
  if (found.size() > 1) {
    QStringList lines;
    // The lines keep the order of found, since the chosen row is used as its index.
    for (const postcode::Candidate& c : found)
      lines << QString::fromStdString(c.office.empty() ? c.address : c.address + "　" + c.office);
    pick = ChooseCandidate(this, QStringLiteral("この郵便番号の住所を選んでください"), lines);
    // A negative row means nothing was chosen, and the boxes stay as they are.
    if (pick < 0) return;
  }
  const postcode::Candidate& c = found[static_cast<std::size_t>(pick)];
  ui_->Txt_Address_0->setText(QString::fromStdString(c.address));
  // An office the user has typed is kept.
  if (!c.office.empty() && Trimmed(ui_->Txt_office).empty()) ui_->Txt_office->setText(QString::fromStdString(c.office));
}

void MainWindow::FillFromAddress(const postcode::Dictionary& d) {
  // The two address lines are joined without a space, so an address split between them is looked
  // up as one.
  const std::string address = text::ToUtf8(T(ui_->Txt_Address_0->text() + ui_->Txt_Address_1->text()));
  const std::vector<postcode::Candidate> found = d.ByAddress(address, text::ToUtf8(T(ui_->Txt_office->text())));
  if (found.empty()) {
    Messages().Show(QStringLiteral("この住所の郵便番号は辞書に見つかりません"));
    return;
  }
  int pick = 0;
  if (found.size() > 1) {
    QStringList lines;
    for (const postcode::Candidate& c : found) {
      QString line = QString::fromStdString(postcode::FormatCode(c.code) + "　" + c.address);
      if (!c.office.empty()) line += QStringLiteral("　") + QString::fromStdString(c.office);
      lines << line;
    }
    pick = ChooseCandidate(this, QStringLiteral("この住所の郵便番号を選んでください"), lines);
    if (pick < 0) return;
  }
  ui_->Txt_Zip->setText(QString::fromStdString(postcode::FormatCode(found[static_cast<std::size_t>(pick)].code)));
}

bool MainWindow::ZipKeyRefused(QEvent* event) {
  // The cast is unchecked: callers must pass key events only.
  if (!gui::RefusedInPostalCode(static_cast<QKeyEvent*>(event)->text())) return false;
  QApplication::beep();
  return true;
}

QString AddinMissingMessage() {
  return QStringLiteral(
             "「ZeVid 簡単郵便番号検索」をアドインすると、\r\n"
             "郵便番号から住所、住所から郵便番号を検索できます。\r\n"
             "\r\n"
             "「") +
         QString::fromUtf16(kAddinPage) + QStringLiteral("」にあります。");
}

}  // namespace roviva::gui
