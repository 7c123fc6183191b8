/*
 * Drives the preset reverb, custom reverb and custom delay editors through touches, wheel, keys,
 * sliders and switches, and checks that four places agree: the controls on screen, the engine's
 * effect settings, its audio nodes and the stored user defaults. A change made in an editor goes
 * to the engine, which applies and stores it. A later engine or editor is then made over the same
 * defaults to see the values come back. Tests of the shared base view and of the labelled slider
 * view stand beside them.
 */
#include "EffectEditorFixture.h"

#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Effects/CustomDelayViewController.h"
#include "Velmora_Pro/Effects/CustomReverbViewController.h"
#include "Velmora_Pro/Effects/PresetReverbViewController.h"
#include "Velmora_Pro/Effects/ReverbCell.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;
using Key = ConfigPersistanceKeys;

namespace {

using PresetFixture = EffectEditorFixture<PresetReverbViewController>;
using ReverbFixture = EffectEditorFixture<CustomReverbViewController>;
using DelayFixture = EffectEditorFixture<CustomDelayViewController>;

// Layout comes first so that the cells in view exist. A card outside the visible part has no cell
// and gives an empty string.
std::string presetOnCard(PresetReverbViewController& editor, int item) {
    editor.collectionView->layoutIfNeeded();
    auto* cell = dynamic_cast<ReverbCell*>(editor.collectionView->cellForItem({0, item}));
    return cell ? cell->nameLabel->text() : std::string();
}

// A finger drag across the carousel by most of a card, towards earlier cards when `towardsStart`.
void dragByACard(PresetFixture& f, bool towardsStart) {
    auto& carousel = *f.editor->collectionView;
    // Content follows the finger, so a drag to the right, with a positive distance, brings earlier
    // cards. At 0.8 of a card the nearest resting place is the next card, not the one the drag
    // began on.
    const CGFloat distance = carousel.collectionViewLayout().itemSize.width * 0.8 * (towardsStart ? 1 : -1);
    const CGPoint from = f.centreOf(carousel);
    f.window->sendTouch(UITouchPhase::began, from);
    // Ten moves 0.02 s apart make a slow drag of 0.2 s whose last move already reaches the point
    // where the finger lifts.
    for (int i = 1; i <= 10; ++i) {
        TestSupport::advance(0.02);
        f.window->sendTouch(UITouchPhase::moved, {from.x + distance * i / 10, from.y});
    }
    f.window->sendTouch(UITouchPhase::ended, {from.x + distance, from.y});
    // The glide to the nearest card, then its report on the main queue.
    TestSupport::advance(0.5);
    TestSupport::runUntilIdle();
}

} // namespace

// The base controller is tested through a minimal subclass with no engine. Its overrides return
// constants or do nothing, so loading the view never needs one.
TEST(DelayReverbBaseViewController, OverlayPanelGetsItsFrame) {
    TestSupport::TestRuntime runtime;
    class Editor : public DelayReverbBaseViewController {
    public:
        Editor() : DelayReverbBaseViewController(nullptr, "Editor", {400, 300}) {}

    protected:
        bool effectIsOn() const override { return false; }
        double effectDryWetMix() const override { return 0.5; }
        void applyEffect() override {}
        void switchEffectOff() override {}
    };
    auto editor = std::make_shared<Editor>();
    bool closed = false;
    editor->closeHandler = [&] { closed = true; };
    editor->closeHandler();
    EXPECT_TRUE(closed);

    // The overlay is read only after the view has been loaded, and no window is needed for that.
    editor->loadViewIfNeeded();
    auto& panel = editor->inactiveOverlayView->layer();
    EXPECT_EQ(panel.borderWidth(), 1);
    EXPECT_EQ(panel.borderColor(), UIColor::systemGrayColor());
    EXPECT_EQ(panel.cornerRadius(), 5);
    EXPECT_TRUE(editor->inactiveOverlayView->clipsToBounds());
}

// The 51 cards are three copies of 17 presets, so card n shows preset n % 17 and the middle copy
// is cards 17 to 33. Card 50 shows preset 50 % 17 = 16 and is recentred on 17 + 16 = 33; card 0
// goes to 17. Card 21 is in the middle copy already and stays. Recentring leaves the user room to
// scroll both ways.
TEST(PresetReverbEditor, ACardComingToRestInAnOuterCopyIsAppliedAndRecentredOnTheMiddleCopy) {
    const struct {
        int startItem;
        bool towardsStart;
        int restingItem;
        const char* identifier;
        int recentredItem;
    } cases[] = {
        {1, true, 0, "smallroom", 17},
        {49, false, 50, "underwater", 33},
        {20, false, 21, "largeroom", 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restingItem);
        // A fresh fixture for each case starts with empty defaults and an empty count of log
        // lines.
        PresetFixture f;
        auto& editor = f.show();
        ASSERT_EQ(editor.collectionView->numberOfItems(0), 51);
        // The jump is not animated, so the drag starts from a carousel at rest.
        editor.scrollToItem(c.startItem, false);
        dragByACard(f, c.towardsStart);
        // The report names the card where the glide ended, before recentring, and must come once
        // for it.
        EXPECT_EQ(f.logCount("Animation stopped: " + std::to_string(c.restingItem)), 1u);
        EXPECT_EQ(editor.currentItemIndex(), c.recentredItem);
        // Coming to rest is enough to turn the reverb on; the switch, the overlay and the
        // carousel's opacity follow.
        EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::preset);
        EXPECT_EQ(f.engine->effectSettings().presetReverb.identifier, c.identifier);
        EXPECT_EQ(Foundation::UserDefaults::standard().stringForKey(storedKey(Key::presetFilterIdentifier)),
                  c.identifier);
        EXPECT_TRUE(editor.onOffSwitch->isOn());
        EXPECT_TRUE(editor.inactiveOverlayView->isHidden());
        EXPECT_EQ(editor.collectionView->alpha(), 1.0);
    }
}

// With a mouse and a keyboard the carousel moves one card at a time and always comes to rest on a
// card: a wheel notch, an arrow key, a click on a peeking neighbour, and a quick short flick.
TEST(PresetReverbEditor, WheelKeysAClickOnANeighbourAndAFlickEachMoveOneCardAndRestOnIt) {
    PresetFixture f;
    auto& editor = f.show();
    auto& carousel = *editor.collectionView;
    // The item width is also the distance between cards: the offset checked below is the card
    // number times this width.
    const CGFloat card = carousel.collectionViewLayout().itemSize.width;
    const CGPoint centre = f.centreOf(carousel);
    // With empty defaults the editor opens on the first preset of the middle copy.
    ASSERT_EQ(editor.currentItemIndex(), 17);
    // One second lets the glide end, and the idle run then delivers what it has posted to the main
    // queue.
    const auto settle = [] {
        TestSupport::advance(1);
        TestSupport::runUntilIdle();
    };
    // The steps share one carousel, and each starts from the card where the one before it rested,
    // so their order matters. The expected cards stay between 18 and 20, inside the middle copy,
    // so no recentring changes the numbers.
    const struct {
        const char* input;
        std::function<void()> act;
        int restingItem;
    } steps[] = {
        {"a wheel notch down",
         [&] {
             f.window->sendScrollWheel(centre, {0, UIScrollWheelNotch});
         },
         18},
        {"two quick notches",
         [&] {
             // The second notch follows after 0.05 s, without waiting for the carousel to settle.
             // Both must count, taking it from 18 to 20.
             f.window->sendScrollWheel(centre, {0, UIScrollWheelNotch});
             TestSupport::advance(0.05);
             f.window->sendScrollWheel(centre, {0, UIScrollWheelNotch});
         },
         20},
        {"a notch up",
         [&] {
             f.window->sendScrollWheel(centre, {0, -UIScrollWheelNotch});
         },
         19},
        {"the right arrow",
         [&] {
             f.window->sendKey({UIKeyInput::rightArrow, "", 0});
         },
         20},
        {"the left arrow",
         [&] {
             f.window->sendKey({UIKeyInput::leftArrow, "", 0});
         },
         19},
        {"a click on the right neighbour",
         [&] {
             // Half a card from the centre is the edge of the middle card, and 20 points more
             // lands on the neighbour that peeks in.
             f.window->tap({centre.x + card / 2 + 20, centre.y});
         },
         20},
        {"a click on the left neighbour",
         [&] {
             f.window->tap({centre.x - card / 2 - 20, centre.y});
         },
         19},
        {"a click on the card in the middle", [&] { f.window->tap(centre); }, 19},
        {"a quick short flick towards later cards",
         [&] {
             // The finger covers 0.3 of a card in 0.03 s. That is less than half a card, so going
             // to the nearest card would return to 19; the speed of the flick has to carry it on
             // to 20.
             f.window->sendTouch(UITouchPhase::began, centre);
             for (int i = 1; i <= 3; ++i) {
                 TestSupport::advance(0.01);
                 f.window->sendTouch(UITouchPhase::moved, {centre.x - card * 0.1 * i, centre.y});
             }
             f.window->sendTouch(UITouchPhase::ended, {centre.x - card * 0.3, centre.y});
         },
         20},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.input);
        step.act();
        settle();
        EXPECT_EQ(editor.currentItemIndex(), step.restingItem);
        EXPECT_NEAR(carousel.contentOffset().x, card * step.restingItem, 0.5) << "resting on a card";
        // Taking away the 17 cards of the first copy turns a card number into an index in the
        // preset list: card 19 is preset 2.
        EXPECT_EQ(f.engine->effectSettings().presetReverb.identifier,
                  reverbPresets()[size_t(step.restingItem - 17)].identifier);
    }
}

// Card numbers are 17 plus the preset's place in the list, so mediumHall2 at place 9 opens on card
// 26. Moving the carousel there while the view loads must not count as a choice by the user, hence
// the checks that the mode stays none and nothing is activated.
TEST(PresetReverbEditor, OpensOnTheStoredPresetWithoutApplyingIt) {
    const struct {
        const char* stored;
        int item;
        const char* shown;
    } cases[] = {{"mediumHall2", 26, "MEDIUM HALL 2"},
                 {"smallRoom", 17, "SMALL ROOM"},
                 {"underwater", 33, "UNDERWATER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PresetFixture f;
        // The settings are copied, changed in one field and handed back whole, which leaves the
        // other effects' values as they were.
        EffectSettings settings = f.engine->effectSettings();
        settings.presetReverb.identifier = c.stored;
        f.engine->setEffectSettings(settings);
        auto& editor = f.show();
        EXPECT_EQ(editor.currentItemIndex(), c.item);
        EXPECT_EQ(presetOnCard(editor, c.item), c.shown);
        // The neighbours peek in at both sides.
        EXPECT_TRUE(editor.collectionView->cellForItem({0, c.item - 1}));
        // A cell exists only for a card in view, so finding one here means that the neighbour is
        // visible.
        EXPECT_TRUE(editor.collectionView->cellForItem({0, c.item + 1}));
        EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::none);
        EXPECT_EQ(f.logCount("Activating preset reverb"), 0u);
        EXPECT_FALSE(editor.onOffSwitch->isOn());
        EXPECT_FALSE(editor.inactiveOverlayView->isHidden());
        EXPECT_EQ(editor.collectionView->alpha(), 0.5);
    }
}

// Covers the ways in and out of the effect: the slider turns it on with the preset already
// centred, and the switch turns it off without forgetting that preset. The last part checks that
// the switch of this editor does not stop the other kind of reverb.
TEST(PresetReverbEditor, TheDryWetSliderSwitchesTheReverbOnAndOnlyTheSwitchTurnsItOff) {
    PresetFixture f;
    EffectSettings settings = f.engine->effectSettings();
    settings.presetReverb.identifier = "plate";
    f.engine->setEffectSettings(settings);
    auto& editor = f.show();
    EXPECT_EQ(editor.dryWetSlider->thumbTextLabel().text(), "50%");

    // The switch is still off at this point, so the mode change below comes from the slider alone.
    PresetFixture::move(*editor.dryWetSlider, 0.3f);
    EXPECT_EQ(editor.dryWetSlider->thumbTextLabel().text(), "30%");
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::preset);
    EXPECT_EQ(f.engine->effectSettings().presetReverb.identifier, "plate");
    EXPECT_FLOAT_EQ(float(f.engine->effectSettings().presetReverb.dryWetMix), 0.3f);
    EXPECT_FLOAT_EQ(float(PresetFixture::stored(Key::presetReverbDryWetMix)), 0.3f);
    EXPECT_TRUE(editor.onOffSwitch->isOn());

    PresetFixture::flip(*editor.onOffSwitch, false);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::none);
    // The node is checked as well as the setting, since the mode alone does not show that the
    // reverb has stopped.
    EXPECT_FALSE(f.engine->nodes().reverbSimple->isStarted());
    EXPECT_FALSE(editor.inactiveOverlayView->isHidden());
    EXPECT_EQ(editor.collectionView->alpha(), 0.5);
    // The choice stays for the next time.
    EXPECT_EQ(Foundation::UserDefaults::standard().stringForKey(storedKey(Key::presetFilterIdentifier)),
              "plate");

    PresetFixture::flip(*editor.onOffSwitch, true);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::preset);
    EXPECT_TRUE(f.engine->nodes().reverbSimple->isStarted());

    // Off while the custom reverb is the active one: the engine keeps it.
    f.engine->activateCustomReverb({0.5, 0.1, 0.2, 2, 1, 10});
    // The engine was changed without going through the editor, so the editor has to be told to
    // read its state again.
    editor.updateState();
    PresetFixture::flip(*editor.onOffSwitch, false);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::custom);
    EXPECT_FALSE(editor.onOffSwitch->isOn());
}

// Without presets there is no card to rest on and nothing to apply, so selecting a card or moving
// the slider must neither index the list nor turn the reverb on.
TEST(PresetReverbEditor, AnEmptyListGivesAnEmptyCarouselThatAppliesNothing) {
    PresetFixture f;
    auto& editor = f.show();
    editor.dataSource.clear();
    // The collection view keeps its old item count until it is reloaded.
    editor.collectionView->reloadData();
    f.window->layoutIfNeeded();
    EXPECT_EQ(editor.collectionView->numberOfItems(0), 0);
    EXPECT_EQ(editor.currentItemIndex(), 0);
    editor.selectPreset(0);
    // Card 50 was the last valid one in the full carousel, so both ends of the former range are
    // tried.
    editor.selectPreset(50);
    PresetFixture::move(*editor.dryWetSlider, 0.7f);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::none);
    EXPECT_EQ(f.logCount("Activating preset reverb"), 0u);
}

// The slider holds the value limited to its range, and the label shows what is held, not what was
// passed: 40 in a range up to 20 reads 20.0. For -3 the slider holds 0.01, which reads 0.0 with
// one decimal.
TEST(ReverbSliderView, ConfigureShowsWhatTheSliderHoldsAndCallsNoCallback) {
    const struct {
        double value, minValue, maxValue;
        const char* shown;
        float held;
    } cases[] = {
        {15000, 0, 30000, "15000.0", 15000}, {0.2, 0, 1, "0.2", 0.2f},       {40, 0.1, 20, "20.0", 20},
        {-3, 0.01, 1, "0.0", 0.01f},         {1e9, 0, 1000, "1000.0", 1000},
    };
    EngineTestRig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto view = PinnedBaseView::create<ReverbSliderView>();
        int calls = 0;
        // Set before configure, so that a callback made during the setup would be counted.
        view->sliderChanged = [&](double) { ++calls; };
        view->configure("Feedback", c.value, c.minValue, c.maxValue, 0.5);
        EXPECT_EQ(view->sliderLabel->text(), "Feedback");
        EXPECT_EQ(view->valueLabel->text(), c.shown);
        EXPECT_FLOAT_EQ(view->slider->value(), c.held);
        EXPECT_EQ(calls, 0);
    }
}

TEST(ReverbSliderView, ValuesReadInTheirUnits) {
    using Unit = ReverbSliderView::Unit;
    const struct {
        double value;
        Unit unit;
        const char* shown;
    } cases[] = {
        {0.5, Unit::none, "0.5"},        {499.6, Unit::count, "500"},      {0.01, Unit::seconds, "10 ms"},
        {0.25, Unit::seconds, "250 ms"}, {0.9996, Unit::seconds, "1.0 s"}, {12.34, Unit::seconds, "12.3 s"},
        {0.2f, Unit::fraction, "20%"},   {0, Unit::hertz, "0 Hz"},         {999.4, Unit::hertz, "999 Hz"},
        {999.6, Unit::hertz, "1.0 kHz"}, {15000, Unit::hertz, "15.0 kHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReverbSliderView::valueText(c.value, c.unit), c.shown) << c.value;
}

// One loop takes each slider through the same round: opening text, move, double tap back to the
// default, switch off. All rounds share one editor, so a slider is tested with the others back at
// their defaults.
TEST(CustomReverbEditor, OpensOnTheEngineValuesAndDoubleTapsRestoreEachDefault) {
    ReverbFixture f;
    auto& editor = f.show();
    const struct {
        // Pointers to members let the table name a slider and its settings field, which the loop
        // then looks up in the editor and in the engine's current settings.
        std::shared_ptr<ReverbSliderView> CustomReverbViewController::*slider;
        const char* title;
        const char* opening;
        float moved;
        double defaultValue;
        double CustomReverbSettings::*field;
        Key key;
    } cases[] = {
        {&CustomReverbViewController::minDelayTimeSlider, "Min Delay", "500 ms", 0.3f, 0.5,
         &CustomReverbSettings::minDelay, Key::customReverbMinDelay},
        {&CustomReverbViewController::maxDelayTimeSlider, "Max Delay", "500 ms", 0.9f, 0.5,
         &CustomReverbSettings::maxDelay, Key::customReverbMaxDelay},
        {&CustomReverbViewController::decayTimeAt0HzSlider, "Decay at\n0Hz", "10.0 s", 3, 10,
         &CustomReverbSettings::decayAt0Hz, Key::customReverbDelayAt0Hz},
        {&CustomReverbViewController::decaytimeAtNyquistSlider, "Decay at\nNyquist", "10.0 s", 1.5f, 10,
         &CustomReverbSettings::decayAtNyquist, Key::customReverbDelayAtNyquist},
        {&CustomReverbViewController::randomizeReflectionsSlider, "Reflections", "500", 120, 500,
         &CustomReverbSettings::randomizeReflections, Key::customReverbRandomizations},
    };
    EXPECT_EQ(editor.dryWetSlider->thumbTextLabel().text(), "50%");
    EXPECT_FALSE(editor.onOffSwitch->isOn());
    EXPECT_FALSE(editor.inactiveOverlayView->isHidden());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ReverbSliderView& view = *(editor.*c.slider);
        EXPECT_EQ(view.sliderLabel->text(), c.title);
        EXPECT_EQ(view.valueLabel->text(), c.opening);
        ReverbFixture::move(view.slider->slider(), c.moved);
        // Compared as floats because the slider delivers a float: 0.3f widened to double is not
        // equal to the double 0.3.
        EXPECT_FLOAT_EQ(float(f.engine->effectSettings().customReverb.*c.field), c.moved);
        EXPECT_FLOAT_EQ(float(ReverbFixture::stored(c.key)), c.moved);
        EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::custom);
        // A double tap on the slider's title, as the user makes it.
        f.doubleTap(f.centreOf(*view.sliderLabel));
        // The tap has to restore the slider, the engine's setting and the stored value together;
        // the slider alone would leave the old sound.
        EXPECT_FLOAT_EQ(view.slider->value(), float(c.defaultValue));
        EXPECT_FLOAT_EQ(float(f.engine->effectSettings().customReverb.*c.field), float(c.defaultValue));
        EXPECT_FLOAT_EQ(float(ReverbFixture::stored(c.key)), float(c.defaultValue));
        EXPECT_TRUE(editor.onOffSwitch->isOn());
        EXPECT_TRUE(editor.inactiveOverlayView->isHidden());
        // Off again, so that the next slider switches it on anew.
        ReverbFixture::flip(*editor.onOffSwitch, false);
        EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::none);
    }
    EXPECT_EQ(editor.randomizeReflectionsSlider->valueLabel->text(), "500");
}

// The stored value and the node's value can differ. Zero reflections are stored and shown again as
// 0, although the node runs with 1.
TEST(CustomReverbEditor, ValuesPersistAndComeBackWhenTheScreenOpensAgain) {
    ReverbFixture f;
    {
        // This reference lives in an inner scope because the next show() replaces the editor it
        // refers to.
        auto& editor = f.show();
        ReverbFixture::move(editor.minDelayTimeSlider->slider->slider(), 0.05f);
        ReverbFixture::move(editor.maxDelayTimeSlider->slider->slider(), 0.25f);
        ReverbFixture::move(editor.decayTimeAt0HzSlider->slider->slider(), 4);
        ReverbFixture::move(editor.decaytimeAtNyquistSlider->slider->slider(), 2);
        ReverbFixture::move(editor.randomizeReflectionsSlider->slider->slider(), 0);
        ReverbFixture::move(*editor.dryWetSlider, 0.25f);
        EXPECT_FLOAT_EQ(float(ReverbFixture::stored(Key::customReverbDryWetMix)), 0.25f);
        EXPECT_FLOAT_EQ(float(ReverbFixture::stored(Key::customReverbRandomizations)), 0);
        // The reverb raises zero reflections to its lower limit.
        EXPECT_EQ(f.engine->nodes().reverb->randomizeReflections(), 1);
    }
    // A new engine over the same defaults stands for the next launch. Its graph is not built here,
    // so the reopened editor shows values that come from the stored settings and not from a node.
    f.engine = std::make_shared<VLAudioEngine>();
    auto& reopened = f.show();
    EXPECT_EQ(reopened.minDelayTimeSlider->valueLabel->text(), "50 ms");
    EXPECT_FLOAT_EQ(reopened.minDelayTimeSlider->slider->value(), 0.05f);
    EXPECT_EQ(reopened.maxDelayTimeSlider->valueLabel->text(), "250 ms");
    EXPECT_EQ(reopened.decayTimeAt0HzSlider->valueLabel->text(), "4.0 s");
    EXPECT_EQ(reopened.decaytimeAtNyquistSlider->valueLabel->text(), "2.0 s");
    EXPECT_EQ(reopened.randomizeReflectionsSlider->valueLabel->text(), "0");
    EXPECT_EQ(reopened.dryWetSlider->thumbTextLabel().text(), "25%");
}

// The sliders reopen as the user left them, in the next launch too; the reverb always gets the
// shorter delay as its minimum.
TEST(CustomReverbEditor, AMinimumDelayAboveTheMaximumReachesTheReverbInOrderAndReopensAsSet) {
    ReverbFixture f;
    {
        auto& editor = f.show();
        // The minimum is still at its default 0.5, so this move already puts the two in reverse
        // order; the next one widens the gap.
        ReverbFixture::move(editor.maxDelayTimeSlider->slider->slider(), 0.2f);
        ReverbFixture::move(editor.minDelayTimeSlider->slider->slider(), 0.8f);
        // The node gets the smaller of 0.8 and 0.2 as its minimum and the larger as its maximum,
        // while the settings keep what each slider was given.
        EXPECT_FLOAT_EQ(f.engine->nodes().reverb->minDelayTime(), 0.2f);
        EXPECT_FLOAT_EQ(f.engine->nodes().reverb->maxDelayTime(), 0.8f);
    }
    // First on the same engine: the editor must show the settings, not the ordered pair held by
    // the node.
    auto& reopened = f.show();
    EXPECT_FLOAT_EQ(reopened.minDelayTimeSlider->slider->value(), 0.8f);
    EXPECT_FLOAT_EQ(reopened.maxDelayTimeSlider->slider->value(), 0.2f);

    f.engine = std::make_shared<VLAudioEngine>();
    // Building the graph hands the stored values to a new reverb, so the ordering has to happen on
    // this path too and not only when a slider moves.
    f.engine->construct();
    EXPECT_FLOAT_EQ(f.engine->nodes().reverb->minDelayTime(), 0.2f) << "the next launch's reverb, in order";
    EXPECT_FLOAT_EQ(f.engine->nodes().reverb->maxDelayTime(), 0.8f);
    auto& relaunched = f.show();
    EXPECT_FLOAT_EQ(relaunched.minDelayTimeSlider->slider->value(), 0.8f);
    EXPECT_FLOAT_EQ(relaunched.maxDelayTimeSlider->slider->value(), 0.2f);
}

// Each editor's switch may end only its own kind of reverb. The first half turns the custom reverb
// on and off; the second makes the preset reverb active and checks that the same switch leaves it
// running.
TEST(CustomReverbEditor, TheSwitchTurnsOnlyTheCustomReverbOff) {
    ReverbFixture f;
    auto& editor = f.show();
    ReverbFixture::flip(*editor.onOffSwitch, true);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::custom);
    // The reverb node takes the mix as a fraction from 0 to 1, unlike the delay node, which takes
    // a percentage.
    EXPECT_FLOAT_EQ(f.engine->nodes().reverb->dryWetMix(), 0.5f);
    ReverbFixture::flip(*editor.onOffSwitch, false);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::none);
    EXPECT_FLOAT_EQ(ReverbFixture::stored(Key::customReverbDryWetMix), 0.5);

    // Off while the preset reverb is the active one: the engine keeps it.
    f.engine->activatePresetReverb(reverbPresets()[4], 0.4);
    // Brings the editor up to date with the change made directly on the engine, before the switch
    // is used.
    editor.updateState();
    ReverbFixture::flip(*editor.onOffSwitch, false);
    EXPECT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::preset);
    EXPECT_TRUE(f.engine->nodes().reverbSimple->isStarted());
}

// The delay is applied as a whole set of values, so restoring one of them must send the other
// three as they stand and not their defaults.
TEST(CustomDelayEditor, OpensOnTheEngineValuesAndADoubleTapReappliesWithTheOtherValues) {
    DelayFixture f;
    auto& editor = f.show();
    EXPECT_EQ(editor.delayTimeSlider->sliderLabel->text(), "Delay Time");
    EXPECT_EQ(editor.feedbackSlider->sliderLabel->text(), "Feedback");
    EXPECT_EQ(editor.lowPassCutOffSlider->sliderLabel->text(), "LowPass CutOff");
    EXPECT_EQ(editor.delayTimeSlider->valueLabel->text(), "500 ms");
    EXPECT_EQ(editor.feedbackSlider->valueLabel->text(), "20%");
    EXPECT_EQ(editor.lowPassCutOffSlider->valueLabel->text(), "15.0 kHz");
    EXPECT_EQ(editor.dryWetSlider->thumbTextLabel().text(), "50%");
    EXPECT_FALSE(editor.onOffSwitch->isOn());

    // All four controls leave their defaults, so that a value wrongly reset by the double tap
    // would show.
    DelayFixture::move(editor.delayTimeSlider->slider->slider(), 0.3f);
    DelayFixture::move(editor.feedbackSlider->slider->slider(), 0.7f);
    DelayFixture::move(editor.lowPassCutOffSlider->slider->slider(), 8000);
    DelayFixture::move(*editor.dryWetSlider, 0.4f);
    // Only the feedback goes back, from 0.7 to its default 0.2.
    f.doubleTap(f.centreOf(*editor.feedbackSlider->sliderLabel));
    EXPECT_EQ(editor.feedbackSlider->valueLabel->text(), "20%");
    EXPECT_EQ(f.engine->effectSettings().delayMode, DelayMode::custom);
    EXPECT_FLOAT_EQ(float(f.engine->effectSettings().delay.feedback), 0.2f);
    EXPECT_FLOAT_EQ(float(f.engine->effectSettings().delay.time), 0.3f);
    EXPECT_FLOAT_EQ(float(f.engine->effectSettings().delay.lowPassCutOff), 8000);
    EXPECT_FLOAT_EQ(float(f.engine->effectSettings().delay.dryWetMix), 0.4f);
    EXPECT_FLOAT_EQ(f.engine->nodes().delay->feedback(), 0.2f);
    EXPECT_FLOAT_EQ(f.engine->nodes().delay->time(), 0.3f);
    // The node counts the mix in percent, so the setting 0.4 arrives as 40.
    EXPECT_FLOAT_EQ(f.engine->nodes().delay->dryWetMix(), 40);
    EXPECT_TRUE(editor.onOffSwitch->isOn());
    EXPECT_TRUE(editor.inactiveOverlayView->isHidden());

    // The values are stored, and a new engine and screen show them again.
    EXPECT_FLOAT_EQ(float(DelayFixture::stored(Key::delayFeedback)), 0.2f);
    EXPECT_FLOAT_EQ(float(DelayFixture::stored(Key::delayTime)), 0.3f);
    EXPECT_FLOAT_EQ(float(DelayFixture::stored(Key::delayLowPass)), 8000);
    EXPECT_FLOAT_EQ(float(DelayFixture::stored(Key::delayDryWetMix)), 0.4f);
    // As after a relaunch, the new engine has nothing but the stored values to go by.
    f.engine = std::make_shared<VLAudioEngine>();
    auto& reopened = f.show();
    EXPECT_EQ(reopened.delayTimeSlider->valueLabel->text(), "300 ms");
    EXPECT_EQ(reopened.lowPassCutOffSlider->valueLabel->text(), "8.0 kHz");
    EXPECT_EQ(reopened.dryWetSlider->thumbTextLabel().text(), "40%");
}

// Switching off twice must not deactivate twice. The first flip finds the delay already off and
// has to leave no trace in the log; after a real on and off the deactivation is logged once.
TEST(CustomDelayEditor, TheSwitchTurnsTheDelayOffOnceAndKeepsItsValues) {
    DelayFixture f;
    auto& editor = f.show();
    DelayFixture::flip(*editor.onOffSwitch, false);
    EXPECT_EQ(f.logCount("Deactivating delay"), 0u);
    EXPECT_EQ(f.logCount("Starting delay"), 0u);

    DelayFixture::flip(*editor.onOffSwitch, true);
    EXPECT_EQ(f.engine->effectSettings().delayMode, DelayMode::custom);
    EXPECT_TRUE(f.engine->nodes().delay->isStarted());
    DelayFixture::flip(*editor.onOffSwitch, false);
    EXPECT_EQ(f.engine->effectSettings().delayMode, DelayMode::none);
    EXPECT_FALSE(f.engine->nodes().delay->isStarted());
    EXPECT_EQ(f.logCount("Deactivating delay"), 1u);
    // No slider was moved, so this is the default time. The helper gives -1 for a missing key, so
    // 0.5 also shows that a value is stored and outlives the switch.
    EXPECT_FLOAT_EQ(float(DelayFixture::stored(Key::delayTime)), 0.5f);
    EXPECT_FALSE(editor.inactiveOverlayView->isHidden());
}

// The settings and the defaults keep the slider's raw ends. Limiting them to what the filter can
// take is left to the node, as the sound tests show, so a reopened slider stands where the user
// put it.
TEST(CustomDelayEditor, TheLowPassEndsOfTheSliderReachTheEngineAsTheyAre) {
    for (float cutoff : {0.0f, 30000.0f}) {
        SCOPED_TRACE(cutoff);
        DelayFixture f;
        auto& editor = f.show();
        DelayFixture::move(editor.lowPassCutOffSlider->slider->slider(), cutoff);
        // Exact equality is fine here because 0 and 30000 have exact values both as float and as
        // double.
        EXPECT_EQ(f.engine->effectSettings().delay.lowPassCutOff, cutoff);
        EXPECT_EQ(DelayFixture::stored(Key::delayLowPass), cutoff);
    }
}
