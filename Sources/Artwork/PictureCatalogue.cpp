/*
 * Gathers the artwork's picture families into one list and finds a picture in it by name. The list
 * is copied together on the first call and kept for the program's life, so the pointers handed out
 * stay valid.
 */
#include "Artwork/PictureCatalogue.h"

#include "Artwork/CardPictures.h"
#include "Artwork/ControlPictures.h"
#include "Artwork/MenuPictures.h"
#include "Artwork/MicPictures.h"
#include "Artwork/NowPlayingIcon.h"
#include "Artwork/OnboardingPictures.h"

#include <algorithm>

namespace Artwork {

const std::vector<Picture>& allPictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> all;
        for (const auto* family : {&cardPictures(), &controlPictures(), &packagePictures(),
                                   &onboardingPictures(), &micPictures(), &menuPictures(), &promoFrames()})
            all.insert(all.end(), family->begin(), family->end());
        all.push_back(nowPlayingIcon());
        return all;
    }();
    return pictures;
}

// Searches from the front, so the first of two equal names would win.
const Picture* pictureNamed(std::string_view name) {
    const auto& pictures = allPictures();
    const auto found = std::find_if(pictures.begin(), pictures.end(),
                                    [name](const Picture& picture) { return picture.name == name; });
    return found == pictures.end() ? nullptr : &*found;
}

} // namespace Artwork
