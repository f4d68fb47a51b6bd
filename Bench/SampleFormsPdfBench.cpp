// 1,000 filled W-2 copies (2,000 pages) gathered in print order and printed
// through the print-forms driver and the print layer's PDF painter into one
// PDF in memory, beside the same page contents written through the PDF pages
// directly (recorded once from the driver's run): the cost of the image layer
// over the writer's. The forms are gathered as the host gathers its employee
// list (print mode 4); each run first shows the document holds two pages per
// W-2 before anything is timed.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace {

// Two benchmarks share one employer that is built on first use. One runs the print driver through
// a PDF painter into a fresh document on every pass. The other lets the driver run once into a
// document that keeps its line, box, text and shared-drawing calls as closures, then replays these
// on real PDF pages. Both pass through Expected before their timed loop, so a run that lacks forms
// or pages is skipped with an error.
constexpr uint16_t kCopies = 1000;
constexpr uint32_t kPagesPerCopy = 2;

// Member order matters: the initialisers of entity and set use the members above them. Destruction
// runs the other way, so the entity goes before the world that made it.
struct Employer {
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, kCopies);
};

Employer& Shared()
{
    // Built on the first call, so filling 1,000 copies costs only the first caller; both
    // benchmarks call this before their loop.
    static Employer employer;
    return employer;
}

// The W-2 copies in print order, as the host's employee list gathers them.
void Gather(zpMoveableArrayList& out)
{
    zipCWFPnc nc;
    zpMoveableArrayList all(kCopies + 8, 64);
    zpError error(0);
    nc.GetFormsForMode(error, all, Shared().set, 4, 0);
    employerbench::Check(error, "gathering");
    for (uint16_t i = 0; i < all.GetCount(); ++i) {
        // The cast is unchecked, so the list must hold nothing but forms.
        auto* form = static_cast<zccForm*>(all.GetAt(i));
        // The list may hold other forms too. Expected counts on this filter: 1,000 copies must
        // give exactly 1,000 entries.
        if (form->GetFormID() == zctFormID("W2"))
            out.Add(form);
    }
}

// One run of the driver into the painter; the run's status.
Error_t_t PrintThrough(zPainterBase& painter)
{
    zpMoveableArrayList forms(kCopies + 8, 64);
    // Gathering belongs to each driver run, so its time counts in BM_DriverIntoPdf but not in the
    // replay.
    Gather(forms);
    zPrintFormsOptions options;
    zPrintOutcome outcome;
    // The constructor does the whole run: outcome is read straight after it, with no further call.
    // The list and the painter are passed by address and must outlive it.
    zPrintForms run(outcome, &forms, &painter, nullptr, "W-2", 0, &options);
    return outcome.GetStatus().GetCode();
}

// --- the recording: every page call of the driver's run, replayed later on a real page ---
using PageCall = std::function<void(zpError&, zpdfPage&)>;

class RecordingPage : public zpdfPage {
public:
    RecordingPage(int32_t number, std::vector<PageCall>& calls) : mNumber(number), mCalls(calls) {}
    int32_t GetPageNumber() const override { return mNumber; }
    zpError EndPage(zpError& e) override { return e; }
    zpError DrawLine(zpError& e, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t code, uint16_t dashed,
                     uint8_t grey, uint16_t horizontal, int16_t length) override
    {
        // Captured by value, because the closure runs long after the arguments of this call are
        // gone. The real page comes in as a parameter at replay.
        mCalls.push_back([=](zpError& r, zpdfPage& p) { p.DrawLine(r, x1, y1, x2, y2, code, dashed, grey, horizontal, length); });
        return e;
    }
    zpError FillBox(zpError& e, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t c, uint16_t tenths) override
    {
        mCalls.push_back([=](zpError& r, zpdfPage& p) { p.FillBox(r, x, y, w, h, c, tenths); });
        return e;
    }
    zpError DrawBitmap(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const uint8_t*, uint32_t,
                       const char*) override
    {
        return e;
    }
    zpError DrawImageFile(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const char*) override
    {
        return e;
    }
    zpError DrawImageData(zpError& e, int16_t, int16_t, uint16_t, uint16_t, uint16_t, const uint8_t*,
                          uint16_t) override
    {
        return e;
    }
    zpError DrawTextRuns(zpError& e, int16_t l, int16_t t, int16_t r, int16_t b, uint16_t n,
                         const zTextStyleIndex* styles, uint8_t alignment, uint8_t leader, const char* const* texts,
                         const uint16_t* lengths, uint16_t noMargin, uint16_t shrink, uint8_t colour) override
    {
        // The styles and texts arrive as the caller's arrays, so their contents are copied;
        // keeping the pointers would leave the replay reading dead memory.
        std::vector<zTextStyleIndex> s(styles, styles + n);
        std::vector<std::string> words;
        // Each text is cut to its given length and need not end in a null: "Wages" with length 3
        // is kept as "Wag". A null text is kept as an empty string of length 0.
        for (uint16_t i = 0; i < n; ++i)
            words.emplace_back(texts[i] ? texts[i] : "", texts[i] ? lengths[i] : 0);
        mCalls.push_back([=](zpError& err, zpdfPage& p) {
            // The pointer arrays are rebuilt at each replay from the closure's own strings.
            // Pointers taken while recording would refer to the local words, which end with that
            // call.
            std::vector<const char*> tx;
            std::vector<uint16_t> len;
            for (const std::string& w : words) {
                tx.push_back(w.c_str());
                len.push_back(uint16_t(w.size()));
            }
            p.DrawTextRuns(err, l, t, r, b, n, s.data(), alignment, leader, tx.data(), len.data(), noMargin, shrink,
                           colour);
        });
        return e;
    }
    void GetTextRunsWidth(int16_t& w, uint16_t, const char* const*, const uint16_t*, const zTextStyleIndex*) override
    {
        w = 0;
    }
    zpError DrawBoxText(zpError& e, int16_t l, int16_t t, int16_t r, int16_t b, uint16_t border,
                        const zTextStyleIndex& style, uint32_t alignment, const char* text, uint16_t shrink,
                        uint8_t colour, uint16_t fill) override
    {
        const std::string copy = text ? text : "";
        // A std::string cannot hold null, so this flag keeps null and empty text apart and the
        // replay passes nullptr again.
        const bool none = text == nullptr;
        mCalls.push_back([=](zpError& err, zpdfPage& p) {
            p.DrawBoxText(err, l, t, r, b, border, style, alignment, none ? nullptr : copy.c_str(), shrink, colour,
                          fill);
        });
        return e;
    }
    zpError DrawWatermark(zpError& e, const zTextStyleIndex&, const zpdfCLibWatermark&) override { return e; }
    zpError SetSharedDrawing(zpError& e, bool shared) override
    {
        // Recorded in line with the drawing calls, so the replay switches sharing at the same
        // point in the page.
        mCalls.push_back([=](zpError& r, zpdfPage& p) { p.SetSharedDrawing(r, shared); });
        return e;
    }

private:
    int32_t mNumber;
    std::vector<PageCall>& mCalls;
};

// A document that records its pages' calls (with a real font manager for the measuring).
class RecordingDocument : public zpdfDocument {
public:
    std::vector<std::vector<PageCall>> pages;
    zpError Close(zpError& e) override { return e; }
    zpdfPage* NewPage(zpError&, uint16_t, uint32_t) override
    {
        // Growing the outer vector can move the inner ones and leave the current page's reference
        // stale. The next statement replaces that page, so a page pointer must not be used after
        // another NewPage. Numbers are taken after the append and start at 1.
        pages.emplace_back();
        mPage = std::make_unique<RecordingPage>(int32_t(pages.size()), pages.back());
        return mPage.get();
    }
    // Only the newest page is kept, so the index is ignored; null before the first NewPage.
    zpdfPage* GetPage(zpError&, uint32_t) override { return mPage.get(); }
    uint32_t GetPageCount() override { return uint32_t(pages.size()); }
    void MeasureText(uint16_t& width, uint32_t length, const char* text, const zTextStyleIndex& style) override
    {
        // Adding 0.5 before the cast rounds to the nearest unit: 12.4 gives 12 and 12.6 gives 13.
        // Empty or null text is 0 without asking the fonts.
        width = length && text ? uint16_t(mFonts.GetTextWidth(uint16_t(style.GetStyle()), text, length) + 0.5) : 0;
    }
    zpError AddBookmark(zpError& e, const char*, zpdfPage*) override { return e; }
    zpError WriteTo(zpError& e, zosStream&) override { return e; }

private:
    std::unique_ptr<RecordingPage> mPage;
    zpdfCLibFontManager mFonts;
};

// Every W-2 gathered, and the document of one untimed run has its two pages each.
bool Expected(benchmark::State& state, uint32_t pages)
{
    zpMoveableArrayList forms(kCopies + 8, 64);
    Gather(forms);
    if (forms.GetCount() != kCopies) {
        state.SkipWithError(("gathered " + std::to_string(forms.GetCount()) + " W-2s, not 1000").c_str());
        return false;
    }
    // 1,000 copies of 2 pages make 2,000. On false the state is already marked as skipped and the
    // caller must return without entering its loop.
    if (pages != kCopies * kPagesPerCopy) {
        state.SkipWithError(("the document has " + std::to_string(pages) + " pages, not 2000").c_str());
        return false;
    }
    return true;
}

// One untimed run of the driver into a PDF document: its page count.
uint32_t DriverPages()
{
    zpdfCLibDocumentOptions options;
    zpError e(kNoError);
    zpdfCLibDocument document(e, options);
    // Declared after the document it points to, so it is destroyed first.
    zflPDFPainter painter(e, &document);
    // The close is tried only after a good run. A failure returns 0 pages, which Expected then
    // reports as a wrong count.
    if (PrintThrough(painter) != 0 || document.Close(e).IsError())
        return 0;
    return document.GetPageCount();
}

void BM_DriverIntoPdf(benchmark::State& state)
{
    Shared();
    if (!Expected(state, DriverPages()))
        return;
    // Overwritten on each pass, so the counters show the last document, not a sum.
    uint32_t bytes = 0, pages = 0;
    for (auto _ : state) {
        zpdfCLibDocumentOptions options;
        zpError e(kNoError);
        zpdfCLibDocument document(e, options);
        zflPDFPainter painter(e, &document);
        if (PrintThrough(painter) != 0 || document.Close(e).IsError()) {
            state.SkipWithError("the print run failed");
            break;
        }
        document.GetSize(e, bytes);
        pages = document.GetPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_DriverIntoPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SamePagesThroughThePages(benchmark::State& state)
{
    Shared();
    RecordingDocument recorded;
    {
        // This scope ends the painter before the replay; the recorded calls stay in the document.
        zpdfPainter painter(&recorded);
        if (PrintThrough(painter) != 0) {
            state.SkipWithError("the recording run failed");
            return;
        }
    }
    if (!Expected(state, uint32_t(recorded.pages.size())))
        return;
    long bytes = 0;
    for (auto _ : state) {
        // The cpdf calls take no document handle, so they all act on one current document: it is
        // opened and set up first, finalized after the last page, and closed only once its length
        // has been read.
        cpdf_open(0);
        cpdf_setErrorHandler(nullptr);
        cpdf_enableCompression(1);
        cpdf_init();
        zpdfCLibFontManager fonts;
        zpError e(kNoError);
        int32_t number = 0;
        for (const std::vector<PageCall>& calls : recorded.pages) {
            // Pages are numbered from 1 in recorded order, and each is ended before the next is
            // made.
            zpdfCLibPage page(e, ++number, 0, &fonts);
            for (const PageCall& call : calls)
                call(e, page);
            page.EndPage(e);
        }
        cpdf_finalizeAll();
        cpdf_getBufferForPDF(&bytes);
        cpdf_close();
    }
    state.counters["pages"] = double(recorded.pages.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SamePagesThroughThePages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
