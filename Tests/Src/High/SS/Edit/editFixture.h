// Test support for the editing models: form set "ED" with form F (check-box
// groups, a link and a Skarvel field, two tables, a pick list, money, e-file
// limits and the table attribute) and form G (no editing attributes), a
// value form of F, and raw value access.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace edittest {

// Fields of F, 1-based: 1 NAME, 2-4 a group (kinds 1, 3, 3), 5 LINK (22), 6 SKV (23),
// 7-8 table TAB (kinds 7 and 3), 9-10 table DT (a date and a text), 11 PICK, 12 AMT (money),
// 13 EF, 14 a lone box of kind 2, 15-16 a group of kind 2 and 3.
inline std::string FormF()
{
    return R"(<fields id="1900">
        <field id="NAME" kind="7" flags="0x80"/>
        <field id="B1" kind="1"/><field id="B2" kind="3"/><field id="B3" kind="3"/>
        <field id="LINK" kind="22"/><field id="SKV" kind="23"/>
        <field id="C1" kind="7" arrayed="1"/><field id="C2" kind="3" arrayed="1"/>
        <field id="D1" kind="4" arrayed="1"/><field id="D2" kind="7" arrayed="1"/>
        <field id="PICK" kind="7" pickList="1"/><field id="AMT" kind="11" flags="0x80"/>
        <field id="EF" kind="7" flags="0x80"/><field id="LONE" kind="2"/>
        <field id="G1" kind="2"/><field id="G2" kind="3"/></fields>
      <tables id="2000"><table id="TAB" first="7" last="8" rows="5" label="1"/>
        <table id="DT" first="9" last="10" rows="6" label="1"/></tables>
      <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/>
        <entry field="65000" table="0"/><entry field="12" table="0"/><entry field="13" table="0"/>
        <tableOrder value="1">7 8</tableOrder></tabOrder>
      <tableAttributes id="2165"><table index="1" rows="1" frame="1" sorted="0" sortField="7"/>
        <table index="2" rows="1" sorted="1" sortField="9"/></tableAttributes>
      <pickLists id="2170"><entry field="11"><choice value="Single" text="S"/><choice value="Married" text="M"/>
        <choice value="Mixed" text="X"/><choice value="Head" text="H"/></entry></pickLists>
      <limits id="2160"><entry field="1" maxLength="30"/><entry field="12" lower="-5" upper="1000"/>
        <entry field="13" maxLength="12"/></limits>
      <strings id="2190"><s>-&amp;</s><s>#</s></strings>
      <efileLimits id="2180"><entry field="1" maxLength="20" mode="1"/><entry field="2" classes="2" mode="1"/>
        <entry field="3" maxLength="35" mode="0"/><entry field="4" classes="1" mode="2" chars="1"/>
        <entry field="5" flags="4" chars="65535" mode="1"/><entry field="6" mode="1"/><entry field="13" maxLength="20" classes="3" mode="1"/>
      </efileLimits>)";
}

// eFiled: the form set carries the e-file ids and F is marked for the e-file rules.
inline std::string Templates(bool eFiled, const std::string& gBlocks = "")
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    const std::string ids = eFiled ? R"(<elfIds id="4180" form="G" field="ELECT"/>)" : "";
    return fvtest::Template(
        HeaderHome(1, "ED", 1, ids) +
        FormHome(2, "F", "ED", 1, 1, FormF(), std::string("copyType=\"1\"") + (eFiled ? " flags=\"2048\"" : "")) +
        FormHome(3, "G", "ED", 2, 1,
                 R"(<fields id="1900"><field id="X" kind="7"/><field id="ELECT" kind="3"/><field id="T1" kind="7" arrayed="1"/></fields>
                    <tables id="2000"><table id="GT" first="3" last="3" rows="4" label="1"/></tables>
                    <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)" + gBlocks,
                 "copyType=\"1\""));
}

class EditWorld : public fvtest::EntityFixture {
protected:
    // gBlocks: further attribute blocks of form G.
    void Build(bool eFiled = false, const std::string& gBlocks = "")
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
        zpError err(0);
        Write("ed.tpl", Templates(eFiled, gBlocks));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mTemplates = mEntities->GetFormSetTemplateList()->FindFormSet("ED");
        ASSERT_NE(mTemplates, nullptr);
        mSet = new zccValueFormSet(err, mEntity.get(), mTemplates);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mForm = static_cast<zccValueForm*>(
            mSet->CreateForm(err, zctFormID("F"), 0, 0, mTemplates->FindForm(zctFormID("F"))));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        ASSERT_NE(mForm, nullptr);
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }

    // Puts a value straight into the value store with a state word.
    void Put(zccForm* form, uint16_t field, uint16_t row, const zccValue& value,
             uint16_t state = zccFormValue::kStateHasValue)
    {
        zpError err(0);
        auto* vf = static_cast<zccValueForm*>(form);
        vf->LockValues(err);
        zccFormValue* entry =
            vf->GetHashTable(err)->SetValue(err, field, row, &value, 0, nullptr, vf->GetStringTableNumber());
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        if (entry != nullptr)
            entry->SetStateWord(state);
        vf->UnlockValues();
    }
    void PutText(uint16_t field, uint16_t row, const char* text, uint16_t state = zccFormValue::kStateHasValue)
    {
        zpError err(0);
        zccValue value;
        value.Set(err, zccValue::kText, text, 0, zccValue::kDefaultTable);
        Put(mForm, field, row, value, state);
    }
    // The value's text and state word ("" and 0 for none).
    std::string At(uint16_t field, uint16_t row, uint16_t* state = nullptr)
    {
        zpError err(0);
        mForm->LockValues(err);
        zccFormValue* value = mForm->GetValue(err, field, row, false);
        std::string out;
        if (state != nullptr)
            *state = value != nullptr ? value->GetStateFlags() : 0;
        if (value != nullptr) {
            zpString text;
            static_cast<const zccValue*>(value)->GetText(err, text, 3);
            out = text.GetText();
        }
        mForm->UnlockValues();
        return out;
    }
    zctForm* TemplateF() { return mTemplates->FindForm(zctFormID("F")); }

    zctFormSet* mTemplates = nullptr;
    zccValueFormSet* mSet = nullptr;
    zccValueForm* mForm = nullptr;
};

}  // namespace edittest
