/*
 * Loads form sets from generated templates and checks what they answer about linked sets, names,
 * defaults, field masks, relevancy fields and observers. The blocks under test travel as XML
 * inside the set header: 1400 names linked sets, 7000 holds the set's strings, 5022 the masks,
 * 5023 the relevancy fields and 5028 the properties. Side data is loaded during start-up, so a
 * broken block shows up in the zpError given to Start even though the set exists. The SideData
 * fixture also catches message boxes, which lets tests count the logged failures.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Platform/Win32/MessageBox.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// The anonymous namespace keeps this helper apart from the one of the same name in
// ctFSLstTest.cpp.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

class FormSetTemplates : public fvtest::FormSetFolders {};

TEST_F(FormSetTemplates, ReferencedAndCompanionSets)
{
    Write("a.tpl", Template(HeaderHome(1, "PLAIN", 1)));
    // Flag 2048 marks a set that refers to another one, and the first string of block 1400 names
    // that target. Without the flag, the second string names a companion set.
    Write("b.tpl", Template(HeaderHome(1, "REFNONE", 1, "", "flags=\"2048\"")));
    Write("c.tpl", Template(HeaderHome(1, "REFBAD", 1, R"(<strings id="1400"><s>NOSUCH</s></strings>)",
                                       "flags=\"2048\"")));
    Write("d.tpl", Template(HeaderHome(1, "REFOK", 1, R"(<strings id="1400"><s>PLAIN</s></strings>)",
                                       "flags=\"2048\"")));
    Write("e.tpl", Template(HeaderHome(1, "COMPONE", 1, R"(<strings id="1400"><s>x</s></strings>)")));
    Write("f.tpl", Template(HeaderHome(1, "COMPBAD", 1, R"(<strings id="1400"><s/><s>NOSUCH</s></strings>)")));
    Write("g.tpl", Template(HeaderHome(1, "COMPOK", 1, R"(<strings id="1400"><s/><s>PLAIN</s></strings>)")));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // 221 answers a reference asked of a set without the flag, and 222 a companion asked of a set
    // with it. 223 means the needed string is absent, while 224 and 225 mean that the companion or
    // referenced set named is not loaded.
    struct {
        const char* set;
        bool referenced;
        Error_t_t code;
    } cases[] = {
        {"PLAIN", true, 221},  {"REFNONE", true, 223}, {"REFBAD", true, 225}, {"REFOK", true, 0},
        {"REFOK", false, 222}, {"COMPONE", false, 223}, {"COMPBAD", false, 224}, {"COMPOK", false, 0},
    };
    for (const auto& c : cases) {
        zctFormSet* set = list->FindFormSet(c.set);
        ASSERT_NE(set, nullptr) << c.set;
        zpError r(0);
        // Starts as a valid pointer, so the check for null after an error proves that the call
        // cleared it.
        zctFormSet* out = set;
        if (c.referenced)
            set->GetReferencedFormSet(r, out);
        else
            set->GetCompanionFormSet(r, out);
        EXPECT_EQ(r.GetCode(), c.code) << c.set;
        EXPECT_EQ(out, c.code ? nullptr : list->FindFormSet("PLAIN")) << c.set;
    }
    EXPECT_TRUE(list->FindFormSet("COMPOK")->HasCompanionFormSet());
    EXPECT_FALSE(list->FindFormSet("REFOK")->HasCompanionFormSet());
    EXPECT_EQ(list->FindFormSet("plain"), nullptr);  // ids compare exactly
}

// Issue #234: the QKN name of a set is kept once read while the set's purge generation stands.
// Generated runs of name reads, purges and freeings, kept and read every time, must give the same
// answers and make the same template file reads.
TEST_F(FormSetTemplates, AKeptQknNameAnswersAsReadingItAgain)
{
    // The empty strings are padding that puts the name at string 18; adding or removing one would
    // move it out of place.
    const std::string name18 = R"(<strings id="7000"><s>W2</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s>QKNX</s></strings>)";
    const std::string empty18 = R"(<strings id="7000"><s>W2</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/></strings>)";
    const std::string shapes[] = {name18, empty18, ""};  // the last: no string 18, every read throws
    int n = 0;
    // The switch is static and so shared by all sets. The destructor turns keeping on again even
    // when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { zctFormSet::SetKeepingQknName(true); }
    } restore;
    for (size_t shape = 0; shape < std::size(shapes); ++shape) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            std::string runs[2];
            for (const bool keeping : {true, false}) {
                zctFormSet::SetKeepingQknName(keeping);
                // Each run gets a folder of its own: 3 shapes, 8 seeds and 2 modes give s0 to s47.
                const std::string sub = "s" + std::to_string(n++);
                Sub(sub);
                Write(sub + "/a.tpl", Template(HeaderHome(1, "X", 1, shapes[shape]) + FormHome(2, "F", "X", 1, 1)));
                zpError e(0);
                Start(e, {mFolder + "/" + sub});
                ASSERT_TRUE(e.IsOK()) << Printed(e);
                zctFormSet* set = mList->FindFormSet("X");
                ASSERT_NE(set, nullptr);
                // Both modes start from the same seed and so go through the same 60 operations,
                // which makes their logs comparable line by line.
                std::mt19937 random(seed);
                std::ostringstream out;
                // The access counter keeps running across runs, so the log holds differences.
                // Taking the base after Start leaves the start-up's own reads out.
                uint32_t lastReads = zctDataHome::GetFileAccessCount();
                for (int step = 0; step < 60; ++step) {
                    // Values 0 and 1 read the name, 2 purges, 3 frees unlocked data and 4 reads
                    // the main form id. Name reads thus come up about twice as often as each other
                    // operation.
                    const unsigned op = random() % 5;
                    out << step << " op " << op;
                    if (op <= 1) {
                        // The old text is logged after a throw too, so the modes must also agree
                        // on what a failed read leaves in the caller's string.
                        zpString text;
                        text.Assign("old");
                        try {
                            set->GetQknFormSetName(text);
                            out << " name '" << text.GetText() << "'";
                        } catch (const zpExceptionBase& thrown) {
                            out << " threw " << thrown.GetErrorCode() << " text '" << text.GetText() << "'";
                        }
                    } else if (op == 2) {
                        set->Purge();
                    } else if (op == 3) {
                        out << " free " << set->FreeUnlockedData(nullptr).GetCode();
                    } else {
                        // The result is dropped; the call is here for the file reads it may cause,
                        // which are counted just below.
                        set->GetMainFormID();
                    }
                    const uint32_t reads = zctDataHome::GetFileAccessCount();
                    out << " reads " << reads - lastReads << "\n";
                    lastReads = reads;
                }
                runs[keeping ? 0 : 1] = out.str();
            }
            // The logs include the read counts, so a kept name that saved or added a single file
            // read would show up as a difference.
            EXPECT_EQ(runs[0], runs[1]) << "shape " << shape << " seed " << seed;
        }
    }
}

TEST_F(FormSetTemplates, DefaultsWithoutTheStringList)
{
    // The header is written by hand so that it has no block 7000.
    Write("a.tpl", Template(R"(<home group="1"><formSet id="18500" set="X" number="1"/></home>)" +
                            FormHome(2, "F", "X", 1, 1)));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctFormSet* set = list->FindFormSet("X");
    zpString text;
    // Text left from before shows that both getters overwrite their argument, one with "0" and the
    // other with nothing.
    text.Assign("old");
    set->GetImplementationVersion(text);
    EXPECT_EQ(text, "0");
    set->GetMappedID(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_THROW(set->GetMainFormID(), zpExceptionBase);
    EXPECT_THROW(set->GetQknFormSetName(text), zpExceptionBase);
    // Without the string list the main form id cannot be read, so asking a form of this set
    // throws. A form that belongs to no set answers false instead.
    EXPECT_THROW(set->FindForm("F")->IsMainForm(), zpExceptionBase);
    EXPECT_FALSE(zctForm().IsMainForm());  // no form set
    EXPECT_EQ(set->GetKind(), 0);
}

// Masking side data: one form W2 with an SSN, an EIN and a money field.
class SideData : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        FormSetFolders::SetUp();
        // One box per logged line: no debug prompt after it.
        mPrompt = zpSetDebugPrompt(false);
        // The sink keeps the text of each box and answers OK, so no test waits for a user. It
        // captures this, so it must not stay installed after the fixture is gone.
        mPrevious = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& r) {
            mBoxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so a box raised there goes to the previous
        // sink and not into mBoxes.
        fvplatform::SetMessageBoxSink(mPrevious);
        zpSetDebugPrompt(mPrompt);
        FormSetFolders::TearDown();
    }

    // Writes set X with form W2, adding setBlocks to the header, and starts the list on it.
    // Calling it again overwrites a.tpl and starts anew. The result is null when there is no list
    // or no X, but a set can also come back while e holds an error, so callers check both.
    zctFormSet* Load(const std::string& setBlocks, zpError& e)
    {
        // Fields are numbered from 1 in this order: SSN 1, EIN 2, WAGES 3. RelevancyFieldsLoadOnce
        // relies on these numbers.
        std::string fields = R"(<fields id="1900"><field id="SSN" kind="8"/><field id="EIN" kind="9"/>
            <field id="WAGES" kind="10"/></fields>)";
        Write("a.tpl", Template(HeaderHome(1, "X", 1,
                                           R"(<strings id="7000"><s>W2</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/>
                                              <s/><s/><s/><s/><s/><s/><s>QKNX</s></strings>)" + setBlocks) +
                                FormHome(2, "W2", "X", 1, 1, fields)));
        Start(e, {mFolder});
        return mList ? mList->FindFormSet("X") : nullptr;
    }

    // The sink and the prompt setting found by SetUp, kept for TearDown to restore.
    fvplatform::MessageBoxSink mPrevious;
    bool mPrompt = true;
    // Texts of the boxes raised since SetUp, or since a test last cleared the list.
    std::vector<std::string> mBoxes;
};

TEST_F(SideData, MaskingRules)
{
    zpError e(0);
    zctFormSet* set = Load(R"(<compressedList id="5022">
        <text><![CDATA[<PiiMaskingInfo><FieldMask form="W2" field="SSN" maskType="FIRST"/>
            <FieldMask form="W2" field="SSN" maskType="SECOND"/><FieldMask form="W2" field="WAGES"/>
            <TypeMaskInfo><TypeMask vkrType="EIN" maskType="EINMASK"/><TypeMask vkrType="Number"/></TypeMaskInfo>
            <IgnoreMaskDuringPrint><form vkr="W2"/><form/></IgnoreMaskDuringPrint></PiiMaskingInfo>]]></text>
        <text>not xml</text>
        <text><![CDATA[<PiiMaskingInfo><FieldMask form="W2" field="EIN" maskType=""/></PiiMaskingInfo>]]></text>
        </compressedList>)",
                           e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(set, nullptr);
    // Four FieldMask entries leave two masks: the second SSN entry is a duplicate and WAGES has no
    // maskType, while EIN counts although its mask is empty. EIN stands after the text that is not
    // XML, so a bad text does not stop the ones behind it.
    EXPECT_EQ(set->GetFieldMasks().size(), 2u);
    EXPECT_EQ(set->GetFieldMasks().count("QKNX$W2.SSN"), 1u);
    zpString key;
    set->BuildFieldMaskKey(key, "W2", "SSN");
    // The key is the set's QKN name, "$", the form, "." and the field.
    EXPECT_EQ(key, "QKNX$W2.SSN");
    zpString mask;
    set->GetFieldMaskType(mask, "W2", "SSN");
    // The first entry for a field wins; SECOND is ignored.
    EXPECT_EQ(mask, "FIRST");
    // An explicit empty mask wins over the type mask.
    set->GetFieldMaskType(mask, "W2", "EIN");
    EXPECT_TRUE(mask.IsEmpty());
    set->GetFieldMaskType(mask, "W2", "WAGES");
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_FALSE(set->IsFieldMasked("W2", "WAGES"));
    // An unknown form is simply not masked, with no error.
    EXPECT_FALSE(set->IsFieldMasked("W9", "SSN"));
    EXPECT_TRUE(set->IsFormMaskIgnoredDuringPrint("W2"));
    // The text that is not XML was skipped without a log line.
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(SideData, TypeMaskForAnEinField)
{
    zpError e(0);
    zctFormSet* set = Load(R"(<compressedList id="5022"><text><![CDATA[<PiiMaskingInfo><TypeMaskInfo>
        <TypeMask vkrType="EIN" maskType="EINMASK"/></TypeMaskInfo></PiiMaskingInfo>]]></text></compressedList>)",
                           e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpString mask;
    // W2.EIN has no field mask here, so the mask for its type applies. SSN is of another type and
    // stays without one.
    set->GetFieldMaskType(mask, "W2", "EIN");
    EXPECT_EQ(mask, "EINMASK");
    set->GetFieldMaskType(mask, "W2", "SSN");
    EXPECT_TRUE(mask.IsEmpty());
}

TEST_F(SideData, RelevancyFieldsLoadOnce)
{
    zpError e(0);
    zctFormSet* set = Load(R"(<compressed id="5023"><![CDATA[<R><DataRelevancyControlledFields>
        <E><Form>w2</Form><Field>WAGES</Field></E><E><Form>W9</Form><Field>A</Field></E>
        <E><Form>W2</Form><Field>NONE</Field></E><E><Form>W2</Form><Field>SSN</Field></E>
        </DataRelevancyControlledFields></R>]]></compressed>)",
                           e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctForm* w2 = set->FindForm("W2");
    // The form id "w2" matches W2 in spite of its case, which gives WAGES, number 3. The unknown
    // form W9 and the unknown field NONE are passed over, and SSN adds number 1. The result is in
    // ascending order, not in the order of the XML.
    EXPECT_EQ(w2->GetRelevancyControlledFields(), (std::vector<uint16_t>{1, 3}));
    EXPECT_TRUE(set->IsSideDataLoaded());
    uint32_t reads = zctDataHome::GetFileAccessCount();
    zpError again(0);
    set->LoadSideData(again);
    EXPECT_TRUE(again.IsOK());
    // An unchanged access count shows that the second load did not go back to the file.
    EXPECT_EQ(zctDataHome::GetFileAccessCount(), reads);
}

TEST_F(SideData, BrokenRelevancyGives12000AndOneLogLine)
{
    // The first three cases are well-formed XML with wrong content; the last does not parse. Its
    // expected text stops at the opening quote because the parser's own description follows there.
    struct {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<R><DataRelevancyControlledFields><E><Form>W2</Form></E></DataRelevancyControlledFields></R>",
         "Did not get both Form and Field nodes"},
        {"<R><DataRelevancyControlledFields><E><Form>W2</Form><Form>W2</Form><Field>A</Field></E>"
         "</DataRelevancyControlledFields></R>",
         "Got more than one form node"},
        {"<R><DataRelevancyControlledFields><E><Form/><Field>A</Field></E></DataRelevancyControlledFields></R>",
         "Node Form did not have a child."},
        {"<R><unclosed></R>", "Error parsing DataRelevancyControlledFields\nError_description=\""},
    };
    for (const auto& c : cases) {
        // One fixture serves all the cases, so boxes from the case before must not be counted
        // again.
        mBoxes.clear();
        zpError e(0);
        zctFormSet* set = Load(std::string("<compressed id=\"5023\"><![CDATA[") + c.xml + "]]></compressed>", e);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(e.GetCode(), 12000) << c.text;
        // The fixed part and the case's text follow each other without a separator, and the search
        // is for the exact characters.
        std::string expected = std::string("Could not initalize RelevantData") + c.text;
        EXPECT_NE(Printed(e).find(expected), std::string::npos) << Printed(e);
        ASSERT_EQ(mBoxes.size(), 1u) << c.text;
        EXPECT_NE(mBoxes[0].find("VKR.CoreTemplate"), std::string::npos);
        EXPECT_NE(mBoxes[0].find(expected), std::string::npos) << mBoxes[0];
        // Marked as loaded all the same: the failure is reported once.
        EXPECT_TRUE(set->IsSideDataLoaded());
        zpError again(0);
        set->LoadSideData(again);
        EXPECT_TRUE(again.IsOK());
        EXPECT_EQ(mBoxes.size(), 1u);
    }
}

TEST_F(SideData, ASetAfterABrokenOneGetsItsMasksButNotItsProperties)
{
    const std::string strings = R"(<strings id="7000"><s>W2</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/>
        <s/><s/><s/><s/><s/><s/><s>QKNX</s></strings>)";
    const std::string fields = R"(<fields id="1900"><field id="SSN" kind="8"/></fields>)";
    // The E entry has no Field node, which is the first case of
    // BrokenRelevancyGives12000AndOneLogLine. The file name a.tpl puts this set ahead of WHOLE.
    Write("a.tpl", Template(HeaderHome(1, "BROKEN", 1, strings + R"(<compressed id="5023"><![CDATA[<R>
        <DataRelevancyControlledFields><E><Form>W2</Form></E></DataRelevancyControlledFields></R>]]></compressed>)") +
                            FormHome(2, "W2", "BROKEN", 1, 1, fields)));
    Write("b.tpl", Template(HeaderHome(1, "WHOLE", 1, strings + R"(<compressedList id="5022"><text><![CDATA[
        <PiiMaskingInfo><FieldMask form="W2" field="SSN" maskType="SSNMASK"/></PiiMaskingInfo>]]></text>
        </compressedList><compressed id="5028"><![CDATA[<p><entry key="TaxYear">2026</entry></p>]]></compressed>)") +
                            FormHome(2, "W2", "WHOLE", 1, 1, fields)));
    zpError e(0);
    Start(e, {mFolder});
    ASSERT_NE(mList, nullptr);
    EXPECT_EQ(e.GetCode(), 12000) << "the first failure is the start-up's result";
    // Guards the setup: WHOLE has to be loaded while e already holds the failure of BROKEN, or the
    // checks below would prove nothing.
    ASSERT_EQ(mList->GetFormSets().front(), mList->FindFormSet("BROKEN")) << "the broken set is loaded first";
    zctFormSet* whole = mList->FindFormSet("WHOLE");
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->IsSideDataLoaded());
    zpString mask;
    whole->GetFieldMaskType(mask, "W2", "SSN");
    // Masks are loaded even when the error passed in is already set.
    EXPECT_EQ(mask, "SSNMASK");
    // The error passed on from the broken set skips only the properties.
    zpString year;
    // Block 5028 does hold TaxYear, so false means the properties were not loaded, not that the
    // key is absent.
    EXPECT_FALSE(whole->GetProperty("TaxYear", year));
}

}  // namespace

namespace {

TEST_F(SideData, MaskOfAReferencedSetsField)
{
    // BASE owns the real field G.B and the mask for it; REF below has neither.
    Write("base.tpl", fvtest::Template(
        fvtest::HeaderHome(1, "BASE", 1, R"(<strings id="7000"><s>G</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/>
            <s/><s/><s/><s/><s/><s/><s>QB</s></strings>
            <compressedList id="5022"><text><![CDATA[<PiiMaskingInfo><FieldMask form="G" field="B" maskType="BMASK"/>
            </PiiMaskingInfo>]]></text></compressedList>)") +
        fvtest::FormHome(2, "G", "BASE", 1, 1, R"(<fields id="1900"><field id="B" kind="7"/></fields>)")));
    // F.A is an alias. Form 0 is the first id in the alias map, G, and field 1 is the first field
    // of G, B, so the address resolves to G.B in BASE.
    Write("ref.tpl", fvtest::Template(
        fvtest::HeaderHome(1, "REF", 1, R"(<strings id="1400"><s>BASE</s></strings>)", "flags=\"2048\"") +
        fvtest::FormHome(2, "F", "REF", 1, 1, R"(<fields id="1900"><field id="A" kind="7"/></fields>
            <aliasMap id="1500"><form id="G"/><field form="0" field="1"/></aliasMap>)")));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctFormSet* ref = list->FindFormSet("REF");
    ASSERT_NE(ref, nullptr);
    zctFormSet* resolved = nullptr;
    zctFormID form, field;
    ref->ResolveFieldAddress(e, resolved, form, field, "F", "A");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(resolved, list->FindFormSet("BASE"));
    EXPECT_EQ(form, zctFormID("G"));
    EXPECT_EQ(field, zctFormID("B"));
    zpString mask;
    // Asked with REF's own address, the mask is found by following the alias into BASE, where it
    // is stored under that set's name QB.
    ref->GetFieldMaskType(mask, "F", "A");
    EXPECT_EQ(mask, "BMASK");
    // A fresh error is used, since e must stay clear for the lookup that worked; a field that F
    // does not have gives 213.
    zpError missing(0);
    ref->ResolveFieldAddress(missing, resolved, form, field, "F", "NONE");
    EXPECT_EQ(missing.GetCode(), 213);
}

// Records the calls in order, so a test can compare the whole sequence at once.
class Observer : public zctFormSetLoadObserver {
public:
    void FormSetLoaded(const char* id) override { mEvents.push_back(std::string("loaded ") + id); }
    void TemplatesRescanned() override { mEvents.push_back("rescanned"); }
    std::vector<std::string> mEvents;
};

TEST_F(FormSetTemplates, NewDirectoriesAddSetsAndTellObservers)
{
    std::string a = Sub("A"), b = Sub("B");
    Write("A/x.tpl", fvtest::Template(fvtest::HeaderHome(1, "X", 1)));
    Write("B/y.tpl", fvtest::Template(fvtest::HeaderHome(1, "Y", 1)));
    zpError e(0);
    zctFormSetList* list = Start(e, {a});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    Observer observer;
    // Added after Start, so the load of X is not recorded. The number 7 is the key by which the
    // observer is removed again.
    list->AddLoadObserver(7, &observer);
    std::vector<zosPath> dirs;
    dirs.emplace_back(e, fvtest::FrameworkPath(b).c_str());
    // The new list names only B, yet X from folder A stays loaded beside Y.
    list->SetDirectories(e, dirs);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(list->FindFormSet("X"), nullptr);
    EXPECT_NE(list->FindFormSet("Y"), nullptr);
    // Each added set is announced before the single call that ends the rescan, and X is not
    // announced again.
    EXPECT_EQ(observer.mEvents, (std::vector<std::string>{"loaded Y", "rescanned"}));
    // Sets added by a later scan get their side data as well, not just those found at start-up.
    EXPECT_TRUE(list->FindFormSet("Y")->IsSideDataLoaded());
    // The observer is a local variable while the list lives on in the fixture, so it has to be
    // removed before the test returns.
    list->RemoveLoadObserver(7);
}

}  // namespace
