// A classic form view repainting a form whose current table scrolls in place:
// the table handler's frame comes back with every paint.
#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/EditWnd/weDLTHnd.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

// Field numbers follow the order of the fields element below. Table TN has field 2 as both its
// first and its last field, so OPEN is its single column.
enum : uint16_t { kX = 1, kOpen = 2 };

// TN: 4 lines shown, no row limit, framed.
const char kFramedFields[] = R"(<fields id="1900"><field id="X" kind="7"/><field id="OPEN" kind="7" flags="0x40"/></fields>
  <tables id="2000"><table id="TN" first="2" last="2" rows="65520" label="1"/></tables>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="65000" table="0"/>
    <tableOrder value="2">2</tableOrder></tabOrder>
  <tableAttributes id="2165"><table index="1" rows="1" frame="1"/></tableAttributes>)";

// The block shows rows 1 to 4, 20 high each in a height of 80. It starts at x 40 and y 100, which
// leaves blank paper beside and above it for the frame's bars.
const char kFramedImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="1100"><field ref="X"/><fieldArray ref="TN"/></subPage>
  <fieldImage field="X" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="OPEN" x="0" y="0" width="100" height="20" style="1"/>
  <block table="TN" x="40" y="100" width="200" height="80" first="1" last="4" stacked="1"/>
  <navigation/>
</image>)";

class FramedTableViewTest : public tftest::FormWorld {
protected:
    // Adds form FR to the templates the world writes; the test finds it again with Top("FR").
    std::string ExtraHomes() const override
    {
        return fvtest::FormHome(9, "FR", "V", 5, 1, std::string(kFramedFields) + kFramedImage, "copyType=\"1\"");
    }
    static zweStandardDLTHandler* Handler(ztfClassicFormView* view)
    {
        // Null when the view has no editor factory or its handler is of another type, so callers
        // check the result before use.
        return view->GetEditorFactory()
                   ? dynamic_cast<zweStandardDLTHandler*>(view->GetEditorFactory()->GetDLTHandler())
                   : nullptr;
    }
    // The table's rectangle in the view, while the table is current.
    static CRect TableRect(zweStandardDLTHandler* handler)
    {
        zfvTable* table = handler->GetActiveTable();
        zDeviceRect r{};
        zpError e(kNoError);
        // Without a current table the result is an empty rectangle. The test therefore measures
        // once at the start, before a step leaves the table.
        if (table == nullptr || table->GetImage()->GetFieldArrayDeviceRect(e, table->GetTableIndex(), r).IsError())
            return CRect(0, 0, 0, 0);
        // The device rectangle carries a width and a height, while CRect wants the right and
        // bottom edges.
        return CRect(r.left, r.top, r.left + r.width, r.top + r.height);
    }
    // Whites the view out and lets it paint itself again.
    static void Repaint(ztfClassicFormView* view)
    {
        HDC dc = ::GetDC(view->m_hWnd);
        RECT client{};
        ::GetClientRect(view->m_hWnd, &client);
        ::PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
        ::ReleaseDC(view->m_hWnd, dc);
        // The window was whitened first, so a black pixel can only come from this paint and not
        // from an earlier one. UpdateWindow paints at once, before the caller reads pixels.
        view->InvalidateRect(nullptr, TRUE);
        view->UpdateWindow();
    }
    static COLORREF Pixel(ztfClassicFormView* view, int x, int y)
    {
        HDC dc = ::GetDC(view->m_hWnd);
        const COLORREF colour = ::GetPixel(dc, x, y) & 0xFFFFFF;
        ::ReleaseDC(view->m_hWnd, dc);
        return colour;
    }
};

TEST_F(FramedTableViewTest, ARepaintDrawsTheCurrentTablesFrameUnlessItIsSuspendedOrLeft)
{
    zccValueForm* form = Top("FR");
    ASSERT_NE(form, nullptr);
    ztfClassicFormView* view = Make(frame_, form);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Go(view, kOpen, 1).IsOK());
    zweStandardDLTHandler* handler = Handler(view);
    ASSERT_NE(handler, nullptr);
    const CRect table = TableRect(handler);
    ASSERT_FALSE(table.IsRectEmpty());
    // One pixel inside the left bar and one inside the top bar, both outside the table.
    const POINT left{table.left - 1, table.CenterPoint().y};
    // The table starts at its left and top edges, so one pixel less on either axis lies outside
    // it, where only the frame can be black.
    const POINT top{table.CenterPoint().x, table.top - 1};
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);

    // The steps share one view and build on each other: "resumed" needs the suspension before it,
    // and the last one leaves the table for good.
    struct Step {
        const char* what;
        void (*act)(ztfClassicFormView*, zweStandardDLTHandler*);
        COLORREF expected;
    } steps[] = {
        {"current table", [](ztfClassicFormView*, zweStandardDLTHandler*) {}, black},
        {"suspended", [](ztfClassicFormView*, zweStandardDLTHandler* h) { h->SetSuspended(true); }, white},
        {"resumed", [](ztfClassicFormView*, zweStandardDLTHandler* h) { h->SetSuspended(false); }, black},
        {"left for a plain field", [](ztfClassicFormView* v, zweStandardDLTHandler*) { Go(v, kX); }, white},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(view, handler);
        Repaint(view);
        EXPECT_EQ(Pixel(view, left.x, left.y), step.expected);
        EXPECT_EQ(Pixel(view, top.x, top.y), step.expected);
    }
}

} // namespace
