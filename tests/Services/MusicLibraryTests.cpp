/*
 * These tests follow songs from files on disk to rows in the picker. The fixture points
 * XDG_MUSIC_DIR at a scratch folder, the tests fill it with short tones that ffmpeg writes, and
 * the library's list or the picker's table is compared with what was put there. Two tests need no
 * music folder: one checks how titles are ordered in several locales, the other how file names map
 * to type identifiers.
 */
#include "UIKit/UIKitTesting.h"

#include "Services/MediaPlayer/MPMediaLibrary.h"
#include "Services/MediaPlayer/MPMediaPickerController.h"
#include "Services/MediaPlayer/TitleCollation.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Sharing/UniformTypes.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <fstream>
#include <utility>

using namespace UIKit;
namespace fs = std::filesystem;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

// A Music folder in the scratch home, with songs written by ffmpeg.
class MusicLibraryTest : public UIKitTest {
protected:
    MusicLibraryTest() {
        // The variable has to be set before the library is asked for its songs. `music` already
        // has its value here, since members are initialised before the constructor's body runs.
        setenv("XDG_MUSIC_DIR", music.c_str(), 1);
        fs::create_directories(music);
    }
    // The environment belongs to the whole process, so without this a later test would inherit
    // this test's folder.
    ~MusicLibraryTest() override { unsetenv("XDG_MUSIC_DIR"); }

    // Writes a tone of 0.2 seconds at `relative` under the Music folder, creating the folders in
    // between. ffmpeg picks the format from the file's extension. An empty title or artist leaves
    // that tag out altogether instead of writing an empty one, which is how the tests get untagged
    // songs.
    fs::path song(const fs::path& relative, const std::string& title = "", const std::string& artist = "") {
        const auto file = music / relative;
        fs::create_directories(file.parent_path());
        std::string tags;
        if (!title.empty())
            tags += " -metadata title=" + shellQuoted(title);
        if (!artist.empty())
            tags += " -metadata artist=" + shellQuoted(artist);
        // EXPECT and not ASSERT, because a GoogleTest ASSERT cannot be used in a function that
        // returns a value. The test goes on after a failed ffmpeg run.
        EXPECT_EQ(
            runCommand("ffmpeg -v error -y -f lavfi -i sine=duration=0.2" + tags + " " + shellQuoted(file))
                .status,
            0);
        return file;
    }

    // Must stay above `music`, whose initial value is built from it.
    TestSupport::ScratchFolder scratch;
    fs::path music = scratch / "Music";
};

// Records what the picker reports and does nothing else. It never dismisses the picker, which lets
// a test press Cancel after a pick.
class Picked : public MPMediaPickerControllerDelegate {
public:
    void didPickMediaItems(MPMediaPickerController&, const MPMediaItemCollection& collection) override {
        picks.push_back(collection);
    }
    void mediaPickerDidCancel(MPMediaPickerController&) override { ++cancels; }
    std::vector<MPMediaItemCollection> picks;
    int cancels = 0;
};

// Joins title and artist into one string per song, so that a whole list compares in one step. A
// tag that is absent shows as "(none)", different from one that is empty.
std::vector<std::string> titlesOf(const std::vector<MPMediaItem>& songs) {
    std::vector<std::string> titles;
    for (const auto& song : songs)
        titles.push_back(song.title.value_or("(none)") + " / " + song.artist.value_or("(none)"));
    return titles;
}

// Five of the files must come back. The list is ordered by title and not by path, so "apple tree"
// from Albums/Live comes first and "Song 2" precedes "Song 10" although they lie in different
// folders. A file without a title tag goes by its name without the extension, and its artist stays
// absent.
TEST_F(MusicLibraryTest, TheLibraryIsTheMusicFoldersAudioFilesWithTheirTagsInTheOrderOfAFileManager) {
    song("b.mp3", "Zebra Crossing", "The Quiet Ones");
    song("Albums/Live/a.m4a", "apple tree", "Orchard");
    song("untagged take.flac");
    song("Song 10.mp3");
    song("Live/Song 2.mp3");
    // A file of zero bytes with a fitting extension, which must not be listed.
    std::ofstream(music / "empty.mp3");
    song(".hidden/secret.mp3", "Hidden");
    song(".also hidden.mp3", "Hidden Too");
    std::ofstream(music / "notes.txt") << "not a song";
    std::ofstream(music / "cover.jpg") << "not a song either";
    // If the link were followed, "apple tree" would be listed twice.
    fs::create_directory_symlink(music / "Albums", music / "Link to Albums");

    EXPECT_EQ(MPMediaLibrary::authorizationStatus(), MPMediaLibraryAuthorizationStatus::authorized);
    const auto songs = MPMediaLibrary::songs();
    EXPECT_EQ(titlesOf(songs),
              (std::vector<std::string>{"apple tree / Orchard", "Song 2 / (none)", "Song 10 / (none)",
                                        "untagged take / (none)", "Zebra Crossing / The Quiet Ones"}));
    // Stops the test before songs[0] is read from a list that may be empty.
    ASSERT_EQ(songs.size(), 5u);
    EXPECT_EQ(songs[0].assetURL, Foundation::URL::fileURL((music / "Albums/Live/a.m4a").string()));
}

// Titles sort as a file manager sorts names in the user's language: accented letters with their
// base letter (or where the language puts them), case aside, numbers by their value.
TEST(TitleCollation, OrdersTitlesByTheLanguagesOwnRules) {
    // `titles` is the input and `sorted` the order expected for that locale.
    struct Case {
        const char* locale;
        std::vector<std::string> titles, sorted;
    };
    // The same letter can move with the language: "Ångström" sorts among the a's in the C locale,
    // but after "Zephyr" in Swedish, where Å follows Z. "Song 2" before "Song 10" shows that
    // digits are compared as numbers, since by characters 1 would come before 2.
    for (const Case& c : {
             // A locale of no language.
             Case{"C",
                  {"Zephyr", "Émile", "Ångström", "apple", "Song 10", "Song 2", "Eve"},
                  {"Ångström", "apple", "Émile", "Eve", "Song 2", "Song 10", "Zephyr"}},
             Case{"en_US", {"Zephyr", "Émile", "Eve"}, {"Émile", "Eve", "Zephyr"}},
             Case{"sv_SE", {"Ångström", "apple", "Zephyr"}, {"apple", "Zephyr", "Ångström"}},
             Case{"de_DE", {"Zebra", "Äpfel", "Apfel"}, {"Apfel", "Äpfel", "Zebra"}},
         }) {
        SCOPED_TRACE(c.locale);
        const TitleCollation collation(c.locale);
        auto titles = c.titles;
        std::sort(titles.begin(), titles.end(),
                  [&](const std::string& a, const std::string& b) { return collation.compare(a, b) < 0; });
        EXPECT_EQ(titles, c.sorted);
    }
    // Titles that differ only in case, accent or leading zeros must still not compare as equal:
    // std::sort leaves the order of equal elements open, so a list could change between runs.
    // Swapping the arguments must flip the sign, otherwise the comparison gives no usable order.
    const TitleCollation collation("C");
    for (const auto& [a, b] : {std::pair{"take 7", "take 007"}, {"apple", "Apple"}, {"Emile", "Émile"}}) {
        EXPECT_NE(collation.compare(a, b), 0) << a << " and " << b << " are told apart";
        EXPECT_EQ(collation.compare(a, b), -collation.compare(b, a));
    }
}

TEST_F(MusicLibraryTest, FoldersDeeperThanTheBoundAreNotEntered) {
    fs::path deep;
    // Builds a path one level deeper than the bound. With a bound of 3 it would be
    // level1/level2/level3/level4: the song in level3 is kept and the one in level4 is not found.
    for (int level = 1; level <= MPMediaLibrary::maximumFolderDepth + 1; ++level)
        deep /= "level" + std::to_string(level);
    song(deep.parent_path() / "deepest kept.mp3");
    song(deep / "too deep.mp3");
    EXPECT_EQ(titlesOf(MPMediaLibrary::songs()), std::vector<std::string>{"deepest kept / (none)"});
}

TEST_F(MusicLibraryTest, ThePickerListsTheSongsAndTellsItsDelegateWhatWasChosen) {
    song("one.mp3", "First Song", "Someone");
    song("two.mp3", "Second Song");
    auto screen = std::make_shared<UIViewController>();
    UIViewController::setRootViewController(*window, screen);
    auto picker = std::make_shared<MPMediaPickerController>(MPMediaType::music);
    Picked picked;
    picker->delegate = &picked;
    picker->prompt = "Select a Song";
    screen->present(picker, true);
    TestSupport::advance(1);
    // The songs may arrive after the picker is shown, so both states are accepted here: still
    // loading, or already filled. The strict checks follow once everything has come to rest.
    EXPECT_TRUE(picker->isLoading() || !picker->items().empty());
    TestSupport::runUntilIdle();
    window->layoutIfNeeded();
    ASSERT_FALSE(picker->isLoading());
    ASSERT_EQ(picker->tableView().numberOfRows(0), 2);

    // A tap on the second row picks that song; the picker stays until its delegate takes it away.
    const CGRect row = picker->tableView().rectForRow({0, 1});
    // rectForRow answers in the table's coordinates, whereas a tap is given in the window's, hence
    // the conversion. Row 1 of section 0 is "Second Song", as the titles sort after "First Song".
    window->tap(picker->tableView().convertPointToView(row.center(), window.get()));
    TestSupport::advance(1);
    ASSERT_EQ(picked.picks.size(), 1u);
    ASSERT_EQ(picked.picks[0].items.size(), 1u);
    EXPECT_EQ(picked.picks[0].items[0].title, "Second Song");
    EXPECT_EQ(picked.picks[0].items[0].assetURL, Foundation::URL::fileURL((music / "two.mp3").string()));
    EXPECT_EQ(screen->presentedViewController(), picker);

    // The picker is still on screen after the pick, so its Cancel button can be tried on the same
    // instance.
    auto& cancel = picker->cancelButton();
    window->tap(cancel.convertPointToView(cancel.bounds().center(), window.get()));
    TestSupport::advance(1);
    EXPECT_EQ(picked.cancels, 1);
}

// The extension is matched without regard to case, as "a.M4A" shows. A known kind without an
// identifier of its own gets the general one: ac3 gives public.audio and mkv gives public.movie. A
// missing or unknown extension gives no type at all.
TEST(UniformTypes, FileNamesAreTypedByTheirExtensionThroughTheSharedMimeDatabase) {
    TestSupport::ScratchFolder scratch;
    struct Case {
        const char* name;
        std::optional<std::string> type;
    };
    for (const auto& c : {Case{"a.mp3", "public.mp3"}, Case{"a.M4A", "public.mpeg-4-audio"},
                          Case{"a.wav", "com.microsoft.waveform-audio"}, Case{"a.opus", "public.ogg-audio"},
                          Case{"a.ac3", "public.audio"}, Case{"a.mp4", "public.mpeg-4"},
                          Case{"a.mkv", "public.movie"}, Case{"a.txt", "public.plain-text"},
                          Case{"noextension", std::nullopt}, Case{"a.unknownextension", std::nullopt}}) {
        // The name alone decides: the file need not exist, and what it holds is never read.
        EXPECT_EQ(typeIdentifierForFileNameExtension(scratch / c.name), c.type) << c.name;
    }
    // The exception to going by the name alone: a folder that exists has no type, even if its name
    // ends in .mp3.
    fs::create_directory(scratch / "folder.mp3");
    EXPECT_EQ(typeIdentifierForFileNameExtension(scratch / "folder.mp3"), std::nullopt) << "a folder";
    EXPECT_TRUE(typeConformsTo("public.mp3", "public.audio"));
    EXPECT_TRUE(typeConformsTo("public.mpeg-4", "public.movie"));
    // An MPEG-4 file counts as a movie and not as audio, although such a file may hold nothing but
    // sound.
    EXPECT_FALSE(typeConformsTo("public.mpeg-4", "public.audio"));
    EXPECT_FALSE(typeConformsTo("public.plain-text", "public.movie"));
}

} // namespace
