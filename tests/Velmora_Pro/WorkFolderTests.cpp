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
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~WorkFolderFixture() { Foundation::setLogSink(nullptr); }

    URL write(const std::string& name, const std::string& bytes = "RIFF") {
        std::ofstream(folder / name) << bytes;
        return URL::fileURL((folder / name).string());
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        const auto entries =
            Foundation::FileManager::defaultManager().contentsOfDirectory(*WorkFolder::location());
        for (const auto& entry : *entries)
            result.push_back(entry.lastPathComponent());
        return result;
    }
    size_t copies() const { return size_t(std::count(log.begin(), log.end(), "Starting copy")); }
};

} // namespace

TEST(WorkFolder, HoldsOnlyTheNewestCopyUnderItsOwnName) {
    WorkFolderFixture f;
    EXPECT_FALSE(WorkFolder::lastFile());
    const auto first = WorkFolder::copyIn(f.write("first song.wav"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, WorkFolder::location()->appendingPathComponent("first song.wav").absoluteString());
    ASSERT_TRUE(WorkFolder::copyIn(f.write("second.mp3", "ID3")));
    EXPECT_EQ(f.names(), std::vector<std::string>{"second.mp3"});
    EXPECT_EQ(WorkFolder::lastFile()->lastPathComponent(), "second.mp3");

    WorkFolder::clear();
    EXPECT_TRUE(f.names().empty());
    EXPECT_FALSE(WorkFolder::lastFile());
}

TEST(WorkFolder, ReopeningTheWorkCopyCopiesNothing) {
    WorkFolderFixture f;
    ASSERT_TRUE(WorkFolder::copyIn(f.write("take.wav", "original bytes")));
    ASSERT_EQ(f.copies(), 1u);
    const auto copy = *WorkFolder::lastFile();
    // The same file by a roundabout path is still the same file.
    const auto roundabout = URL::fileURL(copy.deletingLastPathComponent().path() + "/../workfolder/take.wav");
    for (const auto& again : {copy, roundabout}) {
        const auto result = WorkFolder::copyIn(again);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, copy.absoluteString());
    }
    EXPECT_EQ(f.copies(), 1u);
    std::ifstream in(copy.path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "original bytes") << "the copy survives";
}

TEST(WorkFolder, FileWithoutAnExtensionIsAWorkCopyToo) {
    WorkFolderFixture f;
    const auto copy = WorkFolder::copyIn(f.write("recording"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(URL::fromString(*copy)->lastPathComponent(), "recording");
    EXPECT_EQ(WorkFolder::lastFile()->lastPathComponent(), "recording");
}

TEST(WorkFolder, FailedCopyAnswersNothingAndLogsWhy) {
    WorkFolderFixture f;
    EXPECT_FALSE(WorkFolder::copyIn(URL::fileURL((f.folder / "missing.wav").string())));
    EXPECT_NE(std::find_if(f.log.begin(), f.log.end(),
                           [](const auto& l) { return l.rfind("Copy failed: ", 0) == 0; }),
              f.log.end());
    EXPECT_TRUE(f.names().empty());
}
