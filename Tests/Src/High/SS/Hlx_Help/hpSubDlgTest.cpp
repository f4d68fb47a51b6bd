// The sub-topic dialog: sorted titles, the chosen sub-topic's content name,
// OK without a choice, a double click and the caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hhMainTp.h"
#include "Src/High/SS/Hlx_Help/hpSubDlg.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// The dialog style bit of a system-modal template.
constexpr LONG kSystemModal = 0x02;

class SubTopicDialog : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        zpError error(0);
        // The titles go in unsorted, so the order in the list differs from the order in the topic.
        // An index into one is then not an index into the other.
        for (const char* title : {"Wages", "Bonus", "Tips"})
            topic.AddSubTopic(error, zpString(title), zpString((std::string("Scr-") + title).c_str()));
        ASSERT_TRUE(error.IsOK());
    }
    static std::vector<std::string> Entries(HWND dialog)
    {
        HWND list = ::GetDlgItem(dialog, khpSubTopicList);
        std::vector<std::string> out;
        const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT takes no buffer size, so titles read here must stay below 64 characters.
            char text[64] = {};
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // LB_SETCURSEL sends no selection notice to the dialog, so the dialog has to read the list
    // itself when the choice is made. A title that is not listed leaves the selection alone.
    static void Select(HWND dialog, const std::string& title)
    {
        const std::vector<std::string> entries = Entries(dialog);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == title)
                ::SendMessageA(::GetDlgItem(dialog, khpSubTopicList), LB_SETCURSEL, i, 0);
    }
    zhhMainTopic topic{zpString("Pay"), zpString("Scr-Pay")};
};

TEST_F(SubTopicDialog, TitlesAreSortedAndTheChosenOneNamesItsOwnContent)
{
    std::vector<std::string> entries;
    std::string caption;
    // LB_GETCURSEL gives -1 when nothing is selected, so -2 shows that the script never ran.
    int firstSelected = -2;
    LONG style = 0;
    // DoModal returns only when the dialog closes, so the script is handed over first and runs
    // while it is open. It stores what it sees for checking afterwards.
    harness->ScriptModal([&](HWND dialog) {
        style = ::GetWindowLongA(dialog, GWL_STYLE);
        entries = Entries(dialog);
        caption = fvplatform::WindowText(dialog);
        firstSelected = static_cast<int>(::SendMessageA(::GetDlgItem(dialog, khpSubTopicList), LB_GETCURSEL, 0, 0));
        Select(dialog, "Tips");
        harness->ClickItem(dialog, IDOK);
    });
    zhpSubTopicDlg dialog(&topic, main);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(entries, (std::vector<std::string>{"Bonus", "Tips", "Wages"}));
    // The first entry is already selected when the dialog opens, so OK has a choice even if the
    // user touches nothing.
    EXPECT_EQ(firstSelected, 0);
    EXPECT_EQ(caption, "Topics Found: Pay");
    EXPECT_NE(style & kSystemModal, 0) << "the choice holds the whole program";
    // The third sub-topic, not the second entry.
    EXPECT_STREQ(dialog.GetChosenContent().GetText(), "Scr-Tips");
    EXPECT_STREQ(dialog.GetChosenContent().GetFormSetName().GetText(),
                 zhpHelpContentName::GetApplicationFormSetName().GetText())
        << "the help name alone is copied";
}

TEST_F(SubTopicDialog, ADoubleClickChooses)
{
    harness->ScriptModal([&](HWND dialog) {
        // The selection is set before the notice is sent, as a real double click would do. The
        // notice alone has to close the dialog with IDOK.
        Select(dialog, "Wages");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(khpSubTopicList, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, khpSubTopicList)));
    });
    zhpSubTopicDlg dialog(&topic, main);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.GetChosenContent().GetText(), "Scr-Wages");
}

TEST_F(SubTopicDialog, OkWithNothingToChooseStaysOpen)
{
    // A topic without sub-topics leaves the list empty, so OK has nothing to take. The long title
    // serves the caption check at the end.
    zhhMainTopic empty(zpString(std::string(300, 'x').c_str()), zpString("Scr-x"));
    bool openAfterOk = false;
    std::string caption;
    harness->ScriptModal([&](HWND dialog) {
        caption = fvplatform::WindowText(dialog);
        harness->ClickItem(dialog, IDOK);
        openAfterOk = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
        // The script must close the dialog itself, because after the refused OK DoModal would
        // otherwise not return.
        harness->ClickItem(dialog, IDCANCEL);
    });
    zhpSubTopicDlg dialog(&empty, main);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(dialog.GetChosenContent().IsEmpty());
    // A long title is cut to the room of a caption.
    EXPECT_EQ(caption.size(), 250u);
}

} // namespace
