// The settings file: Windows profile format, read and written on every call, nothing cached.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/text/text.h"

namespace roviva::app {

using text::Text;
using text::TextView;

// One value to write.
struct SettingWrite {
  Text section;
  Text key;
  Text value;
};

// Returns the trimmed value (at most 254 characters) from the program's settings file, or the empty
// text; the empty section is the general section named after the program.
Text ReadSetting(TextView section, TextView key);

// Returns the trimmed value from the given file (the settings file when file is empty).
Text ReadSettingFrom(const std::string& file, TextView section, TextView key);

// Returns the values of several keys of one section with one reading of the file, each as
// ReadSettingFrom would return it (the settings file when file is empty).
std::vector<Text> ReadSettingsFrom(const std::string& file, TextView section, const std::vector<Text>& keys);

// Writes one value into the settings file, in place; returns non-zero on success. Failures are
// silent and leave the file as it was.
int WriteSetting(TextView section, TextView key, TextView value);

// Writes several values in their order with one replacement of the file; the result is the same as
// one WriteSetting call per value.
int WriteSettings(const std::vector<SettingWrite>& writes);

// Same as WriteSettings on a named file (used by tests and tools).
int WriteSettingsTo(const std::string& file, const std::vector<SettingWrite>& writes);

// The message telling the user that the settings file went out in UTF-8.
inline constexpr TextView kSettingsUtf8Notice =
    U"コードページ932(Shift-JIS)で書けない文字があるため、設定ファイルをUTF-8(BOM付き)で書き出しました。";

// Sets what a write calls, with the file's path, when a value code page 932 cannot hold moved the file
// to UTF-8 with a BOM; the file stays so afterwards, so the user hears it once. Empty: nobody is told.
void SetSettingsUtf8Notice(std::function<void(const std::string& path)> notice);

// Returns the lenient number value of a setting text: the longest leading decimal number, 0 if none.
double NumberValue(TextView t);

// Returns a number as the settings file stores positions: up to seven significant digits, with a
// leading blank for zero and above (" 38.61004", "-3", " 1E-07").
Text NumberText(double v);

}  // namespace roviva::app
