#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include <gtest/gtest.h>

#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFiling/zAutoTableFieldCheckBoxChecker.h"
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
