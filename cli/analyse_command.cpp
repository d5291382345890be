// roviva analyse: the clipboard analysis of a file or of standard input, for scripts and checks.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "core/analyser/analyser.h"
#include "core/error/errors.h"
#include "core/setup/options.h"
#include "core/text/file_io.h"
#include "core/text/file_text.h"
#include "core/text/lines.h"

namespace roviva::cli {

namespace {

constexpr char kAnalyseUsage[] =
    "usage: roviva analyse [--tag TAG] [FILE]\n"
    "\n"
    "Analyses an address block as the clipboard button does and prints its fields.\n"
    "FILE (or standard input when FILE is missing or \"-\") is read as UTF-8 or UTF-16 with a BOM,\n"
    "UTF-8, or code page 932; its line ends may be LF, CR LF or CR. FILE must be a regular file; at most\n"
    "16 MB are read (no address block comes near it).\n"
    "\n"
    "Without --tag: one JSON object (UTF-8) with the members TOP ZIP ADDRESS1 ADDRESS2 OFFICE ID KANA\n"
    "NAME TEL FAX MAIL URL DATE POST SHOPDATE SHOPTIME SHOPMICHI SHOPCAR SHOPCATEGORY CRLF and \"\"\n"
    "(the lines no field took, joined by spaces), in this order.\n"
    "With --tag TAG: only that field, followed by a line feed; an unknown tag gives an empty line.\n"
    "\n"
    "Exit status: 0 on success, 2 on a usage error, a file that cannot be read or is too large, or\n"
    "too little memory.\n";

constexpr setup::OptionSpec kAnalyseOptions[] = {{"--tag", true}};

}  // namespace

int RunAnalyseCommand(const setup::CliArgs& a) {
  const error::Result<setup::CommandLine> line = setup::ReadCommandLine(kAnalyseOptions, a.args);
  if (!line) return setup::UsageError("analyse", line.error(), kAnalyseUsage);
  if (line->help) {
    std::fputs(kAnalyseUsage, stdout);
    return 0;
  }
  if (line->operands.size() > 1) return setup::UsageError("analyse", error::TooManyOperands("FILE"), kAnalyseUsage);
  std::optional<std::string> tag, file;
  if (const std::string* t = line->Value("--tag")) tag = *t;
  if (!line->operands.empty()) file = line->operands[0];

  const bool named = file && *file != "-";
  const std::string name = named ? *file : "標準入力";
  // Standard input may be a pipe or a device: it is read to its end, up to the same limit.
  error::Result<std::string> read =
      named ? text::ReadFileBytes(*file, text::kMaxTextBytes) : text::ReadStandardInput(text::kMaxTextBytes);
  if (!read)
    return setup::Fail("analyse", read.error().code == error::Code::TooLarge
                                      ? error::InputTooLarge(name)
                                      : error::FileUnreadable(name, read.error().why));
  std::string bytes = std::move(*read);

  text::DecodedFile decoded = text::DecodeFileBytes(bytes);
  if (!decoded.ok) setup::Tell("analyse", error::UndecodableBytes(name));
  // Only one form of the text is kept at a time, so a long line costs a few times its size.
  std::string().swap(bytes);
  // The decoded text has its neighbours replaced already; only the line ends are left to make CR LF.
  text::Text input = text::ToCrLf(decoded.text);
  text::Text().swap(decoded.text);
  const analyser::Analysis analysis = analyser::AnalyzeAll(input);

  std::string out;
  if (tag) {
    out = text::ToUtf8(analysis.Get(text::FromOutside(text::FromUtf8(*tag))));
    out += '\n';
  } else {
    out += '{';
    bool first = true;
    for (text::TextView t : analyser::kTags) {
      if (!first) out += ',';
      first = false;
      setup::AppendJsonString(out, text::ToUtf8(t));
      out += ':';
      setup::AppendJsonString(out, text::ToUtf8(analysis.Get(t)));
    }
    out += "}\n";
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return setup::Fail("analyse", error::ResultUnwritable());
  return 0;
}

}  // namespace roviva::cli
