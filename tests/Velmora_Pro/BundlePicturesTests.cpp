/*
 * Looks up pictures by name in the main and package bundles, as a missing one would come back as a
 * null image. A fixed list of names is extended with the image of each filter that has one, and
 * the whole list is then checked in one loop.
 */
#include "Artwork/CardPictures.h"
#include "Foundation/Bundle.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "UIKit/Application/BundleResources.h"

#include <gtest/gtest.h>

using namespace UIKit;

TEST(BundlePictures, ScreensFindEveryPictureTheyAskForByName) {
    std::vector<std::string> names = {"on",
                                      "off",
                                      "headphones",
                                      "sliderButton_horizontal",
                                      "onboarding-background",
                                      "vl-pro-nowplaying-icon",
                                      "vl-tell-a-friend-icon-small",
                                      "fr-tell-a-friend-icon-large"};
    int presetPictures = 0;
    for (const auto& filter : MasteringModel::FilterConstructor::buildFilters()) {
        if (filter->image.empty())
            continue;
        names.push_back(filter->image);
        ++presetPictures;
    }
    // Guards the loop above, which passes over filters with an empty image name and would
    // otherwise hide lost pictures.
    EXPECT_EQ(presetPictures, 17);
    for (const auto& name : names) {
        const UIImage image = imageNamed(name, Foundation::Bundle::main());
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.size().width, 0) << name;
    }
    // Package pictures are looked up separately, because the loop above searches the main bundle
    // only.
    EXPECT_EQ(imageNamed("OVCheckmarkWhite", sharedPackageBundle()).size(), (CGSize{50, 50}));
    EXPECT_FALSE(imageNamed("sliderButton_horizontal", sharedPackageBundle()).isNull());
    EXPECT_EQ(imageNamed("spectra_sonics_v610", Foundation::Bundle::main()).size(),
              Artwork::kCardPictureSize);
}
