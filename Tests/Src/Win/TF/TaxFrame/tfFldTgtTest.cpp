// The itemize, Skarvel and dynamic-link targets and the double-click rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"
#include "Src/Win/TF/TaxFrame/tfFldTgt.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Navig/nvCmdWorld.h"

namespace {

using namespace tftest;
using nvtest::Command;
using nvtest::Update;

// An itemize target over a chosen form and field that records what it would show.
class ItemizeProbe : public ztfItemizeTarget {
public:
    ItemizeProbe() : ztfItemizeTarget("ztfFieldItemizeTarget") {}
    // Hands out whatever the test last stored in the public fields, so a test changes the target's
    // context by assigning to them. The index is fixed at 0, which means only the first value of a
    // field is ever reached through this probe.
    void GetContext(ztfDocument*& outDocument, zccForm*& outForm, uint16_t& outField, uint16_t& outIndex) override
    {
        outDocument = document, outForm = form, outField = field, outIndex = 0;
    }
    // Keeps the pointer itself, so a test can check that the very itemization it made is the one
    // that was opened, and not merely one with the same contents.
    void ShowItemization(ztfDocument*, zccForm* itemization) override { shown.push_back(itemization); }
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0;
    std::vector<zccForm*> shown;
};

// A view whose shown form a test can change under its rules.
class SwitchingView : public RecordingView {
public:
    using RecordingView::RecordingView;
    // Falls back to the view's own form while other is null. The answer can therefore change
    // between two calls, which is what lets a test make rules over one form and run them over
    // another.
    zccForm* GetViewForm() const override { return other ? other : RecordingView::GetViewForm(); }
    zccForm* other = nullptr;
};

class FieldTargetTest : public nvtest::CommandWorld {
protected:
    void SetUp() override
    {
        nvtest::CommandWorld::SetUp();
        parent_ = Top("P");
        probe_.document = &document_;
        probe_.form = parent_;
    }
    // Puts a value of 500 into index 0 of the parent's field before flagging it, so that the flags
    // have a value to sit on. A failing ASSERT in here leaves only this helper: the failure is
    // reported, but the calling test runs on.
    void SetFlags(uint16_t field, uint16_t flags)
    {
        zpError e(kNoError);
        ASSERT_EQ(imgtest::SetValue(parent_, field, 0, new zccValue(e, 11, uint32_t(500), 0)), 0);
        parent_->SetValueFlags(e, field, 0, flags, 0, 0xFFFF, 0, nullptr);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
    }
    ItemizeProbe probe_;
};

TEST_F(FieldTargetTest, AFieldWithDetailsOpensThemWithoutAsking)
{
    // The itemization is made before the field is flagged as computed. A computed value can bring
    // up a question, as the next test shows, but details that already exist are opened straight
    // away, with no message box.
    zccForm* child = Itemize(1);
    ASSERT_NE(child, nullptr);
    SetFlags(1, ktfValueComputed);
    probe_.field = 1;
    Command(probe_, ktfCmdItemize);
    ASSERT_EQ(probe_.shown.size(), 1u);
    EXPECT_EQ(probe_.shown[0], child);
    EXPECT_TRUE(harness_->MessageBoxes().empty());
}

// Runs the command over two computed values, with Cancel scripted for both. With 0x10 the question
// appears, so Cancel leaves 0 children and nothing shown. With the calculation-default flag no
// question appears, so the scripted Cancel is not used and 1 child is made and shown.
TEST_F(FieldTargetTest, AComputedValueAsksAndCancelMakesNothing)
{
    struct Case {
        uint16_t flags;
        int answer;
        bool asked;
        bool made;
    } cases[] = {
        // A computed value marked itemized (0x10) whose details are gone: the form lets it take details.
        {ktfValueComputed | 0x10, IDCANCEL, true, false},
        {ktfValueComputed | ktfValueCalcDefault, IDCANCEL, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        zpError e(kNoError);
        // Each pass must start without details, because an existing itemization would be opened
        // without asking and the flags under test would not matter.
        parent_->DeleteItemizationAt(e, 1, 0);
        SetFlags(1, c.flags);
        probe_.field = 1;
        probe_.shown.clear();
        // The harness keeps the boxes of earlier passes, so whether this pass asked is seen from
        // the growth of the list and not from its size.
        const size_t boxes = harness_->MessageBoxes().size();
        // Scripted even where no question is expected. Should one appear there after all, it is
        // answered with Cancel, and the checks on the child count and the shown list fail along
        // with the one on asked.
        harness_->ScriptMessageBox(c.answer);
        Command(probe_, ktfCmdItemize);
        const bool asked = harness_->MessageBoxes().size() > boxes;
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            EXPECT_EQ(harness_->MessageBoxes().back().text, "Calculated. Itemize anyway?");
            EXPECT_EQ(harness_->MessageBoxes().back().caption, "ITEMIZE");
        }
        EXPECT_EQ(parent_->GetChildCount(), c.made ? 1 : 0);
        EXPECT_EQ(probe_.shown.size(), c.made ? 1u : 0u);
    }
}

TEST_F(FieldTargetTest, ItemizeIsOffOnAnItemizationAndWithoutACurrentField)
{
    probe_.field = 1;
    EXPECT_TRUE(Update(probe_, ktfCmdItemize).enabled);
    probe_.field = 0;
    EXPECT_FALSE(Update(probe_, ktfCmdItemize).enabled);
    // The probe now stands on the itemization itself. Field 1 is set again right after, so the
    // form alone is what turns the command off, and itemizations cannot be nested.
    probe_.form = Itemize(1);
    probe_.field = 1;
    EXPECT_FALSE(Update(probe_, ktfCmdItemize).enabled);
}

// Here the form is form_, whose field kA has no itemization form. The command answers with a
// single message box and shows nothing, so the refusal comes when the command runs.
TEST_F(FieldTargetTest, AFieldThatTakesNoDetailsSaysSo)
{
    probe_.form = form_;
    probe_.field = kA;
    Command(probe_, ktfCmdItemize);
    ASSERT_EQ(harness_->MessageBoxes().size(), 1u);
    EXPECT_EQ(harness_->MessageBoxes()[0].text, "No Itemization form defined for this field!!");
    EXPECT_EQ(harness_->MessageBoxes()[0].caption, "ITEMIZE");
    EXPECT_TRUE(probe_.shown.empty());
}

// The name goes in before the tab, so the shortcut stays at the end: "&Go to\tCtrl+G" becomes "&Go
// to W-2\tCtrl+G". Only the label before the tab is looked at, which is why "Open\tCtrl+O" stays
// as it is although the whole text ends in an O.
TEST_F(FieldTargetTest, TheSkarvelMenuTextGainsTheShortNameAfterATrailingO)
{
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"&Go to\tCtrl+G", "&Go to W-2\tCtrl+G"},
        {"Jump to", "Jump to W-2"},
        {"&Skarvel", "&Skarvel"},
        {"Open\tCtrl+O", "Open\tCtrl+O"},
        {"", ""},
    };
    for (const Case& c : cases) {
        zpString text(c.text);
        const bool changed = ztfSkarvelTarget::AddShortNameToMenuText(text, zpString("W-2"));
        // GetText is guarded against null, since a std::string cannot be built from a null
        // pointer. An empty zpString then compares equal to "".
        EXPECT_EQ(std::string(text.GetText() ? text.GetText() : ""), c.result) << c.text;
        // Wrapping one side in std::string makes this a comparison of contents; two bare literals
        // would be compared by address. The return value must be true exactly when the text was
        // altered.
        EXPECT_EQ(changed, std::string(c.text) != c.result) << c.text;
    }
    // This text ends in an o and would qualify, so it is the empty short name that makes the call
    // return false.
    zpString kept("Jump to");
    EXPECT_FALSE(ztfSkarvelTarget::AddShortNameToMenuText(kept, zpString("")));
}

TEST_F(FieldTargetTest, TheFieldTargetsReadTheViewsCurrentField)
{
    ztfClassicFormView* view = Make(frame_, parent_ ? form_ : form_, true, 10001, &document_);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Go(view, kB).IsOK());
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 9, index = 9;
    ztfGetViewFieldContext(view, document, form, field, index);
    EXPECT_EQ(document, &document_);
    EXPECT_EQ(form, static_cast<zccForm*>(form_));
    EXPECT_EQ(field, kB);
    // A field with no template link leads nowhere: Skarvel and the dynamic link stay off.
    ztfFieldSkarvelTarget skarvel(view);
    ztfFieldDynamicLinkTarget dynamic(view);
    EXPECT_FALSE(Update(skarvel, ktfCmdSkarvel).enabled);
    EXPECT_FALSE(Update(dynamic, ktfCmdDynamicLink).enabled);
    // Called directly, although the command is disabled. A field without a link is no error: the
    // code is 0 and the document is not asked to show anything.
    EXPECT_EQ(skarvel.DoSkarvel().GetCode(), 0);
    EXPECT_TRUE(document_.shown.empty());
}

TEST_F(FieldTargetTest, ADoubleClickActsOnlyWhileTheViewShowsItsFormAndFollowsItemizations)
{
    zpError e(kNoError);
    auto* view = new SwitchingView(e, &document_, form_, 10001, true, log_);
    ASSERT_TRUE(e.IsOK());
    ASSERT_TRUE(view->CreateView(frame_, "", 0, CRect(0, 0, 600, 400), 65535, nullptr));
    // The rules are made while the view shows the parent form.
    view->other = parent_;
    // The current field is set on parent_, because the rules take the form from the view and the
    // field from that form. Setting it on form_, which the view was built with, would not steer
    // this double-click.
    parent_->SetCurrentField(1, 0);
    ztfFieldDblClkRules rules(view);
    // Field 1 leads to its itemization, made on the way.
    EXPECT_EQ(rules.OnDoubleClick(), 0);
    ASSERT_EQ(document_.shown.size(), 1u);
    EXPECT_EQ(document_.shown[0].form->GetFormID(), zctFormID("ITEM"));
    // The view shows another form now: nothing happens.
    view->other = form_;
    // OnDoubleClick returns 0 when it opens a form and also when it does nothing, so only the
    // unchanged count of shown forms proves that the second double-click was ignored.
    EXPECT_EQ(rules.OnDoubleClick(), 0);
    EXPECT_EQ(document_.shown.size(), 1u);
    // A field that leads nowhere shows nothing.
    form_->SetCurrentField(kA, 0);
    // A second rules object over an ordinary view of form_, so that the form matches this time and
    // the missing link on kA is the only reason nothing opens.
    ztfFieldDblClkRules plain(Make(frame_, form_, true, 10001, &document_));
    EXPECT_EQ(plain.OnDoubleClick(), 0);
    EXPECT_EQ(document_.shown.size(), 1u);
}

// The converted flag alone blocks the link, and either the override flag or the state-return flag
// lifts the block. Being computed has no influence. Each pass stores a new text value and then
// sets the flags, so the cases don't build on one another.
TEST_F(FieldTargetTest, AConvertedValueLinksOnlyWhenOverriddenOrFromAStateReturn)
{
    ztfFieldDblClkRules rules(Make(frame_, form_, true, 10001, &document_));
    struct Case {
        uint16_t flags;
        bool allowed;
    } cases[] = {
        {0, true},
        {ktfValueConverted, false},
        {ktfValueConverted | ktfValueOverride, true},
        {ktfValueConverted | ktfValueFromStateReturn, true},
        {ktfValueComputed, true},
    };
    for (const Case& c : cases) {
        zpError e(kNoError);
        ASSERT_EQ(imgtest::SetValue(form_, kA, 0, imgtest::TextValue("x")), 0);
        form_->SetValueFlags(e, kA, 0, c.flags, 0, 0xFFFF, 0, nullptr);
        EXPECT_EQ(rules.ValueAllowsLink(e, kA, 0), c.allowed) << c.flags;
        EXPECT_TRUE(e.IsOK());
    }
    // No value at all allows it.
    zpError e(kNoError);
    EXPECT_TRUE(rules.ValueAllowsLink(e, kB, 0));
}

// The smallest allocation target: it takes every double-click it is offered.
class TakingAllocation : public ztfAllocation {
public:
    using ztfAllocation::ztfAllocation;
    // A result of 1 tells the rules that the double-click has been dealt with. They hand the 1 on
    // to their caller and follow neither a link nor an itemization.
    uint16_t HandleDoubleClick() override
    {
        ++taken;
        return 1;
    }
    int taken = 0;
};

// Uses the same parent form and field 1 that lead to a new itemization in the double-click test
// above. That the parent has 0 children at the end shows that the rules stopped at the allocation
// target before making anything.
TEST_F(FieldTargetTest, AnAllocationTargetTakesTheDoubleClickFirst)
{
    auto* allocation = new TakingAllocation(&document_);
    zpError e(kNoError);
    // The rules are given only the view, so the allocation target has to be found through the
    // document. It must be in the document's command targets before the double-click.
    document_.GetCommandTargets().Add(e, allocation);
    ASSERT_TRUE(e.IsOK());
    parent_->SetCurrentField(1, 0);
    auto* view = new SwitchingView(e, &document_, form_, 10001, true, log_);
    ASSERT_TRUE(view->CreateView(frame_, "", 0, CRect(0, 0, 600, 400), 65535, nullptr));
    view->other = parent_;
    ztfFieldDblClkRules rules(view);
    EXPECT_EQ(rules.OnDoubleClick(), 1);
    EXPECT_EQ(allocation->taken, 1);
    EXPECT_TRUE(document_.shown.empty());
    EXPECT_EQ(parent_->GetChildCount(), 0);
    // Without an active form set allocation is off, and the tip never comes due.
    EXPECT_EQ(allocation->IsAllocationOn(), 0);
    for (int i = 0; i < 4; ++i)
        allocation->ShowTipIfDue();
    // Four calls bring the counter to 4, so the calls are counted even while allocation is off. No
    // modal loop was seen, which means that counting alone does not open the tip.
    EXPECT_EQ(allocation->GetTipCounter(), 4);
    EXPECT_EQ(harness_->ModalLoopsSeen(), 0);
    document_.GetCommandTargets().Remove("ztfAllocationCmdTarget");
}

// The count covers values flagged as spouse or joint, whatever other flags they carry: joint with
// computed counts as 1, computed alone as 0. A value without either flag is not counted.
TEST_F(FieldTargetTest, TheFormSetCountsItsSpouseAndJointValues)
{
    auto* formSet = dynamic_cast<zccValueFormSet*>(parent_->GetFormSet());
    ASSERT_NE(formSet, nullptr);
    EXPECT_EQ(formSet->GetSpouseOrJointValueCount(), 0u);
    zpError e(kNoError);
    ASSERT_EQ(imgtest::SetValue(parent_, 1, 0, new zccValue(e, 11, uint32_t(500), 0)), 0);
    // The lambda reports success as a bool, because ASSERT macros cannot be used in a function
    // that returns a value. The callers wrap it in ASSERT_TRUE, which then stops the test itself.
    auto setState = [this](uint16_t flags) {
        zpError set(kNoError);
        parent_->SetValueFlags(set, 1, 0, flags, 0, 0xFFFF, 0, nullptr);
        return set.IsOK();
    };
    ASSERT_TRUE(setState(1));
    EXPECT_EQ(formSet->GetSpouseOrJointValueCount(), 0u);
    const std::pair<uint16_t, uint32_t> cases[] = {
        {uint16_t(1 | ktfValueSpouse), 1}, {uint16_t(1 | ktfValueJoint), 1},
        {uint16_t(1 | ktfValueJoint | ktfValueComputed), 1}, {uint16_t(1 | ktfValueComputed), 0}};
    // The same value is flagged anew in each pass, so the expected counts do not add up. The last
    // case takes the count from 1 back to 0, which shows that it also falls when the joint flag
    // goes away.
    for (auto [flags, count] : cases) {
        ASSERT_TRUE(setState(flags));
        EXPECT_EQ(formSet->GetSpouseOrJointValueCount(), count) << flags;
    }
}

// Upper and lower case give the same code, and any other character tried gives 0. The digit '1'
// gives 0 as well: it is read as a letter and not as the code 1.
TEST_F(FieldTargetTest, TypedLettersStandForTheirAllocation)
{
    const std::pair<char, uint16_t> cases[] = {{'T', 1}, {'t', 1}, {'S', 2}, {'s', 2}, {'J', 3},
                                               {'j', 3}, {'X', 0}, {' ', 0}, {'1', 0}};
    for (auto [letter, code] : cases)
        EXPECT_EQ(ztfAllocation::LetterToAllocation(letter), code) << letter;
}

} // namespace

namespace {

// A link record: the target form id and field id, 8 blank-padded characters each, as hex.
std::string LinkRecord(const std::string& form, const std::string& field)
{
    // Each id may have at most 8 characters, since 8 minus a longer size would wrap around as an
    // unsigned number. For "T" and "TF" the text is T, 7 blanks, TF and 6 blanks: 16 characters,
    // or 32 hex digits.
    std::string text = form + std::string(8 - form.size(), ' ') + field + std::string(8 - field.size(), ' ');
    std::string hex;
    // Reading the characters as unsigned char keeps each one at two hex digits; a negative char
    // would be widened with its sign and print as eight.
    for (unsigned char c : text) {
        char b[8];
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    return hex;
}

// A Skarvel target over a chosen form and field.
class SkarvelProbe : public ztfSkarvelTarget {
public:
    SkarvelProbe() : ztfSkarvelTarget("ztfFieldSkarvelTarget") {}
    void GetContext(ztfDocument*& outDocument, zccForm*& outForm, uint16_t& outField, uint16_t& outIndex) override
    {
        outDocument = document, outForm = form, outField = field, outIndex = 0;
    }
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0;
};

// Builds form W with one field for each way a link can turn out: LNK leads to field TF of T, HID
// to a form that carries an extra flags value, BAD to a form the template lacks, and NONE has no
// link record. The entries name their fields by position, counted from 1, so NONE is field 4.
class SkarvelTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        const std::string source =
            R"(<fields id="1900"><field id="LNK" kind="7"/><field id="HID" kind="7"/><field id="BAD" kind="7"/>
               <field id="NONE" kind="7"/></fields>)"
            "<fieldRecords id=\"2150\"><entry field=\"1\">" + LinkRecord("T", "TF") + "</entry><entry field=\"2\">" +
            LinkRecord("HIDDEN", "TF") + "</entry><entry field=\"3\">" + LinkRecord("NOPE", "X") +
            "</entry></fieldRecords>";
        const std::string target = R"(<fields id="1900"><field id="TF" kind="7"/></fields>)";
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                                        fvtest::FormHome(2, "T", "V", 1, 1, target, "copyType=\"1\" sname=\"W-2\"") +
                                        fvtest::FormHome(3, "HIDDEN", "V", 2, 1, target,
                                                         "copyType=\"1\" sname=\"Hid\" flags=\"16384\"") +
                                        fvtest::FormHome(4, "W", "V", 3, 1, source, "copyType=\"1\"")));
        Open("V");
        app_ = std::make_unique<tftest::QueueApp>();
        probe_.document = &document_;
        probe_.form = Top("W");
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: the application is destroyed while the form set
        // opened by the base fixture is still there.
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    std::unique_ptr<tftest::QueueApp> app_;
    nvtest::ShowingDocument document_;
    SkarvelProbe probe_;
};

TEST_F(SkarvelTest, SkarvelFollowsTheTemplateLinkUnlessTheTargetIsHidden)
{
    struct Case {
        uint16_t field;
        bool can;
        const char* name;
    } cases[] = {{1, true, "W-2"}, {2, false, ""}, {3, false, ""}, {4, false, ""}, {0, false, ""}};
    // Field 1 leads to T and yields its short name W-2. Fields 2, 3 and 4 fail on a hidden form, a
    // missing form and a missing record, and 0 is no field at all. A refusal must also leave the
    // name empty, and the menu command has to agree with CanSkarvel in each case.
    for (const Case& c : cases) {
        probe_.field = c.field;
        zpString name;
        EXPECT_EQ(probe_.CanSkarvel(&name) != 0, c.can) << c.field;
        EXPECT_EQ(std::string(name.GetText() ? name.GetText() : ""), c.name) << c.field;
        EXPECT_EQ(Update(probe_, ktfCmdSkarvel).enabled, c.can) << c.field;
    }
    probe_.field = 1;
    EXPECT_EQ(probe_.DoSkarvel().GetCode(), 0);
    ASSERT_EQ(document_.shown.size(), 1u);
    EXPECT_EQ(document_.shown[0].form->GetFormID(), zctFormID("T"));
    EXPECT_EQ(document_.shown[0].field, 1);
    // Without a document nothing can be followed.
    probe_.document = nullptr;
    // Field 1 still has a good link, so the missing document is the only obstacle. The call
    // reports no error, and the count stays at the 1 form shown before.
    EXPECT_EQ(probe_.DoSkarvel().GetCode(), 0);
    EXPECT_EQ(document_.shown.size(), 1u);
}

} // namespace

namespace {

// A shown form whose fields A and B carry template links: A to a form the set
// lacks, B to field TF of form T.
class LinkedViewTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // The link records are appended to the usual form fields and image, because the view needs
        // an image to be created while the rules need the links. Entry 1 names a form the template
        // lacks, entry 2 names field TF of T.
        const std::string source = std::string(tftest::kFormFields) + tftest::kFormImage +
                                   "<fieldRecords id=\"2150\"><entry field=\"1\">" + LinkRecord("NOPE", "X") +
                                   "</entry><entry field=\"2\">" + LinkRecord("T", "TF") + "</entry></fieldRecords>";
        const std::string target = R"(<fields id="1900"><field id="TF" kind="7"/></fields>)";
        Write("v.tpl",
              fvtest::Template(
                  fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                  fvtest::FormHome(2, "T", "V", 1, 1, target, "copyType=\"1\"") +
                  fvtest::FormHome(3, "W", "V", 2, 1, source, "copyType=\"1\"")));
        Open("V");
        app_ = std::make_unique<tftest::CommandApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
        ztfEnsureFormResources();
        // Allocated with new and never deleted here: an MFC frame window deletes itself once its
        // window is destroyed, so TearDown only calls DestroyWindow.
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 1000)));
        zpError e(kNoError);
        source_ = Top("W");
        view_ = new tftest::RecordingView(e, &document_, source_, 10001, true, log_);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        view_->GetImage()->SetZoom(100, nullptr);
        ASSERT_TRUE(view_->CreateView(frame_, "", 0, CRect(0, 0, 600, 400), 65535, nullptr));
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp failed, so the frame may have no window. The
        // frame goes before the harness and the application that were there when it was made.
        if (frame_->m_hWnd)
            frame_->DestroyWindow();
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Declared ahead of the other members, so it is constructed before them and destroyed after
    // them.
    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<tftest::CommandApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
    CFrameWnd* frame_ = nullptr;
    nvtest::ShowingDocument document_;
    tftest::EditorLog log_;
    zccValueForm* source_ = nullptr;
    tftest::RecordingView* view_ = nullptr;
};

TEST_F(LinkedViewTest, AMissingTargetSaysItIsNotInThisVersionAndALinkShowsItsForm)
{
    ztfFieldDblClkRules rules(view_);
    source_->SetCurrentField(1, 0);
    std::string text;
    // Has to be scripted before the double-click, because the alert runs its modal loop inside
    // OnDoubleClick. The callback reads the message while the dialog exists and then presses OK,
    // which lets the call return.
    harness_->ScriptModal([&](HWND alert) {
        text = fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertMessageId));
        harness_->ClickItem(alert, IDOK);
    });
    EXPECT_EQ(rules.OnDoubleClick(), 0);
    EXPECT_EQ(text, "This form is not available in this version of the product.\nIt will be available in the Final "
                    "version.");
    EXPECT_TRUE(document_.shown.empty());
    source_->SetCurrentField(2, 0);
    EXPECT_EQ(rules.OnDoubleClick(), 0);
    ASSERT_EQ(document_.shown.size(), 1u);
    EXPECT_EQ(document_.shown[0].form->GetFormID(), zctFormID("T"));
    // The double-click was on field 2 of W, and field 1 is the number of TF in T. The field shown
    // is thus the target's and not the source's.
    EXPECT_EQ(document_.shown[0].field, 1);
    EXPECT_EQ(harness_->ModalLoopsSeen(), 1);
}

} // namespace
