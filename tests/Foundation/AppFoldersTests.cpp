/*
 * Checks where the application's folders are placed, who may own them and what happens when a
 * place cannot be used. Each test that depends on the environment builds a scratch folder first,
 * then reads the XDG variables and bends one thing: a variable, a mode, an owner or a planted
 * link. The folder functions are then called in the same process, so later calls also show which
 * answers are worked out afresh and which are kept. Environment variables, the log sink and the
 * last-resort temporary folder are shared by the whole process, so their order of setting, use and
 * clearing matters. Cases with another user's folder run only as root.
 */
#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/LastResortTemporaryFolder.h"
#include "Foundation/Log.h"
#include "Foundation/OwnedFolder.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Foundation;
namespace fs = std::filesystem;

namespace {

// The variable must be set, because building a path from the null pointer getenv gives for a
// missing one is undefined.
fs::path environmentPath(const char* name) {
    return fs::path(std::getenv(name));
}

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// and keeps the permission, set-id and sticky bits: 040700 for a private folder becomes 0700. If
// lstat fails, the zeroed struct gives 0 and the test goes on with a recorded failure.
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
    // The home directory meant here is the application's folder in the cache, not $HOME, since its
    // Library must equal the one above.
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
    // The text $HOME is written literally, so the reader of the file has to expand it. The
    // temporary stream closes at the end of the statement, which puts the line on disk before the
    // next lookup. That lookup must differ from the one above, so the answer may not be remembered
    // between calls.
    std::ofstream(environmentPath("XDG_CONFIG_HOME") / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(documentsFolder(), home / "Papers" / "Velmora Pro");
}

// A temporary folder made in the system's goes at the end of its process, and what an earlier
// process of ours left there goes at the next start: only folders of this user's, never through a
// link, and never one of a process that still runs.
TEST(AppFolders, TemporaryFoldersInTheSystemsGoWithTheirProcess) {
    TestSupport::ScratchFolder scratch;
    const auto system = scratch / "system tmp";
    fs::create_directories(system);
    setenv("TMPDIR", system.c_str(), 1);
    const auto made = lastResortTemporaryFolder();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent_path(), system);
    // With a file inside, removing the folder only works if its contents go too.
    std::ofstream(*made / "render.wav") << "x";
    removeLastResortTemporaryFolder();
    EXPECT_FALSE(fs::exists(*made));

    // A process that ran and ended.
    const pid_t ended = fork();
    // _exit leaves the child without running the exit handlers or flushing the buffers it
    // inherited from the test program.
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // Reaping the child matters: until then it stays a zombie whose process number still counts as
    // existing.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const auto dead = "velmora-pro-" + std::to_string(ended) + "-Ab12Cd";
    // The parent process stands for another running program, so the sweep can't pass by sparing
    // only its own number.
    const auto live = "velmora-pro-" + std::to_string(getppid()) + "-Ab12Cd";
    // The three names without a process number differ in content and age: Ab12Cd is empty and old,
    // Ef34Gh is old but holds a file, Ij56Kl is empty and new. Only the first may go.
    for (const auto& name : {dead, live, std::string("velmora-pro-Ab12Cd"), std::string("velmora-pro-Ef34Gh"),
                             std::string("velmora-pro-Ij56Kl")})
        fs::create_directories(system / name);
    std::ofstream(system / dead / "render.wav") << "left";
    std::ofstream(system / live / "render.wav") << "in use";
    std::ofstream(system / "velmora-pro-Ef34Gh" / "letter") << "not ours to judge";
    const auto users = scratch / "user's folder";
    fs::create_directories(users);
    std::ofstream(users / "letter") << "mine";
    // The link carries the ended process's number, so nothing but its being a link keeps it from
    // the sweep. The folder below differs likewise only in its owner.
    fs::create_directory_symlink(users, system / ("velmora-pro-" + std::to_string(ended) + "-Zz99Yy"));
    const auto anotherUsers = system / ("velmora-pro-" + std::to_string(ended) + "-Xx88Ww");
    if (geteuid() == 0) { // giving a folder to another user needs root
        fs::create_directories(anotherUsers);
        ASSERT_EQ(chown(anotherUsers.c_str(), 65534, 65534), 0);
    }

    // Must come after the letter is written, because adding an entry to a folder renews its
    // modification time.
    for (const auto& name : {"velmora-pro-Ab12Cd", "velmora-pro-Ef34Gh"})
        fs::last_write_time(system / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // /tmp is swept as well, where other processes' leftovers may lie.
    EXPECT_GE(removeLeftOverTemporaryFolders(), 2);
    unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(system / dead));
    EXPECT_FALSE(fs::exists(system / "velmora-pro-Ab12Cd")) << "an empty one of an earlier kind";
    EXPECT_TRUE(fs::exists(system / live / "render.wav"));
    EXPECT_TRUE(fs::exists(system / "velmora-pro-Ef34Gh" / "letter"));
    EXPECT_TRUE(fs::exists(system / "velmora-pro-Ij56Kl")) << "one that may be in use";
    EXPECT_TRUE(fs::exists(users / "letter")) << "nothing removed through a link";
    EXPECT_TRUE(fs::is_symlink(system / ("velmora-pro-" + std::to_string(ended) + "-Zz99Yy")));
    // As root the folder was made and must remain; otherwise it was never made, so both sides are
    // false.
    EXPECT_EQ(fs::exists(anotherUsers), geteuid() == 0) << "another user's stays";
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

    // The call after this is made only for its effect on the mode, so the check has to happen on
    // every call and not just when the folder is created.
    chmod(folder.c_str(), 0755);
    temporaryFolder();
    EXPECT_EQ(modeOf(folder), 0700u) << "a loosened mode is tightened again";
}

TEST(AppFolders, WithoutTheCacheFolderTheTemporaryFolderIsAFreshPrivateOneOfItsOwn) {
    TestSupport::ScratchFolder scratch;
    const fs::path cacheTemporary = environmentPath("XDG_CACHE_HOME") / "velmora-pro" / "tmp";
    fs::create_directories(cacheTemporary.parent_path());
    // A plain file at the folder's place keeps a directory from being made there, even for root,
    // whom a mode would not stop.
    std::ofstream(cacheTemporary) << "in the way";
    // A TMPDIR that names no folder is passed over for /tmp rather than ending the process.
    setenv("TMPDIR", (scratch / "missing").c_str(), 1);
    const fs::path lastResort = temporaryFolder();
    unsetenv("TMPDIR");
    EXPECT_EQ(lastResort.parent_path(), fs::path("/tmp"));
    EXPECT_EQ(lastResort.filename().string().rfind("velmora-pro-", 0), 0u) << lastResort;
    EXPECT_EQ(modeOf(lastResort), 0700u);
    // TMPDIR has changed since the first call, yet the answer must not.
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
    // Each folder and planting gets its own scratch folder, so one refusal can't affect the next
    // case.
    for (const AppFolder folder : everyAppFolder()) {
        for (const Planted planted : plantings) {
            TestSupport::ScratchFolder scratch;
            const fs::path place = appFolderPlace(folder);
            // Opening the folder twice before planting shows that the place is usable, so a later
            // refusal comes from what was planted.
            ASSERT_TRUE(openAppFolder(folder)) << place;
            ASSERT_EQ(*openAppFolder(folder), place);
            fs::remove_all(place);
            // Names the folder that must stay untouched: the link's target in one case, the place
            // itself in the other.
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
            // For a refused folder this path lies in the unusable folder and the stream just fails
            // to open; for the temporary one the file lands in the fresh folder.
            std::ofstream(appFolder(folder) / "written") << "x";
            EXPECT_FALSE(fs::exists(planter / "written")) << what << ": written through";
            // An equality covers both cases: the link must still be a link, and the other user's
            // folder must not have become one.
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
    // A relative path would have been resolved against the working directory, so nothing may
    // appear there.
    EXPECT_FALSE(fs::exists("rt"));
}

// The base-directory rules ask for a runtime folder of the user's own with mode 0700: another is
// passed over, with one line that says why, for the private folders in the cache folder.
TEST(AppFolders, ARuntimeFolderNotTheUsersOwnAloneIsPassedOverForTheCacheFolder) {
    enum class Wrong { open, anotherUsers };
    std::vector<Wrong> wrongs{Wrong::open};
    if (geteuid() == 0) // giving a folder to another user needs root
        wrongs.push_back(Wrong::anotherUsers);
    for (const auto wrong : wrongs) {
        TestSupport::ScratchFolder scratch;
        std::vector<std::string> lines;
        // The sink holds a reference to lines, so it has to be cleared before that vector goes out
        // of scope at the end of the pass.
        Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
        const auto runtime = environmentPath("XDG_RUNTIME_DIR");
        if (wrong == Wrong::open)
            fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        else
            ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(userRuntimeDirectory());
        EXPECT_EQ(appFolder(AppFolder::pasteboard),
                  environmentPath("XDG_CACHE_HOME") / "velmora-pro.pasteboard");
        EXPECT_EQ(appFolder(AppFolder::instance), environmentPath("XDG_CACHE_HOME") / "velmora-pro.instance");
        Foundation::setLogSink(nullptr);
        EXPECT_TRUE(fs::is_empty(runtime)) << "nothing made in it";
        // Three lookups above met the same bad folder but may log only one line. As root, the
        // second pass expects a line of its own for its different reason.
        ASSERT_EQ(lines.size(), 1u) << "said once";
        EXPECT_EQ(lines[0],
                  "The runtime folder \u201C" + runtime.string() +
                      "\u201D ($XDG_RUNTIME_DIR) cannot be used: " +
                      (wrong == Wrong::open ? "its mode is 0755, not 0700" : "it belongs to another user") +
                      "; the cache folder serves in its place.");
    }
}

TEST(AppFolders, TheUnusableFolderCannotBeWrittenEvenByRoot) {
    std::error_code code;
    // Root passes permission bits, so a mode alone could not make this fail. The error_code
    // overload returns false where the other would throw.
    EXPECT_FALSE(fs::create_directories(unusableFolder() / "x", code));
    EXPECT_FALSE(std::ofstream(unusableFolder() / "file").is_open());
}
