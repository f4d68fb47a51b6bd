// Keys, ends and points moving the caret through a form image with a table,
// as the form editor drives the form model and the table model: into the
// table, across it, out of it, and around the form's ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/FormView/fvTable.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iFrmNav.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

enum : uint16_t { kA = 1, kBox = 2, kK = 3, kV = 4, kC = 5, kOff = 6 };
enum : uint16_t { kTable = 1 };

// Rows by y: 10 (A 10..30, BOX 60..80), the table's three rows at 20, 25 and
// 30 (K 10..30, V 60..80), and C at 50 (10..30). BOX is a check box that
// leads its group; OFF has no place on the page. Tab order: A, BOX, the
// table's rows, C, OFF.
const char kFields[] = R"(<fields id="1900">
  <field id="A" kind="7"/><field id="BOX" kind="1"/><field id="K" kind="7" flags="0x40"/>
  <field id="V" kind="10" flags="0x40"/><field id="C" kind="7"/><field id="OFF" kind="7"/></fields>
  <tables id="2000"><table id="T" first="3" last="4" rows="9" label="1"/></tables>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="65000" table="0"/>
    <entry field="5" table="0"/><entry field="6" table="0"/>
    <tableOrder value="1">3 4</tableOrder></tabOrder>)";

const char kImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="200">
  <subPage height="100"><field ref="A"/><field ref="BOX"/><fieldArray ref="T"/><field ref="C"/></subPage>
  <fieldImage field="A" x="10" y="10" width="21" height="5"/>
  <fieldImage field="BOX" x="60" y="10" width="21" height="5"/>
  <fieldImage field="K" x="10" y="0" width="21" height="5"/>
  <fieldImage field="V" x="60" y="0" width="21" height="5"/>
  <fieldImage field="C" x="10" y="50" width="21" height="5"/>
  <block table="T" x="0" y="20" width="100" height="15" first="1" last="3" stacked="1"/>
  <navigation/>
</image>)";

// Where the caret is: a field, or a cell (field, row) of the table.
struct Place {
    uint16_t field, row;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.field << "/" << p.row; }

const char* KeyName(uint16_t key)
{
    static const char* names[] = {"Up", "Down", "Previous", "Next", "First", "Last"};
    return key <= kfvKeyLast ? names[key] : "?";
}

class NavigateTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("n.tpl", fvtest::Template(fvtest::HeaderHome(1, "N", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "N", 1, 1, std::string(kFields) + kImage,
                                                         "copyType=\"1\"")));
        Open("N");
        form_ = Top("F");
        zpError e(kNoError);
        image_ = std::make_unique<zFormWindowImage>(e, form_, 0);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        painter_.resX = painter_.resY = 100;
        image_->AttachPainter(e, &painter_);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        model_.SetImage(image_.get(), true, 0, 2);
    }
    void TearDown() override
    {
        zpError e(kNoError);
        image_->AttachPainter(e, nullptr);
        image_.reset();
        fvtest::ValueWorld::TearDown();
    }

    static zfvCaretPosition PositionOf(const Place& at)
    {
        zfvCaretPosition p;
        p.field = at.field;
        p.element = at.row;
        p.table = at.row != 0 ? kTable : 0;
        return p;
    }
    // The caret's place after a target: a cell, or a field of the form.
    static Place PlaceOf(const zfvCaretTarget& target)
    {
        uint16_t field = 0, row = 0;
        if (target.context.GetKind() == zedFormEditorContext::kTable) {
            target.location.GetFieldRow(field, row);
            return {field, row};
        }
        uint16_t index = 0;
        target.context.GetFieldIndex(field, index);
        return {field, index};
    }

    // One key as the form editor takes it: a cell asks its table first and the
    // form when the move leaves the table; a table answer of the form is
    // resolved by the table; Next and Previous past an end wrap around.
    Place Press(const Place& from, uint16_t key)
    {
        zpError e(kNoError);
        bool moved = false;
        zfvCaretTarget target;
        const zfvCaretPosition position = PositionOf(from);
        if (from.row != 0) {
            zfvTable table(e, &model_, kTable);
            EXPECT_TRUE(table.NavigateInTable(e, position, key, moved, target).IsOK()) << e.GetCode();
            if (moved)
                return PlaceOf(target);
        }
        EXPECT_TRUE(model_.NavigateByKey(e, position, key, moved, target).IsOK()) << e.GetCode();
        if (!moved && (key == kfvKeyNext || key == kfvKeyPrevious)) {
            const uint16_t end = key == kfvKeyNext ? kfvKeyFirst : kfvKeyLast;
            EXPECT_TRUE(model_.NavigateByKey(e, zfvCaretPosition{}, end, moved, target).IsOK());
        }
        if (!moved)
            return from;
        if (target.context.GetKind() == zedFormEditorContext::kTable) {
            zfvTable table(e, &model_, target.context.GetTable());
            moved = false;
            EXPECT_TRUE(table.NavigateInTable(e, position, key, moved, target).IsOK()) << e.GetCode();
            EXPECT_TRUE(moved) << "the table finds no cell";
        }
        return PlaceOf(target);
    }

    zccValueForm* form_ = nullptr;
    fvtest::RecordingPainter painter_;
    std::unique_ptr<zFormWindowImage> image_;
    zfvForm model_;
};

TEST_F(NavigateTest, KeysMoveThroughTheFormAndItsTable)
{
    struct Case {
        Place from;
        uint16_t key;
        Place to;
    } cases[] = {
        {{kA, 0}, kfvKeyNext, {kBox, 0}},
        {{kBox, 0}, kfvKeyNext, {kK, 1}},      // into the table's first cell
        {{kK, 1}, kfvKeyNext, {kV, 1}},        // across its row
        {{kV, 1}, kfvKeyNext, {kK, 2}},        // on to the next row
        {{kV, 3}, kfvKeyNext, {kC, 0}},        // out of the table
        {{kC, 0}, kfvKeyNext, {kA, 0}},        // past the last field: around to the first
        {{kA, 0}, kfvKeyPrevious, {kC, 0}},    // and back
        {{kC, 0}, kfvKeyPrevious, {kV, 3}},    // into the table's last cell
        {{kK, 1}, kfvKeyPrevious, {kBox, 0}},  // out at the top
        {{kBox, 0}, kfvKeyDown, {kV, 1}},      // down into the column under the field
        {{kA, 0}, kfvKeyDown, {kK, 1}},
        {{kV, 1}, kfvKeyDown, {kV, 2}},        // down a column
        {{kV, 3}, kfvKeyDown, {kC, 0}},        // out below: the row's nearest field
        {{kK, 2}, kfvKeyUp, {kK, 1}},
        {{kK, 1}, kfvKeyUp, {kA, 0}},          // out above
        {{kA, 0}, kfvKeyUp, {kA, 0}},          // the top edge: it stays
        {{kC, 0}, kfvKeyDown, {kC, 0}},        // the bottom edge
        {{kV, 2}, kfvKeyFirst, {kK, 1}},       // the table's ends from a cell
        {{kK, 2}, kfvKeyLast, {kV, 3}},
        {{kBox, 0}, kfvKeyFirst, {kA, 0}},     // the form's ends from a field
        {{kBox, 0}, kfvKeyLast, {kC, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Press(c.from, c.key), c.to) << c.from << " " << KeyName(c.key);
}

TEST_F(NavigateTest, AFieldTargetIsDescribedByTheFormModel)
{
    zpError e(kNoError);
    bool moved = false;
    zfvCaretTarget target;
    ASSERT_TRUE(model_.NavigateByKey(e, PositionOf({kA, 0}), kfvKeyNext, moved, target).IsOK()) << e.GetCode();
    ASSERT_TRUE(moved);
    EXPECT_EQ(target.context.GetKind(), uint32_t(zedFormEditorContext::kLeadingBox));
    EXPECT_EQ(target.context.GetGroupLeader(), kBox);
    // A table answer names the table and the column; the row is the table's to find.
    ASSERT_TRUE(model_.NavigateByKey(e, PositionOf({kBox, 0}), kfvKeyDown, moved, target).IsOK());
    EXPECT_EQ(target.context.GetKind(), uint32_t(zedFormEditorContext::kTable));
    EXPECT_EQ(target.context.GetTable(), kTable);
    EXPECT_EQ(PlaceOf(target), (Place{kV, 0}));
    // No position: forward keys start at the first field, backward ones at the last.
    struct Case {
        uint16_t key;
        Place to;
    } cases[] = {{kfvKeyNext, {kA, 0}}, {kfvKeyDown, {kA, 0}}, {kfvKeyPrevious, {kC, 0}}, {kfvKeyUp, {kC, 0}}};
    for (const Case& c : cases) {
        moved = false;
        ASSERT_TRUE(model_.NavigateByKey(e, zfvCaretPosition{}, c.key, moved, target).IsOK());
        EXPECT_TRUE(moved) << KeyName(c.key);
        EXPECT_EQ(PlaceOf(target), c.to) << KeyName(c.key);
    }
    EXPECT_EQ(model_.NavigateByKey(e, zfvCaretPosition{}, 9, moved, target).GetCode(), 10250);
}

// Each entry point's answers: which leave the caret (moved cleared), which
// keep what the caller had (moved left set, target untouched), which move it.
TEST_F(NavigateTest, EachEntryPointStaysOnlyOnItsOwnAnswers)
{
    struct Case {
        const char* what;
        int entry;  // 0 by key, 1 from a field, 2 table point, 3 table end, 4 table key
        Place from;
        uint16_t key;
        POINT point;
        bool moved;
        Place to;  // {0, 0}: the target untouched
    } cases[] = {
        {"by key at an edge (kind 0)", 0, {kA, 0}, kfvKeyUp, {}, false, {0, 0}},
        {"by key from no place (kind 1)", 0, {kOff, 0}, kfvKeyNext, {}, true, {0, 0}},
        {"by key to a field (kind 4)", 0, {kA, 0}, kfvKeyNext, {}, true, {kBox, 0}},
        {"from a field at an edge (kind 0)", 1, {kC, 0}, kfvKeyNext, {}, true, {0, 0}},
        {"from a field with no place (kind 1)", 1, {kOff, 0}, kfvKeyNext, {}, false, {0, 0}},
        {"from a field into the table (kind 2)", 1, {kBox, 0}, kfvKeyNext, {}, true, {kK, 0}},
        {"table point on a plain field (kind 0)", 2, {}, 0, {15, 10}, false, {0, 0}},
        {"table point in a gap (kind 1)", 2, {}, 0, {40, 25}, true, {0, 0}},
        {"table point on a cell (kind 3)", 2, {}, 0, {70, 25}, true, {kV, 2}},
        {"table end (kind 3)", 3, {}, 1, {}, true, {kV, 3}},
        {"table key at its edge (kind 0)", 4, {kC, 0}, kfvKeyNext, {}, false, {0, 0}},
        {"table key from no place (kind 1)", 4, {kOff, 0}, kfvKeyNext, {}, false, {0, 0}},
        {"table key to a cell (kind 3)", 4, {kK, 1}, kfvKeyDown, {}, true, {kK, 2}},
    };
    for (const Case& c : cases) {
        zpError e(kNoError);
        bool moved = true;
        zfvCaretTarget target;
        target.context.Set(zedFormEditorContext::kOrdinary, 0, 0, 0);
        zfvTable table(e, &model_, kTable);
        ASSERT_TRUE(e.IsOK()) << c.what;
        switch (c.entry) {
        case 0: model_.NavigateByKey(e, PositionOf(c.from), c.key, moved, target); break;
        case 1: model_.NavigateFromField(e, PositionOf(c.from), c.key, moved, target); break;
        case 2: table.NavigateInTable(e, c.point, moved, target); break;
        case 3: table.NavigateInTable(e, c.key, moved, target); break;
        default: table.NavigateInTable(e, PositionOf(c.from), c.key, moved, target); break;
        }
        ASSERT_TRUE(e.IsOK()) << c.what << ": " << e.GetCode();
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(PlaceOf(target), c.to) << c.what;
    }
}

TEST_F(NavigateTest, ALastCellReachesEveryRowTheTableOffers)
{
    // Five used rows of nine: the sixth is the one for a new entry.
    for (uint16_t row = 1; row <= 5; ++row)
        ASSERT_EQ(imgtest::SetValue(form_, kK, row, imgtest::TextValue("x")), 0) << row;
    zpError e(kNoError);
    zfvTable table(e, &model_, kTable);
    bool moved = false;
    zfvCaretTarget target;
    ASSERT_TRUE(table.NavigateInTable(e, uint16_t(1), moved, target).IsOK()) << e.GetCode();
    ASSERT_TRUE(moved);
    EXPECT_EQ(PlaceOf(target), (Place{kV, 6}));
    ASSERT_TRUE(table.NavigateInTable(e, uint16_t(0), moved, target).IsOK());
    EXPECT_EQ(PlaceOf(target), (Place{kK, 1}));
    EXPECT_EQ(table.NavigateInTable(e, uint16_t(2), moved, target).GetCode(), 10250);
}

TEST_F(NavigateTest, WithoutAnImageNothingMoves)
{
    zfvForm bare;
    zpError e(kNoError);
    bool moved = true;
    zfvCaretTarget target;
    EXPECT_EQ(bare.NavigateByKey(e, PositionOf({kA, 0}), kfvKeyNext, moved, target).GetCode(), 10250);
    EXPECT_TRUE(moved);
    zpError t(kNoError);
    zfvTable table;
    EXPECT_EQ(table.NavigateInTable(t, uint16_t(0), moved, target).GetCode(), 10250);
}

TEST_F(NavigateTest, TheFieldSearchVisitsOnlyTheFieldsTheMatchSelects)
{
    ASSERT_EQ(imgtest::SetValue(form_, kC, 0, imgtest::TextValue("c")), 0);
    struct Case {
        uint16_t stateMask;
        bool backward;
        uint16_t expected;
    } cases[] = {{0, false, kA}, {1, false, kC}, {1, true, kC}, {0, true, kOff}};
    for (const Case& c : cases) {
        zpError e(kNoError);
        uint16_t found = 0;
        zedFormEditorContext context;
        zedTableLocation location;
        model_.ApplyFieldMatch(e, 0, 0, c.backward, found, context, location, 0, c.stateMask);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        ASSERT_EQ(found, 1) << c.stateMask << " " << c.backward;
        uint16_t field = 0, index = 0;
        context.GetFieldIndex(field, index);
        EXPECT_EQ(field, c.expected) << c.stateMask << " " << c.backward;
    }
}

} // namespace
