// Test support: a value form set "T" and its alias form set "TA" over small templates.
//
// T:  W  multi-copy (limit 9), fields A B C (numbers); S single, fields X Y.
// TA: AW multi-copy, fields P->W.A, Q->W.B, R->W.A again, Z not aliased, O->W.C not in force;
//     AS single, fields X->S.X, Y->S.Y;
//     AT single with table T (fields 1-2, 5 rows): N not aliased, row r of TA is W[r].A
//        (one target per copy, copy-limited by the 5 rows).
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccAlsTbl.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAlias.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace aliastest {

inline std::string Text(const zpError& err)
{
    std::ostringstream out;
    err.Print(out, "\n");
    return out.str();
}

inline const char kTarget[] = R"(<template>
  <home group="1"><formSet id="18500" set="T" number="1"/>
    <strings id="1400"><s></s><s>TA</s></strings><strings id="7000"><s>S</s></strings></home>
  <home group="2"><form id="18000" form="W" set="T" number="1" setNumber="1" copyType="2" maxCopies="9"/>
    <fields id="1900"><field id="A" kind="10"/><field id="B" kind="10"/><field id="C" kind="10"/></fields></home>
  <home group="3"><form id="18000" form="S" set="T" number="2" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="X" kind="10"/><field id="Y" kind="10"/></fields>
    <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder></home>
</template>)";

inline const char kAlias[] = R"(<template>
  <home group="1"><formSet id="18500" set="TA" number="1"/><strings id="7000"><s>AS</s></strings></home>
  <home group="2"><form id="18000" form="AW" set="TA" number="1" setNumber="1" copyType="2" maxCopies="9"/>
    <fields id="1900"><field id="P" kind="10"/><field id="Q" kind="10"/><field id="R" kind="10"/>
      <field id="Z" kind="10"/><field id="O" kind="10"/></fields>
    <aliasMap id="1500"><form id="W"/>
      <field form="0" field="1" flags="1"/><field form="0" field="2" flags="1"/>
      <field form="0" field="1" flags="1"/><field form="none" field="0"/>
      <field form="0" field="3" flags="0"/></aliasMap></home>
  <home group="3"><form id="18000" form="AS" set="TA" number="2" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="X" kind="10"/><field id="Y" kind="10"/></fields>
    <aliasMap id="1500"><form id="S"/><field form="0" field="1" flags="1"/><field form="0" field="2" flags="1"/>
    </aliasMap></home>
  <home group="4"><form id="18000" form="AT" set="TA" number="3" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="N" kind="10" flags="0x40"/><field id="TA" kind="10" flags="0x40"/></fields>
    <tables id="2000"><table id="T" first="1" last="2" rows="5" label="1"/></tables>
    <aliasMap id="1500"><form id="W" flags="2"/><field form="none" field="0" flags="0x20"/>
      <field form="0" field="1" flags="3"/></aliasMap></home>
</template>)";

class AliasTest : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        Write("t.tpl", TargetTemplate());
        Write("ta.tpl", AliasTemplate());
        zpError err(0);
        std::vector<zosPath> directories;
        directories.emplace_back(err, fvtest::FrameworkPath(mFolder).c_str());
        zosPath cache(err, fvtest::FrameworkPath(mFolder).c_str());
        zpString pattern;
        pattern.Assign("TPL");
        mEntities = std::make_unique<zccEntityList>(err, pattern, directories, 0, cache, nullptr, 0);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        mEntity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
        zpString id;
        id.Assign("T");
        mSet = new zccValueFormSet(err, mEntity.get(), id, std::string());
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    // The templates of both form sets; a test class may give others.
    virtual std::string TargetTemplate() const { return kTarget; }
    virtual std::string AliasTemplate() const { return kAlias; }
    void TearDown() override
    {
        delete mSet;  // deletes its alias
        mEntity.reset();
        mEntities.reset();
        fvtest::FormSetFolders::TearDown();
    }
    // The alias, kept out of the entity's form sets.
    zccFormSetAlias* MakeAlias()
    {
        zpError err(0);
        zpString id;
        id.Assign("TA");
        auto* alias = new zccFormSetAlias(err, mSet, id, true);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_EQ(mSet->GetAlias(), alias);
        return alias;
    }
    zccForm* Make(zccFormSet* set, const char* id, uint16_t copy = 0)
    {
        zpError err(0);
        zctForm* tmpl = set->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = set->CreateForm(err, zctFormID(id), copy, 0, tmpl);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        return form;
    }
    static zccForm* Find(zccFormSet* set, const char* id, uint16_t copy)
    {
        return dynamic_cast<zccForm*>(set->FindForm(zctFormID(id).GetChars(), copy));
    }
    static zccValue* Number(uint32_t data)
    {
        zpError err(0);
        return new zccValue(err, 10, data, 0);
    }
    static void Set(zccForm* form, uint16_t field, uint16_t element, uint32_t data)
    {
        zpError err(0);
        form->SetValue(err, field, element, Number(data), 1, nullptr, 0, 65535, 255);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    // The data of a value, or -1 when there is none.
    static int64_t Get(zccForm* form, uint16_t field, uint16_t element)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, element, false);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        const int64_t data = v != nullptr && (v->GetStateFlags() & 1) != 0 ? int64_t(v->GetData()) : -1;
        form->UnlockValues();
        return data;
    }

    std::unique_ptr<zccEntityList> mEntities;
    std::unique_ptr<zccEntity> mEntity;
    zccValueFormSet* mSet = nullptr;
};

}  // namespace aliastest
