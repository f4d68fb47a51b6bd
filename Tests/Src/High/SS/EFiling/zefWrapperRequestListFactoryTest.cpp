#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFiling/zAutoTableFieldCheckBoxChecker.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

class RequestListFactoryTest : public eftest::EFileWorld {};

TEST_F(RequestListFactoryTest, ClassIDTextFromTheFormSetsClassIDField)
{
    Build(R"(<address id="2192" form="SUM" field="DCN"/>)");
    Put("SUM", "DCN", "30");
    zpError e(0);
    zpString out("stale");
    EXPECT_TRUE(zefWrapperRequestListFactory::GetOVTClassIDText(e, mEntity.get(), zpString("FED"), out).IsOK());
    EXPECT_EQ(out, "30");

    out = zpString("stale");
    EXPECT_TRUE(zefWrapperRequestListFactory::GetOVTClassIDText(e, mEntity.get(), zpString("NONE"), out).IsOK());
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(RequestListFactoryTest, NoClassIDAddressGivesAnEmptyText)
{
    Build("");
    zpError e(0);
    zpString out("stale");
    zefWrapperRequestListFactory::GetOVTClassIDText(e, mEntity.get(), zpString("FED"), out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(RequestListFactoryTest, SetConversionListAppendsOrReplaces)
{
    Build("");
    zefRegisterEntityConversionListClass();
    zpError e(0);
    ASSERT_TRUE(zefWrapperRequestListFactory::SetEFileConversionList(e, mEntity.get(), zpString("FED"), 0).IsOK())
        << e.GetCode();
    ASSERT_TRUE(zefWrapperRequestListFactory::SetEFileConversionList(e, mEntity.get(), zpString("ST"), 0).IsOK());
    zpError g(0);
    zefEntityConversionList* list = zefEntityConversionList::GetForEntity(g, mEntity.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetList(), (std::vector<std::string>{"FED", "ST"}));
    ASSERT_TRUE(zefWrapperRequestListFactory::SetEFileConversionList(e, mEntity.get(), zpString("ST"), 1).IsOK());
    EXPECT_EQ(list->GetList(), (std::vector<std::string>{"ST"}));
    EXPECT_EQ(zefWrapperRequestListFactory::SetEFileConversionList(e, nullptr, zpString("ST"), 1).GetCode(), 3);
}

TEST_F(RequestListFactoryTest, FindOrLoadFormSetFindsTheLoadedOne)
{
    Build("");
    zpError e(0);
    EXPECT_NE(zefWrapperRequestListFactory::FindOrLoadFormSet(e, mEntity.get(), zpString("FED")), nullptr);
    EXPECT_EQ(zefWrapperRequestListFactory::FindOrLoadFormSet(e, mEntity.get(), zpString("NONE")), nullptr);
}

} // namespace

namespace {

class CellScopeTest : public eftest::EFileWorld {
protected:
    zccForm* States()
    {
        zccValueLoader loader(mSet);
        return loader.FindForm(zctFormID("STATES"), 0, true);
    }
    void SetKey(uint16_t index, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldText(err, zctFormID("STATES"), zctFormID("KEY"), zpString(text), index, 1, 0);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
};

TEST_F(CellScopeTest, CellHoldsTheTextOnlyInsideTheScope)
{
    Build("");
    SetKey(1, "CA");
    SetKey(2, "NY");
    zccForm* form = States();
    ASSERT_NE(form, nullptr);
    {
        zAutoTableFieldCheckBoxChecker checker(form, zctFormID("ST"), 2, zctFormID("SEL"), zpString("X"));
        EXPECT_EQ(Get("STATES", "SEL", 2), "X");
    }
    EXPECT_EQ(Get("STATES", "SEL", 2), "");
    try {
        zAutoTableFieldCheckBoxChecker checker(form, zctFormID("ST"), 1, zctFormID("SEL"), zpString("Y"));
        EXPECT_EQ(Get("STATES", "SEL", 1), "Y");
        zpCodedError(9, "test", __LINE__, "leaving by an exception").Throw();
    } catch (const zpExceptionBase&) {
    }
    EXPECT_EQ(Get("STATES", "SEL", 1), "");
}

TEST_F(CellScopeTest, RowZeroOrPastTheRowsIsRefused)
{
    Build("");
    SetKey(1, "CA");
    zccForm* form = States();
    for (uint16_t row : {0, 9}) {
        try {
            zAutoTableFieldCheckBoxChecker checker(form, zctFormID("ST"), row, zctFormID("SEL"), zpString("X"));
            ADD_FAILURE() << row;
        } catch (const zpExceptionBase& e) {
            EXPECT_EQ(zpError(e).GetCode(), 5);
        }
    }
    EXPECT_EQ(Get("STATES", "SEL", 1), "");
}

} // namespace

namespace {

class FormReadersTest : public eftest::EFileWorld {};

TEST_F(FormReadersTest, RegistrationFieldsInElementOrder)
{
    std::string addresses;
    const char* fields[] = {"EFILE", "EXT0", "EXT2", "EXT8", "AMD0", "PIN", "MISC8", "DCN", "EST", "MISC25"};
    for (const char* f : fields)
        addresses += std::string("<address form=\"SUM\" field=\"") + f + "\"/>";
    Build("<addressList id=\"4291\">" + addresses + "</addressList>");
    Put("SUM", "EFILE", "Ann");
    Put("SUM", "AMD0", "Springfield");
    Put("SUM", "MISC25", "555-0100");
    auto* formSet = dynamic_cast<zccFormSet*>(mSet);
    ASSERT_NE(formSet, nullptr);
    std::unique_ptr<zefOPRRegistrationInfo> info(zefWrapperRequestListFactory::ReadRegistrationInfo(formSet));
    EXPECT_EQ(info->mTexts[0], "Ann");
    EXPECT_EQ(info->mTexts[4], "Springfield");
    EXPECT_EQ(info->mTexts[9], "555-0100");
    EXPECT_TRUE(info->mTexts[1].IsEmpty());
}

TEST_F(FormReadersTest, MissingRegistrationAttributeIsThrown)
{
    Build("");
    auto* formSet = dynamic_cast<zccFormSet*>(mSet);
    EXPECT_THROW(delete zefWrapperRequestListFactory::ReadRegistrationInfo(formSet), zpExceptionBase);
}

TEST_F(FormReadersTest, BundleTableColumnRowByRow)
{
    Build(R"(<addressList id="4295"><address form="STATES" field="KEY"/><address form="STATES" field="SEL"/>
             <address form="STATES" field="STAT"/><address form="NOFORM" field="KEY"/></addressList>)");
    zpError err(0);
    zccValueLoader loader(mSet);
    loader.SetFieldText(err, zctFormID("STATES"), zctFormID("KEY"), zpString("P1"), 1, 1, 0);
    loader.SetFieldText(err, zctFormID("STATES"), zctFormID("KEY"), zpString("P3"), 3, 1, 0);
    ASSERT_TRUE(err.IsOK());
    zAttEFBundleOrderTable table(dynamic_cast<zccFormSet*>(mSet));
    std::vector<zpString> column;
    ASSERT_TRUE(table.ReadColumn(zAttEFBundleOrderTable::kProductCode, column));
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[0], "P1");
    EXPECT_TRUE(column[1].IsEmpty());
    EXPECT_EQ(column[2], "P3");

    column.push_back(zpString("stale"));
    EXPECT_FALSE(table.ReadColumn(3, column));
    EXPECT_TRUE(column.empty());
}

} // namespace

namespace {

class CoreCopyTest : public eftest::EFileWorld {};

TEST_F(CoreCopyTest, LoadedFormSetIsReturnedNotOwned)
{
    Build("");
    zpError e(0);
    uint16_t created = 7;
    zccFormSet* formSet =
        zefCoreCopyFormSetHandleManager::GetFormSetHandle(e, mEntity.get(), zpString("FED"), created);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(formSet, dynamic_cast<zccFormSet*>(mSet));
    EXPECT_EQ(created, 0);
    bool owned = true;
    EXPECT_EQ(zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(e, mEntity.get(), zpString("FED"), owned), formSet);
    EXPECT_FALSE(owned);
}

TEST_F(CoreCopyTest, MissingFormSetIsAnErrorAndNull)
{
    Build("");
    zpError e(0);
    uint16_t created = 7;
    // A return never stored has no directory: its error is passed on.
    EXPECT_EQ(zefCoreCopyFormSetHandleManager::GetFormSetHandle(e, mEntity.get(), zpString("NONE"), created), nullptr);
    EXPECT_TRUE(e.IsError());
    EXPECT_EQ(created, 0);
    zpError n(0);
    EXPECT_EQ(zefCoreCopyFormSetHandleManager::GetFormSetHandle(n, nullptr, zpString("FED"), created), nullptr);
    EXPECT_EQ(n.GetCode(), 539);
}

// Return data whose medium fails with something other than a framework error.
class BrokenStream : public zosStream {
public:
    explicit BrokenStream(zpError& rError) : zosStream(rError, kBinary | kInput) {}
    zpError SetPosition(uint32_t) override
    {
        if (armed)
            throw std::runtime_error("the medium went away");
        return 0;
    }
    uint32_t GetPosition() override { return 0; }
    uint32_t RawRead(void* dest, uint32_t count) override
    {
        if (armed)
            throw std::runtime_error("the medium went away");
        std::memset(dest, 0, count);
        return count;
    }
    zpError RawWrite(const void*, uint32_t) override { return 0; }
    bool armed = false;
};

TEST_F(CoreCopyTest, AnyFailureWhileLoadingIsNullWith539)
{
    Build("");
    zpError e(0);
    BrokenStream stream(e);
    mEntity->AttachStream(e, &stream);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    stream.armed = true;
    uint16_t created = 7;
    EXPECT_EQ(zefCoreCopyFormSetHandleManager::GetFormSetHandle(e, mEntity.get(), zpString("NONE"), created), nullptr);
    EXPECT_EQ(e.GetCode(), 539);
    EXPECT_EQ(created, 0);
    mEntity->DetachStream();
}

} // namespace

namespace {

class EFileSelectionTest : public eftest::EFileWorld {
protected:
    void BuildWithBox() { Build(R"(<address id="4180" form="SUM" field="EFILE"/>)"); }
    uint16_t Marked(bool check)
    {
        return zefWrapperRequestListFactory::IsFormSetMarkedForEFile(mEntity.get(), zpString("FED"), check);
    }
};

TEST_F(EFileSelectionTest, TheEFBoxOfTheFilingCopyDecides)
{
    BuildWithBox();
    EXPECT_EQ(Marked(true), 0);
    Put("SUM", "PIN", "1");
    EXPECT_EQ(Marked(true), 0);
    Put("SUM", "EFILE", "X");
    EXPECT_EQ(Marked(true), 1);
    EXPECT_EQ(zefWrapperRequestListFactory::IsFormSetMarkedForEFile(mEntity.get(), zpString("ST"), true), 0)
        << "no e-file ids attribute";
    EXPECT_EQ(zefWrapperRequestListFactory::IsFormSetMarkedForEFile(mEntity.get(), zpString("NONE"), true), 0);
}

TEST_F(EFileSelectionTest, PendingCalcsAreRefusedEvenWithTheBoxClear)
{
    BuildWithBox();
    auto* formSet = dynamic_cast<zccFormSet*>(mSet);
    formSet->SetFlags(zefWrapperRequestListFactory::kPendingCalcsFlag);
    try {
        Marked(true);
        ADD_FAILURE() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(zpError(e).GetCode(), 11681);
    }
    EXPECT_EQ(Marked(false), 0);
    formSet->ClearFlags(zefWrapperRequestListFactory::kPendingCalcsFlag);
}

TEST_F(EFileSelectionTest, ConversionListHoldsExactlyTheMarkedFormSets)
{
    BuildWithBox();
    zefRegisterEntityConversionListClass();
    zpError e(0);
    zefWrapperRequestListFactory::SetEFileConversionList(e, mEntity.get(), zpString("OLD"), 1);
    zefEntityConversionList* list = zefWrapperRequestListFactory::BuildEFileConversionList(mEntity.get(), true);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetList().empty());
    Put("SUM", "EFILE", "X");
    list = zefWrapperRequestListFactory::BuildEFileConversionList(mEntity.get(), true);
    EXPECT_EQ(list->GetList(), (std::vector<std::string>{"FED"}));
}

} // namespace
