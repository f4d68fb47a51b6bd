// The orders a transmission carries besides its returns: which order
// placement requests the factory hangs on which request, priced from the
// forms and described by a test catalog.
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/zefOrderCatalog.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"
#include "Tests/Src/High/SS/EFiling/efTestCatalog.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;

// Gives nineteen strings, with the texts of the map at their index and a filler elsewhere: for {7,
// "CA"} entry 7 is "CA" and entry 0 is "S0". The fillers keep the given texts in their position.
std::string Strings(const std::map<int, std::string>& at)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 19; ++i)
        out += "<s>" + (at.count(i) != 0 ? at.at(i) : "S" + std::to_string(i)) + "</s>";
    return out + "</strings>";
}

//   FED/SUM    ORDER (the bank-product box), PREP (preparation fee), FEE2
//              (second fee), BPRICE (bank product price), PAIDW, CLS and
//              the registration fields FN .. PH2
//   FED/STATES the state table: KEY, PF16, SF17, M24, M25
//   FED/BND    the bundle table: CODE, PRICE, DESC
//   CAS, NYS   states with jurisdictions "CA" and "NY"; ADD an add-on form
//              set ("AO") with its class-id field
std::string OrderTemplates()
{
    const char table[] = R"(<tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    // The ten fields are listed in this order, and the registration texts follow it: FN is first,
    // so the "Ann" entered in SetUp comes out as mTexts[0].
    std::string registration = R"(<addressList id="4291">)";
    for (const char* f : {"FN", "MI", "LN", "STREET", "CITY", "STATE", "ZIP", "EMAIL", "PH1", "PH2"})
        registration += std::string(R"(<address form="SUM" field=")") + f + "\"/>";
    registration += "</addressList>";
    // The bundle list at id 4295 has no entry numbers, so position tells its fields apart: CODE
    // fills five of the seven places, PRICE is third and DESC seventh.
    const std::string federalBlocks =
        Strings({{18, "FEDQKN"}}) + registration +
        R"(<efBankProduct id="4253" formA="SUM"><address form="SUM" field="ORDER"/>
               <address/><address/><address/></efBankProduct>
           <address id="2192" form="SUM" field="CLS"/>
           <efAddress id="4230" form="SUM" field="PREP"/>
           <efAddressList id="4254"><address entry="25" form="SUM" field="FEE2"/>
               <address entry="31" form="SUM" field="BPRICE"/><address entry="40" form="SUM" field="PAIDW"/>
           </efAddressList>
           <efAddressList id="4266"><address form="STATES" field="ST"/><address form="STATES" field="KEY"/>
               <address entry="16" form="STATES" field="PF16"/><address entry="17" form="STATES" field="SF17"/>
               <address entry="19" form="STATES" field="KEY"/>
               <address entry="24" form="STATES" field="M24"/><address entry="25" form="STATES" field="M25"/>
           </efAddressList>
           <addressList id="4295"><address form="BND" field="CODE"/><address form="BND" field="CODE"/>
               <address form="BND" field="PRICE"/><address form="BND" field="CODE"/><address form="BND" field="CODE"/>
               <address form="BND" field="CODE"/><address form="BND" field="DESC"/></addressList>)";
    // The state table and the bundle table have six rows each, which bounds the row numbers a test
    // may use. ADD has its class-id address under the same id 2192 as FED, but on its own form
    // ADDF.
    return fvtest::Template(
        HeaderHome(1, "FED", 1, federalBlocks, "flags=\"65536\"") +
        FormHome(2, "SUM", "FED", 1, 1,
                 eftest::TextFields({"ORDER", "PREP", "FEE2", "BPRICE", "PAIDW", "CLS", "FN", "MI", "LN", "STREET",
                                     "CITY", "STATE", "ZIP", "EMAIL", "PH1", "PH2"}) +
                     table,
                 "copyType=\"1\"") +
        FormHome(3, "STATES", "FED", 2, 1,
                 eftest::TextFields({"KEY", "PF16", "SF17", "M24", "M25"}, true) +
                     R"(<tables id="2000"><table id="ST" first="1" last="5" rows="6" label="1"/></tables>
                        <words id="1510">1 1</words>)" +
                     table,
                 "copyType=\"1\"") +
        FormHome(4, "BND", "FED", 3, 1,
                 eftest::TextFields({"CODE", "PRICE", "DESC"}, true) +
                     R"(<tables id="2000"><table id="BT" first="1" last="3" rows="6" label="1"/></tables>
                        <words id="1510">1 1</words>)" +
                     table,
                 "copyType=\"1\"") +
        HeaderHome(5, "CAS", 2, Strings({{7, "CA"}, {18, "CA"}}), "flags=\"131072\"") +
        HeaderHome(6, "NYS", 3, Strings({{7, "NY"}, {18, "NY"}}), "flags=\"131072\"") +
        HeaderHome(7, "ADD", 4, Strings({{7, "AO"}, {18, "AO"}}) + R"(<address id="2192" form="ADDF" field="CLS"/>)",
                   "flags=\"131072\"") +
        FormHome(8, "ADDF", "ADD", 1, 4, eftest::TextFields({"CLS"}) + table, "copyType=\"1\""));
}

// Drives the request factory against live form sets: a test fills fields with Put, adds requests
// with Request, calls Run and then looks at the orders on the requests and at what the test
// catalog recorded. Marks, fees and class ids are the input that decides which orders appear.
class OrderPlacement : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zpError err(0);
        Write("orders.tpl", OrderTemplates());
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (const char* set : {"FED", "CAS", "NYS", "ADD"}) {
            mSets[set] = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(set));
            ASSERT_TRUE(err.IsOK()) << set << " " << fvtest::ErrorText(err);
        }
        // The tests name these rows by number: 1 holds CA, 2 NY and 3 the add-on's AO, which
        // shares the table with the states. A fee written to another row would belong to another
        // form set.
        Put("FED", "STATES", "KEY", "CA", 1);
        Put("FED", "STATES", "KEY", "NY", 2);
        Put("FED", "STATES", "KEY", "AO", 3);
        Put("FED", "SUM", "FN", "Ann");
        // The bank product is priced: a price field without a value fails the order.
        Put("FED", "SUM", "BPRICE", "0");
    }
    void TearDown() override
    {
        zefWrapperRequestListFactory::DeleteRequests(mRequests);
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // set must be one of the four names opened in SetUp: mSets[set] on another name would insert a
    // null pointer and hand that to the loader.
    void Put(const char* set, const char* form, const char* field, const char* text, uint16_t row = 0)
    {
        zpError err(0);
        zccValueLoader loader(mSets[set]);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The list keeps the request until DeleteRequests, so the returned pointer is good only until
    // then. The order of the calls is the order of the list, and state orders hang on its first
    // request.
    zefWrapperRequest* Request(const char* name, uint16_t classID)
    {
        auto* request = new zefWrapperRequest();
        request->mName = zpString(name);
        request->mSecondName = zpString(name);
        request->mClassID = classID;
        EXPECT_TRUE(mRequests.Add(request).IsOK());
        return request;
    }
    // The factory is a member and outlives a single run, so a second Run in one test still sees
    // the selection of the first.
    zpError Run()
    {
        zpError err(0);
        return mFactory.AddOrderPlacementRequests(err, mEntity.get(), mRequests);
    }
    static std::vector<std::string> Codes(const zefWrapperRequest* request)
    {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < request->mOPRs.GetCount(); ++i)
            out.emplace_back(request->mOPRs.GetAt(i)->mOrderCode.GetText());
        return out;
    }
    static const zefOrderPlacementRequest& Order(const zefWrapperRequest* request, uint16_t i)
    {
        return *request->mOPRs.GetAt(i);
    }

    std::map<std::string, zccValueFormSet*> mSets;
    zefWrapperRequestListFactory::RequestList mRequests{true};
    // Declared before the factory, which is given its address: members are built in this order and
    // destroyed in reverse, so the catalog is there as long as the factory.
    eftest::TestCatalog mCatalog;
    zefWrapperRequestListFactory mFactory{0, &mCatalog, nullptr};
};

TEST_F(OrderPlacement, WithoutTheOrderBoxNothingIsOrdered)
{
    // Both fees are entered, so the missing ORDER mark alone keeps the two requests empty. The run
    // still notes the first request, and the catalog still records both form set names.
    Put("FED", "SUM", "PREP", "25");
    Put("FED", "STATES", "PF16", "20", 1);
    zefWrapperRequest* federal = Request("FED", 21);
    zefWrapperRequest* state = Request("CAS", 30);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(federal->mOPRs.GetCount(), 0);
    EXPECT_EQ(state->mOPRs.GetCount(), 0);
    EXPECT_EQ(mFactory.GetOrderSelected(), 0);
    EXPECT_EQ(mFactory.GetFirstRequest(), federal);
    EXPECT_EQ(mCatalog.names, (std::vector<std::string>{"FED", "CAS"}));
}

// The bank product's price is read as any misc e-file text: a field without a value is the
// reader's error 503, and the whole request list fails with it.
TEST_F(OrderPlacement, ABankProductWithoutAPriceValueFailsTheOrders)
{
    Put("FED", "SUM", "ORDER", "X");
    zpError err(0);
    zccValueLoader loader(mSets["FED"]);
    // Takes away the "0" that SetUp entered, leaving the field without a value; a price of "0"
    // would be accepted.
    loader.ClearFieldValue(err, zctFormID("SUM"), zctFormID("BPRICE"), 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    Request("FED", 21);
    EXPECT_EQ(Run().GetCode(), 503);
}

TEST_F(OrderPlacement, TheOrderBoxOrdersTheReturnAndTheBankProductEvenWithoutFees)
{
    Put("FED", "SUM", "ORDER", "X");
    zefWrapperRequest* federal = Request("FED", 21);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(mFactory.GetOrderSelected(), 1);
    ASSERT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT"}));
    const zefOrderPlacementRequest& filing = Order(federal, 0);
    EXPECT_EQ(filing.mPlacementKind, 1);
    EXPECT_EQ(filing.mPrice, 0);
    // The test catalog's code and description follow the offer number: P1 and D1 for offer 1, P5
    // for the bank product's offer 5.
    EXPECT_EQ(filing.mProductCode, "P1");
    EXPECT_EQ(filing.mProductDescription, "D1");
    EXPECT_EQ(filing.mExtraAmount1, -1) << "no extra amounts at price 0";
    EXPECT_EQ(filing.mQuantity, 1);
    EXPECT_EQ(filing.GetOVTClassID(), 21);
    ASSERT_NE(filing.mRegistration, nullptr);
    EXPECT_EQ(filing.mRegistration->mTexts[0], "Ann");
    const zefOrderPlacementRequest& bank = Order(federal, 1);
    EXPECT_EQ(bank.mPlacementKind, 0);
    EXPECT_EQ(bank.mProductCode, "P5");
    EXPECT_EQ(bank.mPrice, 0);
    EXPECT_EQ(mCatalog.selected, (std::vector<int32_t>{1, 5}));
}

TEST_F(OrderPlacement, TheFederalFeesChooseTheOfferAndThePrice)
{
    // A preparation fee wins over a second fee: "10" beside "99" gives 10. The second fee is used
    // when the first is empty, as with 15, and letters count as 0. Only the digits of a price are
    // kept, so "$1,250" is 1250. For class 21 the offer is 2 with a preparation fee and 1 without;
    // class 300 gets 9.
    struct Case {
        const char* prep;
        const char* second;
        uint16_t classID;
        int32_t offer;
        int32_t price;
    } cases[] = {
        {"$1,250", "", 21, 2, 1250},
        {"10", "99", 300, 9, 10},  // an extension class
        {"", "15", 21, 1, 15},
        {"0", "abc", 21, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prep);
        // The fixture lives through the whole loop, so requests and recorded offers of the
        // previous case have to go before the next; otherwise front() would still give the first
        // case's offer.
        zefWrapperRequestListFactory::DeleteRequests(mRequests);
        mCatalog.selected.clear();
        Put("FED", "SUM", "ORDER", "X");
        Put("FED", "SUM", "PREP", c.prep);
        Put("FED", "SUM", "FEE2", c.second);
        // Without its point the price reads 300, which the bank product order must show whatever
        // the filing costs.
        Put("FED", "SUM", "BPRICE", "$3.00");
        zefWrapperRequest* federal = Request("FED", c.classID);
        ASSERT_TRUE(Run().IsOK());
        ASSERT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT"}));
        EXPECT_EQ(mCatalog.selected.front(), c.offer);
        EXPECT_EQ(Order(federal, 0).mPrice, c.price);
        EXPECT_EQ(Order(federal, 0).mExtraAmount1, c.price != 0 ? 7 : -1);
        EXPECT_EQ(Order(federal, 0).mExtraAmount2, c.price != 0 ? 8 : -1);
        EXPECT_EQ(Order(federal, 1).mPrice, 300);
        EXPECT_EQ(Order(federal, 1).mExtraAmount1, 7);
    }
}

TEST_F(OrderPlacement, AStateWithAFeeIsOrderedOnTheFirstRequest)
{
    // For class 30 the offer is 4 with a preparation fee and 3 when only the second fee is there;
    // class 111 gets 10. Where both fees exist the first is charged: "20" and "5" give 20.
    struct Case {
        const char* prep;
        const char* second;
        uint16_t classID;
        const char* paidWith;  // column 24, or 25 for an extension class
        int32_t offer;         // 0: no state order
        int32_t price;
    } cases[] = {
        {"", "", 30, "", 0, 0},
        {"20", "", 30, "", 4, 20},
        {"", "5", 30, "", 3, 5},
        {"20", "5", 111, "", 10, 20},
        {"20", "", 30, "1", 0, 0},     // paid with the return: no order
        {"20", "", 111, "2", 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prep) + "/" + c.second + "/" + std::to_string(c.classID));
        zefWrapperRequestListFactory::DeleteRequests(mRequests);
        mCatalog.selected.clear();
        Put("FED", "SUM", "ORDER", "X");
        Put("FED", "STATES", "PF16", c.prep, 1);
        Put("FED", "STATES", "SF17", c.second, 1);
        // The mark goes into the one column that matches the class and the other is blanked, so no
        // mark of the previous case is left in the row.
        Put("FED", "STATES", "M24", c.classID == 111 ? "" : c.paidWith, 1);
        Put("FED", "STATES", "M25", c.classID == 111 ? c.paidWith : "", 1);
        zefWrapperRequest* federal = Request("FED", 21);
        zefWrapperRequest* state = Request("CAS", c.classID);
        const zpError err = Run();
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        EXPECT_EQ(state->mOPRs.GetCount(), 0) << "state orders hang on the first request";
        if (c.offer == 0) {
            EXPECT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT"}));
            continue;
        }
        ASSERT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT", "CA"}));
        const zefOrderPlacementRequest& order = Order(federal, 2);
        // The state's offer is chosen after those for the filing and the bank product, hence
        // back().
        EXPECT_EQ(mCatalog.selected.back(), c.offer);
        EXPECT_EQ(order.mPrice, c.price);
        EXPECT_EQ(order.mPlacementKind, 2);
        // The order sits on the federal request but keeps the class of the state request it was
        // made for.
        EXPECT_EQ(order.GetOVTClassID(), c.classID);
        EXPECT_EQ(order.mProductCode, ("P" + std::to_string(c.offer)).c_str());
        ASSERT_NE(order.mRegistration, nullptr);
    }
}

TEST_F(OrderPlacement, BundlesAreOrderedRowByRow)
{
    Put("FED", "SUM", "ORDER", "X");
    const char* codes[] = {"B1", "B2", "B3"};
    const char* prices[] = {"10", "$2.50", "7"};
    for (uint16_t row = 1; row <= 3; ++row) {
        Put("FED", "BND", "CODE", codes[row - 1], row);
        Put("FED", "BND", "PRICE", prices[row - 1], row);
    }
    Put("FED", "BND", "DESC", "Kit", 1);
    zefWrapperRequest* federal = Request("FED", 21);
    ASSERT_TRUE(Run().IsOK());
    // Each bundle row becomes an order of its own with the federal code "US", after the filing and
    // the bank product. The loop below therefore starts at index 2.
    ASSERT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT", "US", "US", "US"}));
    const int32_t expected[] = {10, 250, 7};
    for (uint16_t i = 0; i < 3; ++i) {
        const zefOrderPlacementRequest& order = Order(federal, uint16_t(i + 2));
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(order.mProductCode, codes[i]);
        EXPECT_EQ(order.mPrice, expected[i]);
        EXPECT_EQ(order.mPlacementKind, 1);
        EXPECT_EQ(order.mProductDescription, i == 0 ? "Kit" : "");
        ASSERT_NE(order.mShipping, nullptr);
        EXPECT_EQ(order.mShipping->mTexts[0], codes[i]);
        EXPECT_EQ(order.mExtraAmount1, i == 1 ? 70 : -1);
        EXPECT_EQ(order.mExtraAmount2, i == 1 ? 80 : -1);
    }
}

TEST_F(OrderPlacement, RefusedGatesOrderNoBundleAndNoAddOn)
{
    // Bundle and add-on both have what they need, a code in row 1 and a fee in row 3 with a class
    // id, so only the refusals for offers 12 and 13 hold them back. The catalog is still asked for
    // both, 13 for the bundle before 12 for the add-on.
    Put("FED", "SUM", "ORDER", "X");
    Put("FED", "BND", "CODE", "B1", 1);
    Put("FED", "STATES", "SF17", "30", 3);
    Put("ADD", "ADDF", "CLS", "40");
    mCatalog.addOnOffered = 1;
    mCatalog.addOnName = "ADD";
    mCatalog.refused = {{12, 1}, {13, 1}};
    zefWrapperRequest* federal = Request("FED", 21);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT"}));
    // The catalog's add-on answer turns the bank product into offer 11.
    EXPECT_EQ(mCatalog.selected, (std::vector<int32_t>{1, 11, 13, 12}));
}

TEST_F(OrderPlacement, TheAddOnFormSetIsOrderedWithItsFee)
{
    Put("FED", "SUM", "ORDER", "X");
    // Row 3 is the AO row: its fee of 30 becomes the price, and the class id 40 comes from the
    // add-on's own form ADDF, since no request for ADD is in the list.
    Put("FED", "STATES", "SF17", "30", 3);
    Put("ADD", "ADDF", "CLS", "40");
    mCatalog.addOnOffered = 0x101;  // only the low byte counts
    mCatalog.addOnName = "ADD";
    zefWrapperRequest* federal = Request("FED", 21);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(mFactory.GetCatalogAnswer(), 1);
    ASSERT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT", "AO"}));
    const zefOrderPlacementRequest& order = Order(federal, 2);
    EXPECT_EQ(order.mPrice, 30);
    EXPECT_EQ(order.GetOVTClassID(), 40);
    EXPECT_EQ(order.mPlacementKind, 2);
    EXPECT_EQ(order.mProductCode, "P12");
    EXPECT_EQ(mCatalog.names.back(), "ADD");

    // Without a fee, or with an unknown add-on, nothing or 539.
    zefWrapperRequestListFactory::DeleteRequests(mRequests);
    Put("FED", "STATES", "SF17", "", 3);
    // The old request was deleted above, so the pointer has to be renewed before it is read.
    federal = Request("FED", 21);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT"}));
    zefWrapperRequestListFactory::DeleteRequests(mRequests);
    mCatalog.addOnName = "NOSUCH";
    Request("FED", 21);
    EXPECT_EQ(Run().GetCode(), 539);
}

TEST_F(OrderPlacement, WithoutAFederalRequestNothingIsOrdered)
{
    // The box is marked and the state has a fee, yet without a FED request nothing is ordered: the
    // status is OK and the catalog records no offer.
    Put("FED", "SUM", "ORDER", "X");
    Put("FED", "STATES", "PF16", "20", 1);
    zefWrapperRequest* state = Request("CAS", 30);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(state->mOPRs.GetCount(), 0);
    EXPECT_TRUE(mCatalog.selected.empty());
}

TEST_F(OrderPlacement, AnEstimatedPaymentIsNoSecondStateOrder)
{
    Put("FED", "SUM", "ORDER", "X");
    Put("FED", "STATES", "PF16", "20", 1);
    zefWrapperRequest* federal = Request("FED", 21);
    Request("CAS", 30);
    // Class 821 names the same form set again; had it counted, a second "CA" would follow the
    // first.
    Request("CAS", 821);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(Codes(federal), (std::vector<std::string>{"US", "RT", "CA"}));
}

TEST_F(OrderPlacement, AnOrderSelectedWithoutAnyOrderIs11687)
{
    Put("FED", "SUM", "ORDER", "X");
    Request("FED", 21);
    ASSERT_TRUE(Run().IsOK());
    // The same factory, a list of one state without fees: the selection
    // stands but nothing was ordered.
    zefWrapperRequestListFactory::DeleteRequests(mRequests);
    // Row 2, the NY row, has a key but no fee, so this run places nothing while the selection from
    // the first run is still set. The two together raise the error.
    Request("NYS", 30);
    const zpError err = Run();
    EXPECT_EQ(err.GetCode(), zefWrapperRequestListFactory::kErrNoOrderPlaced);
    EXPECT_NE(fvtest::ErrorText(err).find("Zero Order Placement Requests (OPRs) created!"), std::string::npos);
}

TEST_F(OrderPlacement, UnknownFormSetsAndNoCatalog)
{
    Request("NOSUCH", 21);
    EXPECT_EQ(Run().GetCode(), 539);
    // With a null catalog the same list, still holding "NOSUCH", returns OK and gets no orders;
    // the unknown name was an error only with a catalog in place.
    zefWrapperRequestListFactory bare(nullptr);
    zpError err(0);
    EXPECT_TRUE(bare.AddOrderPlacementRequests(err, mEntity.get(), mRequests).IsOK());
    EXPECT_EQ(mRequests.GetAt(0)->mOPRs.GetCount(), 0);
}

// The digits are joined and everything else is dropped, so amounts come out without their point
// and sign: "$1,234.50" is 123450 and "-12" is 12. No digits give 0. Eleven nines exceed an
// int32_t and are held at INT32_MAX, 2147483647, rather than wrapping.
TEST(OrderPrices, DigitsOnly)
{
    EXPECT_EQ(zefWrapperRequestListFactory::FeePrice(zpString("")), 0);
    EXPECT_EQ(zefWrapperRequestListFactory::FeePrice(zpString("$1,234.50")), 123450);
    EXPECT_EQ(zefWrapperRequestListFactory::FeePrice(zpString("-12")), 12);
    EXPECT_EQ(zefWrapperRequestListFactory::FeePrice(zpString("n/a")), 0);
    EXPECT_EQ(zefWrapperRequestListFactory::FeePrice(zpString("99999999999")), INT32_MAX);
    EXPECT_TRUE(zefWrapperRequestListFactory::IsBusinessClass(322));
    EXPECT_FALSE(zefWrapperRequestListFactory::IsBusinessClass(21));
}

} // namespace
