// Keyboard and mouse moves over a builder-derived navigation attribute.
#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iFrmNav.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Low/AT/Image/Support/GridSupport.h"

namespace {

// Whether an error names the navigation unit, as its raiser or in a context.
bool NamesTheNavigator(const zpError& error)
{
    // Compared as a whole string, so the unit name must be spelled exactly as the source reports
    // it, without an extension.
    const char* unit = "Src/Low/AT/Image/iFrmNav";
    const zpExceptionBase* raised = error.GetException();
    if (raised == nullptr)
        return false;
    // The null test comes first because a std::string cannot be built from a null pointer.
    if (raised->GetSourceFile() != nullptr && std::string(raised->GetSourceFile()) == unit)
        return true;
    // An error raised in a lower unit still counts when the navigator added a context on the way
    // up, so the whole list is walked.
    for (const zpErrorContextBase* c = raised->GetContexts(); c != nullptr; c = c->GetNext())
        if (c->GetSourceFile() != nullptr && std::string(c->GetSourceFile()) == unit)
            return true;
    return false;
}

// The values are the 1-based positions of the fields in kNavTemplate, from G1 = 1 over M = 7 to Z
// = 12. A field inserted in the template shifts the values after it, and also the first and last
// numbers of the tables and the grid column entries.
enum : uint16_t { kG1 = 1, kG2, kH1, kH2, kU1, kU2, kM, kD1, kD2, kW, kHide, kZ };

// Rows at y 10 (U1, U2), 20 (M), 30 (D1, D2), 40 (W, HIDE) and 100 (Z, on a kind-1 sub-page);
// grid tables T2 above the rows (y 0..6) and T3 between D and W (y 32..38).
const char kNavTemplate[] = R"(<fields id="1900">
  <field id="G1" kind="7" flags="0x40"/><field id="G2" kind="7" flags="0x40"/>
  <field id="H1" kind="7" flags="0x40"/><field id="H2" kind="7" flags="0x40"/>
  <field id="U1" kind="7"/><field id="U2" kind="7"/><field id="M" kind="7"/><field id="D1" kind="7"/>
  <field id="D2" kind="7"/><field id="W" kind="7"/><field id="HIDE" kind="7"/><field id="Z" kind="7"/></fields>
  <tables id="2000"><table id="T2" first="1" last="2" rows="9" label="1"/><table id="T3" first="3" last="4" rows="9" label="1"/></tables>
  <gridColumns id="4212"><entry field="1" title="g1"/><entry field="2" title="g2"/><entry field="3" title="h1"/><entry field="4" title="h2"/></gridColumns>
  <image set="1" valueWidth="2" resolution="100 100" width="200">
  <subPage height="100">
    <field ref="U1"/><field ref="U2"/><field ref="M"/><field ref="D1"/><field ref="D2"/><field ref="W"/><field ref="HIDE"/>
    <fieldArray ref="T2"/><fieldArray ref="T3"/>
  </subPage>
  <subPage height="50" kind="1"><field ref="Z"/></subPage>
  <fieldImage field="G1" x="0" y="0" width="50" height="1" style="1"/>
  <fieldImage field="G2" x="50" y="0" width="50" height="1" style="1"/>
  <fieldImage field="H1" x="0" y="0" width="50" height="1" style="1"/>
  <fieldImage field="H2" x="50" y="0" width="50" height="1" style="1"/>
  <fieldImage field="U1" x="10" y="10" width="21" height="5"/><fieldImage field="U2" x="60" y="10" width="21" height="5"/>
  <fieldImage field="M" x="40" y="20" width="21" height="5"/>
  <fieldImage field="D1" x="10" y="30" width="21" height="5"/><fieldImage field="D2" x="60" y="30" width="21" height="5"/>
  <fieldImage field="W" x="12" y="40" width="20" height="5"/><fieldImage field="HIDE" x="100" y="40" width="10" height="5"/>
  <fieldImage field="Z" x="10" y="0" width="10" height="5"/>
  <block table="T2" x="0" y="0" width="100" height="6" first="1" last="1" grid="1"/>
  <block table="T3" x="0" y="32" width="100" height="6" first="1" last="1" grid="1"/>
  <navigation><absent field="HIDE"/><region table="T2"/><region table="T3"/></navigation>
  </image>)";

// Each test gets a freshly written template, an open form and a window image with a painter
// attached, but the navigator stays unbound until the test calls Bind. Derived fixtures swap only
// the template through Xml. In the calls below the directions are 0 up, 1 down, 2 previous and 3
// next.
class NavigationTest : public fvtest::ValueWorld {
protected:
    // Called from SetUp, not from a constructor, so the override of a derived fixture is the one
    // that runs.
    virtual const char* Xml() const { return kNavTemplate; }
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("n.tpl", fvtest::Template(fvtest::HeaderHome(1, "N", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "N", 1, 1, Xml(), "copyType=\"1\"")));
        Open("N");
        // The same 100 by 100 as the resolution in the templates, and set before the painter is
        // attached. The points in the tests can therefore be read straight from the template's
        // coordinates.
        mPainter.resX = mPainter.resY = 100;
        zpError err(0);
        mImage = std::make_unique<zFormWindowImage>(err, Top("F"), 0);
        mImage->AttachPainter(err, &mPainter);
        ASSERT_TRUE(err.IsOK());
    }
    void TearDown() override
    {
        // The switch is static, so a value set by one test would otherwise carry over into the
        // next.
        zFormImage::SetGridTableSwitch(0);
        // The image refers to the form, so it goes before the base class takes the world down.
        mImage.reset();
        fvtest::ValueWorld::TearDown();
    }
    // (kind, field) of a step from a plain field.
    std::pair<uint16_t, uint16_t> Step(uint16_t direction, uint16_t from)
    {
        zpError err(0);
        uint16_t kind = 9, field = 0, table = 0;
        EXPECT_TRUE(mNav.Step(err, kind, field, table, direction, from, 0, 0).IsOK()) << fvtest::ErrorText(err);
        // Other kinds are reported with field 0, so that a test can compare the pair without
        // relying on what the call left in `field`.
        return {kind, kind == kNavField || kind == kNavTable ? field : 0};
    }
    std::pair<uint16_t, uint16_t> At(int16_t x, int16_t y)
    {
        zpError err(0);
        uint16_t kind = 9, field = 0, table = 0;
        EXPECT_TRUE(mNav.FieldAtPoint(err, kind, field, table, x, y).IsOK()) << fvtest::ErrorText(err);
        // Unlike Step, this reports the table for the kinds that are not a field, which lets a hit
        // in a grid region be compared. For a miss the tests therefore also require that the table
        // is 0.
        return {kind, kind == kNavField ? field : table};
    }

    // Declared before mImage, so it is destroyed after it; the image holds a pointer to this
    // painter.
    gridtest::BarWrapPainter mPainter;
    std::unique_ptr<zFormWindowImage> mImage;
    // Starts without an image; WithoutAFormOrImageNothingMoves depends on this state.
    zIFrmNav mNav{nullptr, 0, 2};
    void Bind() { mNav.Reset(mImage.get(), 0, 2); }
};

using Move = std::pair<uint16_t, uint16_t>;

// The tab order runs row by row from the top and left to right within a row: U1, U2, M, D1, D2, W,
// HIDE, Z. Next from Z and previous from U1 answer no move instead of jumping to the other end.
TEST_F(NavigationTest, TabOrderHasNoWrapAround)
{
    Bind();
    EXPECT_EQ(Step(3, kZ), Move(kNavNoMove, 0));
    EXPECT_EQ(Step(2, kU1), Move(kNavNoMove, 0));
    EXPECT_EQ(Step(3, kU1), Move(kNavField, kU2));
    EXPECT_EQ(Step(2, kD1), Move(kNavField, kM));
    zpError err(0);
    uint16_t kind = 0, field = 0, table = 0;
    mNav.FirstOrLast(err, kind, field, table, 1);
    EXPECT_EQ(field, kZ);
    // Here 1 asks for the last entry; 2 is outside the accepted range and gives a coded error
    // raised by the navigator itself.
    EXPECT_EQ(mNav.FirstOrLast(err, kind, field, table, 2).GetCode(), 10250);
    EXPECT_TRUE(NamesTheNavigator(err));
}

TEST_F(NavigationTest, EntriesAndRowsAbsentInVariantZeroAreNeverReached)
{
    Bind();
    struct Case {
        // In state 1, HIDE follows W and Z lies below it. In state 0 both the HIDE entry and the
        // row of Z on the kind-1 sub-page drop out, so W becomes the end of the order.
        uint16_t state;
        uint16_t direction, from;
        Move expected;
    } cases[] = {
        {1, 3, kW, {kNavField, kHide}}, {1, 1, kW, {kNavField, kZ}}, {1, 2, kZ, {kNavField, kHide}},
        {0, 3, kW, {kNavNoMove, 0}},    {0, 1, kW, {kNavNoMove, 0}}, {0, 2, kW, {kNavField, kD2}},
    };
    for (const Case& c : cases) {
        // The state changes after Bind, so the navigator has to look at it on each step and must
        // not keep an answer from the time it was bound.
        mSet->SetState(c.state);
        EXPECT_EQ(Step(c.direction, c.from), c.expected) << c.state << " " << c.direction << " " << c.from;
    }
}

TEST_F(NavigationTest, RowsUpAndDownChooseByTheXCentre)
{
    Bind();
    // M starts at 40 and is 21 wide, so it covers 40 to 60 and its centre is 50. That lies in no
    // entry of either neighbouring row, and the two directions settle the tie differently.
    EXPECT_EQ(Step(1, kM), Move(kNavField, kD1));  // centre 50 between 10-30 and 60-80: the left one
    EXPECT_EQ(Step(0, kM), Move(kNavField, kU2));  // the right one
    // The centre of D2 is 70, while W covers only 12 to 31.
    EXPECT_EQ(Step(1, kD2), Move(kNavField, kW));  // right of every entry: the last
    EXPECT_EQ(Step(0, kU1), Move(kNavNoMove, 0));
}

TEST_F(NavigationTest, PointsMatchRowsExactly)
{
    Bind();
    // M covers x 40 to 60 and y 20 to 24. The next point is one line below that, the third is left
    // of it.
    EXPECT_EQ(At(45, 20), Move(kNavField, kM));
    EXPECT_EQ(At(45, 25), Move(kNavNotFound, 0));  // between two rows
    EXPECT_EQ(At(35, 20), Move(kNavNotFound, 0));  // in a gap of the row
    // Z starts at sub-page offset 100 and is 5 high, so 140 lies past the last row. This answers
    // no move, while a miss between rows or inside a row answers not found.
    EXPECT_EQ(At(45, 140), Move(kNavNoMove, 0));   // below every row
}

TEST_F(NavigationTest, APointLookupIsReusedUntilTheOriginOrZoomChanges)
{
    Bind();
    At(45, 20);
    At(45, 20);
    // Two lookups of the same point cost one search.
    EXPECT_EQ(mNav.GetPointSearches(), 1u);
    zpError err(0);
    // Setting the origin that is already in force must not discard the remembered lookup; the
    // change to 5 below must.
    mPainter.SetOrigin(err, 0, 0);
    At(45, 20);
    EXPECT_EQ(mNav.GetPointSearches(), 1u);
    mPainter.SetOrigin(err, 5, 0);
    At(50, 20);
    EXPECT_EQ(mNav.GetPointSearches(), 2u);
    // A new zoom alone is enough to force another search, even for the same point.
    mPainter.SetZoom(err, 200);
    At(50, 20);
    EXPECT_EQ(mNav.GetPointSearches(), 3u);
}

TEST_F(NavigationTest, FieldWidthIsTheEntrySpan)
{
    zIFieldWidth width;
    zpError err(0);
    uint16_t w = 0;
    // Measures from the form template alone, so neither the image nor Bind is needed. W is
    // declared 20 wide and measures 20.
    ASSERT_TRUE(width.Measure(err, w, Tmpl("F"), kW, 0).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(w, 20);
    // G1 appears only as a grid column and has no navigation entry of its own, so there is no span
    // to measure.
    EXPECT_EQ(width.Measure(err, w, Tmpl("F"), kG1, 0).GetCode(), 5);
    EXPECT_TRUE(NamesTheNavigator(err));
    // A new error object, so that the code 5 from the call before cannot stand in for the one
    // expected next.
    err = zpError(0);
    EXPECT_EQ(width.Measure(err, w, nullptr, kW, 0).GetCode(), 6);
    EXPECT_TRUE(NamesTheNavigator(err));
}

TEST_F(NavigationTest, GridRegionsAreEnteredOnlyByMovesThatCrossThem)
{
    // Turned on before Bind; TearDown turns it off again.
    zFormImage::SetGridTableSwitch(1);
    Bind();
    // Up from the top row: the region above is not entered.
    EXPECT_EQ(Step(0, kU1), Move(kNavNoMove, 0));
    // Down from D2 (centre 70) crosses T3: its first row under the titles, second column.
    zpError err(0);
    uint16_t kind = 0, field = 0, table = 0;
    ASSERT_TRUE(mNav.Step(err, kind, field, table, 1, kD2, 0, 0).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(kind, kNavTable);
    // A table is named by the number of its first column's field, here H1, while `field` is the
    // column under the centre. H2 covers 50 to 99, so the centre 70 selects it.
    EXPECT_EQ(table, kH1);
    EXPECT_EQ(field, kH2);
    uint16_t element = 0;
    // Step only names the table. This second call, given the table, the direction and the field
    // the move came from, finds the cell to enter: record 1 in column H2.
    ASSERT_TRUE(mNav.MoveInTable(err, kind, field, element, kH1, 1, kD2, 0, 0).IsOK());
    EXPECT_EQ(kind, kNavCell);
    EXPECT_EQ(field, kH2);
    EXPECT_EQ(element, 1);
    // Down from D1 (centre 20): the first column.
    ASSERT_TRUE(mNav.Step(err, kind, field, table, 1, kD1, 0, 0).IsOK());
    // The centre 20 lies in H1, which covers 0 to 49, so the column follows the starting field.
    EXPECT_EQ(field, kH1);
    // A point in a region names its table; the cell under it is the record whose line it is (title at 32).
    EXPECT_EQ(At(70, 34), Move(kNavTable, kH1));
    ASSERT_TRUE(mNav.TableCellAtPoint(err, kind, field, element, kH1, 70, 33).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(kind, kNavCell);
    EXPECT_EQ(field, kH2);
    EXPECT_EQ(element, 1);
}

TEST_F(NavigationTest, WithoutAFormOrImageNothingMoves)
{
    zpError err(0);
    uint16_t kind = 0, field = 0, table = 0;
    // The navigator has no image yet, so the step is refused with a code and not answered as no
    // move.
    EXPECT_EQ(mNav.Step(err, kind, field, table, 3, kU1, 0, 0).GetCode(), 10250);
    EXPECT_TRUE(NamesTheNavigator(err));
    Bind();
    err = zpError(0);
    uint16_t hidden = 0, variant = 0;
    // HIDE is listed as absent in the template's navigation element. The field is still described
    // as a navigation field, with both flags set.
    ASSERT_TRUE(mNav.DescribeField(err, kind, hidden, variant, kHide, 0, 0).IsOK());
    EXPECT_EQ(kind, kNavField);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(variant, 1);
}

TEST_F(NavigationTest, TheMatchSkipsHiddenFieldsInVariantZero)
{
    // The one match object serves both states, so the state is looked up for each Match call and
    // not when the object is built.
    zifFieldMatch match(mImage.get(), 0, 0, 1);
    zpError err(0);
    uint16_t matched = 0;
    match.Match(err, kHide, 0, matched);
    EXPECT_EQ(matched, 1);
    EXPECT_EQ(match.WasHidden(), 1);
    mSet->SetState(0);
    match.Match(err, kHide, 0, matched);
    // Only the hidden field drops out in state 0; W still matches below.
    EXPECT_EQ(matched, 0);
    match.Match(err, kW, 0, matched);
    EXPECT_EQ(matched, 1);
}

// A scrolling table of one column K, three rows in its window (y 10, 16, 22), and a plain field below.
const char kScrollTemplate[] = R"(<fields id="1900"><field id="K" kind="10" flags="0x40"/><field id="P" kind="7"/></fields>
  <tables id="2000"><table id="T" first="1" last="1" rows="20" label="1"/></tables>
  <image set="1" valueWidth="2" resolution="100 100" width="200">
  <subPage height="100"><fieldArray ref="T"/><field ref="P"/></subPage>
  <fieldImage field="K" x="0" y="0" width="30" height="5"/>
  <fieldImage field="P" x="0" y="40" width="30" height="5"/>
  <block table="T" x="10" y="10" width="30" height="17" gap="1" first="1" last="3" dynamic="1"/>
  <dynTable table="T" x="10" y="10" width="30" rowHeight="6" header="0"/>
  <navigation><link field="K" element="1" value="3"/><link field="K" element="3" value="-3"/></navigation>
  </image>)";

// Runs the navigator over a table with more records than visible rows. The block height of 17 is
// three rows of 5 with two gaps of 1, and the rows lie 6 apart. Two links mark the first and third
// visible rows, where a move up or down leaves the window and has to page it. K is field 1 and P
// is field 2.
class ScrollingTableTest : public NavigationTest {
protected:
    const char* Xml() const override { return kScrollTemplate; }
    // (kind, element) of a move in table K.
    std::pair<uint16_t, uint16_t> Move(uint16_t direction, uint16_t element)
    {
        zpError err(0);
        uint16_t kind = 9, field = 0, out = 0;
        EXPECT_TRUE(mNav.MoveInTable(err, kind, field, out, 1, direction, 1, element, 1).IsOK())
            << fvtest::ErrorText(err);
        // The element counts only for a cell; otherwise it is reported as 0 so the pair compares
        // cleanly.
        return {kind, kind == kNavCell ? out : 0};
    }
};

TEST_F(ScrollingTableTest, MovesPageTheWindowOnlyWhileRecordsAreLeft)
{
    Bind();
    using P = std::pair<uint16_t, uint16_t>;
    // Inside this fixture `Move` is the helper method and hides the pair alias of the same name,
    // so the expected values are written with P. Moves within the window work even though no
    // record is filled yet.
    EXPECT_EQ(Move(1, 1), P(kNavCell, 2));
    EXPECT_EQ(Move(1, 3), P(kNavNoMove, 0));  // the window's bottom row, nothing used below it
    EXPECT_EQ(Move(0, 1), P(kNavNoMove, 0));
    EXPECT_EQ(Move(0, 2), P(kNavCell, 1));
    zccValueForm* form = mImage->GetForm();
    // Five records are more than the three visible rows, so the bottom row now has used records
    // below it.
    for (uint16_t row = 1; row <= 5; ++row)
        ASSERT_EQ(imgtest::SetValue(form, 1, row, Number(row)), 0);
    EXPECT_EQ(Move(1, 3), P(kNavCell, 4));  // down from the bottom row: one window further
    EXPECT_EQ(Move(3, 3), P(kNavNoMove, 0));  // next leaves the table for the plain field
    zpError err(0);
    uint16_t kind = 0, field = 0, element = 0;
    ASSERT_TRUE(mNav.TableEnd(err, kind, field, element, 1, 1).IsOK());
    EXPECT_EQ(kind, kNavCell);
    // The end is the last used record, 5, and not the 20 rows the table allows. The flag 1 asks
    // for the last record and 0 for the first.
    EXPECT_EQ(element, 5);
    ASSERT_TRUE(mNav.TableEnd(err, kind, field, element, 1, 0).IsOK());
    EXPECT_EQ(element, 1);
}

// The same table without a link on its first row: up from the grid's row 0
// names a row beyond the last one.
class UnlinkedTopRowTest : public ScrollingTableTest {
protected:
    // The pointer stays valid because mXml is a member that lives as long as the fixture, and it
    // is filled during construction, before SetUp asks for it.
    const char* Xml() const override { return mXml.c_str(); }
    std::string mXml = [] {
        std::string xml = kScrollTemplate;
        const std::string link = "<link field=\"K\" element=\"1\" value=\"3\"/>";
        // The link text must match kScrollTemplate character for character. If it were not found,
        // erase would throw std::out_of_range, so a changed template cannot quietly turn this into
        // the linked case.
        xml.erase(xml.find(link), link.size());
        return xml;
    }();
};

TEST_F(UnlinkedTopRowTest, UpFromTheFirstRowIsCodeFive)
{
    Bind();
    zpError err(0);
    uint16_t kind = 9, field = 0, out = 0;
    // With the link on row 1 the same move answers no move; without it the move ends in a coded
    // error.
    EXPECT_EQ(mNav.MoveInTable(err, kind, field, out, 1, 0, 1, 1, 1).GetCode(), 5);
    EXPECT_TRUE(NamesTheNavigator(err));
    // The failed move leaves the navigator usable, and the ordinary move down from row 1 still
    // works.
    EXPECT_EQ(Move(1, 1), std::make_pair(uint16_t(kNavCell), uint16_t(2)));
}

}  // namespace

namespace {

// A header: version, then the five counts and offsets as given.
std::string NavHeader(uint16_t version, std::initializer_list<uint16_t> counts, std::initializer_list<uint32_t> offsets)
{
    // Room for the four digits of one value and the terminator.
    char buffer[8];
    std::string hex = "0000";
    auto put16 = [&](uint16_t v) {
        // The low byte comes first, so version 2 becomes "0200".
        std::snprintf(buffer, sizeof buffer, "%02x%02x", v & 0xFF, v >> 8);
        hex += buffer;
    };
    put16(version);
    // Five zero words complete the fixed part. In all the header takes 2 + 2 + 10 + 10 + 20 = 44
    // bytes, which is why an offset of 44 points right behind it.
    for (int i = 0; i < 5; ++i)
        put16(0);
    for (uint16_t c : counts)
        put16(c);
    for (uint32_t o : offsets) {
        // An offset is two words with the low one first: 48 becomes "30000000".
        put16(uint16_t(o & 0xFFFF));
        put16(uint16_t(o >> 16));
    }
    return hex;
}

// Feeds hand-made navigation blocks to the readers. Each test writes its own template, with the
// block given as raw bytes under id 9141.
class DamagedNavigationTest : public fvtest::ValueWorld {};

TEST_F(DamagedNavigationTest, SectionsPastTheBlockAndWrongVersionsAreCodedErrors)
{
    struct Case {
        const char* what;
        std::string hex;
        Error_t_t code;
    } cases[] = {
        {"wrong version", NavHeader(3, {0, 0, 0, 0, 0}, {44, 44, 44, 44, 44}), 10255},
        {"entries past the end", NavHeader(2, {0, 0, 0, 3, 0}, {44, 44, 44, 44, 44}), 120},
        {"offset far out", NavHeader(2, {1, 0, 0, 0, 0}, {0xFFFFFFF0u, 44, 44, 44, 44}), 120},
        {"short header", "00000200", 120},
        {"no entries", NavHeader(2, {0, 0, 0, 0, 0}, {44, 44, 44, 44, 44}), 5},
    };
    // A header alone is 44 bytes long, so three entries at offset 44 run past its end, and the
    // four-byte block cannot even hold a header. The last case is well formed but empty: field 1
    // is simply not found, which is code 5 and not 120.
    for (const Case& c : cases) {
        Write("d.tpl", fvtest::Template(fvtest::HeaderHome(1, "D", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "D", 1, 1,
                                                         "<fields id=\"1900\"><field id=\"A\" kind=\"7\"/></fields>"
                                                         "<bytes id=\"9141\">" + c.hex + "</bytes>",
                                                         "copyType=\"1\"")));
        Open("D");
        zIFieldWidth width;
        zpError err(0);
        // A nonzero start shows that Measure clears the width on failure, as the check for 0 below
        // requires.
        uint16_t w = 7;
        EXPECT_EQ(width.Measure(err, w, Tmpl("F"), 1, 0).GetCode(), c.code) << c.what;
        EXPECT_TRUE(NamesTheNavigator(err)) << c.what;
        EXPECT_EQ(w, 0) << c.what;
        // Each turn writes the same d.tpl and opens the same home "D", so the world of the last
        // case must be closed first.
        CloseWorld();
    }
}

TEST_F(DamagedNavigationTest, RecordsThatPointOutsideTheirSectionsMoveNowhere)
{
    // One row, two entries: the first names row 5, the second an array record 9 of none.
    const std::string hex = NavHeader(2, {1, 0, 1, 2, 0}, {44, 48, 48, 56, 76}) + "01000000" + "0a000a0000000000" +
                            "0000090001000500" + "0100" + "14001d0002000000" + "0900";
    // The sections of this block join without a gap: 44 + 4 = 48, 48 + 8 = 56, and two entries of
    // 10 bytes end at 76. All offsets are therefore in range, and only the indexes inside the
    // records point outside.
    Write("d.tpl", fvtest::Template(fvtest::HeaderHome(1, "D", 1, imgtest::kHeaderStrings) +
                                    fvtest::FormHome(2, "F", "D", 1, 1,
                                                     "<fields id=\"1900\"><field id=\"A\" kind=\"7\"/></fields>"
                                                     "<image set=\"1\"><subPage height=\"50\"/></image>"
                                                     "<bytes id=\"9141\">" + hex + "</bytes>",
                                                     "copyType=\"1\"")));
    Open("D");
    gridtest::BarWrapPainter painter;
    zpError err(0);
    zFormWindowImage image(err, Top("F"), 0);
    image.AttachPainter(err, &painter);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    zIFrmNav nav(&image, 0, 2);
    uint16_t kind = 9, field = 0, table = 0, element = 0;
    ASSERT_TRUE(nav.Step(err, kind, field, table, 3, 1, 0, 0).IsOK()) << fvtest::ErrorText(err);
    // A bad index inside a record is no error here: the call succeeds and the kind tells that
    // there was nowhere to go. Next answers not found, while the moves up and down below answer no
    // move.
    EXPECT_EQ(kind, kNavNotFound);
    for (uint16_t direction : {0, 1}) {
        ASSERT_TRUE(nav.Step(err, kind, field, table, direction, 1, 0, 0).IsOK());
        EXPECT_EQ(kind, kNavNoMove) << direction;
        ASSERT_TRUE(nav.MoveInTable(err, kind, field, element, 1, direction, 1, 0, 1).IsOK());
        EXPECT_EQ(kind, kNavNoMove) << direction;
    }
    ASSERT_TRUE(nav.FieldAtPoint(err, kind, field, table, 5, 10).IsOK());
    EXPECT_EQ(kind, kNavNoMove);
    ASSERT_TRUE(nav.TableEnd(err, kind, field, element, 1, 1).IsOK());
    EXPECT_EQ(kind, kNavNotFound);
    uint16_t value = 0;
    // A direct request for a record does report an error, because the block holds no array records
    // at all.
    EXPECT_EQ(nav.GetArrayRowValue(err, value, 7).GetCode(), 5);
}

}  // namespace
