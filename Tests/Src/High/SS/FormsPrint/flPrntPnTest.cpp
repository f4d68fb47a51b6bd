// The print factory, the print session around a printed document and the
// print painter: positions moved by the print offset and the smallest size a
// field's value prints in, on a recording printer context.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Src/High/SS/FormsPrint/flPrtDlg.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Tests/Platform/Gdi/GdiFormFonts.h"
#include "Tests/Src/High/SS/FormsPrint/flPrintFixture.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"

namespace {

using fltest::PrintWorld;

// Covers three things: which dialog and painter the factory hands out, what a print session does
// to the main window and the abort dialog, and where and how large the print painter draws. The
// session tests look at real windows through the harness. The painter tests draw on recording
// contexts and read the recorded calls back as text, often with a plain zwPainter and a
// zflPrintPainter on two equal contexts, so that equal recordings mean equal drawing. Recordings
// grow with each call, so they are cleared before the part that is compared.
TEST_F(PrintWorld, TheFactoryGivesThePayrollDialogOnlyForItsTemplate)
{
    Build();
    MakeJob();
    zflFactory* factory = job->GetFactory();
    for (uint16_t id : {uint16_t(12007), uint16_t(12003), uint16_t(12005), uint16_t(1)}) {
        // The error starts as 25, so the IsOK below shows that the factory resets it itself.
        zpError err(25);
        std::unique_ptr<zflPrintDialog> dialog(factory->CreatePrintDialog(err, id, job.get()));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(err.IsOK());
        // Checked in both directions: 12007 must give the payroll class, and 12003, 12005 and the
        // odd id 1 must not, though they still get a dialog.
        EXPECT_EQ(dynamic_cast<zflPrintPayrollDialog*>(dialog.get()) != nullptr, id == 12007) << id;
        // Compares addresses: the dialog has to edit the job's own settings, because a copy would
        // lose the user's answers.
        EXPECT_EQ(dialog->GetSettings(), &job->GetSettings());
        EXPECT_EQ(dialog->GetTemplateId(), id);
    }
    zpError err(25);
    std::unique_ptr<zflPrintPainter> painter(factory->CreatePrintPainter(err));
    ASSERT_NE(painter, nullptr);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(painter->GetFactory(), factory);
    // This minimum is what the fitting tests below rely on: at 100 dpi, 6 points are 6 * 100 / 72
    // = 8.3, taken as 8 units.
    EXPECT_EQ(painter->GetMinimumPoints(), 6);
}

TEST_F(PrintWorld, ASessionDisablesTheMainWindowShowsTheAbortDialogAndUndoesBoth)
{
    MakeMainWindow();
    zflFactory factory;
    // The abort flag is raised first, so that the 0 read after Start proves that Start clears it
    // and an old cancel cannot stop a new run.
    zafSetPrintUserAbort();
    {
        // The session sits in a block of its own because its destructor is what closes the dialog
        // and enables the window again; the checks after the block see that result.
        zflPrintSession session(&factory);
        zpError err(kNoError);
        session.Start(err, nullptr);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(zafGetPrintUserAbort(), 0);
        EXPECT_FALSE(main->IsWindowEnabled());
        ASSERT_NE(zflPrintSession::GetAbortDialog(), nullptr);
        EXPECT_NE(harness->FindByText("Sending your form(s) to the printer..."), nullptr);
        EXPECT_EQ(fvplatform::WindowText(zflPrintSession::GetAbortDialog()->m_hWnd), "Printing Form(s)");
    }
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(zflPrintSession::GetAbortDialog(), nullptr);
    EXPECT_EQ(harness->FindByText("Sending your form(s) to the printer..."), nullptr);
}

TEST_F(PrintWorld, AMainWindowDisabledBeforePrintingStaysDisabled)
{
    MakeMainWindow();
    main->EnableWindow(FALSE);
    zflFactory factory;
    {
        zflPrintSession session(&factory);
        zpError err(kNoError);
        session.Start(err, nullptr);
        EXPECT_TRUE(err.IsOK());
        // The session remembers how it found the window. Here that is 0, so its end must restore
        // "disabled" and not simply enable the window.
        EXPECT_EQ(session.WasMainWindowEnabled(), 0u);
    }
    EXPECT_FALSE(main->IsWindowEnabled());
}

TEST_F(PrintWorld, CancelInTheAbortDialogIsWhatThePainterReports)
{
    MakeMainWindow();
    zflFactory factory;
    // Declared before the session, so it is destroyed after it; the session is given the painter's
    // address in Start.
    zflPrintPainter painter(&factory);
    zflPrintSession session(&factory);
    zpError err(kNoError);
    session.Start(err, &painter);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(painter.CheckAbort(), 0);
    // The click goes to the dialog alone. The painter is told nothing directly, so the 1 below can
    // come only by way of the abort dialog.
    EXPECT_TRUE(harness->ClickItem(zflPrintSession::GetAbortDialog()->m_hWnd, IDCANCEL));
    EXPECT_EQ(painter.CheckAbort(), 1);
}

// A factory without an abort dialog: the session stops with the factory's error.
class NoDialogFactory : public zflFactory {
public:
    zafPrintAbortDlg* CreatePrintAbortDialog(zpError& rError) override
    {
        // The null dialog comes with an error set, and Start has to hand that very code to its
        // caller.
        rError = zpError(kflErrNoMemory);
        return nullptr;
    }
};

TEST_F(PrintWorld, ASessionWithoutAnAbortDialogGivesTheFactorysError)
{
    NoDialogFactory factory;
    zflPrintSession session(&factory);
    zpError err(kNoError);
    session.Start(err, nullptr);
    EXPECT_EQ(err.GetCode(), kflErrNoMemory);
    EXPECT_EQ(zflPrintSession::GetAbortDialog(), nullptr);
}

// ---- the print painter on a recording printer context ----

constexpr uint32_t kStyle10 = 2;  // 10 points

zTextStyleIndex Style(uint32_t n)
{
    zTextStyleIndex s;
    // Selects the style by number in a fresh index, so each draw gets its own style object.
    s.SetStyle(n, 1);
    return s;
}

// The form fonts are registered for the whole program (GdiFormFonts.h); the
// form-font table is handed out only while a test prints.
class PrintPainterTest : public PaintingFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the fonts are switched on, and TearDown goes the other
        // way round.
        PaintingFixture::SetUp();
        zwdSetFormFontsInstalled(true);
    }
    void TearDown() override
    {
        // Painters and contexts live until the fixture object is destroyed, which is after this
        // function. The painters are therefore detached here, while the base fixture is still up.
        for (auto& p : painters)
            p->AttachDC(nullptr);
        zwdSetFormFontsInstalled(false);
        PaintingFixture::TearDown();
    }
    // A painter of the kind on a recording printer context of its own.
    template <class Painter, class... Args>
    Painter& Make(HDC& dc, Args&&... args)
    {
        fvplatform::gdi::RecordingOptions o;
        o.printer = true;
        // The resolution fixes the font heights the tests expect: 72 points are 100 units, so the
        // 6 point minimum becomes 8.
        o.dpi = 100;
        dc = fvplatform::gdi::CreateRecordingDC(o);
        // Held through unique_ptr so that the context keeps its address when the vector grows; the
        // painter is given a raw pointer to it.
        contexts.push_back(std::make_unique<zwPrintDeviceContext>());
        contexts.back()->Attach(dc);
        auto painter = std::make_unique<Painter>(std::forward<Args>(args)...);
        // Taken before the move below. Only the owning pointer moves into the vector, so the
        // reference stays good.
        Painter& out = *painter;
        out.SetPrintDeviceContext(contexts.back().get());
        painters.push_back(std::move(painter));
        // Drops what attaching and setting up have recorded, so that a test starts from an empty
        // recording.
        fvplatform::gdi::ClearRecording(dc);
        return out;
    }
    // Position, height and the 10 point style are fixed; tests vary only text, width and kind. The
    // error is returned unchecked so that two painters can be compared by their codes.
    static zpError Text(zwPainter& p, const char* text, int16_t width, uint8_t kind)
    {
        zpError e(kNoError);
        p.DrawText(e, 10, 10, width, 20, 0, 0, Style(kStyle10), kind, 0, 0x0002, 0, 0, 0, text, 1);
        return e;
    }
    // The text of the one TextOut of a recording.
    static std::string Drawn(HDC dc)
    {
        auto out = Calls(dc, "TextOut");
        // EXPECT and not ASSERT, since ASSERT needs a void function; the empty case is therefore
        // handled before out[0] is read.
        EXPECT_EQ(out.size(), 1u);
        if (out.empty())
            return "(none)";
        // The text must stand last in the entry, in quotes. For x "ab", with 6 characters and the
        // quote at 2, it takes 6 - 2 - 2 = 2 characters from position 3, which is ab. An empty
        // text gives 0 characters.
        const size_t quote = out[0].find('"');
        return out[0].substr(quote + 1, out[0].size() - quote - 2);
    }
    // Fitting may select several sizes on its way down, so the last selection counts. The entry
    // ends in the font height, which is negative: -7 is smaller type than -8. Callers rule out
    // "(none)" before they parse the number.
    static std::string LastFont(HDC dc)
    {
        auto fonts = Calls(dc, "SelectFont Melkaran II ");
        return fonts.empty() ? std::string("(none)") : fonts.back();
    }

    // Members are destroyed from the bottom up: painters first, then the contexts they point to,
    // and last the factory whose address they were given.
    zflFactory factory;
    std::vector<std::unique_ptr<zwPrintDeviceContext>> contexts;
    std::vector<std::unique_ptr<zwPainter>> painters;
};

// 44 characters without a place to break. In a box 60 units wide that leaves about 1.4 units a
// character, so the text has to shrink or be cut.
const char kLong[] = "EMPLOYERIDENTIFICATIONNUMBERWITHOUTANYSPACES";

TEST_F(PrintPainterTest, WithoutAMinimumTheFittingIsTheGdiPaintersOwn)
{
    HDC gdiDC = nullptr, printDC = nullptr;
    zwPainter& gdi = Make<zwPainter>(gdiDC, uint16_t(0));
    zflPrintPainter& print = Make<zflPrintPainter>(printDC, &factory);
    // Zero turns the lower limit off, which leaves the print painter with the inherited fitting
    // for whole values (kind 0) and cuttable ones (kind 7) alike.
    print.SetMinimumPoints(0);
    for (uint8_t kind : {uint8_t(0), uint8_t(7)}) {
        fvplatform::gdi::ClearRecording(gdiDC);
        fvplatform::gdi::ClearRecording(printDC);
        EXPECT_EQ(Text(gdi, kLong, 60, kind).GetCode(), Text(print, kLong, 60, kind).GetCode());
        EXPECT_EQ(fvplatform::gdi::GetRecording(gdiDC), fvplatform::gdi::GetRecording(printDC)) << int(kind);
        // The fit mode must read 0 after a draw, so that nothing of this value's fitting reaches
        // the next one.
        EXPECT_EQ(print.GetTextFitMode(), 0u);
    }
}

TEST_F(PrintPainterTest, AValueTheGdiPainterShrankBelowTheMinimumPrintsAtTheMinimumWhole)
{
    HDC gdiDC = nullptr, printDC = nullptr;
    zwPainter& gdi = Make<zwPainter>(gdiDC, uint16_t(0));
    zflPrintPainter& print = Make<zflPrintPainter>(printDC, &factory);
    Text(gdi, kLong, 60, 0);
    // The GDI painter goes below 6 points (8 units at 100 dpi) ...
    const std::string gdiFont = LastFont(gdiDC);
    ASSERT_NE(gdiFont, "(none)");
    // Greater than -8 means smaller than the minimum, for example -5. This proves that the box
    // really forces the plain painter below 6 points; otherwise the next check would show nothing.
    EXPECT_GT(std::stoi(gdiFont.substr(gdiFont.rfind(' ') + 1)), -8) << gdiFont;
    // ... the print painter stops there and prints every character.
    Text(print, kLong, 60, 0);
    EXPECT_EQ(LastFont(printDC), "SelectFont Melkaran II -8");
    // A value of kind 0 is not cut. At the minimum size it runs past the box rather than lose
    // characters.
    EXPECT_EQ(Drawn(printDC), kLong);
}

TEST_F(PrintPainterTest, ACuttableValueIsShortenedUntilItFitsPossiblyToNothing)
{
    HDC wideDC = nullptr, tinyDC = nullptr;
    zflPrintPainter& wide = Make<zflPrintPainter>(wideDC, &factory);
    zflPrintPainter& tiny = Make<zflPrintPainter>(tinyDC, &factory);
    Text(wide, kLong, 60, 7);
    EXPECT_EQ(LastFont(wideDC), "SelectFont Melkaran II -8");
    const std::string drawn = Drawn(wideDC);
    EXPECT_FALSE(drawn.empty());
    EXPECT_LT(drawn.size(), std::strlen(kLong));
    // The result must be a beginning of the value: characters are taken from the end, and none are
    // replaced.
    EXPECT_EQ(drawn, std::string(kLong).substr(0, drawn.size()));
    // One more character would not have fitted the box at the minimum size.
    HDC measure = tinyDC;
    SIZE more{}, now{};
    GetTextExtentPoint32A(measure, kLong, int(drawn.size()) + 1, &more);
    GetTextExtentPoint32A(measure, kLong, int(drawn.size()), &now);
    EXPECT_GT(more.cx, now.cx);
    // Kind 22 is cut too: in a box where the GDI painter found a tiny size
    // but not one character fits at the minimum, nothing is left.
    bool emptied = false;
    // The width at which this happens depends on the font's metrics, so widths 4 to 39 are tried
    // until one shows it.
    for (int16_t width = 4; width < 40 && !emptied; ++width) {
        // Drawn expects exactly one TextOut, so each try needs a fresh recording.
        fvplatform::gdi::ClearRecording(tinyDC);
        Text(tiny, "Wiiiiiiiiiiiiiiiiiiii", width, 22);
        // Both signs are needed: the text is empty and the font stands at the minimum. An emptied
        // value still makes its TextOut call, with nothing between the quotes.
        emptied = Drawn(tinyDC).empty() && LastFont(tinyDC) == "SelectFont Melkaran II -8";
    }
    EXPECT_TRUE(emptied);
}

TEST_F(PrintPainterTest, TextRunsMayShrinkBelowTheMinimum)
{
    HDC dc = nullptr;
    zflPrintPainter& print = Make<zflPrintPainter>(dc, &factory);
    zTextStyleIndex styles[1] = {Style(kStyle10)};
    const uint16_t lengths[1] = {uint16_t(std::strlen(kLong))};
    const char* texts[1] = {kLong};
    zFieldTextRuns runs;
    runs.runCount = 1;
    runs.runStyles = styles;
    runs.runLengths = lengths;
    runs.runTexts = texts;
    // Asks for the runs to be shrunk into the box. Unlike a DrawText value, they may end below 8
    // units.
    runs.fit = 1;
    zpError e(kNoError);
    print.DrawFieldText(e, 10, 10, 60, 20, runs);
    const std::string font = LastFont(dc);
    ASSERT_NE(font, "(none)");
    EXPECT_GT(std::stoi(font.substr(font.rfind(' ') + 1)), -8) << font;
    EXPECT_EQ(print.GetTextFitMode(), 0u);
}

TEST_F(PrintPainterTest, EveryDrawingCallIsMovedByThePrintOffset)
{
    HDC gdiDC = nullptr, printDC = nullptr;
    zwPainter& gdi = Make<zwPainter>(gdiDC, uint16_t(0));
    zflPrintPainter& print = Make<zflPrintPainter>(printDC, &factory);
    // Two different distances, so that exchanging x and y would show.
    print.SetPrintOffset(17, 29);
    static const uint8_t bits[8] = {0xF0, 0, 0x0F, 0, 0xF0, 0, 0x0F, 0};
    zTextStyleIndex styles[1] = {Style(kStyle10)};
    const uint16_t lengths[1] = {4};
    const char* texts[1] = {"Runs"};
    zFieldTextRuns runs;
    runs.runCount = 1;
    runs.runStyles = styles;
    runs.runLengths = lengths;
    runs.runTexts = texts;
    // Each call at (x, y) on the print painter against (x + 17, y + 29) on the GDI painter.
    const std::vector<std::pair<const char*, std::function<void(zwPainter&, int16_t, int16_t)>>> calls = {
        {"vertical line", [](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.DrawVerticalLine(e, x, y, 40, 1, 0, 0); }},
        {"horizontal line", [](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.DrawHorizontalLine(e, x, y, 40, 2, 1, 0); }},
        {"vertical grid line", [](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.DrawVerticalGridLine(e, x, y, 30, 1, 0, 0); }},
        {"horizontal grid line", [](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.DrawHorizontalGridLine(e, x, y, 30, 1, 0, 0); }},
        {"fill", [](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.FillBox(e, x, y, 25, 12, 3); }},
        {"bitmap", [](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.DrawBitmap(e, x, y, 100, 8, 4, bits); }},
        {"text", [](zwPainter& p, int16_t x, int16_t y) {
             zpError e(0);
             p.DrawText(e, x, y, 200, 20, 1, 0, Style(kStyle10), 0, 0, 0x0002, 0, 0, 0, "Wages", 1);
         }},
        {"runs", [&runs](zwPainter& p, int16_t x, int16_t y) { zpError e(0); p.DrawFieldText(e, x, y, 200, 20, runs); }},
    };
    for (const auto& [name, call] : calls) {
        fvplatform::gdi::ClearRecording(gdiDC);
        fvplatform::gdi::ClearRecording(printDC);
        // Both land on the same spot: the plain painter draws at 57, 89, and the print painter at
        // 40, 60 plus its offset of 17, 29.
        call(gdi, 40 + 17, 60 + 29);
        call(print, 40, 60);
        // Two empty recordings would also be equal, so the call must have drawn something.
        EXPECT_FALSE(fvplatform::gdi::GetRecording(printDC).empty()) << name;
        EXPECT_EQ(fvplatform::gdi::GetRecording(gdiDC), fvplatform::gdi::GetRecording(printDC)) << name;
    }
}

}  // namespace

namespace {

// A run that fails is ended as a document, not dropped at the spooler.
TEST_F(PrintPainterTest, AbortingEndsThePageAndTheDocument)
{
    HDC dc = nullptr;
    zflPrintPainter& painter = Make<zflPrintPainter>(dc, &factory);
    zpError err(kNoError);
    painter.StartDocument(err, "doc", 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // Opens a page as well, so that ending the run has two things to close: the page, then the
    // document.
    painter.StartPage(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // From here the recording holds only what AbortDocument does.
    fvplatform::gdi::ClearRecording(dc);
    EXPECT_EQ(zflPrintPainter::GetPrintBusyCount(), 1u);
    zpError aborted(55);
    // The returned error tells how the ending went; it does not repeat the 55 that was passed in.
    EXPECT_TRUE(painter.AbortDocument(aborted).IsOK());
    EXPECT_EQ(Calls(dc, "EndPage").size(), 1u);
    EXPECT_EQ(Calls(dc, "EndDoc").size(), 1u);
    // In GDI, AbortDoc would throw the spooled job away, while EndDoc lets the finished pages come
    // out.
    EXPECT_TRUE(Calls(dc, "AbortDoc").empty());
    EXPECT_EQ(zflPrintPainter::GetPrintBusyCount(), 0u);
}

// From a session's start to its end the print layer counts a job running.
TEST_F(PrintPainterTest, APrintJobCountsAsRunningUntilItsDocumentEnds)
{
    HDC dc = nullptr;
    zflPrintPainter& painter = Make<zflPrintPainter>(dc, &factory);
    // The count is static and shared by the painters, so a document left open by another test in
    // this process would show up here.
    EXPECT_EQ(zflPrintPainter::GetPrintBusyCount(), 0u);
    zpError err(kNoError);
    painter.StartDocument(err, "doc", 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(zflPrintPainter::GetPrintBusyCount(), 1u);
    // No page was ever started; ending the document alone must bring the count back.
    painter.EndDocument(err);
    EXPECT_EQ(zflPrintPainter::GetPrintBusyCount(), 0u);
}

}  // namespace
