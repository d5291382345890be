// The settings file: Windows profile format, read and written on every call, nothing cached.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/error/result.h"
#include "core/text/text.h"

namespace roviva::settings {

using text::Text;
using text::TextView;

// One value to write.
struct SettingWrite {
  Text section;
  Text key;
  Text value;
};

// What a write did besides writing.
struct SettingsWritten {
  // The file went out in UTF-8 with a BOM for the first time, because a value needs a character code
  // page 932 cannot hold; it stays so afterwards, so the user is told this once.
  bool turnedUtf8 = false;
};

// One settings file, named by its path; it is opened for every call and closed again, nothing of it
// is cached. The empty section name means the general section, whose name is given here.
class SettingsFile {
 public:
  SettingsFile(std::string path, Text generalSection) : path_(std::move(path)), general_(std::move(generalSection)) {}

  const std::string& Path() const { return path_; }
  const Text& GeneralSection() const { return general_; }

  // Returns the trimmed value (at most 254 characters), or the empty text when the file, the section
  // or the key does not exist.
  Text Read(TextView section, TextView key) const;

  // Returns the values of several keys of one section with one reading of the file, each as Read
  // would return it.
  std::vector<Text> Read(TextView section, const std::vector<Text>& keys) const;

  // Writes one value in place; a failure leaves the file as it was.
  error::Result<SettingsWritten> Write(TextView section, TextView key, TextView value) const;

  // Writes several values in their order with one replacement of the file; the result is the same as
  // one Write call per value.
  error::Result<SettingsWritten> Write(const std::vector<SettingWrite>& writes) const;

 private:
  std::string path_;
  Text general_;
};

// The message telling the user that the settings file went out in UTF-8.
inline constexpr TextView kSettingsUtf8Notice =
    U"コードページ932(Shift-JIS)で書けない文字があるため、設定ファイルをUTF-8(BOM付き)で書き出しました。";

// Returns the lenient number value of a setting text: the longest leading decimal number, 0 if none.
double NumberValue(TextView t);

// Returns a number as the settings file stores positions: up to seven significant digits, with a
// leading blank for zero and above (" 38.61004", "-3", " 1E-07").
Text NumberText(double v);

}  // namespace roviva::settings
