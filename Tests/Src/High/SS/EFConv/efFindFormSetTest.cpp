// Finding a form set of an entity by name, loading it from the entity's stored data when it is not open.
#include "Src/High/SS/EFConv/efUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/CC/CoreCopy/storeFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

const char kFields[] = R"(<fields id="1900"><field id="A" kind="7"/></fields>)";

class FindOrLoadFormSet : public fvtest::EntityFixture {
protected:
    // FED and ST stored with a value each; the entity then reopened over the stored bytes, nothing open.
    void StoreAndReopen(const std::string& stateForm)
    {
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        Write("fed.tpl", fvtest::Template(fvtest::HeaderHome(1, "FED", 1, "", "flags=\"65536\"") +
                                          fvtest::FormHome(2, "FEDF", "FED", 1, 1, kFields, "copyType=\"1\"")));
        Write("st.tpl", fvtest::Template(fvtest::HeaderHome(1, "ST", 1) +
                                         fvtest::FormHome(2, "STF", "ST", 1, 1, kFields, "copyType=\"1\"")));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (const char* set : {"FED", "ST"}) {
            auto* formSet =
                new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(set));
            zccValueLoader loader(formSet);
            loader.SetFieldText(err, zctFormID(set[0] == 'F' ? "FEDF" : "STF"), zctFormID("A"), zpString(set), 0, 1, 0);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
        mBytes = storetest::StoreToBytes(*mEntity);
        CloseEntity();
        // The state's template as it is now: its form may have gone.
        Write("st.tpl", fvtest::Template(fvtest::HeaderHome(1, "ST", 1) +
                                         fvtest::FormHome(2, stateForm, "ST", 1, 1, kFields, "copyType=\"1\"")));
        OpenEntity(err);
        mIn = std::make_unique<InStream>(mBytes);
        mEntity->AttachStream(err, &mIn->stream);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        ASSERT_EQ(mEntity->GetFormSetCount(), 0);
    }
    void TearDown() override
    {
        CloseEntity();
        mIn.reset();
        zccEntity::SetFormSetFactory(mFactory);
        fvtest::EntityFixture::TearDown();
    }

    Bytes mBytes;
    std::unique_ptr<InStream> mIn;
    zccEntity::FormSetFactory mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
};

TEST_F(FindOrLoadFormSet, AFormSetNotOpenIsLoadedOnceAndKeptByTheEntity)
{
    StoreAndReopen("STF");
    zpError err(0);
    uint16_t loaded = 7;
    zccFormSet* state = efFindOrLoadFormSet(err, mEntity.get(), zpString("ST"), &loaded);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(mEntity->GetFormSetCount(), 1);
    zpString text;
    zccValueLoader(state).GetFieldText(err, zctFormID("STF"), zctFormID("A"), 0, text);
    EXPECT_EQ(std::string(text.GetText()), "ST");
    // Open now: found, not loaded again.
    EXPECT_EQ(efFindOrLoadFormSet(err, mEntity.get(), zpString("ST"), &loaded), state);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(efFindFormSet(err, mEntity.get(), zpString("ST")), state);
    // No stored form set of the name: none, and no error.
    EXPECT_EQ(efFindOrLoadFormSet(err, mEntity.get(), zpString("NOPE"), &loaded), nullptr);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(mEntity->GetFormSetCount(), 1);
}

TEST_F(FindOrLoadFormSet, AStoredFormSetWhoseFormIsMissingIs501AndNotKept)
{
    StoreAndReopen("OTHER");
    zpError err(0);
    uint16_t loaded = 7;
    EXPECT_EQ(efFindOrLoadFormSet(err, mEntity.get(), zpString("ST"), &loaded), nullptr);
    EXPECT_EQ(err.GetCode(), 501) << fvtest::ErrorText(err);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(mEntity->GetFormSetCount(), 0);
    // The federal form set is whole.
    zpError fine(0);
    EXPECT_NE(efFindFormSet(fine, mEntity.get(), zpString("FED")), nullptr);
    EXPECT_TRUE(fine.IsOK()) << fvtest::ErrorText(fine);
}

// The request factory's own look-up loads such a form set whole and keeps it.
TEST_F(FindOrLoadFormSet, TheRequestFactoryLoadsAFormSetWhoseFormIsMissing)
{
    StoreAndReopen("OTHER");
    zpError err(0);
    zccFormSetBase* state = zefWrapperRequestListFactory::FindOrLoadFormSet(err, mEntity.get(), zpString("ST"));
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_NE(state, nullptr);
    EXPECT_EQ(mEntity->GetFormSetCount(), 1);
    EXPECT_EQ(zefWrapperRequestListFactory::FindOrLoadFormSet(err, mEntity.get(), zpString("ST")), state);
}

} // namespace
