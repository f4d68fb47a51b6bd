/*
 * Loads attributes of form sets and forms from small template files and watches the cache that
 * sits between the attribute objects and the data homes. Load looks an attribute up, reads it from
 * a home if the cache has no entry, and locks the block; Unload or destruction gives the lock
 * back. Purge and FreeUnlockedData drop what is not locked and raise a generation number, after
 * which an attribute object has to look its block up again. Failed lookups are cached too, as
 * not-found markers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

using fvtest::TemplateFiles;

// Copies exactly GetDataSize bytes, since the data has no terminator; the attribute must be loaded
// when this is called.
std::string Bytes(const zctAttBase& a) { return std::string(reinterpret_cast<const char*>(a.GetData()), a.GetDataSize()); }

class AttributeStore : public TemplateFiles {};

// Type 8001 (indexed) lives in homes 1 and 3 of three.
const char kThreeHomes[] = R"(<template>
  <home group="1"><bytes id="8001">61 61</bytes><bytes id="4000">31</bytes></home>
  <home group="2"><bytes id="4000">32</bytes></home>
  <home group="3"><bytes id="8001">63 63 63</bytes><bytes id="4001">33</bytes></home>
</template>)";

// Instances of an indexed type are numbered across the homes in order. Home 2 holds none of type
// 8001, so index 1 is the one in home 3, with the bytes 63 63 63, or "ccc".
TEST_F(AttributeStore, IndexedTypeCountsOverDataHomes)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    zctAttBase a(set.get(), 8001);
    a.SetIndex(0);
    ASSERT_TRUE(a.Load().IsOK());
    EXPECT_EQ(Bytes(a), "aa");
    a.Unload();
    a.SetIndex(1);
    ASSERT_TRUE(a.Load().IsOK());
    EXPECT_EQ(Bytes(a), "ccc");
    a.Unload();
    a.SetIndex(2);
    EXPECT_EQ(a.Load().GetCode(), 202);

    // The chain: instances 1 and 2, then a not-found marker.
    std::vector<std::pair<uint16_t, bool>> chain;
    // SetIndex counts from 0 but the cache entries count from 1, so the failed lookup of index 2
    // shows up as the marker with cache index 3.
    for (const zctAttributeMapEntry* e : set->GetCacheEntries())
        if (e->mAttributeType == 8001)
            chain.push_back({e->mCacheIndex, e->IsNotFound()});
    EXPECT_EQ(chain, (std::vector<std::pair<uint16_t, bool>>{{1, false}, {2, false}, {3, true}}));
    // Asked with 65535, far above the existing instances, the query answers with their number; the
    // not-found marker is not counted.
    EXPECT_EQ(set->QueryAttribute(8001, 65535), 2);
}

TEST_F(AttributeStore, PlaceholdersAreFilledOnFirstUse)
{
    TemplateBuilder builder;
    builder.AddResource(8001, 1, std::vector<uint8_t>(300, 'x'));  // becomes a purgeable block
    builder.AddResource(8001, 2, {'y'});
    auto set = FormSet(Write("p.tpl", builder), {1, 2});
    zctAttBase second(set.get(), 8001);
    second.SetIndex(1);
    ASSERT_TRUE(second.Load().IsOK());  // instance 1 of home 1 is only a placeholder now
    EXPECT_EQ(Bytes(second), "y");
    ASSERT_EQ(set->GetCacheEntries().size(), 2u);
    // Counting to the second instance passes the first, which gets an entry without data so that
    // the numbering stays right. The cast holds because this entry stands for existing data and is
    // not a not-found marker.
    EXPECT_TRUE(static_cast<zctFormFileData*>(set->GetCacheEntries()[0])->IsEmpty());
    zctAttBase first(set.get(), 8001);
    first.SetIndex(0);
    ASSERT_TRUE(first.Load().IsOK());
    EXPECT_EQ(first.GetDataSize(), 300u);
    EXPECT_EQ(static_cast<zctFormFileData*>(set->GetCacheEntries()[0])->GetKind(), zctBlockKind::kPurgeable);
    // Filling the placeholder in front of it must not disturb a block that another object still
    // holds.
    EXPECT_EQ(Bytes(second), "y");
}

// Type 4001 exists only in home 3 and is found there, while 4000 exists in homes 1 and 2 and the
// earlier home wins.
TEST_F(AttributeStore, SingleInstanceComesFromFirstHomeHoldingIt)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    zctAttBase a(set.get(), 4001);
    ASSERT_TRUE(a.Load().IsOK());
    EXPECT_EQ(Bytes(a), "3");
    zctAttBase b(set.get(), 4000);
    ASSERT_TRUE(b.Load().IsOK());
    EXPECT_EQ(Bytes(b), "1");
}

TEST_F(AttributeStore, RepeatedLoadReadsNoFile)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    zctAttBase a(set.get(), 4000);
    ASSERT_TRUE(a.Load().IsOK());
    a.Unload();
    // The counter is shared by all data homes and keeps running, so only the difference from this
    // reading means anything.
    uint32_t reads = zctDataHome::GetFileAccessCount();
    ASSERT_TRUE(a.Load().IsOK());  // the block is reused without a lookup
    a.Unload();
    zctAttBase b(set.get(), 4000);  // a fresh object hits the cache
    ASSERT_TRUE(b.Load().IsOK());
    b.Unload();
    EXPECT_EQ(zctDataHome::GetFileAccessCount(), reads);

    // Nothing is locked at this point, so the purge empties the cache and the next Load has to go
    // back to the file.
    set->Purge();
    ASSERT_TRUE(a.Load().IsOK());
    EXPECT_GT(zctDataHome::GetFileAccessCount(), reads);
    EXPECT_EQ(Bytes(a), "1");
}

TEST_F(AttributeStore, MissingAttributeIsCachedAsNotFound)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    zctAttBase a(set.get(), 4999);
    zpError e = a.Load();
    ASSERT_EQ(e.GetCode(), 202);
    // The line tells which kind of owner failed: a form set reports 336, a form 291 as checked
    // further down.
    EXPECT_EQ(e.GetException()->GetLine(), 336u);
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_EQ(a.GetGeneration(), 0u);
    uint32_t reads = zctDataHome::GetFileAccessCount();
    // The second failure is answered by the cached marker without a file access. The purge below
    // removes the marker as well, so the file is searched once more.
    EXPECT_EQ(a.Load().GetCode(), 202);
    EXPECT_EQ(zctDataHome::GetFileAccessCount(), reads);
    set->Purge();
    EXPECT_EQ(a.Load().GetCode(), 202);
    EXPECT_GT(zctDataHome::GetFileAccessCount(), reads);

    auto form = Form(Write("f.tpl", kThreeHomes), {1});
    zctAttBase f(form.get(), 4999);
    e = f.Load();
    ASSERT_EQ(e.GetCode(), 202);
    EXPECT_EQ(e.GetException()->GetLine(), 291u);
}

TEST(AttributeBase, NoOwnerGives202)
{
    // The cast selects the constructor that takes a type alone, which leaves the attribute without
    // a form or form set to load from.
    zctAttBase a(uint16_t(2100));
    zpError e = a.Load();
    ASSERT_EQ(e.GetCode(), 202);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/BaseAttr/ctAtBase");
    EXPECT_EQ(e.GetException()->GetLine(), 345u);
    // GetException returns a base pointer; the derived exception carries its own record of the
    // attribute, and Throw must keep that derived type so that a matching catch works.
    auto* ex = dynamic_cast<const zctAttributeException*>(e.GetException());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetAttribute().GetAttributeType(), 2100);
    EXPECT_THROW(e.Throw(), zctAttributeException);
}

TEST_F(AttributeStore, ExceptionPrintsTheAttribute)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1}, "S2026US941");
    zctAttBase a(set.get(), 4999);
    // The index is printed as it was set, counted from 0. The form handle is NULL because this
    // attribute belongs to a form set.
    a.SetIndex(3);
    zpError e = a.Load();
    ASSERT_NE(e.GetException(), nullptr);
    std::ostringstream out;
    e.GetException()->Print(out);
    std::string text = out.str();
    EXPECT_NE(text.find("zctAttributeException: attribute type = 4999\n"), std::string::npos) << text;
    EXPECT_NE(text.find("                       attribute index = 3\n"), std::string::npos);
    EXPECT_NE(text.find("                       ungrouped, base = 0\n"), std::string::npos);
    EXPECT_NE(text.find("formset handle is S2026US941, not NULL\n"), std::string::npos);
    EXPECT_NE(text.find("form handle is NULL\n"), std::string::npos);
    EXPECT_NE(text.find("Inherited info follows\n"), std::string::npos);
}

TEST_F(AttributeStore, StorageKindBySize)
{
    TemplateBuilder builder;
    // The sizes lie on both sides of each limit: up to 13 bytes stay in the entry, up to 256 go
    // into a small block, and larger ones are purgeable. The type is derived from the size, so 13
    // gives 5013 and 256 gives 5256; 3000 would give 5000 like size 0, hence the extra 1.
    for (uint32_t size : {0u, 13u, 14u, 256u, 257u, 3000u})
        builder.AddResource(uint16_t(5000 + size % 1000 + (size == 3000 ? 1 : 0)), 1,
                            std::vector<uint8_t>(size, uint8_t('a' + size % 26)));
    auto set = FormSet(Write("t.tpl", builder), {1});
    struct {
        uint32_t size;
        zctBlockKind kind;
    } cases[] = {{0, zctBlockKind::kEntry},   {13, zctBlockKind::kEntry},      {14, zctBlockKind::kSmall},
                 {256, zctBlockKind::kSmall}, {257, zctBlockKind::kPurgeable}, {3000, zctBlockKind::kPurgeable}};
    for (const auto& c : cases) {
        uint16_t type = uint16_t(5000 + c.size % 1000 + (c.size == 3000 ? 1 : 0));
        // FindAttribute returns the block locked, so each call needs its own ReleaseAttribute.
        zctFormFileData* block = set->FindAttribute(type);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(block->GetKind(), c.kind) << c.size;
        EXPECT_EQ(block->GetSize(), c.size);
        EXPECT_EQ(block->GetData()[0 + (c.size ? 0 : 0)], c.size ? uint8_t('a' + c.size % 26) : block->GetData()[0]);
        EXPECT_TRUE(set->ReleaseAttribute(block).IsOK());
    }
}

TEST_F(AttributeStore, PurgeKeepsLockedEntries)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    zctAttBase held(set.get(), 4000), loose(set.get(), 4001);
    ASSERT_TRUE(held.Load().IsOK());
    ASSERT_TRUE(loose.Load().IsOK());
    loose.Unload();
    uint32_t generation = set->GetPurgeGeneration();
    set->Purge();
    // The generation rises by one for the whole purge, even though a locked entry stayed behind.
    EXPECT_EQ(set->GetPurgeGeneration(), generation + 1);
    ASSERT_EQ(set->GetCacheEntries().size(), 1u);
    EXPECT_EQ(set->GetCacheEntries()[0]->mAttributeType, 4000);
    EXPECT_EQ(Bytes(held), "1");  // still readable
    held.Unload();
    ASSERT_TRUE(held.Load().IsOK());  // stale: looked up again, same entry
    EXPECT_EQ(Bytes(held), "1");
}

TEST_F(AttributeStore, LockedChainEntryStopsThePurge)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    zctAttBase first(set.get(), 8001), other(set.get(), 9000);
    first.SetIndex(0);
    ASSERT_TRUE(first.Load().IsOK());
    // The result is ignored because the lookup is meant to fail; its marker is what the purge
    // should find first.
    other.Load();                                  // a not-found marker after the chain
    zctAttBase early(set.get(), 4000);             // an entry before the chain in cache order
    ASSERT_TRUE(early.Load().IsOK());
    // Unlocked, so only its place in the cache keeps this entry alive. A purge is therefore no
    // promise that unlocked data is gone.
    early.Unload();
    set->Purge();
    // The marker of 9000 went; the walk stopped at the locked instance of 8001, so 4000 stayed.
    std::vector<uint16_t> types;
    for (const zctAttributeMapEntry* e : set->GetCacheEntries())
        types.push_back(e->mAttributeType);
    EXPECT_EQ(types, (std::vector<uint16_t>{4000, 8001}));
}

TEST_F(AttributeStore, GroupBaseSelectsTheHomeOfAnInstance)
{
    // Help attributes come in groups: 8001 instance n names the home of 8003 instance n.
    auto set = FormSet(Write("t.tpl", R"(<template>
      <home group="1"><bytes id="8001">01</bytes><bytes id="8003">41</bytes></home>
      <home group="2"><bytes id="8003">42</bytes></home>
      <home group="3"><bytes id="8001">03</bytes><bytes id="8003">43</bytes></home>
    </template>)"),
                       {1, 2, 3});
    zctAttBase a(set.get(), 8003);
    // Index 1 means the second 8001, which is in home 3, so the 8003 of that home is loaded: 43,
    // or "C". Plain counting of 8003 would give 42, or "B", from home 2.
    a.SetIndex(1);
    a.SetGroupBase(8001);
    ASSERT_TRUE(a.Load().IsOK());
    EXPECT_EQ(Bytes(a), "C");
    a.Unload();
    a.SetIndex(0);
    a.SetGroupBase(8001);
    ASSERT_TRUE(a.Load().IsOK());
    EXPECT_EQ(Bytes(a), "A");
    a.Unload();
    // There are three instances of 8003 but only two of 8001, so no home can be named for index 2
    // and the lookup fails although the data exists. The error comes from the store, not from
    // ctAtBase.
    a.SetIndex(2);
    a.SetGroupBase(8001);
    zpError e = a.Load();
    EXPECT_EQ(e.GetCode(), 202);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctFBase");
    EXPECT_EQ(e.GetException()->GetLine(), 232u);
}

TEST_F(AttributeStore, FreedBlocksAreReadAgain)
{
    // At 400 and 40 bytes these become a purgeable and a small block, so freeing is tried on both
    // kinds.
    TemplateBuilder builder;
    builder.AddResource(6000, 1, std::vector<uint8_t>(400, 'p'));
    builder.AddResource(6001, 1, std::vector<uint8_t>(40, 's'));
    auto set = FormSet(Write("t.tpl", builder), {1});
    zctAttBase big(set.get(), 6000), small(set.get(), 6001);
    ASSERT_TRUE(big.Load().IsOK());
    ASSERT_TRUE(small.Load().IsOK());
    big.Unload();
    small.Unload();
    uint32_t generation = set->GetPurgeGeneration();
    // A null block means every unlocked one. The raised generation makes both attribute objects
    // look up their data again instead of using the freed memory.
    ASSERT_TRUE(set->FreeUnlockedData(nullptr).IsOK());
    EXPECT_EQ(set->GetPurgeGeneration(), generation + 1);
    ASSERT_TRUE(big.Load().IsOK());
    EXPECT_EQ(big.GetDataSize(), 400u);
    EXPECT_EQ(big.GetData()[399], 'p');
    ASSERT_TRUE(small.Load().IsOK());
    EXPECT_EQ(small.GetDataSize(), 40u);
    // A locked block is not freed, and says so.
    zctFormFileData* block = set->FindAttribute(6000);
    ASSERT_NE(block, nullptr);
    generation = set->GetPurgeGeneration();
    EXPECT_EQ(set->FreeUnlockedData(block).GetCode(), 161);
    EXPECT_FALSE(block->IsPurged());
    // Gives back only the lock taken by FindAttribute; the object still holds one of its own from
    // Load, so the block can be freed only after its Unload.
    set->ReleaseAttribute(block);
    big.Unload();
    EXPECT_TRUE(set->FreeUnlockedData(block).IsOK());
    EXPECT_TRUE(block->IsPurged());
    // One step in total: the refused attempt above did not raise the generation, the successful
    // one did.
    EXPECT_EQ(set->GetPurgeGeneration(), generation + 1);
}

TEST_F(AttributeStore, DestroyedWhileLoadedUnlocks)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1});
    {
        zctAttBase a(set.get(), 4000);
        ASSERT_TRUE(a.Load().IsOK());
    }
    // Had the destructor kept the lock, the entry would survive this purge.
    set->Purge();
    EXPECT_TRUE(set->GetCacheEntries().empty());
}

// Two readers of one cached block, of each storage kind: the one that lets go (by its
// Unload, a second Unload, or an exception made from it going away) never takes the other's lock.
TEST_F(AttributeStore, OneReaderLettingGoLeavesTheOthersLock)
{
    TemplateBuilder builder;
    // One size for each storage kind: in the entry, in a small block and in a purgeable block.
    for (uint32_t size : {13u, 14u, 257u})
        builder.AddResource(uint16_t(5000 + size), 1, std::vector<uint8_t>(size, uint8_t('a' + size % 26)));
    auto set = FormSet(Write("t.tpl", builder), {1});
    for (uint32_t size : {13u, 14u, 257u}) {
        SCOPED_TRACE(size);
        const std::string bytes(size, char('a' + size % 26));
        zctAttBase a(set.get(), uint16_t(5000 + size)), b(set.get(), uint16_t(5000 + size));
        ASSERT_TRUE(a.Load().IsOK());
        ASSERT_TRUE(b.Load().IsOK());
        { zctAttributeException copy(4, "here", 1, b); }  // a record of b, never loaded itself
        // This drops the lock that a took. The second Unload below has nothing left to release and
        // must return OK without touching the lock of b.
        EXPECT_TRUE(a.Unload().IsOK());
        EXPECT_EQ(Bytes(b), bytes);  // the inner release leaves the block readable
        EXPECT_TRUE(a.Unload().IsOK());
        set->Purge();
        ASSERT_EQ(set->GetCacheEntries().size(), 1u);  // b's block stays
        EXPECT_EQ(Bytes(b), bytes);
        b.Unload();
        // The cache becomes empty only now, which also shows that neither reader left a lock
        // behind.
        set->Purge();
        EXPECT_TRUE(set->GetCacheEntries().empty());
    }
}

TEST_F(AttributeStore, LoadAllLocksEveryBlock)
{
    auto set = FormSet(Write("t.tpl", kThreeHomes), {1, 2, 3});
    ASSERT_TRUE(set->LoadAll().IsOK());
    // Removes whatever is unlocked, so the count that follows is the number of blocks LoadAll
    // locked. The 4000 in home 2 adds none, as that type is taken from the first home only.
    set->Purge();
    // 4000 (home 1), 4001, 8001 instances 1 and 2 stay locked.
    EXPECT_EQ(set->GetCacheEntries().size(), 4u);
}

TEST_F(AttributeStore, DamagedTemplateFileIsRefusedNotAbsent)
{
    std::string file = Write("t.tpl", kThreeHomes);
    std::filesystem::resize_file(file, 40);  // the directory survives, the records are cut off
    auto set = FormSet(file, {1, 2, 3});
    zctAttBase a(set.get(), 4000);
    // Damage must be told apart from absence: 120 reaches the caller, not the 202 of an attribute
    // that no home holds.
    EXPECT_EQ(a.Load().GetCode(), 120);
    EXPECT_FALSE(a.IsLoaded());
    std::filesystem::resize_file(file, 7);  // not even a header
    // Both the shared file and the unused cached ones are closed, so that the next form set opens
    // the shortened file instead of meeting one opened earlier.
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    auto other = FormSet(file, {1});
    zctAttBase b(other.get(), 4000);
    EXPECT_EQ(b.Load().GetCode(), 120);
    EXPECT_TRUE(other->LoadAll().IsError());
}

TEST_F(AttributeStore, NullDataHomeIs103)
{
    // The set has no homes, which shows that the null check does not depend on existing ones.
    zctFormSet set("S");
    EXPECT_EQ(set.AddDataHome(nullptr).GetCode(), 103);
    zpError e = set.InsertDataHomeFirst(nullptr);
    EXPECT_EQ(e.GetCode(), 103);
    EXPECT_EQ(e.GetException()->GetLine(), 137u);
}

TEST_F(AttributeStore, TemplateStringsComeFromTheIdSection)
{
    auto form = Form(Write("t.tpl", R"(<template><home group="1">
      <formSection id="18000"><s>W2</s><s>Wage and Tax Statement</s></formSection>
    </home></template>)"),
                     {1});
    // Starts with some text so that an empty result proves the call cleared it.
    zpString text("x");
    EXPECT_TRUE(form->GetTemplateString(1, text).IsOK());
    EXPECT_TRUE(text.IsEmpty());  // no id section set yet
    form->SetIDSectionID(18000);
    // String numbers count from 0: "W2" is string 0 and the longer title is string 1.
    ASSERT_TRUE(form->GetTemplateString(1, text).IsOK());
    EXPECT_EQ(text, "Wage and Tax Statement");
    // A number beyond the two strings is no error; it gives an empty text.
    ASSERT_TRUE(form->GetTemplateString(5, text).IsOK());
    EXPECT_TRUE(text.IsEmpty());
}

TEST(TemplateOptions, ParsesLibraryFolder)
{
    // The folder may follow in a separate argument, and the equals sign, the quotes and the blanks
    // around it are stripped. The first element is the program name.
    const char* argv[] = {"host", "-nodll", "-dll", " = \"C:\\calc\" "};
    zctParseTemplateOptions(4, argv);
    EXPECT_EQ(zctGetGlobalOptions()->mNoLibrary, 1);
    EXPECT_EQ(zctGetGlobalOptions()->mLibraryFolder, "C:\\calc");
    const char* joined[] = {"host", "-dll=D:\\x"};
    zctParseTemplateOptions(2, joined);
    EXPECT_EQ(zctGetGlobalOptions()->mLibraryFolder, "D:\\x");
    // Quotes around nothing but blanks clear the folder that was set before.
    zctSetTemplateFolderOption("\"  \"");
    EXPECT_EQ(zctGetGlobalOptions()->mLibraryFolder, "");
    // Freeing drops the parsed values, and the next access starts again from defaults. The last
    // call frees that new set, so no options carry over to other tests.
    zctFreeGlobalOptions();
    EXPECT_EQ(zctGetGlobalOptions()->mNoLibrary, 0);
    zctFreeGlobalOptions();
}

}  // namespace
