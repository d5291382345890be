// Feeds arbitrary bytes as a settings file to the reader and the writer, and checks that a value
// written can be read back and that a read never changes the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "core/settings/settings_file.h"
#include "core/text/file_io.h"
#include "fuzz/check.h"
#include "fuzz/scratch_folder.h"

namespace {

const std::string& FilePath() {
  static const std::string path = roviva::fuzz::Scratch("settings_fuzz").File("roviva.ini");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace settings = roviva::settings;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = FilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  const settings::SettingsFile file(path, U"roviva");
  const auto values = file.Read(U"RVPOST_CARD", {U"YOKO", U"TATE", U"ZIP_X"});
  Check(values.size() == 3);
  for (const auto& v : values) Check(v.size() <= 254);
  Check(file.Read(U"rvpost_card", U"yoko") == values[0]);
  Check(roviva::text::ReadFileBytes(path) == bytes);  // reading leaves the file alone
  const auto sender = file.Read(U"RVPOST", std::vector<roviva::text::Text>{U"NAME1", U"FONT"});

  if (file.Write({{U"RVPOST", U"SASIDASI", U"1"}, {U"", U"VER", U"1.01.00"}})) {
    Check(file.Read(U"RVPOST", U"SASIDASI") == U"1");
    // A value of the other section written in the same batch is still there.
    Check(file.Read(U"RVPOST_CARD", {U"YOKO", U"TATE", U"ZIP_X"}) == values);
    // So is an untouched key of the section written into.
    Check(file.Read(U"RVPOST", std::vector<roviva::text::Text>{U"NAME1", U"FONT"}) == sender);
  }
  unlink(path.c_str());
  unlink((path + ".lock").c_str());
  return 0;
}
