// The e-file facts of a return as field values, by kind.
#include "Src/High/SS/EFConv/efMscVal.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

// Reads and writes the facts of a return by kind number, through attributes that tie a kind to a
// form field or a fallback string. The tests build the same form set from kMisc, put values into
// form SUM as needed and then ask zefMiscFieldValues for single kinds or a group. Facts from the
// extension list and the bank-product data must first be loaded through the same object, so the
// order of calls decides between a value and an error.
class MiscValuesTest : public eftest::EFileWorld {};

// Addresses without an entry number count by position: in list 4258 entries 0 and 1 both lead to
// EXT0 and entry 2 to EXT2. A string without an index is string 0.
const char kMisc[] = R"(<efAddressList id="4254"><address entry="6" form="SUM" field="PIN"/>
    <address entry="7" form="SUM" field="EST"/>
    <address entry="8" form="SUM" field="MISC8"/><address entry="25" form="SUM" field="MISC25"/></efAddressList>
    <efStrings id="4155"><s>fallback zero</s><s index="3">fallback three</s></efStrings>
    <efAddressList id="4258"><address form="SUM" field="EXT0"/><address form="SUM" field="EXT0"/>
      <address form="SUM" field="EXT2"/></efAddressList>
    <efAddress id="4181" form="SUM" field="DCN"/>
    <efBankProduct id="4253" formA="SUM"><address form="SUM" field="BANK"/><address/><address/><address/></efBankProduct>)";

TEST_F(MiscValuesTest, FlagKinds)
{
    Build(kMisc);
    Put("SUM", "PIN", "1");
    zefMiscFieldValues values(mSet);
    zpError err(0);
    // Starts at 9 so that the 0 expected below proves the call wrote it.
    uint16_t flag = 9;
    values.GetMiscFieldFlag(err, 0, flag);  // no attribute 4178
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(flag, 0);
    values.GetMiscFieldFlag(err, 1, flag);  // misc entry 6
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(flag, 1);
    values.GetMiscFieldFlag(err, 6, flag);
    EXPECT_EQ(err.GetCode(), 181);  // the extension list is not loaded yet
    values.GetMiscFieldFlag(err, 7, flag);
    EXPECT_EQ(err.GetCode(), 181);
    // Loads the extension list as well as answering, so kinds 6 and 7 can be read from here on.
    EXPECT_EQ(values.HasExtensionInfo(err), 1);
    Put("SUM", "EXT2", "X");
    values.GetMiscFieldFlag(err, 7, flag);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(flag, 1);
    values.GetMiscFieldFlag(err, 6, flag);
    EXPECT_EQ(flag, 0);
    values.GetMiscFieldFlag(err, 10, flag);
    EXPECT_EQ(err.GetCode(), 6);
    // Kind 9 needs the bank-product data loaded first.
    Put("SUM", "BANK", "X");
    // err still holds 6 from kind 10; the new call replaces it instead of stopping on it.
    values.GetMiscFieldFlag(err, 9, flag);
    EXPECT_EQ(err.GetCode(), 501);
    EXPECT_EQ(values.LoadBankProductData(err), 1);
    values.GetMiscFieldFlag(err, 9, flag);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(flag, 1);
}

TEST_F(MiscValuesTest, TextKindsAndTheirFallbacks)
{
    Build(kMisc);
    Put("SUM", "DCN", "00123");
    zefMiscFieldValues values(mSet);
    zpError err(0);
    zpString text;
    values.GetMiscFieldText(err, 23, text);
    EXPECT_TRUE(err.IsOK());
    EXPECT_STREQ(text.GetText(), "00123");
    values.GetMiscFieldText(err, 7, text);  // misc entry 8 empty: string 0
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_STREQ(text.GetText(), "fallback zero");
    values.GetMiscFieldText(err, 8, text);  // misc entry 7 empty: string 3
    EXPECT_STREQ(text.GetText(), "fallback three");
    // A value in the field wins over the fallback string.
    Put("SUM", "MISC8", "given");
    values.GetMiscFieldText(err, 7, text);
    EXPECT_STREQ(text.GetText(), "given");
    values.GetMiscFieldText(err, 24, text);  // no debit date attribute
    EXPECT_EQ(err.GetCode(), 202);
    values.GetMiscFieldText(err, 32, text);
    EXPECT_EQ(err.GetCode(), 4);
    values.GetMiscFieldText(err, 25, text);
    EXPECT_EQ(err.GetCode(), 181);
}

TEST_F(MiscValuesTest, WritableKinds)
{
    Build(kMisc);
    zefMiscFieldValues values(mSet);
    zpError err(0);
    // Kind 26 goes through misc entry 25, so the text lands in MISC25.
    values.SetMiscFieldText(err, 26, zpString("fee 25"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Get("SUM", "MISC25"), "fee 25");
    zpString text;
    values.GetMiscFieldText(err, 26, text);
    EXPECT_STREQ(text.GetText(), "fee 25");
    // Kind 25 can be read but not written, which gives 4. Kind 31 passes as a kind but finds no
    // address in kMisc, which gives 5.
    values.SetMiscFieldText(err, 25, zpString("no"));
    EXPECT_EQ(err.GetCode(), 4);
    values.SetMiscFieldText(err, 31, zpString("no entry 31"));
    EXPECT_EQ(err.GetCode(), 5);
}

TEST_F(MiscValuesTest, GroupReadersStopAtTheFirstError)
{
    Build(kMisc);
    zefMiscFieldValues values(mSet);
    zpError err(0);
    uint16_t f6 = 7, f7 = 7;
    zpString t25;
    values.GetExtensionValues(err, f6, f7, t25);
    EXPECT_EQ(err.GetCode(), 181);
    // The error on the first value ends the call, so f7 keeps the 7 it came in with.
    EXPECT_EQ(f7, 7);
    EXPECT_EQ(values.HasExtensionInfo(err), 1);
    Put("SUM", "EXT0", "yes");
    values.GetExtensionValues(err, f6, f7, t25);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(f6, 1);
    EXPECT_EQ(f7, 0);
    EXPECT_STREQ(t25.GetText(), "yes");  // extension entry 1 is EXT0 too
}

}  // namespace
