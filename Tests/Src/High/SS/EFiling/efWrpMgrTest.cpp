// The wrapper manager: the process-wide width its kind sets, the counts
// record and the order in which a wrapper is written, the kind-5 entity key
// and machine identifier, and the escaping of wrapper text.
#include "Src/High/SS/EFiling/efWrpMgr.h"

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/efTrnInf.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

// Writes one record naming itself, without its data when asked.
class NamedTransaction : public zefTransactionInfo {
public:
    explicit NamedTransaction(const char* name) : zefTransactionInfo(1, 0), mName(name) {}
    zpError Write(zpError, zosStream& out) override
    {
        const std::string text = mName + (GetOmitData() != 0 ? "" : "|data") + "[]\r\n";
        return out.RawWrite(text.data(), uint32_t(text.size()));
    }
    std::string mName;
};

std::string Written(zefWrapperMgr& manager, bool withoutPayload = false)
{
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    if (withoutPayload)
        manager.WriteWrapperWithoutPayload(err, out);
    else
        manager.WriteWrapper(err, out);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    out.Flush();
    return std::string(reinterpret_cast<const char*>(out.GetTarget()->GetData()), out.GetTarget()->GetLength());
}

TEST(WrapperManager, TheLatestKindSetsTheTaxReturnWidth)
{
    zefWrapperMgr shortKind(10, zpString("B"), zpString("A"), nullptr, 0);
    EXPECT_EQ(zefWrapperMgr::GetTaxReturnNameLimit(), 33);
    zefWrapperMgr longKind(5, zpString("B"), zpString("A"), nullptr, 0);
    EXPECT_EQ(zefWrapperMgr::GetTaxReturnNameLimit(), 128);
    EXPECT_EQ(shortKind.GetKind(), 10u);
    EXPECT_EQ(std::string(longKind.GetFirstID().GetText()), "A");
    EXPECT_EQ(std::string(longKind.GetSecondID().GetText()), "B");
}

TEST(WrapperManager, NoTransactionsGiveTheCountsRecordAndOneEmptyRecord)
{
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    EXPECT_EQ(Written(manager), "||1|0|0|0[]\r\n[]\r\n");
}

TEST(WrapperManager, TransactionsFollowInOrderAndCanLeaveTheirDataOut)
{
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    ASSERT_TRUE(manager.AddTransaction(err, new NamedTransaction("T1")).IsOK());
    ASSERT_TRUE(manager.AddTransaction(err, new NamedTransaction("T2")).IsOK());
    EXPECT_EQ(manager.AddTransaction(err, nullptr).GetCode(), 3);
    EXPECT_EQ(Written(manager), "||1|2|0|0[]\r\n[]\r\nT1|data[]\r\nT2|data[]\r\n");
    EXPECT_EQ(Written(manager, true), "||1|2|0|0[]\r\n[]\r\nT1[]\r\nT2[]\r\n");
    EXPECT_EQ(manager.GetTransactionAt(0)->GetOmitData(), 0) << "the flags are set back";
}

TEST(WrapperManager, EscapingKeepsTextsApartFromTheSeparators)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"%|", "%25%7C"}, {"%7C", "%257C"}, {"plain", "plain"}, {"", ""}, {"a|b|", "a%7Cb%7C"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(zefWrapperMgr::EscapeWrapperText(zpString(c.in)).GetText()), c.out) << c.in;
}

// A federal form set with the application and e-file header forms.
class MachineIdTest : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        Write("mid.tpl",
              fvtest::Template(HeaderHome(1, "FED", 1, "", "flags=\"65536\"") +
                               FormHome(2, "FAPPDATA", "FED", 1, 1, eftest::TextFields({"APPID"}), "copyType=\"1\"") +
                               FormHome(3, "FEFHDSUM", "FED", 2, 1,
                                        eftest::TextFields({"ENTKEY", "ENTKEYVE", "DEVICEID", "VISITRID"}),
                                        "copyType=\"1\"")));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    void Put(const char* form, const char* field, const std::string& text)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text.c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The kind and machine id after the preparation; the request's key text.
    struct Outcome {
        uint32_t kind;
        std::string machine;
        std::string key;
    };
    Outcome Prepare(const std::string& application, const std::string& device, const std::string& visitor)
    {
        Put("FAPPDATA", "APPID", application);
        Put("FEFHDSUM", "ENTKEY", "K1");
        Put("FEFHDSUM", "ENTKEYVE", "3");
        Put("FEFHDSUM", "DEVICEID", device);
        Put("FEFHDSUM", "VISITRID", visitor);
        zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
        zefWrapperMgr::RequestList requests(true);
        requests.Add(new zefWrapperRequest());
        manager.PrepareEntityKeyAndMachineId(mEntity.get(), requests);
        Outcome out{manager.GetKind(), manager.GetMachineId().GetText(), requests.GetAt(0)->mTexts8[1].GetText()};
        requests.DeleteAll();
        return out;
    }
    zccValueFormSet* mSet = nullptr;
};

TEST_F(MachineIdTest, TheEntityKeyAndTheMachineIdOfTheTaxPrepApplication)
{
    const Outcome made = Prepare("TAXPREP", "SHOPPER2_A1_b", "V9");
    EXPECT_EQ(made.kind, 20u);
    EXPECT_EQ(made.machine, "V9:SHOPPER2_A1_b");
    EXPECT_EQ(made.key, "entityKey=K1&version=3");
}

TEST_F(MachineIdTest, OtherApplicationsAndOddIdsAreNotTaken)
{
    const Outcome otherCase = Prepare("TaxPrep", "SHOPPER2_A1", "V9");
    EXPECT_EQ(otherCase.kind, 5u);
    EXPECT_EQ(otherCase.machine, "");
    EXPECT_EQ(otherCase.key, "");
    EXPECT_EQ(Prepare("TAXPREP", "SHOPPER2_A-1", "V9").machine, "V9:UnknownDeviceId");
    EXPECT_EQ(Prepare("TAXPREP", "XSHOPPER2_A", "V9").machine, "V9:UnknownDeviceId");
    EXPECT_EQ(Prepare("TAXPREP", "SHOPPER2_A", "").machine, "UnknownVistorId:SHOPPER2_A");
    EXPECT_EQ(Prepare("TAXPREP", "SHOPPER2_A", std::string(300, 'v')).machine, "UnknownVisitorId:UnknownDeviceId");
}

TEST_F(MachineIdTest, OtherKindsAreLeftAlone)
{
    Put("FAPPDATA", "APPID", "TAXPREP");
    Put("FEFHDSUM", "ENTKEY", "K1");
    zefWrapperMgr manager(10, zpString("B"), zpString("A"), nullptr, 0);
    zefWrapperMgr::RequestList requests(true);
    manager.PrepareEntityKeyAndMachineId(mEntity.get(), requests);
    EXPECT_EQ(manager.GetKind(), 10u);
    EXPECT_TRUE(manager.GetMachineId().IsEmpty());
}

} // namespace
