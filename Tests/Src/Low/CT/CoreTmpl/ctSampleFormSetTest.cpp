#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreAttr/ctAtTab.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

// The bundled W-2/W-3 description, compiled here as the build compiles it.
class SampleFormSet : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        FormSetFolders::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
            << message;
        Write("W2W3.tpl", builder);
        zpError e(0);
        Start(e, {mFolder});
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        mSet = mList->FindFormSet("S2026USW2PAY");
        ASSERT_NE(mSet, nullptr);
        mW2 = mSet->FindForm("W2");
        mW3 = mSet->FindForm("W3");
        ASSERT_TRUE(mW2 && mW3);
    }

    std::string Name(zctForm* form, uint16_t index)
    {
        zpString s;
        EXPECT_TRUE(form->GetFieldName(index, s).IsOK());
        return s.GetText();
    }

    zctFormSet* mSet = nullptr;
    zctForm* mW2 = nullptr;
    zctForm* mW3 = nullptr;
};

TEST_F(SampleFormSet, FormsAndHeaders)
{
    EXPECT_EQ(mList->GetFormSets().size(), 1u);
    EXPECT_EQ(mSet->GetFormList().size(), 3u);  // W-2, W-3 and the summary worksheet
    zpString text;
    mSet->GetLongName(text);
    EXPECT_EQ(text, "Wage and Tax Statements 2026");
    mSet->GetQknFormSetName(text);
    EXPECT_EQ(text, "W2W3PAYROLL");
    mSet->GetMappedID(text);
    EXPECT_EQ(text, "W2W3");
    mSet->GetImplementationVersion(text);
    EXPECT_EQ(text, "2026.1");
    EXPECT_EQ(mSet->GetMainFormID(), zctFormID("W3"));
    EXPECT_TRUE(mW3->IsMainForm());
    EXPECT_FALSE(mW2->IsMainForm());
    mW2->GetShortName(text);
    EXPECT_EQ(text, "W-2");
    mW3->GetLongName(text);
    EXPECT_EQ(text, "Form W-3 Transmittal of Wage and Tax Statements");
    // One W-2 per employee, one W-3 for the employer.
    EXPECT_EQ(mW2->GetCopyType(), 2);
    EXPECT_EQ(mW3->GetCopyType(), 1);
    EXPECT_EQ(mW3->GetMaxCopies(), 1);
    EXPECT_TRUE(mSet->GetProperty("TaxYear", text));
    EXPECT_EQ(text, "2026");
    zpError e(0);
    zctPrintParameters print;
    mW2->GetPrintParameters(e, print);
    EXPECT_TRUE(e.IsOK());
    // A W-2 or W-3 prints when it holds data; the W-2s come first. Filing (mode 1)
    // takes the W-3 alone, the employee copies (mode 2) the W-2s alone.
    for (uint16_t mode = 1; mode <= 5; ++mode)
        EXPECT_EQ(print.GetNumber(mode), mode == 1 ? 1 : 3) << mode;
    mW3->GetPrintParameters(e, print);
    EXPECT_TRUE(e.IsOK());
    for (uint16_t mode = 1; mode <= 5; ++mode)
        EXPECT_EQ(print.GetNumber(mode), mode == 2 ? 1 : 3) << mode;
    EXPECT_EQ(mW2->GetNumber9(), 10);
    EXPECT_EQ(mW3->GetNumber9(), 20);
}

// Every form carries its field links, though none leads anywhere: a link
// query on its fields finds no link data rather than no attribute.
TEST_F(SampleFormSet, EveryFormCarriesItsFieldLinks)
{
    for (zctForm* form : mSet->GetFormList()) {
        zctFixedSizeFieldData links(form, 2150);
        ASSERT_EQ(links.Load().GetCode(), 0);
        zAttFieldLinkForm record;
        EXPECT_EQ(links.GetFieldData(1, record).GetCode(), 200);
        links.Unload();
    }
}

TEST_F(SampleFormSet, FieldsAndTablesOfTheW2)
{
    ASSERT_TRUE(mW2->LockFields().IsOK());
    EXPECT_EQ(mW2->GetFieldCount(), 36);
    struct {
        const char* id;
        uint16_t index;
        uint8_t kind;
    } boxes[] = {{"EMPSSN", 1, 8}, {"EIN", 2, 9}, {"WAGES", 12, 11}, {"B12CODE", 23, 7}, {"B12AMT", 24, 11},
                 {"STATEMP", 25, 3}, {"BOX14", 28, 7}, {"STATE", 29, 7}, {"LOCALITY", 35, 7},
                 {"EENAME", 36, 7}};
    for (const auto& b : boxes) {
        EXPECT_EQ(mW2->FindField(b.id), b.index) << b.id;
        ASSERT_NE(mW2->GetField(b.index), nullptr);
        EXPECT_EQ(mW2->GetField(b.index)->GetKind(), b.kind) << b.id;
    }
    // Boxes 15-20 are in the first group, where the cursor may rest.
    EXPECT_FALSE(mW2->IsSecondGroupField(28));
    EXPECT_FALSE(mW2->IsSecondGroupField(35));
    mW2->UnlockFields();

    EXPECT_EQ(mW2->GetTableCount(), 2);
    zctTable* box12 = mW2->GetTable(mW2->FindTable("B12"));
    zctTable* state = mW2->GetTable(mW2->FindTable("STLOCAL"));
    ASSERT_TRUE(box12 && state);
    EXPECT_EQ(box12->GetRowCount(), 4);
    EXPECT_TRUE(box12->IsRowInRange("d"));
    EXPECT_FALSE(box12->IsRowInRange("e"));
    EXPECT_EQ(state->GetRowCount(), 2);
    EXPECT_FALSE(mW2->GetTableList().IsSecondGroupTable(state->GetNumber()));
    EXPECT_EQ(mW2->GetTableIndexOfField(24), box12->GetNumber());
    EXPECT_EQ(mW2->FindTableOfField("STTAX"), state->GetNumber());
    EXPECT_EQ(mW2->GetTableIndexOfField(12), 0);
    zpError e(0);
    uint16_t title = 0;
    mW2->GetTableLinkFieldIndex(e, box12->GetNumber(), title);
    EXPECT_EQ(title, 23);

    zctFieldInfo info;
    ASSERT_TRUE(mW2->GetFieldInfo(zctFormID("B12AMT"), info).IsOK());
    EXPECT_EQ(info.mInTable, 1);
    EXPECT_EQ(info.mFirstField, 23);
    EXPECT_EQ(info.mRowCount, 4);
    EXPECT_EQ(info.GetRowOffset(2), 'b');
    EXPECT_EQ(std::string(info.mName.GetText()), "12 Amount");

    EXPECT_EQ(Name(mW2, 1), "a Employee's social security number");
    EXPECT_EQ(Name(mW3, 15), "c Total number of Forms W-2");
    ASSERT_TRUE(mW3->LockFields().IsOK());
    EXPECT_EQ(mW3->GetFieldCount(), 45);
    EXPECT_EQ(mW3->GetField(mW3->FindField("OTHEREIN"))->GetKind(), 9);
    mW3->UnlockFields();
    EXPECT_EQ(mW3->GetTableCount(), 0);
}

TEST_F(SampleFormSet, MaskingAndRelevancy)
{
    zpString mask;
    mSet->GetFieldMaskType(mask, "W2", "EMPSSN");
    EXPECT_EQ(mask, "SSNLast4");
    // Employee copies show the employer's EIN whole; only the employee's number is cut.
    mSet->GetFieldMaskType(mask, "W2", "EIN");
    EXPECT_TRUE(mask.IsEmpty());
    mSet->GetFieldMaskType(mask, "W2", "WAGES");
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_TRUE(mW3->IsMaskIgnoredDuringPrint());
    EXPECT_FALSE(mW2->IsMaskIgnoredDuringPrint());
    EXPECT_TRUE(mW2->IsRelevancyControlledField(33));
    EXPECT_TRUE(mW2->IsRelevancyControlledField(35));
    EXPECT_FALSE(mW2->IsRelevancyControlledField(29));
}

TEST_F(SampleFormSet, TabOrderAndLimits)
{
    zctAttTabOrder order(mW2);
    ASSERT_TRUE(order.Load().IsOK());
    EXPECT_EQ(order.GetCount(), 7);
    uint16_t second = 9;
    EXPECT_EQ(order.FindTabPosition(12, 0, second), 4);
    EXPECT_EQ(order.FindTabPosition(29, 1, second), 7);
    EXPECT_EQ(second, 1);
    zctAttTableTabOrder rows;
    ASSERT_TRUE(order.GetEntryInfo(6, rows).IsOK());
    EXPECT_EQ(rows.GetCount(), 7);
    EXPECT_EQ(rows.GetAt(6), 35);
    order.Unload();

    zctAttFieldLimitsList limits(mW2);
    ASSERT_TRUE(limits.Load().IsOK());
    zctAttFieldLimits ssn;
    ASSERT_TRUE(limits.GetFieldLimits(1, ssn).IsOK());
    uint16_t length = 0;
    int32_t lower = 0;
    EXPECT_TRUE(ssn.GetMaxLength(length));
    EXPECT_EQ(length, 9);
    EXPECT_FALSE(ssn.GetLowerLimit(lower));
    limits.Unload();
}

// What a host sees of the loaded templates: sets, forms, every field with its name and
// description, tables; the first error met instead, as "error <code>".
std::string Seen(zctFormSetList& list)
{
    std::ostringstream out;
    auto fail = [](const zpError& e) { return "error " + std::to_string(e.GetCode()); };
    std::map<std::string, zctFormSet*> sets;
    for (zctFormSet* set : list.GetFormSets())
        sets[set->GetIDText()] = set;
    for (const auto& [id, set] : sets) {
        zpString text;
        zpError e = set->GetLongName(text);
        if (e.IsError())
            return fail(e);
        out << id << " n" << set->GetTemplateNumber() << " " << text.GetText() << "\n";
        std::map<std::string, zctForm*> forms;
        for (zctForm* form : set->GetFormList()) {
            char formID[9];
            form->GetFormID().GetText(formID);
            forms[formID] = form;
        }
        for (const auto& [formID, form] : forms) {
            if ((e = form->GetLongName(text)).IsError() || (e = form->LockFields()).IsError())
                return fail(e);
            out << " " << formID << " c" << form->GetCopyType() << "/" << form->GetMaxCopies() << " "
                << text.GetText() << " tables " << form->GetTableCount() << "\n";
            for (uint16_t i = 1; i <= form->GetFieldCount() && e.IsOK(); ++i) {
                char fieldID[9];
                form->GetField(i)->GetFieldID().GetText(fieldID);
                zpString name, description;
                e = form->GetFieldName(i, name);
                if (e.IsOK())
                    form->GetFieldDescription(e, i, description);
                // A field without a description is not a damaged template.
                if (e.GetCode() == 200 || e.GetCode() == 202)
                    e = 0;
                out << "  " << fieldID << " k" << int(form->GetField(i)->GetKind()) << " " << name.GetText() << " / "
                    << description.GetText() << "\n";
            }
            form->UnlockFields();
            if (e.IsError())
                return fail(e);
        }
    }
    return out.str();
}

// A cut of the compiled sample is refused as a damaged template (120) or a record
// the end cut short (146), or, when it
// only drops bytes nothing refers to, loads exactly as the whole file does: field names
// are never made up from field ids because the name list was cut off. Every cut through
// the header and directory and the last bytes; beyond them every seventh (the sample
// has grown to where each cut's start-up made the test run for minutes under ASan).
TEST_F(SampleFormSet, CutsAreRefusedOrLoadIdentically)
{
    const std::string whole = Seen(*mList);
    ASSERT_EQ(whole.find("error"), std::string::npos) << whole;
    ASSERT_NE(whole.find("a Employee's social security number"), std::string::npos) << whole;
    std::ifstream in(mFolder + "/W2W3.tpl", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    const std::string folder = Sub("cut");
    size_t refused = 0;
    const size_t head = 4096, tail = 256, stride = 7;
    for (size_t keep = 0; keep < bytes.size(); keep += (keep < head || keep + tail >= bytes.size()) ? 1 : stride) {
        std::ofstream(folder + "/W2W3.tpl", std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                                     std::streamsize(keep));
        zctDestroyFormSetList(mList, 1);
        mList = nullptr;
        zosXPResFile::CloseUnusedCacheEntries();
        zpError e(0);
        Start(e, {folder});
        std::string seen = e.IsError() ? "error " + std::to_string(e.GetCode()) : Seen(*mList);
        if (seen == "error 120" || seen == "error 146") {
            ++refused;
            continue;
        }
        ASSERT_EQ(seen, whole) << "cut to " << keep << " of " << bytes.size() << " bytes";
    }
    EXPECT_GT(refused, 0u);
}

}  // namespace
