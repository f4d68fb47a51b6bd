// Test support: a source and a target value form set of one entity, the
// target's template holding an update converter from the source (and the
// source's template a converter reading its own form set).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"

namespace cvtest {

// Converter code names a field by its number, which is its place in this list: NAME is 1, TAX is
// 5. The first five stand in the same order as in form S1 of SourceMaps, so a number means the
// same field in both; EXTRA, number 6, has no place in that map.
inline const char kSourceFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="WAGES" kind="12"/><field id="C1" kind="7"/><field id="C2" kind="10"/>
    <field id="TAX" kind="10"/><field id="EXTRA" kind="7"/></fields>)";

// NAME is 1, AMT 2, NOTE 3, JT 4 and Y2Y 5, which is why kThreeLiterals writes to 1, 3 and 4 to
// fill the three text fields. A field inserted before the end would shift the numbers used in the
// converter code.
inline const char kTargetFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="AMT" kind="12" itemize="1"/><field id="NOTE" kind="7"/><field id="JT" kind="7"/>
    <field id="Y2Y" kind="10"/></fields>)";

// The itemization of the target's AMT: rows of amounts with their descriptions.
inline const char kItemFields[] = R"(<fields id="1900">
    <field id="AMT" kind="12" arrayed="1"/><field id="DESC" kind="7" arrayed="1"/></fields>
  <tables id="2000"><table id="ROWS" first="1" last="2" rows="5" label="1"/></tables>)";

// Lists the first four target fields in the order of kTargetFields, so the numbers agree. Y2Y is
// left out here; Open gives it a named address instead.
inline const char kTargetMaps[] = R"(<maps set="0"><form id="T" kind="1">
    <field id="NAME" type="7"/><field id="AMT" type="12"/><field id="NOTE" type="7"/><field id="JT" type="7"/>
    </form></maps>)";

// Source primary, target secondary, then NAME carried over.
inline const char kCarryName[] = R"(
    CvFormNumber 0
    CvPath 1 1
    CvFormNumber 0
    CvPath 1 0
    CvSelectForms
    CvFieldAddress 1
    CvField 1
    CvTransfer)";

// Three literals into the target (the primary is no value form: they count).
inline const char kThreeLiterals[] = R"(
    CvFormNumber 0
    CvPath 1 1
    CvPath 0 0
    CvSelectForms
    CvFieldAddress 1
    OpTypeStringLiteral "a"
    CvSetField
    CvFieldAddress 3
    OpTypeStringLiteral "b"
    CvSetField
    CvFieldAddress 4
    OpTypeStringLiteral "c"
    CvSetField)";

// Counts how often a form set update begins and ends, so a test can check that the two balance.
// Other events pass uncounted, and the handler answers 0 to every event, so it never reports a
// failure.
class Events : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent& event) override
    {
        if (event.GetType() == kccEventFormSetUpdateBegin)
            ++begins;
        if (event.GetType() == kccEventFormSetUpdateEnd)
            ++ends;
        return 0;
    }
    int begins = 0, ends = 0;
};

// The entity's form sets (only: that one) as an uncompressed entity stream held in memory.
inline std::vector<uint8_t> StoredBytes(zccEntity* entity, zccFormSetBase* only)
{
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    entity->Store(err, out, only, 1, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // The target's length sizes the vector below, so pending output has to reach the target first.
    out.Flush();
    std::vector<uint8_t> bytes(out.GetTarget()->GetLength());
    out.GetTarget()->ReadAt(err, 0, bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

// A test calls Open first, fills forms through Form and Put, calls Run, then reads back with At
// and Version. Open sets up the form sets and the converter that the tests hand to the other
// helpers, so it has to come before them.
class ConvWorld : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        RegisterValueTable();
        // The setting is static and would outlast this test, so the previous value is kept for
        // TearDown to put back.
        mSkip = zcvConversion::SetSkipUnchanged(0);
    }
    void TearDown() override
    {
        zcvConversion::SetSkipUnchanged(mSkip);
        fvtest::EntityFixture::TearDown();
    }
    // The info's kind, source and from-state, and the converter's code; a second converter reads the target itself.
    void Open(const std::string& code, int kind = 1, const std::string& source = "S2026SRC", int fromState = 0,
              const std::string& sourceFlags = "", const std::string& targetFlags = "")
    {
        std::string info = "<info kind=\"" + std::to_string(kind) + "\" source=\"" + source +
                           "\" converter=\"Upd\" option2=\"" + std::to_string(fromState) + "\"/>";
        // The converter carries both map sets: set 1 describes the source forms and set 0 the
        // target form T.
        std::string converter = "<convCode>" + info + SourceMaps() + kTargetMaps + "<section>" + code +
                                "</section></convCode>";
        std::string self = R"(<convCode><info kind="0" source="S2026SRC" converter="Self"/>
            <section>CvNop</section></convCode>)";
        Write("src.tpl", fvtest::Template(fvtest::HeaderHome(1, "S2026SRC", 1, self, sourceFlags) +
                                          fvtest::FormHome(2, "S1", "S2026SRC", 1, 1, kSourceFields,
                                                           "copyType=\"1\"")));
        Write("tgt.tpl",
              fvtest::Template(fvtest::HeaderHome(1, "S2026TGT", 2,
                                                  converter + R"(<namedAddresses id="4195">
                    <address form="T" field="Y2Y" name="0TOTALY2YVALUESXFERRED"/></namedAddresses>)",
                                                  targetFlags) +
                               fvtest::FormHome(2, "T", "S2026TGT", 1, 2, kTargetFields, "copyType=\"1\"") +
                               fvtest::FormHome(3, "ITEM", "S2026TGT", 2, 2, kItemFields, "copyType=\"8\" flags=\"16384\"")));
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mSourceTemplate = mEntities->GetFormSetTemplateList()->FindFormSet("S2026SRC");
        mTargetTemplate = mEntities->GetFormSetTemplateList()->FindFormSet("S2026TGT");
        ASSERT_NE(mSourceTemplate, nullptr);
        ASSERT_NE(mTargetTemplate, nullptr);
        mSource = new zccValueFormSet(err, mEntity.get(), mSourceTemplate);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        // With mMakeTarget cleared before Open, the entity gets only the source set here, and
        // mTarget stays null until the test calls MakeTarget itself.
        if (mMakeTarget)
            MakeTarget();
        zcvConversionList list(err, mEntities.get(), zpString(), zpString("S2026TGT"), 2, 1);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        ASSERT_GE(list.GetCount(), 1);
        // Entry 0 is taken as the converter under test, hence the check above that the list is not
        // empty.
        list.GetAt(err, 0, mConverter);
    }
    void MakeTarget()
    {
        zpError err(0);
        mTarget = new zccValueFormSet(err, mEntity.get(), mTargetTemplate);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    zccForm* Form(zccValueFormSet* set, const char* id)
    {
        // Copy 0 is looked up before it is created, so repeated calls with one id give the same
        // form and keep the values already put there.
        zccForm* form = static_cast<zccForm*>(set->FindForm(zctFormID(id).GetChars(), 0));
        if (!form) {
            zpError err(0);
            form = set->CreateForm(err, zctFormID(id), 0, 0, set->GetFormSetTemplate()->FindForm(zctFormID(id)));
        }
        return form;
    }
    void Put(zccForm* form, uint16_t field, zccValue* value, uint16_t state, uint16_t row = 0)
    {
        // Put owns the value it is given and frees it on return, so each call needs a value of its
        // own.
        std::unique_ptr<zccValue> owned(value);
        zpError err(0);
        form->LockValues(err);
        zccFormValue* entry =
            form->GetHashTable(err)->SetValue(err, field, row, owned.get(), 0, nullptr, form->GetStringTableNumber());
        ASSERT_NE(entry, nullptr);
        // The state goes on the stored entry, which exists only after SetValue. Bit 1 says that
        // there is a value and bit 4 that a conversion wrote it, so 1 stands for a user's entry
        // and 5 for a converted one.
        entry->SetStateWord(state);
        form->UnlockValues();
    }
    std::string At(zccForm* form, uint16_t field, uint16_t* state = nullptr, uint16_t row = 0)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, row, true);
        // An entry may hold state flags without a value, and bit 1 tells the two apart. Such an
        // entry reads as no value while state still returns its flags; a missing entry gives state
        // 0. The text is taken before UnlockValues because v points into the locked values.
        std::string text = v && (v->GetStateFlags() & 1) ? TextOf(v) : "<none>";
        if (state)
            *state = v ? v->GetStateFlags() : 0;
        form->UnlockValues();
        return text;
    }
    zpError Run(const zcvClientConvInfo& converter, std::vector<std::string>* messages = nullptr)
    {
        zpError err(0);
        // Each call uses a new conversion object, so what a second run knows of the first does not
        // come from this object.
        zcvConversion conversion;
        conversion.Init(err, converter, mSource, mTarget, 4);
        // A failed Init ends the call with its own error, and the conversion is not run.
        if (err.IsError())
            return err;
        conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, messages);
        return err;
    }
    zcvUpdateDataVersion* Version()
    {
        zpMoveableArrayList& objects = mTarget->GetPersistentObjectList();
        // Each persistent object is tested by type, since the list may hold other classes too. The
        // first match is returned, or null if there is none.
        for (uint16_t i = 0; i < objects.GetCount(); ++i)
            if (auto* v = dynamic_cast<zcvUpdateDataVersion*>(static_cast<zpBase*>(objects.GetAt(i))))
                return v;
        return nullptr;
    }

    bool mMakeTarget = true;
    uint16_t mSkip = 0;
    zctFormSet* mSourceTemplate = nullptr;
    zctFormSet* mTargetTemplate = nullptr;
    zccValueFormSet* mSource = nullptr;  // the entity owns both
    zccValueFormSet* mTarget = nullptr;
    // Run takes its converter as a parameter, so a test can pass this one or another.
    zcvClientConvInfo mConverter;
};

}  // namespace cvtest
