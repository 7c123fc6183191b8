/*
 * Tests creating, listing, copying, moving, removing, reading and atomic writing on real files in
 * a scratch folder. Each test prepares its files with the standard library or system calls, goes
 * through the shared manager, and then looks at the disk again without it, so a wrong answer from
 * the manager cannot confirm itself. Failures come back as false or an empty optional, with
 * details in an Error when one is passed. Many checks are about what must still be there after a
 * refusal: the source, the file in the way, the target of a link. The tests for a full disk and
 * for sparse files skip where the system cannot provide one.
 */
#include "Foundation/FileManager.h"

#include "support/FolderNames.h"
#include "support/ScratchFolder.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

using namespace Foundation;
namespace fs = std::filesystem;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    URL url(const std::string& name, bool folder = false) const {
        return URL::fileURL((scratch / name).string(), folder);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(scratch / name) << text;
    }
    // A missing file reads as an empty string, just like an empty one, so tests that need the
    // difference ask fs::exists.
    std::string read(const std::string& name) const {
        std::ifstream in(scratch / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TestSupport::ScratchFolder scratch{false};
    FileManager& files = FileManager::defaultManager();
};

// Adds "/" to directory URLs, so that comparing the names also checks which entries were marked as
// folders.
std::vector<std::string> names(const std::vector<URL>& urls) {
    std::vector<std::string> result;
    for (const auto& each : urls) {
        result.push_back(each.lastPathComponent() + (each.hasDirectoryPath() ? "/" : ""));
    }
    return result;
}

} // namespace

TEST_F(FileManagerTest, CreatesFoldersAndListsThemSorted) {
    Error error;
    // The parents a and a/b do not exist and the call does not ask for them to be made, so it
    // fails.
    EXPECT_FALSE(files.createDirectory(url("a/b/c", true), false, &error));
    EXPECT_FALSE(error.localizedDescription.empty());
    EXPECT_TRUE(files.createDirectory(url("a/b/c", true), true));
    EXPECT_TRUE(files.createDirectory(url("a/b/c", true), true)) << "existing with intermediates is fine";
    // The same existing folder is an error when intermediates are not asked for.
    EXPECT_FALSE(files.createDirectory(url("a/b/c", true), false));
    write("a/file", "x");
    // A regular file stands in the place of a parent, which asking for intermediates cannot get
    // round.
    EXPECT_FALSE(files.createDirectory(url("a/file/sub", true), true));
    write("a/.hidden", "");
    fs::create_symlink(scratch / "a/b", scratch / "a/link");

    const auto listed = files.contentsOfDirectory(url("a", true));
    ASSERT_TRUE(listed);
    // Hidden files are listed, and "." sorts before the letters. The link leads to a folder but
    // has no "/", so it is described as itself and not as its target.
    EXPECT_EQ(names(*listed), std::vector<std::string>({".hidden", "b/", "file", "link"}));
    EXPECT_FALSE(files.contentsOfDirectory(url("missing", true), &error));
    EXPECT_FALSE(files.contentsOfDirectory(*URL::fromString("https://example.com/a")));
}

TEST_F(FileManagerTest, CopyAndMoveNeverReplace) {
    write("source.wav", "audio");
    write("taken.wav", "old");
    Error error;
    EXPECT_FALSE(files.copyItem(url("source.wav"), url("taken.wav"), &error));
    EXPECT_EQ(read("taken.wav"), "old");
    EXPECT_FALSE(files.moveItem(url("source.wav"), url("taken.wav")));
    EXPECT_FALSE(files.copyItem(url("missing.wav"), url("new.wav")));
    EXPECT_FALSE(fs::exists(scratch / "new.wav"));

    // Mode 0640 is read and write for the owner and read for the group. The copy must take it over
    // from the source and not get the default mode of a new file.
    chmod((scratch / "source.wav").c_str(), 0640);
    ASSERT_TRUE(files.copyItem(url("source.wav"), url("copy.wav"), &error)) << error.localizedDescription;
    EXPECT_EQ(read("copy.wav"), "audio");
    EXPECT_EQ(fs::status(scratch / "copy.wav").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(files.moveItem(url("copy.wav"), url("moved.wav")));
    EXPECT_FALSE(fs::exists(scratch / "copy.wav"));
    EXPECT_EQ(read("moved.wav"), "audio");

    fs::create_directories(scratch / "tree/sub");
    write("tree/sub/f", "deep");
    ASSERT_TRUE(files.copyItem(url("tree", true), url("tree2", true)));
    EXPECT_EQ(read("tree2/sub/f"), "deep");

    // No file of this test has a name that starts with a dot, so one found here would be a
    // temporary left by a copy or a move.
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        if (entry.path().filename().string()[0] == '.') {
            leftovers.push_back(entry.path().filename().string());
        }
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();
}

// A copy or a move refused before it starts says which of the two it was and why: the place is
// taken (naming both paths) or a URL is not a file's.
TEST_F(FileManagerTest, ARefusedCopyOrMoveSaysWhichAndWhy) {
    write("source.wav", "audio");
    write("taken.wav", "old");
    const auto quoted = [&](const std::string& name) {
        return "\u201C" + (scratch / name).string() + "\u201D";
    };
    const auto web = *URL::fromString("https://example.com/a.wav");
    struct Case {
        bool moving;
        URL from, to;
        int code;
        std::string description;
    };
    // The web URL is once the source of a copy and once the destination of a move, and the message
    // names that URL whichever side it is on. A taken place gives EEXIST and names both paths.
    const Case cases[] = {
        {false, url("source.wav"), url("taken.wav"), EEXIST,
         "Could not copy " + quoted("source.wav") + ": " + quoted("taken.wav") + " exists"},
        {true, url("source.wav"), url("taken.wav"), EEXIST,
         "Could not move " + quoted("source.wav") + ": " + quoted("taken.wav") + " exists"},
        {false, web, url("new.wav"), EINVAL, "\u201Chttps://example.com/a.wav\u201D is not a file URL"},
        {true, url("source.wav"), web, EINVAL, "\u201Chttps://example.com/a.wav\u201D is not a file URL"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.description);
        Error error;
        EXPECT_FALSE(each.moving ? files.moveItem(each.from, each.to, &error)
                                 : files.copyItem(each.from, each.to, &error));
        EXPECT_EQ(error.code, each.code);
        EXPECT_EQ(error.localizedDescription, each.description);
    }
    // Checked after all four cases: no refusal may have touched the source or the file in the way,
    // or have created the new one.
    EXPECT_EQ(read("source.wav"), "audio");
    EXPECT_EQ(read("taken.wav"), "old");
    EXPECT_FALSE(fs::exists(scratch / "new.wav"));
}

// A file that fills the disk in the middle of its copy fails with the system's reason, as the
// write said it, and leaves nothing where it was to go; a move keeps the original.
TEST_F(FileManagerTest, ACopyOrMoveThatFillsTheDiskSaysSoAndLeavesNothing) {
    TestSupport::SmallDisk full(scratch / "full");
    if (!full.mounted())
        GTEST_SKIP() << "a small file system is mounted only with the right to";
    // 1 << 20 is 1,048,576 bytes, meant to be more than the small disk can hold.
    write("long.wav", std::string(1 << 20, 'a'));
    // The destination is on another file system, where a rename is not possible. The move has to
    // copy the bytes and may delete the original only once the copy is complete.
    const auto destination = URL::fileURL((full / "long.wav").string());
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "move" : "copy");
        Error error;
        EXPECT_FALSE(moving ? files.moveItem(url("long.wav"), destination, &error)
                            : files.copyItem(url("long.wav"), destination, &error));
        EXPECT_EQ(error.code, ENOSPC);
        EXPECT_NE(error.localizedDescription.find("No space left on device"), std::string::npos)
            << error.localizedDescription;
        // Neither a partial file nor a temporary may stay on the full disk. The second round also
        // needs it empty to start from the same state as the first.
        EXPECT_EQ(TestSupport::namesIn(full.path()), std::vector<std::string>{});
        EXPECT_EQ(read("long.wav").size(), std::size_t{1} << 20);
    }
}

// A sparse file (a long recording's silent stretches, a file set to its size before it was
// written) stays sparse: its copy holds the same bytes, holes at its start, middle and end
// included, and takes no more disk than the original.
TEST_F(FileManagerTest, ACopyOfASparseFileStaysSparse) {
    // 256 << 20 is 268,435,456 bytes, of which only three short texts are written.
    constexpr off_t length = off_t{256} << 20;
    const std::string head = "RIFF head", middle = "data in the middle", tail = "the last bytes";
    {
        // The inner scope closes the file, so everything is written out before its size and blocks
        // are read.
        std::fstream file(scratch / "sparse.wav", std::ios::out | std::ios::binary);
        file << head;
        // Writing past the end leaves a gap that reads as zeros and, where the file system allows
        // it, takes no disk.
        file.seekp(length / 2);
        file << middle;
        // The tail is 14 bytes long and starts 14 before the end, so the file ends at exactly the
        // full length.
        file.seekp(length - off_t(tail.size()));
        file << tail;
    }
    struct stat source {};
    ASSERT_EQ(::stat((scratch / "sparse.wav").c_str(), &source), 0);
    // st_blocks counts units of 512 bytes. More than 64 MiB in use, a quarter of the length, means
    // the gaps were stored as real zeros and there is nothing to compare.
    if (source.st_blocks * 512 > length / 4)
        GTEST_SKIP() << "this file system keeps no holes";
    ASSERT_TRUE(files.copyItem(url("sparse.wav"), url("copy.wav")));

    struct stat copy {};
    ASSERT_EQ(::stat((scratch / "copy.wav").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, length);
    EXPECT_LE(copy.st_blocks, source.st_blocks + 64); // a few blocks more at most, never the holes
    std::ifstream in(scratch / "copy.wav", std::ios::binary);
    const auto at = [&](off_t offset, std::size_t count) {
        // Filled with "?" so that bytes a short read did not deliver cannot pass for the zeros of
        // a hole.
        std::string bytes(count, '?');
        in.seekg(offset);
        in.read(bytes.data(), std::streamsize(count));
        return bytes;
    };
    EXPECT_EQ(at(0, head.size()), head);
    // Starts four bytes early to check the edge where the hole ends and the data begins.
    EXPECT_EQ(at(length / 2 - 4, middle.size() + 4), std::string(4, '\0') + middle);
    EXPECT_EQ(at(length - off_t(tail.size()), tail.size()), tail);
    // A quarter of the way in lies well inside the first hole.
    EXPECT_EQ(at(length / 4, 8), std::string(8, '\0'));
}

TEST_F(FileManagerTest, RemovingALinkNeverTouchesItsTarget) {
    fs::create_directories(scratch / "kept");
    write("kept/precious", "data");
    fs::create_directory_symlink(scratch / "kept", scratch / "link");
    fs::create_directories(scratch / "folder");
    // A link inside a folder that is removed with all its content: the removal must delete the
    // link and not go through it into the kept folder.
    fs::create_directory_symlink(scratch / "kept", scratch / "folder/inner-link");
    fs::create_symlink(scratch / "nowhere", scratch / "dangling");

    EXPECT_TRUE(files.removeItem(url("link")));
    EXPECT_TRUE(files.removeItem(url("folder", true)));
    EXPECT_TRUE(files.removeItem(url("dangling")));
    // symlink_status looks at the link itself. Plain fs::exists follows it, and for the dangling
    // link would say false even before the removal.
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "link")));
    EXPECT_FALSE(fs::exists(scratch / "folder"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "dangling")));
    EXPECT_EQ(read("kept/precious"), "data");
    Error error;
    EXPECT_FALSE(files.removeItem(url("link"), &error)) << "nothing left to remove";
    EXPECT_FALSE(error.localizedDescription.empty());
}

TEST_F(FileManagerTest, ExistenceAndAttributes) {
    write("five", "12345");
    fs::create_directories(scratch / "dir");
    fs::create_directory_symlink(scratch / "dir", scratch / "dirlink");
    // Starts as true so that the false below must have been written by the call.
    bool isDirectory = true;
    EXPECT_TRUE(files.fileExists((scratch / "five").string(), isDirectory));
    EXPECT_FALSE(isDirectory);
    // fileExists follows the link and reports a folder, while attributesOfItem below describes the
    // link itself.
    EXPECT_TRUE(files.fileExists((scratch / "dirlink").string(), isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_FALSE(files.fileExists((scratch / "none").string()));

    const auto attributes = files.attributesOfItem((scratch / "five").string());
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->type, FileType::regular);
    EXPECT_EQ(attributes->size, 5u);
    // The interval is negative for a time in the past, hence abs. Ten minutes either way leave
    // room for a clock that differs from the file system's.
    EXPECT_LT(std::abs(attributes->modificationDate.timeIntervalSinceNow()), 600.0);
    EXPECT_EQ(files.attributesOfItem((scratch / "dirlink").string())->type, FileType::symbolicLink);
    EXPECT_FALSE(files.attributesOfItem((scratch / "none").string()));
}

TEST_F(FileManagerTest, AtomicWriteReplacesTheWholeFile) {
    // Longer than the new text on purpose: writing over it in place without cutting it off would
    // leave "newuch longer old content".
    write("settings", "a much longer old content");
    Error error;
    ASSERT_TRUE(
        files.writeAtomically((scratch / "settings").string(), std::string_view("new"), &error, 0600));
    EXPECT_EQ(read("settings"), "new");
    EXPECT_EQ(files.contentsAtPath((scratch / "settings").string()), dataFromString("new"));
    // Missing parent folders are not created, so the write fails.
    EXPECT_FALSE(
        files.writeAtomically((scratch / "no/such/folder/file").string(), std::string_view("x"), &error));
    EXPECT_FALSE(files.contentsAtPath((scratch / "none").string()));
}

TEST_F(FileManagerTest, ReadingAWholeFileIsBoundedInSizeAndNeverWaits) {
    write("small", "12345");
    // Opening a pipe to read normally blocks until something opens it to write, and here nothing
    // does. A read that did not guard against this would hang the test.
    ASSERT_EQ(mkfifo((scratch / "pipe").c_str(), 0600), 0);
    fs::create_directory(scratch / "folder");
    // The limit is inclusive: 5 bytes pass with a limit of 5, and the same file is refused below
    // with a limit of 4.
    EXPECT_EQ(files.contentsAtPath((scratch / "small").string(), nullptr, 5), dataFromString("12345"));
    for (const char* refused : {"pipe", "folder"}) {
        // A new Error for each case, so a message left from the pipe cannot satisfy the check for
        // the folder.
        Error error;
        EXPECT_FALSE(files.contentsAtPath((scratch / refused).string(), &error)) << refused;
        EXPECT_FALSE(error.localizedDescription.empty()) << refused;
    }
    Error error;
    EXPECT_FALSE(files.contentsAtPath((scratch / "small").string(), &error, 4));
    EXPECT_NE(error.localizedDescription.find("Larger than 4 bytes"), std::string::npos)
        << error.localizedDescription;
}
