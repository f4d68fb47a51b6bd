// Address building, form lookups and data checks, and the evaluator's
// services for form instances, table records and help content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"

namespace {

using pctest::Value;

// Each test turns script source into a Value, binds it to an address element and lets the
// evaluator build the address, which is compared as text. The evaluator must have a frame with a
// copy path first, either through Bound or by SetFrame, because missing copy numbers and table
// rows are taken from that path.
class ScriptAddress : public pctest::ScriptSuite {
protected:
    // The form set is put into the address before it is built. The text comes back even when the
    // build failed, so callers have to look at e as well.
    std::string FormText(const std::string& source, zpError& e)
    {
        Value v(source);
        zpcAttFormAddress element;
        v.Bind(element);
        zccFormAddress out;
        out.SetFormSet(set);
        zpcMakeFormAddress(e, evaluator, element, out, false);
        return out.GetText().GetText();
    }
    // Unlike FormText, a failed build gives an empty string, so a half-built address can't be
    // mistaken for a result. The address starts in the evaluator's current form set, which the
    // build itself may change.
    std::string FieldText(const std::string& source, zpError& e)
    {
        Value v(source);
        zpcAttFormFieldAddress element;
        v.Bind(element);
        zccFormFieldAddress out(evaluator.GetFormSet());
        zpcMakeFieldAddress(e, evaluator, element, out);
        return e.IsOK() ? out.GetText().GetText() : "";
    }
    // Gives 0 when the error carries no exception or one of another type, since dynamic_cast of a
    // null pointer is null too. A test that expects a nonzero reason therefore also proves that
    // the exception was attached.
    static uint32_t Reason(const zpError& e)
    {
        const auto* x = dynamic_cast<const zccFormExceptionBase*>(e.GetException());
        return x ? x->GetReason() : 0;
    }
};

// A level with "inherit" takes the path number at its position, and an explicit number uses up a
// position too. With path {9, 6}, MC keeps its own 3 and KID gets 6, not 9. TOP takes nothing, so
// with {4, 7} the 4 is still there for MC. The constant 65535 acts as an open number: path {8}
// turns it into 8, while an empty path leaves it standing. TOP also drops a constant given to it.
TEST_F(ScriptAddress, CopyNumbersFromThePathAdvanceOnlyWhenTakenOrGiven)
{
    struct Case {
        const char* source;
        std::initializer_list<uint16_t> path;
        const char* address;
    } cases[] = {
        {"form {TOP, MC inherit, KID}", {4, 7}, "TOP:MC[4]:KID"},
        {"form {MC copy const 3, KID inherit}", {9, 6}, "MC[3]:KID[6]"},
        {"form {MC copy const 65535}", {}, "MC[65535]"},
        {"form {MC copy const 65535}", {8}, "MC[8]"},
        {"form {MC inherit}", {}, "MC"},
        {"form {text(lit 2 \"TOP\") copy const 1}", {}, "TOP"},
        {"form {text(lit 2 \"MC\") copy const 1}", {}, "MC[1]"},
        {"form {addr(form {MC copy const 2})}", {}, "MC[2]"},
    };
    for (const Case& c : cases) {
        // The path differs per case, so the frame is bound again inside the loop.
        Bound(c.path);
        zpError e(0);
        EXPECT_EQ(FormText(c.source, e), c.address) << c.source;
        EXPECT_TRUE(e.IsOK()) << c.source << " " << e.GetCode();
    }
}

// Both failures share code 532, and only the reason tells them apart: 2 for a computed form id
// that does not exist, 11 for an unknown form set.
TEST_F(ScriptAddress, ComputedIdsAndFormSetsThatDoNotExistAre532)
{
    Bound();
    struct Case {
        const char* source;
        uint32_t reason;
    } cases[] = {{"form {text(lit 2 \"NOPE\")}", 2}, {"form {MC} in \"NOSUCH\"", 11}};
    for (const Case& c : cases) {
        zpError e(0);
        FormText(c.source, e);
        EXPECT_EQ(e.GetCode(), 532) << c.source;
        EXPECT_EQ(Reason(e), c.reason) << c.source;
    }
}

TEST_F(ScriptAddress, AFormSetNamedByItsQknNameBecomesCurrent)
{
    // Another form set is made current first; otherwise the later check that the evaluator moved
    // to the named set would pass without any switch.
    zccValueFormSet* other = world->AddFormSet(*entity, "S2026PCO");
    frame.SetCopyPath(pctest::Path({}));
    evaluator.SetFrame(other, nullptr, &frame, nullptr);
    zpError e(0);
    EXPECT_EQ(FieldText("field {MC copy const 1}.VAL set(lit 2 \"PCEQKN\")", e), "MC[1].VAL");
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(evaluator.GetFormSet(), set);
    // The successful lookup left the named set current, so the other one is restored before the
    // failing name is tried.
    evaluator.SetFormSet(other);
    FieldText("field {MC copy const 1}.VAL set(lit 2 \"NOQKN\")", e);
    EXPECT_EQ(e.GetCode(), 532);
    EXPECT_EQ(Reason(e), 11u);
}

// With path {2, 3} the row is 3, the last number, even though TOP itself uses none of them. A
// given row wins over the path, except 65535, which counts as not given. AMT is not marked as a
// table field and so gets no index.
TEST_F(ScriptAddress, ATableFieldWithoutAnIndexTakesTheLastPathNumber)
{
    Bound({2, 3});
    struct Case {
        const char* source;
        const char* address;
    } cases[] = {
        {"field {TOP}.CELL table", "TOP.CELL[3]"},
        {"field {TOP}.CELL table row const 5", "TOP.CELL[5]"},
        {"field {TOP}.CELL table row const 65535", "TOP.CELL[3]"},
        {"field {TOP}.AMT", "TOP.AMT"},
    };
    for (const Case& c : cases) {
        zpError e(0);
        EXPECT_EQ(FieldText(c.source, e), c.address) << c.source << " " << e.GetCode();
    }
    // A computed id takes no number from the path: row 0 is outside the table.
    zpError e(0);
    FieldText("field {TOP}.text(lit 2 \"CELL\")", e);
    EXPECT_EQ(e.GetCode(), 532);
    // The form-field address's computed flag decides, not the field address's: flagged computed,
    // a literal id is not taken and no number comes from the path.
    zpError flagged(0);
    // Only the use of the path's 3 is ruled out here. Whether the build fails is left open, and a
    // failure would show up as an empty string.
    EXPECT_NE(FieldText("field computed {TOP}.CELL table", flagged), "TOP.CELL[3]");
}

// The cache holds 16 entries. When F17 arrives, F16 is the last in sort order and makes room,
// although F01 is the oldest; the newcomer itself stays.
TEST_F(ScriptAddress, TheSeventeenthCachedFieldEvictsTheOneThatSortsLast)
{
    Bound();
    char source[64];
    for (int i = 1; i <= 17; ++i) {
        // The two-digit number makes text order equal numeric order. Without the zero, F2 would
        // sort behind F17 and a different entry would be evicted.
        std::snprintf(source, sizeof source, "field {GRID}.F%02d table row const 1", i);
        zpError e(0);
        FieldText(source, e);
        ASSERT_TRUE(e.IsOK()) << source;
    }
    // This has to stop the test on failure, because the loop below dereferences all 16 entries.
    ASSERT_EQ(zpcFieldInfoCache::GetCount(), 16);
    bool has16 = false, has17 = false;
    for (uint16_t i = 0; i < 16; ++i) {
        has16 = has16 || zpcFieldInfoCache::GetAt(i)->fieldID == zctFormID("F16");
        has17 = has17 || zpcFieldInfoCache::GetAt(i)->fieldID == zctFormID("F17");
        EXPECT_EQ(zpcFieldInfoCache::GetAt(i)->highestIndex, 1);
    }
    EXPECT_FALSE(has16);
    EXPECT_TRUE(has17);
    // A row beyond the table is refused and not remembered.
    zpError e(0);
    FieldText("field {GRID}.F01 table row const 6", e);
    EXPECT_NE(e.GetCode(), 0);
    // Entry 0 is F01, the first in sort order. Its highest index is still the 1 that passed
    // earlier, so the refused row 6 did not raise it.
    EXPECT_EQ(zpcFieldInfoCache::GetAt(0)->highestIndex, 1);
    // A field met first with a row beyond the table: refused, and refused again the next time
    // (the new entry remembers no row until one passed the check).
    for (int time = 0; time < 2; ++time) {
        zpError beyond(0);
        FieldText("field {GRID}.F02 table row const 6", beyond);
        EXPECT_NE(beyond.GetCode(), 0) << time;
    }
}

// A level without a copy number stands for every existing instance that fits the context. With
// MC[1] to MC[3] present, no context gives three addresses, MC[2] gives one, and MC[5], which has
// no instance, gives none without raising an error.
TEST_F(ScriptAddress, OpenCopyNumbersExpandToEveryInstance)
{
    for (uint16_t c = 1; c <= 3; ++c)
        Add("MC", c);
    Bound();
    // Builds a fresh list on each call, because the expansion empties the list it is given.
    auto levels = [] {
        zpcFormAddrInfoList list;
        auto* level = new zpcFormAddrInfo;
        level->formID = zctFormID("MC");
        level->formSetID.Assign("S2026PCE");
        list.emplace_back(level);
        return list;
    };
    struct Case {
        const char* context;
        size_t count;
    } cases[] = {{nullptr, 3}, {"MC[5]", 0}, {"MC[2]", 1}};
    for (const Case& c : cases) {
        zpError e(0);
        // The address is parsed with the same e that the expansion uses, so the check below covers
        // both steps. Parsing MC[5] succeeds even though no such form exists.
        std::unique_ptr<zccFormAddress> context(c.context ? new zccFormAddress(e, set, c.context, 1, 0) : nullptr);
        zpcFormAddrInfoList list = levels();
        zpcFormAddressList out;
        zpcExpandFormAddresses(e, evaluator, context.get(), list, out, 0);
        EXPECT_TRUE(e.IsOK());
        EXPECT_TRUE(list.empty()) << "the levels are consumed";
        EXPECT_EQ(out.size(), c.count) << (c.context ? c.context : "none");
    }
    zpError e(0);
    zpcFormAddrInfoList list = levels();
    zpcFormAddressList out;
    // The last argument is limited: 0 is accepted above, while 51 is refused with 532.
    zpcExpandFormAddresses(e, evaluator, nullptr, list, out, 51);
    EXPECT_EQ(e.GetCode(), 532);
}

// The fallback works on a failed evaluation: it takes the same error and element, clears the error
// and puts a fixed text in the result, so the caller can go on.
TEST_F(ScriptAddress, AComputedFieldThatCannotBeBuiltBecomesAText)
{
    Bound();
    Value v("field computed {TOP}.text(lit 2 \"NOFIELD\")");
    zpError e(0);
    zpcGenericValue result;
    evaluator.Evaluate(e, v.value, result);
    EXPECT_NE(e.GetCode(), 0);
    zpcBadFieldAddressFallback(e, v.value, result);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(pctest::Text(result), "Bad Form Field Address");
}

TEST_F(ScriptAddress, AnOptionalValuePartEvaluatesOnlyWhenBound)
{
    Bound();
    Value v("lit 2 \"W2\"");
    zpcAttValuePart part;
    // The part is given a pointer and a length into v's bytes, so v is kept alive for as long as
    // the part is evaluated.
    part.SetData(v.bytes.data(), uint32_t(v.bytes.size()));
    zpError e(0);
    zpString text;
    zpcEvaluateToText(e, text, part, evaluator);
    EXPECT_TRUE(e.IsOK());
    EXPECT_STREQ(text.GetText(), "W2");
    zpcGenericValue result;
    zpcEvaluateValuePart(e, result, part, evaluator);
    EXPECT_EQ(pctest::Text(result), "W2");

    zpcAttValuePart unbound;
    // The old content makes it visible that an unbound part empties the text and does not merely
    // leave it alone.
    text = "kept";
    zpcEvaluateToText(e, text, unbound, evaluator);
    EXPECT_TRUE(e.IsOK());
    EXPECT_TRUE(text.IsEmpty());
}

// ---- lookups ----

class ScriptLookup : public pctest::ScriptSuite {};

// A form matches when its own copy path is a prefix of the path searched for. For {2, 5}, MC[1]
// with {1} is passed over and MC[2] with {2} is taken.
TEST_F(ScriptLookup, FindingByCopyPathTakesTheFirstInstanceWhosePathBeginsIt)
{
    zccForm* top = Add("TOP", 0);
    Add("MC", 1);
    zccForm* two = Add("MC", 2);
    zccForm* kid = AddChild(two, "KID", 5);
    ASSERT_NE(kid, nullptr);
    // A child's copy path includes its parent's number, here {2, 5}. That is why the shorter path
    // {2} can't find KID further down.
    ASSERT_EQ(kid->GetCopyPath().GetCount(), 2);
    std::unique_ptr<zccCopyPath> path(pctest::Path({2, 5}));
    EXPECT_EQ(zpcFindFormByCopyPath(set, zctFormID("MC"), *path), two);
    EXPECT_EQ(zpcFindFormByCopyPath(set, zctFormID("TOP"), *path), top) << "an empty path always begins it";
    EXPECT_EQ(zpcFindFormByCopyPath(set, zctFormID("KID"), *path), kid);
    std::unique_ptr<zccCopyPath> shorter(pctest::Path({2}));
    EXPECT_EQ(zpcFindFormByCopyPath(set, zctFormID("KID"), *shorter), nullptr) << "a longer own path does not";
}

TEST_F(ScriptLookup, TheDeepestExistingFormAlongAnAddress)
{
    zccForm* two = Add("MC", 2);
    zpError e(0);
    zccFormAddress address(e, set, "MC[2]:KID[7]", 0, 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // KID[7] does not exist yet, so the search ends at its parent. The same address finds the
    // child once it has been added, which shows that the lookup reads the current tree.
    EXPECT_EQ(zpcFindDeepestExistingForm(e, address), two);
    zccForm* kid = AddChild(two, "KID", 7);
    EXPECT_EQ(zpcFindDeepestExistingForm(e, address), kid);
    // Without an address, KID counts as lacking a copy number; with MC[2]:KID[7] every multi-copy
    // level has one.
    EXPECT_TRUE(zpcAddressLacksMultiCopyLevel(set->GetFormSetTemplate(), zctFormID("KID"), nullptr));
    zccFormAddress named(e, set, "MC[2]:KID[7]", 0, 0);
    EXPECT_FALSE(zpcAddressLacksMultiCopyLevel(set->GetFormSetTemplate(), zctFormID("KID"), &named));
}

// A form without values is not "only flagged": the answer is false there, and emptiness has its
// own check. Values set with 0x101 count as flagged, and a single value set with 0x0001 turns the
// answer to false.
TEST_F(ScriptLookup, OnlyFlaggedDataAndEmptyTrees)
{
    zccForm* top = Add("TOP", 0);
    zpError e(0);
    EXPECT_FALSE(zpcFormHasOnlyFlaggedData(e, top, nullptr, 0, nullptr)) << "no values at all";
    EXPECT_TRUE(zpcIsFormTreeEmpty(e, top, 1));
    SetField(top, "AMT", 0, "1.00", 0x101);
    fvtest::FormMLWorld::Set(top, Number(top, "NUM"), 0, fvtest::FormMLWorld::Number(10, 2), 0x101);
    EXPECT_TRUE(zpcFormHasOnlyFlaggedData(e, top, nullptr, 0, nullptr));
    std::vector<zctFormID> ids{zctFormID("AMT")};
    EXPECT_TRUE(zpcFormHasOnlyFlaggedData(e, top, nullptr, 0, &ids));
    const zctFormID table("TBL");
    EXPECT_TRUE(zpcFormHasOnlyFlaggedData(e, top, &table, 0, nullptr)) << "index 0 scans the whole form";
    SetField(top, "CELL", 1, "3.00", 0x0001);
    EXPECT_FALSE(zpcFormHasOnlyFlaggedData(e, top, nullptr, 0, nullptr));
    // Index 1 looks at the table row that holds the plain CELL value, so the answer is false here
    // too.
    EXPECT_FALSE(zpcFormHasOnlyFlaggedData(e, top, &table, 1, nullptr));
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_FALSE(zpcIsFormTreeEmpty(e, top, 1));
    // Value by value: a flagged origin counts, a plain value of a first-group field is data.
    top->LockValues(e);
    // Both variables are carried across the two calls, not reset by them. The flagged AMT raises
    // the counter to 1, and the plain CELL leaves it at 1 and sets found.
    uint32_t counter = 0;
    bool found = false;
    zpcCheckValueForData(e, top, *top->GetValue(e, Number(top, "AMT"), 0, false), counter, found);
    EXPECT_EQ(counter, 1u);
    EXPECT_FALSE(found);
    zpcCheckValueForData(e, top, *top->GetValue(e, Number(top, "CELL"), 1, false), counter, found);
    EXPECT_EQ(counter, 1u);
    EXPECT_TRUE(found);
    top->UnlockValues();
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
}

// ---- services ----

class ScriptServices : public pctest::ScriptSuite {};

// Both KID forms have copy number 1 and differ only in their parent. Starting from the one under
// MC[1], just that branch is returned; with no starting form, both are.
TEST_F(ScriptServices, RelatedFormsUnderSeveralParentsAreOnlyTheOwnBranch)
{
    zccForm* one = Add("MC", 1);
    zccForm* two = Add("MC", 2);
    zccForm* mine = AddChild(one, "KID", 1);
    AddChild(two, "KID", 1);
    Bound();
    zpError e(0);
    zpcFormAddressList out;
    evaluator.CollectRelatedForms(e, mine, zctFormID("KID"), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0]->GetText().GetText(), "MC[1]:KID[1]");
    out.clear();
    evaluator.CollectRelatedForms(e, nullptr, zctFormID("KID"), out);
    EXPECT_EQ(out.size(), 2u);
}

// Rows 1 and 3 are filled. Filter 0 means all rows, and including empty ones adds row 2 but ends
// at 3, the last used row. Filter 5 with padding yields row 5 although it is empty, while filter 2
// without padding yields nothing.
TEST_F(ScriptServices, RecordContextsOfUsedEmptyAndPaddedRows)
{
    zccForm* top = Add("TOP", 0);
    SetField(top, "CELL", 1, "1.00");
    SetField(top, "CELL", 3, "3.00");
    Bound();
    Value v("table name \"TBL\" of {TOP}");
    zpcAttTableAddress table;
    v.Bind(table);
    struct Case {
        uint16_t filter;
        bool includeEmpty;
        bool pad;
        std::vector<uint16_t> rows;
    } cases[] = {{0, false, false, {1, 3}}, {0, true, false, {1, 2, 3}}, {5, false, true, {5}}, {2, false, false, {}}};
    for (const Case& c : cases) {
        zpError e(0);
        std::vector<std::unique_ptr<zpcFormRecordContext>> out;
        evaluator.CollectRecordContexts(e, nullptr, table, out, 1, c.filter, nullptr, c.includeEmpty, c.pad);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        std::vector<uint16_t> rows;
        for (auto& r : out)
            rows.push_back(r->GetRecordNumber());
        EXPECT_EQ(rows, c.rows) << c.filter << c.includeEmpty << c.pad;
    }
    // A row named in the address is reported even though it is empty and empty rows were not asked
    // for.
    Value row("table name \"TBL\" row const 2 of {TOP}");
    row.Bind(table);
    zpError e(0);
    std::vector<std::unique_ptr<zpcFormRecordContext>> out;
    const std::vector<zctFormID> more = {zctFormID("TBL")};
    evaluator.CollectRecordContexts(e, nullptr, table, out, 1, 0, &more, false, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetRecordNumber(), 2);
    // A record the row names carries the table id alone; walked rows carry the further ids too.
    EXPECT_EQ(out[0]->GetCount(), 1u);
    Value walked("table name \"TBL\" of {TOP}");
    walked.Bind(table);
    // Collecting appends to the list, so the earlier record has to go before the size is checked.
    out.clear();
    evaluator.CollectRecordContexts(e, nullptr, table, out, 1, 0, &more, false, false);
    ASSERT_EQ(out.size(), 2u);
    // The count is the table's own id plus one further id. The further id is TBL again, so
    // repeated ids are not merged.
    EXPECT_EQ(out[0]->GetCount(), 2u);
}

// Issue #234: contexts collected side by side (by value, the address inline) are the contexts collected
// a heap block each, in the same order, over generated rows and every filter, padding and id shape,
// appended after what the list already held.
TEST_F(ScriptServices, RecordContextsHeldSideBySideAreTheHeapOnesInOrder)
{
    // A fixed seed gives the same rows and options on each run, so a failure can be repeated from
    // the source and shape in its message.
    std::mt19937 random(2340);
    zccForm* top = Add("TOP", 0);
    Bound();
    const std::vector<zctFormID> more = {zctFormID("TBL"), zctFormID("XTRA")};
    size_t compared = 0;
    // Values are never removed between rounds, so the table fills up and later rounds cover longer
    // runs of used rows. Twelve rounds, two sources and 16 shapes make 384 pairs of calls.
    for (int round = 0; round < 12; ++round) {
        for (uint16_t row = 1; row <= 10; ++row)
            if (random() % 4 == 0)
                SetField(top, "CELL", row, "1.00");
        for (const char* source : {"table name \"TBL\" of {TOP}", "table name \"TBL\" row const 4 of {TOP}"}) {
            Value v(source);
            zpcAttTableAddress table;
            v.Bind(table);
            for (int shape = 0; shape < 16; ++shape) {
                // Gives 0 to 12: no filter, the rows that may be filled, and 11 and 12, which this
                // test never fills. Each draw is a statement of its own, which keeps the order of
                // draws fixed; as function arguments their order would be unspecified.
                const uint16_t filter = static_cast<uint16_t>(random() % 13);
                const bool includeEmpty = random() % 2 == 0;
                const bool pad = random() % 2 == 0;
                const std::vector<zctFormID>* ids = random() % 2 == 0 ? &more : nullptr;
                zpError heapError(0), valueError(0);
                std::vector<std::unique_ptr<zpcFormRecordContext>> heap;
                // Both lists start with one default context, so a collector that cleared or
                // overwrote its list would show up in the size or in the first comparison.
                heap.push_back(std::make_unique<zpcFormRecordContext>());
                std::vector<zpcFormRecordContext> side(1);
                evaluator.CollectRecordContexts(heapError, nullptr, table, heap, 1, filter, ids, includeEmpty, pad);
                evaluator.CollectRecordContexts(valueError, nullptr, table, side, 1, filter, ids, includeEmpty, pad);
                ASSERT_EQ(heapError.GetCode(), valueError.GetCode()) << source << " shape " << shape;
                // Equal sizes must be certain before the loop, which indexes both lists by the
                // size of the first.
                ASSERT_EQ(heap.size(), side.size()) << source << " shape " << shape;
                for (size_t i = 0; i < heap.size(); ++i) {
                    // The same record, address text and ids in the same order.
                    EXPECT_TRUE(side[i].IsEqual(*heap[i])) << source << " shape " << shape << " at " << i;
                    EXPECT_EQ(side[i].GetFormAddress() != nullptr, heap[i]->GetFormAddress() != nullptr);
                    zpError a(0), b(0);
                    // Each context looks up its form with an error of its own, and the two results
                    // must be the same form object, not just equal text.
                    EXPECT_EQ(heap[i]->FindForm(a), side[i].FindForm(b));
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 100u);
}

// Help content that names locals, for the references the evaluator hands back.
struct FakeHelp : zpcHelpContent {
    std::vector<LocalReference> locals;
    std::vector<uint16_t> fields;
    bool prepared = false;
    std::vector<std::string> seen;  // value text found under each local's key, in order
    void Prepare(zpError&) override { prepared = true; }
    void GetLocalReferences(zpError&, std::vector<LocalReference>& out) const override { out = locals; }
    void GetFieldReferences(zpError&, std::vector<uint16_t>& out) const override { out = fields; }
    // Runs after the evaluator has filled refs and records what it finds there. "missing" means no
    // entry under the key, while an empty string means an entry without a value, so the two
    // failures stay distinguishable.
    void BuildTextBlock(zpError& rError, zhbTextBlock&, zhhExtRefList& refs, zhhExtAddrList&) override
    {
        // As the help text does: by its own key (id, index, flag) as it stands.
        for (const LocalReference& ref : locals) {
            zhhExternalReference* entry = refs.Find(ref.key.id, ref.key.index, int16_t(ref.key.flag));
            zpString text;
            if (entry != nullptr && entry->GetValue() != nullptr)
                entry->GetValue()->GetText(rError, text, 3);
            seen.emplace_back(entry != nullptr ? text.GetText() : "missing");
        }
    }
};

TEST_F(ScriptServices, HelpReferencesAreFiledUnderTheirKeyWithTheValueAtTheResolvedIndex)
{
    Bound();
    zpError e(0);
    zpcLocalNode* arr = frame.AddLocal(e, "arr", 1, 3, 10);
    // Element i holds ten times i, so the text found later tells which element was read.
    for (uint16_t i = 1; i <= 3; ++i) {
        zpcGenericValue element;
        element.SetShort(e, 10 * i, 1);
        arr->value.SetElement(i, element, e);
    }
    frame.AddLocal(e, "empty", 2, 1, 10);
    zpcLocalNode* two = frame.AddLocal(e, "two", 3, 1, 10);
    two->value.SetShort(e, 2, 1);
    FakeHelp help;
    // With the flag, the key's index is the number of the local that holds the element index;
    // a flag byte other than 1 is kept in the key the text looks the value up by.
    zpcHelpContent::AppendLocalReferences({{1, 2, 1}, {1, 3, 1}, {1, 65534, 0}, {1, 3, 0}, {1, 3, 2}}, help.locals);
    zhbTextBlock block;
    // Starts at a value other than the expected 0, which proves that the call wrote it.
    uint16_t flag = 9;
    evaluator.ResolveHelpContent(e, help, block, &flag);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_TRUE(help.prepared);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(block.GetFormSet(), set);
    // In order: local 2 is empty, so element 1 gives 10; local 3 holds 2, so element 2 gives 20;
    // index 65534 gives 0; flag 0 takes 3 directly and gives 30; flag 2 goes through local 3 like
    // flag 1 and gives 20.
    const std::vector<std::string> expected{"10", "20", "0", "30", "20"};
    EXPECT_EQ(help.seen, expected) << "an empty index local reads element 1; _INDEX_ without a path stays";
}

}  // namespace
