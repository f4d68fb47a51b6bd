/*
 * Checks a store that is loaded with font slots and named resources, packed by Commit into one
 * block, and then read back by slot index or by name. Fill supplies a known load of three slots
 * and two resources, from which the expected sizes and offsets follow. The calls have to run as
 * BeginLoad, then SetFontSlots and AddResource, then Commit, then the lookups. A table of short
 * cases pins the error code for leaving that order or passing a bad argument.
 */
#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
zpdfCLibResource* Make(uint32_t length, uint8_t fill)
{
    auto* r = new zpdfCLibResource;
    r->data.reset(new uint8_t[length]);
    std::memset(r->data.get(), fill, length);
    r->length = length;
    return r;
}

// Leaves the store loaded but not committed, so that a test can still add to it or commit it
// itself.
void Fill(zpdfCLibSharedMemory& m, zpError& e)
{
    m.BeginLoad(e);
    auto* slots = new zpdfCLibResource[3];
    const uint32_t sizes[3] = {1664, 2000, 1700};
    for (int i = 0; i < 3; ++i) {
        slots[i].data.reset(new uint8_t[sizes[i]]);
        std::memset(slots[i].data.get(), 'a' + i, sizes[i]);
        slots[i].length = sizes[i];
    }
    m.SetFontSlots(e, slots, 3);
    // A null pointer after the call shows that the store has taken the array over, so nothing is
    // deleted here.
    EXPECT_EQ(slots, nullptr);
    zpdfCLibResource* r = Make(100, 'x');
    m.AddResource(e, "img-b", r);
    EXPECT_EQ(r, nullptr);
    r = Make(50, 'y');
    m.AddResource(e, "img-d", r);
}
}  // namespace

TEST(PdfSharedMemory, PacksFontsAndSortedResources)
{
    zpdfCLibSharedMemory m;
    zpError e(kNoError);
    Fill(m, e);
    m.Commit(e);
    ASSERT_TRUE(e.IsOK());
    // 84 bytes come before the first font: 84 + 1664 + 2000 + 1700 + 100 + 50 = 5598.
    EXPECT_EQ(m.GetBlockSize(), 5598u);
    EXPECT_EQ(m.GetFont(e, 0) - m.GetBlock(), 84);
    EXPECT_EQ(*m.GetFont(e, 2), 'c');
    EXPECT_EQ(m.GetFontSize(e, 1), 2000u);
    EXPECT_EQ(m.GetFontSize(e, 2), 1700u);
    EXPECT_EQ(*m.GetResource(e, "img-d"), 'y');
    EXPECT_EQ(*m.GetResource(e, "img-b"), 'x');
    ASSERT_TRUE(e.IsOK());
    // The expected failures get error objects of their own, and e keeps the result of the calls
    // that must succeed. The name looked up falls between the two stored ones in sort order.
    zpError between(kNoError);
    EXPECT_EQ(m.GetResource(between, "img-c"), nullptr);
    EXPECT_EQ(between.GetCode(), 5);
    zpError slot(kNoError);
    EXPECT_EQ(m.GetFont(slot, 3), nullptr);
    EXPECT_EQ(slot.GetCode(), 5);
}

TEST(PdfSharedMemory, ArgumentAndStateErrors)
{
    struct Case {
        const char* what;
        Error_t_t code;
        void (*run)(zpdfCLibSharedMemory&, zpError&);
    } cases[] = {
        {"lookup before commit", 11, [](zpdfCLibSharedMemory& m, zpError& e) { m.GetFont(e, 0); }},
        {"resource before commit", 11, [](zpdfCLibSharedMemory& m, zpError& e) { m.GetResource(e, "a"); }},
        {"add before loading", 11,
         [](zpdfCLibSharedMemory& m, zpError& e) {
             zpdfCLibResource* r = Make(1, 0);
             m.AddResource(e, "a", r);
             delete r;
         }},
        {"commit without loading", 10250, [](zpdfCLibSharedMemory& m, zpError& e) { m.Commit(e); }},
        {"commit without slots", 6,
         [](zpdfCLibSharedMemory& m, zpError& e) {
             m.BeginLoad(e);
             m.Commit(e);
         }},
        {"null name", 6,
         [](zpdfCLibSharedMemory& m, zpError& e) {
             m.BeginLoad(e);
             zpdfCLibResource* r = Make(1, 0);
             m.AddResource(e, nullptr, r);
             delete r;
         }},
        {"slots with a zero count", 6,
         [](zpdfCLibSharedMemory& m, zpError& e) {
             zpdfCLibResource* s = new zpdfCLibResource[1];
             m.SetFontSlots(e, s, 0);
             delete[] s;
         }},
        {"duplicate name", 5,
         [](zpdfCLibSharedMemory& m, zpError& e) {
             Fill(m, e);
             zpdfCLibResource* r = Make(7, 'z');
             m.AddResource(e, "img-b", r);
             delete r;
         }},
        {"name too long", 4,
         [](zpdfCLibSharedMemory& m, zpError& e) {
             Fill(m, e);
             zpdfCLibResource* r = Make(7, 'z');
             // The temporary string lives only until this statement ends, so the name pointer is
             // valid during the call but no longer at Commit.
             m.AddResource(e, std::string(32, 'n').c_str(), r);
             m.Commit(e);
         }},
    };
    for (const Case& c : cases) {
        // A fresh store and error for each row keep one case's state out of the next.
        zpdfCLibSharedMemory m;
        zpError e(kNoError);
        c.run(m, e);
        EXPECT_EQ(e.GetCode(), c.code) << c.what;
    }
}

TEST(PdfSharedMemory, DuplicateKeepsTheFirstAndFailedCommitLeavesNoBlock)
{
    zpdfCLibSharedMemory m;
    zpError e(kNoError);
    Fill(m, e);
    zpdfCLibResource* r = Make(7, 'z');
    // The duplicate is reported here and not in e, which goes on to Commit.
    zpError dup(kNoError);
    m.AddResource(dup, "img-b", r);
    delete r;
    m.Commit(e);
    EXPECT_EQ(*m.GetResource(e, "img-b"), 'x');
    zpError again(kNoError);
    m.Commit(again);  // nothing loaded any more
    EXPECT_EQ(again.GetCode(), 10250);
    zpError after(kNoError);
    // The block committed first is gone too: the lookup gives the same code 11 as one made before
    // any commit.
    EXPECT_EQ(m.GetFont(after, 0), nullptr);
    EXPECT_EQ(after.GetCode(), 11);
}
