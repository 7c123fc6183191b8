/*
 * Checks how WorkFolder holds a single work copy of an opened file. copyIn brings a file in as a
 * copy that waits, keepCopiedIn turns it into the work copy in place of the previous one,
 * dropCopiedIn gives it up, and clear removes both. Each test drives these steps through a fixture
 * that writes source files into a scratch folder, lists the work folder and collects log lines,
 * since the log shows whether a copy was really made.
 */
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Velmora_Pro/MainScreen/WorkFolder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace VelmoraPro;
using Foundation::URL;

namespace {

struct WorkFolderFixture {
    TestSupport::ScratchFolder folder;
    std::vector<std::string> log;
    WorkFolderFixture() {
        // The sink points back at this fixture, so the destructor has to unset it before log is
        // destroyed.
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~WorkFolderFixture() { Foundation::setLogSink(nullptr); }

    URL write(const std::string& name, const std::string& bytes = "RIFF") {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the URL is handed out.
        std::ofstream(folder / name) << bytes;
        return URL::fileURL((folder / name).string());
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        // Both the location and the listing are dereferenced unchecked, so the work folder must
        // exist here even after clear().
        const auto entries =
            Foundation::FileManager::defaultManager().contentsOfDirectory(*WorkFolder::location());
        for (const auto& entry : *entries)
            result.push_back(entry.lastPathComponent());
        return result;
    }
    // Copies the file in and keeps it, as a load that succeeds does.
    std::optional<std::string> bringIn(const URL& file) {
        // An empty result from copyIn is passed on as it is and keepCopiedIn is then not called.
        auto copy = WorkFolder::copyIn(file);
        if (copy && !WorkFolder::keepCopiedIn())
            return std::nullopt;
        return copy;
    }
    // Counts whole lines equal to this text, so a line that merely contains it does not count.
    size_t copies() const { return size_t(std::count(log.begin(), log.end(), "Starting copy")); }
};

} // namespace

TEST(WorkFolder, HoldsOnlyTheNewestCopyUnderItsOwnName) {
    WorkFolderFixture f;
    EXPECT_FALSE(WorkFolder::lastFile());
    const auto first = f.bringIn(f.write("first song.wav"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, WorkFolder::location()->appendingPathComponent("first song.wav").absoluteString());
    ASSERT_TRUE(f.bringIn(f.write("second.mp3", "ID3")));
    EXPECT_EQ(f.names(), std::vector<std::string>{"second.mp3"});
    EXPECT_EQ(WorkFolder::lastFile()->lastPathComponent(), "second.mp3");

    WorkFolder::clear();
    EXPECT_TRUE(f.names().empty());
    EXPECT_FALSE(WorkFolder::lastFile());
}

TEST(WorkFolder, ReopeningTheWorkCopyCopiesNothing) {
    WorkFolderFixture f;
    ASSERT_TRUE(f.bringIn(f.write("take.wav", "original bytes")));
    ASSERT_EQ(f.copies(), 1u);
    const auto copy = *WorkFolder::lastFile();
    // The same file by a roundabout path is still the same file.
    const auto roundabout = URL::fileURL(copy.deletingLastPathComponent().path() + "/../workfolder/take.wav");
    // copyIn is called without keepCopiedIn here: for the work copy itself it answers with that
    // copy's plain address, whichever way the path was spelled.
    for (const auto& again : {copy, roundabout}) {
        const auto result = WorkFolder::copyIn(again);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, copy.absoluteString());
    }
    EXPECT_EQ(f.copies(), 1u);
    // Writing a file onto itself could empty it, so the bytes are read back as well as the name.
    std::ifstream in(copy.path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "original bytes") << "the copy survives";
}

TEST(WorkFolder, FileWithoutAnExtensionIsAWorkCopyToo) {
    WorkFolderFixture f;
    const auto copy = f.bringIn(f.write("recording"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(URL::fromString(*copy)->lastPathComponent(), "recording");
    EXPECT_EQ(WorkFolder::lastFile()->lastPathComponent(), "recording");
}

// Until it is kept, a copy brought in leaves the work copy as it is; a failed copy, or one of a
// load that fails later and is never kept, leaves it too.
TEST(WorkFolder, TheWorkCopyStaysUntilTheNextCopyIsKept) {
    WorkFolderFixture f;
    ASSERT_TRUE(f.bringIn(f.write("old.wav", "old bytes")));
    // A failed ASSERT inside this lambda leaves only the lambda, and the test goes on after the
    // call.
    const auto stays = [&] {
        ASSERT_TRUE(WorkFolder::lastFile());
        EXPECT_EQ(WorkFolder::lastFile()->lastPathComponent(), "old.wav");
        std::ifstream in(WorkFolder::lastFile()->path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
    };

    Foundation::Error error;
    EXPECT_FALSE(WorkFolder::copyIn(URL::fileURL((f.folder / "missing.wav").string()), &error));
    EXPECT_NE(std::find_if(f.log.begin(), f.log.end(),
                           [](const auto& l) { return l.rfind("Copy failed: ", 0) == 0; }),
              f.log.end());
    EXPECT_FALSE(error.localizedDescription.empty());
    stays();
    EXPECT_EQ(f.names(), std::vector<std::string>{"old.wav"}) << "nothing of the failed copy";

    // This copy is deliberately left waiting, so lastFile() must still give old.wav with its old
    // bytes.
    ASSERT_TRUE(WorkFolder::copyIn(f.write("new.wav", "new bytes")));
    stays();
    EXPECT_FALSE(WorkFolder::copyIn(URL::fileURL((f.folder / "missing.wav").string())));
    EXPECT_FALSE(WorkFolder::keepCopiedIn()) << "the failed copy dropped the one that waited";
    stays();
    ASSERT_TRUE(WorkFolder::copyIn(f.write("new.wav", "new bytes")));
    WorkFolder::dropCopiedIn();
    EXPECT_FALSE(WorkFolder::keepCopiedIn());
    stays();
    // Neither the failed copies nor the dropped one may leave a file behind.
    EXPECT_EQ(f.names(), std::vector<std::string>{"old.wav"});

    ASSERT_TRUE(WorkFolder::copyIn(f.write("new.wav", "new bytes")));
    ASSERT_TRUE(WorkFolder::keepCopiedIn());
    EXPECT_EQ(f.names(), std::vector<std::string>{"new.wav"});
    std::ifstream in(WorkFolder::lastFile()->path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new bytes");
    EXPECT_FALSE(WorkFolder::keepCopiedIn()) << "kept once";

    ASSERT_TRUE(WorkFolder::copyIn(f.write("newer.wav")));
    WorkFolder::clear();
    EXPECT_TRUE(f.names().empty()) << "clearing drops a copy that waits too";
    EXPECT_FALSE(WorkFolder::keepCopiedIn());
}
