// The e-file facts of the sample payroll form set.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

using eftest::Text;

class SampleFacts : public fvtest::EntityFixture {};

TEST_F(SampleFacts, ThePayrollFilingIsFederalAndEFiledFromTheSummary)
{
    std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
    std::stringstream xml;
    xml << in.rdbuf();
    Write("w2w3.tpl", xml.str());
    zpError err(0);
    OpenEntity(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zctFormSet* set = mEntities->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
    ASSERT_NE(set, nullptr);

    zefFormSetInfo info(set);
    EXPECT_EQ(info.HasElfIDs(err), 1);
    zctFormID form, field;
    ASSERT_EQ(info.GetElfIDs(err, form, field), 1);
    EXPECT_EQ(Text(form) + "/" + Text(field), "SUMWKSER/EFILE");
    EXPECT_EQ(info.IsFederal(err), 1);
    zctForm* elfForm = nullptr;
    EXPECT_EQ(info.GetElfForm(err, &elfForm, field), 1);
    ASSERT_NE(elfForm, nullptr);
    {
        zctFormLockGuard fields(*elfForm);
        EXPECT_NE(elfForm->FindField(zctFormID("EFILE")), 0);
    }

    struct {
        uint8_t (zefFormSetInfo::*read)(zpError&, zctFormID&, zctFormID&);
        const char* field;
    } addresses[] = {
        {&zefFormSetInfo::GetStatusFieldAddress, "EFSTATUS"},
        {&zefFormSetInfo::GetStateEFStatusFieldAddress, "EFSTATUS"},
        {&zefFormSetInfo::GetFedEFTransmitDateFieldAddress, "EFXMITDT"},
        {&zefFormSetInfo::GetDCNFieldAddress, "EFDCN"},
        {&zefFormSetInfo::GetDateAcceptedFieldAddress, "EFACCDT"},
    };
    for (const auto& a : addresses) {
        form = field = zctFormID("");
        EXPECT_EQ((info.*a.read)(err, form, field), 1) << a.field;
        EXPECT_EQ(Text(form) + "/" + Text(field), std::string("SUMWKSER/") + a.field);
        zctForm* summary = set->FindForm(form);
        ASSERT_NE(summary, nullptr);
        zctFormLockGuard fields(*summary);
        EXPECT_NE(summary->FindField(field), 0) << a.field;
    }
    zefAttOVTClassIDFieldAddr ovt(set);
    ASSERT_TRUE(ovt.Load().IsOK());
    ovt.GetAddress(form, field);
    EXPECT_EQ(Text(field), "EFCLASS");
    // A federal payroll filing has no extension, bank-product or state facts.
    EXPECT_EQ(info.HasExtensionInfo(err), 0);
    EXPECT_EQ(info.LoadBankProductData(err), 0);
    EXPECT_TRUE(err.IsOK());

    zctAttFsLabelList labels(set);
    ASSERT_TRUE(labels.Load().IsOK());
    ASSERT_TRUE(labels.GetTaxpayerIDAddress(form, field).IsOK());
    EXPECT_EQ(Text(form) + "/" + Text(field), "W3/EIN");
}

}  // namespace
