/*
 * Runs the folder-clearing and import-cache functions against real files, links, pipes and locked
 * folders, then checks what is left on disk and what was logged. The fixture supplies a scratch
 * folder and collects log lines in `log`. A test lays out its files, makes the call, and reads the
 * folder back by name and content. Where a removal has to fail, a guard object locks an item for
 * the length of the test body.
 */
#include "OVBasePackage/Config/OVFileUtilities.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace OVBasePackage;

using Foundation::URL;
namespace fs = std::filesystem;

namespace {

class OVFileUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds `this`, so TearDown has to take it out before the fixture and its `log`
        // are gone.
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override { Foundation::setLogSink(nullptr); }

    // The temporary stream closes at the end of its statement, so the text is written out when the
    // helper returns. An existing file is truncated, which lets a test rewrite a source in place.
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        // Hidden entries are included. A missing folder throws, so an empty result also proves
        // that the folder exists.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path importCache() const { return Foundation::libraryFolder() / "Caches/ImportCache"; }
    URL fileURL(const std::string& name) const { return URL::fileURL((scratch / name).string()); }

    TestSupport::ScratchFolder scratch;
    std::vector<std::string> log;
};

// Makes `item` impossible to remove for as long as the guard lives: an immutable file inside it
// for root (who ignores permissions), a read-only folder for anyone else.
class Unremovable {
public:
    explicit Unremovable(const fs::path& folder) : folder_(folder), inner_(folder / "inner") {
        fs::create_directories(folder_);
        // The inner file has to exist before the lock goes on, since a read-only folder accepts no
        // new entry. While it cannot be deleted, the folder is not empty and cannot be removed
        // either.
        std::ofstream(inner_) << "x";
        if (geteuid() == 0) {
            immutable_ = setImmutable(true);
        } else {
            readOnly_ = chmod(folder_.c_str(), 0500) == 0;
        }
    }
    // Undoes just the lock that was set. The guard is a local of the test body and goes before the
    // fixture does, so the scratch folder can be deleted afterwards.
    ~Unremovable() {
        if (immutable_) {
            setImmutable(false);
        }
        if (readOnly_) {
            chmod(folder_.c_str(), 0700);
        }
    }
    bool active() const { return immutable_ || readOnly_; }

private:
    // Reads the flags first and changes one bit, so the file's other attributes survive. The file
    // is opened read-only because an immutable file refuses to be opened for writing, which would
    // stop the flag from being cleared. False means that the open or one of the two ioctl calls
    // failed.
    bool setImmutable(bool on) const {
        const int descriptor = open(inner_.c_str(), O_RDONLY);
        int flags = 0;
        bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (descriptor >= 0) {
            close(descriptor);
        }
        return done;
    }

    fs::path folder_, inner_;
    bool immutable_ = false, readOnly_ = false;
};

} // namespace

TEST_F(OVFileUtilitiesTest, ClearTempFolderEmptiesThePrivateTemporaryFolder) {
    const fs::path temporary = Foundation::temporaryFolder();
    write(scratch / "outside/keep", "keep");
    write(temporary / "tmp_conversion_input.wav", "a");
    write(temporary / ".hidden", "b");
    write(temporary / "nested/deeper/file", "c");
    fs::create_directory_symlink(scratch / "outside", temporary / "link-to-outside");

    OVFileUtilities::clearTempFolder();
    EXPECT_TRUE(namesIn(temporary).empty());
    EXPECT_EQ(read(scratch / "outside/keep"), "keep") << "a link is removed, never followed";
    struct stat info {};
    ASSERT_EQ(stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(log.empty());
}

TEST_F(OVFileUtilitiesTest, ALinkInPlaceOfAFolderIsNeitherEmptiedNorCopiedThrough) {
    write(scratch / "documents/letter.txt", "mine");
    const fs::path cacheTemporary = Foundation::applicationHomeFolder() / "tmp";
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory_symlink(scratch / "documents", cacheTemporary);
    OVFileUtilities::clearTempFolder();
    for (const auto& folder :
         {URL::fileURL(cacheTemporary.string(), true), URL::fileURL(cacheTemporary.string())})
        OVFileUtilities::clearFolder(folder);
    EXPECT_EQ(read(scratch / "documents/letter.txt"), "mine");

    const fs::path cache = Foundation::cachesFolder() / "ImportCache";
    // Creating the link fails if the name is taken, so an existing cache goes first. Both files
    // are called letter.txt: a copy through the link would turn "mine" into "picked".
    fs::remove_all(cache);
    fs::create_directory_symlink(scratch / "documents", cache);
    write(scratch / "picked/letter.txt", "picked");
    EXPECT_FALSE(OVFileUtilities::copyToImportCache(fileURL("picked/letter.txt")));
    EXPECT_EQ(read(scratch / "documents/letter.txt"), "mine");
    OVFileUtilities::clearCacheImportFolder();
    EXPECT_EQ(read(scratch / "documents/letter.txt"), "mine");
}

TEST_F(OVFileUtilitiesTest, ClearingGoesOnPastAnItemThatCannotBeRemoved) {
    const fs::path folder = scratch / "folder";
    // The names sort on either side of "locked", so a walk in name order that stopped at the
    // failure would leave z.wav behind.
    write(folder / "a.wav", "a");
    write(folder / "z.wav", "z");
    Unremovable locked(folder / "locked");
    if (!locked.active()) {
        GTEST_SKIP() << "this file system cannot protect a file from removal";
    }
    OVFileUtilities::clearFolder(URL::fileURL(folder.string(), true));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>({"locked"}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "OVClearFolder > Failed to remove file: " +
                          URL::fileURL((folder / "locked").string(), true).absoluteString());
}

TEST_F(OVFileUtilitiesTest, ClearingAMissingFolderOnlyLogs) {
    const URL missing = URL::fileURL((scratch / "missing").string(), true);
    OVFileUtilities::clearFolder(missing);
    EXPECT_EQ(log,
              std::vector<std::string>({"OVClearFolder > Folder not found: " + missing.absoluteString()}));
}

TEST_F(OVFileUtilitiesTest, CopyingTwiceKeepsOneFileWithTheSecondContent) {
    write(scratch / "in/Song One.m4a", "first");
    const auto copy = OVFileUtilities::copyToImportCache(fileURL("in/Song One.m4a"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->path(), (importCache() / "Song One.m4a").string());
    write(scratch / "in/Song One.m4a", "second");
    const auto again = OVFileUtilities::copyToImportCache(fileURL("in/Song One.m4a"));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *copy);
    EXPECT_EQ(namesIn(importCache()), std::vector<std::string>({"Song One.m4a"}));
    EXPECT_EQ(read(importCache() / "Song One.m4a"), "second");
    EXPECT_EQ(read(scratch / "in/Song One.m4a"), "second");

    OVFileUtilities::clearCacheImportFolder();
    EXPECT_TRUE(namesIn(importCache()).empty());
}

TEST_F(OVFileUtilitiesTest, CopyingTheCachedFileOntoItselfKeepsIt) {
    write(scratch / "in/take.wav", "only copy");
    const auto cached = OVFileUtilities::copyToImportCache(fileURL("in/take.wav"));
    ASSERT_TRUE(cached);
    fs::create_symlink(cached->path(), scratch / "take.wav");
    // Three spellings of one file: its own path, a path through "..", and a link. Comparing path
    // strings would take the last two for other files, and clearing the target before copying
    // would then destroy the only content.
    const std::vector<URL> sameFile = {
        *cached, *URL::fromString("file://" + importCache().string() + "/../ImportCache/take.wav"),
        fileURL("take.wav"), // a link to it under the same name
    };
    for (const URL& source : sameFile) {
        const auto result = OVFileUtilities::copyToImportCache(source);
        ASSERT_TRUE(result) << source.absoluteString();
        EXPECT_EQ(result->path(), cached->path());
        EXPECT_EQ(read(cached->path()), "only copy") << source.absoluteString();
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(OVFileUtilitiesTest, RefusesWhatIsNotARegularFile) {
    // Some sources below lead to a folder called "in", so this cached file of the same name shows
    // whether a refused import touches the cache.
    write(importCache() / "in", "cached before");
    fs::create_directories(scratch / "in");
    // Opening a pipe for reading normally blocks until a writer appears, so the test would hang if
    // the source were opened that way before its type was checked.
    mkfifo((scratch / "pipe").c_str(), 0600);
    fs::create_symlink(scratch / "nowhere", scratch / "dangling");
    const std::vector<URL> refused = {
        *URL::fromString("file:///"),
        *URL::fromString("file://" + scratch.path().string() + "/in/."),
        *URL::fromString("file://" + scratch.path().string() + "/in/.."),
        URL::fileURL((scratch / "in").string(), true),
        fileURL("pipe"),
        fileURL("dangling"),
        fileURL("missing.wav"),
        *URL::fromString("https://example.com/song.wav"),
        *URL::fromString("file:///proc/self/environ"), // looks regular, holds the environment
        *URL::fromString("file:///dev/null"),
    };
    for (const URL& source : refused) {
        log.clear();
        EXPECT_FALSE(OVFileUtilities::copyToImportCache(source)) << source.absoluteString();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(
            log[0].rfind("OVCopyToImportCache > Could not copy the file: " + source.absoluteString(), 0), 0u)
            << log[0];
    }
    EXPECT_EQ(namesIn(importCache()), std::vector<std::string>({"in"}));
    EXPECT_EQ(read(importCache() / "in"), "cached before");
}

TEST_F(OVFileUtilitiesTest, ALinkIsTakenInAsTheFileItPointsAt) {
    write(scratch / "real.flac", "samples");
    fs::create_symlink(scratch / "real.flac", scratch / "alias.flac");
    const auto copy = OVFileUtilities::copyToImportCache(fileURL("alias.flac"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lastPathComponent(), "alias.flac");
    EXPECT_FALSE(fs::is_symlink(copy->path()));
    EXPECT_EQ(read(copy->path()), "samples");
}

TEST_F(OVFileUtilitiesTest, AnUnreadableSourceLeavesNoFileOfThatName) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    // The older copy has to disappear as well: were it kept, a caller could take "old" for the
    // file just picked. A source refused for its type, by contrast, leaves the cached file alone.
    write(importCache() / "locked.wav", "old");
    write(scratch / "locked.wav", "new");
    chmod((scratch / "locked.wav").c_str(), 0);
    EXPECT_FALSE(OVFileUtilities::copyToImportCache(fileURL("locked.wav")));
    EXPECT_FALSE(fs::exists(importCache() / "locked.wav"));
    EXPECT_TRUE(namesIn(importCache()).empty()) << "no half-written copy either";
    ASSERT_EQ(log.size(), 1u);
}
