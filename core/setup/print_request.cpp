#include "core/setup/print_request.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include "core/addressbook/season.h"
#include "core/batch/batch.h"
#include "core/error/errors.h"
#include "core/layout/calibration.h"
#include "core/layout/card_model.h"
#include "core/layout/layout.h"
#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/conversions.h"
#include "core/settings/keys.h"
#include "core/setup/current_season.h"
#include "core/setup/options.h"
#include "core/setup/startup.h"
#include "core/text/lines.h"
#include "core/text/numbers.h"

namespace roviva::setup {

const char kPrintUsage[] =
    "usage: roviva print OUTPUT [FIELDS] [--copies N] [--section NAME] [--settings PATH]\n"
    "       roviva print --book FILE (--all | --marked | --rows LIST | --find TEXT | --replies YYYY |\n"
    "                    --unsent) [--season YYYY] [--mark-sent YYYY] [--keep-without-address]\n"
    "                    OUTPUT [options]\n"
    "\n"
    "Prints the address side of one postcard from the layout section of the settings file, as the\n"
    "print button does, or with --book one card for each person chosen from an address book, all in\n"
    "one job. Before reading the layout it runs the first-start and version check on the settings\n"
    "file, so a fresh folder prints with the default layout.\n"
    "\n"
    "OUTPUT, exactly one of:\n"
    "  --pdf FILE          write the cards as one PDF, a page the size of the paper for every card\n"
    "                      (a postcard: 100 x 148 mm)\n"
    "  --png FILE          write the card as a PNG image; --dpi N sets its resolution (50 to 1200,\n"
    "                      default 300). With more than one page FILE must hold %d, which becomes\n"
    "                      the page number (1 the first); %% is a %. The pages replace files\n"
    "                      of the same names only once every page is written\n"
    "                      FILE \"-\" is standard output (one page only); a device or a FIFO is\n"
    "                      written into, never replaced; a symbolic link is followed and kept\n"
    "  --printer NAME      print on the named printer (an empty NAME: the default printer), every\n"
    "                      card a page of one job\n"
    "  --ops               write one JSON object a line for every drawn text:\n"
    "                      {\"text\",\"x\",\"y\",\"font\",\"size\",\"rgb\":\"#rrggbb\",\"rotated\",\"page\"},\n"
    "                      x and y the position in millimetres when the text was drawn, page the\n"
    "                      page it is on (1 the first card), and \"glyph\":\"vertical\" for a character\n"
    "                      drawn in the font's vertical form\n"
    "On a PDF or PNG the layout's origin lies 3 mm in from the top and the left of the card, the\n"
    "printable-area offset that the default YOKO and TATE of -3 absorb.\n"
    "\n"
    "FIELDS (text as UTF-8):\n"
    "  --zip TEXT --address1 TEXT --address2 TEXT --office TEXT --name TEXT\n"
    "  --honorific TEXT    default 御中\n"
    "  --joint NAME        a joint name printed beside the name with the same honorific; up to three\n"
    "  --font NAME         default: the font the window stored (FONT_NAME), else ＭＳ ゴシック\n"
    "  --colors A,B,C,D    colour codes of the four colour lists (list positions 0 to 6), default 0,0,0,0\n"
    "  --sender, --no-sender\n"
    "                      print the sender or not; default: printed unless SASIDASI of RVPOST is \"0\"\n"
    "  --sender-zip TEXT --sender-address1 TEXT --sender-address2 TEXT --sender-name TEXT\n"
    "                      default: the stored sender of section RVPOST\n"
    "  --copies N          print every card N times (1 to 999, default 1)\n"
    "  --calibration       print the calibration card (code-box outlines and two millimetre scales,\n"
    "                      placed with YOKO and TATE of the section) on postcard paper instead\n"
    "  --section NAME      layout section, default RVPOST_CARD; RVPOST_L4 and RVPOST_L3 print on the\n"
    "                      envelopes 長形4号 (90 x 205 mm) and 長形3号 (120 x 235 mm)\n"
    "  --settings PATH     another settings file\n"
    "Options take their value as the next argument or after '='.\n"
    "\n"
    "With --book FILE the recipient of each card is a person of the address book FILE (as\n"
    "`roviva book` reads it), with their honorific (様, or 御中 for a company, when none is stored) and\n"
    "joint names; the sender, colour, font and section options apply to every card. The people:\n"
    "  --all               everybody\n"
    "  --marked            everybody whose print mark is on\n"
    "  --rows LIST         the rows of LIST, such as 1,3-7 (rows as `roviva book list` numbers them)\n"
    "  --find TEXT         everybody `roviva book list --find TEXT` lists\n"
    "  --replies YYYY      everybody whose card of the season YYYY came (受) and who was sent none\n"
    "                      (送): the replies; the batch then works on that season\n"
    "  --unsent            everybody whose print mark is on and who was sent no card (送) of the season\n"
    "A season is named by its New Year (the cards of 2027 go out in December 2026).\n"
    "  --season YYYY       the season the batch works on; default: SEASON of the settings file, else\n"
    "                      the coming New Year (from October the next year's)\n"
    "  --mark-sent YYYY    once the cards went to the printer or into the PDF, mark everybody printed\n"
    "                      送 in the season YYYY, with one write of the book; a batch that failed or\n"
    "                      was interrupted marks nobody (goes with --pdf and --printer)\n"
    "A person in mourning in the season (喪, or in the current season the mourning mark 喪中 of no\n"
    "year) gets no card, nor does a person without an address (both address lines empty), whose card\n"
    "would carry a name alone; standard error names every person left out and why.\n"
    "  --keep-without-address\n"
    "                      print the people without an address all the same, their names only\n"
    "\n"
    "An item whose size is missing or not a number is drawn at 12 points; such layout values are\n"
    "reported on standard error.\n"
    "\n"
    "Exit status: 0 every card printed, 1 nothing printed (a printer that is not there or refused the\n"
    "job, a file that cannot be written, nobody chosen, every field empty, an interrupted batch), 2 a\n"
    "usage error, or cards printed whose marks (--mark-sent) could not be written to the book.\n";

namespace {

int UsageError(const error::Error& e) {
  return setup::UsageError("print", e, kPrintUsage);
}

text::Text Arg(const std::string& utf8) {
  return text::FromOutside(text::FromUtf8(utf8));
}

// Returns the integer the whole text spells, or nothing.
template <typename Int>
std::optional<Int> WholeNumber(std::string_view s) {
  Int v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<std::array<int, 4>> ParseColors(std::string_view s) {
  std::array<int, 4> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const std::size_t comma = s.find(',');
    const bool last = i + 1 == colors.size();
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const auto v = WholeNumber<std::int32_t>(s.substr(0, comma));
    if (!v) return std::nullopt;
    colors[i] = *v;
    if (!last) s.remove_prefix(comma + 1);
  }
  return colors;
}

std::string JsonNumber(double v) {
  return text::General(v, 10);
}

}  // namespace

// The options of roviva print, by group as the usage text lists them; --joint is the only one that
// may be given more than once.
// clang-format off
constexpr OptionSpec kPrintOptions[] = {
    {"--pdf", true}, {"--png", true}, {"--printer", true}, {"--ops"},
    {"--zip", true}, {"--address1", true}, {"--address2", true}, {"--office", true}, {"--name", true},
    {"--honorific", true}, {"--joint", true, true},
    {"--font", true}, {"--colors", true},
    {"--sender"}, {"--no-sender"}, {"--sender-zip", true}, {"--sender-address1", true},
    {"--sender-address2", true}, {"--sender-name", true},
    {"--dpi", true}, {"--copies", true}, {"--calibration"}, {"--section", true}, {"--settings", true},
    {"--book", true}, {"--all"}, {"--marked"}, {"--rows", true}, {"--find", true},
    {"--replies", true}, {"--unsent"}, {"--season", true}, {"--mark-sent", true}, {"--keep-without-address"},
};
// clang-format on

std::optional<int> ParsePrintRequest(const std::vector<std::string>& args, PrintRequest& r) {
  layout::PostcardInput& in = r.input;
  r.section = text::ToUtf8(settings::kCardLayout);
  const error::Result<CommandLine> line = ReadCommandLine(kPrintOptions, args);
  if (!line) return setup::UsageError("print", line.error(), kPrintUsage);
  if (line->help) {
    std::fputs(kPrintUsage, stdout);
    return 0;
  }
  if (!line->operands.empty()) return UsageError(error::UnexpectedWord(line->operands.front()));
  std::optional<std::string> dpi, copies, rows, colors, replies, season, markSent;
  std::vector<text::Text> joints;
  bool bookGiven = false;
  std::vector<std::string> picks;   // the options that choose the people of a book
  std::vector<std::string> fields;  // the recipient options given

  // Where the value of each option goes.
  const std::map<std::string_view, std::function<void(const std::string&)>> valued{
      {"--zip", [&](const std::string& v) { in.zip = Arg(v); }},
      {"--address1", [&](const std::string& v) { in.address[0] = Arg(v); }},
      {"--address2", [&](const std::string& v) { in.address[1] = Arg(v); }},
      {"--office", [&](const std::string& v) { in.office = Arg(v); }},
      {"--name", [&](const std::string& v) { in.name = Arg(v); }},
      {"--honorific", [&](const std::string& v) { in.honorific = Arg(v); }},
      {"--font",
       [&](const std::string& v) {
         in.font = Arg(v);
         r.fontGiven = true;
       }},
      {"--sender-zip", [&](const std::string& v) { r.senderZip = Arg(v); }},
      {"--sender-address1", [&](const std::string& v) { r.senderAddress1 = Arg(v); }},
      {"--sender-address2", [&](const std::string& v) { r.senderAddress2 = Arg(v); }},
      {"--sender-name", [&](const std::string& v) { r.senderName = Arg(v); }},
      {"--section", [&](const std::string& v) { r.section = v; }},
      {"--settings", [&](const std::string& v) { r.settings = v; }},
      {"--dpi", [&](const std::string& v) { dpi = v; }},
      {"--copies", [&](const std::string& v) { copies = v; }},
      {"--colors", [&](const std::string& v) { colors = v; }},
      {"--joint", [&](const std::string& v) { joints.push_back(Arg(v)); }},
      {"--book",
       [&](const std::string& v) {
         r.book = v;
         bookGiven = true;
       }},
      {"--rows", [&](const std::string& v) { rows = v; }},
      {"--find", [&](const std::string& v) { r.find = Arg(v); }},
      {"--replies", [&](const std::string& v) { replies = v; }},
      {"--season", [&](const std::string& v) { season = v; }},
      {"--mark-sent", [&](const std::string& v) { markSent = v; }},
  };

  auto setOutput = [&](PrintOutput o, const std::string& target) {
    if (r.output != PrintOutput::None) return false;
    r.output = o;
    r.target = target;
    return true;
  };

  for (const GivenOption& o : line->options) {
    const std::string_view name = o.name;
    if (name == "--sender" || name == "--no-sender") {
      r.sender = name == "--sender";  // the later of the two counts
    } else if (name == "--calibration") {
      r.calibration = true;
    } else if (name == "--keep-without-address") {
      r.keepWithoutAddress = true;
    } else if (name == "--all" || name == "--marked" || name == "--unsent") {
      picks.emplace_back(name);
      r.pick = name == "--all" ? BookPick::All : name == "--marked" ? BookPick::Marked : BookPick::Unsent;
    } else if (name == "--ops") {
      if (!setOutput(PrintOutput::Ops, {})) return UsageError(error::OneOutputOnly());
    } else if (name == "--pdf" || name == "--png" || name == "--printer") {
      std::string value = o.value;
      if (name != "--printer" && value.empty()) return UsageError(error::EmptyFileName(name));
      const PrintOutput out = name == "--pdf"   ? PrintOutput::Pdf
                              : name == "--png" ? PrintOutput::Png
                                                : PrintOutput::Printer;
      // "-" is standard output, which is written through whatever it is: a pipe, a terminal, a file.
      if (out != PrintOutput::Printer && value == "-") value = "/dev/stdout";
      if (!setOutput(out, value)) return UsageError(error::OneOutputOnly());
    } else {
      if (name == "--rows" || name == "--find" || name == "--replies") {
        picks.emplace_back(name);
        r.pick = name == "--rows" ? BookPick::Rows : name == "--find" ? BookPick::Find : BookPick::Replies;
      }
      if (name == "--zip" || name == "--address1" || name == "--address2" || name == "--office" || name == "--name" ||
          name == "--honorific" || name == "--joint")
        fields.emplace_back(name);
      valued.at(name)(o.value);
    }
  }

  if (r.output == PrintOutput::None) return UsageError(error::OutputMissing());
  if (colors) {
    const auto parsed = ParseColors(*colors);
    if (!parsed) return UsageError(error::ColorsNotFourNumbers());
    in.colors = *parsed;
  }
  if (dpi) {
    if (r.output != PrintOutput::Png) return UsageError(error::DpiWithoutPng());
    const auto v = WholeNumber<int>(*dpi);
    if (!v || *v < 50 || *v > 1200) return UsageError(error::DpiOutOfRange());
    r.dpi = *v;
  }
  if (r.section.empty()) return UsageError(error::SectionMissing());
  if (copies) {
    const auto v = WholeNumber<int>(*copies);
    if (!v || *v < 1 || *v > batch::kMostCopies) return UsageError(error::CopiesOutOfRange(batch::kMostCopies));
    r.copies = *v;
  }
  if (joints.size() > in.joint.size()) return UsageError(error::TooManyJointNames(in.joint.size()));
  for (std::size_t j = 0; j < joints.size(); ++j) in.joint[j].name = joints[j];
  if (bookGiven && r.book.empty()) return UsageError(error::EmptyFileName("--book"));
  if (!r.book.empty() || !picks.empty()) {
    if (r.book.empty()) return UsageError(error::PickWithoutBook(picks.front()));
    if (picks.size() != 1) return UsageError(error::OnePickOnly());
    if (!fields.empty()) return UsageError(error::FieldWithBook(fields.front()));
    if (rows) {
      error::Result<std::vector<std::size_t>> parsed = batch::ParseRowList(*rows);
      if (!parsed) return UsageError(parsed.error());
      r.rows = std::move(*parsed);
    }
  }
  // The seasons: four-digit years, a batch's own.
  auto year = [](const std::optional<std::string>& value) -> std::optional<int> {
    if (!value) return std::nullopt;
    return addressbook::ParseSeasonYear(std::string_view(*value));
  };
  for (const auto& [option, value] :
       {std::pair{"--replies", &replies}, std::pair{"--season", &season}, std::pair{"--mark-sent", &markSent}}) {
    if (!*value) continue;
    if (r.book.empty()) return UsageError(error::PickWithoutBook(option));
    if (!year(*value)) return UsageError(error::SeasonYear(option));
  }
  if (r.keepWithoutAddress && r.book.empty()) return UsageError(error::PickWithoutBook("--keep-without-address"));
  r.season = year(season);
  if (replies) {
    const int y = *year(replies);
    if (r.season && *r.season != y) return UsageError(error::TwoSeasons());
    r.season = y;
  }
  r.markSent = year(markSent);
  if (r.markSent && r.output != PrintOutput::Pdf && r.output != PrintOutput::Printer)
    return UsageError(error::MarkSentNeedsPrint());
  // A batch's number of pages is known once its people are chosen.
  if (r.output == PrintOutput::Png && r.copies > 1 && !HasPageNumber(r.target))
    return UsageError(error::PngPatternMissing());
  return std::nullopt;
}

int PrintFailure(const std::string& message) {
  Tell("print", text::FromUtf8(message));
  return 1;
}

int PrintFailure(const error::Error& e) {
  Tell("print", e.message);
  return 1;
}

namespace {

// Leaves out the sender's stored texts that are still those of the first start, which would otherwise
// go out on every card; a value given on the command line is printed as given. Says so on standard
// error.
void LeaveOutPlaceholderSender(PrintRequest& r) {
  using layout::Item;
  layout::PostcardInput& in = r.input;
  text::Text dropped;
  for (const Item item : layout::PlaceholderSenderItems(in)) {
    text::Text* value = item == Item::SenderZip        ? (r.senderZip ? nullptr : &in.senderZip)
                        : item == Item::SenderAddress1 ? (r.senderAddress1 ? nullptr : &in.senderAddress[0])
                        : item == Item::SenderAddress2 ? (r.senderAddress2 ? nullptr : &in.senderAddress[1])
                                                       : (r.senderName ? nullptr : &in.senderName);
    if (!value) continue;
    value->clear();
    if (!dropped.empty()) dropped += U"・";
    dropped += layout::ItemCaption(item);
  }
  if (dropped.empty()) return;
  const bool anything = !text::TrimView(in.senderZip).empty() || !text::TrimView(in.senderAddress[0]).empty() ||
                        !text::TrimView(in.senderAddress[1]).empty() || !text::TrimView(in.senderName).empty();
  if (!anything) in.sender = false;
  const text::Text message = anything ? error::SenderPlaceholdersLeftOut(dropped) : error::SenderLeftOut();
  Tell("print", message);
}

}  // namespace

error::Result<void> PreparePrint(PrintRequest& r, RunContext& context) {
  // The settings file lies beside the executable, wherever it was started from, or in the user's
  // configuration folder for an installed program.
  if (!r.settings.empty()) context.places.settingsPath = r.settings;
  // A folder that cannot be made shows as a settings file that cannot be created, below.
  [[maybe_unused]] const error::Result<void> folders = MakeProgramFolders(context);
  context.layoutSection = text::FromUtf8(r.section);
  const settings::SettingsFile file = context.Settings();
  const error::Result<SettingsCheck> checked = CheckSettingsOnStart(file, WindowGeometry{});
  if (!checked || file.Read(settings::kGeneral, settings::kVersion).empty())
    return error::SettingsUnusable(context.places.settingsPath);

  // The stored sender, as the main window shows it at start-up.
  using namespace settings;
  const std::vector<Text> stored = file.Read(kSender, {Text(kSenderShown), Text(kSenderZip), Text(kSenderAddress1),
                                                       Text(kSenderAddress2), Text(kSenderName1)});
  layout::PostcardInput& in = r.input;
  in.sender = r.sender ? *r.sender : stored[0] != U"0";
  in.senderZip = r.senderZip ? *r.senderZip : stored[1];
  in.senderAddress[0] = r.senderAddress1 ? *r.senderAddress1 : stored[2];
  in.senderAddress[1] = r.senderAddress2 ? *r.senderAddress2 : stored[3];
  in.senderName = r.senderName ? *r.senderName : stored[4];
  if (in.sender && !r.calibration) LeaveOutPlaceholderSender(r);
  // The font the window stored, as the window prints with it.
  if (!r.fontGiven)
    if (const Text font = text::Trim(file.Read(kGeneral, kFontName)); !font.empty()) in.font = font;
  return error::Ok();
}

std::string OpsLine(const print::DrawnText& d) {
  std::string out = "{\"text\":";
  AppendJsonString(out, text::ToUtf8(d.text));
  out += ",\"x\":" + JsonNumber(d.x) + ",\"y\":" + JsonNumber(d.y) + ",\"font\":";
  AppendJsonString(out, text::ToUtf8(d.font));
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", print::RedOf(d.rgb), print::GreenOf(d.rgb), print::BlueOf(d.rgb));
  out += ",\"size\":" + JsonNumber(d.size) + ",\"rgb\":\"" + rgb + "\",\"rotated\":" + (d.turned ? "true" : "false");
  out += ",\"page\":" + std::to_string(d.page);
  if (d.vertical) out += ",\"glyph\":\"vertical\"";
  out += "}\n";
  return out;
}

std::string OpsLine(const print::DrawnLine& l) {
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", print::RedOf(l.rgb), print::GreenOf(l.rgb), print::BlueOf(l.rgb));
  return "{\"line\":[" + JsonNumber(l.x1) + "," + JsonNumber(l.y1) + "," + JsonNumber(l.x2) + "," + JsonNumber(l.y2) +
         "],\"width\":" + JsonNumber(l.width) + ",\"rgb\":\"" + rgb + "\"}\n";
}

const layout::Stationery& RequestPaper(const PrintRequest& r) {
  return r.calibration ? layout::kPostcard : layout::StationeryOf(text::FromUtf8(r.section));
}

bool OpsJobUi::EndPrinterDocument() {
  std::string out;
  for (const print::DrawnText& d : recording_.Texts()) out += OpsLine(d);
  for (const print::DrawnLine& l : recording_.Lines()) out += OpsLine(l);
  const bool ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
  if (!ok) error = text::ToUtf8(error::ResultUnwritable().message);
  return ok;
}

std::string PagePath(const std::string& pattern, int page) {
  std::string out;
  const std::string number = std::to_string(page);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "%d") == 0) {
      out += number;
      ++i;
    } else {
      out += pattern[i];
      if (pattern.compare(i, 2, "%%") == 0) ++i;
    }
  }
  return out;
}

bool HasPageNumber(const std::string& pattern) {
  return PagePath(pattern, 1) != PagePath(pattern, 2);
}

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

// Catches an interrupt or termination for the time of a batch, so it stops at the next card.
class InterruptCatcher {
 public:
  InterruptCatcher() {
    interrupted = 0;
    previousInt_ = std::signal(SIGINT, OnInterrupt);
    previousTerm_ = std::signal(SIGTERM, OnInterrupt);
  }
  ~InterruptCatcher() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

void Note(text::TextView line) {
  Tell("print", line);
}

// Reads the book and chooses its people; returns an exit status when the command ends here.
std::optional<int> ChoosePeople(const PrintRequest& r, batch::Season season, addressbook::AddressBook& book,
                                batch::Selection& chosen) {
  if (const error::Result<void> opened = book.Open(r.book); !opened) return PrintFailure(opened.error());
  if (!book.badLines().empty())
    for (const text::Text& line : text::SplitText(addressbook::BadLinesMessage(book.badLines())))
      if (!line.empty()) Note(line);
  switch (r.pick) {
    case BookPick::All:
    case BookPick::None:
      chosen = batch::SelectAll(book, season);
      break;
    case BookPick::Marked:
      chosen = batch::SelectMarked(book, season);
      break;
    case BookPick::Rows:
      chosen = batch::SelectRows(book, r.rows, season);
      break;
    case BookPick::Find:
      chosen = batch::SelectFound(book, r.find, season);
      break;
    case BookPick::Replies:
      chosen = batch::SelectReplies(book, season);
      break;
    case BookPick::Unsent:
      chosen = batch::SelectUnsent(book, season);
      break;
  }
  // A person without an address would get a card with a name alone: left out unless kept, as the
  // window does.
  if (!r.keepWithoutAddress) chosen = batch::WithoutAddress(book, chosen);
  // Named as the window's summary names them.
  std::size_t noAddress = 0;
  for (const batch::LeftOut& l : chosen.leftOut) {
    Note(error::LeftOutNotice(batch::LeftOutLine(l)));
    noAddress += l.reason == batch::LeftOutReason::NoAddress;
  }
  if (noAddress > 0) Note(error::NoAddressKeptBy(noAddress, "--keep-without-address"));
  if (chosen.people.empty()) return PrintFailure(error::NobodyChosen());
  return std::nullopt;
}

}  // namespace

int RunPrintJob(const RunContext& context, const PrintRequest& r, CommandJobUi& ui) {
  addressbook::AddressBook book;
  batch::Selection chosen;
  const bool isBatch = !r.book.empty();
  batch::Season season;
  if (isBatch) {
    season.current = CurrentSeason(context.Settings());
    season.year = r.season.value_or(season.current);
    if (auto status = ChoosePeople(r, season, book, chosen)) return *status;
  }
  if (isBatch && r.output == PrintOutput::Png && chosen.people.size() * static_cast<std::size_t>(r.copies) > 1 &&
      !HasPageNumber(r.target))
    return UsageError(error::PngPatternMissing());

  // A character no font has would print as an empty box: say which, and on whose cards, before
  // anything is drawn.
  if (!r.calibration) {
    // The numbers are checked as the layout writes them (NUMBER_STYLE).
    const print::NumberStyle style =
        print::NumberStyleOf(context.Settings().Read(context.layoutSection, settings::kNumberStyle));
    const batch::NoFontHas noFontHas = [&](text::TextView characters, text::TextView font) {
      return ui.CharactersNoFontHas(characters, font);
    };
    std::vector<text::Text> lines;
    if (isBatch) {
      const batch::Undrawable u = batch::FindUndrawable(book, chosen.people, r.input, noFontHas, style);
      if (!u.characters.empty()) lines = batch::UndrawableLines(book, u);
    } else {
      layout::CardCharacters drawn;
      drawn.Add(layout::CardItems(r.input, style));
      text::Text missing;
      for (const layout::CardCharacters::Font& f : drawn.fonts())
        for (const char32_t c : noFontHas(f.characters, f.font))
          if (missing.find(c) == text::Text::npos) missing += c;
      if (!missing.empty()) lines.push_back(error::NoFontHas(missing).message);
    }
    if (!lines.empty()) {
      text::Text message;
      for (const text::Text& line : lines) message += (message.empty() ? U"" : U" ") + line;
      for (std::size_t at; (at = message.find(text::kCrLf)) != text::Text::npos;) message.replace(at, 2, U" ");
      return PrintFailure(text::ToUtf8(message));
    }
  }

  print::Job job(ui, print::PrintKind::Postcard);
  job.Choose();
  if (!job.Start()) return PrintFailure(ui.error);
  const settings::SettingsFile file = context.Settings();
  if (r.calibration) {
    layout::DrawCalibrationCard(*job.device(), layout::ReadOffsets(file, context.layoutSection));
    job.End();
    return job.Finish() ? 0 : PrintFailure(ui.error);
  }
  // A printer measured with the calibration card brings its own offsets into the section.
  const text::Text printer = text::FromUtf8(r.target);
  const layout::LayoutToPrint toPrint = layout::ReadPrintLayout(
      file, context.layoutSection,
      r.output == PrintOutput::Printer && !r.target.empty() ? std::optional<text::TextView>(printer) : std::nullopt);
  // The card is then printed with the section's own offsets, which the note says.
  if (toPrint.calibrationFailed) Note(toPrint.calibrationFailed->message);
  const layout::Layout& layout = toPrint.layout;
  batch::Outcome drawn;
  {
    const InterruptCatcher catcher;
    const batch::Progress progress = [](std::size_t, std::size_t) { return interrupted == 0; };
    drawn = isBatch ? batch::DrawBatch(job, layout, book, chosen.people, r.input, r.copies, progress)
                    : batch::DrawCards(
                          job, layout, 1, [&](std::size_t) { return r.input; }, r.copies, progress);
  }
  if (drawn.cancelled) return PrintFailure(error::Interrupted(drawn.cards, isBatch ? chosen.people.size() : 1));
  job.End();
  const bool drew = job.TextPrinted();
  if (!job.Finish()) return PrintFailure(ui.error);
  for (const text::Text& note : drawn.notes) Note(note);
  if (!drew) return PrintFailure(error::NothingToPrint());
  if (isBatch && r.markSent) {
    // The cards went out: everybody printed gets 送 of the season, with one write of the book.
    const error::Result<std::size_t> marked = batch::MarkSent(book, chosen.people, {*r.markSent, season.current});
    if (!marked) {
      const error::Error& e = marked.error();
      if (e.code == error::Code::Changed || e.code == error::Code::Gone)
        return Fail("print", error::MarksReplaced(r.book));
      return Fail("print", error::MarksUnwritten(r.book, e.why));
    }
    Note(error::MarkedSent(*r.markSent, *marked, chosen.people.size()));
  }
  return 0;
}

int RunOpsPrint(PrintRequest& r, RunContext context, print::VerticalForms* forms) {
  if (const error::Result<void> prepared = PreparePrint(r, context); !prepared) return PrintFailure(prepared.error());
  OpsJobUi ui;
  ui.SetVerticalForms(forms);
  return RunPrintJob(context, r, ui);
}

}  // namespace roviva::setup
