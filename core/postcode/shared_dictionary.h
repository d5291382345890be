// Reading the postal-code dictionary in a thread of its own, so that no window waits for it, and
// the dictionary files a settings file names.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/error/result.h"
#include "core/postcode/dictionary.h"
#include "core/settings/settings_file.h"
#include "core/text/text.h"

namespace roviva::postcode {

// Returns the files a value of the settings key names, or the default files when it names none.
std::vector<std::string> DictionaryFiles(text::TextView settingValue);

// Returns the files the settings file names (settings::kPostcodeDictionary of its general section),
// then the Japan Post files brought into the data folder beside it, in the order of their names.
std::vector<std::string> DictionaryFilesFromSettings(const settings::SettingsFile& file);

// Returns where the index of the dictionary is kept for a settings file: beside it, named after it.
std::string IndexPathFor(const std::string& settingsPath);

// Returns the folder beside a settings file that Japan Post's files are brought into, ending in "/".
std::string PostDataFolderFor(const std::string& settingsPath);

// Returns the regular files of the data folder, in the order of their names.
std::vector<std::string> PostDataFiles(const std::string& settingsPath);

// What a file of Japan Post's data brought in holds.
struct PostData {
  std::size_t records = 0;  // records of Japan Post's data read from it
  std::string date;         // its newest data
};

// What bringing one file in gave: what it holds once checked and copied, or error::PostDataRefused
// with why.
struct BroughtIn {
  std::string file;  // as given
  error::Result<PostData> data;
};

// Returns what the user is told of a file brought in: what it holds, or why it was refused.
text::Text BroughtInMessage(const BroughtIn& b);

// Checks Japan Post's files (KEN_ALL.CSV, utf_ken_all.csv, JIGYOSYO.CSV, the monthly files, or the
// zip archives they come in) and copies the sound ones into the data folder of the settings file,
// where they replace a file of the same name; a file that is no such data, holds none or has a line
// that cannot be read is refused and the data in use stays. Returns one outcome a file, in order.
std::vector<BroughtIn> BringInPostData(const std::vector<std::string>& files, const std::string& settingsPath);

// Returns what the window tells of the data in use, Japanese, lines joined by CR LF: how many towns
// and businesses, the newest data's date, and each file with what it holds.
text::Text DataInUseText(const Dictionary& d, const LoadReport& report);

// One dictionary read in the background.
class DictionaryLoader {
 public:
  // Starts reading the files unless a reading has started already; with an index path the index
  // file is used and kept (Dictionary::LoadIndexed).
  void Start(const std::vector<std::string>& files, const std::string& indexPath = {});
  bool started() const { return future_.valid(); }
  // True when the reading has ended.
  bool Ready() const;
  // Returns the dictionary, waiting for the reading to end; Start must have been called. The
  // report tells what went wrong, if anything.
  const Dictionary& Get(const LoadReport** report = nullptr) const;

 private:
  struct Loaded {
    Dictionary dictionary;
    LoadReport report;
  };
  std::shared_future<std::shared_ptr<const Loaded>> future_;
};

}  // namespace roviva::postcode
