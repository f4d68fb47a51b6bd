/*
 * Drives the viewer the way a payroll host would, then checks returned values, the calls a
 * MockHost recorded, and reference counts on both sides. A viewer made by MakeViewer starts with
 * one reference, given up either by Release or by a path that closes the viewer, after which the
 * pointer must not be used. The fixture's app holds the state the tests share: the registered
 * viewer, the open documents and the flags of the last request. Subclasses of the document and
 * print target stand in where a test needs a chosen import, print or submission result.
 */
#include "App/Payroll/QsfViewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfFrame.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/PrintHelper.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/VKREntity.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32User.h"
#include "Src/Win/Af/AppFrame/afMemStream.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/App/Payroll/recordingService.h"

namespace {

using fvtest::MockHost;
using fvtest::PayrollTest;

class ViewerTest : public PayrollTest {};

TEST_F(ViewerTest, AnswersExactlyItsNamesAndCountsReferences)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    ASSERT_NE(viewer, nullptr);
    // The reference count is read through the concrete class, so the interface pointer is cast
    // down. It stays the same object, not a second reference.
    auto* own = static_cast<EditableViewer*>(viewer);
    EXPECT_EQ(own->GetReferenceCount(), 1u);

    for (const char* name : {"IEditableViewer", "IEditableViewerV2", "IEditableViewerV3", "IEditableViewerV4",
                             "IEditableViewerV5", "IEditableViewerV6", "IEditableViewerV7", "IEditableViewerV8",
                             "IFormovarExtensible"}) {
        // A successful query adds a reference, so the count goes 1 to 2 and the Release below
        // brings it back to 1 for the next name. The answer is compared as a plain address because
        // every listed name must yield the viewer pointer itself.
        void* answered = viewer->QueryInterface(name);
        EXPECT_EQ(answered, static_cast<void*>(viewer)) << name;
        EXPECT_EQ(own->GetReferenceCount(), 2u) << name;
        viewer->Release();
    }
    // Near misses: case, a trailing blank, a version the viewer lacks, another object's name.
    for (const char* name : {"ieditableviewer", "IEditableViewer ", "IEditableViewerV9", "IEditableViewerV", "IVKREntity",
                             "", "IFormovarExtensibleX"}) {
        // A refused name must leave the count at 1. A stray reference here would keep the viewer
        // alive after the host's last Release.
        EXPECT_EQ(viewer->QueryInterface(name), nullptr) << name;
        EXPECT_EQ(own->GetReferenceCount(), 1u) << name;
    }
    EXPECT_EQ(viewer->QueryInterface(nullptr), nullptr);

    // Two queries and two releases leave the host's reference; its release destroys the viewer.
    viewer->QueryInterface("IEditableViewerV4");
    // The answers can be dropped because they equal the viewer pointer: the count goes 1, 2, 3,
    // and two releases through it return to 1.
    viewer->QueryInterface("IFormovarExtensible");
    viewer->Release();
    viewer->Release();
    EXPECT_EQ(own->GetReferenceCount(), 1u);
    EXPECT_EQ(app->GetViewer(), own);
    // The viewer holds one reference on its callback for as long as it lives, however many
    // interfaces were asked of it.
    EXPECT_EQ(host.references, 1);
    // This destroys the viewer, so own and viewer dangle from here on, and only app and host are
    // examined.
    viewer->Release();
    EXPECT_EQ(app->GetViewer(), nullptr);
    // The viewer released the callback it held.
    EXPECT_EQ(host.references, 0);
}

TEST_F(ViewerTest, TheHostsNinthVersionChoosesTheAutomationViewer)
{
    // versions is the set of interface versions the mock host answers, and automation is the flag
    // it gives when asked.
    struct Case {
        std::set<int> versions;
        bool automation;
        bool expectAutomation;
    };
    // Both conditions are needed. Version 9 with the flag set gives the automation viewer; version
    // 9 with the flag clear does not, and neither does the flag on a host that answers only 3 and
    // 8.
    for (const Case& c : {Case{{9}, true, true}, Case{{9}, false, false}, Case{{3, 8}, true, false}}) {
        MockHost host;
        host.versions = c.versions;
        host.automation = c.automation;
        IEditableViewer* viewer = MakeViewer(&host);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(dynamic_cast<EditableViewer_Automation*>(static_cast<EditableViewer*>(viewer)) != nullptr,
                  c.expectAutomation);
        // The version asked for is released again at once.
        EXPECT_EQ(host.references, 1);
        viewer->Release();
    }
}

TEST_F(ViewerTest, PdfToAHostWithoutV7LosesTheFlag)
{
    MockHost host;
    host.versions = {3, 4, 5, 6};
    IEditableViewer* viewer = MakeViewer(&host);
    auto* v7 = static_cast<IEditableViewerV7*>(viewer);
    v7->SendPdfToHost("%PDF", 4, 1);
    // The flag 1 passed as the third argument is missing from the recorded call, since the older
    // operation carries just the data and its size of 4.
    EXPECT_EQ(host.calls, std::vector<std::string>{"SavePdfData(4)"});
    EXPECT_FALSE(v7->CanShowSavedTaxForms());
    EXPECT_FALSE(v7->HostHasV7());

    host.calls.clear();
    // Version 7 appears after the viewer was created, and the next send already uses it. The
    // choice is therefore made per call, not once at creation.
    host.versions.insert(7);
    v7->SendPdfToHost("%PDF", 4, 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"SavePdfDataV7(4,1)"});
    EXPECT_TRUE(v7->CanShowSavedTaxForms());
    EXPECT_EQ(host.references, 1);
    viewer->Release();
}

TEST_F(ViewerTest, SubmissionFallsBackToTheNewestFormTheHostAnswers)
{
    // call is the exact text the mock should record, with an empty string meaning that no call is
    // made. answer is what the viewer should return.
    struct Case {
        std::set<int> versions;
        std::string call;
        bool answer;
    };
    // Each fallback drops what the older form cannot carry: V4 loses the trailing 1 and 9, and V3
    // also loses the leading 7 and the totals. With 3, 4 and 5 answered the choice is V4, passing
    // over V5. Version 6 is enough for the full form, as the submission test at the end shows with
    // a host answering 3 and 6.
    const Case cases[] = {
        {{3, 4, 5, 6, 7, 8, 9}, "SubmitForm(7,100,42,2017.2.1,totals,1,9)", true},
        {{3, 4, 5}, "SubmitFormV4(7,100,42,2017.2.1,totals)", true},
        {{3}, "SubmitFormV3(100,42,2017.2.1)", true},
        {{}, "", false},
    };
    for (const Case& c : cases) {
        MockHost host;
        host.versions = c.versions;
        IEditableViewer* viewer = MakeViewer(&host);
        auto* own = static_cast<EditableViewer*>(viewer);
        char reply[32] = {};
        EXPECT_EQ(own->SubmitForm("entity", 100, 42, kQsfProgramVersion, reply, "totals", 7, 1, 9), c.answer);
        // Comparing the whole list also proves that just one form was tried: a second submission
        // after the first would make the list too long.
        EXPECT_EQ(host.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        // Only V3 gets the main window; there is none here.
        EXPECT_EQ(host.lastWindow, nullptr);
        EXPECT_EQ(host.references, 1);
        viewer->Release();
    }
    // The V5 form is reached only by its own operation.
    MockHost host;
    // A host answering only 5 isolates the operation, so no other submission form could have
    // produced the recorded call.
    host.versions = {5};
    IEditableViewer* viewer = MakeViewer(&host);
    char reply[4] = {};
    EXPECT_TRUE(static_cast<EditableViewer*>(viewer)->SubmitFormV5("e", 1, 2, "v", reply, "t", 3, 1));
    EXPECT_EQ(host.calls, std::vector<std::string>{"SubmitFormV5(3,1,2,v,t,0)"});
    viewer->Release();
}

TEST_F(ViewerTest, EveryCallAsksAgainSoAHostThatStopsAnsweringGetsTheFallback)
{
    MockHost host;
    // Three versions feed different answers: 8 gives the form year and the paycheck service state,
    // 6 decides whether proceeding is blocked, and 3 suffices for the text buffer size.
    host.versions = {3, 6, 8};
    IEditableViewer* viewer = MakeViewer(&host);
    auto* own = static_cast<EditableViewer*>(viewer);
    EXPECT_EQ(own->GetFormYear(), 2026);
    EXPECT_TRUE(own->IsPaycheckServiceOn());
    EXPECT_TRUE(own->HostHasV8());
    // The host withdraws version 8 while the viewer is alive. The year must fall to 0 and the
    // service to false, so no earlier answer may be cached. Proceeding stays blocked because
    // version 6 still answers.
    host.versions.erase(8);
    EXPECT_EQ(own->GetFormYear(), 0);
    EXPECT_FALSE(own->IsPaycheckServiceOn());
    EXPECT_FALSE(own->HostHasV8());
    EXPECT_TRUE(own->IsProceedBlocked());
    host.versions.erase(6);
    EXPECT_FALSE(own->IsProceedBlocked());
    EXPECT_EQ(own->GetHostTextBufferSize(), 16);
    // After all these queries, granted and refused, only the viewer's own callback reference
    // remains. A query that forgot its release would show up here.
    EXPECT_EQ(host.references, 1);
    viewer->Release();
}

TEST_F(ViewerTest, ThePaycheckServiceLinkListHasTheAddressAndTheMailText)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    auto* v8 = static_cast<IEditableViewerV8*>(viewer);
    v8->ShowPaycheckServiceLink();
    // Until version 8 is added to the set, the request ends without any call to the host and
    // without an error.
    EXPECT_TRUE(host.calls.empty());

    host.versions = {8};
    v8->ShowPaycheckServiceLink();
    // links and linkTexts run in parallel: index 0 is the web address and index 1 the mail
    // message. The assertion is fatal because the lines below index both entries.
    ASSERT_EQ(host.links.size(), 2u);
    EXPECT_EQ(host.links[0].kind, kFormovarLinkWebAddress);
    EXPECT_NE(host.linkTexts[0].find("source=zms2dialog"), std::string::npos);
    EXPECT_EQ(host.links[1].kind, kFormovarLinkMessage);
    const std::string& mail = host.linkTexts[1];
    // rfind with position 0 can match only at the start, so this is a prefix test. The
    // placeholders in angle brackets are expected to reach the host unreplaced.
    EXPECT_EQ(mail.rfind("Good news! Your <_YEAR_> W-2 is ready", 0), 0u);
    EXPECT_NE(mail.find("\t1.\tGo to <_YRQURL_>\r\n"), std::string::npos);
    // The apostrophe is the single byte 0x92 of the Windows-1252 code page. Converting the text to
    // UTF-8 would turn it into several bytes and break this match.
    EXPECT_NE(mail.find("All you\x92ll need"), std::string::npos);
    // 13 is the length of the expected ending: 2 for the line break and 11 for the placeholder.
    // Nothing may follow it, not even a final line break.
    EXPECT_EQ(mail.substr(mail.size() - 13), "\r\n<_HELPURL_>");
    viewer->Release();
}

TEST_F(ViewerTest, FixedAnswers)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    auto* v2 = static_cast<IEditableViewerV2*>(viewer);
    EXPECT_EQ(v2->GetMajorVersion(), 4);
    EXPECT_EQ(v2->GetMinorVersion(), 2);
    EXPECT_EQ(v2->GetFixedValue1(), 800);
    EXPECT_EQ(v2->GetFixedValue2(), 250);
    EXPECT_TRUE(app->IsViewerVersionAbove4());
    EXPECT_EQ(GetVKRAmountLimit(), 9999999.99);
    EXPECT_FALSE(NeedW2TotalsByEmployee());
    viewer->Release();
}

TEST_F(ViewerTest, AViewerWithoutACallbackCallsNothingAndAnswersNo)
{
    // A null callback is accepted and still gives a viewer. Calls that would reach the host become
    // no-ops, yes-or-no questions give false and numbers give 0; the text buffer size, for
    // instance, is 16 with a host answering version 3 but 0 here.
    IEditableViewer* viewer = MakeViewer(nullptr);
    ASSERT_NE(viewer, nullptr);
    auto* own = static_cast<EditableViewer*>(viewer);
    own->SendPdfToHost("x", 1, 1);
    own->ShowSavedTaxForms();
    own->ShowPaycheckServiceLink();
    char reply[4] = {};
    EXPECT_FALSE(own->SubmitForm("x", 1, 0, "v", reply, "", 0, 0, 0));
    EXPECT_FALSE(own->SendEntityToHost("x", 1));
    EXPECT_FALSE(own->CanShowSavedTaxForms());
    EXPECT_FALSE(own->HostHasV7());
    EXPECT_FALSE(own->QueryHostFlag());
    EXPECT_EQ(own->GetFormYear(), 0);
    EXPECT_EQ(own->GetHostTextBufferSize(), 0);
    EXPECT_FALSE(app->QueryHostV8Flag());
    // Closing still drops the host's reference.
    own->CloseAndRelease();
    // The closing call gave up the only reference, so the test makes no further Release and leaves
    // own alone.
    EXPECT_EQ(app->GetViewer(), nullptr);
}

TEST_F(ViewerTest, DestroyingAnOlderViewerKeepsTheNewerOneRegistered)
{
    MockHost first;
    MockHost second;
    IEditableViewer* older = MakeViewer(&first);
    IEditableViewer* newer = MakeViewer(&second);
    // The most recently made viewer takes over the registration, even while the older one is still
    // alive.
    EXPECT_EQ(app->GetViewer(), static_cast<EditableViewer*>(newer));
    // A viewer going away may clear the registration only if it is the registered one. Clearing it
    // unconditionally would leave the application without the newer, living viewer.
    older->Release();
    EXPECT_EQ(app->GetViewer(), static_cast<EditableViewer*>(newer));
    newer->Release();
    EXPECT_EQ(app->GetViewer(), nullptr);
}

// A started application with a frame (the kernel start-up only counts).
class StartedViewerTest : public PayrollTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because app is used right after it. A fatal failure in the
        // lines below skips the test body, but TearDown still runs.
        PayrollTest::SetUp();
        ASSERT_TRUE(app->Init(Framework("forms").c_str(), Framework().c_str()));
        ASSERT_NE(dynamic_cast<zQsfFrame*>(app->m_pMainWnd), nullptr);
        // Stands for the host's main window. The system class STATIC needs no registration, and
        // the handle is what the viewer disables and enables again.
        owner = ::CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    }
    void TearDown() override
    {
        // owner is still null if SetUp stopped early, hence the check.
        if (owner)
            ::DestroyWindow(owner);
        PayrollTest::TearDown();
    }
    HWND owner = nullptr;
};

TEST_F(StartedViewerTest, ShowFormsWithANonZeroWordHandsControlBack)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host, owner);
    uint32_t error = 0;
    // Activation works like opening a modal dialog: the application's frame becomes visible and
    // the host's window is disabled until control goes back.
    viewer->Activate(&error);
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(::IsWindowVisible(app->m_pMainWnd->m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(owner));
    OpenDocument();

    // The host's word, or the document's own failure to show a form of no entity.
    error = 7;
    // The error word is read as well as written, so the 7 placed in it counts as a failure
    // reported by the host. The cast picks the V6 overload of ShowForms, and the key is padded
    // with blanks to eight characters.
    static_cast<IEditableViewerV6*>(viewer)->ShowForms(&error, "W2      ", 1, 1, 0, 0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(app->GetCurrentDocument(), nullptr);
    EXPECT_EQ(app->GetDocumentList().GetCount(), 0u);
    // The hand-back must undo activation completely. If the owner stayed disabled, the user could
    // not return to the host's window.
    EXPECT_TRUE(::IsWindowEnabled(owner));
    EXPECT_FALSE(::IsWindowVisible(app->m_pMainWnd->m_hWnd));
    EXPECT_EQ(host.Count("OnViewerClosing(0)"), 1);
    // The viewer went with the host's reference.
    EXPECT_EQ(app->GetViewer(), nullptr);
    // No Release follows, unlike in most tests, because the hand-back already used up the host's
    // reference and another call would touch a destroyed viewer.
    EXPECT_EQ(host.references, 0);
}

TEST_F(StartedViewerTest, WithAPrintInProgressNothingCloses)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host, owner);
    zQsfTaxDoc* document = OpenDocument();
    // A request to show forms clears the print flag, so a print runs the hand-back alone.
    app->SetPrinting(1);
    app->AfterHostCallError();
    // With the print flag set the hand-back changes nothing: the document stays current, the host
    // is not told of a closing and the viewer stays registered.
    EXPECT_EQ(app->GetCurrentDocument(), document);
    EXPECT_EQ(host.Count("OnViewerClosing(0)"), 0);
    EXPECT_EQ(app->GetViewer(), static_cast<EditableViewer*>(viewer));
    app->SetPrinting(0);
    // Nothing closed, so the creation reference is still held and has to be given up here.
    viewer->Release();
}

TEST_F(StartedViewerTest, AFormKeyAndTheFlagsReachTheApplication)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    uint32_t error = 0;
    // Eight characters, no terminator after them.
    const char key[] = {'W', '2', 'C', 'I', 'N', 'T', 'R', 'V', 'X', 'Y'};
    // The key is a fixed field of eight characters read without looking for a terminator. The
    // array holds ten, so a read that ran on would yield W2CINTRVXY instead of the expected
    // W2CINTRV.
    static_cast<IEditableViewerV6*>(viewer)->ShowForms(&error, key, 0, 1, 0, 0, 1, 0, 1, 1, 1, "guid-1");
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(app->GetFormKey() == zctFormID("W2CINTRV"));
    EXPECT_EQ(app->AllowSaveAsPdf(), 0);
    EXPECT_EQ(app->IsEFileEnabled(), 1);
    EXPECT_EQ(app->IsFilePayTag(), 1);
    EXPECT_STREQ(app->GetCompanyGuid().GetText(), "guid-1");
    // The five-value form clears what it does not carry; the V5 form drops its tenth.
    static_cast<IEditableViewerV5*>(viewer)->ShowForms(&error, key, 1, 1, 0, 0, 1, 1, 1, 1, 1);
    EXPECT_EQ(app->GetOption9(), 1);
    EXPECT_FALSE(app->CanOfferOnlineW2());
    // The oldest overload takes the fewest values. Flags set by the two calls before it must read
    // 0 afterwards, otherwise one request's settings would leak into the next.
    viewer->ShowForms(&error, "W2", 1, 1, 0, 0);
    EXPECT_EQ(app->IsEFileEnabled(), 0);
    EXPECT_EQ(app->IsEFileOptionEnabled(), 0);
    EXPECT_EQ(app->IsFilePayTag(), 0);
    EXPECT_EQ(app->GetOption9(), 0);
    EXPECT_STREQ(app->GetCompanyGuid().GetText(), "");
    viewer->Release();
}

TEST_F(PayrollTest, ActivateWhoseFrameRefusesGives15004)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    uint32_t error = 0;
    // StartedViewerTest calls Init before activating; this test does not, and activation fails
    // with a code in the error word rather than an exception.
    viewer->Activate(&error);
    EXPECT_EQ(error, 15004u);
    // The refusal handed control back: the viewer closed.
    EXPECT_EQ(host.Count("OnViewerClosing(0)"), 1);
    EXPECT_EQ(app->GetViewer(), nullptr);
}

// A document that opened from the host's memory.
class MemoryDocument : public zQsfTaxDoc {
public:
    // The stream is built over the caller's bytes, so they must outlive the document; the test
    // uses a static array. The length 4 leaves out the string's terminator.
    explicit MemoryDocument(const void* data) : stream(new zafInMemoryStream(data, 4, 6)) {}
    ~MemoryDocument() override { delete stream; }
    // Hands ownership to the caller. Clearing the member keeps the destructor from deleting the
    // stream a second time, and a later call would return null.
    zosStream* DetachInputStream(zpError&) override
    {
        zosStream* detached = stream;
        stream = nullptr;
        return detached;
    }
    zafInMemoryStream* stream;
};

TEST_F(PayrollTest, TheHandBackGivesTheHostItsMemoryImage)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    static const char image[] = "data";
    uint32_t error = 0;
    viewer->OpenFromMemory(&error, image, 4);
    EXPECT_EQ(app->IsOpenedFromMemory(), 1);
    auto* document = new MemoryDocument(image);
    // The document is added by hand, since OpenFromMemory is used here just to mark the session as
    // opened from memory.
    ASSERT_TRUE(app->AddDocument(document).IsOK());
    app->SetCurrentDocument(document);
    app->AfterHostCallError();
    ASSERT_EQ(host.returnedImages.size(), 1u);
    EXPECT_EQ(host.returnedImages[0], image);
    // Order matters to the host: it gets its memory image back first, and the closing notice is
    // the last call it sees.
    EXPECT_EQ(host.calls.front(), "ReleaseMemoryImage");
    EXPECT_EQ(host.calls.back(), "OnViewerClosing(0)");
}

TEST_F(PayrollTest, ImportWithoutADocumentStillRemovesTheTemporaryFormsFolder)
{
    // A preview made the private folder and left its file there.
    zpString preview = WRVUtility::GetInstance().GetPDFFullPath(zpString("W2"));
    ASSERT_FALSE(preview.IsEmpty());
    zpString temp;
    ASSERT_TRUE(WRVUtility::GetTempFormsFolder(temp));
    // The folder comes back in the application's own path form and is converted before the
    // standard filesystem functions use it.
    const std::string host = fvplatform::ToHostPath(temp.GetText());
    // The mask leaves only the nine permission bits, and the folder must be open to its owner
    // alone, 0700 in octal.
    EXPECT_EQ(std::filesystem::status(host).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The temporary stream closes at the end of this statement, so the file is complete and no
    // longer open when the import removes the folder.
    std::ofstream(fvplatform::ToHostPath(preview.GetText())) << "%PDF";
    IEditableViewer* viewer = MakeViewer(nullptr);
    uint32_t error = 0;
    char* messages = nullptr;
    // No document is open, so there is nothing to import into. The call must still report 0 and
    // delete the folder together with the file in it.
    viewer->ImportPayrollData(&error, &messages, "S2026USW2PAY", "data", "1");
    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(std::filesystem::exists(host));
    viewer->Release();
}

// A print target whose PDF comes from a recording service with chosen bytes.
class FakePrintTarget : public zQsfPrintTarget {
public:
    using zQsfPrintTarget::zQsfPrintTarget;
    bool CreatePDFUSingWRV(PrintHelper& helper, int32_t, int32_t, int32_t) override
    {
        helper.Register();
        // The bytes are set just before the job is requested, so this job delivers the current
        // case's PDF and not that of the case before.
        fvtest::CurrentScript()->pdf = pdf;
        Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData> job(nullptr);
        helper.GetPdfPrint()->GetPrintJob(job, "<FormML/>", "<PrintListML/>",
                                          Velanor::Osk::Vmo::Print::PdfPrintOptions({}),
                                          Velanor::Osk::Vmo::Print::PdfPrintListOptions(
                                              Velanor::Osk::Vmo::Print::kFiling));
        // The result is independent of the bytes, which lets a case report failure even though a
        // PDF was produced.
        return made;
    }
    std::string pdf;
    bool made = true;
};

// A document whose import of the host's data succeeds.
class ImportingDocument : public zQsfTaxDoc {
public:
    void ImportIntoFormSet(char** messages, const char*, const char*, const char*) override
    {
        // Callers may pass no place for messages, as the automation test does, so the pointer is
        // checked before it is cleared.
        if (messages)
            *messages = nullptr;
    }
};

TEST_F(PayrollTest, TheAutomationImportHandsThePdfToTheHostOrLeavesOne)
{
    // printMode goes into the word handed to the import and word is what it must hold afterwards.
    // targetMode is compared only where nothing closes, because closing also removes the document
    // that owns the target.
    struct Case {
        bool importing;
        bool made;
        std::string pdf;
        uint32_t printMode;
        uint32_t word;
        uint32_t targetMode;
        bool pdfSent;
        bool closed;
    };
    // In the first row the 8 bytes of PDF are sent as SavePdfDataV7(8,1) and the word becomes 0.
    // An empty PDF or a failed print leaves 1 and sends nothing, yet the viewer still closes. Only
    // a failed import keeps everything open.
    const Case cases[] = {
        {true, true, "%PDF-1.4", 1, 0, kQsfPrintModeArchive, true, true},
        {true, true, "", 0, 1, kQsfPrintModeNormal, false, true},
        {true, false, "%PDF", 2, 1, kQsfPrintModeNormal, false, true},
        // The import's own failure keeps its code and makes no PDF.
        {false, true, "%PDF", 1, kQsfErrMissingObject, 99, false, false},
    };
    fvtest::RecordedPdfPrint recorded;
    for (const Case& c : cases) {
        MockHost host;
        // Version 9 is needed to get the automation viewer and version 7 to receive the PDF
        // together with its flag.
        host.versions = {7, 9};
        host.automation = true;
        IEditableViewer* viewer = MakeViewer(&host);
        ASSERT_NE(dynamic_cast<EditableViewer_Automation*>(static_cast<EditableViewer*>(viewer)), nullptr);
        zQsfTaxDoc* document = c.importing ? new ImportingDocument : new zQsfTaxDoc;
        ASSERT_TRUE(app->AddDocument(document).IsOK());
        app->SetCurrentDocument(document);
        auto* target = new FakePrintTarget(document);
        target->made = c.made;
        target->pdf = c.pdf;
        // 99 is a marker: finding it unchanged after a failed import shows that printing was not
        // even prepared.
        target->SetPrintMode(99);
        zpError added(0);
        // The import finds the target through the document's command targets. From here on the
        // document holds it, and the test does not delete it.
        document->GetCommandTargets().Add(added, target);

        uint32_t word = c.printMode;
        viewer->ImportPayrollData(&word, nullptr, "S", "d", "1");
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(host.Count("SavePdfDataV7(" + std::to_string(c.pdf.size()) + ",1)"), c.pdfSent ? 1 : 0);
        EXPECT_EQ(host.Count("OnViewerClosing(0)"), c.closed ? 1 : 0);
        if (c.closed) {
            EXPECT_EQ(app->GetViewer(), nullptr);
            EXPECT_EQ(app->GetDocumentList().GetCount(), 0u);
        } else {
            // The target may be read only in this branch, where the document is still open.
            // Clean-up is then manual, documents first and the viewer after them.
            EXPECT_EQ(target->GetPrintMode(), c.targetMode);
            app->CloseAllDocuments();
            viewer->Release();
        }
    }
}

} // namespace

namespace {

// A document whose entity store for a submission gives four bytes.
class SubmittingDocument : public zQsfTaxDoc {
public:
    bool StoreForSubmission(void*& data, uint32_t& size) override
    {
        ++stores;
        // The buffer comes from malloc, so whoever takes it over must release it with free, not
        // delete. Its size is the 4 that appears in the recorded submission.
        data = std::malloc(4);
        std::memcpy(data, "ENTY", 4);
        size = 4;
        return true;
    }
    // The summary worksheet's switches cannot be set: the document has no such field (213).
    zpError SetFieldValue(zpError&, const char*, const char*, const char*, int32_t) override
    {
        zpError(213).Throw();
        return zpError(213);
    }
    int stores = 0;
};

TEST_F(PayrollTest, ASubmissionKeepsTheHostsReplyOnlyWhenAccepted)
{
    // With neither a viewer nor a document present, the submission is simply refused.
    EXPECT_FALSE(app->SubmitForm(7, 0, 9));
    MockHost host;
    host.versions = {3, 6};
    IEditableViewer* viewer = MakeViewer(&host);
    auto* document = new SubmittingDocument;
    ASSERT_TRUE(app->AddDocument(document).IsOK());
    app->SetCurrentDocument(document);

    // A refusal by the host must leave no trace: the stored reply stays empty and the document is
    // not marked as submitted.
    host.accept = false;
    EXPECT_FALSE(app->SubmitForm(7, 0, 9));
    EXPECT_STREQ(app->GetSubmitResult(), "");
    EXPECT_EQ(document->IsSubmittedForEFile(), 0);

    host.accept = true;
    EXPECT_TRUE(app->SubmitForm(7, 0, 9));
    // No entity: form-set number 0; the file-pay flag is clear: no totals.
    EXPECT_EQ(host.calls.back(), "SubmitForm(7,4,0,2017.2.1,,0,9)");
    EXPECT_STREQ(app->GetSubmitResult(), "TRACK1");
    EXPECT_EQ(document->IsSubmittedForEFile(), 1);

    // With totals asked for, the summary switches must come on first.
    const size_t before = host.calls.size();
    // The second argument 1 asks for totals, which needs the summary switches that this document
    // rejects. The host would still accept, so the unchanged call count shows that the submission
    // stopped before reaching it.
    EXPECT_FALSE(app->SubmitForm(7, 1, 9));
    EXPECT_EQ(app->GetSubmitOption(), 9);
    EXPECT_EQ(host.calls.size(), before);
    app->CloseAllDocuments();
    viewer->Release();
}

} // namespace
