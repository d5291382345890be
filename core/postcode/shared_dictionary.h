// The program's one postal-code dictionary: the files the settings name, read once, in the
// background, so that no window waits for it.
#pragma once

#include <string>
#include <vector>

#include "core/postcode/dictionary.h"
#include "core/text/text.h"

namespace roviva::postcode {

// The settings key (general section) naming the dictionary files, separated by ";".
inline constexpr char32_t kFilesKey[] = U"POSTCODE_DICTIONARY";

// Returns the files a value of the settings key names, or the default files when it names none.
std::vector<std::string> DictionaryFiles(text::TextView settingValue);

// Returns the files the settings file names (the program's settings file when file is empty).
std::vector<std::string> DictionaryFilesFromSettings(const std::string& settingsFile = {});

// Returns where the index of the dictionary is kept for a settings file: beside it, named after it.
std::string IndexPathFor(const std::string& settingsPath);

// Starts reading the files in a thread of its own unless a reading has started already; later
// calls are ignored. With an index path the index file is used and kept (Dictionary::LoadIndexed).
void StartLoadingDictionary(const std::vector<std::string>& files, const std::string& indexPath = {});

// Returns true when the reading has ended (or was never started).
bool DictionaryReady();

// Returns the dictionary, waiting for the reading to end; starts it with the files of the settings
// and the index beside them when none was started. The report tells what went wrong, if anything.
const Dictionary& SharedDictionary(const LoadReport** report = nullptr);

// Checks a code against an address with the program's dictionary (waits for it when it is still
// being read).
CheckResult CheckPostcode(text::TextView zip, text::TextView address);

}  // namespace roviva::postcode
