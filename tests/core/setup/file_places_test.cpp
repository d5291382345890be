#include "core/setup/file_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/setup/run_context.h"

namespace roviva::setup {
namespace {

namespace fs = std::filesystem;

class FilePlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("roviva_places_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Makes every folder (ending in "/") and file of a layout under the root.
  void Make(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      const fs::path p = root_ / e;
      if (e.ends_with("/")) {
        fs::create_directories(p);
      } else {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
      }
    }
  }
  std::string R(const std::string& relative) const { return relative.empty() ? "" : (root_ / relative).string(); }
  fs::path root_;
};

TEST_F(FilePlacesTest, InstalledOnlyInABinFolderBesideLibRoviva) {
  struct Case {
    const char* what;
    std::vector<std::string> layout;
    const char* exe;
    HomeFolders homes;  // relative to the root; "" stays empty
    bool installed;
    const char* settings;
    const char* work;  // "" for the current folder
    const char* lock;
  };
  const std::vector<Case> cases = {
      {"build folder",
       {"build/roviva", "build/libroviva_windows.so"},
       "build/roviva",
       {"home", "", ""},
       false,
       "build/roviva.ini",
       "",
       "build/roviva.lock"},
      {"copied folder named bin, no lib/roviva",
       {"copy/bin/roviva", "copy/lib/"},
       "copy/bin/roviva",
       {"home", "", ""},
       false,
       "copy/bin/roviva.ini",
       "",
       "copy/bin/roviva.lock"},
      {"lib/roviva but the executable not in bin",
       {"usr/sbin/roviva", "usr/lib/roviva/"},
       "usr/sbin/roviva",
       {"home", "", ""},
       false,
       "usr/sbin/roviva.ini",
       "",
       "usr/sbin/roviva.lock"},
      {"lib/roviva is a file",
       {"usr/bin/roviva", "usr/lib/roviva"},
       "usr/bin/roviva",
       {"home", "", ""},
       false,
       "usr/bin/roviva.ini",
       "",
       "usr/bin/roviva.lock"},
      {"installed, default XDG folders",
       {"usr/bin/roviva", "usr/lib/roviva/"},
       "usr/bin/roviva",
       {"home", "", ""},
       true,
       "home/.config/roviva/roviva.ini",
       "home/.local/share/roviva/",
       "home/.config/roviva/roviva.lock"},
      {"installed, XDG folders set",
       {"opt/p/bin/roviva", "opt/p/lib/roviva/"},
       "opt/p/bin/roviva",
       {"home", "cfg", "dat"},
       true,
       "cfg/roviva/roviva.ini",
       "dat/roviva/",
       "cfg/roviva/roviva.lock"},
      {"installed, a roviva.ini beside it wins",
       {"usr/bin/roviva", "usr/bin/roviva.ini", "usr/lib/roviva/"},
       "usr/bin/roviva",
       {"home", "", ""},
       true,
       "usr/bin/roviva.ini",
       "home/.local/share/roviva/",
       "usr/bin/roviva.lock"},
      {"installed, a folder named roviva.ini beside it does not",
       {"usr/bin/roviva", "usr/bin/roviva.ini/", "usr/lib/roviva/"},
       "usr/bin/roviva",
       {"home", "", ""},
       true,
       "home/.config/roviva/roviva.ini",
       "home/.local/share/roviva/",
       "home/.config/roviva/roviva.lock"},
      {"installed, no home at all: beside itself",
       {"usr/bin/roviva", "usr/lib/roviva/"},
       "usr/bin/roviva",
       {"", "", ""},
       false,
       "usr/bin/roviva.ini",
       "",
       "usr/bin/roviva.lock"},
      {"installed, other executable name",
       {"usr/bin/rv2", "usr/lib/roviva/"},
       "usr/bin/rv2",
       {"home", "", ""},
       true,
       "home/.config/roviva/rv2.ini",
       "home/.local/share/roviva/",
       "home/.config/roviva/rv2.lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    Make(c.layout);
    const HomeFolders homes{R(c.homes.home), R(c.homes.xdgConfigHome), R(c.homes.xdgDataHome)};
    const std::string exe = R(c.exe);
    const FilePlaces p = DecidePlaces(exe, fs::path(exe).filename().string(), homes);
    EXPECT_EQ(p.installed, c.installed);
    EXPECT_EQ(IsInstalled(exe), std::string_view(c.what).starts_with("installed"));
    EXPECT_EQ(p.settingsPath, R(c.settings));
    EXPECT_EQ(p.workFolder, c.work[0] ? R(c.work) : "");
    EXPECT_EQ(p.lockPath, R(c.lock));
  }
}

TEST_F(FilePlacesTest, RelativeXdgFoldersAreIgnored) {
  Make({"usr/bin/roviva", "usr/lib/roviva/"});
  const FilePlaces p = DecidePlaces(R("usr/bin/roviva"), "roviva", {R("home"), "cfg", "./dat"});
  EXPECT_EQ(p.settingsPath, R("home/.config/roviva/roviva.ini"));
  EXPECT_EQ(p.workFolder, R("home/.local/share/roviva/"));
}

TEST_F(FilePlacesTest, LibrariesBesideTheExecutableThenInThePrefix) {
  EXPECT_EQ(LibraryFolders("/opt/p/bin/roviva"), (std::vector<std::string>{"/opt/p/bin", "/opt/p/lib/roviva"}));
  EXPECT_EQ(LibraryFolders("/work/build/roviva"), (std::vector<std::string>{"/work/build"}));
}

TEST_F(FilePlacesTest, MakeFoldersMakesMissingParentsForTheUserOnly) {
  const std::string deep = R("a/b/c");
  ASSERT_TRUE(MakeFolders(deep));
  struct stat st {};
  ASSERT_EQ(::stat(deep.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(MakeFolders(deep + "/"));  // an existing folder, slash or not
  Make({"file"});
  EXPECT_FALSE(MakeFolders(R("file/sub")));
}

// One context for every command and the window: the work file is where the places put it, whoever
// asks (export once looked in the current folder of an installed program).
TEST_F(FilePlacesTest, TheContextLocatesTheWorkFileAndTheSettingsOfARun) {
  Make({"usr/bin/roviva.bin", "usr/lib/roviva/", "build/roviva"});
  const HomeFolders homes{R("home"), "", ""};
  const RunContext installed = MakeRunContext(R("usr/bin/roviva.bin"), "", homes);
  EXPECT_EQ(installed.name, "roviva");  // the executable's base name without its extension
  EXPECT_EQ(installed.folder, R("usr/bin") + "/");
  EXPECT_EQ(installed.Settings().Path(), R("home/.config/roviva/roviva.ini"));
  EXPECT_EQ(installed.Settings().GeneralSection(), U"roviva");
  EXPECT_EQ(WorkFilePath(installed, false), R("home/.local/share/roviva/roviva.csv"));
  EXPECT_FALSE(fs::exists(R("home/.local/share/roviva")));  // reading makes no folder
  EXPECT_EQ(WorkFilePath(installed, true), R("home/.local/share/roviva/roviva.csv"));
  EXPECT_TRUE(fs::is_directory(R("home/.local/share/roviva")));
  // --settings moves the settings file only.
  const RunContext other = MakeRunContext(R("usr/bin/roviva.bin"), "my.ini", homes);
  EXPECT_EQ(other.Settings().Path(), "my.ini");
  EXPECT_EQ(WorkFilePath(other, false), WorkFilePath(installed, false));
  // Beside itself the program works on roviva.csv in the current folder.
  const RunContext beside = MakeRunContext(R("build/roviva"), "", homes);
  EXPECT_EQ(WorkFilePath(beside, true), "roviva.csv");
  EXPECT_EQ(beside.Settings().Path(), R("build/roviva.ini"));
}

TEST_F(FilePlacesTest, AnInstalledProgramMakesItsFoldersOrSaysWhichItCannot) {
  Make({"usr/bin/roviva", "usr/lib/roviva/", "home/"});
  EXPECT_TRUE(MakeProgramFolders(MakeRunContext(R("usr/bin/roviva"), "", {R("home"), "", ""})));
  EXPECT_TRUE(fs::is_directory(R("home/.config/roviva")));
  EXPECT_TRUE(fs::is_directory(R("home/.local/share/roviva")));
  Make({"blocked"});  // a file where the data folder's parent would be
  const auto made = MakeProgramFolders(MakeRunContext(R("usr/bin/roviva"), "", {R("home"), "", R("blocked")}));
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().code, error::Code::Unwritable);
  EXPECT_EQ(made.error().message, text::FromUtf8("フォルダ「" + R("blocked/roviva/") + "」を作れませんでした。"));
}

}  // namespace
}  // namespace roviva::setup
