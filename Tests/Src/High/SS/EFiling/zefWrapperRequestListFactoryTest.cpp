#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include <gtest/gtest.h>

#include "Src/High/SS/EFConv/efEntCvL.h"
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
