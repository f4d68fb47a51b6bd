// The selection marks and fees of the federal and state filings, read and
// written through the federal form set.
#include "Src/High/SS/EFiling/zefFilingInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;

//   FED/SUM     SEL (2200), PREP (4230), FEE2 (element 25 of 4254)
//   FED/STATES  the state table ST: KEY, PF16, SF17, SEL18
//   CAS         a state form set keyed "CA"; FED2 another federal one
std::string FilingTemplates(const std::string& prepForm = "SUM")
{
    const char table[] = R"(<tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    // Both federal homes, FED and FED2, take this block, so their addresses name the same forms
    // and fields. prepForm goes into id 4230 alone: with "GONE" the preparation fee loses its form
    // while SEL, FEE2 and the state table keep theirs.
    const std::string federalBlocks =
        R"(<efAddress id="2200" form="SUM" field="SEL"/>
           <efAddress id="4230" form=")" + prepForm + R"(" field="PREP"/>
           <efAddressList id="4254"><address entry="25" form="SUM" field="FEE2"/></efAddressList>
           <efAddressList id="4266"><address form="STATES" field="ST"/><address form="STATES" field="KEY"/>
               <address entry="16" form="STATES" field="PF16"/><address entry="17" form="STATES" field="SF17"/>
               <address entry="18" form="STATES" field="SEL18"/><address entry="19" form="STATES" field="KEY"/>
           </efAddressList>)";
    // FED and FED2 carry one flags value and CAS another, and the keys differ as well, so the
    // tests can tell federal from state and one federal set from the other. MULTI is the one form
    // with copyType 2; the form-copy test leans on that.
    return fvtest::Template(
        HeaderHome(1, "FED", 1, eftest::Strings7000(19, 18, "FEDQKN") + federalBlocks, "flags=\"65536\"") +
        FormHome(2, "SUM", "FED", 1, 1, eftest::TextFields({"SEL", "PREP", "FEE2"}) + table, "copyType=\"1\"") +
        FormHome(3, "STATES", "FED", 2, 1,
                 eftest::TextFields({"KEY", "PF16", "SF17", "SEL18"}, true) +
                     R"(<tables id="2000"><table id="ST" first="1" last="4" rows="6" label="1"/></tables>
                        <words id="1510">1 1</words>)" +
                     table,
                 "copyType=\"1\"") +
        FormHome(6, "MULTI", "FED", 3, 1, eftest::TextFields({"NOTE"}) + table, "copyType=\"2\"") +
        HeaderHome(4, "CAS", 2, eftest::Strings7000(19, 18, "CA"), "flags=\"131072\"") +
        HeaderHome(5, "FED2", 3, eftest::Strings7000(19, 18, "FED2QKN") + federalBlocks, "flags=\"65536\""));
}

// Each test starts from a template written to disk, an entity opened on it and two live form sets.
// Put, Get and StateRow work on mFed directly, without zefFilingInfo, so a test can enter a value
// one way and check it the other.
class FilingInfo : public fvtest::EntityFixture {
protected:
    // SetUp asks for the template through this virtual call. The object is fully built by then, so
    // a derived fixture's override is the one that runs.
    virtual std::string Templates() const { return FilingTemplates(); }
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zpError err(0);
        Write("filing.tpl", Templates());
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zctFormSetList* list = mEntities->GetFormSetTemplateList();
        mFed = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mState = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("CAS"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // Closes the entity before the folder teardown, and calls the one of FormSetFolders by name
    // instead of going through EntityFixture.
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // Row 0 addresses a field outside the state table, as on SUM; table rows count from 1. The
    // ASSERT leaves only Put, so after a failed write the test itself runs on with the failure
    // recorded.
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
    void StateRow(uint16_t row, const char* key, const char* prep, const char* second, const char* selected)
    {
        Put("STATES", "KEY", key, row);
        Put("STATES", "PF16", prep, row);
        Put("STATES", "SF17", second, row);
        Put("STATES", "SEL18", selected, row);
    }

    zccValueFormSet* mFed = nullptr;
    zccValueFormSet* mState = nullptr;
};

// out starts with a text no test expects, so a call that leaves it alone is noticed. The status is
// checked with EXPECT, as ASSERT cannot be used in a function that returns a value.
std::string Fee(zefFilingInfo& info, uint32_t kind, const char* jurisdiction)
{
    zpString out("stale");
    EXPECT_TRUE(info.GetFee(zpError(0), &kind, zpString(jurisdiction), out).IsOK());
    return out.GetText();
}

TEST_F(FilingInfo, OnlyTheFederalFormSetHasOne)
{
    EXPECT_TRUE(zefFilingInfo::IsFederalFormSet(mFed));
    EXPECT_FALSE(zefFilingInfo::IsFederalFormSet(mState));
    try {
        zefFilingInfo info(mState);
        ADD_FAILURE() << "a state form set was taken";
    } catch (const zpExceptionBase& raised) {
        EXPECT_EQ(zpError(raised).GetCode(), zefFilingInfo::kErrNotFederal);
    }
}

// The form of an id is the one the form set holds: a single-copy form is copy 0 (made when
// missing); of a form of several copies the one there is taken, and no further copy is made.
TEST_F(FilingInfo, TheFormIsTheOneHeldAndMadeOnlyWhenMissing)
{
    zpError err(0);
    zefFilingInfo info(mFed);
    zccForm* single = info.GetForm(zctFormID("SUM"));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetCopyNumber(), 0);
    EXPECT_EQ(info.GetForm(zctFormID("SUM")), single);
    // Copy 1 is made directly in the form set. GetForm must then return this very copy, twice
    // over, and the lookup of copy 2 shows that neither call added one.
    zccForm* later = mFed->CreateForm(err, zctFormID("MULTI"), 1, 0, nullptr);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(info.GetForm(zctFormID("MULTI")), later);
    EXPECT_EQ(info.GetForm(zctFormID("MULTI")), later);
    EXPECT_EQ(mFed->FindForm(zctFormID("MULTI").GetChars(), 2), nullptr);
    EXPECT_EQ(info.GetForm(zctFormID("NOSUCH")), nullptr);
}

TEST_F(FilingInfo, FeesByJurisdiction)
{
    Put("SUM", "PREP", "25.00");
    Put("SUM", "FEE2", "7.50");
    StateRow(1, "NY", "10", "11", "1");
    // This row comes before the exact key in row 3, and the lookup of "CA" below stops here
    // because a longer key holding the code is enough.
    StateRow(2, "CAI", "20", "21", "X");
    StateRow(3, "CA", "30", "31", "");
    zefFilingInfo info(mFed);
    // The fee calls take "FDI" as federal, in either case of letters, whereas the selection calls
    // further down look it up in the state table.
    for (const char* federal : {"US", "FDI", "fdi"}) {
        EXPECT_EQ(Fee(info, 0, federal), "25.00") << federal;
        EXPECT_EQ(Fee(info, 1, federal), "7.50") << federal;
    }
    // "CA" finds the first of "CAI" and "CA" in table order.
    EXPECT_EQ(Fee(info, 0, "CA"), "20");
    EXPECT_EQ(Fee(info, 1, "ny"), "11");
    // A state without a row and an unknown fee kind are both answered with an empty text and an OK
    // status.
    EXPECT_EQ(Fee(info, 0, "TX"), "");
    EXPECT_EQ(Fee(info, 7, "US"), "");

    const uint32_t second = 1;
    // Writing finds its row in the same way as reading: "CA" lands in row 2, keyed "CAI", where 21
    // becomes 99, and row 3 keeps its 31.
    ASSERT_TRUE(info.SetFee(zpError(0), &second, zpString("CA"), zpString("99")).IsOK());
    EXPECT_EQ(Get("STATES", "SF17", 2), "99");
    EXPECT_EQ(Get("STATES", "SF17", 3), "31");
    ASSERT_TRUE(info.SetFee(zpError(0), &second, zpString("US"), zpString("8.00")).IsOK());
    EXPECT_EQ(Get("SUM", "FEE2"), "8.00");
}

TEST_F(FilingInfo, SelectionByJurisdiction)
{
    StateRow(1, "NY", "", "", "x");
    StateRow(2, "FDI", "", "", "1");
    zefFilingInfo info(mFed);
    auto selected = [&info](const char* jurisdiction) {
        // 9 is neither answer, so a call that does not set the flag cannot pass.
        uint8_t flag = 9;
        EXPECT_TRUE(info.IsSelected(zpError(0), zpString(jurisdiction), flag).IsOK());
        return flag;
    };
    Put("SUM", "SEL", "x");
    EXPECT_EQ(selected("US"), 1);
    // Not every mark counts: "x" selects, "Y" does not. GetSetSelected in read mode is broader and
    // takes this same "Y" as selected.
    Put("SUM", "SEL", "Y");
    EXPECT_EQ(selected("US"), 0);
    EXPECT_EQ(selected("NY"), 1);
    // "FDI" is a state code here.
    EXPECT_EQ(selected("FDI"), 1);
    EXPECT_EQ(selected("TX"), 0);

    ASSERT_TRUE(info.SetSelected(zpError(0), zpString("NY"), 1).IsOK());
    EXPECT_EQ(Get("STATES", "SEL18", 1), "1");
    ASSERT_TRUE(info.SetSelected(zpError(0), zpString("NY"), 0).IsOK());
    EXPECT_EQ(Get("STATES", "SEL18", 1), "0");
    ASSERT_TRUE(info.SetSelected(zpError(0), zpString("US"), 1).IsOK());
    EXPECT_EQ(Get("SUM", "SEL"), "1");
}

TEST_F(FilingInfo, ByFormSetId)
{
    Put("SUM", "PREP", "25.00");
    Put("SUM", "SEL", "Y");
    StateRow(1, "CA", "30", "31", "1");
    zefFilingInfo info(mFed);
    // Fee kind 0 is the preparation fee, 1 the second fee. The last argument of the calls below is
    // the mode: 0 reads into the text, 1 writes the text to the field.
    uint32_t prep = 0;
    zpString text;
    ASSERT_TRUE(info.GetSetFee(zpError(0), &prep, zpString("FED"), text, 0).IsOK());
    EXPECT_STREQ(text.GetText(), "25.00");
    // A state is named by its form set here, not by its code: "CAS" leads to the key "CA" and from
    // there to row 1, whose PF16 is 30.
    ASSERT_TRUE(info.GetSetFee(zpError(0), &prep, zpString("CAS"), text, 0).IsOK());
    EXPECT_STREQ(text.GetText(), "30");
    zpString written("40");
    ASSERT_TRUE(info.GetSetFee(zpError(0), &prep, zpString("CAS"), written, 1).IsOK());
    EXPECT_EQ(Get("STATES", "PF16", 1), "40");

    // Another federal form set changes nothing.
    zpString other("1.00");
    ASSERT_TRUE(info.GetSetFee(zpError(0), &prep, zpString("FED2"), other, 1).IsOK());
    EXPECT_EQ(Get("SUM", "PREP"), "25.00");
    zpString missing;
    EXPECT_EQ(info.GetSetFee(zpError(0), &prep, zpString("NOSUCH"), missing, 0).GetCode(), zefFilingInfo::kErrNoFormSet);
    // Another mode still needs a known form set.
    EXPECT_EQ(info.GetSetFee(zpError(0), &prep, zpString("NOSUCH"), missing, 2).GetCode(), zefFilingInfo::kErrNoFormSet);
    uint8_t unknown = 0;
    EXPECT_EQ(info.GetSetSelected(zpError(0), zpString("NOSUCH"), unknown, 2).GetCode(), zefFilingInfo::kErrNoFormSet);
    EXPECT_TRUE(info.GetSetFee(zpError(0), &prep, zpString("FED"), missing, 2).IsOK());
    // A second fee never entered: none by form-set id, a failure by jurisdiction.
    uint32_t second = 1;
    EXPECT_TRUE(info.GetSetFee(zpError(0), &second, zpString("FED"), missing, 0).IsOK());
    // FEE2 has no value in this test. The helper's own EXPECT has nothing to check, because GetFee
    // leaves by an exception that carries code 503.
    try {
        Fee(info, 1, "US");
        ADD_FAILURE() << "no throw";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(zpError(e).GetCode(), 503);
    }

    // Read mode counts any text as selected.
    uint8_t flag = 0;
    ASSERT_TRUE(info.GetSetSelected(zpError(0), zpString("FED"), flag, 0).IsOK());
    EXPECT_EQ(flag, 1);
    flag = 1;
    // This write path has its own marks: a state gets "X" or an empty text, and the federal field
    // gets "0" when cleared. SetSelected writes "1" or "0" instead.
    ASSERT_TRUE(info.GetSetSelected(zpError(0), zpString("CAS"), flag, 1).IsOK());
    EXPECT_EQ(Get("STATES", "SEL18", 1), "X");
    flag = 0;
    ASSERT_TRUE(info.GetSetSelected(zpError(0), zpString("CAS"), flag, 1).IsOK());
    EXPECT_EQ(Get("STATES", "SEL18", 1), "");
    flag = 0;
    ASSERT_TRUE(info.GetSetSelected(zpError(0), zpString("FED"), flag, 1).IsOK());
    EXPECT_EQ(Get("SUM", "SEL"), "0");
}

}  // namespace

namespace {

class FilingInfoSettings : public FilingInfo {
protected:
    uint16_t State(const char* form, const char* field, uint16_t row = 0)
    {
        zpError err(0);
        uint16_t state = 0;
        zccValueLoader loader(mFed);
        loader.GetFieldState(err, zctFormID(form), zctFormID(field), state, row);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // The form keeps its own has-value bit whatever the setting.
        return static_cast<uint16_t>(state & ~zccFormValue::kStateHasValue);
    }
};

TEST_F(FilingInfoSettings, AFeeWrittenWithASettingCarriesItInItsField)
{
    StateRow(1, "CA", "30", "31", "1");
    zefFilingInfo info(mFed);
    // The bit has to lie outside kStateHasValue, because State masks that one out and the tests
    // compare the rest for equality.
    const uint16_t setting = 0x0040;
    for (uint32_t kind : {zefFilingInfo::kPreparationFee, zefFilingInfo::kSecondFee}) {
        zpString fee("12.00");
        ASSERT_TRUE(info.GetSetFeeWithSetting(zpError(0), &kind, zpString("FED"), fee, 1, setting).IsOK());
        ASSERT_TRUE(info.GetSetFeeWithSetting(zpError(0), &kind, zpString("CAS"), fee, 1, setting).IsOK());
    }
    EXPECT_EQ(Get("SUM", "PREP"), "12.00");
    EXPECT_EQ(State("SUM", "PREP"), setting);
    EXPECT_EQ(State("SUM", "FEE2"), setting);
    EXPECT_EQ(Get("STATES", "PF16", 1), "12.00");
    EXPECT_EQ(State("STATES", "PF16", 1), setting);
    EXPECT_EQ(State("STATES", "SF17", 1), setting);
    EXPECT_EQ(State("STATES", "SEL18", 1) & setting, 0) << "only the fee's cell";

    // Read mode gives the fee and still applies the setting; another federal form set or a
    // state without a row changes nothing.
    uint32_t prep = zefFilingInfo::kPreparationFee;
    zpString read;
    // Mode 0 with setting 0 reads 12.00 and at the same time clears the bit written above, so the
    // state drops from 0x0040 to 0. A read through this call therefore changes the field's state.
    ASSERT_TRUE(info.GetSetFeeWithSetting(zpError(0), &prep, zpString("FED"), read, 0, 0).IsOK());
    EXPECT_STREQ(read.GetText(), "12.00");
    EXPECT_EQ(State("SUM", "PREP"), 0);
    zpString other("1.00");
    // The call succeeds for a federal set other than the one info was made for, but the setting
    // does not reach SUM.
    ASSERT_TRUE(info.GetSetFeeWithSetting(zpError(0), &prep, zpString("FED2"), other, 1, setting).IsOK());
    EXPECT_EQ(State("SUM", "PREP"), 0);
    zpString missing;
    EXPECT_EQ(info.GetSetFeeWithSetting(zpError(0), &prep, zpString("NOSUCH"), missing, 0, setting).GetCode(),
              zefFilingInfo::kErrNoFormSet);
}

} // namespace

namespace {

// The preparation fee's field names a form the template does not have.
class FilingInfoNoFeeForm : public FilingInfo {
protected:
    std::string Templates() const override { return FilingTemplates("GONE"); }
};

// The same address without a form is reported in two ways: GetFee hands back code 501 and empties
// out, while SetFee throws an exception carrying 501. A caller that writes needs a handler even if
// it checks the returned error.
TEST_F(FilingInfoNoFeeForm, TheFederalPreparationFeeReadReturnsItsErrorOthersRaise)
{
    zefFilingInfo info(mFed);
    uint32_t prep = zefFilingInfo::kPreparationFee;
    zpString out("stale");
    zpError read(0);
    EXPECT_NO_THROW(read = info.GetFee(zpError(0), &prep, zpString("US"), out));
    EXPECT_EQ(read.GetCode(), 501u);
    EXPECT_TRUE(out.IsEmpty());
    try {
        info.SetFee(zpError(0), &prep, zpString("US"), zpString("1.00"));
        ADD_FAILURE() << "the write went through";
    } catch (const zpExceptionBase& raised) {
        EXPECT_EQ(zpError(raised).GetCode(), 501u);
    }
}

}  // namespace
