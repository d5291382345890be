#include "core/postcode/shared_dictionary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <new>
#include <system_error>

#include "core/error/errors.h"
#include "core/settings/keys.h"
#include "core/text/file_io.h"

namespace roviva::postcode {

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

std::vector<std::string> DictionaryFilesFromSettings(const settings::SettingsFile& file) {
  std::vector<std::string> files = DictionaryFiles(file.Read(settings::kGeneral, settings::kPostcodeDictionary));
  if (!file.Path().empty())
    for (std::string& f : PostDataFiles(file.Path())) files.push_back(std::move(f));
  return files;
}

std::string PostDataFolderFor(const std::string& settingsPath) {
  const std::string index = IndexPathFor(settingsPath);
  return index.substr(0, index.size() - std::string_view(".postcode-index").size()) + "-postcode/";
}

std::vector<std::string> PostDataFiles(const std::string& settingsPath) {
  std::vector<std::string> files;
  const std::string folder = PostDataFolderFor(settingsPath);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;  // ".", "..", and files being written
    struct stat st {};
    if (::stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(folder + name);
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<BroughtIn> BringInPostData(const std::vector<std::string>& files, const std::string& settingsPath) {
  std::vector<BroughtIn> out;
  const std::string folder = PostDataFolderFor(settingsPath);
  for (const std::string& file : files) {
    PostData held;
    const auto refuse = [&](const std::string& why) { out.push_back({file, error::PostDataRefused(file, why)}); };
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
      refuse("見つかりません。");
      continue;
    }
    const error::Result<std::string> bytes = text::ReadFileBytes(file, kMaxDictionaryBytes);
    if (!bytes) {
      refuse(bytes.error().code == error::Code::TooLarge ? "128 MB より大きいファイルです。" : bytes.error().why);
      continue;
    }
    Dictionary d;
    LoadReport report;
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    d.AddBytes(*bytes, name, &report);
    bool post = !report.sources.empty();
    for (const SourceInfo& s : report.sources) {
      post = post && (s.kind == SourceKind::Towns || s.kind == SourceKind::Offices);
      held.records += s.records;
      held.date = std::max(held.date, s.date);
    }
    if (!post || held.records == 0) {
      refuse(report.messages.empty() ? "日本郵便の郵便番号データではありません。"
                                     : text::ToUtf8(report.messages.front()));
      continue;
    }
    if (report.badLines > 0) {
      refuse(std::to_string(report.badLines) + " 行を読めません。");
      continue;
    }
    const std::string made = folder.substr(0, folder.size() - 1);
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      refuse("データのフォルダ「" + folder + "」に書けません。");
      continue;
    }
    if (const error::Result<void> copied = text::WriteFileAtomically(folder + name, *bytes); !copied) {
      refuse("データのフォルダ「" + folder + "」に書けません。" + copied.error().why);
      continue;
    }
    // The copy keeps the time of the download, which tells how new a plain CSV file is.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, (folder + name).c_str(), times, 0);
    out.push_back({file, held});
  }
  return out;
}

text::Text BroughtInMessage(const BroughtIn& b) {
  return b.data ? error::PostDataBroughtIn(b.file, b.data->records, b.data->date) : b.data.error().message;
}

std::string IndexPathFor(const std::string& settingsPath) {
  const std::size_t slash = settingsPath.rfind('/');
  const std::size_t dot = settingsPath.rfind('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos ? dot > 0 : dot > slash + 1);
  return settingsPath.substr(0, extension ? dot : settingsPath.size()) + ".postcode-index";
}

text::Text DataInUseText(const Dictionary& d, const LoadReport& report) {
  std::string t = "使用中の郵便番号データ: " + std::to_string(d.size()) + " 件";
  const std::string newest = NewestDate(report);
  if (!newest.empty()) t += "（最新のデータ " + newest + "）";
  for (const SourceInfo& s : report.sources) {
    const char* kind = s.kind == SourceKind::Towns
                           ? (s.monthly ? "日本郵便の町域データ（月ごとの更新）" : "日本郵便の町域データ")
                       : s.kind == SourceKind::Offices
                           ? (s.monthly ? "日本郵便の事業所データ（月ごとの更新）" : "日本郵便の事業所データ")
                           : "郵便番号辞書";
    t += "\r\n  " + s.name + ": " + kind + "、" + std::to_string(s.records) + " 件" +
         (s.date.empty() ? "" : "、" + s.date);
  }
  return text::FromUtf8(t);
}

void DictionaryLoader::Start(const std::vector<std::string>& files, const std::string& indexPath) {
  if (future_.valid()) return;
  auto load = [files, indexPath] {
    auto loaded = std::make_shared<Loaded>();
    try {
      loaded->dictionary = indexPath.empty() ? Dictionary::Load(files, &loaded->report)
                                             : Dictionary::LoadIndexed(files, indexPath, &loaded->report);
    } catch (const std::bad_alloc&) {
      // No dictionary rather than a crash of the window that waits for it.
      loaded->dictionary = Dictionary();
      loaded->report = LoadReport();
      loaded->report.messages.push_back(error::DictionaryOutOfMemory());
    }
    return std::shared_ptr<const Loaded>(std::move(loaded));
  };
  try {
    future_ = std::async(std::launch::async, load).share();
  } catch (const std::system_error&) {
    future_ = std::async(std::launch::deferred, load).share();  // read on first use instead
  }
}

bool DictionaryLoader::Ready() const {
  return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const Dictionary& DictionaryLoader::Get(const LoadReport** report) const {
  const Loaded& loaded = *future_.get();
  if (report) *report = &loaded.report;
  return loaded.dictionary;
}

}  // namespace roviva::postcode
