/*
 * Builds the lists of microphone profiles. modelOrder turns an instrument into a list of maker
 * functions; the public functions call those makers and put the neutral profile and the tone
 * filters in front, or filter the result by category. Profiles are not cached: each call
 * constructs fresh objects, so a change made to a profile from one list does not show in another.
 */
#include "OVMicPackage/Mic.h"

#include "OVMicPackage/MicProfiles.h"
#include "UIKit/Application/BundleResources.h"

#include <algorithm>
#include <functional>

namespace OVMicPackage {

namespace {

using Maker = std::function<Mic::Ref()>;

// Wraps a profile class in a function, so an order can be written down without constructing a
// profile; the pointer converts to Ref on return.
template <typename Profile> Maker maker() {
    return [] { return std::make_shared<Profile>(); };
}

// The five lists hold the same 20 models and differ only in order. A model added to one must be
// added to the other four, or the choice of instrument would also change which models exist.
std::vector<Maker> modelOrder(MicInstrument instrument) {
    switch (instrument) {
    case MicInstrument::drums:
        return {maker<TV47>(),
                maker<TVShureSM7B>(),
                maker<TVC414>(),
                maker<TVFat2Silver>(),
                maker<TVSGA>(),
                maker<TVA77>(),
                maker<TVKM140>(),
                maker<TVFat2Gold>(),
                maker<TVSR80>(),
                maker<TVRodeNTG3>(),
                maker<TVSM58>(),
                maker<TVSankenCos11D>(),
                maker<TVRodeSmartLavPlus>(),
                maker<TVAT8024>(),
                maker<TVLavalier>(),
                maker<TVMegaphone>(),
                maker<TVC12VR>(),
                maker<TVStudioGA>(),
                maker<TVStudioGB>(),
                maker<TVStudioBlue>()};
    case MicInstrument::vocals:
        return {maker<TV47>(),
                maker<TVC414>(),
                maker<TVC12VR>(),
                maker<TVSGA>(),
                maker<TVStudioGA>(),
                maker<TVStudioGB>(),
                maker<TVA77>(),
                maker<TVSR80>(),
                maker<TVRodeNTG3>(),
                maker<TVShureSM7B>(),
                maker<TVSM58>(),
                maker<TVSankenCos11D>(),
                maker<TVRodeSmartLavPlus>(),
                maker<TVAT8024>(),
                maker<TVLavalier>(),
                maker<TVMegaphone>(),
                maker<TVKM140>(),
                maker<TVFat2Silver>(),
                maker<TVFat2Gold>(),
                maker<TVStudioBlue>()};
    case MicInstrument::bass:
        return {
            maker<TVA77>(),        maker<TVSR80>(),     maker<TVShureSM7B>(),    maker<TVFat2Silver>(),
            maker<TVStudioBlue>(), maker<TVFat2Gold>(), maker<TVSGA>(),          maker<TV47>(),
            maker<TVRodeNTG3>(),   maker<TVSM58>(),     maker<TVSankenCos11D>(), maker<TVRodeSmartLavPlus>(),
            maker<TVAT8024>(),     maker<TVLavalier>(), maker<TVMegaphone>(),    maker<TVKM140>(),
            maker<TVC414>(),       maker<TVC12VR>(),    maker<TVStudioGA>(),     maker<TVStudioGB>()};
    case MicInstrument::other:
        return {maker<TV47>(),         maker<TVKM140>(),        maker<TVC414>(),
                maker<TVC12VR>(),      maker<TVStudioBlue>(),   maker<TVStudioGA>(),
                maker<TVStudioGB>(),   maker<TVSGA>(),          maker<TVA77>(),
                maker<TVSR80>(),       maker<TVRodeNTG3>(),     maker<TVShureSM7B>(),
                maker<TVSM58>(),       maker<TVSankenCos11D>(), maker<TVRodeSmartLavPlus>(),
                maker<TVAT8024>(),     maker<TVLavalier>(),     maker<TVMegaphone>(),
                maker<TVFat2Silver>(), maker<TVFat2Gold>()};
    // Leaves the switch for the return below it, which also serves a value outside the enum.
    case MicInstrument::generic:
        break;
    }
    // The first twelve models here are speech profiles and the last eight music profiles.
    return {maker<TVSGA>(),      maker<TVA77>(),          maker<TV47>(),
            maker<TVSR80>(),     maker<TVRodeNTG3>(),     maker<TVShureSM7B>(),
            maker<TVSM58>(),     maker<TVSankenCos11D>(), maker<TVRodeSmartLavPlus>(),
            maker<TVAT8024>(),   maker<TVLavalier>(),     maker<TVMegaphone>(),
            maker<TVKM140>(),    maker<TVFat2Silver>(),   maker<TVC414>(),
            maker<TVC12VR>(),    maker<TVStudioGA>(),     maker<TVFat2Gold>(),
            maker<TVStudioGB>(), maker<TVStudioBlue>()};
}

} // namespace

std::vector<Mic::Ref> Mic::allMics(MicInstrument instrument, bool includeFilters) {
    // The neutral profile has index 0. With filters the models start at index 5 of 25 entries,
    // without them at index 1 of 21.
    std::vector<Ref> mics{std::make_shared<NoMic>()};
    if (includeFilters) {
        mics.push_back(std::make_shared<MoreBass>());
        mics.push_back(std::make_shared<LessBass>());
        mics.push_back(std::make_shared<MoreHighs>());
        mics.push_back(std::make_shared<LessHighs>());
    }
    for (const auto& make : modelOrder(instrument))
        mics.push_back(make());
    return mics;
}

std::vector<Mic::Ref> Mic::allMics(MicCategory category) {
    auto mics = allMics(MicInstrument::generic, false);
    // NoMic counts as speech, so speech yields 13 entries (NoMic and 12 models), while music
    // yields 8 and no neutral entry. The survivors keep their order.
    std::erase_if(mics, [category](const Ref& mic) { return mic->category != category; });
    return mics;
}

std::vector<Mic::Ref> Mic::allMicsExceptNoMic() {
    std::vector<Ref> mics;
    // Asks modelOrder directly, so no NoMic is built just to be removed.
    for (const auto& make : modelOrder(MicInstrument::generic))
        mics.push_back(make());
    return mics;
}

UIKit::UIImage Mic::picture(const std::string& name) {
    UIKit::UIImage image = UIKit::imageNamed(name, Foundation::Bundle::main());
    // A picture that cannot be found becomes an empty one, so a profile's constructor still
    // completes.
    return image.isNull() ? UIKit::UIImage::empty() : image;
}

} // namespace OVMicPackage
