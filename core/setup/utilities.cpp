#include "core/setup/utilities.h"

#include <sys/stat.h>

namespace roviva::setup {

text::Text ExistingFileName(text::TextView path) {
  if (path.empty()) return {};
  const std::string p = text::ToUtf8(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::size_t slash = p.find_last_of('/');
  return text::FromUtf8(slash == std::string::npos ? p : p.substr(slash + 1));
}

text::Text ShortPathOf(text::TextView path) {
  if (path.empty()) return {};
  struct stat st {};
  return ::stat(text::ToUtf8(path).c_str(), &st) == 0 ? text::Text(path) : text::Text();
}

}  // namespace roviva::setup
