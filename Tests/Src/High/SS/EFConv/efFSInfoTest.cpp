// The e-file facts of form-set templates.
#include "Src/High/SS/EFConv/efFSInfo.h"

#include <gtest/gtest.h>

#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/P/Primary/pList.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

using eftest::Text;

// Builds a one-off template around the blocks a test gives and hands back its form set. The tests
// pass zefFormSetInfo a raw pointer to that set, so they keep the unique_ptr alive as long as the
// info.
class FormSetInfoTest : public fvtest::TemplateFiles {
protected:
    std::unique_ptr<zctFormSet> Set(const std::string& blocks)
    {
        // The counter gives each template its own file, i1.tpl, i2.tpl and so on, so a test can
        // hold several sets without one overwriting another's file.
        return FormSet(Write("i" + std::to_string(++mFiles) + ".tpl",
                             "<template><home group=\"1\">" + blocks + "</home></template>"),
                       {1});
    }
    int mFiles = 0;
};

TEST_F(FormSetInfoTest, EFileVersion)
{
    // String 21 holds the version. A usable one such as 2.1 is returned as it stands; all zeros,
    // an empty text or one starting with a letter gives 1; a block too short to have string 21
    // gives 0.
    struct {
        std::string blocks;
        const char* version;
    } cases[] = {
        {eftest::Strings7000(22, 21, "2.1"), "2.1"},
        {eftest::Strings7000(22, 21, "0.00.000"), "1"},
        {eftest::Strings7000(22, 21, ""), "1"},
        {eftest::Strings7000(22, 21, "V2"), "1"},
        {eftest::Strings7000(21, 0, "x"), "0"},  // no string 21
    };
    for (const auto& c : cases) {
        auto set = Set(c.blocks);
        zefFormSetInfo info(set.get());
        // Starts as a failure on purpose: the call has to clear it, even where the version falls
        // back to 1 or 0.
        zpError err(5);
        zpString version;
        info.GetEFileVersion(err, version);
        EXPECT_STREQ(version.GetText(), c.version) << c.blocks;
        EXPECT_TRUE(err.IsOK());
    }
}

TEST_F(FormSetInfoTest, ExtensionEntriesNeedTheirLoad)
{
    auto set = Set(R"(<efAddressList id="4258"><address form="SUM" field="EXT0"/><address form="SUM" field="EXT1"/></efAddressList>)");
    zefFormSetInfo info(set.get());
    zctFormID form("KEEP"), field("KEEP");
    // Before HasExtensionInfo has loaded the list the getter answers 181 and leaves both ids
    // alone, which the KEEP values show.
    EXPECT_EQ(info.GetExtensionFieldAddress(1, form, field).GetCode(), 181);
    EXPECT_EQ(Text(form) + Text(field), "KEEPKEEP");
    zpError err(0);
    EXPECT_EQ(info.HasExtensionInfo(err), 1);
    ASSERT_TRUE(info.GetExtensionFieldAddress(1, form, field).IsOK());
    EXPECT_EQ(Text(field), "EXT1");
    // The list has just entries 0 and 1, so entry 8 is a no with error 5.
    EXPECT_EQ(info.HasExtensionEntry8(err), 0);
    EXPECT_EQ(err.GetCode(), 5);
    // Loading the extension list does not serve the other lists: these getters still answer 181,
    // as their own data was not loaded.
    EXPECT_EQ(info.GetAmendedReturnFieldAddress(0, form, field).GetCode(), 181);
    EXPECT_EQ(info.GetPurchasableServiceFieldAddress(0, form, field).GetCode(), 181);

    // Entry 0 with a form id but a blank field id is no extension.
    auto blank = Set(R"(<efAddressList id="4258"><address form="SUM"/></efAddressList>)");
    zefFormSetInfo noField(blank.get());
    EXPECT_EQ(noField.HasExtensionInfo(err), 0);
    EXPECT_TRUE(err.IsOK());
    // With no such block the answer is also 0, but with error 202, so the error tells a missing
    // block from a blank entry.
    auto none = Set(eftest::Strings7000(1, 0, "x"));
    zefFormSetInfo absent(none.get());
    EXPECT_EQ(absent.HasExtensionInfo(err), 0);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(absent.IsExtensionAvailable(), 0);
}

TEST_F(FormSetInfoTest, BankProductAbsentIsAPlainNo)
{
    auto none = Set(eftest::Strings7000(1, 0, "x"));
    zefFormSetInfo info(none.get());
    // Set to 7 so that the check below proves the call cleared it. A missing bank product is no
    // error, where a missing extension list gives 202.
    zpError err(7);
    EXPECT_EQ(info.LoadBankProductData(err), 0);
    EXPECT_TRUE(err.IsOK());
    zctFormID form("KEEP"), field("KEEP");
    // After a load that found nothing, the getters leave their outputs untouched.
    info.GetBankProductFormID(form);
    info.GetBankProductFieldAddress(0, form, field);
    EXPECT_EQ(Text(form) + Text(field), "KEEPKEEP");

    auto bank = Set(R"(<efBankProduct id="4253" formA="BANKAPP"><address form="BANKAPP" field="WANT"/>
        <address/><address/><address/></efBankProduct>)");
    zefFormSetInfo with(bank.get());
    EXPECT_EQ(with.LoadBankProductData(err), 1);
    with.GetBankProductFieldAddress(0, form, field);
    EXPECT_EQ(Text(form) + "/" + Text(field), "BANKAPP/WANT");

    // A damaged block is an error, not a plain no.
    auto cut = Set(R"(<bytes id="4253">00 01 41</bytes>)");
    zefFormSetInfo damaged(cut.get());
    EXPECT_EQ(damaged.LoadBankProductData(err), 0);
    EXPECT_EQ(err.GetCode(), 120);
}

TEST_F(FormSetInfoTest, SingleAddressesStringsAndRecords)
{
    auto set = Set(R"(<efAddress id="4181" form="SUMWKSER" field="EFDCN"/>
        <efAddress id="4182" form="SUMWKSER" field="EFSTATE"/>
        <efStrings id="4155"><s>zero</s></efStrings>
        <efAttachments id="4157"><attachment form="W2" field="A" text="one"/><attachment form="W3" field="B" text="two"/></efAttachments>
        <efStatePicks id="4252"><pick a="CA" b="California" c="e" value="3"/></efStatePicks>
        <elfIds id="4180" form="SUMWKSER" field="EFILE"/>)");
    zefFormSetInfo info(set.get());
    zpError err(0);
    zctFormID form, field;
    EXPECT_EQ(info.GetDCNFieldAddress(err, form, field), 1);
    EXPECT_EQ(Text(field), "EFDCN");
    EXPECT_EQ(info.HasDCNField(err), 1);
    EXPECT_EQ(info.GetStateEFStatusFieldAddress(err, form, field), 1);
    // Two ways to get 0: the debit date has no block in this template, 202, while the status
    // address gives 181, the code the getters above return before their load.
    EXPECT_EQ(info.GetDebitDateFieldAddress(err, form, field), 0);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(info.GetStatusFieldAddress(err, form, field), 0);
    EXPECT_EQ(err.GetCode(), 181);
    EXPECT_EQ(info.GetPinFlagFieldAddress(form, field).GetCode(), 202);

    // Filled beforehand so that both calls must replace it: index 0 gives zero, and index 9, past
    // the single string, empties the text without an error.
    zpString text("x");
    info.GetMiscEFString(err, 0, text);
    EXPECT_STREQ(text.GetText(), "zero");
    info.GetMiscEFString(err, 9, text);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(text.IsEmpty());

    zpList list;
    info.GetFrontAttachments(err, list);
    ASSERT_TRUE(err.IsOK());
    ASSERT_EQ(list.GetCount(), 2);
    // The list keeps the template's order, so its tail is the W3 entry. Elements are untyped and
    // are cast back to the type the call put in.
    auto* second = static_cast<zefAttachmentData*>(list.GetTail()->element);
    second->Get(form, field, text);
    EXPECT_EQ(Text(form) + Text(field) + text.GetText(), "W3Btwo");
    // The caller owns the elements and deletes them through their real type. Deleting an element
    // leaves its node intact, so n->next is still good afterwards.
    for (zpListNode* n = list.GetHead(); n != nullptr; n = n->next)
        delete static_cast<zefAttachmentData*>(n->element);
    // A template without back attachments gives 202 and leaves the list empty, so there is nothing
    // to delete.
    zpList back;
    info.GetBackAttachments(err, back);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(back.GetCount(), 0);

    zpList picks;
    info.GetStatePicks(err, picks);
    ASSERT_EQ(picks.GetCount(), 1);
    zpString a, b, c;
    uint16_t value = 0;
    auto* pick = static_cast<zEFStatePicks*>(picks.GetHead()->element);
    pick->Get(a, b, c, value);
    EXPECT_STREQ(b.GetText(), "California");
    EXPECT_EQ(value, 3);
    // As with the attachments, the element is the caller's to delete.
    delete pick;

    EXPECT_EQ(info.HasElfIDs(err), 1);
    // A non-null marker that is never dereferenced: it shows that a failed look-up sets the
    // pointer to null. HasElfIDs is 1 all the same, as it needs the ids, not the form they name.
    zctForm* elfForm = reinterpret_cast<zctForm*>(1);
    EXPECT_EQ(info.GetElfForm(err, &elfForm, field), 0);  // no form SUMWKSER in this set
    EXPECT_EQ(elfForm, nullptr);
    // Missing descriptions are a plain 0 with the error cleared, unlike the 202 for missing back
    // attachments.
    EXPECT_EQ(info.HasAttachmentDescriptions(err), 0);
    EXPECT_TRUE(err.IsOK());
}

class FormSetFlagsTest : public eftest::EFileWorld {};

TEST_F(FormSetFlagsTest, FlagBitsAndTheStateEFType)
{
    // Bits 14, 16 and 22 are set and 25 is not, which the calls below read back one by one.
    Build("", (1u << 14) | (1u << 16) | (1u << 22));
    zefFormSetInfo info(mTemplates);
    zpError err(9);
    EXPECT_EQ(info.IsFederal(err), 1);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(info.UsesStateEFType(err), 1);
    EXPECT_EQ(info.GetFlag22(err), 1);
    EXPECT_EQ(info.TestFlag25(err), 0);
    EXPECT_EQ(info.FollowsFederalStatus(err), 0);
    EXPECT_EQ(zefFormSetInfo::HasReferencedFormSet(mTemplates), 0);
    // The form set uses a state type, yet the empty block text supplies none, so it is reported as
    // missing.
    EXPECT_EQ(info.IsStateEFTypeMissing(), 1);

    zpString id;
    info.FindFormSetIDByQknName(err, zpString("caqkn"), id);
    ASSERT_TRUE(err.IsOK());
    EXPECT_STREQ(id.GetText(), "ST");
    // An unknown name is an error, 212, rather than an empty id.
    info.FindFormSetIDByQknName(err, zpString("none"), id);
    EXPECT_EQ(err.GetCode(), 212);

    zctForm* form = nullptr;
    zctFormID field;
    // The entity is closed before the second build, and a new info is made from the new
    // mTemplates; the first info belongs to the templates of the closed world.
    CloseEntity();
    Build(R"(<elfIds id="4180" form="SUM" field="EFILE"/>)", 1u << 14);
    zefFormSetInfo second(mTemplates);
    // SUM is a form of this world, so the look-up that failed for SUMWKSER now gives a form. With
    // bit 14 alone the set is no longer federal.
    EXPECT_EQ(second.GetElfForm(err, &form, field), 1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(second.IsFederal(err), 0);
}

}  // namespace
