/*
 * Checks the text description of a view tree, one JSON object per line, and the mechanism that
 * writes it to a file when a request file appears. The fixture builds a small scene with covered,
 * hidden, disabled and switched-on views, and the tests compare the dump with expected lines or
 * search it for a single property. The request tests change the process environment and even the
 * working folder, so they put both back before they end.
 */
#include "UIKitTesting.h"
#include "support/ScratchFolder.h"

#include "UIKit/Application/ViewTreeRequests.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/ViewTreeDump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

// A line break at the end of the text adds no empty last line, so the result has exactly one entry
// per view.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A file that cannot be opened gives an empty string, so a missing answer shows up as a failed
// comparison and not as an exception.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

class ViewTreeDump : public UIKitTest {
protected:
    // A panel at (20, 30) holding a disabled "Export" button and a label; a hidden box with a
    // label inside; a switch that is on; a sheet over the panel's label.
    ViewTreeDump() {
        auto panel = make<UIView>(CGRect{20, 30, 200, 100});
        panel->toolTip = "The panel";
        button = make<UIButton>();
        button->setFrame({10, 10, 80, 30});
        button->setTitle("Export");
        button->setEnabled(false);
        panel->addSubview(button);
        auto covered = make<UILabel>(CGRect{100, 60, 60, 20});
        covered->setText("Under the sheet");
        panel->addSubview(covered);
        root->addSubview(panel);
        auto box = make<UIView>(CGRect{0, 200, 50, 50});
        box->setHidden(true);
        auto inBox = make<UILabel>(CGRect{5, 5, 40, 20});
        inBox->setText("In a hidden box");
        box->addSubview(inBox);
        root->addSubview(box);
        auto toggle = make<UISwitch>();
        toggle->setFrame({300, 10, 51, 31});
        toggle->setOn(true);
        root->addSubview(toggle);
        // Added last, so it lies in front of its siblings. It covers x 100 to 300 and y 80 to 180
        // of the window, which takes in the panel's label but not the button.
        root->addSubview(make<UIView>(CGRect{100, 80, 200, 100}));
    }
    std::shared_ptr<UIButton> button;
};

TEST_F(ViewTreeDump, ListsEveryViewAfterTheViewItIsInWithWhatItShowsAndWhereInTheWindow) {
    // Whole lines are compared, so the alphabetical key order and the number format count too.
    // Frames are in window coordinates: the button at (10, 10) in the panel at (20, 30) is listed
    // at (30, 40). The label in the hidden box is listed as hidden although only the box was. The
    // panel is unreachable despite its free upper part; its centre (120, 80) is on the sheet's top
    // edge.
    const std::vector<std::string> expected = {
        R"({"class":"UIWindow","depth":0,"frame":[0.0,0.0,400.0,300.0],"hidden":false,"reachable":true})",
        R"({"class":"UIView","depth":1,"frame":[0.0,0.0,400.0,300.0],"hidden":false,"reachable":true})",
        R"({"class":"UIView","depth":2,"frame":[20.0,30.0,200.0,100.0],"hidden":false,"reachable":false,"toolTip":"The panel"})",
        R"({"class":"UIButton","depth":3,"enabled":false,"frame":[30.0,40.0,80.0,30.0],"hidden":false,"reachable":true,"title":"Export"})",
        R"({"class":"UIImageView","depth":4,"frame":[30.0,40.0,0.0,0.0],"hidden":true,"reachable":false})",
        R"({"class":"UILabel","depth":4,"frame":[43.5,44.0,53.0,22.0],"hidden":false,"reachable":true,"title":"Export"})",
        R"({"class":"UILabel","depth":3,"frame":[120.0,90.0,60.0,20.0],"hidden":false,"reachable":false,"title":"Under the sheet"})",
        R"({"class":"UIView","depth":2,"frame":[0.0,200.0,50.0,50.0],"hidden":true,"reachable":false})",
        R"({"class":"UILabel","depth":3,"frame":[5.0,205.0,40.0,20.0],"hidden":true,"reachable":false,"title":"In a hidden box"})",
        R"({"class":"UISwitch","depth":2,"enabled":true,"frame":[300.0,10.0,51.0,31.0],"hidden":false,"on":true,"reachable":true})",
        R"({"class":"UIView","depth":2,"frame":[100.0,80.0,200.0,100.0],"hidden":false,"reachable":true})",
    };
    EXPECT_EQ(linesOf(describeViewTree(*window)), expected);
}

// A walk types into a question only once its field takes the keys.
TEST_F(ViewTreeDump, MarksTheOneViewThatTakesTheKeysTyped) {
    auto field = make<UITextField>(CGRect{10, 260, 100, 30});
    root->addSubview(field);
    // Describes the tree afresh on each call, so the same lambda serves before and after the field
    // takes the focus.
    const auto focusedLines = [this] {
        std::vector<std::string> focused;
        for (const auto& line : linesOf(describeViewTree(*window)))
            if (line.find(R"("focused":true)") != std::string::npos)
                focused.push_back(line);
        return focused;
    };
    EXPECT_TRUE(focusedLines().empty());
    ASSERT_TRUE(field->becomeFirstResponder());
    const auto focused = focusedLines();
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_NE(focused[0].find(R"("class":"UITextField")"), std::string::npos) << focused[0];
}

TEST_F(ViewTreeDump, IsWrittenOnRequestOnlyWhenTheEnvironmentNamesAFile) {
    TestSupport::ScratchFolder scratch(false);
    const auto list = scratch / "views.jsonl";
    const auto request = scratch / "views.jsonl.request";
    const auto requestAndAnswer = [&] {
        // The temporary stream creates an empty file and closes it at once; the file's existence
        // is the whole request.
        std::ofstream{request};
        // The request is there before the answer is looked for: the watcher's event is pending.
        for (int round = 0; round < 3; ++round)
            EventLoop::processEvents();
    };
    const auto shown = [this] { return window.get(); };

    // Without the variable the call returns false and sets nothing up, so the request made next
    // stays on disk. The second half of the test relies on that leftover.
    unsetenv("VELMORA_TEST_VIEW_TREE");
    EXPECT_FALSE(answerViewTreeRequests("VELMORA_TEST_VIEW_TREE", shown));
    requestAndAnswer();
    EXPECT_FALSE(std::filesystem::exists(list));
    EXPECT_TRUE(std::filesystem::exists(request)) << "nobody takes the request";

    setenv("VELMORA_TEST_VIEW_TREE", list.c_str(), 1);
    EXPECT_TRUE(answerViewTreeRequests("VELMORA_TEST_VIEW_TREE", shown));
    // The variable is needed only during the call: the later request is still answered after it
    // has been removed.
    unsetenv("VELMORA_TEST_VIEW_TREE");
    for (int round = 0; round < 3; ++round)
        EventLoop::processEvents();
    EXPECT_FALSE(std::filesystem::exists(request)) << "a request made before is answered";
    EXPECT_EQ(contentsOf(list), describeViewTree(*window));

    button->setTitle("Exported");
    // With the old list deleted, the new title can only come from an answer to the second request.
    std::filesystem::remove(list);
    requestAndAnswer();
    EXPECT_FALSE(std::filesystem::exists(request));
    const auto now = contentsOf(list);
    EXPECT_NE(now.find(R"("title":"Exported")"), std::string::npos) << now;
}

TEST_F(ViewTreeDump, ARelativeNameWithoutAWorkingFolderIsRefused) {
    // Read first, because the current folder can no longer be asked for once it has been deleted.
    const auto working = std::filesystem::current_path();
    {
        TestSupport::ScratchFolder scratch(false);
        const auto gone = scratch / "gone";
        std::filesystem::create_directory(gone);
        std::filesystem::current_path(gone);
        // The process now stands in a folder that no longer exists, so a relative name has nothing
        // to be resolved against.
        std::filesystem::remove(gone);
        setenv("VELMORA_TEST_VIEW_TREE", "views.jsonl", 1);
        // A failed EXPECT lets the test go on, so the variable and the working folder, which the
        // whole process shares, are restored either way.
        EXPECT_FALSE(answerViewTreeRequests("VELMORA_TEST_VIEW_TREE", [this] { return window.get(); }));
        unsetenv("VELMORA_TEST_VIEW_TREE");
        std::filesystem::current_path(working);
    }
}
