// The print command's side that needs no Qt: its options, the settings it prints from, the job run,
// and the --ops output, so `roviva print --ops` runs without loading a Qt library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/layout/postcard_input.h"
#include "core/layout/stationery.h"
#include "core/print/job.h"
#include "core/print/recording_device.h"
#include "core/setup/command_line.h"

namespace roviva::setup {

// The usage text of `roviva print`.
extern const char kPrintUsage[];

// Where the card goes.
enum class PrintOutput { None, Pdf, Png, Printer, Ops };

// Which people of an address book get a card.
enum class BookPick { None, All, Marked, Rows, Find, Replies, Unsent };

// What the command line asks for.
struct PrintRequest {
  PrintOutput output = PrintOutput::None;
  std::string target;  // file or printer name
  int dpi = 300;
  layout::PostcardInput input;
  // Given on the command line, else taken from the stored sender.
  std::optional<bool> sender;
  std::optional<text::Text> senderZip, senderAddress1, senderAddress2, senderName;
  std::string section;
  std::string settings;    // the print command's own --settings; empty: the run's settings file
  int copies = 1;          // pages of each card
  bool fontGiven = false;  // --font was given; else the window's stored font prints
  // A batch: the address book and the people of it; the recipient options are then not taken.
  std::string book;
  BookPick pick = BookPick::None;
  std::vector<std::size_t> rows;  // BookPick::Rows, from 1
  text::Text find;                // BookPick::Find
  // The season the batch works on (its 喪 are left out, BookPick::Unsent counts its 送): --season, or
  // the year of --replies; none: the current season of the settings file.
  std::optional<int> season;
  std::optional<int> markSent;      // --mark-sent: the season whose 送 everybody printed gets
  bool keepWithoutAddress = false;  // --keep-without-address: people without an address get a card too
  bool calibration = false;         // the calibration card instead of the postcard
};

// Returns the file of a page: every "%d" of the pattern becomes the page number, "%%" a "%".
std::string PagePath(const std::string& pattern, int page);
// Returns true when the pattern holds a "%d" that PagePath replaces.
bool HasPageNumber(const std::string& pattern);

// Parses the print command's arguments, once for the whole command (the libraries take the request
// as parsed); returns an exit status when the command ends here (help, a usage error), else nothing
// and the request filled.
std::optional<int> ParsePrintRequest(const std::vector<std::string>& args, PrintRequest& r);

// Writes "roviva print: message" on standard error; returns the exit status 1.
[[nodiscard]] int PrintFailure(const std::string& message);
// Writes the error's message so; returns the exit status 1.
[[nodiscard]] int PrintFailure(const error::Error& e);

// Sets the run's settings file and layout section for the request, runs the first-start and version
// check on the settings file and fills the sender from the stored one where the command line gave
// none; the error of a settings file that can be neither read nor made.
error::Result<void> PreparePrint(PrintRequest& r, RunContext& context);

// The command line's side of a job: no boxes; the output is chosen by the options.
class CommandJobUi : public print::JobUi {
 public:
  std::string error;  // why the job printed nothing

  print::PrinterChoice ShowPrinterBox() override { return print::PrinterChoice::Paper; }
  print::Device* CanvasDevice() override { return nullptr; }
  void BeginBusy() override {}
  void EndBusy() override {}
  void ShowPreview(print::PrintKind, int) override {}
  // Returns the characters that no installed font draws in the named font, each once; the --ops
  // output loads no fonts and finds none.
  virtual text::Text CharactersNoFontHas(text::TextView /*characters*/, text::TextView /*font*/) { return {}; }
};

// The --ops output: the drawn texts recorded, written as JSON lines when the document ends.
class OpsJobUi : public CommandJobUi {
 public:
  print::Device* PrinterDevice() override { return &recording_; }
  bool EndPrinterDocument() override;
  // Sets what tells the recording which characters paper draws in their vertical form.
  void SetVerticalForms(print::VerticalForms* forms) { recording_.SetVerticalForms(forms); }

 private:
  print::RecordingDevice recording_;
};

// Returns the --ops line of one drawn text.
std::string OpsLine(const print::DrawnText& d);
// Returns the --ops line of one drawn line.
std::string OpsLine(const print::DrawnLine& l);

// Returns the paper the request prints on: the calibration card's postcard, else its section's paper.
const layout::Stationery& RequestPaper(const PrintRequest& r);

// Prints the request's card, or the cards of its batch, through ui from the layout section of the
// run's settings file (PreparePrint has set both); returns the exit status (notes about the layout and
// the people left out go to standard error). An interrupt or termination signal during a batch stops
// it at the next card and sends nothing.
int RunPrintJob(const RunContext& context, const PrintRequest& r, CommandJobUi& ui);

// Runs `roviva print --ops` whole: prepared settings, the recorded card, which marks the characters
// that forms says paper draws in their vertical form (null: none).
int RunOpsPrint(PrintRequest& r, RunContext context, print::VerticalForms* forms);

}  // namespace roviva::setup
