/*
 * Holds the catalogue's data: each constructor fills the fields it inherits from Mic, and what it
 * leaves out keeps the default, such as a gain factor of 1.0, no reverb or an absent band.
 * MicEqualizer later reads the bands, Mic::allMics the category, and identifier() returns the
 * short name, so changing a short name changes the profile's identity. Band values are frequency,
 * gain and Q. Bands run in series, so their gains in dB add up wherever they overlap, and a band
 * of 0 dB is flat in the cookbook design.
 */
#include "OVMicPackage/MicProfiles.h"

namespace OVMicPackage {

// Sets no band, so the equaliser has no sections and passes the input through. The speech category
// decides that this entry appears in the speech list and not in the music list.
NoMic::NoMic() {
    fullname = "No Mic Effect";
    shortname = "No Mic";
    category = MicCategory::speech;
    info = "Raw sound with no microphone effect applied";
    image = picture("mic_nomic");
    smallImage = picture("mic_nomic_small");
}

MoreBass::MoreBass() {
    fullname = "More Bass";
    shortname = "TV-MOREBASS";
    category = MicCategory::speech;
    image = picture("mic_more_bass");
    smallImage = picture("mic_more_bass_small");
    // A single peaking band, not a shelf, so the boost is strongest at 100 Hz and fades on both
    // sides. 6 dB is about twice the amplitude, and a Q of 0.6 makes the band about 100 / 0.6 =
    // 167 Hz wide.
    peakingProperties1 = MicProperties{100, 6, 0.6};
}

LessBass::LessBass() {
    fullname = "Less Bass";
    shortname = "TV-LESSBASS";
    category = MicCategory::speech;
    image = picture("mic_less_bass");
    smallImage = picture("mic_less_bass_small");
    // The mirror image of MoreBass: same frequency and Q, opposite gain. In the cookbook design
    // the two are inverses, so running one after the other gives back the input. Changing one
    // alone would end that.
    peakingProperties1 = MicProperties{100, -6, 0.6};
}

MoreHighs::MoreHighs() {
    fullname = "More Highs";
    shortname = "TV-MOREHIGHS";
    category = MicCategory::speech;
    image = picture("mic_more_highs");
    smallImage = picture("mic_more_highs_small");
    // The boost is centred on 1000 Hz and fades above it as well: of the 6 dB, about 0.8 dB is
    // left at 4000 Hz.
    peakingProperties1 = MicProperties{1000, 6, 0.71};
}

LessHighs::LessHighs() {
    fullname = "Less Highs";
    shortname = "TV-LESSHIGHS";
    category = MicCategory::speech;
    image = picture("mic_less_highs");
    smallImage = picture("mic_less_highs_small");
    // Undoes MoreHighs in the same way as the bass pair, which depends on both keeping 1000 Hz and
    // a Q of 0.71.
    peakingProperties1 = MicProperties{1000, -6, 0.71};
}

TVSGA::TVSGA() {
    fullname = "TV-SGA";
    shortname = "TV-SGA";
    category = MicCategory::speech;
    gainFactor = 1.05;
    info = "This dynamic mic from the 1930's delivers instant lo-fi audio in the most classy and clear "
           "sense. Great for harmonica, vocals and an old timey sound.";
    image = picture("mic_studioga");
    smallImage = picture("mic_studioga_small");
    // Both shelves of this profile have 0 dB, so the peaking band alone shapes the sound.
    lowShelfProperties = MicProperties{1500, 0, 1.41};
    // The largest boost in the catalogue: 13.4 dB is about 4.7 times the amplitude, so a 1500 Hz
    // tone at 0.2 comes out near 0.94 before gainFactor is considered.
    peakingProperties1 = MicProperties{1500, 13.4, 0.8};
    highShelfProperties = MicProperties{4300, 0, 0.9};
}

// Sets no gain factor, so it stays at 1.0 despite the strong boost below.
TVA77::TVA77() {
    fullname = "TV-77";
    shortname = "TV-77";
    category = MicCategory::speech;
    info = "The grandfather of ribbon microphones. Gives an old timey, rich sound to anything it records. "
           "Try this as a room mic for drums or making your audiobook sound like a radio broadcast.";
    image = picture("mic_rca");
    smallImage = picture("mic_rca_small");
    lowShelfProperties = MicProperties{30, -2.2, 1.41};
    // 10 dB is about 3.2 times the amplitude at 150 Hz. The low shelf starts far below, at 30 Hz,
    // and so trims the deepest bass without taking much from this peak.
    peakingProperties1 = MicProperties{150, 10, 0.8};
    highShelfProperties = MicProperties{5000, 0, 0.9};
}

TV47::TV47() {
    fullname = "TV-U47";
    // The identifier is therefore TV-47, without the U of the full name.
    shortname = "TV-47";
    category = MicCategory::speech;
    gainFactor = 1.1;
    info = "A vintage predecessor to the TV-U87, this mic is slightly warmer and also great on vocals, "
           "acoustic instruments and room sounds.";
    image = picture("mic_u47");
    smallImage = picture("mic_u47_small");
    // A shelf reaches half its gain in dB at its own frequency: about -1.1 dB at 50 Hz,
    // approaching -2.2 dB further down.
    lowShelfProperties = MicProperties{50, -2.2, 1.41};
    peakingProperties1 = MicProperties{250, 3, 1};
    // Second of two gentle boosts, three octaves above the one at 250 Hz; together they lift the
    // low mids and the presence range while the high shelf stays flat.
    peakingProperties2 = MicProperties{2000, 3.5, 0.8};
    highShelfProperties = MicProperties{9000, 0, 0.9};
}

TVSR80::TVSR80() {
    fullname = "TV-SR80";
    shortname = "TV-SR80";
    category = MicCategory::speech;
    gainFactor = 1.1;
    info = "A ribbon microphone originally used for broadcasting in the 1930’s and 40’s. This gives a "
           "classic old time announcer feel and is great on drums and other instruments you want to give a "
           "unique sound to.";
    image = picture("mic_amprite_s80");
    smallImage = picture("mic_amprite_s80_small");
    // The only band here with a gain. Its Q of 0.3, the lowest in the catalogue, spreads the 7 dB
    // over about 3.7 octaves, so it reaches well into the mids.
    peakingProperties1 = MicProperties{150, 7, 0.3};
    // This band and the three after it have 0 dB. They do not change the response, but each still
    // costs a section in the equaliser, five in total.
    peakingProperties2 = MicProperties{351, 0, 0.8};
    peakingProperties3 = MicProperties{2890, 0, 0.8};
    peakingProperties4 = MicProperties{7885, 0, 0.8};
    highShelfProperties = MicProperties{4500, 0, 0.71};
}

TVRodeNTG3::TVRodeNTG3() {
    fullname = "TV-NTG3";
    shortname = "TV-NTG3";
    category = MicCategory::speech;
    info = "The TV-ntg3 is a commonly used shotgun microphone designed for use in film, television, news "
           "gathering, or interviews. Use this mic when you want to capture a voice or sound with a little "
           "bit of distance or ambiance to it.";
    image = picture("mic_ntg3");
    smallImage = picture("mic_ntg3_small");
    lowShelfProperties = MicProperties{100, 0, 0.78};
    // Cuts to about 0.71 of the amplitude at 350 Hz. The boost in the next band lies ten times
    // higher and adds only about 0.1 dB here, so the two can be tuned almost independently.
    peakingProperties1 = MicProperties{350, -3, 0.8};
    peakingProperties2 = MicProperties{3500, 4, 0.65};
    highShelfProperties = MicProperties{15000, 0, 0.71};
}

TVShureSM7B::TVShureSM7B() {
    fullname = "TV-7B";
    shortname = "TV-7B";
    category = MicCategory::speech;
    info = "The TV-7b is the most popular mic used for radio, podcasting, and broadcasted interviews. The "
           "TV-7b is a dynamic microphone with a smooth, rich, wide range frequency that’s ideal for speech, "
           "drums, and horns. Use this mic to podcast with for a deeper full sounding tone.";
    image = picture("mic_7b");
    smallImage = picture("mic_7b_small");
    lowShelfProperties = MicProperties{100, 0, 0.71};
    // The main colour of this profile: 4 dB, about 1.6 times the amplitude, over a width of about
    // 180 / 0.75 = 240 Hz. The 2 dB at 3000 Hz is the smaller counterpart, and both shelves are
    // flat.
    peakingProperties1 = MicProperties{180, 4, 0.75};
    peakingProperties2 = MicProperties{3000, 2, 0.8};
    highShelfProperties = MicProperties{8500, 0, 0.9};
}

// Has no bands, so audio passes through the equaliser as with NoMic; the two profiles differ only
// in texts and pictures. The short name, and so the identifier, drops the S and M of the full
// name.
TVSM58::TVSM58() {
    fullname = "TV-SM58";
    shortname = "TV-58";
    category = MicCategory::speech;
    info = "One of the most common mics found on stage and in studios. Rugged, reliable and classic.  Record "
           "with this mic and convert any audio through a different mic in the list screen for optimal "
           "frequency results.";
    image = picture("mic_sm58");
    smallImage = picture("mic_sm58_small");
}

TVSankenCos11D::TVSankenCos11D() {
    fullname = "TV-11D";
    shortname = "TV-11D";
    category = MicCategory::speech;
    info = "A clip-on lavalier mic that capture the voice clearly and directly while giving it some ambiance "
           "on the top end. Use it for voices that you want to include a bit of ambiance and room sound.";
    image = picture("mic_sankencos11d");
    smallImage = picture("mic_sankencos11d_small");
    lowShelfProperties = MicProperties{60, 0, 0.71};
    peakingProperties1 = MicProperties{450, -3, 0.7};
    // 6 dB doubles the amplitude at 4500 Hz. With a Q of 1, half the gain, 3 dB, is left at about
    // 2780 Hz and 7280 Hz. No high shelf is set, so the equaliser builds three sections.
    peakingProperties2 = MicProperties{4500, 6, 1};
}

TVRodeSmartLavPlus::TVRodeSmartLavPlus() {
    fullname = "TV-SmartLav";
    shortname = "TV-SmartLav";
    category = MicCategory::speech;
    info = "Modeled after the Rode SmartLav, the TV-SmartLav is a lavalier designed for use with "
           "smartphones. This is a clear sounding mic that’s good for speech, dialogue and interviews. Use "
           "this mic to add some slight ambiance while adding a rich tone to the voice.";
    image = picture("mic_smartlavplus");
    smallImage = picture("mic_smartlavplus_small");
    lowShelfProperties = MicProperties{60, 0, 0.71};
    peakingProperties1 = MicProperties{350, -3, 0.7};
    // Follows the same plan as TVSankenCos11D, a flat low shelf, a 3 dB cut in the low mids and a
    // boost above, but the boost sits higher, at 8000 Hz, and is 1 dB weaker.
    peakingProperties2 = MicProperties{8000, 5, 0.9};
}

TVAT8024::TVAT8024() {
    fullname = "TV-8024";
    shortname = "TV-8024";
    category = MicCategory::speech;
    info = "Use this boom mic to give more depth of field with a rich sound and clear high end. This is a "
           "good mic to use for voice and ambient sounds.";
    image = picture("mic_at8024_new");
    smallImage = picture("mic_at8024_new_small");
    // The one profile that fills all six bands. At -0.1 dB this shelf is nearly flat, about 1
    // percent less amplitude.
    lowShelfProperties = MicProperties{70, -0.1, 0.78};
    peakingProperties1 = MicProperties{230, -5, 0.6};
    // Mostly offsets the wide cut at 230 Hz, which still takes about 2.4 dB at 500 Hz: the two
    // together come to about -0.4 dB there, not +2 dB.
    peakingProperties2 = MicProperties{500, 2, 1};
    peakingProperties3 = MicProperties{3000, 5, 1.6};
    // Partly overlaps the boost at 3000 Hz and so narrows it on its upper side. Moving or widening
    // either band changes the level at the other's frequency too.
    peakingProperties4 = MicProperties{4700, -3, 0.8};
    highShelfProperties = MicProperties{11000, 4.6, 0.71};
}

TVLavalier::TVLavalier() {
    fullname = "TV-Lavalier";
    // This shortened form is what identifier() returns.
    shortname = "TV-Lav";
    category = MicCategory::speech;
    info = "Get the sound of a dynamic lavalier microphone. Commonly used as a clip on mic to record dialog "
           "in film and television. Great for speech, narration, podcasting and acoustic instruments.";
    image = picture("mic_lavalier");
    smallImage = picture("mic_lavalier_small");
    lowShelfProperties = MicProperties{300, 0, 0.71};
    // The cut here and the equal boost at 8000 Hz do not cancel, because they act at different
    // frequencies; the result is a tilt from the mids to the highs.
    peakingProperties1 = MicProperties{1500, -3, 1.01};
    peakingProperties2 = MicProperties{8000, 3, 1};
    highShelfProperties = MicProperties{9300, 0, 0.9};
}

TVMegaphone::TVMegaphone() {
    fullname = "TV-Megaphone";
    shortname = "TV-Mega";
    category = MicCategory::speech;
    info = "A megaphone, bullhorn, or handheld public address system is a cone-shaped acoustic horn that "
           "amplifies a voice and sound with a distinct urgent tone. Use it as a special effect or to give "
           "that midrange megaphone sound to anything you run through it.";
    // The only profile that asks for reverb. The equaliser does not read this flag, so the bands
    // below give just the tonal part of the effect.
    hasReverb = true;
    image = picture("mic_megaphone");
    smallImage = picture("mic_megaphone_small");
    lowShelfProperties = MicProperties{450, 0, 1.41};
    // About 2.8 times the amplitude at 2000 Hz. The shelves on both sides have 0 dB, so the
    // midrange stands out because it is raised, not because bass or treble is removed.
    peakingProperties1 = MicProperties{2000, 9, 0.8};
    highShelfProperties = MicProperties{6000, 0, 1.41};
}

TVKM140::TVKM140() {
    fullname = "TV-KM140";
    shortname = "TV-KM140";
    // The first music profile in the generic order, where the speech models end.
    category = MicCategory::music;
    gainFactor = 1.1;
    info =
        "A small diaphragm, condenser microphone. It's features include a low-frequency response and a "
        "modern pop sound. Great on piano, strings, capturing sound from a stage and room dialog in films.";
    image = picture("mic_neuman_km");
    smallImage = picture("mic_neuman_km_small");
    lowShelfProperties = MicProperties{150, 0, 0.71};
    // The only band with a gain, about 1.6 times the amplitude. As no high shelf is set, the
    // equaliser builds two sections.
    peakingProperties1 = MicProperties{6043, 3.9, 0.8};
}

TVFat2Silver::TVFat2Silver() {
    fullname = "TV-Fat (Silver)";
    shortname = "TV-Fat Silver";
    category = MicCategory::music;
    gainFactor = 1.1;
    info = "A modern take on the classic ribbon microphone. Delivering a warm, full-bodied sound, this mic "
           "is great on guitar cabinets, drum over-heads, vocals, piano, horns, strings and more.";
    image = picture("mic_fathead_silver");
    smallImage = picture("mic_fathead_silver_small");
    lowShelfProperties = MicProperties{50, 0, 0.71};
    peakingProperties1 = MicProperties{115, 4.2, 1.5};
    // With the highest Q in the catalogue, this is a narrow bump of about 350 / 6.5 = 54 Hz, while
    // the band at 115 Hz is about 77 Hz wide. A small change of its frequency therefore shifts
    // which notes it lifts.
    peakingProperties2 = MicProperties{350, 3.5, 6.5};
    peakingProperties3 = MicProperties{4000, 2, 1.3};
    highShelfProperties = MicProperties{8000, 0, 0.71};
}

TVC414::TVC414() {
    fullname = "TV-C414";
    shortname = "TV-C414";
    category = MicCategory::music;
    gainFactor = 1.2;
    info = "A common high quality condenser microphone found in most recording studios. It has many "
           "applications. It’s great for lead vocals, solo instruments and most sounds of any genre.";
    image = picture("mic_akg_c414");
    smallImage = picture("mic_akg_c414_small");
    peakingProperties1 = MicProperties{150, 2.9, 1.5};
    // The overlapping boost at 3500 Hz adds about 2.6 dB at 2000 Hz, so the cut there is nearer
    // -5.4 dB than -8 dB. In turn this cut leaves only about 2 dB of the 5 dB at 3500 Hz.
    peakingProperties2 = MicProperties{2000, -8, 1.13};
    peakingProperties3 = MicProperties{3500, 5, 0.8};
    highShelfProperties = MicProperties{14000, 0, 0.9};
}

TVC12VR::TVC12VR() {
    fullname = "TV-C12VR";
    shortname = "TV-C12VR";
    category = MicCategory::music;
    gainFactor = 1.1;
    info = "A warm tube sounding vintage condenser microphone. Among sound engineers, this mic is considered "
           "the holy grail of microphones. It delivers a warm high quality sound great for vocals, acoustic "
           "instruments, drums and mostly anything.";
    image = picture("mic_akg");
    smallImage = picture("mic_akg_small");
    lowShelfProperties = MicProperties{90, 0, 0.71};
    // A milder form of the dip in TVC414: the boost at 3512 Hz gives back about 1.7 dB, which
    // leaves about -4.3 dB at 2000 Hz.
    peakingProperties1 = MicProperties{2000, -6, 1.13};
    peakingProperties2 = MicProperties{3512, 3.2, 0.8};
    highShelfProperties = MicProperties{11000, 0, 0.9};
}

TVStudioGA::TVStudioGA() {
    fullname = "TV-U87";
    // The identifier is this product-style name, not the class name, so code that looks a profile
    // up has to use TV-U87.
    shortname = "TV-U87";
    category = MicCategory::music;
    gainFactor = 1.1;
    info = "A common mic in professional recording studios. This mic delivers a bright, cutting modern "
           "sound. Great for vocals, acoustic instruments and room sounds.";
    // One of three profiles with an extended text; elsewhere the field stays empty. The blank line
    // in it separates the studio from the microphone.
    extendedInfo =
        "Brooklyn, NY's Studio G has three, unique live rooms. Here we offer a peek into their largest live "
        "space, Studio A, with warm wood panels housing a 1908 grand piano and two iso booths. Sound from "
        "here is fed into thier pristine SSL 8048 G+ console.\n\nThe microphone featured in this pak is the "
        "TV-U87. A common mic in professional recording studios. This mic delivers a bright, cutting modern "
        "sound. Great for vocals, acoustic instruments and room sounds.";
    image = picture("mic_neuman_u87");
    smallImage = picture("mic_neuman_u87_small");
    // The same low shelf as in TV47. The profiles part above it: here 250 Hz gets 1 dB less and
    // the upper boost moves from 2000 Hz to 5000 Hz.
    lowShelfProperties = MicProperties{50, -2.2, 1.41};
    peakingProperties1 = MicProperties{250, 2, 1};
    peakingProperties2 = MicProperties{5000, 4, 0.8};
    highShelfProperties = MicProperties{11000, 0, 0.9};
}

TVFat2Gold::TVFat2Gold() {
    fullname = "TV-Fat (Gold)";
    shortname = "TV-Fat Gold";
    category = MicCategory::music;
    gainFactor = 1.1;
    info = "Same as the TV-Fat (Silver), but gold!  A modern take on the classic ribbon microphone. "
           "Delivering a warm, full-bodied sound, this mic is great on guitar cabinets, drum over-heads, "
           "vocals, piano, horns, strings and more.";
    image = picture("mic_fathead_gold");
    smallImage = picture("mic_fathead_gold_small");
    // All bands, the gain factor and the category equal those of TVFat2Silver, so the two sound
    // alike and differ in names, text and pictures. A change to the sound of one has to be
    // repeated in the other to keep it so.
    lowShelfProperties = MicProperties{50, 0, 0.71};
    peakingProperties1 = MicProperties{115, 4.2, 1.5};
    peakingProperties2 = MicProperties{350, 3.5, 6.5};
    peakingProperties3 = MicProperties{4000, 2, 1.3};
    highShelfProperties = MicProperties{8000, 0, 0.71};
}

TVStudioGB::TVStudioGB() {
    fullname = "TV-563";
    shortname = "TV-563";
    category = MicCategory::music;
    // The highest gain factor in the catalogue, on a profile whose bands have only zero or
    // negative gains.
    gainFactor = 1.3;
    info = "A vintage tube bottle microphone with a classic condenser capsule. It delivers a clear warm "
           "analog sound with a smooth rich tone. Great on vocals, acoustic guitars and for use in rooms "
           "recording drums, horns or strings.";
    extendedInfo = "Another of Studio G's beautiful live rooms. Studio B has warm wood panels and three "
                   "large iso booths feeding a Neve 5316 console.\n\nThis pak features the TV-SGB. A vintage "
                   "tube bottle microphone with a classic condenser capsule. It delivers a clear warm analog "
                   "sound with a smooth rich tone. Great on vocals, acoustic guitars and for use in rooms "
                   "recording drums, horns or strings.";
    image = picture("mic_studiogb");
    smallImage = picture("mic_studiogb_small");
    lowShelfProperties = MicProperties{80, -2.2, 1.41};
    // A Q of 0.4 spreads this cut over about three octaves, roughly 160 Hz to 1280 Hz between the
    // points of half gain.
    peakingProperties1 = MicProperties{450, -5, 0.4};
    peakingProperties2 = MicProperties{2000, 0, 0.8};
    highShelfProperties = MicProperties{10000, 0, 0.9};
}

TVStudioBlue::TVStudioBlue() {
    fullname = "TV-121";
    shortname = "TV-121";
    category = MicCategory::music;
    gainFactor = 1.2;
    info = "A warm sounding modern ribbon mic with a smooth flat response. This mic delivers the sound as it "
           "actually is. Great for electric guitar amps, acoustic guitar, brass instruments and strings.";
    extendedInfo =
        "Blue Light Digital Sound Studio A combines a live room, vocal/drum booth, and control room to "
        "provide a fully equipped, great sounding, comfortable studio space.\n\nThe TV-121 is a warm "
        "sounding modern ribbon mic with a smooth flat response. This mic delivers the sound as it actually "
        "is. Great for electric guitar amps, acoustic guitar, brass instruments and strings.";
    image = picture("mic_studioblue");
    smallImage = picture("mic_studioblue_small");
    lowShelfProperties = MicProperties{50, 0, 0.9};
    // Shares 50 Hz with the low shelf, but the shelf has 0 dB, so the 3 dB lift comes from this
    // band alone. Giving the shelf a gain would add to it below and around 50 Hz.
    peakingProperties1 = MicProperties{50, 3, 0.8};
    // The strongest of the three gains; it hollows out the low mids between the equal lifts at 50
    // Hz and 2500 Hz.
    peakingProperties2 = MicProperties{350, -5, 0.61};
    peakingProperties3 = MicProperties{2500, 3, 0.8};
}

TVCountryManB6::TVCountryManB6() {
    fullname = "TV-B6";
    shortname = "TV-B6";
    category = MicCategory::speech;
    info = "A tiny lavalier mic good for capturing the voice with a clear and direct sound. Use it for "
           "dialogue and interviews for an articulate sound with speech.";
    image = picture("mic_countrymanb6");
    smallImage = picture("mic_countrymanb6_small");
    // Both bands are shelves of 0 dB, so the response is flat as with TVSM58, though two sections
    // still run. The frequencies have no effect until a gain is set.
    lowShelfProperties = MicProperties{140, 0, 0.71};
    highShelfProperties = MicProperties{9300, 0, 0.9};
}

TVSenheiserMKH416::TVSenheiserMKH416() {
    fullname = "TV-416";
    shortname = "TV-416";
    category = MicCategory::speech;
    info = "A tube powered boom mic that provides a clear high consonant articulation that’s a good choice "
           "for voiceover work and ambient recording. Use it to get a clear vocal character with a very "
           "natural sound.";
    image = picture("mic_mkh416");
    smallImage = picture("mic_mkh416_small");
    lowShelfProperties = MicProperties{150, 0, 0.71};
    peakingProperties1 = MicProperties{350, -4, 0.8};
    // A Q of 0.65 makes this boost about 5000 / 0.65 = 7700 Hz wide, so it brightens most of the
    // upper range, and no high shelf follows it.
    peakingProperties2 = MicProperties{5000, 5, 0.65};
}

} // namespace OVMicPackage
