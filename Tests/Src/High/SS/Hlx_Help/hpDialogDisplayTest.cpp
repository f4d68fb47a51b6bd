// The help window on a real display: the suite's own Xvfb shows it with its
// tabs, and the text its page laid out is in the window's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Hlx_Help/hpDialog.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"
#include "Src/High/SS/Hlx_Help/hpMenu.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Tests/App/Host/displayDriver.h"
#include "Tests/Src/High/SS/Hlx_Help/hhHelpWorld.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// Opens the help window on an X display and checks that its page text can be seen. The fixture
// loads the sample form set, builds a document with a real help menu and starts the display before
// the application. The test then shows a topic, waits until the window is mapped, and compares the
// tabs. Last, it takes the layout of the first text line and reads those pixels back from the
// server. Mapping and drawing happen later than the calls that cause them, so both are waited for
// with a time limit.
class HelpWindowOnDisplay : public hhtest::HelpWorld {
protected:
    void SetUp() override
    {
        hhtest::HelpWorld::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        // The display has to run before the application is initialised, so that the windows are
        // created on it.
        ASSERT_TRUE(x.Start());
        app = std::make_unique<aftest::TestApp>();
        ASSERT_TRUE(app->InitInstance());
        Load({{"ht.tpl", hhtest::HelpSet()}}, "HT");
        zpError error(0);
        // The cache files are brought up to date first; the registry opened on the same folder
        // then finds the form set's help in them.
        zhhFormSetCache::UpdateAll(error, mCache, *mTemplates);
        ASSERT_EQ(error.GetCode(), 0);
        registry = std::make_unique<zhhFormSetCache>(error, mCache);
        document = std::make_unique<aftest::TestDocument>();
        menu = new zhpMenu(document.get(), 1, registry.get());
        // The document's target list takes the menu. The fixture keeps only a bare pointer and
        // does not delete it.
        document->GetCommandTargets().Add(error, menu);
        menu->SetFormSet(error, mSet.get());
        ASSERT_EQ(error.GetCode(), 0);
    }
    void TearDown() override
    {
        zhpDialog::CloseHelpWindow();
        // Closing the window is only a request, finished while messages run. The wait is skipped
        // when no display backend exists, for example after a failed start, since there is nothing
        // to pump.
        if (fvplatform::CurrentDisplayBackend() != nullptr)
            x.PumpUntil([] { return zhpDialog::GetHelpWindow() == nullptr; }, 3000);
        document.reset();
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
        }
        app.reset();
        harness.reset();
        x.Stop();
        // The registry goes after the document, because the menu in that document was built with a
        // pointer to it.
        registry.reset();
        hhtest::HelpWorld::TearDown();
    }

    std::set<uint32_t> ColoursOnServer(HWND child, const RECT& inClient) { return x.ColoursOnServer(child, inClient); }

    fvtest::DisplayDriver x;
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<aftest::TestApp> app;
    std::unique_ptr<zhhFormSetCache> registry;
    std::unique_ptr<aftest::TestDocument> document;
    zhpMenu* menu = nullptr;
};

} // namespace

TEST_F(HelpWindowOnDisplay, MapsWithItsFourTabsAndDrawsThePageText)
{
    zhpHelpContentName topic("Alpha");
    topic.SetFormSetName(zpString("HT"));
    zpError error(0);
    zhpDialog::ShowHelpTopic(error, topic, khpProgramHelpPage, menu);
    ASSERT_EQ(error.GetCode(), 0);
    zhpDialog* window = zhpDialog::GetHelpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(x.PumpUntil([&] { return fvplatform::X11WindowOf(window->m_hWnd) != 0; }))
        << "the help window was not mapped";
    ASSERT_EQ(window->GetTabStrip().GetCount(), 4);
    std::vector<std::string> titles;
    for (uint16_t i = 0; i < window->GetPageCount(); ++i)
        titles.push_back(window->GetPage(i)->GetTitleText().GetText());
    EXPECT_EQ(titles, (std::vector<std::string>{" Tax Help ", "  Government Instructions  ", " Cross-Reference ",
                                                 " Program Help "}));

    zhpPage* page = window->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    zhpView* view = page->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetImage(), nullptr);
    // The first line's elements, where the view draws them.
    const zhpScreenImage* image = view->GetImage();
    ASSERT_GT(image->GetElementCount(), 0);
    // Elements that share the first element's y form the first line. Empty elements are skipped,
    // as they cover no pixels to look at.
    const int32_t firstY = image->GetElement(0)->y;
    std::vector<RECT> line;
    for (uint16_t i = 0; i < image->GetElementCount(); ++i) {
        const zhbTextElement* e = image->GetElement(i);
        if (e->y != firstY || e->width <= 0 || e->height <= 0)
            continue;
        const int32_t left = view->GetLeftMargin() + e->x;
        // Image coordinates become client coordinates: the margin is added and the scrolled
        // distance taken off. With a top margin of 4, an offset of 0 and y 10, the element would
        // start at 14.
        const int32_t top = view->GetTopMargin() - view->GetVerticalOffset() + e->y;
        line.push_back(RECT{left, top, left + e->width, top + e->height});
    }
    ASSERT_FALSE(line.empty());
    // Drawn text: within those rectangles more than the background colour shows.
    EXPECT_TRUE(x.PumpUntil(
        [&] {
            // Colours from all rectangles of the line go into one set. A page not yet drawn shows
            // a single background colour, so a second colour means that text has arrived.
            std::set<uint32_t> colours;
            for (const RECT& r : line)
                for (uint32_t c : ColoursOnServer(view->m_hWnd, r))
                    colours.insert(c);
            return colours.size() > 1;
        },
        10000))
        << "the first line of the page is not drawn";
}
