// roviva zip: the postal-code dictionary without windows, for scripts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "core/error/errors.h"
#include "core/postcode/dictionary.h"
#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "core/setup/options.h"
#include "core/text/text.h"

namespace roviva::cli {

namespace {

constexpr char kZipUsage[] =
    "usage: roviva zip [--company NAME] CODE-OR-ADDRESS\n"
    "       roviva zip --stdin\n"
    "       roviva zip --update FILE...\n"
    "       roviva zip --about\n"
    "\n"
    "Looks a postal code up in the postal-code dictionary and prints its towns, or looks an address\n"
    "up and prints its codes; one JSON line a candidate, the best first:\n"
    "  {\"zip\":\"100-0001\",\"address\":\"東京都千代田区千代田\",\"office\":\"\"}\n"
    "office is the company of a business code. A code may be typed in full or half width, with any\n"
    "hyphen, blanks or a leading 〒. An address gives the towns of the longest dictionary address it\n"
    "begins with; business codes are offered only when --company names the business. Several words\n"
    "are read as one address. A Kyoto street, 大字 or 字 before the town may be written or left out;\n"
    "an address without its prefecture is looked up in every prefecture.\n"
    "\n"
    "--stdin answers one query a line of standard input (a code or an address, and optionally a tab\n"
    "and a company) with one JSON line each, in order:\n"
    "  {\"query\":\"1000001\",\"found\":[{\"zip\":\"100-0001\",\"address\":\"…\",\"office\":\"\"}]}\n"
    "--update checks Japan Post's downloaded files (ken_all.zip, utf_ken_all.csv, jigyosyo.zip, the\n"
    "monthly add_YYMM, del_YYMM, jadd and jdel), copies them into the data folder beside the settings\n"
    "file and makes the index again; a file that is no such data is refused and the data in use stays.\n"
    "--about tells which data is in use and how new it is.\n"
    "\n"
    "The dictionary is the files the settings key POSTCODE_DICTIONARY names (separated by \";\"), by\n"
    "default those of the Debian package skkdic-extra, and Japan Post's files brought in with\n"
    "--update; each file is read by its content, and Japan Post's data wins for every code it holds.\n"
    "An index of it is kept beside the settings file. Problems with the files are told on standard\n"
    "error.\n"
    "\n"
    "Exit status: 0 when something was found (with --stdin and --about: when the data was there; with\n"
    "--update: when every file was brought in), 1 when nothing was (a file was refused), 2 on a usage\n"
    "error, when there is no dictionary or on too little memory.\n";

constexpr setup::OptionSpec kZipOptions[] = {{"--company", true}, {"--stdin"}, {"--update"}, {"--about"}};

// Returns the JSON array of the candidates.
std::string JsonCandidates(const std::vector<postcode::Candidate>& found) {
  std::string out = "[";
  for (const postcode::Candidate& c : found) {
    if (out.size() > 1) out += ',';
    out += "{\"zip\":";
    setup::AppendJsonString(out, postcode::FormatCode(c.code));
    out += ",\"address\":";
    setup::AppendJsonString(out, c.address);
    out += ",\"office\":";
    setup::AppendJsonString(out, c.office);
    out += "}";
  }
  return out + "]";
}

std::vector<postcode::Candidate> Lookup(const postcode::Dictionary& d, const std::string& query,
                                        const std::string& company) {
  return postcode::LooksLikeCode(query) ? d.ByCode(query) : d.ByAddress(query, company);
}

bool WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Answers the queries of standard input, one JSON line each; the answers to the lines read so far
// are written before the next read waits, so that a program talking to it line by line is answered.
int AnswerStandardInput(const postcode::Dictionary& d) {
  constexpr std::size_t kLongestLine = 64 * 1024;
  std::string pending, out;
  char buf[64 * 1024];
  bool end = false;
  while (!end) {
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return setup::Fail("zip", error::StandardInputUnreadable());
    if (n == 0) {
      end = true;
      if (!pending.empty()) pending += '\n';  // the last line without its end
    } else {
      pending.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t at = 0;
    for (std::size_t nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n', at)) {
      std::string line = pending.substr(at, nl - at);
      at = nl + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t tab = line.find('\t');
      std::string query = text::ToUtf8(text::FromUtf8(line.substr(0, tab)));
      const std::string company = tab == std::string::npos ? "" : text::ToUtf8(text::FromUtf8(line.substr(tab + 1)));
      out += "{\"query\":";
      setup::AppendJsonString(out, query);
      if (postcode::LooksLikeCode(query) && !postcode::ParseCode(query)) {
        out += ",\"found\":[],\"error\":\"a postal code has seven digits\"}\n";
        continue;
      }
      out += ",\"found\":";
      out += text::TrimView(text::FromUtf8(query)).empty() ? "[]" : JsonCandidates(Lookup(d, query, company));
      out += "}\n";
    }
    pending.erase(0, at);
    if (pending.size() > kLongestLine) {
      out += "{\"query\":\"\",\"found\":[],\"error\":\"a line longer than 64 KB\"}\n";
      const std::size_t nl = pending.find('\n');
      pending.clear();
      if (nl == std::string::npos) {
        // The rest of the long line is passed over up to its end.
        while (true) {
          const ssize_t m = ::read(STDIN_FILENO, buf, sizeof buf);
          if (m < 0 && errno == EINTR) continue;
          if (m <= 0) {
            end = true;
            break;
          }
          const void* e = std::memchr(buf, '\n', static_cast<std::size_t>(m));
          if (e) {
            const char* after = static_cast<const char*>(e) + 1;
            pending.assign(after, static_cast<std::size_t>(buf + m - after));
            break;
          }
        }
      }
    }
    if (!out.empty() && !WriteAll(out)) return setup::Fail("zip", error::ResultUnwritable());
    out.clear();
  }
  return 0;
}

const char* KindName(const postcode::SourceInfo& s) {
  switch (s.kind) {
    case postcode::SourceKind::Skk:
      return "dictionary";
    case postcode::SourceKind::Towns:
      return s.monthly ? "Japan Post towns, monthly" : "Japan Post towns";
    case postcode::SourceKind::Offices:
      return s.monthly ? "Japan Post business codes, monthly" : "Japan Post business codes";
    default:
      return "unknown";
  }
}

}  // namespace

int RunZipCommand(const setup::CliArgs& a) {
  // A word like "-1000001" is a code typed with a leading hyphen, not an option.
  const error::Result<setup::CommandLine> line =
      setup::ReadCommandLine(kZipOptions, a.args, [](std::string_view word) { return postcode::LooksLikeCode(word); });
  if (!line) return setup::UsageError("zip", line.error(), kZipUsage);
  if (line->help) {
    std::fputs(kZipUsage, stdout);
    return 0;
  }
  const bool fromStdin = line->Has("--stdin"), update = line->Has("--update"), about = line->Has("--about");
  std::string query;
  const std::vector<std::string> updates = update ? line->operands : std::vector<std::string>{};
  if (!update)
    for (std::size_t i = 0; i < line->operands.size(); ++i) query += (i ? " " : "") + line->operands[i];
  std::string company = line->Has("--company") ? *line->Value("--company") : std::string();
  const bool anyWord = !line->operands.empty();
  if (fromStdin + update + about > 1) return setup::UsageError("zip", error::ZipModesAlone(), kZipUsage);
  if ((fromStdin || about) && (anyWord || !company.empty()))
    return setup::UsageError("zip", error::ZipModeTakesNoQuery(), kZipUsage);
  if (update && (updates.empty() || !company.empty()))
    return setup::UsageError("zip", error::UpdateNeedsFiles(), kZipUsage);
  // Arguments are UTF-8 as typed; a stray byte becomes U+FFFD and matches nothing.
  query = text::ToUtf8(text::FromUtf8(query));
  company = text::ToUtf8(text::FromUtf8(company));
  const bool single = !fromStdin && !update && !about;
  if (single && text::TrimView(text::FromUtf8(query)).empty())
    return setup::UsageError("zip", error::OperandMissing("CODE-OR-ADDRESS"), kZipUsage);
  const bool byCode = postcode::LooksLikeCode(query);
  if (single && byCode && !postcode::ParseCode(query))
    return setup::UsageError("zip", error::CodeNotSevenDigits(query), kZipUsage);

  // The settings file where the window keeps it; the index goes beside it when its folder is there.
  const std::string& settingsPath = a.context.places.settingsPath;
  int status = 0;
  if (update) {
    for (const postcode::BroughtIn& b : postcode::BringInPostData(updates, settingsPath)) {
      setup::Tell("zip", postcode::BroughtInMessage(b));
      if (!b.data) status = 1;
    }
  }
  postcode::LoadReport report;
  const postcode::Dictionary d = postcode::Dictionary::LoadIndexed(
      postcode::DictionaryFilesFromSettings(a.context.Settings()), postcode::IndexPathFor(settingsPath), &report);
  for (const text::Text& m : report.messages) setup::Tell("zip", m);
  if (update) return status;
  if (d.empty()) return setup::Fail("zip", error::NoDictionary());
  if (fromStdin) return AnswerStandardInput(d);
  std::string out;
  if (about) {
    const std::string newest = postcode::NewestDate(report);
    out = "postal-code data: " + std::to_string(d.size()) + " towns and businesses" +
          (newest.empty() ? "" : ", the newest of " + newest) + "\n";
    for (const postcode::SourceInfo& s : report.sources)
      out += "  " + s.name + ": " + KindName(s) + ", " + std::to_string(s.records) + " records" +
             (s.date.empty() ? "" : ", " + s.date) + "\n";
  } else {
    for (const postcode::Candidate& c : Lookup(d, query, company)) {
      out += "{\"zip\":";
      setup::AppendJsonString(out, postcode::FormatCode(c.code));
      out += ",\"address\":";
      setup::AppendJsonString(out, c.address);
      out += ",\"office\":";
      setup::AppendJsonString(out, c.office);
      out += "}\n";
    }
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return setup::Fail("zip", error::ResultUnwritable());
  // Standard output stays empty for scripts; a person at the prompt is told why nothing came.
  if (out.empty())
    return setup::Fail("zip", byCode ? error::CodeNotFound(postcode::FormatCode(*postcode::ParseCode(query)))
                                     : error::AddressNotFound(query));
  return 0;
}

}  // namespace roviva::cli
