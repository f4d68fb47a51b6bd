// The refund and balance due of the federal return, and the diagnostic line
// comparing the open return with its e-file copy.
#include "Src/High/SS/EFiling/zefTaxSummaryComparison.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
namespace Vmo = Velanor::Osk::Vmo;

// FDI: the federal return, refund in SUM/REFUND and the amount due in SUM/DUE.
std::string SummaryTemplates(const char* dueKind = "10")
{
    const std::string blocks = R"(<summaryIndicator id="4200" form="SUM" field="REFUND" label="Your refund"/>
        <summaryIndicator id="4205" form="SUM" field="DUE" label="Amount you owe"/>)";
    return fvtest::Template(
        HeaderHome(1, "FED", 1, eftest::Strings7000(19, 18, "FDI") + blocks, "flags=\"65536\"") +
        FormHome(2, "SUM", "FED", 1, 1,
                 R"(<fields id="1900"><field id="REFUND" kind="10"/><field id="DUE" kind=")" + std::string(dueKind) + R"("/></fields>
                    <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)",
                 "copyType=\"1\""));
}

class TaxSummary : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zpError err(0);
        Write("sum.tpl", Templates());
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mFed = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    void TearDown() override
    {
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    virtual std::string Templates() const { return SummaryTemplates(); }
    void Amount(const char* field, long value)
    {
        zpError err(0);
        zccValueLoader loader(mFed);
        loader.SetFieldFromLong(err, zctFormID("SUM"), zctFormID(field), value, 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }

    zccValueFormSet* mFed = nullptr;
};

TEST_F(TaxSummary, ReadsTheFederalRefundAndBalanceDue)
{
    uint32_t refund = 7, due = 9;
    zpError err(0);
    EXPECT_EQ(zefWrapperRequestListFactory::ReadTaxSummary(err, nullptr, refund, due).GetCode(),
              zefWrapperRequestListFactory::kErrNoConversionList);
    // No values yet: both amounts stay.
    ASSERT_TRUE(zefWrapperRequestListFactory::ReadTaxSummary(err, mEntity.get(), refund, due).IsOK())
        << fvtest::ErrorText(err);
    EXPECT_EQ(refund, 7u);
    EXPECT_EQ(due, 9u);
    Amount("REFUND", 12500);
    zpString label;
    ASSERT_TRUE(zefWrapperRequestListFactory::ReadTaxSummary(err, mEntity.get(), refund, due, &label).IsOK());
    EXPECT_EQ(refund, 12500u);
    EXPECT_EQ(due, 9u);
    EXPECT_EQ(std::string(label.GetText()), "Your refund");
}

// The balance due held as a text, so that its reading can be made to fail.
class TaxSummaryTextDue : public TaxSummary {
protected:
    std::string Templates() const override { return SummaryTemplates("7"); }
};

// A summary field that holds a value which cannot be read ends the summary with that error;
// it is not taken as "no amount".
TEST_F(TaxSummaryTextDue, AValueThatCannotBeReadIsTheError)
{
    zpError err(0);
    zccValueLoader loader(mFed);
    loader.SetFieldText(err, zctFormID("SUM"), zctFormID("DUE"), zpString("120"), 0, 1, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The text's string table is away while the summary reads it.
    zccValueStringTableDirectory& tables = zccValue::GetStringTable();
    const uint16_t number = zccValue::GetDefaultTableNumber();
    zccValueStringTable* table = tables.Remove(number);
    ASSERT_NE(table, nullptr);
    uint32_t refund = 7, due = 9;
    const zpError read = zefWrapperRequestListFactory::ReadTaxSummary(err, mEntity.get(), refund, due);
    zpError back(0);
    EXPECT_EQ(tables.Register(back, table, number), number);
    EXPECT_EQ(read.GetCode(), 519);
    EXPECT_EQ(err.GetCode(), 519);
    EXPECT_EQ(due, 9u);
}

TEST_F(TaxSummary, AgreeingFiguresLogOneInfoLineWithoutDiff)
{
    fvtest::RecordingLogger logger;
    Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
    Amount("REFUND", 43210);
    zefTaxSummaryComparison comparison;
    comparison.ReadReturn(mEntity.get());
    comparison.ReadEFile(mEntity.get());
    comparison.Log();
    ASSERT_EQ(logger.lines.size(), 1u);
    const std::string& line = logger.lines[0];
    EXPECT_EQ(line.rfind("INFO EFile.Diagnostics Msg=\"Efile same as Return:\" "
                         "Return-Refund=43210 EFile-Refund=43210; Return-BalDue=0 EFile-BalDue=0 ; uuids=\"",
                         0),
              0u)
        << line;
    EXPECT_EQ(line.find(" Diff="), std::string::npos);
    EXPECT_NE(line.find("persistent: " + mEntity->GetUUIDText()), std::string::npos);
    // The second group names the e-file copy's runtime id under the same label.
    const std::string runtime = "Return: runtime:" + mEntity->GetRuntimeUUIDText() + " persistent: ";
    EXPECT_FALSE(mEntity->GetRuntimeUUIDText().empty());
    EXPECT_NE(line.find(" ; " + runtime), std::string::npos) << line;
    EXPECT_EQ(line.back(), '"');
}

TEST_F(TaxSummary, ADifferentBalanceDueIsOneDiffAtErrorLevel)
{
    fvtest::RecordingLogger logger;
    Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
    zefTaxSummaryComparison comparison;
    Amount("DUE", 500);
    comparison.ReadReturn(mEntity.get());
    Amount("DUE", 800);
    comparison.ReadEFile(mEntity.get());
    comparison.Log();
    ASSERT_EQ(logger.lines.size(), 1u);
    const std::string& line = logger.lines[0];
    EXPECT_EQ(line.rfind("ERROR EFile.Diagnostics Msg=\"Difference found in efile:\" Return-Refund=0 EFile-Refund=0; "
                         "Return-BalDue=500 EFile-BalDue=800 Diff=300 ; uuids=",
                         0),
              0u)
        << line;
    EXPECT_EQ(line.find(" Diff="), line.rfind(" Diff="));
}

TEST_F(TaxSummary, AnUnreadReturnIsLoggedAndItsUUIDsStayEmpty)
{
    fvtest::RecordingLogger logger;
    Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
    zefTaxSummaryComparison comparison;
    comparison.ReadReturn(nullptr);
    comparison.ReadEFile(mEntity.get());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].rfind("INFO EFile.Diagnostics Error getting tax summary for entity in return.\n", 0), 0u);
    EXPECT_TRUE(comparison.mReturnUUIDs.persistent.empty());
    EXPECT_TRUE(comparison.mReturnUUIDs.runtime.empty());
    EXPECT_EQ(comparison.mEFileUUIDs.persistent, mEntity->GetUUIDText());
    EXPECT_EQ(comparison.mEFileUUIDs.runtime, mEntity->GetRuntimeUUIDText());
}

TEST_F(TaxSummary, WithoutALoggerNothingIsWritten)
{
    zefTaxSummaryComparison comparison;
    comparison.ReadReturn(nullptr);
    comparison.mEFileRefund = 1;
    comparison.Log();  // nothing to write to, and no failure
    EXPECT_TRUE(comparison.Differs());
}

}  // namespace
