// The tax document's form sets, its form views and its encrypted data files.
#include "Src/Win/TF/TaxFrame/tfDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32CommDlg.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/TF/TaxFrame/dfpEncryptedDataFileHelper.h"
#include "Src/Win/TF/TaxFrame/tfView.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Src/Win/TF/TaxFrame/tfDocFixture.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

using tftest::Bytes;
using tftest::IdOf;
using tftest::TestDocument;

// EMP is the primary form set, STA has kind bit 1.
class FormSetWorld : public tftest::DocumentWorld {
protected:
    // Writes three templates on top of the base world. EMP and STA both carry a form RD with the
    // same flags, but only STA's header names a start form; the redirection test depends on that
    // difference.
    void SetUp() override
    {
        tftest::DocumentWorld::SetUp();
        Write("EMP.tpl", fvtest::Template(fvtest::HeaderHome(1, "EMP", 1, "", "flags=\"65536\"") +
                                          fvtest::FormHome(2, "W3", "EMP", 1, 1, "", "copyType=\"1\"") +
                                          fvtest::FormHome(3, "RD", "EMP", 2, 1, "", "copyType=\"1\" flags=\"4\"")));
        // STA starts with its W3 (an alias needs its target's start form).
        Write("STA.tpl", fvtest::Template(fvtest::HeaderHome(1, "STA", 1, "<strings id=\"7000\"><s>W3</s></strings>",
                                                             "flags=\"131072\"") +
                                          fvtest::FormHome(2, "W3", "STA", 1, 1,
                                                           "<fields id=\"1900\"><field id=\"A\" kind=\"10\"/></fields>"
                                                           "<tabOrder id=\"2110\"><entry field=\"1\" table=\"0\"/></tabOrder>",
                                                           "copyType=\"1\"") +
                                          fvtest::FormHome(3, "RD", "STA", 2, 1, "", "copyType=\"1\" flags=\"4\"")));
        // GON can stand for STA: its W3 is STA's.
        Write("GON.tpl", fvtest::Template(fvtest::HeaderHome(1, "GON", 1, "<strings id=\"7000\"><s>W3</s></strings>") +
                                          fvtest::FormHome(2, "W3", "GON", 1, 1,
                                                           "<fields id=\"1900\"><field id=\"A\" kind=\"10\"/></fields>"
                                                           "<aliasMap id=\"1500\"><form id=\"W3\"/>"
                                                           "<field form=\"0\" field=\"1\" flags=\"1\"/></aliasMap>",
                                                           "copyType=\"1\"")));
        // No template above has this name. The call follows the writes here and in the payroll
        // test, before Installed is asked for a set.
        Uninstall("none");
    }
    zctFormSet* Installed(const char* id) { return mEntities->GetFormSetTemplateList()->FindFormSet(id); }
    // A form of the active form set.
    zccForm* FormOf(ztfDocument& document, const char* id)
    {
        // Needs an active form set that is a zccFormSet, as the cast result is used at once. The
        // form is made from that set's own template, so the id must exist there.
        auto* formSet = dynamic_cast<zccFormSet*>(document.GetActiveFormSet());
        zpError err(0);
        zccForm* form = formSet->CreateForm(err, zctFormID(id), 0, 0, formSet->GetFormSetTemplate()->FindForm(zctFormID(id)));
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        return form;
    }
};

TEST_F(FormSetWorld, ThePrimaryTemplateAndTheKindQueries)
{
    Bytes bytes = Employer({"EMP", "STA"}, "STA");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // STA is active and not primary: the first primary listed answers.
    EXPECT_EQ(document->ActiveFormSetHasKindBit0(), 0);
    EXPECT_EQ(document->ActiveFormSetHasKindBit1(), 1);
    // The active STA is passed over because it is not primary, and EMP answers although it is not
    // active.
    EXPECT_EQ(document->GetPrimaryFormSetTemplate(1), Installed("EMP"));
    EXPECT_EQ(document->GetFormSetTemplate(), Installed("EMP"));
    EXPECT_EQ(document->CountDocumentFormSetsWithKindBit1(), 1);
    // GON is installed too, but its header has no flags, so STA alone is counted.
    EXPECT_EQ(ztfDocument::CountInstalledFormSetTemplatesWithKindBit1(), 1);

    // Collected twice into one list, each template is there once.
    zpArrayList templates(false);
    ASSERT_TRUE(document->CollectFormSetTemplates(templates, 7));
    ASSERT_TRUE(document->CollectFormSetTemplates(templates, 7));
    // One entry each for EMP and STA; GON is installed but not in this document, so it is not
    // collected.
    ASSERT_EQ(templates.GetCount(), 2);
    EXPECT_NE(templates.GetAt(0), templates.GetAt(1));

    // The last argument of ActivateFormSet is 1 to activate a set and 0 to deactivate it. With EMP
    // active, the primary template is the active set's own.
    document->ActivateFormSet(err, document->GetEntity()->FindFormSetByID(zpString("EMP")), 1);
    EXPECT_EQ(document->ActiveFormSetHasKindBit0(), 1);
    EXPECT_EQ(document->GetPrimaryFormSetTemplate(0), Installed("EMP"));
}

TEST_F(FormSetWorld, AddingFindingAndRemovingFormSets)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zccEntity* entity = document->GetEntity();
    const uint16_t count = entity->GetFormSetCount();

    // The active set's own name answers it and loads nothing.
    EXPECT_EQ(document->AddFormSetByName(err, zpString("EMP")), document->GetActiveFormSet());
    EXPECT_EQ(entity->GetFormSetCount(), count);
    // A set neither loaded nor stored is made new.
    zccFormSetBase* gon = document->AddFormSet(err, Installed("GON"));
    ASSERT_NE(gon, nullptr) << fvtest::ErrorText(err);
    EXPECT_EQ(IdOf(gon), "GON");
    // Exactly one more than before: asking for EMP by name above added nothing, and GON was made
    // once.
    EXPECT_EQ(entity->GetFormSetCount(), count + 1);
    EXPECT_TRUE(document->HasFormSet(err, Installed("GON")));

    // A stored set that is deleted is marked removed and leaves with the next store.
    EXPECT_TRUE(document->HasFormSetNamed(err, zpString("STA")));
    // Cleared after GON was added, so that the IsModified check below speaks for the deletion
    // alone.
    document->SetStateFlag(0);
    ASSERT_EQ(document->DeleteFormSetByName(err, zpString("STA")).GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_EQ(entity->FindFormSetByID(zpString("STA")), nullptr);
    EXPECT_FALSE(document->HasFormSetNamed(err, zpString("STA")));
    EXPECT_TRUE(document->IsModified());
    // The list reflects the document as it stands now: STA is already gone from it and GON is in
    // it, although nothing has been stored yet.
    zccFormSetInfoList listed;
    ASSERT_EQ(document->BuildFormSetInfoList(err, listed).GetCode(), 0);
    EXPECT_EQ(listed.FindByName(zpString("STA")), nullptr);
    EXPECT_NE(listed.FindByName(zpString("GON")), nullptr);
    listed.DeleteAll();

    zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(document->Store(err, out).GetCode(), 0) << fvtest::ErrorText(err);
    // Flushed before the target buffer is read, so that bytes still held by the stream are not
    // missed.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    // Copied out of the stream's buffer; the second document is opened from these bytes and shows
    // what the store really wrote.
    Bytes stored(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    auto again = Open(stored, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_FALSE(again->HasFormSetNamed(err, zpString("STA")));
    EXPECT_TRUE(again->HasFormSetNamed(err, zpString("GON")));
    EXPECT_EQ(IdOf(again->GetActiveFormSet()), "EMP");
}

TEST_F(FormSetWorld, ARemovalThatCannotBeRecordedStillMarksTheDocumentModified)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // The list has to be empty here, so that the first record is the one that needs memory.
    ASSERT_EQ(document->GetEntity()->GetDeletedFormSets().GetCount(), 0);
    zccFormSetInfo entry;
    entry.SetName(zpString("STA"));
    // Cleared so that the modified mark checked at the end can only come from the removal.
    document->SetStateFlag(0);
    // The removed-sets list cannot grow for its first record.
    zpListDetail::gFailAllocationCountdown = 1;
    EXPECT_EQ(document->MarkFormSetRemoved(err, &entry).GetCode(), 3);
    // The countdown is a global. It is put back right after the one call it is meant for, before
    // other list allocations can meet it.
    zpListDetail::gFailAllocationCountdown = 0;
    EXPECT_EQ(document->GetEntity()->GetDeletedFormSets().GetCount(), 0);
    // An error from MarkFormSetRemoved does not mean that the document is unchanged: no record was
    // added, yet the document counts as modified.
    EXPECT_TRUE(document->IsModified());
}

// A form view the document knows: it records where it was told to go and
// answers the activation notice as set.
class SiteView : public aftest::TestView, public ztfFormViewSite {
public:
    // The form may be null, as in the activation test, where the view serves only as a listener.
    // The view keeps the pointer and does not delete the form.
    SiteView(zafDocument* document, zccForm* form) : aftest::TestView(document), mForm(form) {}
    zccForm* GetViewForm() const override { return mForm; }
    zpError MoveToField(zpError& rError, uint16_t field, uint16_t row) override
    {
        // Records the target and hands the caller's error back unchanged, so a move neither fails
        // nor hides an earlier error.
        moves.emplace_back(field, row);
        return rError;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Just the activation notice is caught, with wParam 1 for an activation and 0 for a
        // deactivation; other messages go on to the base view.
        if (message == ktfFormSetActivation) {
            notices.push_back(static_cast<int>(wParam));
            return answer;
        }
        return aftest::TestView::WindowProc(message, wParam, lParam);
    }
    zccForm* mForm;
    // What the view answers to the notice. The activation test sets it to 0 to show that a
    // deactivation does not depend on it.
    LRESULT answer = 1;
    std::vector<std::pair<uint16_t, uint16_t>> moves;
    std::vector<int> notices;
};

// A document whose form views the test makes.
class ViewingDocument : public TestDocument {
public:
    CWnd* CreateFormView(zccForm* form) override
    {
        // Counted before the null check, so a request without a form counts as well even though it
        // yields no view.
        ++viewsMade;
        lastForm = form;
        // The view has no window yet; making one, and cleaning up when that fails, is left to the
        // document that asked for it.
        return form != nullptr ? new SiteView(this, form) : nullptr;
    }
    int viewsMade = 0;
    zccForm* lastForm = nullptr;
};

// Adds a real frame window to the form set world, so that views can be created, minimized with
// their frame and sent notices.
class ViewWorld : public FormSetWorld {
protected:
    void SetUp() override
    {
        FormSetWorld::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        frame = aftest::MakeFrame("Form");
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // Destroying the window also deletes the frame object, so there is no delete here. It
        // happens while the harness still exists.
        frame->DestroyWindow();
        harness.reset();
        FormSetWorld::TearDown();
    }
    // Creates the view's window first and then enters the view in two lists, the document's views
    // and its form views. A test that uses it takes the view out of both before destroying the
    // window.
    SiteView* AddView(ViewingDocument& document, zccForm* form)
    {
        auto* view = new SiteView(&document, form);
        EXPECT_TRUE(view->CreateView(frame, nullptr, 0, CRect(0, 0, 50, 50), AFX_IDW_PANE_FIRST, nullptr));
        zpError err(0);
        document.AddView(err, view);
        document.AddFormView(view);
        return view;
    }
    std::unique_ptr<fvplatform::Harness> harness;
    CFrameWnd* frame = nullptr;
};

TEST_F(ViewWorld, AShownFormMovesToTheFieldAndRaisesItsFrame)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    zpError err(0);
    auto document = Open<ViewingDocument>(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zccForm* form = FormOf(*document, "W3");
    ASSERT_NE(form, nullptr);
    SiteView* view = AddView(*document, form);
    EXPECT_EQ(document->FindFormView(form), view);
    EXPECT_EQ(document->FindFormView(nullptr), nullptr);

    // Minimized first, so that the IsIconic check after ShowForm proves the frame was restored.
    frame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(frame->IsIconic());
    // W3 has no fields of the first group: field 5 gives way to the form's current field.
    form->SetCurrentField(3, 2);
    ASSERT_EQ(document->ShowForm(err, form, 5, 0).GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_EQ(view->moves.size(), 1u);
    // Field 5 and row 0 were asked for; the view was sent to field 3, row 2, the form's own
    // current position.
    EXPECT_EQ(view->moves[0], (std::pair<uint16_t, uint16_t>(3, 2)));
    EXPECT_FALSE(frame->IsIconic());
    // The form already has a view, so neither ShowForm nor OpenFormView asks for another one and
    // the count stays at 0.
    EXPECT_EQ(document->viewsMade, 0);
    EXPECT_EQ(document->OpenFormView(form), view);
    EXPECT_EQ(document->viewsMade, 0);

    // A view that goes leaves the list.
    EXPECT_EQ(document->RemoveFormView(view), view);
    EXPECT_EQ(document->FindFormView(form), nullptr);
    // Leaving the form view list does not take the view out of the document's general list, so
    // that is done separately, before the window goes.
    document->RemoveView(view);
    view->DestroyWindow();
}

TEST_F(ViewWorld, AFormNotShownGetsANewViewWhoseFailedFrameTakesItAway)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    zpError err(0);
    auto document = Open<ViewingDocument>(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zccForm* form = FormOf(*document, "W3");
    ASSERT_NE(form, nullptr);
    // No main window makes the frame here.
    EXPECT_NE(document->ShowForm(err, form, 0, 0).GetCode(), 0);
    // One view was asked for and made, but without a frame it could not stay: ShowForm reports an
    // error and the form view list is empty again.
    EXPECT_EQ(document->viewsMade, 1);
    EXPECT_EQ(document->GetFormViewList().GetCount(), 0);

    // A fresh error object, so that the failure above cannot pass for the answer to a null form.
    zpError none(0);
    EXPECT_EQ(document->ShowForm(none, nullptr, 0, 0).GetCode(), ktfErrInternal);
    // The base makes its classic view, which cannot be shown here and goes again: 3.
    auto plain = Open(bytes, err);
    zpError made(0);
    EXPECT_EQ(plain->ShowForm(made, FormOf(*plain, "W3"), 0, 0).GetCode(), ktfErrOutOfMemory);
}

TEST_F(ViewWorld, ARedirectedFormShowsTheStartForm)
{
    // Both sets hold an RD form. STA names W3 as its start form and EMP names none, so the same
    // call takes two different ways.
    for (const char* set : {"STA", "EMP"}) {
        Bytes bytes = Employer({set}, set);
        zpError err(0);
        auto document = Open<ViewingDocument>(bytes, err);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        zccForm* redirected = FormOf(*document, "RD");
        ASSERT_NE(redirected, nullptr);
        zpError shown(0);
        // The result is not checked for STA, since the view's frame cannot be made here; which
        // form the view was asked for is what counts.
        document->ShowForm(shown, redirected, 1, 1);
        if (std::string(set) == "STA") {
            // The start form W3 gets the view (whose frame needs a main window here).
            ASSERT_EQ(document->viewsMade, 1);
            char id[9];
            document->lastForm->GetFormID().GetText(id);
            EXPECT_STREQ(id, "W3");
        } else {
            EXPECT_EQ(shown.GetCode(), ktfErrNoStartForm);
            // Without a start form the call fails before a view is made.
            EXPECT_EQ(document->viewsMade, 0);
        }
    }
}

TEST_F(ViewWorld, ViewsHearActivationsAndADeactivationGoesThroughWhateverTheyAnswer)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open<ViewingDocument>(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // This view has no form; it is here to record the notices sent to the document's form views.
    SiteView* view = AddView(*document, nullptr);
    zccFormSetBase* sta = document->GetEntity()->FindFormSetByID(zpString("STA"));

    ASSERT_EQ(document->ActivateFormSet(err, sta, 1).GetCode(), 0);
    // Activation shows in two places: the entity's current form set and the entity list's current
    // entity. Deactivation has to clear both again.
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), sta);
    EXPECT_EQ(mEntities->GetCurrentEntity(), document->GetEntity());
    // The form views answer the notice with 0, as they close on it.
    view->answer = 0;
    zpError again(0);
    ASSERT_EQ(document->ActivateFormSet(again, sta, 0).GetCode(), 0);
    // One 1 for the activation of STA and one 0 for its deactivation. Going over from EMP to STA
    // sent no separate 0.
    EXPECT_EQ(view->notices, (std::vector<int>{1, 0}));
    EXPECT_EQ(document->GetActiveFormSet(), nullptr);
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), nullptr);
    EXPECT_EQ(mEntities->GetCurrentEntity(), nullptr);

    // A document in the background keeps its set and activates it again in front.
    document->ActivateFormSet(again, sta, 1);
    // In the background the document still remembers its active set while the entity's current one
    // is null; that memory is what lets SetActive(true) activate STA again.
    document->SetActive(false);
    EXPECT_EQ(document->GetActiveFormSet(), sta);
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), nullptr);
    document->SetActive(true);
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), sta);
    // In order: activated, deactivated, activated again, sent to the background, brought to the
    // front.
    EXPECT_EQ(view->notices, (std::vector<int>{1, 0, 1, 0, 1}));

    // Replacing the active set activates the new one and records it.
    document->ReplaceActiveFormSet(document->GetEntity()->FindFormSetByID(zpString("EMP")));
    EXPECT_EQ(IdOf(document->GetActiveFormSet()), "EMP");
    // The id is read back from the entity, so this checks the record there and not just the
    // document's pointer.
    zpString recorded;
    ztfActiveFormSet::GetRecordedId(document->GetEntity(), recorded);
    EXPECT_TRUE(recorded == "EMP");
    // Taken out of both lists before its window is destroyed, so the document keeps no pointer to
    // a view that is gone.
    document->RemoveView(view);
    document->RemoveFormView(view);
    view->DestroyWindow();
}

TEST_F(ViewWorld, DeactivatingAFormSetClosesAnOpenTaxViewAndGoesThrough)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open<ViewingDocument>(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zccFormSetBase* sta = document->GetEntity()->FindFormSetByID(zpString("STA"));
    ASSERT_EQ(document->ActivateFormSet(err, sta, 1).GetCode(), 0);
    auto* view = new ztfView(document.get(), nullptr);
    ASSERT_TRUE(view->CreateView(frame, nullptr, 0, CRect(0, 0, 50, 50), AFX_IDW_PANE_FIRST, nullptr));
    document->AddView(err, view);
    // The handle is kept because the deactivation closes the view; afterwards the test asks about
    // the handle and no longer touches the view.
    const HWND window = view->m_hWnd;
    ASSERT_EQ(document->ActivateFormSet(err, sta, 0).GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_FALSE(::IsWindow(window));
    // The closing view left the list by itself, which is why this test has no RemoveView or
    // DestroyWindow of its own.
    EXPECT_EQ(document->GetViewList().GetCount(), 0);
    EXPECT_EQ(document->GetActiveFormSet(), nullptr);
}

TEST_F(FormSetWorld, TheDocumentsIteratorWalksItsActiveFormSet)
{
    Bytes bytes = Employer({"EMP", "STA"}, "STA");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // Makes a form in the active set first, so that the iterators have something to find.
    ASSERT_NE(FormOf(*document, "W3"), nullptr);
    auto* sta = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
    zfmActiveIterator active(err, document.get());
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zfdActiveFormIterator plain(err, sta);
    EXPECT_EQ(active.GetDocument(), document.get());
    // Given no form set, the document's iterator starts where a plain iterator over the active STA
    // starts.
    EXPECT_EQ(active.FirstMatch(), plain.FirstMatch());
    auto* emp = dynamic_cast<zccFormSet*>(document->GetEntity()->FindFormSetByID(zpString("EMP")));
    // A set named explicitly is accepted too, even though EMP is not the active one.
    zfmActiveIterator other(err, document.get(), emp);
    EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
}

// ---- storing ----

class StoreWorld : public FormSetWorld {
protected:
    void SetUp() override
    {
        FormSetWorld::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<tftest::QueueApp>();
        // File commands read their settings from a file in the test's own folder. The setting is
        // static, so TearDown takes it back.
        ztfFileIO::SetProfileFile(fvtest::FrameworkPath(mFolder + "/fv.ini").c_str());
    }
    void TearDown() override
    {
        ztfFileIO::SetProfileFile(nullptr);
        app->ExitInstance();
        app.reset();
        harness.reset();
        // The credentials belong to the process, not to the fixture; passwords set by one test
        // would otherwise still be there in the next.
        ztfGetProcessCredentials().Reset();
        FormSetWorld::TearDown();
    }
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<tftest::QueueApp> app;
};

TEST_F(StoreWorld, AStoreWaitsForQueuedCalculationsFirst)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    tftest::BoxRecorder boxes;
    fvtest::CalcCopies copies(app->GetCalcQueue());
    // 25 is the length from which the wait opens its box, so the single box below shows that the
    // store went through the wait.
    copies.Queue(25);
    size_t queuedWhenStored = 99;
    zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(document->Store(err, out).GetCode(), 0) << fvtest::ErrorText(err);
    queuedWhenStored = app->GetCalcQueue()->GetQueuedCount();
    EXPECT_EQ(queuedWhenStored, 0u);
    EXPECT_EQ(boxes.log.made, 1);
    EXPECT_EQ(boxes.log.message, ktfCompletingCalculationsId);
    // The library's file is held from the store on.
    EXPECT_TRUE(document->HoldsModuleFile());
}

TEST_F(StoreWorld, AnUntitledDocumentAsksForANameAndACancelSavesNothing)
{
    TestDocument document;
    document.SetFileIO(&mFileIO);
    zpError err(0);
    // The empty path leaves the document untitled, which is what makes the save ask for a name.
    ASSERT_EQ(document.InitializeNew(err, "", Installed("EMP")).GetCode(), 0) << fvtest::ErrorText(err);
    fvplatform::CommonDialogScript script;
    script.CancelFile();
    EXPECT_FALSE(mFileIO.SaveDocument(err, &document));
    // A cancel is not an error: SaveDocument answers false while the code stays 0, so callers have
    // to look at both.
    EXPECT_EQ(err.GetCode(), 0);
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_TRUE(script.FileDialogs()[0].save);
    EXPECT_TRUE(document.GetPathName().IsEmpty());
    // Apart from the templates written by SetUp the folder must be empty, so a partly written file
    // would be noticed here.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder))
        EXPECT_EQ(entry.path().extension(), ".tpl") << entry.path();
}

// File commands in encrypted mode, which make their documents from encrypted files.
class EncryptedFileIO : public tftest::TestFileIO {
public:
    EncryptedFileIO() { SetEncryptedFiles(1); }
    // Returns the document even when the open fails; the outcome is in result and the caller owns
    // the document in either case. The file commands are set first, since the document's encrypted
    // mode comes from them.
    zafDocument* CreateDocumentFromEncryptedFile(zpError& result, const char* path) override
    {
        auto* document = new TestDocument;
        document->SetFileIO(this);
        document->OpenEncryptedFile(result, path);
        return document;
    }
};

TEST_F(StoreWorld, AnEncryptedDocumentSavesAndOpensWithItsPasswords)
{
    EncryptedFileIO encrypted;
    const std::string path = fvtest::FrameworkPath(mFolder + "/emp.enc");
    // Neither the save nor the open below takes a password argument; both work with what is set in
    // these process credentials.
    zosEncryptionCredentials& process = ztfGetProcessCredentials();
    process.Reset();
    process.SetPrimaryPassword(zpString("first secret"));
    {
        // The inner scope ends this document before the file is opened again, because after the
        // save it holds a data stream of its own.
        TestDocument document;
        document.SetFileIO(&encrypted);
        ASSERT_TRUE(document.IsEncrypted());
        zpError err(0);
        ASSERT_EQ(document.InitializeNew(err, path.c_str(), Installed("EMP")).GetCode(), 0);
        zccFormSetBase* sta = document.AddFormSetByName(err, zpString("STA"));
        ASSERT_NE(sta, nullptr) << fvtest::ErrorText(err);
        // STA replaces the initial EMP as active set, so that finding STA active after the
        // reopening proves the choice was stored.
        document.ActivateFormSet(err, sta, 1);
        ASSERT_TRUE(encrypted.SaveDocument(err, &document)) << fvtest::ErrorText(err);
        EXPECT_NE(document.GetDataStream(), nullptr) << "the file is taken up again after the save";
    }
    // Not the plain entity store's bytes.
    std::ifstream file(mFolder + "/emp.enc", std::ios::binary);
    std::string read(16, '\0');
    file.read(read.data(), 16);
    // Fails when the file has fewer than 16 bytes, so the search below works on bytes really read.
    ASSERT_TRUE(file.good());
    EXPECT_EQ(read.find("STA"), std::string::npos);

    zpError err(0);
    std::unique_ptr<zafDocument> opened(encrypted.OpenDocumentFile(err, path.c_str()));
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    auto* document = dynamic_cast<TestDocument*>(opened.get());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(IdOf(document->GetActiveFormSet()), "STA");
    // EMP was not active when saved; the whole entity has to come back, not just the active set.
    EXPECT_NE(document->GetEntity()->FindFormSetByID(zpString("EMP")), nullptr);

    // A wrong password is the helper's code and leaves no entity.
    process.Reset();
    process.SetPrimaryPassword(zpString("wrong"));
    zpError refused(0);
    std::unique_ptr<zafDocument> failed(encrypted.OpenDocumentFile(refused, path.c_str()));
    EXPECT_EQ(refused.GetCode(), kdfpErrFirstTextRefused);
    // The failed open still gives a document, so success has to be judged by the error code or the
    // missing entity.
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(dynamic_cast<TestDocument*>(failed.get())->GetEntity(), nullptr);
}

// File commands that count their saves.
class CountingFileIO : public tftest::TestFileIO {
public:
    // Writes nothing and reports success, so that the command goes on to close the main window.
    bool Save(zpError&, zafDocument* document) override
    {
        saved.push_back(document);
        return true;
    }
    std::vector<zafDocument*> saved;
};

// A print job that prints nothing, keeps the flags of each call and passes the error through
// unchanged.
class CountingPrintJob : public ztfPrintJobTarget {
public:
    zpError Print(zpError& rError, uint32_t flags) override
    {
        printed.push_back(flags);
        return rError;
    }
    std::vector<uint32_t> printed;
};

TEST_F(StoreWorld, SaveAndExitAndPrintAndExitCloseTheMainWindow)
{
    for (UINT command : {ktfSaveAndExitCommand, ktfPrintAndExitCommand}) {
        CWnd main;
        // A plain STATIC window is enough as main window: its default handling of a close request
        // destroys it, which the IsWindow check then sees.
        main.Attach(::CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr));
        app->m_pMainWnd = &main;
        CountingFileIO files;
        TestDocument document;
        document.SetFileIO(&files);
        zpError err(0);
        ASSERT_EQ(document.InitializeNew(err, "", Installed("EMP")).GetCode(), 0);
        auto* job = new CountingPrintJob;
        // The job is reached through the document's command targets; its record is read below
        // while the document still exists.
        document.GetCommandTargets().Add(err, job);
        fvtest::CalcCopies copies(app->GetCalcQueue());
        copies.Queue(3);
        // The handle is kept for the check after the command, when the window should be gone.
        HWND window = main.m_hWnd;
        EXPECT_TRUE(document.OnCmdMsg(command, 0, nullptr, nullptr));
        EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 0u) << "the calculations ran first";
        EXPECT_FALSE(::IsWindow(window)) << "the main window was told to close";
        // Both commands finish the calculations and close the window. Save and exit saves this
        // document once and prints nothing; print and exit prints once with flags 0 and saves
        // nothing.
        if (command == ktfSaveAndExitCommand) {
            EXPECT_EQ(files.saved, std::vector<zafDocument*>{&document});
            EXPECT_TRUE(job->printed.empty());
        } else {
            EXPECT_TRUE(files.saved.empty());
            EXPECT_EQ(job->printed, std::vector<uint32_t>{0});
        }
        // The window is already destroyed, so the local CWnd lets go of its handle, and the app
        // drops its pointer before this pass's object goes out of scope.
        main.Detach();
        app->m_pMainWnd = nullptr;
    }
}

TEST_F(FormSetWorld, TheStartFormOfThePayrollSetIsShownAfterOpening)
{
    TemplateBuilder builder;
    std::string message;
    // The message explains a failed load; without this template the lookup of the payroll set
    // further down would find nothing.
    ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
        << message;
    Write("w2w3.tpl", builder);
    Uninstall("none");
    ViewingDocument document;
    document.SetFileIO(&mFileIO);
    zpError err(0);
    ASSERT_EQ(document.InitializeNew(err, "", Installed("S2026USW2PAY")).GetCode(), 0) << fvtest::ErrorText(err);
    zccForm* start = document.ShowStartForm();
    ASSERT_NE(start, nullptr);
    char id[9];
    start->GetFormID().GetText(id);
    EXPECT_STREQ(id, "W3");
    EXPECT_EQ(document.ShowStartForm(), start) << "located again, not made twice";
    // After an open the file commands show it (the view's frame needs a main window).
    mFileIO.AfterOpen(&document, true);
    // One view in total, counted over both ShowStartForm calls and AfterOpen.
    EXPECT_EQ(document.viewsMade, 1);

    // A document that was neither opened nor initialized has no start form; the answer is null,
    // not a failure.
    TestDocument empty;
    EXPECT_EQ(empty.ShowStartForm(), nullptr);
}

TEST_F(FormSetWorld, AnAliasIsActivatedByItsTargetAndBecomesTheActiveSet)
{
    Bytes bytes = Employer({"EMP", "STA"}, "EMP");
    zpError err(0);
    auto document = Open(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    auto* sta = dynamic_cast<zccValueFormSet*>(document->GetEntity()->FindFormSetByID(zpString("STA")));
    ASSERT_NE(sta, nullptr);
    // The target owns its alias.
    auto* alias = new zccFormSetAlias(err, sta, zpString("GON"), true);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_EQ(document->ActivateFormSet(err, alias, 1).GetCode(), 0) << fvtest::ErrorText(err);
    // The alias itself becomes active in document and entity, not its target. Code that needs the
    // values goes through ResolveValueFormSet, which for null takes the active set and follows the
    // alias to STA.
    EXPECT_EQ(document->GetActiveFormSet(), alias);
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), alias);
    EXPECT_EQ(document->ResolveValueFormSet(nullptr), sta);

    // An alias whose target is another entity's is refused.
    auto* foreign = dynamic_cast<zccValueFormSet*>(mEntity->FindFormSetByID(zpString("STA")));
    ASSERT_NE(foreign, nullptr);
    auto* stranger = new zccFormSetAlias(err, foreign, zpString("GON"), true);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zpError refused(0);
    EXPECT_EQ(document->ActivateFormSet(refused, stranger, 1).GetCode(), ktfErrFormSetNotInEntity);
    // A refused activation changes nothing: the earlier alias is still active.
    EXPECT_EQ(document->GetActiveFormSet(), alias);
    // No form set at all is not one of the entity's either.
    zpError none(0);
    EXPECT_EQ(document->ActivateFormSet(none, nullptr, 1).GetCode(), ktfErrFormSetNotInEntity);
    EXPECT_EQ(document->GetActiveFormSet(), alias);
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), alias);
    // The alias is deactivated before the clean-up below, so neither document nor entity still
    // points to it when it is deleted.
    document->ActivateFormSet(err, alias, 0);

    // The fixture's templates carry no alias data, so the targets could not
    // build their alias caches and did not take the aliases over.
    ASSERT_EQ(document->ActivateFormSet(err, sta, 1).GetCode(), 0) << fvtest::ErrorText(err);
    // Deleted here only when the target did not take the alias over; an alias held by its target
    // would otherwise be deleted twice.
    if (sta->GetAlias() != alias)
        delete alias;
    if (foreign->GetAlias() != stranger)
        delete stranger;
}

}  // namespace

// Covers the other way AfterOpen can go: with no start form to show, it sends the main frame one
// notice with wParam 1.
TEST_F(StoreWorld, ADocumentWithoutAStartFormIsShownByTheMainFrame)
{
    aftest::RecordingFrame* main = aftest::MakeFrame("main");
    ASSERT_NE(main, nullptr);
    app->m_pMainWnd = main;
    // Left without InitializeNew on purpose of the case: it has no form set, so ShowStartForm
    // finds nothing.
    TestDocument document;
    document.SetFileIO(&mFileIO);
    ASSERT_EQ(document.ShowStartForm(), nullptr);
    mFileIO.AfterOpen(&document, true);
    ASSERT_EQ(main->Count(kafNotifyFrame), 1);
    EXPECT_EQ(main->seen.back().wParam, 1u);
    // Cleared before the frame is destroyed, so the app is not left with a pointer to a deleted
    // window.
    app->m_pMainWnd = nullptr;
    main->DestroyWindow();  // the frame deletes itself
}
