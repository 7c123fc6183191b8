#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using namespace Foundation;
namespace fs = std::filesystem;

namespace {

fs::path environmentPath(const char* name) {
    return fs::path(std::getenv(name));
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

} // namespace

TEST(AppFolders, FollowTheXdgBaseDirectories) {
    TestSupport::ScratchFolder scratch;
    const fs::path cache = environmentPath("XDG_CACHE_HOME") / "velmora-pro";
    EXPECT_EQ(applicationSettingsFolder(), environmentPath("XDG_CONFIG_HOME") / "velmora-pro");
    EXPECT_EQ(libraryFolder(), cache / "Library");
    EXPECT_EQ(cachesFolder(), cache / "Library" / "Caches");
    EXPECT_EQ(fs::path(NSHomeDirectory()) / "Library", libraryFolder());
    EXPECT_EQ(documentsFolder(), environmentPath("XDG_DOCUMENTS_DIR") / "Velmora Pro");
    EXPECT_TRUE(fs::is_directory(documentsFolder()));

    auto& files = FileManager::defaultManager();
    EXPECT_EQ(files.urlForDirectory(SearchPathDirectory::cachesDirectory)->path(), cachesFolder().string());
    EXPECT_EQ(files.urlForDirectory(SearchPathDirectory::documentDirectory)->path(),
              documentsFolder().string());
}

TEST(AppFolders, DocumentsComeFromXdgUserDirsWhenTheVariableIsUnset) {
    TestSupport::ScratchFolder scratch;
    unsetenv("XDG_DOCUMENTS_DIR");
    const fs::path home = environmentPath("HOME");
    EXPECT_EQ(documentsFolder(), home / "Documents" / "Velmora Pro") << "no user-dirs file: ~/Documents";

    fs::create_directories(home / "Papers");
    std::ofstream(environmentPath("XDG_CONFIG_HOME") / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(documentsFolder(), home / "Papers" / "Velmora Pro");
}

TEST(AppFolders, TemporaryFolderIsPrivate) {
    TestSupport::ScratchFolder scratch;
    const std::string text = NSTemporaryDirectory();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '/');
    const fs::path folder = temporaryFolder();
    EXPECT_EQ(folder, environmentPath("XDG_RUNTIME_DIR") / "velmora-pro");
    EXPECT_EQ(text, folder.string() + "/");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_NE(fs::canonical(folder), fs::canonical(fs::temp_directory_path()));

    chmod(folder.c_str(), 0755);
    temporaryFolder();
    EXPECT_EQ(modeOf(folder), 0700u) << "a loosened mode is tightened again";
}

TEST(AppFolders, TemporaryFolderRefusesAPlantedLinkAndFallsBackToTheCache) {
    TestSupport::ScratchFolder scratch;
    const fs::path runtime = environmentPath("XDG_RUNTIME_DIR");
    fs::create_directories(scratch / "elsewhere");
    fs::create_directory_symlink(scratch / "elsewhere", runtime / "velmora-pro");
    const fs::path fallback = environmentPath("XDG_CACHE_HOME") / "velmora-pro" / "tmp";
    EXPECT_EQ(temporaryFolder(), fallback);

    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(temporaryFolder(), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u);

    // Neither usable: a private folder of its own inside the system one, never the system one.
    fs::remove(fallback);
    std::ofstream(fallback) << "in the way";
    const fs::path lastResort = temporaryFolder();
    EXPECT_EQ(lastResort.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(lastResort.filename().string().rfind("velmora-pro-", 0), 0u) << lastResort;
    EXPECT_EQ(modeOf(lastResort), 0700u);
    EXPECT_EQ(temporaryFolder(), lastResort) << "the same folder for the whole process";
    fs::remove_all(lastResort);
}
