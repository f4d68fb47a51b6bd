// Form-set print requests: gathering on the job's question, once, by e-file
// paperwork, an outside gatherer or the print order.
#include <gtest/gtest.h>

#include <cstring>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/High/SS/Image/ipFSHP_R.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/High/SS/Image/printJobFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using namespace prttest;

// Appends the forms it was given, after saying what it was asked.
class ListGatherer : public zipFormGatherer {
public:
    // Logs the template's id, or "-" without a template, and the print kind. The error is written
    // only when a failure was asked for, so a normal run leaves the caller's error alone.
    void Prepare(zpError& rError, zctFormSet* formSetTemplate, uint32_t printKind) override
    {
        calls.push_back("prepare " + std::string(formSetTemplate ? formSetTemplate->GetIDText() : "-") + " " +
                        std::to_string(printKind));
        if (prepareError != 0)
            rError = prepareError;
    }
    // Logs 1 or 0 for whether a form set came along, then the mark. With no forms to add, the
    // error stays untouched and the list stays empty, which is the "finds nothing" case.
    void AppendForms(zpError& rError, zpMoveableArrayList& list, zccFormSet* formSet, uint16_t mark) override
    {
        calls.push_back("append " + std::to_string(formSet != nullptr) + " " + std::to_string(mark));
        for (zccForm* f : forms)
            rError = list.Add(f);
    }
    // Borrowed pointers: the forms belong to the form set, and the gatherer frees nothing.
    std::vector<zccForm*> forms;
    std::vector<std::string> calls;
    Error_t_t prepareError = 0;
};

class FormSetRequest : public PrintJobWorld {
protected:
    // Sends the request through a fresh job on the recording painter and returns the status the
    // request itself holds afterwards. Calling it twice with the same request shows what a second
    // run does.
    Error_t_t Run(zipFSHPrintR& request)
    {
        zPrintJob job;
        job.Run(&request, &mPainter, nullptr);
        return request.GetOutcome().GetStatus().GetCode();
    }
};

TEST_F(FormSetRequest, WithoutFormSetThereIsNoWorkAnd10250Stays)
{
    BuildSet();
    zipFSHPrintR request;
    // Starts at 1 so that the 0 below must come from the call.
    uint16_t work = 1;
    request.HasWork(work);
    EXPECT_EQ(work, 0);
    EXPECT_EQ(request.GetOutcome().GetStatus().GetCode(), 10250);
    // A second request, so that the job is the first to ask this one whether it has work.
    zipFSHPrintR run;
    EXPECT_EQ(Run(run), 10250);  // not replaced by "nothing to print"
    EXPECT_TRUE(mPainter.log.empty());
}

TEST_F(FormSetRequest, AnOutsideGathererServesKindsOneToFiveOnly)
{
    BuildSet();
    zccValueForm* b = Filled("B");
    // Kinds 0 and 6 lie just outside the served range and check both of its ends.
    for (uint32_t kind = 0; kind <= 6; ++kind) {
        const bool served = kind >= 1 && kind <= 5;
        ListGatherer gatherer;
        gatherer.forms = {b};
        zipFSHPrintR request;
        request.SetFormSet(mSet.get());
        request.SetGatherer(&gatherer);
        request.SetPrintKind(kind);
        request.SetMarkArgument(3);
        // Starts as the opposite of the expected answer, so an answer that was never written would
        // show.
        uint16_t work = served ? 0 : 1;
        request.HasWork(work);
        EXPECT_EQ(work, served ? 1 : 0) << kind;
        if (!served) {
            EXPECT_EQ(request.GetOutcome().GetStatus().GetCode(), 10250) << kind;
            // For a kind outside the range the gatherer is not even prepared.
            EXPECT_TRUE(gatherer.calls.empty()) << kind;
            continue;
        }
        // Preparation comes before appending. For kind 2 the calls are "prepare V 2" and "append 1
        // 3": V is the form set's id, 1 says that the form set was passed, and 3 is the mark
        // argument set above.
        EXPECT_EQ(gatherer.calls, (std::vector<std::string>{"prepare V " + std::to_string(kind), "append 1 3"}));
        ASSERT_NE(request.GetFormList(), nullptr);
        EXPECT_EQ(Ids(*request.GetFormList()), "B/0");
    }
}

TEST_F(FormSetRequest, AGathererThatFindsNothingOrFailsEndsTheRequest)
{
    BuildSet();
    ListGatherer empty;
    zipFSHPrintR request;
    request.SetFormSet(mSet.get());
    request.SetGatherer(&empty);
    // The gatherer succeeds but leaves the list empty. That gives 10264, a different code from the
    // 10250 of a request without a form set.
    EXPECT_EQ(Run(request), 10264);
    EXPECT_TRUE(mPainter.log.empty());

    ListGatherer failing;
    failing.prepareError = 77;
    failing.forms = {Filled("B")};
    zipFSHPrintR second;
    second.SetFormSet(mSet.get());
    second.SetGatherer(&failing);
    // The gatherer's own error becomes the status and is not replaced by 10264.
    EXPECT_EQ(Run(second), 77);
    EXPECT_EQ(failing.calls.size(), 1u);  // nothing appended after a failed preparation
    // The list is not attached to the request when preparation fails, so callers must expect null
    // here.
    EXPECT_EQ(second.GetFormList(), nullptr);
}

TEST_F(FormSetRequest, ThePrintOrderGathersTheKindAndARequestRunsOnce)
{
    BuildSet();
    zipFSHPrintR empty;
    empty.SetFormSet(mSet.get());
    // The set holds no forms yet, so the print order finds nothing for the default kind.
    EXPECT_EQ(Run(empty), 10264);

    // The forms are made in the order C, B, A but print as A, B, C: the print order decides, not
    // the order of creation. A is not part of the return and still prints under kind 2.
    Filled("C");
    Filled("B", "hello");
    MakeA(1, false, "one");
    zipFSHPrintR request;
    request.SetFormSet(mSet.get());
    request.SetPrintKind(2);
    EXPECT_EQ(Run(request), 0) << fvtest::ErrorText(request.GetOutcome().GetStatus());
    EXPECT_EQ(Pages(), (std::vector<std::string>{"A1", "B1", "B2 hello", "C1"}));
    // The gathered storage is freed; the request still points at its list.
    EXPECT_EQ(request.GetFormList(), &request.GetGathered());
    EXPECT_EQ(request.GetGathered().GetCount(), 0);

    mPainter.log.clear();
    // The same request again gives 10250 and draws nothing, although its form set is still filled.
    // Printing again takes a new request.
    EXPECT_EQ(Run(request), 10250);
    EXPECT_TRUE(mPainter.log.empty());
}

TEST_F(FormSetRequest, EFileModePrintsThePaperworkForms)
{
    BuildSet(Details(R"(<entry form="B" field="BF" copies="2"/>)"));
    // A is filled, but no entry names it, and B does not exist yet. E-file mode therefore finds
    // nothing to print.
    MakeA(1, true, "one");
    zipFSHPrintR nothing;
    nothing.SetFormSet(mSet.get());
    nothing.SelectEFilePrintForms();
    EXPECT_EQ(Run(nothing), 10264);

    Filled("B", "paper");
    zipFSHPrintR request;
    request.SetFormSet(mSet.get());
    request.SelectEFilePrintForms();
    EXPECT_EQ(Run(request), 0) << fvtest::ErrorText(request.GetOutcome().GetStatus());
    // The two copies come out as whole forms, B1 B2 and again B1 B2, not as each page twice.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"B1", "B2 paper", "B1", "B2 paper"}));
}

TEST_F(FormSetRequest, AnEFileSetWithoutPrintDetailsReportsTheAttributeError)
{
    BuildSet();
    zipFSHPrintR request;
    request.SetFormSet(mSet.get());
    request.SelectEFilePrintForms();
    // The missing attribute's code 202 reaches the caller and is not hidden behind 10264, "nothing
    // to print".
    EXPECT_EQ(Run(request), 202);
}

TEST_F(FormSetRequest, KindSelectors)
{
    zipFSHPrintR request;
    // A new request starts with kind 1 and outside e-file mode.
    EXPECT_EQ(request.GetKind1Flag(), 1);
    EXPECT_EQ(request.GetPrintKind(), 1u);
    EXPECT_EQ(request.GetClassID(), 2017);
    // E-file mode and a print kind exclude each other: choosing the mode sets the kind to 0, and
    // setting a kind leaves the mode. The kind-1 flag follows the kind both times.
    request.SelectEFilePrintForms();
    EXPECT_EQ(request.GetKind1Flag(), 0);
    EXPECT_EQ(request.IsEFileMode(), 1);
    EXPECT_EQ(request.GetPrintKind(), 0u);
    EXPECT_EQ(request.SetPrintKind(1), 0u);
    EXPECT_EQ(request.GetKind1Flag(), 1);
    EXPECT_EQ(request.IsEFileMode(), 0);
    request.SelectKind3();
    EXPECT_EQ(request.GetPrintKind(), 3u);
    EXPECT_EQ(request.GetKind1Flag(), 0);
    // Back to e-file mode first, so that the next call has a mode to leave.
    request.SelectEFilePrintForms();
    request.SelectKind1();
    EXPECT_EQ(request.GetPrintKind(), 1u);
    EXPECT_EQ(request.IsEFileMode(), 0);
    EXPECT_EQ(request.GetKind1Flag(), 1);
}

}  // namespace

namespace {

using namespace prttest;

// The sample payroll set on the recording painter. Forms whose source has no
// image yet get a one-page image, so that the run can be judged either way.
class SampleRequest : public PrintWorld {
protected:
    // Reads the sample XML, changes it in memory only, then builds and opens a template from it.
    // The text must be complete before the builder loads it, so print modes and images are put in
    // first.
    void SetUp() override
    {
        PrintWorld::SetUp();
        std::ifstream file(FV_FIXTURES_DIR "/../../Samples/Templates/W2W3.xml");
        std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as an empty string, so a wrong path stops here.
        ASSERT_FALSE(xml.empty());
        // Both forms in every print mode: the run is judged over the whole set.
        for (const char* text : {"CWFP02LC13333.", "CWFP02LC31333."})
            for (size_t at = xml.find(text); at != std::string::npos; at = xml.find(text))
                xml.replace(at, std::strlen(text), "CWFP02LC33333.");
        for (const char* id : {"W2", "W3"})
            AddImageWhenMissing(xml, id);
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(xml, message)) << message;
        Write("W2W3.tpl", builder);
        Open("S2026USW2PAY");
    }
    // Adds a one-page image just before the form's closing home tag, unless the form has one. It
    // returns nothing because the ASSERT macros can only be used in void functions.
    static void AddImageWhenMissing(std::string& xml, const char* id)
    {
        const size_t form = xml.find(std::string("<form id=\"18000\" form=\"") + id + "\"");
        ASSERT_NE(form, std::string::npos) << id;
        const size_t end = xml.find("</home>", form);
        ASSERT_NE(end, std::string::npos);
        // The search covers only the text from this form's start to its closing tag, so an image
        // of a later form does not count as this one's.
        if (xml.substr(form, end - form).find("<image") == std::string::npos)
            xml.insert(end, Image({{792, 0, Caption(id)}}, {{}}));
    }
    uint16_t PageCount(zccValueForm* form)
    {
        zpError err(0);
        uint16_t count = 0;
        EXPECT_TRUE(ipGetPrintedPageCount(err, count, form).IsOK()) << fvtest::ErrorText(err);
        return count;
    }
};

TEST_F(SampleRequest, KindTwoPrintsTheW2CopiesThenTheW3EachPageOnce)
{
    // The field lookup runs between lock and unlock. It gives a field number, which is still
    // usable after the unlock, and 0 would mean that no such field exists.
    ASSERT_TRUE(Tmpl("W2")->LockFields().IsOK());
    const uint16_t erName = Tmpl("W2")->FindField(zctFormID("ERNAME"));
    Tmpl("W2")->UnlockFields();
    ASSERT_NE(erName, 0);
    std::vector<std::string> expected;
    for (uint16_t copy = 1; copy <= 3; ++copy) {
        zccValueForm* w2 = Top("W2", copy);
        ASSERT_EQ(Set(w2, erName, 0, Text("Employer")), 0);
        // Adds the title once for each page of this copy: a two-page W2 adds "W-2" twice.
        expected.insert(expected.end(), PageCount(w2), "W-2");
    }
    Top("W2", 4);  // empty: not gathered
    zccValueForm* w3 = Top("W3");
    // The W3 needs a value too, since an empty form is not gathered.
    ASSERT_EQ(Set(w3, 1, 0, Text("1")), 0);
    expected.insert(expected.end(), PageCount(w3), "W-3");
    // Three W2 copies and one W3 with at least one page each make four. This catches page counts
    // of 0, with which the comparison below would prove little.
    ASSERT_GE(expected.size(), 4u);

    zipFSHPrintR request;
    request.SetFormSet(mSet.get());
    request.SetPrintKind(2);
    zPrintJob job;
    job.Run(&request, &mPainter, nullptr);
    EXPECT_EQ(request.GetOutcome().GetStatus().GetCode(), 0) << fvtest::ErrorText(request.GetOutcome().GetStatus());
    // Each page's spooler title, without the copy's own title after the form's name.
    std::vector<std::string> titles;
    // "StartPage " is ten characters long, so the title starts at position 10 and runs to the next
    // blank. In "StartPage W-2 x" that blank is at 13, and 13 - 10 gives the three characters
    // "W-2". Without a further blank the length is huge and substr stops at the end of the line.
    for (const std::string& line : Lines("StartPage "))
        titles.push_back(line.substr(10, line.find(' ', 10) - 10));
    EXPECT_EQ(titles, expected);
    // All forms go into a single spooler document.
    EXPECT_EQ(Lines("StartDocument").size(), 1u);
}

}  // namespace
