// The print button of the main window and the printing of many cards: printer choice, one job, the
// progress of a batch and the preview.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "core/batch/batch.h"
#include "core/layout/calibration.h"
#include "core/layout/postcard_input.h"
#include "core/setup/run_context.h"

class QWidget;

namespace roviva::gui {

// What the user chose for a sender that still holds the first start's texts.
enum class PlaceholderChoice { Print, WithoutSender, SetSender, Cancel };

// Asks, when the card prints its sender and the sender still holds the first start's texts (自分の名前,
// 999-9999, …), whether to set the sender (差出人を設定), print without it (差出人なしで印刷) or cancel;
// returns Print when there is nothing to ask.
PlaceholderChoice AskAboutPlaceholderSender(const layout::PostcardInput& input);

// Runs one print of the postcard from the main window's contents, copies pages of it, on the layout
// section of the run's context; returns when the job is done.
void RunPrintButton(const setup::RunContext& context, const layout::PostcardInput& input, QWidget* mainWindow,
                    int copies = 1);

// How a batch ended.
enum class BatchEnd { Chosen, Done, Cancelled, Failed };

// What a batch did, for its summary.
struct BatchReport {
  BatchEnd end = BatchEnd::Chosen;  // Chosen: the printer box was cancelled, nothing happened
  print::OutputTarget target = print::OutputTarget::Printer;
  bool pdf = false;       // the paper side went into a PDF file
  std::size_t cards = 0;  // cards drawn
  std::size_t total = 0;  // cards asked for
  std::size_t sent = 0;   // cards that reached the printer or the file
  std::size_t pages = 0;  // the pages of the batch, copies included
};

// Returns the question asked before a batch goes to a printer: how many cards (sheets, for people),
// on which printer.
QString BatchQuestion(std::size_t people, std::size_t sheets, const QString& printer);

// Returns the summary shown after a batch, lines joined by CR LF: how many cards went out and who
// was left out and why.
QString BatchSummary(const BatchReport& report, const batch::Selection& chosen);

// Prints one card for each chosen person of the book in one job (CardOf base), copies pages each,
// after asking once more, naming the count and the printer, when it goes to a printer (キャンセル is
// the default answer); with a progress window whose キャンセル stops at the next card: a PDF is then not written, a
// printer gets nothing. Shows the summary unless the printer box was cancelled; returns the report.
BatchReport RunBatchPrint(const setup::RunContext& context, const addressbook::AddressBook& book,
                          const batch::Selection& chosen, const layout::PostcardInput& base, int copies,
                          QWidget* window);

// Prints the calibration card on the chosen printer (on postcard paper) and, once it went to paper,
// asks where its two marks fell; sets YOKO and TATE of the current layout section from the answer and
// keeps them for that printer.
void RunCalibration(const setup::RunContext& context, QWidget* mainWindow);

// Returns the message after a calibration, in plain words: which printer, how far and which way its
// cards move from now on, and the offsets now kept.
QString CalibrationDone(const QString& printer, const layout::Offsets& before, const layout::Offsets& after);

// Asks the user the measured distances (mm) of the top mark from the card's left edge and of the left
// mark from its top edge; nothing when cancelled. Tests replace it.
using CalibrationQuestion = std::function<std::optional<std::pair<double, double>>(QWidget* parent)>;
CalibrationQuestion& CalibrationAsker();

}  // namespace roviva::gui
