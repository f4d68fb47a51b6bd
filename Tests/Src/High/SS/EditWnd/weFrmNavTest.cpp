// The form editor's navigation over a form whose tab order and image order
// differ: Tab walks the form model's tab order (past the second field group,
// around the ends, or only over flagged values), the arrows move over the
// image's geometry into, across and out of a table, and the image gives its
// own first and last field and what lies under a point.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

enum : uint16_t { kA = 1, kB = 2, kK = 3, kV = 4, kD = 5, kE = 6, kLate = 7 };

// The image's rows (a unit is a pixel at 100 %): A and B at 10, the table's
// five rows from 100 every 20 (K under A, V under B), D and E at 300. Tab
// order: A, B, LATE (of the second field group, with no image), the table,
// then E before D.
const char kNavFields[] = R"(<fields id="1900">
  <field id="A" kind="7"/><field id="B" kind="7"/><field id="K" kind="7" flags="0x40"/>
  <field id="V" kind="10" flags="0x40"/><field id="D" kind="7"/><field id="E" kind="7"/></fields>
  <fields id="1901"><field id="LATE" kind="7"/></fields>
  <tables id="2000"><table id="T" first="3" last="4" rows="5" label="1"/></tables>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="7" table="0"/>
    <entry field="65000" table="0"/><entry field="6" table="0"/><entry field="5" table="0"/>
    <tableOrder value="3">3 4</tableOrder></tabOrder>)";

const char kNavImage[] = R"(<image set="1" valueWidth="2" resolution="96 96" width="850">
  <subPage height="1100"><field ref="A"/><field ref="B"/><fieldArray ref="T"/><field ref="D"/><field ref="E"/></subPage>
  <fieldImage field="A" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="B" x="300" y="10" width="100" height="20" style="1"/>
  <fieldImage field="K" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="V" x="250" y="0" width="100" height="20" style="1"/>
  <fieldImage field="D" x="10" y="300" width="100" height="20" style="1"/>
  <fieldImage field="E" x="300" y="300" width="100" height="20" style="1"/>
  <block table="T" x="20" y="100" width="500" height="100" first="1" last="5" stacked="1"/>
  <navigation/>
</image>)";

struct Place {
    uint16_t field, index;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.field << "/" << p.index; }

// One step of Tab (or Shift+Tab) and where it lands.
struct Walk {
    Place from;
    bool backward;
    Place to;
    bool wrapped;
};

class FormNavigationTest : public tftest::FormWorld {
protected:
    std::string ExtraHomes() const override
    {
        return fvtest::FormHome(9, "N", "V", 9, 1, std::string(kNavFields) + kNavImage, "copyType=\"1\"");
    }
    void SetUp() override
    {
        tftest::FormWorld::SetUp();
        nav_ = Top("N");
        ASSERT_NE(nav_, nullptr);
        // One used row: Tab offers it and one more; the image shows all five.
        ASSERT_EQ(imgtest::SetValue(nav_, kK, 1, imgtest::TextValue("k")), 0);
        view_ = Make(frame_, nav_);
        ASSERT_NE(view_, nullptr);
        editor_ = view_->GetFormEditor();
        ASSERT_NE(editor_, nullptr);
    }
    void TearDown() override
    {
        if (view_ != nullptr && view_->m_hWnd)
            view_->DestroyWindow();
        tftest::FormWorld::TearDown();
    }
    // A value carrying the flag a skipping walk looks for.
    void Flag(uint16_t field, uint16_t row)
    {
        zpError e(kNoError);
        auto* value = new zccValue(e, 7, "f", 0);
        value->SetFlags(kweSkipMatchFlag);
        ASSERT_EQ(imgtest::SetValue(nav_, field, row, value), 0) << field;
    }
    // The place one arrow reaches from the current field; the start when it finds none.
    Place Arrow(const Place& from, uint16_t direction)
    {
        zpError e(kNoError);
        EXPECT_EQ(editor_->MoveToField(e, from.field, from.index, 0, 0), 1) << from << " " << e.GetCode();
        Place to = from;
        bool found = false;
        EXPECT_TRUE(editor_->FindFieldInDirection(e, direction, from.field, from.index, to.field, to.index, found)
                        .IsOK())
            << from << " " << e.GetCode();
        return found ? to : from;
    }

    template <size_t N>
    void ExpectWalks(const Walk (&walks)[N], bool skip)
    {
        for (const Walk& w : walks) {
            zpError e(kNoError);
            Place to{9, 9};
            bool found = false, wrapped = !w.wrapped;
            editor_->FindNextField(e, w.from.field, w.from.index, to.field, to.index, found, wrapped, w.backward, skip);
            ASSERT_TRUE(e.IsOK()) << w.from << " " << e.GetCode();
            EXPECT_TRUE(found) << w.from;
            EXPECT_EQ(to, w.to) << w.from << (w.backward ? " backward" : "");
            EXPECT_EQ(wrapped, w.wrapped) << w.from << (w.backward ? " backward" : "");
        }
    }

    zccValueForm* nav_ = nullptr;
    tftest::RecordingView* view_ = nullptr;
    zweFormEditor* editor_ = nullptr;
};

TEST_F(FormNavigationTest, TabWalksTheTabOrderPastTheSecondGroupAndWrapsAtTheEnds)
{
    const Walk cases[] = {
        {{kA, 0}, false, {kB, 0}, false},
        {{kB, 0}, false, {kK, 1}, false},   // LATE is passed over
        {{kK, 1}, false, {kV, 1}, false},
        {{kV, 1}, false, {kK, 2}, false},   // the row for a new entry
        {{kV, 2}, false, {kE, 0}, false},   // out of the table
        {{kE, 0}, false, {kD, 0}, false},   // tab order, not the image's
        {{kD, 0}, false, {kA, 0}, true},    // past the last: the first, wrapped
        {{kA, 0}, true, {kD, 0}, true},     // and back
        {{kK, 1}, true, {kB, 0}, false},    // LATE is passed over backwards too
        {{kE, 0}, true, {kV, 2}, false},    // into the table's last offered row
        {{kV, 5}, false, {kE, 0}, false},   // from a row Tab does not offer: on past the table
        {{0, 0}, false, {kA, 0}, false},    // from no field: the first
        {{0, 0}, true, {kD, 0}, false},
    };
    ExpectWalks(cases, false);
    zpError e(kNoError);
    Place first{}, last{};
    bool found = false;
    ASSERT_TRUE(editor_->FindFirstField(e, first.field, first.index, found, false, 0).IsOK());
    EXPECT_TRUE(found);
    EXPECT_EQ(first, (Place{kA, 0}));
    ASSERT_TRUE(editor_->FindFirstField(e, last.field, last.index, found, true, 0).IsOK());
    EXPECT_EQ(last, (Place{kD, 0}));
}

TEST_F(FormNavigationTest, SkippingVisitsOnlyFlaggedValuesAndWrapsBetweenThem)
{
    zpError e(kNoError);
    Place at{};
    bool found = true, wrapped = true;
    // Nothing flagged: nothing found, and the walk says it went round.
    editor_->FindNextField(e, kA, 0, at.field, at.index, found, wrapped, false, true);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_FALSE(found);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(at, (Place{kA, 0}));

    Flag(kB, 0);
    Flag(kK, 2);
    const Walk cases[] = {
        {{0, 0}, false, {kB, 0}, false},
        {{kB, 0}, false, {kK, 2}, false},
        {{kK, 2}, false, {kB, 0}, true},
        {{kE, 0}, false, {kB, 0}, true},
        {{kB, 0}, true, {kK, 2}, true},
        {{kD, 0}, true, {kK, 2}, false},
    };
    ExpectWalks(cases, true);
    // The first field with a flagged value, from either end.
    ASSERT_TRUE(editor_->FindFirstField(e, at.field, at.index, found, false, 1).IsOK());
    EXPECT_EQ(at, (Place{kB, 0}));
    ASSERT_TRUE(editor_->FindFirstField(e, at.field, at.index, found, true, 1).IsOK());
    EXPECT_EQ(at, (Place{kK, 2}));
}

TEST_F(FormNavigationTest, ArrowsMoveOverTheImageIntoAcrossAndOutOfTheTable)
{
    enum : uint16_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
    struct Case {
        Place from;
        uint16_t direction;
        Place to;
    } cases[] = {
        {{kA, 0}, kRight, {kB, 0}},
        {{kB, 0}, kLeft, {kA, 0}},
        {{kA, 0}, kDown, {kK, 1}},   // into the column under the field
        {{kB, 0}, kDown, {kV, 1}},
        {{kK, 1}, kRight, {kV, 1}},  // across a row
        {{kV, 1}, kLeft, {kK, 1}},
        {{kK, 1}, kDown, {kK, 2}},   // down a column, past the rows Tab offers
        {{kK, 4}, kDown, {kK, 5}},
        {{kV, 3}, kUp, {kV, 2}},
        {{kK, 5}, kDown, {kD, 0}},   // out below, to the field under the column
        {{kV, 5}, kDown, {kE, 0}},
        {{kK, 1}, kUp, {kA, 0}},     // out above
        {{kV, 1}, kUp, {kB, 0}},
        {{kD, 0}, kUp, {kK, 5}},     // up into the table's last row
        {{kD, 0}, kRight, {kE, 0}},
        {{kA, 0}, kUp, {kA, 0}},     // edges: nothing found
        {{kE, 0}, kDown, {kE, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arrow(c.from, c.direction), c.to) << c.from << " direction " << c.direction;
}

TEST_F(FormNavigationTest, AnArrowFromAnotherThanTheCurrentFieldIsRefused)
{
    struct Case {
        const char* what;
        Place current;  // {0, 0}: no current field
        Place from;
    } cases[] = {
        {"another field", {kA, 0}, {kB, 0}},
        {"another row of the current cell", {kK, 1}, {kK, 2}},
        {"no current field", {0, 0}, {kA, 0}},
    };
    for (const Case& c : cases) {
        zpError e(kNoError);
        ASSERT_EQ(editor_->MoveToField(e, c.current.field, c.current.index, 0, 0), 1) << c.what;
        Place to{9, 9};
        bool found = true;
        editor_->FindFieldInDirection(e, 3, c.from.field, c.from.index, to.field, to.index, found);
        EXPECT_EQ(e.GetCode(), kweErrNoField) << c.what;
        EXPECT_FALSE(found) << c.what;
        EXPECT_EQ(to, (Place{9, 9})) << c.what;
    }
}

TEST_F(FormNavigationTest, TheImageGivesItsOwnEndsAndWhatLiesUnderAPoint)
{
    zpError e(kNoError);
    Place at{};
    ASSERT_TRUE(editor_->FindImageEndField(e, at.field, at.index, false).IsOK()) << e.GetCode();
    EXPECT_EQ(at, (Place{kA, 0}));
    // The image ends on E, where tab order ends on D.
    ASSERT_TRUE(editor_->FindImageEndField(e, at.field, at.index, true).IsOK()) << e.GetCode();
    EXPECT_EQ(at, (Place{kE, 0}));

    // The navigator knows a point on a row's line.
    struct Case {
        const char* what;
        int x, y;
        uint16_t expected;
    } cases[] = {
        {"a plain field", 50, 10, 1},
        {"a cell of the second row", 60, 120, 1},
        {"a cell of the last row", 300, 180, 1},
        {"between two fields of a row", 200, 10, 0},
        {"between the table's columns", 200, 120, 0},
        {"below every row", 50, 600, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor_->HasFieldAt(c.x, c.y), c.expected) << c.what;
}

TEST_F(FormNavigationTest, TheViewsKeysFollowTheEditorsAnswers)
{
    // Tab walks the tab order, Control+End the image's order, an arrow the geometry.
    struct Case {
        Place from;
        UINT key;
        bool control;
        Place to;
    } cases[] = {
        {{kB, 0}, VK_TAB, false, {kK, 1}},
        {{kE, 0}, VK_TAB, false, {kD, 0}},
        {{kB, 0}, VK_END, true, {kE, 0}},
        {{kV, 1}, VK_DOWN, false, {kV, 2}},
        {{kK, 5}, VK_DOWN, false, {kD, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Go(view_, c.from.field, c.from.index).IsOK()) << c.from;
        fvplatform::SetKeyDown(VK_CONTROL, c.control);
        EXPECT_NE(::SendMessageA(view_->m_hWnd, ktfFieldKey, c.key, 0), 0) << c.from << " key " << c.key;
        fvplatform::SetKeyDown(VK_CONTROL, false);
        Place at{};
        Current(view_, at.field, at.index);
        EXPECT_EQ(at, c.to) << c.from << " key " << c.key;
    }
}

} // namespace
