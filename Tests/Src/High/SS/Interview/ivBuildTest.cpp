// Interview dialogs built from the runtime dialogs the engine runs: computed ids,
// grids, the button bar and the kinds' values.
#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Interview/ivBuild.h"
#include "Src/High/SS/Interview/ivCtrl.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>
      local one Text 1
      local n Integer 1
      dialog "TextEdit" title lit 2 "Hello" { text text lit 2 "Hi", edit target local one }
      dialog "Nested" { checkbox target local n text lit 2 "A", grid name "G" { checkbox target local n text lit 2 "B", checkbox target local n text lit 2 "C" } }
      dialog "Bar" { button title lit 2 "Own" answer lit 2 "x" type 1, button title lit 2 "Body" answer lit 2 "y" }
      dialog "Empty" { }
      dialog "Styles" { button title lit 2 "a &lt;LANDINGTABLEUPDATE&gt;" answer lit 2 "1", button title lit 2 "b &lt;BUTTON_GUIDEME_LARGE&gt;" answer lit 2 "2", button title lit 2 "c &lt;LANDINGTABLESTART&gt;" answer lit 2 "3", button title lit 2 "d &lt;FORWARD&gt;" answer lit 2 "4", button title lit 2 "e &lt;LargeLink&gt;" answer lit 2 "5" }
      dialog "Choices" { listbox target local n source items [lit 2 "x", lit 2 "y"] height 4, radio target local one source items [lit 2 "p", lit 2 "q"] vertical 1 title "R" }
      finishcalcs</body></topic>
  </interview>)";

std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026IVB\" number=\"6\" "
                       "flags=\"0\"/>") +
           kInterview + "</home></template>";
}

std::vector<std::string> Ids(const Interview::Dialog& dialog)
{
    std::vector<Interview::Control*> controls;
    dialog.GetControls(controls);
    std::vector<std::string> ids;
    for (Interview::Control* control : controls)
        ids.push_back(control->GetComputedId());
    return ids;
}

std::vector<std::string> CellIds(const Interview::Grid& grid)
{
    std::vector<std::string> ids;
    for (size_t r = 0; r < grid.GetRowCount(); ++r)
        for (size_t c = 0; c < grid.GetRow(r)->GetCellCount(); ++c)
            for (size_t i = 0; i < grid.GetRow(r)->GetCell(c)->GetControlCount(); ++i)
                ids.push_back(grid.GetRow(r)->GetCell(c)->GetControl(i)->GetComputedId());
    return ids;
}

class InterviewBuildTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite()
    {
        xercesc::XMLPlatformUtils::Initialize();
        StartDialogWorld(Set());
    }
    static void TearDownTestSuite()
    {
        DialogSuite::TearDownTestSuite();
        xercesc::XMLPlatformUtils::Terminate();
    }
    void SetUp() override { StartEngine("S2026IVB"); }
    void TearDown() override
    {
        dialog.reset();
        DialogSuite::TearDown();
    }
    zinDialogInfo& Info(int n)
    {
        zpError e = RunToDialog(n);
        EXPECT_TRUE(e.IsOK()) << intest::Printed(e);
        return engine->GetDialogInfo();
    }
    // Without the Back and Continue the engine asks for by default, unless told.
    Interview::Dialog& Build(int n, bool withFlags = false)
    {
        zinDialogInfo& info = Info(n);
        if (!withFlags) {
            info.SetBackFlag(0);
            info.SetContinueFlag(0);
        }
        dialog.reset(Interview::BuildInterviewDialog(&info, set));
        return *dialog;
    }
    template <class T>
    T* Find(const char* id)
    {
        return dynamic_cast<T*>(dialog->FindControl(id));
    }

    std::unique_ptr<Interview::Dialog> dialog;
};

TEST_F(InterviewBuildTest, ATextAndAnEditGoIntoTheRootGrid)
{
    Interview::Dialog& d = Build(1);
    EXPECT_EQ(d.GetTitle(), "Hello");
    EXPECT_EQ(d.GetGrid()->GetComputedId(), "grd_00");
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"txt_00", "edt_00"}));
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"edt_00", "grd_00", "txt_00"}));
    EXPECT_TRUE(d.SetTextValue("edt_00", "typed"));
    EXPECT_EQ(d.GetTextValue("edt_00"), "typed");
    auto* edit = Find<Interview::EditTextControlImpl>("edt_00");
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->IsTiedToField());
    EXPECT_EQ(edit->GetType(), 7) << "a local has no field editor";
    EXPECT_EQ(edit->GetStyle(), "");
}

TEST_F(InterviewBuildTest, ANestedGridTakesItsIdBeforeItsChildren)
{
    Interview::Dialog& d = Build(2);
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"chk_00", "chk_01", "chk_02", "grd_00", "grd_01"}));
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"chk_00", "grd_01"}));
    auto* inner = Find<Interview::Grid>("grd_01");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(CellIds(*inner), (std::vector<std::string>{"chk_01", "chk_02"}));
}

TEST_F(InterviewBuildTest, AnEnginePlacedButtonGoesToTheButtonBarOnly)
{
    Interview::Dialog& d = Build(3, true);
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"btn_00"}));
    const std::vector<Interview::Control*>* bar = d.GetButtons();
    ASSERT_EQ(bar->size(), 3u);
    std::vector<int32_t> kinds;
    for (Interview::Control* control : *bar)
        kinds.push_back(dynamic_cast<Interview::ButtonControlImpl&>(*control).GetKind());
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 5, 4}));
    auto* own = dynamic_cast<Interview::ButtonControlImpl*>((*bar)[2]);
    EXPECT_EQ(own->GetTitle(), "Own");
    EXPECT_EQ(own->GetComputedId(), "btn_03");
}

TEST_F(InterviewBuildTest, TheFlagsGiveBackContinueAndPrintInThatOrder)
{
    zinDialogInfo& info = Info(4);
    info.SetBackFlag(1);
    info.SetContinueFlag(1);
    info.SetPrintFlag(1);
    dialog.reset(Interview::BuildInterviewDialog(&info, set));
    struct Want {
        const char* id;
        int32_t kind;
        const char* title;
    };
    const Want wants[] = {{"btn_00", 1, ""}, {"btn_01", 5, "Continue"}, {"btn_02", 3, "Print"}};
    const std::vector<Interview::Control*>* bar = dialog->GetButtons();
    ASSERT_EQ(bar->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<Interview::ButtonControlImpl*>((*bar)[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetComputedId(), wants[i].id);
        EXPECT_EQ(button->GetKind(), wants[i].kind);
        EXPECT_EQ(button->GetTitle(), wants[i].title);
        EXPECT_TRUE(button->IsEnginePlaced());
        EXPECT_FALSE(button->Push()) << "no runtime button to push";
    }
    EXPECT_TRUE(dialog->IsBackButton("btn_00"));
    EXPECT_TRUE(dialog->IsContinueButton("btn_01"));
}

TEST_F(InterviewBuildTest, ButtonBarDefaultTitlesByKind)
{
    const std::pair<int32_t, const char*> kinds[] = {{0, ""}, {1, ""}, {2, "Skip the rest of this review"},
                                                     {3, "Print"}, {5, "Continue"}, {6, "Download State"},
                                                     {7, ""}, {-1, ""}};
    for (const auto& [kind, title] : kinds) {
        std::unique_ptr<Interview::ButtonControlImpl> button(Interview::CreateButtonControl(nullptr, "btn_00", kind));
        EXPECT_EQ(button->GetTitle(), title) << kind;
        EXPECT_EQ(button->GetType(), 0);
        EXPECT_EQ(button->GetStyle(), 0);
        EXPECT_EQ(button->IsBack(), kind == 1);
    }
}

TEST_F(InterviewBuildTest, KeysInAngleBracketsGiveTypeAndStyle)
{
    Build(5);
    struct Want {
        const char* id;
        int32_t type, style;
    };
    const Want wants[] = {{"btn_00", 13, 0}, {"btn_01", 11, 8}, {"btn_02", 12, 8}, {"btn_03", 0, 0}, {"btn_04", 1, 2}};
    for (const Want& want : wants) {
        auto* button = Find<Interview::ButtonControlImpl>(want.id);
        ASSERT_NE(button, nullptr) << want.id;
        EXPECT_EQ(button->GetType(), want.type) << want.id;
        EXPECT_EQ(button->GetStyle(), want.style) << want.id;
    }
    EXPECT_TRUE(dialog->Push("btn_00"));
}

TEST_F(InterviewBuildTest, ChoicesWithoutSelection)
{
    Build(6);
    auto* list = Find<Interview::ChoiceControlImpl>("lst_00");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItems(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(list->GetInitialValue(), 65535);
    EXPECT_EQ(list->GetValue(), 0);
    EXPECT_TRUE(list->SetValue(1));
    EXPECT_EQ(list->GetValue(), 1);
    EXPECT_FALSE(list->SetValue(2));
    auto* radio = Find<Interview::ChoiceControlImpl>("radio_00");
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetSelectedItem(), radio->GetValue());
    EXPECT_NE(radio->GetInitialValue(), 65535) << "asking selects a button";
}

TEST_F(InterviewBuildTest, NoDialogInfoThrows)
{
    EXPECT_THROW(Interview::BuildInterviewDialog(nullptr, set), Interview::DialogInfoNullException);
}

}  // namespace
