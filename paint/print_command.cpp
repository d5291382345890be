// roviva print: one postcard to a printer, a PDF, a PNG or a list of the drawn texts, without windows.
#include <QFontDatabase>
#include <QGuiApplication>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/layout/postcard.h"
#include "core/print/conversions.h"
#include "core/print/job.h"
#include "core/print/recording_device.h"
#include "core/settings/program.h"
#include "core/settings/settings_file.h"
#include "core/setup/startup.h"
#include "core/text/file_text.h"
#include "core/text/lines.h"
#include "paint/fonts.h"
#include "paint/print_command.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"
#include "paint/vertical_forms.h"

namespace roviva::app {
namespace {

constexpr char kPrintUsage[] =
    "usage: roviva print OUTPUT [FIELDS] [--section NAME] [--settings PATH]\n"
    "\n"
    "Prints the address side of one postcard from the layout section of the settings file, as the\n"
    "print button does. Before reading the layout it runs the first-start and version check on the\n"
    "settings file, so a fresh folder prints with the default layout.\n"
    "\n"
    "OUTPUT, exactly one of:\n"
    "  --pdf FILE          write the card as a PDF the size of the card (100 x 148 mm)\n"
    "  --png FILE          write the card as a PNG image; --dpi N sets its resolution (50 to 1200,\n"
    "                      default 300)\n"
    "  --printer NAME      print on the named printer (an empty NAME: the default printer)\n"
    "  --ops               write one JSON object a line for every drawn text:\n"
    "                      {\"text\",\"x\",\"y\",\"font\",\"size\",\"rgb\":\"#rrggbb\",\"rotated\"},\n"
    "                      x and y the position in millimetres when the text was drawn, and\n"
    "                      \"glyph\":\"vertical\" for a character drawn in the font's vertical form\n"
    "On a PDF or PNG the layout's origin lies 3 mm in from the top and the left of the card, the\n"
    "printable-area offset that the default YOKO and TATE of -3 absorb.\n"
    "\n"
    "FIELDS (text as UTF-8):\n"
    "  --zip TEXT --address1 TEXT --address2 TEXT --office TEXT --name TEXT\n"
    "  --honorific TEXT    default 御中\n"
    "  --font NAME         default ＭＳ ゴシック\n"
    "  --colors A,B,C,D    colour codes of the four colour lists (list positions 0 to 6), default 0,0,0,0\n"
    "  --sender, --no-sender\n"
    "                      print the sender or not; default: printed unless SASIDASI of RVPOST is \"0\"\n"
    "  --sender-zip TEXT --sender-address1 TEXT --sender-address2 TEXT --sender-name TEXT\n"
    "                      default: the stored sender of section RVPOST\n"
    "  --section NAME      layout section, default RVPOST_CARD\n"
    "  --settings PATH     another settings file\n"
    "Options take their value as the next argument or after '='.\n"
    "\n"
    "An item whose size is missing or not a number is drawn at 12 points; such layout values are\n"
    "reported on standard error.\n"
    "\n"
    "Exit status: 0 printed, 1 nothing printed (a printer that is not there, a file that cannot be\n"
    "written, every field empty), 2 a usage error.\n";

int UsageError(const std::string& message) {
  return app::UsageError("print", message, kPrintUsage);
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "roviva print: %s\n", message.c_str());
  return 1;
}

Text Arg(const std::string& utf8) {
  return text::FromOutside(text::FromUtf8(utf8));
}

std::string Utf8(const QString& s) {
  return s.toStdString();
}

QString Q(TextView t) {
  return qt::ToQString(t);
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
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string OpsLine(const print::DrawnText& d) {
  std::string out = "{\"text\":";
  AppendJsonString(out, text::ToUtf8(d.text));
  out += ",\"x\":" + JsonNumber(d.x) + ",\"y\":" + JsonNumber(d.y) + ",\"font\":";
  AppendJsonString(out, text::ToUtf8(d.font));
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", print::RedOf(d.rgb), print::GreenOf(d.rgb), print::BlueOf(d.rgb));
  out += ",\"size\":" + JsonNumber(d.size) + ",\"rgb\":\"" + rgb + "\",\"rotated\":" + (d.turned ? "true" : "false");
  if (d.vertical) out += ",\"glyph\":\"vertical\"";
  out += "}\n";
  return out;
}

enum class Output { None, Pdf, Png, Printer, Ops };

// The command line's side of a job: no boxes, the output chosen by the options.
class CommandJob : public print::JobUi {
 public:
  Output output = Output::None;
  std::string target;  // file or printer name
  int dpi = 300;
  std::string error;  // why the job printed nothing

  int ShowPrinterBox() override { return 1; }

  print::Device* PrinterDevice() override {
    QString why;
    switch (output) {
      case Output::Pdf:
        printer_ = print::CardPrinter::OpenPdf(QString::fromStdString(target), &why);
        if (printer_) return &printer_->device();
        break;
      case Output::Printer:
        printer_ = print::CardPrinter::OpenPrinter(QString::fromStdString(target), &why);
        if (printer_) return &printer_->device();
        break;
      case Output::Png: {
        // Find out now that the file cannot be written, before anything is drawn.
        text::AtomicFileWriter probe(target);
        if (!probe.Open()) {
          why = QStringLiteral("PNGファイル「%1」に書き込めません。").arg(QString::fromStdString(target));
          break;
        }
        image_ = std::make_unique<print::CardImage>(dpi);
        return &image_->device();
      }
      case Output::Ops:
      case Output::None:
        // The recording says which characters paper shows in their vertical form.
        recording_.SetVerticalForms(&print::SharedVerticalForms());
        return &recording_;
    }
    error = Utf8(why);
    return nullptr;
  }

  print::Device* CanvasDevice() override { return nullptr; }
  void BeginBusy() override {}
  void EndBusy() override {}
  void ShowPreview() override {}

  bool EndPrinterDocument() override {
    QString why;
    bool ok = true;
    if (printer_) ok = printer_->Finish(&why);
    if (image_) ok = image_->SavePng(QString::fromStdString(target), &why);
    if (output == Output::Ops) {
      std::string out;
      for (const print::DrawnText& d : recording_.Texts()) out += OpsLine(d);
      ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
      if (!ok) why = QStringLiteral("cannot write standard output");
    }
    if (!ok) error = Utf8(why);
    return ok;
  }

 private:
  std::unique_ptr<print::CardPrinter> printer_;
  std::unique_ptr<print::CardImage> image_;
  print::RecordingDevice recording_;
};

// Warns when a font is neither installed nor mapped to an installed font, since Qt then draws with a
// substitute of its own choice.
void WarnAboutFont(TextView font) {
  const QString name = Q(font);
  // The standard names are always mapped; asking the font database would only cost a full font scan.
  if (StandardFontNames().contains(name) || !QFont::substitutes(name).isEmpty()) return;
  if (QFontDatabase::hasFamily(name)) return;
  std::fprintf(stderr, "roviva print: the font '%s' is not installed; a substitute font draws the card\n",
               Utf8(name).c_str());
}

// Drops Qt's note that XDG_RUNTIME_DIR is unset, which a headless run always provokes; passes the rest on.
QtMessageHandler previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int RunPrintCommand(int argc, char** argv, const CliArgs& a) {
  CommandJob job;
  print::PostcardInput in;
  std::optional<bool> sender;
  std::optional<Text> senderZip, senderAddress1, senderAddress2, senderName;
  std::string section = kDefaultLayoutSection;
  std::string settings = a.settingsPath;
  std::optional<std::string> dpi;

  // Options that take a value, and where it goes.
  const std::map<std::string, std::function<void(const std::string&)>> valued{
      {"--zip", [&](const std::string& v) { in.zip = Arg(v); }},
      {"--address1", [&](const std::string& v) { in.address[0] = Arg(v); }},
      {"--address2", [&](const std::string& v) { in.address[1] = Arg(v); }},
      {"--office", [&](const std::string& v) { in.office = Arg(v); }},
      {"--name", [&](const std::string& v) { in.name = Arg(v); }},
      {"--honorific", [&](const std::string& v) { in.honorific = Arg(v); }},
      {"--font", [&](const std::string& v) { in.font = Arg(v); }},
      {"--sender-zip", [&](const std::string& v) { senderZip = Arg(v); }},
      {"--sender-address1", [&](const std::string& v) { senderAddress1 = Arg(v); }},
      {"--sender-address2", [&](const std::string& v) { senderAddress2 = Arg(v); }},
      {"--sender-name", [&](const std::string& v) { senderName = Arg(v); }},
      {"--section", [&](const std::string& v) { section = v; }},
      {"--settings", [&](const std::string& v) { settings = v; }},
      {"--dpi", [&](const std::string& v) { dpi = v; }},
  };
  std::optional<std::string> colors;

  auto setOutput = [&](Output o, const std::string& target) {
    if (job.output != Output::None) return false;
    job.output = o;
    job.target = target;
    return true;
  };

  for (std::size_t i = 0; i < a.args.size(); ++i) {
    std::string arg = a.args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kPrintUsage, stdout);
      return 0;
    }
    if (arg == "--sender" || arg == "--no-sender") {
      sender = arg == "--sender";
      continue;
    }
    if (arg == "--ops") {
      if (!setOutput(Output::Ops, {})) return UsageError("give only one of --pdf, --png, --printer and --ops");
      continue;
    }
    std::optional<std::string> value;
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const bool isOutput = arg == "--pdf" || arg == "--png" || arg == "--printer";
    if (!isOutput && arg != "--colors" && !valued.contains(arg)) return UsageError("unknown option '" + arg + "'");
    if (!value) {
      if (i + 1 >= a.args.size()) return UsageError(arg + " needs a value");
      value = a.args[++i];
    }
    if (isOutput) {
      if ((arg == "--pdf" || arg == "--png") && value->empty()) return UsageError(arg + " needs a file name");
      const Output o = arg == "--pdf" ? Output::Pdf : arg == "--png" ? Output::Png : Output::Printer;
      if (!setOutput(o, *value)) return UsageError("give only one of --pdf, --png, --printer and --ops");
    } else if (arg == "--colors") {
      colors = *value;
    } else {
      valued.at(arg)(*value);
    }
  }

  if (job.output == Output::None) return UsageError("say where the card goes: --pdf, --png, --printer or --ops");
  if (colors) {
    const auto parsed = ParseColors(*colors);
    if (!parsed) return UsageError("--colors needs four whole numbers separated by commas, such as 0,0,4,0");
    in.colors = *parsed;
  }
  if (dpi) {
    if (job.output != Output::Png) return UsageError("--dpi goes with --png");
    const auto v = WholeNumber<int>(*dpi);
    if (!v || *v < 50 || *v > 1200) return UsageError("--dpi needs a whole number from 50 to 1200");
    job.dpi = *v;
  }
  if (section.empty()) return UsageError("--section needs a section name");

  ProgramValues& p = Program();
  // The settings file lies beside the executable, wherever it was started from.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  SetProgramPath(!ec ? exe.string() : argc > 0 ? argv[0] : "roviva");
  if (!settings.empty()) p.settingsPath = settings;
  p.layoutSection = section;
  EnsureSettingsDefaults();
  if (ReadSetting(U"", U"VERSION").empty())
    return Failure("cannot read or create the settings file '" + p.settingsPath + "'");

  // The stored sender, as the main window shows it at start-up.
  const std::vector<Text> stored =
      ReadSettingsFrom("", U"RVPOST", {U"SASIDASI", U"ZIP", U"ADDRESS1", U"ADDRESS2", U"NAME1"});
  in.sender = sender ? *sender : stored[0] != U"0";
  in.senderZip = senderZip ? *senderZip : stored[1];
  in.senderAddress[0] = senderAddress1 ? *senderAddress1 : stored[2];
  in.senderAddress[1] = senderAddress2 ? *senderAddress2 : stored[3];
  in.senderName = senderName ? *senderName : stored[4];

  // Fonts, printers and images need the GUI library; no window is ever shown.
  std::unique_ptr<QGuiApplication> app;
  if (job.output != Output::Ops) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(QuietHandler);
    app = std::make_unique<QGuiApplication>(argc, argv);
    InstallFontSubstitutions();
    WarnAboutFont(in.font);
  }

  print::State().printKind = print::kPrintKindPostcard;
  print::ChoosePrinter(job);
  if (!print::StartPrintJob()) return Failure(job.error);
  const std::vector<Text> notes = print::PrintPostcard(text::FromUtf8(section), in);
  print::EndPrintJob();
  const bool drew = print::State().textPrinted == 1;
  if (!print::FinishPrinter()) return Failure(job.error);
  for (const Text& note : notes) std::fprintf(stderr, "roviva print: %s\n", text::ToUtf8(note).c_str());
  if (!drew) return Failure("nothing to print: every field is empty");
  return 0;
}

}  // namespace roviva::app
