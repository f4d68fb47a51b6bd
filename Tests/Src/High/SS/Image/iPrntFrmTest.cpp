// The print-forms driver, judged by the painter's call log.
#include <gtest/gtest.h>

#include <memory>

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

using namespace prttest;

// Form A: three pages, a flagged field on pages 2 and 3. Form B: one page.
const char kFieldsA[] = R"(<fields id="1900"><field id="AONE" kind="7" flags="0x10000"/>
  <field id="ATWO" kind="7" flags="0x10000"/><field id="ATHREE" kind="7" flags="0x10000"/></fields>)";
// The three fields share one spot on their pages, so a field's position alone does not tell pages
// apart; the captions A1 to A3 do.
const char kRestA[] = R"(<fieldImage field="AONE" x="100" y="300" width="200" height="10" style="1"/>
  <fieldImage field="ATWO" x="100" y="300" width="200" height="10" style="1"/>
  <fieldImage field="ATHREE" x="100" y="300" width="200" height="10" style="1"/>)";
// Field numbers follow the order of the fields in kFieldsA and start at 1. Set takes these
// numbers, so reordering the list there means renumbering here.
enum : uint16_t { kAOne = 1, kATwo = 2, kAThree = 3 };

// Build writes the templates, FormOf hands out the data forms, Run prints them, and Summary and
// Captions read the painter's log. The painter and mForms live as long as the fixture, so a test
// that prints twice and compares logs must clear the log in between.
class PrintFormsTest : public PrintWorld {
protected:
    // A's flags and its page-2 placement; W is a two-page form with a watermark.
    void Build(const char* flagsA = "0", int placement2 = 0)
    {
        // The placement goes into the second entry of A's page list, so pages 1 and 3 keep the
        // default.
        PrintedPage second;
        second.placement = placement2;
        std::vector<SubPage> a = {{792, 0, Caption("A1") + R"(<field ref="AONE"/>)"},
                                  {792, 0, Caption("A2") + R"(<field ref="ATWO"/>)"},
                                  {792, 0, Caption("A3") + R"(<field ref="ATHREE"/>)"}};
        const std::string fieldsB = R"(<fields id="1900"><field id="BONE" kind="7"/></fields>)";
        const std::string watermark = R"(<watermark id="4130" flag="40">DO NOT FILE</watermark>)";
        // The flags argument reaches form A alone. B and W share one field list and print with
        // fixed attributes, which lets them show that a setting on A does not spill over.
        WriteForms({Form(2, "A", 1, std::string(kFieldsA) + Image(a, {{}, second, {}}, kRestA),
                         std::string("flags=\"") + flagsA + "\" sname=\"Form A\""),
                    Form(3, "B", 2, fieldsB + Image({{792, 0, Caption("B1")}}, {{}}), "sname=\"Form B\""),
                    Form(4, "W", 3, fieldsB + watermark + Image({{792, 0, Caption("W1")}, {792, 0, Caption("W2")}}, {{}, {}}),
                         "sname=\"Form W\"")});
    }
    // Runs the driver over the forms (data forms, or their templates when blank).
    zPrintOutcome Run(const std::vector<const char*>& ids, zPrintFormsOptions& options, bool blank = false)
    {
        // The list holds pointers to forms it did not make. It is local and outlives the driver
        // run below, which is as long as the driver needs it here.
        zpMoveableArrayList list;
        for (const char* id : ids) {
            if (blank)
                list.Add(Tmpl(id));
            else
                list.Add(FormOf(id));
        }
        // A new outcome for each run matters: the driver does nothing when handed one whose status
        // was set before.
        zPrintOutcome outcome;
        // The constructor does the whole print run. No further call follows, and the outcome is
        // filled in when it returns.
        zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
        return outcome;
    }
    // The first request for an id asks Top and remembers the result, so a value set through FormOf
    // before Run lands in the same form that Run prints. After the world is closed and rebuilt,
    // mForms must be cleared or this returns pointers from the old world.
    zccValueForm* FormOf(const char* id)
    {
        for (auto& [name, form] : mForms)
            if (name == id)
                return form;
        mForms.emplace_back(id, Top(id));
        return mForms.back().second;
    }
    // The log as pages, captions and field texts.
    std::vector<std::string> Summary() const
    {
        // Kinds not named below are kept whole, so start, end and abort lines show up in a
        // comparison while bands, lines and orientation are dropped.
        std::vector<std::string> out;
        for (const std::string& line : mPainter.log) {
            // Takes the word after the last blank, so "FieldText 282 325 847 30 A1" becomes "
            // A1". A caption of several words would be cut down to its last one.
            if (line.rfind("FieldText ", 0) == 0) {
                out.push_back("  " + line.substr(line.rfind(' ') + 1));
            } else if (line.rfind("Text ", 0) == 0) {
                // Finds the blank before the "a0" word, then the blank after it; the text is what
                // follows, inner blanks included. "Text 211 601 1977 6 s40 a0 DO NOT FILE" gives
                // "DO NOT FILE".
                const size_t at = line.find(' ', line.find(" a") + 1);
                // An empty field ends its line right after that blank, so it adds nothing to the
                // summary.
                if (at != std::string::npos && at + 1 < line.size())
                    out.push_back("  text " + line.substr(at + 1));
            } else if (line.rfind("Band", 0) != 0 && line.rfind("HLine", 0) != 0 && line.rfind("VLine", 0) != 0 &&
                       line.rfind("SetPortrait", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    // The log lines of captions, each with its device position.
    std::vector<std::string> Captions() const { return Lines("FieldText "); }

    // A vector searched by id; the forms are not owned here.
    std::vector<std::pair<std::string, zccValueForm*>> mForms;
};

using Log = std::vector<std::string>;

// Builds one page in the format Summary produces, the two leading blanks included: Page("Form A",
// "A2") is "StartPage Form A", "  A2", "EndPage".
Log Page(const char* title, const char* caption, const Log& more = {})
{
    Log out = {std::string("StartPage ") + title, std::string("  ") + caption};
    out.insert(out.end(), more.begin(), more.end());
    out.push_back("EndPage");
    return out;
}

// Joins pages in the given order between the start line and the end line; the title "doc" must
// match the one Run passes to the driver.
Log Document(const std::vector<Log>& pages, const char* end = "EndDocument")
{
    Log out = {"StartDocument doc"};
    for (const Log& p : pages)
        out.insert(out.end(), p.begin(), p.end());
    out.push_back(end);
    return out;
}

TEST_F(PrintFormsTest, FormsAndPagesInOrder)
{
    Build();
    // Reverse order turns round both levels: the forms run from last to first, and so do the pages
    // inside a form, giving B1, A3, A2, A1.
    for (uint16_t forward : {1, 0}) {
        // The log goes on from run to run, so without this the second comparison would also see
        // the first document.
        mPainter.log.clear();
        zPrintFormsOptions options;
        options.SetForwardOrder(forward);
        zPrintOutcome outcome = Run({"A", "B"}, options);
        EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
        EXPECT_EQ(outcome.GetTextOffPage(), 0);
        const Log a1 = Page("Form A", "A1"), a2 = Page("Form A", "A2"), a3 = Page("Form A", "A3"),
                  b1 = Page("Form B", "B1");
        EXPECT_EQ(Summary(), forward ? Document({a1, a2, a3, b1}) : Document({b1, a3, a2, a1})) << forward;
    }
}

TEST_F(PrintFormsTest, AnOutcomeOfAnEarlierRunIsLeftAlone)
{
    Build();
    zpMoveableArrayList list;
    list.Add(FormOf("A"));
    zPrintFormsOptions options;
    zPrintOutcome outcome;
    // The code set is 0, the same as success. It is the fact that a status was set, not an error
    // in it, that keeps the driver from printing.
    outcome.SetStatus(zpError(0));
    zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0);
    EXPECT_TRUE(mPainter.log.empty());
    zPrintOutcome fresh;
    // With a fresh outcome the run does start, and a null painter is reported as status 6.
    zPrintForms none(fresh, &list, nullptr, nullptr, "doc", 0, &options);
    EXPECT_EQ(fresh.GetStatus().GetCode(), 6);
}

TEST_F(PrintFormsTest, NoCopiesMakeAnEmptyDocument)
{
    Build();
    zPrintFormsOptions options;
    // With zero copies the document is still opened and closed, and the status stays 0.
    options.SetCopies(0);
    zPrintOutcome outcome = Run({"A", "B"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0);
    EXPECT_EQ(Summary(), (Log{"StartDocument doc", "EndDocument"}));
}

TEST_F(PrintFormsTest, SelectedPagesOutsideTheFormAreSkipped)
{
    Build();
    zPrintFormsOptions options;
    // Pages count from 1. For A, 7 lies past the last page and 0 before the first, which leaves
    // page 2; B has one page, so none of the three match. A selection that misses is no error. The
    // options take over the list through the unique_ptr.
    options.SetSelectedPages(std::make_unique<zPrintFormsOptions::PageList>(zPrintFormsOptions::PageList{7, 0, 2}));
    zPrintOutcome outcome = Run({"A", "B"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0);
    EXPECT_EQ(Summary(), Document({Page("Form A", "A2")}));
}

TEST_F(PrintFormsTest, AFormFlaggedNeverPrintedPrintsNothing)
{
    // The flag silences form A alone: the run goes on to B and still ends with status 0.
    Build("128");
    zPrintFormsOptions options;
    zPrintOutcome outcome = Run({"A", "B"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0);
    EXPECT_EQ(Summary(), Document({Page("Form B", "B1")}));
}

TEST_F(PrintFormsTest, BlankFormsPrintTheirTemplates)
{
    Build();
    // The constructor argument 0 asks for blank forms and goes together with the last argument of
    // Run, which lists templates instead of data forms.
    zPrintFormsOptions options(0);
    zPrintOutcome outcome = Run({"B"}, options, true);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
    EXPECT_EQ(Summary(), Document({Page("Form B", "B1")}));
    // The painter reports the form id padded with blanks to eight characters, and it still holds
    // the last page's id and number after the run has ended.
    EXPECT_STREQ(mPainter.GetCurrentFormId(), "B       ");
    EXPECT_EQ(mPainter.GetCurrentPageNumber(), 1u);
}

// Page 2 of A has a fixed placement: it is moved back by its own margins
// unless alignment is used or page shifts are off, which blank forms cannot ask.
TEST_F(PrintFormsTest, FixedPlacementPagesAreShifted)
{
    Build("0", 1);
    // Prints page 2 alone and returns its caption line with device position, so two results differ
    // as soon as the page moves. A run without a caption gives an empty string.
    auto captionOf = [&](uint16_t filledIn, uint16_t noShift, uint16_t alignment) {
        mPainter.log.clear();
        zPrintFormsOptions options(filledIn);
        options.SetNoPageShift(noShift);
        if (alignment)
            options.SetAlignmentPrint(1);
        options.SelectPage(2, 0);
        zPrintOutcome outcome = Run({"A"}, options, filledIn == 0);
        EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
        // The shift is a setting on the painter, so it has to be off again after the page, or the
        // next one printed would inherit it.
        EXPECT_FALSE(mPainter.IsAdjustmentOn());
        Log captions = Captions();
        return captions.empty() ? std::string() : captions.front();
    };
    const std::string unshifted = captionOf(1, 1, 0);
    const std::string shifted = captionOf(1, 0, 0);
    // This also fails when neither run printed a caption, which the equality checks further on
    // would let pass.
    EXPECT_NE(unshifted, shifted);
    EXPECT_EQ(captionOf(1, 0, 1), captionOf(1, 1, 1)) << "alignment in use";
    // For blank forms the four combinations of the two settings give the shifted position, so
    // neither setting reaches them.
    for (uint16_t noShift : {0, 1})
        for (uint16_t alignment : {0, 1})
            EXPECT_EQ(captionOf(0, noShift, alignment), shifted) << noShift << alignment;
}

TEST_F(PrintFormsTest, EmptyLaterPagesAreLeftOut)
{
    // Pages drop out only when the form's flag and the option are both set. Page 1 stays even when
    // empty. With data on page 3, page 2 still goes: emptiness is judged page by page, not from
    // the last filled page backwards.
    struct Case {
        const char* flags;
        uint16_t skip;
        bool page3Data;
        Log captions;
    } cases[] = {
        {"512", 1, false, {"A1"}},
        {"512", 1, true, {"A1", "A3"}},
        {"512", 0, false, {"A1", "A2", "A3"}},
        {"0", 1, false, {"A1", "A2", "A3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " " + std::to_string(c.skip) + " " + std::to_string(c.page3Data));
        // The flags are part of the template, so each case needs a new world. The remembered forms
        // go with the old one, which is why mForms is emptied before FormOf is called again.
        CloseWorld();
        mForms.clear();
        mPainter.log.clear();
        Build(c.flags);
        if (c.page3Data) {
            ASSERT_EQ(Set(FormOf("A"), kAThree, 0, Text("three")), 0);
        }
        zPrintFormsOptions options;
        options.SetSkipEmptyLaterPages(c.skip);
        zPrintOutcome outcome = Run({"A"}, options);
        EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
        Log captions;
        for (const std::string& line : Captions())
            captions.push_back(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(captions, c.captions);
    }
}

TEST_F(PrintFormsTest, SkippedAlignmentPages)
{
    // Placement 3 marks page 2 as one the option below removes; pages 1 and 3 print as usual.
    Build("0", 3);
    zPrintFormsOptions options;
    options.SetSkipAlignmentPages(1);
    zPrintOutcome outcome = Run({"A"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
    EXPECT_EQ(Summary(), Document({Page("Form A", "A1"), Page("Form A", "A3")}));
}

TEST_F(PrintFormsTest, CancelDuringAPageAbortsTheDocument)
{
    Build();
    // The caption at y 325 and the field at y 925 both lie in the first band, which ends at 1650.
    // The second check comes after that band's output, so the second band is not begun and the
    // page gets no EndPage before the abort.
    mPainter.bands = {{0, 0, 2550, 1650}, {0, 1650, 2550, 3300}};
    mPainter.abortAtCheck = 2;
    zPrintFormsOptions options;
    zPrintOutcome outcome = Run({"A", "B"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 10261);
    EXPECT_EQ(mPainter.log, (Log{"StartDocument doc", "SetPortrait 1", "StartPage Form A", "Band 0 0 2550 1650",
                                 "FieldText 282 325 847 30 A1", "Text 282 925 565 30 s1 a0 ", "AbortDocument"}));
}

TEST_F(PrintFormsTest, ACancelledShiftedPageTakesItsShiftAlong)
{
    Build("0", 1);
    // The first check stops the page while its shift is in force. The early way out must take the
    // shift off the painter just as the normal end of a page does.
    mPainter.abortAtCheck = 1;
    zPrintFormsOptions options;
    options.SetNoPageShift(0);
    options.SelectPage(2, 0);
    zPrintOutcome outcome = Run({"A"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 10261);
    EXPECT_FALSE(mPainter.IsAdjustmentOn());
}

TEST_F(PrintFormsTest, BandsOfAPage)
{
    Build();
    // The split at 600 puts the caption (y 325) in the first band and the field (y 925) in the
    // second; neither is drawn twice.
    mPainter.bands = {{0, 0, 2550, 600}, {0, 600, 2550, 3300}};
    zPrintFormsOptions options;
    options.SelectPage(1, 0);
    zPrintOutcome outcome = Run({"A"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0);
    EXPECT_EQ(mPainter.log, (Log{"StartDocument doc", "SetPortrait 1", "StartPage Form A", "Band 0 0 2550 600",
                                 "FieldText 282 325 847 30 A1", "Band 0 600 2550 3300", "Text 282 925 565 30 s1 a0 ",
                                 "EndPage", "EndDocument"}));
    // Two bands lead to three cancel checks, one more than there are bands.
    EXPECT_EQ(mPainter.checks, 3u);
}

TEST_F(PrintFormsTest, TextOffThePrintableAreaWithAlignment)
{
    Build();
    ASSERT_EQ(Set(FormOf("A"), kAOne, 0, Text("one")), 0);
    for (int16_t shift : {0, 3000}) {
        zPrintFormsOptions options;
        // Text pushed off the page is reported through its own indicator in the outcome; the
        // status stays 0 and the pages still print.
        options.SetAlignmentOffsets(zPrintAdjustment{shift, 0, 0}, 1);
        options.SelectPage(1, 0);
        zPrintOutcome outcome = Run({"A"}, options);
        EXPECT_EQ(outcome.GetStatus().GetCode(), 0);
        EXPECT_EQ(outcome.GetTextOffPage(), shift != 0 ? 1 : 0) << shift;
        EXPECT_FALSE(mPainter.IsAdjustmentOn());
    }
}

TEST_F(PrintFormsTest, JobRunsARequest)
{
    Build();
    zpMoveableArrayList list;
    list.Add(FormOf("B"));
    // The request carries the form list in and the outcome back, so the result is read from it and
    // not from the job.
    zPrintJobRequest request;
    zpError err(0);
    request.SetFormList(err, &list);
    zPrintJob job;
    job.Run(&request, &mPainter, nullptr);
    EXPECT_EQ(request.GetOutcome().GetStatus().GetCode(), 0);
    // The request was given no title, so the line ends right after the blank.
    EXPECT_EQ(mPainter.log.front(), "StartDocument ");
    EXPECT_EQ(mPainter.log.back(), "EndDocument");
}

// Two copies of a two-page form with its watermark: one document of four pages.
TEST_F(PrintFormsTest, TwoCopiesOfAWatermarkedForm)
{
    Build();
    zPrintFormsOptions options;
    options.SetCopies(2);
    zPrintOutcome outcome = Run({"W"}, options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 0) << fvtest::ErrorText(outcome.GetStatus());
    // The watermark is drawn twice on the page and before the caption, so the form's own content
    // comes out on top of it. The orientation is set again ahead of each page.
    const Log page1 = {"SetPortrait 1",
                       "StartPage Form W",
                       "Band 0 0 2550 3300",
                       "Text 211 601 1977 6 s40 a0 DO NOT FILE",
                       "Text 211 2101 1977 6 s40 a0 DO NOT FILE",
                       "FieldText 282 325 847 30 W1",
                       "EndPage"};
    Log page2 = page1;
    // Index 5 is the caption line, the one place where the two pages differ; adding a line above
    // it in page1 moves this index.
    page2[5] = "FieldText 282 325 847 30 W2";
    Log golden = {"StartDocument doc"};
    // Copies come out collated, W1 W2 W1 W2, inside a single document.
    for (int copy = 0; copy < 2; ++copy)
        for (const Log* p : std::vector<const Log*>{&page1, &page2})
            golden.insert(golden.end(), p->begin(), p->end());
    golden.push_back("EndDocument");
    EXPECT_EQ(mPainter.log, golden);
}

}  // namespace
