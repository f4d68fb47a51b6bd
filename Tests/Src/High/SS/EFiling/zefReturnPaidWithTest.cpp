// The payment method of the federal return and of each state return, kept on
// the federal form set, and its reconciliation with the payment record.
#include "Src/High/SS/EFiling/zefReturnPaidWith.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Misc/zssPaymentID.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;

//   FED/SUM    PAIDW (misc entry 40), PAYID (the payment id)
//   FED/STATES the state table ST: KEY, M24, M25
//   FED/PAY    the payment table PAYTBL of two columns
//   CAS        a state keyed "CA"; NYS a state without a row
std::string PaidWithTemplates()
{
    const char table[] = R"(<tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    const std::string federalBlocks =
        R"(<efAddressList id="4254"><address entry="40" form="SUM" field="PAIDW"/></efAddressList>
           <efAddressList id="4266"><address form="STATES" field="ST"/><address form="STATES" field="KEY"/>
               <address entry="24" form="STATES" field="M24"/><address entry="25" form="STATES" field="M25"/>
           </efAddressList>
           <addressList id="4245"><address form="PAY" field="PAYTBL"/><address form="SUM" field="PAYID"/></addressList>)";
    return fvtest::Template(
        HeaderHome(1, "FED", 1, eftest::Strings7000(19, 18, "FEDQKN") + federalBlocks, "flags=\"65536\"") +
        FormHome(2, "SUM", "FED", 1, 1, eftest::TextFields({"PAIDW", "PAYID"}) + table, "copyType=\"1\"") +
        FormHome(3, "STATES", "FED", 2, 1,
                 eftest::TextFields({"KEY", "M24", "M25"}, true) +
                     R"(<tables id="2000"><table id="ST" first="1" last="3" rows="4" label="1"/></tables>
                        <words id="1510">1 1</words>)" +
                     table,
                 "copyType=\"1\"") +
        FormHome(4, "PAY", "FED", 3, 1,
                 R"(<fields id="1900"><field id="KEY" kind="7" flags="0x40"/><field id="AMT" kind="10" flags="0x40"/></fields>
                    <tables id="2000"><table id="PAYTBL" first="1" last="2" rows="4" label="1"/></tables>
                    <words id="1510">1 1</words>)",
                 "copyType=\"1\"") +
        HeaderHome(5, "CAS", 2, eftest::Strings7000(19, 18, "CA"), "flags=\"131072\"") +
        HeaderHome(6, "NYS", 3, eftest::Strings7000(19, 18, "NY"), "flags=\"131072\""));
}

class ReturnPaidWith : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zssRegisterPaymentIDClass();
        zpError err(0);
        Write("paid.tpl", PaidWithTemplates());
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zctFormSetList* list = mEntities->GetFormSetTemplateList();
        mFed = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mState = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("CAS"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        Put("STATES", "KEY", "CA", 1);
        // The payment forms, empty.
        Put("SUM", "PAYID", "");
        Put("PAY", "KEY", "", 1);
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    void Put(const char* form, const char* field, const char* text, uint16_t row = 0)
    {
        zpError err(0);
        zccValueLoader loader(mFed);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    std::string Get(const char* form, const char* field, uint16_t row = 0)
    {
        zpError err(0);
        zpString text;
        zccValueLoader loader(mFed);
        loader.GetFieldText(err, zctFormID(form), zctFormID(field), row, text);
        return text.GetText();
    }
    // A payment id and both payment rows: a complete payment.
    void CompletePayment()
    {
        Put("SUM", "PAYID", "PID-1");
        Put("PAY", "KEY", "A", 1);
        Put("PAY", "KEY", "B", 2);
    }
    static Error_t_t CodeOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const zpExceptionBase& raised) {
            return zpError(raised).GetCode();
        }
        return 0;
    }

    zccValueFormSet* mFed = nullptr;
    zccValueFormSet* mState = nullptr;
};

TEST_F(ReturnPaidWith, StoredTextsReadAsMethods)
{
    zefReturnPaidWith paid(mFed);
    const struct {
        const char* stored;
        uint32_t method;
    } cases[] = {{"", 0}, {"abc", 0}, {"0", 0}, {"1", 1}, {"4", 4}, {"7", 5}, {"-1", 5}};
    for (const auto& c : cases) {
        Put("SUM", "PAIDW", c.stored);
        Put("STATES", "M24", c.stored, 1);
        EXPECT_EQ(paid.GetPaymentMethod(zpString("FED"), false, true), c.method) << c.stored;
        EXPECT_EQ(paid.GetPaymentMethod(zpString("CAS"), false, true), c.method) << c.stored;
    }
    EXPECT_EQ(zefReturnPaidWith::ClampMethod(9), 5u);
    EXPECT_EQ(zefReturnPaidWith::ClampMethod(3), 3u);
    // Neither a zero method nor a skipped reconciliation made a payment record.
    EXPECT_EQ(zssPaymentID::Find(mEntity.get()), nullptr);
}

TEST_F(ReturnPaidWith, WritesTheFederalFieldAndTheStateColumn)
{
    zefReturnPaidWith paid(mFed);
    paid.SetPaymentMethod(zpString("FED"), 2, false);
    paid.SetPaymentMethod(zpString("CAS"), 3, true);
    EXPECT_EQ(Get("SUM", "PAIDW"), "2");
    EXPECT_EQ(Get("STATES", "M25", 1), "3");
    EXPECT_EQ(Get("STATES", "M24", 1), "");
    EXPECT_EQ(paid.GetPaymentMethod(zpString("CAS"), true, true), 3u);
}

TEST_F(ReturnPaidWith, FaultsAreCoded)
{
    EXPECT_EQ(CodeOf([&] { zefReturnPaidWith paid(mState); }), zefReturnPaidWith::kErrNotFederal);
    zefReturnPaidWith paid(mFed);
    EXPECT_EQ(CodeOf([&] { paid.GetPaymentMethod(zpString("NYS"), false, true); }), zefReturnPaidWith::kErrNoRow);
    EXPECT_EQ(CodeOf([&] { paid.SetPaymentMethod(zpString("NYS"), 1, false); }), zefReturnPaidWith::kErrNoRow);
    EXPECT_EQ(CodeOf([&] { paid.GetPaymentMethod(zpString("NOSUCH"), false, true); }),
              zefReturnPaidWith::kErrNoTemplate);
}

TEST_F(ReturnPaidWith, ReadingReconcilesThePaymentRecord)
{
    zefReturnPaidWith paid(mFed);
    Put("SUM", "PAIDW", "2");
    // No record and an incomplete payment: none is kept.
    EXPECT_EQ(paid.GetPaymentMethod(zpString("FED"), false, false), 2u);
    EXPECT_EQ(zssPaymentID::Find(mEntity.get()), nullptr);
    // A complete payment is captured and the method stays.
    CompletePayment();
    EXPECT_EQ(paid.GetPaymentMethod(zpString("FED"), false, false), 2u);
    ASSERT_NE(zssPaymentID::Find(mEntity.get()), nullptr);
    // Unchanged since captured: the method becomes 4.
    EXPECT_EQ(paid.GetPaymentMethod(zpString("FED"), false, false), 4u);
    // Changed entries keep the stored method.
    Put("PAY", "KEY", "C", 2);
    EXPECT_EQ(paid.GetPaymentMethod(zpString("FED"), false, false), 2u);
    // A record over an empty payment forces 4 and goes.
    Put("SUM", "PAYID", "");
    Put("PAY", "KEY", "", 1);
    Put("PAY", "KEY", "", 2);
    EXPECT_EQ(paid.GetPaymentMethod(zpString("FED"), false, false), 4u);
    EXPECT_EQ(zssPaymentID::Find(mEntity.get()), nullptr);
}

TEST_F(ReturnPaidWith, WritingZeroDeletesThePaymentRecord)
{
    zefReturnPaidWith paid(mFed);
    CompletePayment();
    paid.SetPaymentMethod(zpString("FED"), 1, false);
    ASSERT_NE(zssPaymentID::Find(mEntity.get()), nullptr);
    paid.SetPaymentMethod(zpString("FED"), 0, false);
    EXPECT_EQ(zssPaymentID::Find(mEntity.get()), nullptr);
    EXPECT_EQ(Get("SUM", "PAIDW"), "0");
}

}  // namespace
