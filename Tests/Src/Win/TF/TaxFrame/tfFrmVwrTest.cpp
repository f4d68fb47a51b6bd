// The form viewer, the form control with its view and editor factory, and
// the zoom commands.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Win/TF/BrevmarkLib/qyFormControl.h"
#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"
#include "Src/Win/TF/TaxFrame/tfMagnfy.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using namespace tftest;

// A viewer whose views record what their editor is asked.
class RecordingViewer : public ztfFormViewer {
public:
    explicit RecordingViewer(EditorLog& log) : mLog(log) {}
    // The base version is not called, so these views do not get the command targets that it makes
    // from the slot table. The test of the targets therefore uses a plain ztfFormViewer.
    ztfClassicFormView* CreateFormView(zpError& rError, ztfDocument* document, zccForm* form) override
    {
        ++made;
        return new RecordingView(rError, document, form, 10001, true, mLog);
    }
    // Counts views made, not forms shown, so it tells a view that was kept from one that was
    // replaced.
    int made = 0;

private:
    EditorLog& mLog;
};

// The command targets made for the views, by name, while installed.
class TargetSlots {
public:
    // The slot table is shared by the whole program, so every slot is saved before the first one
    // is changed. Only the make function is replaced; the names stay, because Make reads them back
    // from the table.
    TargetSlots()
    {
        ztfViewTargetSlot* slots = ztfGetViewTargetSlots();
        for (uint16_t i = 0; i < ktfViewTargetCount; ++i)
            saved_[i] = slots[i];
        for (uint16_t i = 0; i < ktfViewTargetCount; ++i)
            slots[i].make = &Make;
    }
    // Besides the slots, the two static members are reset, since they would otherwise carry a
    // failure index and old names into the next test.
    ~TargetSlots()
    {
        for (uint16_t i = 0; i < ktfViewTargetCount; ++i)
            ztfGetViewTargetSlots()[i] = saved_[i];
        failAt = -1;
        made.clear();
    }
    // A make function is not told which slot it serves, so the number of names recorded so far is
    // taken as the slot index. This holds while the slots are called once each in table order;
    // before a second round made must be cleared, or the index runs past the table. The name is
    // recorded before the failure check, so a refused target still counts as tried.
    static zafCommandTarget* Make(ztfClassicFormView*, ztfDocument*, zccForm*)
    {
        const int at = static_cast<int>(made.size());
        made.push_back(ztfGetViewTargetSlots()[at].name);
        if (at == failAt)
            return nullptr;
        return new zafCommandTarget(ztfGetViewTargetSlots()[at].name);
    }
    // An index into the slot table; -1 matches no slot, so every target is made.
    static inline int failAt = -1;
    static inline std::vector<std::string> made;

private:
    ztfViewTargetSlot saved_[ktfViewTargetCount];
};

// The base fixture makes document_ the application's current document, which ShowForm needs in
// order to make a view. Viewers are locals of the tests, so they are gone before TearDown destroys
// frame_, their parent.
class FormViewerTest : public DocumentFormWorld {
protected:
    template <class Viewer>
    bool Place(Viewer& viewer)
    {
        return viewer.Create(CRect(0, 0, 600, 400), frame_, 100) != FALSE;
    }
    static uint16_t Requested(ztfFormViewer& viewer)
    {
        uint16_t field = 0, index = 0;
        viewer.GetRequestedField(field, index);
        return field;
    }

};

TEST_F(FormViewerTest, AFieldOfTypeOneShowsTheFieldItsValueCountsTo)
{
    // Undoes the fixture's setup: without a current document ShowForm stops with code 4 after it
    // has worked out the field, which lets the request be checked alone.
    app_->SetCurrentDocument(nullptr);
    zccValueForm* counting = Top("H");
    ASSERT_NE(counting, nullptr);
    // The form's fields are K = 1 and X1 to X4 = 2 to 5. From field 1, a value of 3 leads to field
    // 1 + 3 = 4. A value of 0 and a missing value both lead to the next field, 2.
    struct Case {
        bool set;
        uint32_t value;
        uint16_t shown;
    } cases[] = {{true, 3, 4}, {true, 0, 2}, {false, 0, 2}};
    for (const Case& c : cases) {
        // The cases share one form, so the 0 set in the second case would still be there in the
        // third, which is about a field without a value.
        zpError cleared(kNoError);
        counting->ClearAllValues(cleared);
        if (c.set) {
            zpError made(kNoError);
            ASSERT_EQ(imgtest::SetValue(counting, 1, 0, new zccValue(made, 1, c.value, 0)), 0);
        }
        RecordingViewer viewer(log_);
        ASSERT_TRUE(Place(viewer));
        zpError e(kNoError);
        // No tax document: the request is kept, and no view is made.
        EXPECT_EQ(viewer.ShowForm(e, counting, 1, 0).GetCode(), 4);
        EXPECT_EQ(Requested(viewer), c.shown) << c.value;
        EXPECT_EQ(viewer.GetRequestedForm(), static_cast<zccForm*>(counting));
        EXPECT_EQ(viewer.GetHostedView(), nullptr);
        EXPECT_EQ(viewer.made, 0);
    }
}

TEST_F(FormViewerTest, TheSameFormKeepsItsViewAndAnotherGetsANewOne)
{
    RecordingViewer viewer(log_);
    ASSERT_TRUE(Place(viewer));
    zpError e(kNoError);
    ASSERT_TRUE(viewer.ShowForm(e, form_, kB, 0).IsOK()) << e.GetCode();
    ztfClassicFormView* first = viewer.GetHostedView();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CurrentField(first), kB);
    // Same form, other field: the cursor moves inside the existing view, so made stays at 1.
    ASSERT_TRUE(viewer.ShowForm(e, form_, kC, 0).IsOK());
    EXPECT_EQ(viewer.GetHostedView(), first);
    EXPECT_EQ(CurrentField(first), kC);
    EXPECT_EQ(viewer.made, 1);
    // Another form: the field being edited is stored, and the view replaced.
    const int commits = log_.commits;
    // The expected count is relative to one taken just before this call, so commits caused by the
    // earlier moves do not matter.
    ASSERT_TRUE(viewer.ShowForm(e, other_, kA, 0).IsOK());
    EXPECT_EQ(log_.commits, commits + 1);
    EXPECT_EQ(viewer.made, 2);
    ASSERT_NE(viewer.GetHostedView(), nullptr);
    EXPECT_EQ(viewer.GetHostedView()->GetForm(), static_cast<zccForm*>(other_));
    // The view fills the viewer.
    CRect client;
    // GetWindowRect gives screen coordinates, whose origin depends on where the frame stands, so
    // just the width is compared with the 600 given in Place.
    viewer.GetHostedView()->GetWindowRect(&client);
    EXPECT_EQ(client.Width(), 600);
}

TEST_F(FormViewerTest, OnlyTheRemovalOfItsOwnFormClosesTheView)
{
    RecordingViewer viewer(log_);
    ASSERT_TRUE(Place(viewer));
    zpError e(kNoError);
    ASSERT_TRUE(viewer.ShowForm(e, form_, 0, 0).IsOK());
    ASSERT_NE(viewer.GetHostedView(), nullptr);
    // A removal message that names no form must leave the view alone.
    EXPECT_EQ(viewer.SendMessage(ktfFormRemoved, 0, 0), 0);
    EXPECT_NE(viewer.GetHostedView(), nullptr);
    // The pointer is converted to zccForm* before it goes into the LPARAM, because
    // reinterpret_cast makes no adjustment from derived to base class. The address then matches
    // the one a zccForm* to the same form holds.
    viewer.SendMessage(ktfFormRemoved, 0, reinterpret_cast<LPARAM>(static_cast<zccForm*>(other_)));
    EXPECT_NE(viewer.GetHostedView(), nullptr);
    // Removing the shown form drops the request as well as the view, so no pointer to the removed
    // form stays behind in it.
    viewer.SendMessage(ktfFormRemoved, 0, reinterpret_cast<LPARAM>(static_cast<zccForm*>(form_)));
    EXPECT_EQ(viewer.GetHostedView(), nullptr);
    EXPECT_EQ(viewer.GetRequestedForm(), nullptr);
    // Escape is answered with 1 even when no view is hosted.
    EXPECT_EQ(viewer.SendMessage(ktfEscape, 0, 0), 1);
}

TEST_F(FormViewerTest, TheViewerSkipsATargetItCannotMakeAndTheControlStops)
{
    TargetSlots slots;
    // Refuses the third target, index 2. The setting stays in force for both halves of the test.
    TargetSlots::failAt = 2;
    ztfFormViewer viewer;
    ASSERT_TRUE(Place(viewer));
    zpError e(kNoError);
    // Called directly rather than through ShowForm, so the view has no window and the test has to
    // delete it itself.
    ztfClassicFormView* view = viewer.CreateFormView(e, &document_, form_);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(e.IsOK());
    // The refused target is in this count too: the viewer went on through the whole table after
    // the failure.
    EXPECT_EQ(TargetSlots::made.size(), size_t(ktfViewTargetCount));
    ASSERT_EQ(view->GetCommandTargets().GetCount(), ktfViewTargetCount - 1);
    EXPECT_NE(view->GetCommandTargets().Find("zfmEditItemization"), nullptr);
    EXPECT_EQ(view->GetCommandTargets().Find("zfmCmdNextErrorField"), nullptr);
    EXPECT_NE(view->GetCommandTargets().Find("znvFastAccessMultipleCopyForm"), nullptr);
    EXPECT_EQ(view->GetContextMenuId(), ktfViewerContextMenu);
    delete view;
    // Makes the count start at slot 0 again, so that failAt refuses the same slot for the control.
    TargetSlots::made.clear();
    zqyFormControl control(1001, 1002, 10003);
    // The control also meets the refusal at index 2, but gives up there: it returns the view with
    // the targets of slots 0 and 1 and reports error 3.
    ztfClassicFormView* partial = control.CreateFormView(e, &document_, form_);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(e.GetCode(), 3);
    std::ostringstream where;
    e.Print(where, " ");
    EXPECT_NE(where.str().find("qyFormControl"), std::string::npos) << where.str();
    EXPECT_NE(where.str().find("235"), std::string::npos) << where.str();
    EXPECT_EQ(partial->GetCommandTargets().GetCount(), 2);
    EXPECT_EQ(partial->GetContextMenuId(), 1001u);
    // The view is already the document's active one although its targets are incomplete.
    EXPECT_EQ(document_.GetActiveFormView(), static_cast<CWnd*>(partial));
    delete partial;
}

// A menu item's state as the update handlers leave it.
class CheckItem : public CCmdUI {
public:
    // The overrides store the state in the object, so the update handlers can run without a real
    // menu.
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int value) override { check = value; }
    bool enabled = false;
    // Starts at -1 so that an item whose check was not touched differs from one explicitly
    // unchecked with 0.
    int check = -1;
};

// A field editor placed on a field, as the editing layer hands it to the factory.
class PlacedEditor : public zweFieldEditor {
public:
    // Field 0 serves as "on no field" in the menu test below.
    PlacedEditor(zweFormEditor* editor, uint16_t field) : zweFieldEditor(editor) { Place(field, 1); }
};

TEST_F(FormViewerTest, TheControlsFactoryPicksTheControlsMenus)
{
    zccForm* item = Itemize(1);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetFormType(), 8);
    zqyFormControl control(1001, 1002, 10003);
    ASSERT_TRUE(Place(control));
    // The itemization menu 10003 needs both a form of type 8 and an editor on a field; the item
    // without a field falls back to the ordinary menu. That ordinary menu is the control's second
    // number, 1002, inside the control and 10002 in a view standing alone, whatever menu number
    // the view itself was given.
    struct Case {
        zccForm* form;
        bool inControl;
        bool withField;
        uint32_t menu;
    } cases[] = {
        {form_, true, true, 1002},    {item, true, true, 10003},   {item, true, false, 1002},
        {form_, false, true, 10002},  {item, false, true, 10003},  {form_, false, false, 10002},
    };
    for (const Case& c : cases) {
        zpError shown(kNoError);
        ztfClassicFormView* view = nullptr;
        // Owns the view just until its window exists, so a failed assertion before that still
        // frees it.
        std::unique_ptr<zqyFormView> loose;
        if (c.inControl) {
            ASSERT_TRUE(control.ShowForm(shown, c.form, 0, 0).IsOK()) << shown.GetCode();
            view = control.GetHostedView();
        } else {
            loose = std::make_unique<zqyFormView>(shown, &document_, c.form, 1001);
            ASSERT_TRUE(loose->CreateView(frame_, "", 0, CRect(0, 0, 300, 300), 1, nullptr));
            // A view with a window ends through DestroyWindow at the bottom of the loop, so the
            // smart pointer must let go of it here.
            view = loose.release();
        }
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetEditorFactory(), nullptr);
        PlacedEditor editor(view->GetFormEditor(), c.withField ? kA : 0);
        EXPECT_EQ(view->GetEditorFactory()->GetContextMenuId(&editor), c.menu)
            << c.inControl << c.withField << (c.form == item);
        if (!c.inControl)
            view->DestroyWindow();
    }
}

TEST_F(FormViewerTest, ZoomCommandsMarkOnlyTheirOwnItem)
{
    // A view that fits the form to its width, as the dialogs' views do.
    zpError e(kNoError);
    auto* view = new zqyFormView(e, &document_, form_, 1001);
    ASSERT_TRUE(view->CreateView(frame_, "", 0, CRect(0, 0, 600, 400), 1, nullptr));
    zfmCmdMagnifyForm magnify(view, "zfmCmdMagnifyForm");
    // Asks the update handler about one command with a fresh item. Since check starts at -1, both
    // an untouched item and one set to 0 count as unmarked; in either case the item must be
    // enabled.
    auto marked = [&](UINT command) {
        CheckItem item;
        item.m_nID = command;
        magnify.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &item, nullptr);
        EXPECT_TRUE(item.enabled);
        return item.check == 1;
    };
    magnify.OnCmdMsg(12203, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetFitWidthPercent(), 100);
    EXPECT_TRUE(marked(12203));
    EXPECT_FALSE(marked(12200));
    EXPECT_FALSE(marked(12204));
    magnify.OnCmdMsg(12200, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(marked(12200));
    // 12200 is marked at this point, so it has to lie outside this range, and choosing it must
    // clear the mark of every command within.
    for (UINT command = kfmFirstZoomCommand; command <= kfmLastZoomCommand; ++command)
        EXPECT_FALSE(marked(command)) << command;
    // The fit commands differ in their share of the width: 12203 gave 100 percent above, this one
    // gives 60.
    magnify.OnCmdMsg(12201, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetFitWidthPercent(), 60);
    EXPECT_TRUE(marked(12201));
    view->DestroyWindow();
}

TEST_F(FormViewerTest, TheActiveViewIsTheDocumentsAndTheOthersHideTheirFieldWindows)
{
    // Both views write to the same log_, so its counters are sums over the two editors; the shown
    // flags tell them apart.
    RecordingView* first = Make(frame_, form_, true, 10001, &document_);
    RecordingView* second = Make(frame_, other_, true, 10001, &document_);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(document_.GetFormViewList().GetCount(), 2);
    first->OnActivateView(1);
    EXPECT_EQ(document_.GetActiveFormView(), static_cast<CWnd*>(first));
    // Only the view that is not the active one hid its field window.
    EXPECT_EQ(log_.hidden, 1);
    EXPECT_TRUE(static_cast<RecordingEditor*>(first->GetFormEditor())->shown);
    EXPECT_FALSE(static_cast<RecordingEditor*>(second->GetFormEditor())->shown);
    // Deactivating the active view leaves the document with none; the second view does not take
    // its place.
    first->OnActivateView(0);
    EXPECT_EQ(document_.GetActiveFormView(), nullptr);
    // A view of an itemization tells no one.
    zccForm* item = Itemize(1);
    RecordingView* details = Make(frame_, item, true, 10004, &document_);
    // The editor counts a hide only when its window was shown. The second view's window was hidden
    // above, so it is set back by hand; otherwise hidden would stay at 1 even if the itemization's
    // view did tell the others.
    static_cast<RecordingEditor*>(second->GetFormEditor())->shown = true;
    details->OnActivateView(1);
    // The itemization's view still becomes the document's active one; just the hiding in the other
    // views is left out.
    EXPECT_EQ(document_.GetActiveFormView(), static_cast<CWnd*>(details));
    EXPECT_EQ(log_.hidden, 1);
    details->DestroyWindow();
    second->DestroyWindow();
    first->DestroyWindow();
    // Destroying a view takes it off the document's list, which held two entries after the first
    // two were made.
    EXPECT_EQ(document_.GetFormViewList().GetCount(), 0);
}

TEST_F(FormViewerTest, AFieldAddressShowsItsFormAtItsField)
{
    RecordingViewer viewer(log_);
    ASSERT_TRUE(Place(viewer));
    zpError e(kNoError);
    // The form set comes from form_, which is form F, but the address names form G, so the view
    // must open on other_. The 2 in brackets is the table row and comes back as the index of field
    // DESC.
    zccFormFieldAddress address(e, form_->GetFormSet(), "G.DESC[2]", 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_TRUE(viewer.ShowFieldAddress(e, &address).IsOK()) << e.GetCode();
    EXPECT_EQ(viewer.GetRequestedForm(), static_cast<zccForm*>(other_));
    ASSERT_NE(viewer.GetHostedView(), nullptr);
    uint16_t field = 0, index = 0;
    viewer.GetHostedView()->GetCurrentField(field, index);
    EXPECT_EQ(field, kDesc);
    EXPECT_EQ(index, 2);
    // No address: nothing happens.
    EXPECT_TRUE(viewer.ShowFieldAddress(e, nullptr).IsOK());
    EXPECT_EQ(viewer.made, 1);
}

} // namespace
