#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "core/setup/command_line.h"

#include "core/error/errors.h"

namespace roviva::setup {

namespace {

// Returns the message as one line: CR LF, CR and LF each become a space.
std::string OneLine(text::TextView message) {
  std::string line;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] == U'\r' && i + 1 < message.size() && message[i + 1] == U'\n') ++i;
    line += message[i] == U'\r' || message[i] == U'\n' ? std::string(" ") : text::ToUtf8(message.substr(i, 1));
  }
  return line;
}

}  // namespace

int UsageError(const char* command, const error::Error& e, const char* usage) {
  std::fprintf(stderr, "roviva %s: %s\n\n%s", command, OneLine(e.message).c_str(), usage);
  return 2;
}

void Tell(const char* command, text::TextView message) {
  std::fprintf(stderr, "roviva %s: %s\n", command, OneLine(message).c_str());
}

int ExitStatusOf(const error::Error& e) {
  return e.code == error::Code::NotFound || e.code == error::Code::Gone ? 1 : 2;
}

int Fail(const char* command, const error::Error& e) {
  Tell(command, e.message);
  return ExitStatusOf(e);
}

int OutOfMemory(const char* command) {
  return Fail(command, error::OutOfMemory());
}

int RunGuarded(const char* command, int (*run)(const CliArgs&), const CliArgs& a) {
  try {
    return run(a);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(command);
  } catch (const std::length_error&) {
    return OutOfMemory(command);
  }
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace roviva::setup
