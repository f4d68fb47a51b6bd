// Scrolling the sample W-2 in the form view at 100 %: a one-line scroll
// (the window's pixels moved and the uncovered strip painted) beside a full
// repaint of the client area, directly and through a memory bitmap. The line
// scroll is meant to take at most a quarter of the full repaint, and the
// buffered repaint at most 1.3 times the direct one.
#include <benchmark/benchmark.h>

#include <memory>

#include "Bench/EmployerFixture.h"
#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Src/Win/TF/TaxFrame/tfTxView.h"

namespace {

const char* const kFontFiles[] = {"jv2_p.ttf",  "jv2_b.ttf",   "jv2_i.ttf",   "jv2c_p.ttf", "jv2c_b.ttf",
                                  "jv2c_i.ttf", "jv2pi_p.ttf", "ocra2_p.ttf", "ocrbmt.ttf"};

// The view of one filled W-2 in a window shorter than the form.
struct Scene {
    Scene()
    {
        for (const char* name : kFontFiles)
            AddFontResourceA(fvplatform::gdi::FormFontPath(name).c_str());
        zwdSetFormFontsInstalled(true);
        zctForm* w2 = world.GetList()->GetFormSetTemplateList()->FindFormSet(employerbench::kFormSetID)->FindForm(
            zctFormID("W2"));
        form = zccValueForm::DynamicCast(static_cast<zccForm*>(set->FindFormByTemplate(w2, 1)));
        host = new CFrameWnd;
        host->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600));
        zpError e(0);
        // Fit width 0 never fits: the image keeps its 100 %.
        view = new ztfTaxFormView(e, nullptr, form, true, true, 0, false, true, RECT{12, 12, 12, 12}, false);
        employerbench::Check(e, "the view");
        if (!view->CreateView(host, "", 0, CRect(0, 0, 780, 240), 1, nullptr))
            throw std::runtime_error("no view window");
        harness.Pump();
    }
    ~Scene()
    {
        host->DestroyWindow();
        zwdSetFormFontsInstalled(false);
        for (const char* name : kFontFiles)
            RemoveFontResourceA(fvplatform::gdi::FormFontPath(name).c_str());
    }
    fvplatform::Harness harness;
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity = world.NewEntity();
    zccValueFormSet* set = world.Fill(*entity, 1);
    zccValueForm* form = nullptr;
    CFrameWnd* host = nullptr;
    ztfTaxFormView* view = nullptr;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_LineScroll(benchmark::State& state)
{
    ztfTaxFormView* view = TheScene().view;
    view->SetDoubleBuffered(false);
    const int line = view->GetLineStep().cy;
    int y = 0;
    for (auto _ : state) {
        y = y == 0 ? line : 0;
        zpError e(0);
        view->ScrollTo(e, 0, y, ktfBarVert);
        view->UpdateWindow();
    }
    state.counters["line"] = line;
}
BENCHMARK(BM_LineScroll);

void FullRepaint(benchmark::State& state, bool buffered)
{
    ztfTaxFormView* view = TheScene().view;
    view->SetDoubleBuffered(buffered);
    for (auto _ : state) {
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
    view->SetDoubleBuffered(false);
}

void BM_FullRepaintDirect(benchmark::State& state) { FullRepaint(state, false); }
BENCHMARK(BM_FullRepaintDirect);

void BM_FullRepaintBuffered(benchmark::State& state) { FullRepaint(state, true); }
BENCHMARK(BM_FullRepaintBuffered);

}  // namespace
