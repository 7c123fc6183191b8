/*
 * Feeds encoded sample pictures to UIImage and checks which ones decode and how a turned picture
 * reports its size. One helper finds a sample in the fuzz corpus, another reads its raw bytes, and
 * both tests hold a TestRuntime for their whole body. The first test sends each sample down two
 * paths, as bytes in memory and as a file path, and expects the same verdict from both.
 */
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "support/BuildPaths.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace UIKit;

namespace {

// A file that cannot be opened gives an empty vector and no error, so callers must rule that out
// themselves.
std::vector<std::uint8_t> contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pictures the fuzz target of chosen pictures starts from: valid ones and hostile ones.
std::filesystem::path corpus(const std::string& name) {
    return TestSupport::sourceFolder() / "tests/fuzz/corpus/picture_file" / name;
}

} // namespace

TEST(ImageDecoding, OnlyPngAndJpegOfABoundedSizeAreDecoded) {
    TestSupport::TestRuntime runtime;
    const struct {
        const char* file;
        bool decodes;
        const char* why;
    } cases[] = {
        {"small.png", true, "a PNG"},
        {"small.jpg", true, "a JPEG"},
        {"refused-format.bmp", false, "another format, though Qt could read it"},
        {"refused-format.gif", false, "another format, though Qt could read it"},
        {"huge-declared.png", false, "60000 x 60000 pixels declared"},
        {"huge-declared.jpg", false, "60000 x 60000 pixels declared"},
        {"few-bytes-many-pixels.png", false, "49 million pixels in a few hundred bytes"},
    };
    for (const auto& c : cases) {
        const auto bytes = contents(corpus(c.file));
        // Without this, a missing sample would give a null image and a refused case would pass
        // untested.
        ASSERT_FALSE(bytes.empty()) << c.file;
        EXPECT_EQ(!UIImage::fromData(bytes).isNull(), c.decodes) << c.file << ": " << c.why;
        EXPECT_EQ(!UIImage::contentsOfFile(corpus(c.file)).isNull(), c.decodes) << c.file << ": " << c.why;
    }
}

TEST(ImageDecoding, APictureKeepsItsExifOrientationAndShowsTurned) {
    TestSupport::TestRuntime runtime;
    const UIImage turned = UIImage::fromData(contents(corpus("exif-6.jpg")));
    ASSERT_FALSE(turned.isNull());
    EXPECT_EQ(turned.imageOrientation(), UIImageOrientation::right);
    EXPECT_EQ(turned.pixelWidth(), 16) << "the pixels as stored";
    // A quarter turn swaps the sides: 16 x 12 stored is shown as 12 x 16, and replacing the
    // orientation by up below gives 16 x 12 again.
    EXPECT_EQ(turned.size(), (CGSize{12, 16})) << "the size as shown";
    EXPECT_EQ(UIImage::fromData(contents(corpus("small.jpg"))).imageOrientation(), UIImageOrientation::up);
    EXPECT_EQ(turned.withOrientation(UIImageOrientation::up).size(), (CGSize{16, 12}));
}
