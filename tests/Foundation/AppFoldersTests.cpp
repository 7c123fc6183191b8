#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/OwnedFolder.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

TEST(AppFolders, TemporaryFolderIsPrivateAndOnTheDiskWithTheCaches) {
    TestSupport::ScratchFolder scratch;
    const std::string text = NSTemporaryDirectory();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '/');
    const fs::path folder = temporaryFolder();
    EXPECT_EQ(folder, environmentPath("XDG_CACHE_HOME") / "velmora-pro" / "tmp")
        << "never the runtime folder, a small memory-backed file system on most desktops";
    EXPECT_EQ(text, folder.string() + "/");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_NE(fs::canonical(folder), fs::canonical(fs::temp_directory_path()));

    chmod(folder.c_str(), 0755);
    temporaryFolder();
    EXPECT_EQ(modeOf(folder), 0700u) << "a loosened mode is tightened again";
}

TEST(AppFolders, WithoutTheCacheFolderTheTemporaryFolderIsAFreshPrivateOneOfItsOwn) {
    TestSupport::ScratchFolder scratch;
    const fs::path cacheTemporary = environmentPath("XDG_CACHE_HOME") / "velmora-pro" / "tmp";
    fs::create_directories(cacheTemporary.parent_path());
    std::ofstream(cacheTemporary) << "in the way";
    // A TMPDIR that names no folder is passed over for /tmp rather than ending the process.
    setenv("TMPDIR", (scratch / "missing").c_str(), 1);
    const fs::path lastResort = temporaryFolder();
    unsetenv("TMPDIR");
    EXPECT_EQ(lastResort.parent_path(), fs::path("/tmp"));
    EXPECT_EQ(lastResort.filename().string().rfind("velmora-pro-", 0), 0u) << lastResort;
    EXPECT_EQ(modeOf(lastResort), 0700u);
    EXPECT_EQ(temporaryFolder(), lastResort) << "the same folder for the whole process";
    fs::remove_all(lastResort);
}

// Every folder of ours, from the table the application opens them from, with a link to a folder of
// the user's planted in its place and then with a folder of another user there: refused (the
// temporary folder passes over it for a fresh one), saying which folder and why, and nothing is
// written through it or listed from it.
TEST(AppFolders, EveryFolderOfOursRefusesAPlantedLinkAndAFolderOfAnotherUser) {
    enum class Planted { link, anotherUsersFolder };
    std::vector<Planted> plantings{Planted::link};
    if (geteuid() == 0) // giving a folder to another user needs root
        plantings.push_back(Planted::anotherUsersFolder);
    for (const AppFolder folder : everyAppFolder()) {
        for (const Planted planted : plantings) {
            TestSupport::ScratchFolder scratch;
            const fs::path place = appFolderPlace(folder);
            ASSERT_TRUE(openAppFolder(folder)) << place;
            ASSERT_EQ(*openAppFolder(folder), place);
            fs::remove_all(place);
            fs::path planter = scratch / "user's folder";
            if (planted == Planted::link) {
                fs::create_directories(planter);
                fs::create_directory_symlink(planter, place);
            } else {
                planter = place;
                fs::create_directories(planter);
                ASSERT_EQ(chown(planter.c_str(), 65534, 65534), 0);
            }
            std::ofstream(planter / "letter") << "mine";
            const std::string what = place.string() + (planted == Planted::link ? " (link)" : " (not ours)");

            std::string refusal;
            const auto opened = openAppFolder(folder, &refusal);
            if (folder == AppFolder::temporary) {
                ASSERT_TRUE(opened) << what;
                EXPECT_NE(fs::canonical(*opened), fs::canonical(planter)) << what;
                EXPECT_FALSE(fs::exists(*opened / "letter")) << what << ": nothing listed from it";
            } else {
                EXPECT_FALSE(opened) << what;
                EXPECT_EQ(appFolder(folder), unusableFolder()) << what;
                const std::string reason =
                    planted == Planted::link ? "it is a symbolic link" : "it belongs to another user";
                EXPECT_EQ(refusal,
                          "The folder \u201C" + place.string() + "\u201D cannot be used: " + reason + ".");
            }
            std::ofstream(appFolder(folder) / "written") << "x";
            EXPECT_FALSE(fs::exists(planter / "written")) << what << ": written through";
            EXPECT_EQ(planted == Planted::link, fs::is_symlink(place)) << what << ": left as it was";
            if (opened && folder == AppFolder::temporary)
                fs::remove_all(*opened);
        }
    }
}

TEST(AppFolders, ARelativeRuntimeFolderIsIgnoredForTheFoldersKeptThere) {
    TestSupport::ScratchFolder scratch;
    setenv("XDG_RUNTIME_DIR", "rt", 1); // relative: ignored, as the XDG rules say
    EXPECT_FALSE(userRuntimeDirectory());
    EXPECT_EQ(appFolder(AppFolder::pasteboard), environmentPath("XDG_CACHE_HOME") / "velmora-pro.pasteboard");
    EXPECT_EQ(appFolder(AppFolder::instance), environmentPath("XDG_CACHE_HOME") / "velmora-pro.instance");
    EXPECT_FALSE(fs::exists("rt"));
}

TEST(AppFolders, TheUnusableFolderCannotBeWrittenEvenByRoot) {
    std::error_code code;
    EXPECT_FALSE(fs::create_directories(unusableFolder() / "x", code));
    EXPECT_FALSE(std::ofstream(unusableFolder() / "file").is_open());
}
