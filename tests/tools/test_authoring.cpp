// What the authoring tools share: the name order of a photo folder, the
// transitions a user writes, and the standard windows with and without a
// web site and a publisher.
#include "config_ui/forms/UIDescription.h"
#include "config_ui/window/WindowReader.h"
#include "tools/authoring/PhotoFolder.h"
#include "tools/authoring/StandardWindows.h"
#include "tools/authoring/TransitionChoice.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace qlc;
using namespace qlc::authoring;

// Takes names already in order and checks the comparison against their positions, then sorts a few
// paths with its path form.
TEST(NaturalOrder, SortsAsPeopleDo)
{
    // Runs of digits compare by value, so 2 comes before 10, and 01a.jpg follows 1.jpg because the
    // values tie and "." precedes "a". Case decides just between names otherwise equal:
    // IMG_10.jpg, img_10.jpg, then IMG_10b.jpg. The two longest numbers do not fit a 64-bit
    // integer.
    const std::vector<std::string> sorted = {
        "",
        "1.jpg",
        "01a.jpg",
        "2.jpg",
        "10.jpg",
        "a.jpg",
        "B.jpg",
        "b.jpg",
        "IMG_0009.jpg",
        "IMG_10.jpg",
        "img_10.jpg",
        "IMG_10b.jpg",
        "IMG_099999999999999999999999.jpg",
        "IMG_100000000000000000000000.jpg",
        "photo 2 (1).jpg",
        "photo 2 (12).jpg",
        "photo 12.jpg",
        "\xC3\x84rger.jpg",
    };
    // Every pair is tried in both directions, and each name against itself, where the answer must
    // be false: std::sort has undefined behaviour without a strict order.
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = 0; j < sorted.size(); ++j)
            EXPECT_EQ(NaturalLess(sorted[i], sorted[j]), i < j)
                << "\"" << sorted[i] << "\" < \"" << sorted[j] << "\"";

    // Folders: a folder's pictures stay together, in the order of its name.
    std::vector<std::string> paths
        = { "b/1.jpg", "a.jpg", "a/2.jpg", "a/10.jpg", "a b.jpg", "c.jpg", "a/1/x.jpg" };
    // Paths compare folder by folder, not as one string: "a" is a prefix of "a b.jpg", so what
    // lies in a/ comes first, although a space and a dot have lower codes than a slash.
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return NaturalPathLess(a, b); });
    EXPECT_EQ(paths,
        (std::vector<std::string> {
            "a/1/x.jpg", "a/2.jpg", "a/10.jpg", "a b.jpg", "a.jpg", "b/1.jpg", "c.jpg" }));
}

TEST(TransitionChoice, IdsRangesAndNamesInTheOrderGiven)
{
    // Duplicates keep their first place: "3, 1-3, Fade" gives 3, then 1 and 2 from the range, and
    // nothing for Fade, which is 1 again. Two expected lists come from the parser itself, so they
    // show that such a name yields exactly one id, but not which.
    const std::map<std::string, std::vector<int>> cases = {
        { "1", { 1 } },
        { "169,1", { 169, 1 } },
        { " fade , DISSOLVE ", { 1, 3 } },
        { "20-23", { 20, 21, 22, 23 } },
        { "3, 1-3, Fade", { 3, 1, 2 } },
        { "Slide in from top / bottom", { ParseTransitionChoice("Slide in from top / bottom").front() } },
        { "Expand in to middle (horiz),,", { ParseTransitionChoice("expand IN TO middle (HORIZ)").front() } },
    };
    for (const auto& [text, ids] : cases)
        EXPECT_EQ(ParseTransitionChoice(text), ids) << text;
    EXPECT_EQ(TransitionEffectsValue({ 3, 1, 2 }), "3,1,2");

    // The messages are searched for within the exception's text. In "5-170" the end of the range
    // is what gets reported, and "1-" lacks its second number, so it is treated as a name.
    const std::map<std::string, std::string> refused = {
        { "", "no transition given" },
        { " , ", "no transition given" },
        { "0", "no transition 0" },
        { "170", "no transition 170" },
        { "5-170", "no transition 170" },
        { "9-5", "runs backwards" },
        { "Fade,Nope", "no transition named \"Nope\"" },
        { "1-", "no transition named \"1-\"" },
    };
    for (const auto& [text, message] : refused) {
        try {
            // Returning at all is the failure; an exception of another type passes the handler and
            // fails the test as well.
            ParseTransitionChoice(text);
            ADD_FAILURE() << text << " was read";
        } catch (const TransitionChoiceError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
        }
    }
}

namespace {

// Control name -> (action kind, first parameter) of one window of a description.
std::map<std::string, std::pair<int, std::string>> Actions(const TQLForms& forms, const std::string& window)
{
    std::map<std::string, std::pair<int, std::string>> out;
    for (const auto& [control, action] : forms.Find(window).Actions.Items)
        out[control] = { action->Kind, action->Param1 };
    return out;
}

} // namespace

TEST(StandardWindows, WebSiteAndPublisherOnlyWhereTheProjectHasThem)
{
    for (const bool website : { true, false })
        for (const bool publisher : { true, false }) {
            const std::string text = StandardWindowDescription({ website, publisher });
            TQLForms forms;
            forms.LoadFromText(text);
            ASSERT_EQ(forms.Forms.size(), 2u);
            const auto main = Actions(forms, "MainWindow");
            const auto about = Actions(forms, "AboutWindow");
            // Every command of the main window but the web site is always there.
            for (const auto& [control, kind] : std::map<std::string, int> { { "lblShow", 4 },
                     { "lblWallpaper", 9 }, { "lblOptions", 5 }, { "lblPrevious", 3 }, { "lblNext", 2 },
                     { "lblAbout", 1 }, { "btnClose", 6 }, { "Preview", 4 } })
                EXPECT_EQ(main.at(control).first, kind) << control;
            EXPECT_EQ(main.contains("lblWebsite"), website);
            EXPECT_EQ(about.contains("lblWebsite"), website);
            // Looks for kind 0, the URL action, over both windows, so one on a control of another
            // name is caught too, which the lblWebsite checks would miss.
            bool opensUrl = false;
            for (const auto& actions : { main, about })
                for (const auto& [control, action] : actions)
                    opensUrl |= action.first == 0;
            EXPECT_EQ(opensUrl, website);
            EXPECT_EQ(text.find("<CompanyName>") != std::string::npos, publisher);
            EXPECT_EQ(text.find("Visit web site") != std::string::npos, website);
        }
}

TEST(StandardWindows, BuiltInWindowGoesOnlyWhereNoDescriptionIsNamed)
{
    SaverContent own;
    own.uiDescription = "/project/QLGUI.qui";
    EXPECT_FALSE(AddBuiltInWindow(own));
    EXPECT_TRUE(own.uiDescriptionText.empty());

    SaverContent none;
    // There is a web site, with spaces around it, and no publisher, hence { true, false } for the
    // expected text.
    none.settingsIni = "[General]\r\nProductName=X\r\nWebsite= https://example.com/ \r\n";
    ASSERT_TRUE(AddBuiltInWindow(none));
    EXPECT_EQ(none.uiSettingsIni, "[UI]\r\nUIFile=QLGUI.qui\r\n");
    EXPECT_EQ(none.uiDescriptionText, StandardWindowDescription({ true, false }));
    // The first call gave the content a description, so a second one declines.
    EXPECT_FALSE(AddBuiltInWindow(none));

    // The windows read as the engine reads every described window.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they are static and last as long as the
    // application, which is never deleted.
    static int argc = 1;
    static char name[] = "test_tools";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    TQLForms forms;
    forms.LoadFromText(none.uiDescriptionText);
    for (const char* window : { "MainWindow", "AboutWindow" })
        EXPECT_NO_THROW(ReadWindow(PrepareWindowText(forms.Find(window)))) << window;
}
