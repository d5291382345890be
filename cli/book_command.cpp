// roviva book: the address book's people listed, found, added, changed and deleted, for scripts.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/addressbook/book.h"
#include "core/addressbook/season.h"
#include "core/addressbook/season_summary.h"
#include "core/addressbook/work_file.h"
#include "core/bookcheck/book_check.h"
#include "core/error/errors.h"
#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "core/setup/current_season.h"
#include "core/setup/options.h"
#include "core/text/lines.h"
#include "core/text/text.h"

namespace roviva::cli {

namespace {

using addressbook::AddressBook;
using addressbook::BookSort;
using addressbook::Contact;
using text::Text;

constexpr char kBookUsage[] =
    "usage: roviva book list [--find TEXT] [--sort kana|zip|file] [--season YYYY] [--book FILE]\n"
    "       roviva book add KEY=VALUE... [--book FILE]\n"
    "       roviva book set ROW KEY=VALUE... [--book FILE]\n"
    "       roviva book delete ROW [--book FILE]\n"
    "       roviva book check [--book FILE]\n"
    "       roviva book season [YYYY] [--book FILE]\n"
    "\n"
    "Works on the address book FILE (default roviva.csv in the current folder; for an installed\n"
    "roviva, in ~/.local/share/roviva/). Every person is printed as one JSON object a line, members in\n"
    "this order: row (1 = the first person), kana, name, honorific (as printed: 様, or 御中 for a\n"
    "company, when none is stored), joint (the joint names as [{\"name\",\"honorific\"}]), office, zip,\n"
    "address1, address2, tel (電話, else 自宅電話), mail, print and mourning (true or false), mourning\n"
    "being the mark of the current season (SEASON of the settings file, else the coming New Year:\n"
    "from October the next year's; the cards of 2027 go out in December 2026), which the mourning mark\n"
    "喪中 of no year of an older book counts in.\n"
    "\n"
    "  list      prints the people, in file order unless --sort says otherwise; --find keeps those\n"
    "            whose name, kana, company, address or postal code holds TEXT; --season YYYY adds\n"
    "            the members sent (送) and received (受) of that season after mourning, which is\n"
    "            then that season's too\n"
    "  add       adds a person at the end and prints them\n"
    "  set       changes the given fields of person ROW and prints them\n"
    "  delete    deletes person ROW and prints who it was\n"
    "  check     checks every postal code against its address with the postal-code dictionary (as\n"
    "            roviva zip reads it) and prints one JSON object a line for each person whose code\n"
    "            and address disagree, members in this order: row, name, office, zip, address\n"
    "            (address lines 1 and 2), problem (missing: no code though there is an address;\n"
    "            unknown: a code the dictionary does not know; mismatch: the address begins with\n"
    "            none of the code's towns, read without a Kyoto street and, lacking a prefecture,\n"
    "            in the code's),\n"
    "            suggestion (the dictionary's code for the address, \"\" when it knows none) and\n"
    "            others (further codes of the address, usually [])\n"
    "  season    sums up the season YYYY (default: the current one) in one JSON object: season,\n"
    "            people (everybody), sent (送), received (受), both, received_only (the replies due),\n"
    "            sent_only and mourning (喪)\n"
    "\n"
    "KEY is one of kana, name, honorific, joint1, joint1-honorific, joint2, joint2-honorific, joint3,\n"
    "joint3-honorific, office, zip, address1, address2, tel, mail, print, mourning (of the current\n"
    "season), and sentYYYY, receivedYYYY, mourningYYYY for the season YYYY (sent2027=1); the marks\n"
    "take 0 or 1. Every change is written to FILE at once; lines the book cannot read are named on\n"
    "standard error and kept in the file as they are.\n"
    "\n"
    "Exit status: 0 done, 1 nothing found (no person matched, no such ROW), 2 on a usage error or a\n"
    "file that cannot be read or written. check exits with 0 when every code fits, 1 when some do not\n"
    "(they are printed), 2 on a usage error, a book that cannot be read or no dictionary.\n";

constexpr setup::OptionSpec kBookOptions[] = {{"--book", true}, {"--find", true}, {"--sort", true}, {"--season", true}};

int Usage(const error::Error& e) {
  return setup::UsageError("book", e, kBookUsage);
}

int Failed(const error::Error& e) {
  return setup::Fail("book", e);
}

std::string U8(text::TextView t) {
  return text::ToUtf8(t);
}

void Member(std::string& out, const char* name, text::TextView value) {
  out += ",\"";
  out += name;
  out += "\":";
  setup::AppendJsonString(out, U8(value));
}

// Returns the JSON line of a person: mourning of the season listed (the current one unless --season
// named another), sent and received after it when a season was named.
std::string PersonJson(std::size_t row, const Contact& c, int current, std::optional<int> season = std::nullopt) {
  std::string out = "{\"row\":" + std::to_string(row);
  Member(out, "kana", c.kana());
  Member(out, "name", c.name());
  Member(out, "honorific", addressbook::EffectiveHonorific(c));
  out += ",\"joint\":[";
  bool first = true;
  for (const addressbook::JointName& j : c.joint) {
    if (j.name.empty()) continue;
    out += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    setup::AppendJsonString(out, U8(j.name));
    out += ",\"honorific\":";
    setup::AppendJsonString(out, U8(j.honorific.empty() ? Text(U"様") : j.honorific));
    out += '}';
  }
  out += ']';
  Member(out, "office", c.office());
  Member(out, "zip", c.zip());
  Member(out, "address1", c.address1());
  Member(out, "address2", c.address2());
  Member(out, "tel", c.tel().empty() ? c.homeTel() : c.tel());
  Member(out, "mail", c.mail());
  out += c.print ? ",\"print\":true" : ",\"print\":false";
  const addressbook::SeasonMarks m = addressbook::SeasonOf(c, season.value_or(current), current);
  auto flag = [&out](const char* name, bool on) { out += std::string(",\"") + name + (on ? "\":true" : "\":false"); };
  flag("mourning", m.mourning);
  if (season) {
    flag("sent", m.sent);
    flag("received", m.received);
  }
  out += "}\n";
  return out;
}

bool Emit(const std::string& out) {
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    setup::Tell("book", error::ResultUnwritable().message);
    return false;
  }
  return true;
}

// Sets one field of a person from KEY=VALUE, a mark without a year in the current season; the usage
// error of an unknown key or value.
error::Result<void> Apply(const std::string& arg, Contact& c, int current) {
  const std::size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) return error::NotKeyValue(arg);
  const std::string key = arg.substr(0, eq);
  const std::string raw = arg.substr(eq + 1);
  if (!text::IsValidUtf8(raw)) return error::NotUtf8(key);
  const Text value = text::FromOutside(text::FromUtf8(raw));
  // The season's marks: sent2027, received2027, mourning2027, and mourning of the current season.
  for (const std::string_view mark : {"sent", "received", "mourning"}) {
    if (!key.starts_with(mark)) continue;
    const std::string_view digits = std::string_view(key).substr(mark.size());
    const std::optional<int> year =
        digits.empty() && mark == "mourning" ? std::optional<int>(current) : addressbook::ParseSeasonYear(digits);
    if (!year) break;
    if (raw != "0" && raw != "1") return error::MarkValue(key);
    addressbook::SeasonMarks m = addressbook::SeasonOf(c, *year, current);
    (mark == "sent" ? m.sent : mark == "received" ? m.received : m.mourning) = raw == "1";
    addressbook::SetSeason(c, m, current);
    return error::Ok();
  }
  if (key == "print") {
    if (raw != "0" && raw != "1") return error::MarkValue(key);
    c.print = raw == "1";
    return error::Ok();
  }
  const std::pair<const char*, Text*> fields[] = {
      {"kana", &c.kana()},
      {"name", &c.name()},
      {"honorific", &c.honorific},
      {"joint1", &c.joint[0].name},
      {"joint1-honorific", &c.joint[0].honorific},
      {"joint2", &c.joint[1].name},
      {"joint2-honorific", &c.joint[1].honorific},
      {"joint3", &c.joint[2].name},
      {"joint3-honorific", &c.joint[2].honorific},
      {"office", &c.office()},
      {"zip", &c.zip()},
      {"address1", &c.address1()},
      {"address2", &c.address2()},
      {"tel", &c.tel()},
      {"mail", &c.mail()},
  };
  for (const auto& [name, field] : fields) {
    if (key != name) continue;
    *field = value;
    return error::Ok();
  }
  if (key.starts_with("sent") || key.starts_with("received") || key.starts_with("mourning"))
    return error::SeasonKeyYear(key);
  return error::UnknownKey(key);
}

std::optional<std::size_t> RowNumber(const std::string& arg) {
  if (arg.empty() || arg.size() > 9 || arg.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::size_t n = std::stoul(arg);
  if (n == 0) return std::nullopt;
  return n;
}

// roviva book check: the people whose code and address disagree, with the dictionary's code.
int CheckBook(const AddressBook& book, const setup::RunContext& context) {
  // The dictionary of the window's settings file, its index beside it, as roviva zip reads it.
  postcode::LoadReport report;
  const postcode::Dictionary d =
      postcode::Dictionary::LoadIndexed(postcode::DictionaryFilesFromSettings(context.Settings()),
                                        postcode::IndexPathFor(context.places.settingsPath), &report);
  for (const Text& m : report.messages) setup::Tell("book", m);
  if (d.empty()) return Failed(error::NoDictionary());
  const std::vector<bookcheck::Finding> found = bookcheck::CheckBook(d, book);
  std::string out;
  for (const bookcheck::Finding& f : found) {
    const Contact c = book.Person(f.person);
    out += "{\"row\":" + std::to_string(f.person + 1);
    Member(out, "name", c.name());
    Member(out, "office", c.office());
    Member(out, "zip", c.zip());
    Member(out, "address", c.address2().empty() ? c.address1() : c.address1() + U" " + c.address2());
    out += ",\"problem\":\"";
    out += bookcheck::ProblemName(f.problem);
    out += "\",\"suggestion\":";
    setup::AppendJsonString(out, f.suggestions.empty() ? std::string() : postcode::FormatCode(f.suggestions[0]));
    out += ",\"others\":[";
    for (std::size_t k = 1; k < f.suggestions.size(); ++k) {
      if (k > 1) out += ',';
      setup::AppendJsonString(out, postcode::FormatCode(f.suggestions[k]));
    }
    out += "]}\n";
    if (out.size() >= (1u << 16)) {
      if (!Emit(out)) return 2;
      out.clear();
    }
  }
  if (!Emit(out)) return 2;
  return found.empty() ? 0 : 1;
}

}  // namespace

int RunBookCommand(const setup::CliArgs& a) {
  const error::Result<setup::CommandLine> line = setup::ReadCommandLine(kBookOptions, a.args);
  if (!line) return setup::UsageError("book", line.error(), kBookUsage);
  if (line->help) {
    std::fputs(kBookUsage, stdout);
    return 0;
  }
  auto given = [&line](std::string_view name) {
    const std::string* v = line->Value(name);
    return v ? std::optional<std::string>(*v) : std::nullopt;
  };
  const std::optional<std::string> bookFile = given("--book"), find = given("--find"), sortName = given("--sort"),
                                   seasonName = given("--season");
  std::vector<std::string> words = line->operands;
  if (words.empty()) return Usage(error::SubcommandMissing());
  const std::string sub = words.front();
  words.erase(words.begin());
  if (sub != "list" && sub != "add" && sub != "set" && sub != "delete" && sub != "check" && sub != "season")
    return Usage(error::UnknownSubcommand(sub));
  if (bookFile && bookFile->empty()) return Usage(error::EmptyFileName("--book"));
  if (sub != "list" && (find || sortName || seasonName)) return Usage(error::ListOptionsElsewhere());
  std::optional<int> listSeason, summed;
  if (seasonName) {
    listSeason = addressbook::ParseSeasonYear(std::string_view(*seasonName));
    if (!listSeason) return Usage(error::SeasonYear("--season"));
  }
  if (sub == "season") {
    if (words.size() > 1) return Usage(error::OneSeasonOnly());
    if (!words.empty()) {
      summed = addressbook::ParseSeasonYear(std::string_view(words.front()));
      if (!summed) return Usage(error::SeasonYear("season"));
      words.clear();
    }
  }
  BookSort sort = BookSort::File;
  if (sortName) {
    const auto s = addressbook::BookSortFromName(*sortName);
    if (!s) return Usage(error::UnknownSort());
    sort = *s;
  }
  if (find && !text::IsValidUtf8(*find)) return Usage(error::NotUtf8("--find"));

  std::optional<std::size_t> row;
  if (sub == "set" || sub == "delete") {
    if (words.empty()) return Usage(error::RowMissing(sub));
    row = RowNumber(words.front());
    if (!row) return Usage(error::RowNotANumber(words.front()));
    words.erase(words.begin());
  }
  if ((sub == "list" || sub == "delete" || sub == "check") && !words.empty())
    return Usage(error::NoKeyValuesTaken(sub));
  if ((sub == "add" || sub == "set") && words.empty()) return Usage(error::KeyValuesMissing(sub));
  // The current season, of the settings file or the calendar; the marks of no year are its.
  const int current = setup::CurrentSeason(a.context.Settings());
  Contact changes;
  // Checked before the file is touched, so a typing error changes nothing.
  for (const std::string& w : words)
    if (const error::Result<void> applied = Apply(w, changes, current); !applied) return Usage(applied.error());

  const bool reading = sub == "list" || sub == "check" || sub == "season";
  const std::string path = bookFile ? *bookFile : setup::WorkFilePath(a.context, !reading);
  AddressBook book;
  // A missing book is an empty one to add to.
  if (const error::Result<void> opened = book.Open(path);
      !opened && (opened.error().code != error::Code::Missing || sub != "add"))
    return Failed(opened.error());
  if (!book.badLines().empty()) {
    std::string m = U8(addressbook::BadLinesMessage(book.badLines()));
    for (std::size_t at; (at = m.find("\r\n")) != std::string::npos;) m.replace(at, 2, "\n  ");
    std::fprintf(stderr, "roviva book: %s\n", m.c_str());
  }

  if (sub == "check") return CheckBook(book, a.context);
  if (sub == "season") {
    const addressbook::SeasonSummary sum = addressbook::SummariseSeason(book, summed.value_or(current), current);
    const std::pair<const char*, std::size_t> counts[] = {{"people", sum.people},
                                                          {"sent", sum.sent},
                                                          {"received", sum.received},
                                                          {"both", sum.both},
                                                          {"received_only", sum.receivedOnly},
                                                          {"sent_only", sum.sentOnly},
                                                          {"mourning", sum.mourning}};
    std::string out = "{\"season\":" + std::to_string(sum.year);
    for (const auto& [name, n] : counts) out += std::string(",\"") + name + "\":" + std::to_string(n);
    return Emit(out + "}\n") ? 0 : 2;
  }

  if (sub == "list") {
    std::vector<char> hit = book.Matches(text::FromOutside(text::FromUtf8(find.value_or(std::string()))));
    std::string out;
    std::size_t shown = 0;
    for (const std::uint32_t p : book.Order(sort)) {
      if (!hit[p]) continue;
      out += PersonJson(p + 1, book.Person(p), current, listSeason);
      ++shown;
      if (out.size() >= (1u << 16)) {
        if (!Emit(out)) return 2;
        out.clear();
      }
    }
    if (!Emit(out)) return 2;
    return shown ? 0 : 1;
  }

  // A change written may have turned the file to UTF-8, which is told.
  auto written = [&] {
    if (book.turnedUtf8()) setup::Tell("book", addressbook::WorkFileUtf8Notice(book.utf8Row()));
  };

  if (sub == "add") {
    const error::Result<std::size_t> at = book.Add(changes);
    if (!at) return Failed(at.error());
    written();
    return Emit(PersonJson(*at + 1, book.Person(*at), current)) ? 0 : 2;
  }
  if (*row > book.size()) return Failed(error::NoSuchPerson(*row, book.size()));
  const std::size_t i = *row - 1;
  Contact c = book.Person(i);
  // A file changed meanwhile gets the change on the same person, wherever they stand now.
  if (sub == "delete") {
    if (const error::Result<void> removed = book.Remove(i); !removed) return Failed(removed.error());
    written();
    return Emit(PersonJson(book.lastPlace() + 1, c, current)) ? 0 : 2;
  }
  // Applied again on the person as stored: they were checked on an empty one above.
  for (const std::string& w : words)
    if (const error::Result<void> applied = Apply(w, c, current); !applied) return Usage(applied.error());
  if (const error::Result<void> set = book.Set(i, c); !set) return Failed(set.error());
  written();
  return Emit(PersonJson(book.lastPlace() + 1, book.Person(book.lastPlace()), current)) ? 0 : 2;
}

}  // namespace roviva::cli
