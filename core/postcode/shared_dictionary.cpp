#include "core/postcode/shared_dictionary.h"

#include <future>
#include <mutex>

#include "core/settings/program.h"
#include "core/settings/settings_file.h"

namespace roviva::postcode {

namespace {

struct Loaded {
  Dictionary dictionary;
  LoadReport report;
};

std::mutex& Guard() {
  static std::mutex m;
  return m;
}

std::shared_future<Loaded*>& Future() {
  static std::shared_future<Loaded*> f;
  return f;
}

}  // namespace

std::vector<std::string> DictionaryFiles(text::TextView settingValue) {
  std::vector<std::string> files;
  const std::string value = text::ToUtf8(settingValue);
  std::size_t at = 0;
  while (at <= value.size()) {
    std::size_t end = value.find(';', at);
    if (end == std::string::npos) end = value.size();
    std::string file = value.substr(at, end - at);
    text::TrimInPlace(file);
    if (!file.empty()) files.push_back(file);
    at = end + 1;
  }
  if (files.empty()) files.assign(std::begin(kDefaultFiles), std::end(kDefaultFiles));
  return files;
}

std::vector<std::string> DictionaryFilesFromSettings(const std::string& settingsFile) {
  return DictionaryFiles(app::ReadSettingFrom(settingsFile, U"", kFilesKey));
}

std::string IndexPathFor(const std::string& settingsPath) {
  const std::size_t slash = settingsPath.rfind('/');
  const std::size_t dot = settingsPath.rfind('.');
  const std::size_t stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : settingsPath.size();
  return settingsPath.substr(0, stem) + ".postcode-index";
}

void StartLoadingDictionary(const std::vector<std::string>& files, const std::string& indexPath) {
  std::lock_guard lock(Guard());
  if (Future().valid()) return;
  Future() = std::async(std::launch::async, [files, indexPath] {
               // Lives to the end of the program, as the windows that use it do.
               auto* loaded = new Loaded;
               loaded->dictionary = indexPath.empty() ? Dictionary::Load(files, &loaded->report)
                                                      : Dictionary::LoadIndexed(files, indexPath, &loaded->report);
               return loaded;
             }).share();
}

bool DictionaryReady() {
  std::lock_guard lock(Guard());
  return !Future().valid() || Future().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const Dictionary& SharedDictionary(const LoadReport** report) {
  std::shared_future<Loaded*> f;
  {
    std::lock_guard lock(Guard());
    f = Future();
  }
  if (!f.valid()) {
    const std::string& settings = app::Program().settingsPath;
    StartLoadingDictionary(DictionaryFilesFromSettings(), settings.empty() ? std::string() : IndexPathFor(settings));
    std::lock_guard lock(Guard());
    f = Future();
  }
  Loaded* loaded = f.get();
  if (report) *report = &loaded->report;
  return loaded->dictionary;
}

CheckResult CheckPostcode(text::TextView zip, text::TextView address) {
  return CheckPostcode(SharedDictionary(), zip, address);
}

}  // namespace roviva::postcode
