// Interview dialogs built from the runtime dialogs the engine runs: computed ids,
// grids, the button bar and the kinds' values.
#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/InterviewDialog/ivBuild.h"
#include "Src/High/SS/InterviewDialog/ivCtrl.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/High/SS/InterviewDialog/ivXml.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inDlgLyH.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

// The tests reach these dialogs by position, counted from 1 in the order written here: TextEdit is
// 1, Bar is 3, Own3 is 8 and WrapBar is 10. A dialog inserted in the middle shifts the numbers
// given to Build and Info. The escaped angle brackets in the titles become real ones once the
// template is parsed, so a button title can carry a key such as FORWARD in brackets.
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
      dialog "Choices" { listbox target local n source items [lit 2 "x", lit 2 "y"] height 4, radio target local one source items [lit 2 "p", lit 2 "q"] vertical 1 title "R", radio target local one source blocks [lit 2 "p", lit 2 "q"] }
      dialog "Misc" title lit 2 "Fish &amp; &lt;Chips&gt;" { spacer, separator number 3 style "line", graphic graphic lit 2 "logo", graphic graphic lit 2 "Logo.gif" }
      dialog "Own3" { button title lit 2 "P" answer lit 2 "1" type 1, text text lit 2 "t", button title lit 2 "Q" answer lit 2 "2" type 1, button title lit 2 "R" answer lit 2 "3" type 1, grid name "G" { button title lit 2 "N" answer lit 2 "4" type 1 } }
      dialog "CallBar" { calltopic title lit 2 "Go" type 1 topic topic absolute "Main", button title lit 2 "Own" answer lit 2 "x" type 1 }
      dialog "WrapBar" { genericbutton title lit 2 "G" parameters lit 2 "a=1" type 1, button title lit 2 "Own" answer lit 2 "x" type 1 }
      finishcalcs</body></topic>
  </interview>)";

// Wraps the interview in a template with a single home. The set name in it has to agree with the
// one SetUp passes to StartEngine.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026IVB\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home></template>";
}

// Lists the registered controls, nested and button bar ones included, in the order of their ids
// rather than of the layout. CellIds is the counterpart that shows the layout.
std::vector<std::string> Ids(const Interview::Dialog& dialog)
{
    std::vector<Interview::Control*> controls;
    dialog.GetControls(controls);
    std::vector<std::string> ids;
    for (Interview::Control* control : controls)
        ids.push_back(control->GetComputedId());
    return ids;
}

// Lists the controls of one grid in reading order: row by row, cell by cell. A nested grid
// contributes its own id but is not entered, so its children need a call of their own.
std::vector<std::string> CellIds(const Interview::Grid& grid)
{
    std::vector<std::string> ids;
    for (size_t r = 0; r < grid.GetRowCount(); ++r)
        for (size_t c = 0; c < grid.GetRow(r)->GetCellCount(); ++c)
            for (size_t i = 0; i < grid.GetRow(r)->GetCell(c)->GetControlCount(); ++i)
                ids.push_back(grid.GetRow(r)->GetCell(c)->GetControl(i)->GetComputedId());
    return ids;
}

// Whether text parses as XML, without reaching out for anything.
bool WellFormed(const std::string& text)
{
    xercesc::XercesDOMParser parser;
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    // The buffer is not handed over to the source, so text keeps ownership and must outlive the
    // parse. The last argument is just a name for the buffer in messages.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "dialog");
    try {
        parser.parse(source);
    } catch (...) {
        return false;
    }
    // With no error handler installed, malformed text can end the parse without an exception
    // reaching the caller, so the count decides as well as the catch.
    return parser.getErrorCount() == 0;
}

// A common part answering given alignments, for frames built by hand.
class AlignedBase : public Facade::zinControlBaseFacade {
public:
    AlignedBase(uint32_t h, uint32_t v) : mH(h), mV(v) {}
    uint32_t GetPlacement() const override { return 1; }
    uint16_t GetColSpan() const override { return 1; }
    uint16_t GetWidth() const override { return 5; }
    uint32_t GetHAlign() const override { return mH; }
    uint32_t GetVAlign() const override { return mV; }
    // Leaves the string as it was, which fits HasTitle answering 0.
    void GetTitle(zpError&, zpString&) const override {}
    uint16_t HasTitle() const override { return 0; }
    Facade::zccFormFacade* GetForm(zpError&, uint16_t*) override { return nullptr; }
    bool GetFieldNumberAndIndex(zpError&, uint16_t&, uint16_t&) const override { return false; }

private:
    uint32_t mH, mV;
};

// Stacks the three layers by hand: the alignments sit in the AlignedBase, a ControlImpl holds that
// under the id, and the spacer wraps both. The tests put the result into a cell or a button list
// and do not delete it themselves.
Interview::Control* Spacer(const char* id, uint32_t h, uint32_t v)
{
    return new Interview::SpacerControlImpl(new Interview::ControlImpl(id, new AlignedBase(h, v)), nullptr);
}

// Runs the engine to a numbered dialog and builds the interview dialog from the engine's dialog
// info. The template is loaded once for the suite, while each test gets a freshly started engine
// and its own dialog.
class InterviewBuildTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite()
    {
        // Xerces has to be up before the world is started from XML text, and it goes down again
        // only after the base class has torn that world down.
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
        // The interview dialog was built over the engine's dialog info, so it is released before
        // the base class takes the engine away.
        dialog.reset();
        DialogSuite::TearDown();
    }
    zinDialogInfo& Info(int n)
    {
        zpError e = RunToDialog(n);
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns something. A failed run is therefore reported, and the test goes
        // on.
        EXPECT_TRUE(e.IsOK()) << intest::Printed(e);
        return engine->GetDialogInfo();
    }
    // Without the Back and Continue the engine asks for by default, unless told.
    Interview::Dialog& Build(int n, bool withFlags = false)
    {
        zinDialogInfo& info = Info(n);
        if (!withFlags) {
            // The flags are read while the dialog is built, so clearing them afterwards would
            // leave the two buttons in the bar.
            info.SetBackFlag(0);
            info.SetContinueFlag(0);
        }
        // Replaces the dialog of an earlier call, so a reference returned before is dead after the
        // next Build.
        dialog.reset(Interview::BuildInterviewDialog(&info, set));
        return *dialog;
    }
    template <class T>
    T* Find(const char* id)
    {
        // Null means either that no control has the id or that the control is of another type; the
        // cast passes a null pointer through.
        return dynamic_cast<T*>(dialog->FindControl(id));
    }

    std::unique_ptr<Interview::Dialog> dialog;
};

// Each kind of control counts its ids from 00 on its own, which is why the grid, the text and the
// edit all end in 00. The cells keep the order of the declaration, text first, while the registry
// sorts edt before grd before txt.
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

    // The text's value as formatted text; it has no help text.
    auto* text = Find<Interview::TextControlImpl>("txt_00");
    ASSERT_NE(text, nullptr);
    Facade::zccFormSetFacade* formSet = static_cast<Interview::DialogImpl&>(d).GetFormSet();
    std::vector<Interview::TextRun*> runs;
    EXPECT_EQ(text->GetFormSet(), formSet) << "built holding the dialog's form set";
    text->GetTextValue(runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->GetText(), "Hi");
    // GetTextValue fills the vector with runs that belong to the caller, so they are freed here.
    Interview::DeleteTextRuns(runs);
}

// Does by hand what BuildInterviewDialog does in the other tests, with a stand-alone bar, so that
// the dialog visitor's own share can be seen: laying out the grid, registering the controls and
// passing on the bar, the root and the form set.
TEST_F(InterviewBuildTest, TheDialogVisitorBuildsTheWholeDialogAroundTheBarItIsGiven)
{
    // A bar of one button under an id of its own: the dialog visitor registers what the bar gives.
    struct OneButtonBar : Interview::DialogInfoToButtonBarVisitor {
        int VisitGridControl(zinGridControl&) override { return 0; }
        std::vector<Interview::Control*>* Build() override
        {
            // The pointer is kept in made so that the test can check that the dialog holds this
            // very list and not a copy. Kind 5 is what makes btn_zz answer as the Continue button.
            made = new std::vector<Interview::Control*>{Interview::CreateButtonControl(nullptr, "btn_zz", 5)};
            return made;
        }
        std::vector<Interview::Control*>* made = nullptr;
    } bar;
    zinDialogInfo& info = Info(1);
    auto* registry = new Interview::ControlRegistry;
    Interview::GridFactoryImpl grids;
    // The root takes its id from the registry before the visitor runs, so it gets grd_00 and later
    // grids count on from 01.
    auto* root = static_cast<Interview::GridImpl*>(grids.CreateGrid(registry->MakeComputedId(Interview::ControlRegistry::kGrid)));
    auto* formSet = new Facade::zccFormSetFacadeImpl(set);
    {
        // The inner block ends the visitor's life before the checks, so what they read has to
        // stand in the dialog itself.
        Interview::DialogInfoToDialogVisitor top(new Facade::zinDialogInfoFacadeImpl(&info), formSet, *registry, &bar,
                                                 *root, grids);
        dialog.reset(top.Build());
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Hello");
    EXPECT_EQ(dialog->GetGrid(), root);
    EXPECT_EQ(CellIds(*root), (std::vector<std::string>{"txt_00", "edt_00"})) << "laid out";
    // The test registered neither btn_zz nor the root; both are found because Build entered them.
    EXPECT_EQ(Ids(*dialog), (std::vector<std::string>{"btn_zz", "edt_00", "grd_00", "txt_00"}));
    EXPECT_EQ(dialog->GetButtons(), bar.made);
    EXPECT_TRUE(dialog->IsContinueButton("btn_zz"));
    EXPECT_EQ(static_cast<Interview::DialogImpl&>(*dialog).GetFormSet(), formSet);

    // A child visitor fills a grid; it has no dialog to build.
    Interview::ControlRegistry childRegistry;
    Interview::GridImpl grid("grd_09");
    // Neither a dialog info nor a button bar is needed for a child, so both may be null here.
    Interview::DialogInfoToDialogVisitor child(nullptr, formSet, childRegistry, nullptr, grid, grids);
    EXPECT_EQ(child.Build(), nullptr);
    EXPECT_TRUE(childRegistry.controls.empty());
}

// The root is grd_00 and holds chk_00 and the nested grid, grd_01. The nested grid's two boxes
// continue the same check box count as chk_01 and chk_02, and they appear in its cells, not in the
// root's.
TEST_F(InterviewBuildTest, ANestedGridTakesItsIdBeforeItsChildren)
{
    Interview::Dialog& d = Build(2);
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"chk_00", "chk_01", "chk_02", "grd_00", "grd_01"}));
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"chk_00", "grd_01"}));
    auto* inner = Find<Interview::Grid>("grd_01");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(CellIds(*inner), (std::vector<std::string>{"chk_01", "chk_02"}));
}

// In the Bar dialog, Own is declared with type 1 and Body is not, so Body stays in the grid and
// Own moves to the bar. The bar reads Back (1), Continue (5), then Own (4).
TEST_F(InterviewBuildTest, AnEnginePlacedButtonGoesToTheButtonBarOnly)
{
    Interview::Dialog& d = Build(3, true);
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"btn_00"}));
    const std::vector<Interview::Control*>* bar = d.GetButtons();
    // An assertion, since the element at index 2 is read further down.
    ASSERT_EQ(bar->size(), 3u);
    std::vector<int32_t> kinds;
    for (Interview::Control* control : *bar)
        kinds.push_back(dynamic_cast<Interview::ButtonControlImpl&>(*control).GetKind());
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 5, 4}));
    auto* own = dynamic_cast<Interview::ButtonControlImpl*>((*bar)[2]);
    EXPECT_EQ(own->GetTitle(), "Own");
    // Body took btn_00 while the grid was filled. The bar numbers its buttons after that, in bar
    // order, so Own comes last although it is declared first.
    EXPECT_EQ(own->GetComputedId(), "btn_03");
}

// Type 1 keeps the call topic button out of the grid, and the bar does not take it either, so it
// shows up in neither place. The plain button beside it is unaffected.
TEST_F(InterviewBuildTest, AnEnginePlacedCallTopicButtonHasNoPlaceInTheBar)
{
    Interview::Dialog& d = Build(9);
    const std::vector<Interview::Control*>* bar = d.GetButtons();
    ASSERT_EQ(bar->size(), 1u) << "only the plain button";
    EXPECT_EQ(dynamic_cast<Interview::ButtonControlImpl&>(*(*bar)[0]).GetTitle(), "Own");
    EXPECT_TRUE(CellIds(*d.GetGrid()).empty()) << "nor a place in a grid";
}

// The generic button is a wrapper type around a button. Both the bar and the registry have to hold
// the wrapper; if one held the inner button, the pointer comparison below would fail.
TEST_F(InterviewBuildTest, AnEnginePlacedGenericButtonKeepsItsWrapperInTheBar)
{
    Interview::Dialog& d = Build(10);
    const std::vector<Interview::Control*>* bar = d.GetButtons();
    ASSERT_EQ(bar->size(), 2u);
    int generics = 0;
    for (Interview::Control* control : *bar) {
        // The comparison counts as 1 or 0, so the sum is the number of wrapped buttons.
        generics += dynamic_cast<Interview::GenericButtonControlImpl*>(control) != nullptr;
        EXPECT_EQ(d.FindControl(control->GetComputedId()), control) << "registered as the bar holds it, wrapper and all";
    }
    EXPECT_EQ(generics, 1) << "the plain button stays plain";
    EXPECT_TRUE(CellIds(*d.GetGrid()).empty()) << "neither has a place in a grid";
}

// Uses Info rather than Build, since Build clears the Back and Continue flags by default and never
// sets Print. The Empty dialog has no buttons of its own, so the bar's ids start at btn_00.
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
        // These buttons come from flags, not from a control of the dialog, so there is nothing
        // behind them that could take the push.
        EXPECT_FALSE(button->Push()) << "no runtime button to push";
    }
    EXPECT_TRUE(dialog->IsBackButton("btn_00"));
    EXPECT_TRUE(dialog->IsContinueButton("btn_01"));
}

// Kinds without a title of their own, the negative one included, give an empty text instead of
// failing. Kind 4 is left out of the table.
TEST_F(InterviewBuildTest, ButtonBarDefaultTitlesByKind)
{
    const std::pair<int32_t, const char*> kinds[] = {{0, ""}, {1, ""}, {2, "Skip the rest of this review"},
                                                     {3, "Print"}, {5, "Continue"}, {6, "Download State"},
                                                     {7, ""}, {-1, ""}};
    for (const auto& [kind, title] : kinds) {
        // No dialog or registry takes part here, so the test owns the button and frees it.
        std::unique_ptr<Interview::ButtonControlImpl> button(Interview::CreateButtonControl(nullptr, "btn_00", kind));
        EXPECT_EQ(button->GetTitle(), title) << kind;
        EXPECT_EQ(button->GetType(), 0);
        EXPECT_EQ(button->GetStyle(), 0);
        EXPECT_EQ(button->IsBack(), kind == 1);
    }
}

// The ids follow the order of declaration, so btn_00 carries LANDINGTABLEUPDATE and btn_04 carries
// LargeLink. FORWARD gives 0 and 0, the same pair a button without a runtime control has.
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
    // Unlike the bar buttons made from flags, this one has a runtime button behind it, so the push
    // succeeds.
    EXPECT_TRUE(dialog->Push("btn_00"));
}

// Both bound locals are still unset, so nothing is selected at first. 65535 reports that state,
// while GetValue and GetSelectedItem answer 0.
TEST_F(InterviewBuildTest, ChoicesWithoutSelection)
{
    Build(6);
    auto* list = Find<Interview::ListControlImpl>("lst_00");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items{"kept"};
    list->GetItems(items);
    EXPECT_EQ(items, (std::vector<std::string>{"kept", "x", "y"})) << "appended after what the vector held";
    EXPECT_EQ(list->GetInitialValue(), 65535);
    EXPECT_EQ(list->GetValue(), 0);
    list->SetValue(1);
    EXPECT_EQ(list->GetValue(), 1);
    // Two items make 0 and 1 the valid positions; 2 is ignored and the earlier choice stays.
    list->SetValue(2);
    EXPECT_EQ(list->GetValue(), 1) << "past the items selects nothing";
    auto* radio = Find<Interview::RadioButtonsControlImpl>("radio_00");
    ASSERT_NE(radio, nullptr);
    // Has to be read before GetSelectedItem, because that call itself selects the first button and
    // the state without a selection would be gone.
    EXPECT_EQ(radio->GetCurrentSelection(), 65535);
    EXPECT_EQ(radio->GetSelectedItem(), 0);
    EXPECT_EQ(radio->GetCurrentSelection(), 0) << "asking selects the first button";
}

// The two groups differ in their source: radio_00 takes items and radio_01 takes blocks. Both have
// to give one list of text runs per button.
TEST_F(InterviewBuildTest, RadioButtonTitlesKeepTheirItemsFormatting)
{
    Interview::Dialog& d = Build(6);
    // This local hides the fixture's member of the same name inside the test. Find is a member
    // function and goes on using the fixture's one.
    auto* dialog = dynamic_cast<Interview::DialogImpl*>(&d);
    ASSERT_NE(dialog, nullptr);
    for (const char* id : {"radio_00", "radio_01"}) {
        auto* radio = Find<Interview::RadioButtonsControlImpl>(id);
        ASSERT_NE(radio, nullptr) << id;
        std::vector<std::vector<Interview::TextRun*>*> titles;
        EXPECT_EQ(radio->GetFormSet(), dialog->GetFormSet()) << id;
        radio->GetButtonTitles(titles);
        ASSERT_EQ(titles.size(), 2u) << id;
        std::vector<std::string> texts;
        // The caller owns both levels, so every run is deleted first and then the list that held
        // it.
        for (auto* title : titles) {
            std::string text;
            for (Interview::TextRun* run : *title) {
                text += run->GetText();
                delete run;
            }
            texts.push_back(text);
            delete title;
        }
        // Comparing just the first character leaves room for whatever the conversion puts after
        // the letter.
        EXPECT_EQ(texts[0].substr(0, 1), "p") << id;
        EXPECT_EQ(texts[1].substr(0, 1), "q") << id;
    }
    // Selecting through the group stores what the button stands for.
    auto* radio = Find<Interview::RadioButtonsControlImpl>("radio_00");
    radio->SetSelectedItem(1);
    EXPECT_EQ(radio->GetSelectedItem(), 1);
    radio->SetSelectedItem(-1);
    EXPECT_EQ(radio->GetSelectedItem(), 1) << "a negative index selects nothing";
    EXPECT_FALSE(Find<Interview::ListControlImpl>("lst_00")->IsTiedToField()) << "bound to a local";
    EXPECT_EQ(Find<Interview::ListControlImpl>("lst_00")->GetReaderText(), "");
}

// A missing dialog info is reported by an exception, so callers do not have to expect a null
// dialog.
TEST_F(InterviewBuildTest, NoDialogInfoThrows)
{
    EXPECT_THROW(Interview::BuildInterviewDialog(nullptr, set), Interview::DialogInfoNullException);
}

// --- the dialog XML ---

const char kEmptyDialog[] =
    "<Dialog><Version>0</Version><Title></Title><SubTitle></SubTitle><TitleGraphic></TitleGraphic>"
    "<Grid><ComputedId>grd_00</ComputedId><Width>0</Width><Background></Background></Grid>"
    "<ButtonControl><ComputedId>btn_00</ComputedId><Width>0</Width><Type>0</Type><Title></Title><Style>0</Style>"
    "<IsBack>true</IsBack></ButtonControl>"
    "<ButtonControl><ComputedId>btn_01</ComputedId><Width>0</Width><Type>0</Type><Title>Continue</Title>"
    "<Style>0</Style><IsBack>false</IsBack></ButtonControl></Dialog>";

// The expected text covers the Empty dialog with both flags on. The grid has no row elements at
// all, and the two buttons follow it directly in the Dialog element, with no element around the
// bar.
TEST_F(InterviewBuildTest, AGridWithoutRowsIsFollowedByTheButtonBar)
{
    Interview::Dialog& d = Build(4, true);
    EXPECT_EQ(d.GetDialogXml(false), kEmptyDialog);
    const std::string pretty = d.GetDialogXml(true);
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    EXPECT_EQ(pretty.find("<?xml"), std::string::npos);
    std::string squeezed;
    bool inTag = false;
    // Drops line breaks and blanks outside the tags but keeps those inside, where they separate
    // names. The expected text has no blanks between its tags, so nothing of its content gets
    // lost.
    for (char c : pretty) {
        if (c == '<')
            inTag = true;
        if (inTag || (c != '\n' && c != ' '))
            squeezed += c;
        // The tag is closed only after its last character has been copied.
        if (c == '>')
            inTag = false;
    }
    EXPECT_EQ(squeezed, kEmptyDialog) << "pretty print only adds whitespace between elements";
}

TEST_F(InterviewBuildTest, ControlDocuments)
{
    Interview::Dialog& d = Build(7);
    // An unknown id gives an empty document instead of an error.
    EXPECT_EQ(d.GetControlXml("nope"), "<Control/>");
    EXPECT_EQ(d.GetControlXml("sp_00"), "<Control><SpacerControl><ComputedId>sp_00</ComputedId><Width>0</Width>"
                                        "</SpacerControl></Control>");
    EXPECT_NE(d.GetControlXml("separator_00").find("<Style>line</Style>"), std::string::npos);
    // A graphic name without an extension gets .png added, while Logo.gif below keeps the
    // extension and the case it came with.
    EXPECT_NE(d.GetControlXml("img_00").find("<GraphicName>logo.png</GraphicName>"), std::string::npos)
        << d.GetControlXml("img_00");
    EXPECT_NE(d.GetControlXml("img_01").find("<GraphicName>Logo.gif</GraphicName>"), std::string::npos)
        << d.GetControlXml("img_01");
    const std::string grid = d.GetControlXml("grd_00");
    // A search backwards from position 0 can match only at the start, so this checks the beginning
    // of the document and ignores the rows that follow.
    EXPECT_EQ(grid.rfind("<Control><Grid><ComputedId>grd_00</ComputedId>", 0), 0u) << grid;
}

// The title is unescaped once, when the template is read, and has to be escaped again on writing.
// A raw ampersand or bracket would make the second check fail too.
TEST_F(InterviewBuildTest, TitlesAreEscapedAndUtf8)
{
    Interview::Dialog& d = Build(7);
    const std::string xml = d.GetDialogXml();
    EXPECT_NE(xml.find("<Title>Fish &amp; &lt;Chips&gt;</Title>"), std::string::npos) << xml;
    EXPECT_TRUE(WellFormed(xml));
}

TEST_F(InterviewBuildTest, ChoicesWithoutSelectionInXml)
{
    Interview::Dialog& d = Build(6);
    const std::string list = d.GetControlXml("lst_00");
    EXPECT_NE(list.find("<Items><Item>x</Item><Item>y</Item></Items><Value>0</Value><InitialValue>65535</InitialValue>"),
              std::string::npos)
        << list;
    const std::string radio = d.GetControlXml("radio_00");
    // The group had no selection, yet 0 is written: the output shows the answer of
    // GetSelectedItem, not 65535.
    EXPECT_NE(radio.find("<SelectedItem>0</SelectedItem><IsVertical>true</IsVertical>"), std::string::npos) << radio;
    // Each button's title holds its own runs.
    const size_t from = radio.find("<ButtonTitles>");
    ASSERT_NE(from, std::string::npos) << radio;
    const std::string titles = radio.substr(from, radio.find("</ButtonTitles>") - from);
    size_t count = 0;
    for (size_t at = titles.find("<Title>"); at != std::string::npos; at = titles.find("<Title>", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << titles;
    EXPECT_EQ(titles.find("<Title/>"), std::string::npos) << titles;
    // Cuts the titles at the second one, so that p has to be found in the first button's part and
    // q in the second's. Runs gathered under one title would fail here.
    const size_t second = titles.find("<Title>", titles.find("<Title>") + 1);
    EXPECT_NE(titles.substr(0, second).find(">p"), std::string::npos) << titles;
    EXPECT_NE(titles.substr(second).find(">q"), std::string::npos) << titles;
}

// Writes a dialog out, feeds its own text values back in and expects the same XML. Values go back
// as id=value pairs, each closed by a semicolon, for example edt_00=abc;.
TEST_F(InterviewBuildTest, EveryDialogParsesAndItsValuesSetBackChangeNothing)
{
    for (int n = 1; n <= 7; ++n) {
        Interview::Dialog& d = Build(n, true);
        const std::string before = d.GetDialogXml();
        EXPECT_TRUE(WellFormed(before)) << n;
        std::vector<Interview::Control*> controls;
        d.GetControls(controls);
        std::string values;
        // The text interface stands beside Control, not above it, so a cast has to find out who
        // offers it. Empty values are left out.
        for (Interview::Control* control : controls)
            if (dynamic_cast<Interview::TextValue*>(control) != nullptr && !d.GetTextValue(control->GetComputedId()).empty())
                values += control->GetComputedId() + "=" + d.GetTextValue(control->GetComputedId()) + ";";
        d.SetControlValues(values);
        EXPECT_EQ(d.GetDialogXml(), before) << n;
        dialog.reset();
        // Restarts the engine so that each number is reached from a fresh run. The SetUp after the
        // last round leaves a live engine for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// Shows where a cell's alignment comes from. It starts at 0 and 3, and each control written
// afterwards replaces it: with (1,2) and then (4,5) the cell ends at 4 and 5. A bar button written
// later still reaches it, giving 7 and 8, while a nested grid that has cells cuts the outer cell
// off from further changes.
TEST(InterviewXmlFrame, CellAlignmentRule)
{
    // This test stands outside the fixture, so it starts Xerces itself.
    xercesc::XMLPlatformUtils::Initialize();
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> cell;  // the controls' alignments
        bool button;
        const char* want;
        int nested = 0;  // before the controls: 1 a grid with a cell of its own, 2 a grid without rows
    };
    const Case cases[] = {
        {"empty cell", {}, false, "<hA>0</hA><vA>3</vA>"},
        {"two controls: the second's", {{1, 2}, {4, 5}}, false, "<hA>4</hA><vA>5</vA>"},
        {"one cell: the button bar's", {{1, 2}}, true, "<hA>7</hA><vA>8</vA>"},
        {"after a nested grid's cells: unchanged", {{4, 5}}, false, "<hA>0</hA><vA>3</vA>", 1},
        {"after a nested grid without cells: the control's", {{4, 5}}, false, "<hA>4</hA><vA>5</vA>", 2},
    };
    for (const Case& c : cases) {
        auto* root = new Interview::GridImpl("grd_00");
        auto* row = new Interview::RowImpl;
        Interview::Cell* cell = row->AddCell();
        if (c.nested != 0) {
            auto* inner = new Interview::GridImpl("grd_01");
            if (c.nested == 1) {
                auto* innerRow = new Interview::RowImpl;
                // The inner cell gets 1 and 2, so a match on 0 and 3 can only come from the outer
                // cell.
                innerRow->AddCell()->AddControl(Spacer("sp_i", 1, 2));
                inner->AppendRow(innerRow);
            }
            // Goes in ahead of the spacers, because the nested cases ask what happens to controls
            // that come after a grid.
            cell->AddControl(inner);
        }
        for (const auto& [h, v] : c.cell)
            cell->AddControl(Spacer("sp", h, v));
        root->AppendRow(row);
        auto* buttons = new std::vector<Interview::Control*>;
        if (c.button)
            buttons->push_back(Spacer("sp_b", 7, 8));
        // Lives for one round of the loop, so the last dialog is gone before Xerces is terminated.
        // No registry is given, since nothing is looked up by id.
        Interview::DialogImpl d("", "", "", nullptr, root, buttons, nullptr, 1);
        const std::string xml = d.GetDialogXml();
        EXPECT_NE(xml.find(std::string("<Cell><ColSpan>1</ColSpan>") + c.want), std::string::npos) << c.name << xml;
    }
    xercesc::XMLPlatformUtils::Terminate();
}

// --- the layout helper ---

std::vector<std::pair<int32_t, std::string>> Entries(zinDialogLayoutHelper& helper)
{
    std::vector<std::pair<int32_t, std::string>> out;
    for (uint16_t i = 0; i < helper.GetEnginePlacedButtonCount(); ++i) {
        // A new error for each entry keeps one failed title from affecting the next.
        zpError e(0);
        zpString title;
        helper.GetEnginePlacedButtonTitle(e, i, title);
        EXPECT_TRUE(e.IsOK()) << intest::Printed(e);
        out.emplace_back(helper.GetEnginePlacedButtonKind(i), title.GetText());
    }
    return out;
}

// The helper sorts by kind, lowest first, and equal kinds stay in the order collected, so P, Q and
// R remain in sequence between Print (3) and Continue (5).
TEST_F(InterviewBuildTest, TheHelperSortsOwnButtonsBetweenPrintAndContinue)
{
    zinDialogInfo& info = Info(8);
    info.SetBackFlag(0);
    info.SetContinueFlag(1);
    info.SetPrintFlag(1);
    zinDialogLayoutHelper helper;
    zpError e(0);
    helper.CollectEnginePlacedButtons(e, &info);
    helper.SortEnginePlacedButtons();
    using E = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(Entries(helper), (E{{3, "Print"}, {4, "P"}, {4, "Q"}, {4, "R"}, {5, "Continue"}}))
        << "the nested button is not collected";
    zpString title;
    // Five entries make 4 the last index; 5 is reported through the error.
    helper.GetEnginePlacedButtonTitle(e, 5, title);
    EXPECT_EQ(e.GetCode(), 5);
    dialog.reset(Interview::BuildInterviewDialog(&info, set));
    std::vector<std::string> bar;
    for (Interview::Control* c : *dialog->GetButtons())
        bar.push_back(dynamic_cast<Interview::ButtonControlImpl&>(*c).GetTitle());
    // The bar runs through the sorted list from its end, which puts Continue first and turns P, Q,
    // R around.
    EXPECT_EQ(bar, (std::vector<std::string>{"Continue", "R", "Q", "P", "Print"}));
}

// Collecting again must start from an empty list, or the entries of the first round would still be
// counted.
TEST_F(InterviewBuildTest, AllFiveFlagsAndCollectingTwice)
{
    zinDialogInfo& info = Info(4);
    info.SetBackFlag(1);
    info.SetContinueFlag(1);
    info.SetPrintFlag(1);
    info.SetSkipReviewFlag(1);
    zinDialogLayoutHelper helper;
    zpError e(0);
    helper.CollectEnginePlacedButtons(e, &info);
    helper.SortEnginePlacedButtons();
    std::vector<int32_t> kinds;
    for (uint16_t i = 0; i < helper.GetEnginePlacedButtonCount(); ++i)
        kinds.push_back(helper.GetEnginePlacedButtonKind(i));
    std::vector<int32_t> want{2, 3, 5};
    // The test sets neither this flag nor the seventh, so it reads them and expects whatever the
    // dialog info says.
    if (info.GetDownloadStateFlag() != 0)
        want.push_back(6);
    if (info.GetSeventhFlag() != 0)
        want.push_back(7);
    EXPECT_EQ(kinds, want) << "Back is the bar's own";
    info.SetContinueFlag(0);
    info.SetPrintFlag(0);
    info.SetSkipReviewFlag(0);
    helper.CollectEnginePlacedButtons(e, &info);
    // Continue, Print and Skip are cleared, which takes three entries away. Back is still set and
    // does not count.
    EXPECT_EQ(helper.GetEnginePlacedButtonCount(), want.size() - 3) << "the second collection only";
}

}  // namespace

// Checks two static helpers. Conversion to Xerces text leaves brackets and ampersands as they are,
// so escaping is not its job. Initialize must come first, because the converted buffers are
// allocated while the table below is being filled.
TEST(InterviewXmlFrame, ValueConvertersAndOwnedListHelper)
{
    xercesc::XMLPlatformUtils::Initialize();
    // The texts are wrapped in std::string in the table because a bare literal would convert to
    // bool more readily than to a string and pick the wrong overload.
    struct Case {
        XMLCh* converted;
        const char* expected;
    } cases[] = {
        {Interview::DialogToXmlVisitorImpl::ToXmlText(std::string("Title <a> & b")), "Title <a> & b"},
        {Interview::DialogToXmlVisitorImpl::ToXmlText(std::string()), ""},
        {Interview::DialogToXmlVisitorImpl::ToXmlText(int32_t(-42)), "-42"},
        {Interview::DialogToXmlVisitorImpl::ToXmlText(int32_t(7)), "7"},
        {Interview::DialogToXmlVisitorImpl::ToXmlText(true), "true"},
        {Interview::DialogToXmlVisitorImpl::ToXmlText(false), "false"},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.converted, nullptr);
        char* back = xercesc::XMLString::transcode(c.converted);
        EXPECT_STREQ(back, c.expected);
        // Both buffers were allocated by Xerces and have to go back through its release, not
        // through delete.
        xercesc::XMLString::release(&back);
        xercesc::XMLString::release(&c.converted);
    }

    struct Counted {
        explicit Counted(int& deleted) : mDeleted(deleted) {}
        virtual ~Counted() { ++mDeleted; }
        int& mDeleted;
    };
    int deleted = 0;
    // The null in the middle must be passed over: two destructors run, and the vector ends up
    // empty with no dangling pointers.
    std::vector<Counted*> owned{new Counted(deleted), nullptr, new Counted(deleted)};
    Interview::DialogToXmlVisitorImpl::DeleteAll(owned);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(owned.empty());
    xercesc::XMLPlatformUtils::Terminate();
}
