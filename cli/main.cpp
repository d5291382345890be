#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "core/error/errors.h"

namespace {

constexpr char kUsage[] =
    "usage: roviva [--settings PATH] [COMMAND ...]\n"
    "\n"
    "Without a command the main window opens. Commands run without windows:\n"
    "  analyse [--tag TAG] [FILE]     split an address block into its fields (JSON, or one field)\n"
    "  import SOURCE [--out FILE]     import a CSV address book or a vCard file into the work file\n"
    "  export --format F TARGET       write the work file out (google-csv, vcard or book-csv)\n"
    "  txt2csv SOURCE [--out FILE]    convert a text file of people into the work file\n"
    "  list [FILE]                    show the lines of the address list\n"
    "  book list|add|set|delete|check ...\n"
    "                                 list, find, change and check the people of the address book (JSON)\n"
    "  print [OPTIONS]                print one postcard (to a printer, PDF, PNG or --ops)\n"
    "  zip CODE-OR-ADDRESS            the towns of a postal code, or the codes of an address\n"
    "\n"
    "  --settings PATH   use PATH as the settings file instead of roviva.ini beside the program\n"
    "                    (installed: ~/.config/roviva/roviva.ini)\n"
    "  COMMAND --help    explains a command\n";

// Tells an error of the front end's own command line; returns the exit status 2.
int Refuse(const roviva::error::Error& e, bool withUsage) {
  std::fprintf(stderr, "roviva: %s\n%s%s", roviva::text::ToUtf8(e.message).c_str(), withUsage ? "\n" : "",
               withUsage ? kUsage : "");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace roviva;
  namespace error = roviva::error;
  setup::CliArgs a;
  std::optional<std::string> settingsPath;
  // The options before the command, read by the rules of every command's options.
  int i = 1;
  while (i < argc) {
    const bool spaced = std::strcmp(argv[i], "--settings") == 0;
    if (!spaced && std::strncmp(argv[i], "--settings=", 11) != 0) break;
    if (settingsPath) return Refuse(error::RepeatedOption("--settings"), false);
    if (spaced && i + 1 >= argc) return Refuse(error::MissingValue("--settings"), false);
    settingsPath = spaced ? argv[i + 1] : argv[i] + 11;
    i += spaced ? 2 : 1;
  }
  // The one context of the run: every command and the window take their files from it.
  a.context = setup::RunningContext(settingsPath.value_or(std::string()));
  if (i >= argc) return cli::StartWindows(argc, argv, a.context);
  const std::string command = argv[i];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  a.args.assign(argv + i + 1, argv + argc);
  if (command == "analyse" || command == "analyze") return setup::RunGuarded("analyse", cli::RunAnalyseCommand, a);
  if (command == "import") return setup::RunGuarded("import", cli::RunImportCommand, a);
  if (command == "txt2csv") return setup::RunGuarded("txt2csv", cli::RunTxt2CsvCommand, a);
  if (command == "list") return setup::RunGuarded("list", cli::RunListCommand, a);
  if (command == "book") return setup::RunGuarded("book", cli::RunBookCommand, a);
  if (command == "export") return setup::RunGuarded("export", cli::RunExportCommand, a);
  if (command == "zip") return setup::RunGuarded("zip", cli::RunZipCommand, a);
  if (command == "print") {
    try {
      return cli::StartPrintCommand(argc, argv, a);
    } catch (const std::bad_alloc&) {
      return setup::OutOfMemory("print");
    }
  }
  return Refuse(error::UnknownCommand(command), true);
}
