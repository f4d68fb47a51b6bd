// The form select list: loading, releasing and trimming display data, and the engine's use of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/FE/FormEng/feFEng.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

using fvtest::Display;
using fvtest::FormDef;

// Exercises loading, use counting, trimming and eviction in the select list, then reaches the same
// operations through the engine's display services. SetUp writes four one-form sets, S1 to S4, and
// updates the list so that the cache holds their blocks before a test loads one. Load adds a use
// to a set and ReleaseFormSet takes one away; a set still in use is not evicted. Loaded returns
// the ids in list order, which the eviction tests compare exactly.
class SelectListTest : public fvtest::DisplayFixture {
protected:
    void SetUp() override
    {
        fvtest::DisplayFixture::SetUp();
        for (int i = 1; i <= 4; ++i) {
            const std::string id = "S" + std::to_string(i);
            Write(id + ".tpl", fvtest::FormSetXml(id, i, {{"F" + std::to_string(i), 1, Display("Form", "1")}}));
        }
        StartList();
        zpError err(0);
        mSelect = std::make_unique<zfdFormSelectList>(err, CacheFile(), mList);
        // LoadFormSet needs the blocks that this call puts in the cache; without it the loads
        // would end in kfdErrNoBlock.
        mSelect->Update(err, mList, 42);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    }
    void TearDown() override
    {
        mSelect.reset();
        fvtest::DisplayFixture::TearDown();
    }
    void Load(const char* id)
    {
        zpError err(0);
        mSelect->LoadFormSet(err, Set(id));
        EXPECT_EQ(err.GetCode(), 0) << id << fvtest::ErrorOf(err);
    }
    std::vector<std::string> Loaded() const
    {
        std::vector<std::string> ids;
        for (const auto& loaded : mSelect->GetLoadedFormSets()) {
            zpString key;
            loaded->GetKey(key);
            ids.push_back(key.GetText());
        }
        return ids;
    }
    std::unique_ptr<zfdFormSelectList> mSelect;
};

TEST_F(SelectListTest, ALoadEvictsTheEarliestReleasedAndOfATieTheOneNearestTheEnd)
{
    struct Case {
        const char* what;
        uint32_t first, second;  // release times of S1 and S2
        std::vector<std::string> left;
    } cases[] = {
        {"S1 released earlier", 100, 200, {"S2", "S3"}},
        {"S2 released earlier", 200, 100, {"S1", "S3"}},
        {"released in the same second", 100, 100, {"S1", "S3"}},
    };
    for (const Case& c : cases) {
        zpError err(0);
        // The cases share mSelect. S3 is released at the end of each round so that this call can
        // empty the list for the next one.
        mSelect->DeleteUnused(err);
        for (const char* id : {"S1", "S2"}) {
            Load(id);
            mSelect->ReleaseFormSet(Set(id));
        }
        ASSERT_EQ(Loaded(), (std::vector<std::string>{"S1", "S2"})) << c.what;
        // Fixed times take the clock out of the test. In the third case both are 100, and S2,
        // later in the list, is the one to go.
        mSelect->FindLoadedFormSet(Set("S1"))->SetReleaseTime(c.first);
        mSelect->FindLoadedFormSet(Set("S2"))->SetReleaseTime(c.second);
        // The keep limit is two: a third load makes room for itself first.
        Load("S3");
        EXPECT_EQ(Loaded(), c.left) << c.what;
        EXPECT_EQ(mSelect->GetCurrent(), mSelect->FindLoadedFormSet(Set("S3"))) << c.what;
        mSelect->ReleaseFormSet(Set("S3"));
    }
}

TEST_F(SelectListTest, TheSameSetOpenedTwiceIsLoadedOnceAndReleasedAfterBothCloses)
{
    Load("S1");
    Load("S1");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"S1"}));
    mSelect->ReleaseFormSet(Set("S1"));
    // Two loads count as two uses, so the first release leaves one. The second brings the count to
    // zero, yet the set stays loaded because one set is within the keep limit.
    EXPECT_TRUE(mSelect->IsInUse(Set("S1")));
    mSelect->ReleaseFormSet(Set("S1"));
    EXPECT_FALSE(mSelect->IsInUse(Set("S1")));
    EXPECT_TRUE(mSelect->IsLoaded(Set("S1")));
    // A release of a set out of use changes nothing.
    mSelect->ReleaseFormSet(Set("S1"));
    EXPECT_EQ(mSelect->FindLoadedFormSet(Set("S1"))->GetUseCount(), 0);
}

TEST_F(SelectListTest, InUseSetsAreNeverEvictedAndAnEvictedCurrentIsForgotten)
{
    Load("S1");
    Load("S2");
    Load("S3");
    // Three sets exceed the keep limit of two, but all are in use, so none is dropped.
    EXPECT_EQ(Loaded().size(), 3u);
    mSelect->ReleaseFormSet(Set("S1"));
    mSelect->ReleaseFormSet(Set("S2"));
    // S1 released first and evicted by the trim to two; S3 stays current.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"S2", "S3"}));
    EXPECT_EQ(mSelect->GetCurrent(), mSelect->FindLoadedFormSet(Set("S3")));
    zpError err(0);
    // With a limit of zero the released S2 goes as well, while S3 still has its one use and stays.
    mSelect->Trim(err, 0);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"S3"}));
}

TEST_F(SelectListTest, ASetWithoutABlockFailsWith213)
{
    // SetUp has filled the cache at this path. With the file gone and no Update on the new list,
    // S1 has no block, and the failed load must leave neither a list entry nor a current set.
    std::remove(CachePath().c_str());
    zpError err(0);
    zfdFormSelectList fresh(err, CacheFile(), mList);
    fresh.LoadFormSet(err, Set("S1"));
    EXPECT_EQ(err.GetCode(), kfdErrNoBlock);
    EXPECT_TRUE(fresh.GetLoadedFormSets().empty());
    EXPECT_EQ(fresh.GetCurrent(), nullptr);
}

TEST_F(SelectListTest, TheEngineFindsTheServicesInstalledByItsConstruction)
{
    // The call returns the services installed before, for restoring at the end. With null in
    // place, the pointer found below must come from the engine's construction, which also puts the
    // option back from 1 to 0.
    zfeFormDisplayServices* before = zfeFormEngine::SetFormDisplayServices(nullptr);
    zfdFormSelectList::SetOption(1);
    {
        zfeFormEngine engine;
        EXPECT_EQ(zfdFormSelectList::GetOption(), 0);
        zfeFormDisplayServices* services = zfeFormEngine::GetFormDisplayServices();
        ASSERT_NE(services, nullptr);
        std::remove(CachePath().c_str());
        zpError err(0);
        zfdFormSelectList* list = services->CreateFormSelectList(err, CacheFile(), mList);
        ASSERT_NE(list, nullptr);
        services->UpdateFormSelectList(err, list, mList, mList->GetTotalCheckSum());
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        EXPECT_EQ(list->GetCache().GetEntryCount(), 4);
        services->FormSetInUse(err, list, Set("S2"));
        EXPECT_TRUE(list->IsInUse(Set("S2")));
        services->FormSetReleased(err, list, Set("S2"));
        EXPECT_FALSE(list->IsInUse(Set("S2")));
        EXPECT_EQ(err.GetCode(), 0);
        services->DeleteFormSelectList(list);
    }
    zfeFormEngine::SetFormDisplayServices(before);
}


TEST_F(SelectListTest, AFailedBuildEndsTheUpdateAndLeavesItsSetWithoutABlock)
{
    std::vector<FormDef> chain;
    // F00 has no parent and each later form names the one before it, so 26 forms make 26 levels,
    // one more than a tree may have.
    for (int i = 0; i < 26; ++i) {
        auto name = [](int n) { return std::string(n < 10 ? "F0" : "F") + std::to_string(n); };
        chain.push_back({name(i), 1, Display(name(i), "1", i == 0 ? "" : name(i - 1))});
    }
    Write("S0.tpl", fvtest::FormSetXml("S0", 9, chain));
    StartList();
    std::remove(CachePath().c_str());
    zpError err(0);
    zfdFormSelectList list(err, CacheFile(), mList);
    list.Update(err, mList, 43);
    EXPECT_EQ(err.GetCode(), kfdErrTreeTooDeep);
    zpError load(0);
    list.LoadFormSet(load, Set("S0"));
    EXPECT_EQ(load.GetCode(), kfdErrNoBlock);
    // No block was kept: the file keeps stamp 0 and the next start rebuilds it.
    zpError reopened(0);
    zfdFormInfoCache again(reopened, CacheFile());
    EXPECT_TRUE(again.IsStamp(0));
}

}  // namespace
