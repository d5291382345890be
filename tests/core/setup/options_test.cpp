#include "core/setup/options.h"

#include <gtest/gtest.h>

#include "core/error/errors.h"
#include "core/setup/command_line.h"
#include "core/text/text.h"

namespace roviva::setup {
namespace {

constexpr OptionSpec kTable[] = {{"--out", true}, {"--append"}, {"--joint", true, true}};

// Returns the options read as "name=value" words (a flag as its name), then "|" and the operands;
// the error's message when the line is refused.
std::string Read(const std::vector<std::string>& args, OperandTest operand = nullptr) {
  const error::Result<CommandLine> line = ReadCommandLine(kTable, args, operand);
  if (!line) return text::ToUtf8(line.error().message);
  std::string out = line->help ? "help " : "";
  for (const GivenOption& o : line->options) out += std::string(o.name) + (o.value.empty() ? "" : "=" + o.value) + " ";
  out += "|";
  for (const std::string& w : line->operands) out += " " + w;
  return out;
}

// A command's exit status comes from its error's code: 1 when nothing was there to do it to.
TEST(CommandErrors, ExitWithOneForNothingFoundElseTwo) {
  const std::pair<error::Error, int> cases[] = {
      {error::NoSuchPerson(3, 2), 1},         {error::PersonGone(2, "roviva.csv"), 1},
      {error::BookReplaced("roviva.csv"), 2}, {error::BookUnwritable("roviva.csv", "No space left on device"), 2},
      {error::BookMissing("roviva.csv"), 2},  {error::UnknownOption("--x"), 2},
  };
  for (const auto& [e, status] : cases) EXPECT_EQ(Fail("book", e), status) << text::ToUtf8(e.message);
}

TEST(ReadCommandLine, ReadsEveryCommandByTheSameRules) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{}, "|"},
      {{"a.csv", "--out", "w.csv", "--append"},
       "--out=w.csv --append |"
       " a.csv"},
      {{"--out=w.csv", "a.csv"}, "--out=w.csv | a.csv"},
      {{"--out=", "a"}, "--out | a"},               // an empty value is the command's to refuse
      {{"--out", "--append"}, "--out=--append |"},  // the next word is the value, whatever it is
      {{"--joint", "A", "--joint=B"}, "--joint=A --joint=B |"},
      {{"-", "--", "--out", "-x"}, "| - --out -x"},  // "-" and everything after "--" are operands
      {{"a", "--help", "--nonsense"}, "help | a"},   // help ends the reading
      {{"-h"}, "help |"},
      // Refused, with one message each, whatever the command.
      {{"--out", "a", "--out", "b"}, "--out は一度しか指定できません。"},
      {{"--append", "--append"}, "--append は一度しか指定できません。"},
      {{"a", "--out"}, "--out の後に値がありません。"},
      {{"--append=yes"}, "--append は値を取りません。"},
      {{"--outfile", "x"}, "「--outfile」というオプションはありません。"},
      {{"-o"}, "「-o」というオプションはありません。"},
      {{"--nonsense", "--help"}, "「--nonsense」というオプションはありません。"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(Read(c.args), c.expected) << joined;
  }
}

TEST(ReadCommandLine, ACommandMayTakeWordsThatLookLikeOptions) {
  const OperandTest code = [](std::string_view w) { return w.size() > 1 && w[1] >= '0' && w[1] <= '9'; };
  EXPECT_EQ(Read({"-1000001"}, code), "| -1000001");
  EXPECT_EQ(Read({"-x"}, code), "「-x」というオプションはありません。");
}

TEST(ReadCommandLine, RefusalsAreUsageErrors) {
  const error::Result<CommandLine> line = ReadCommandLine(kTable, {"--out"});
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error().code, error::Code::Usage);
}

}  // namespace
}  // namespace roviva::setup
