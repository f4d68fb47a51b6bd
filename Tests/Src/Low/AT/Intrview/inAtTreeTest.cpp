// Compiled interview trees read in place: versions, the cache, headers, chunks and indexes.
#include "Src/Low/AT/Intrview/inAtTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Win32/StampedFindings.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"

#include "Tests/Src/Low/AT/Intrview/inTreeFixture.h"

using namespace fvtest;

namespace {

using Blocks = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;

// Builds the XML of one tree. The attributes and topics are inserted as they are, so callers pass
// well-formed XML.
std::string Tree(const std::string& kind, const std::string& topics, const std::string& attrs = "")
{
    return "<interview kind=\"" + kind + "\" " + attrs + ">" + topics + "</interview>";
}

class TopicTreeTest : public InterviewTemplates {};

TEST_F(TopicTreeTest, OnlyVersion385Loads)
{
    // The upper half of the version is the major number and the lower half the minor one: 0x0055
    // is 85, giving 3.85, while 0x0054 and 0x0056 give 3.84 and 3.86. An older and a newer tree
    // are both refused, each with its own code.
    const struct {
        const char* version;
        Error_t_t code;
        const char* text;
    } cases[] = {
        {"0x00030055", 0, nullptr},
        {"0x00030054", 1109, "Formset: S2026INT Attribute version is too old. Engine is: 3.85 Attribute is: 3.84"},
        {"0x00030056", 1110, "Formset: S2026INT Engine version is too old. Engine is: 3.85 Attribute is: 3.86"},
    };
    for (const auto& c : cases) {
        zctFormSet* set = StartWith({Tree("INTERVIEW", "<topic name=\"T\"/>", std::string("version=\"") + c.version + "\"")});
        ASSERT_NE(set, nullptr);
        zinAttTopicTree tree(set, kinTopicTreeID, 0);
        zpError e = tree.Load();
        EXPECT_EQ(e.GetCode(), c.code) << c.version;
        if (c.text) {
            EXPECT_NE(Printed(e).find(c.text), std::string::npos) << Printed(e);
        }
        // A refused tree must not count as loaded, although its bytes could be found and its
        // version read.
        EXPECT_EQ(tree.IsLoaded(), c.code == 0);
    }
}

TEST(TopicTreeBuilderTest, OneTopicTreeHasTheseBytes)
{
    Blocks blocks;
    std::string message;
    ASSERT_TRUE(CompileInterview(Tree("interview", "<topic name=\"T\"/>"), blocks, message)) << message;
    // Numbers are stored low byte first, so E5 0C is 0x0CE5, or 3301. The number 3304 stands twice
    // because the handles chunks take no block, and the next block starts at the same number.
    const std::vector<uint8_t> expected = {
        0x55, 0x00, 0x03, 0x00,              // 3.85
        0xE5, 0x0C, 0xE6, 0x0C, 0xE7, 0x0C,  // header, body and name-index chunks from 3301
        0xE8, 0x0C,                          // handles chunks (none)
        0xE8, 0x0C, 0xE9, 0x0C, 0xEA, 0x0C, 0xEB, 0x0C, 0xEC, 0x0C,  // blocks and the multi-copy index
        0x00,                                // no root header
        9, 'I', 'N', 'T', 'E', 'R', 'V', 'I', 'E', 'W',
        1, 0, 1, 0,                          // one header chunk, one body chunk
        1, 0, 1, 0, 1, 'T',                  // one name chunk ending with T
        0, 0, 0, 0,                          // no handles chunks
    };
    EXPECT_EQ(Block(blocks, 3300), expected);
    // The header: chunk 0, "T", the fixed block, four empty lists.
    const std::vector<uint8_t> header = Block(blocks, 3301);
    zctAttVarListPartBase chunk(2, 0, 0);
    chunk.SetData(header.data(), uint32_t(header.size()));
    zinAttTopicHeader h;
    ASSERT_TRUE(chunk.GetAt(0, h).IsOK());
    // Each of the four lists takes two bytes even when empty, since its count is still written.
    // That is the 4 * 2 at the end of the sum.
    EXPECT_EQ(h.GetSize(), 2u + 1 + 26 + 4 * 2);
    EXPECT_STREQ(h.GetNameText(), "T");
    // The topic element gives nothing but a name, so this value and the next one are what the
    // builder writes by default.
    EXPECT_EQ(h.GetValue22(), 65535);
    EXPECT_EQ(h.GetValue21(), 1);
}

TEST_F(TopicTreeTest, RootHeaderFlagMovesTheName)
{
    for (bool root : {false, true}) {
        // With one topic in a chunk, B falls into chunk 1. The chunk number checked below can then
        // tell B from the first topic, which lies in chunk 0.
        zctFormSet* set = StartWith({Tree("INTERVIEW", "<topic name=\"A\"/><topic name=\"B\"/>",
                                          root ? "root=\"B\" chunkSize=\"1\"" : "")});
        zinAttTopicTree tree(set, kinTopicTreeID, 0);
        ASSERT_TRUE(tree.Load().IsOK());
        // The flag follows 22 bytes: 4 for the version, 6 for the first three chunk numbers, 2 for
        // the handles chunks and 10 for the remaining five numbers.
        EXPECT_EQ(tree.GetData()[22] != 0, root);
        zpString name;
        // A root header is stored between the flag and the name, so the name no longer starts at
        // byte 23. Reading it in both rounds shows that the header is skipped by its real length.
        tree.GetName(name);
        EXPECT_STREQ(name.GetText(), "INTERVIEW");
        zinAttTopicHeader header;
        zpError e(0);
        EXPECT_EQ(tree.GetRootHeader(e, header), root);
        if (root) {
            EXPECT_STREQ(header.GetNameText(), "B");
            EXPECT_EQ(header.GetChunkNumber(), 1);
            // A header that was found keeps its chunk in memory. The caller gives it back after
            // the last use of the header.
            EXPECT_TRUE(tree.ReleaseHeaderChunk(header).IsOK());
        }
    }
}

TEST_F(TopicTreeTest, CacheRecordsEveryTreeOfEveryTemplate)
{
    zctFormSet* set = StartWith({Tree("INTERVIEW", "<topic name=\"A\"/>"), Tree("REVIEW", "<topic name=\"R\"/>")});
    ASSERT_NE(set, nullptr);
    zpError e(0);
    // Fills the global fpTopicTreeCache from the form sets of the list. Both trees come from one
    // template, so they share the form set and differ in their index.
    BuildTopicTreeCache(e, mList);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(fpTopicTreeCache, nullptr);
    ASSERT_EQ(fpTopicTreeCache->size(), 2u);
    EXPECT_STREQ((*fpTopicTreeCache)[0]->GetName().GetText(), "INTERVIEW");
    EXPECT_EQ((*fpTopicTreeCache)[1]->GetIndex(), 1);
    EXPECT_EQ((*fpTopicTreeCache)[1]->GetFormSet(), set);

    std::vector<std::unique_ptr<zinAttTopicTree>> trees;
    // The cached name is "REVIEW", so the search has to ignore case. It returns tree objects owned
    // by the vector, and the header can be looked up without a call to Load here.
    FindTopicTrees(e, trees, "review", kinTopicTreeID, set);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0]->GetTreeIndex(), 1);
    zinAttTopicHeader header;
    EXPECT_TRUE(trees[0]->FindTopicHeaderByName(e, "R", header)) << Printed(e);
    trees[0]->ReleaseHeaderChunk(header);

    // A name without a tree is an error at this level, not just an empty result.
    FindTopicTrees(e, trees, "planner", kinTopicTreeID, set);
    EXPECT_EQ(e.GetCode(), 202);
    EXPECT_NE(Printed(e).find("Could not find topic tree named planner in fpTopicTreeCache."), std::string::npos);
}

// The names read at one start are kept by the template file's stamp: a later
// start over the untouched file gives them without reading it, and a start
// over the changed file reads it again.
TEST_F(TopicTreeTest, TheTreesOfAChangedTemplateAreReadAgain)
{
    // The call returns the previous setting, which is put back at the end. The findings are
    // dropped before and after, so that this test neither uses nor leaves entries of another one.
    const int settle = fvplatform::SetStampSettleSeconds(0);
    fvplatform::StampedFindings::ForgetAll();
    const auto names = [this] {
        // The cache is cleared first, so each call has to build it anew. What may survive from
        // call to call are the names kept by stamp, and that is what the test measures.
        ClearTopicTreeCache();
        zpError e(0);
        BuildTopicTreeCache(e, mList);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        std::vector<std::string> out;
        for (const auto& info : *fpTopicTreeCache) {
            out.push_back(std::string(info->GetName().GetText()) + "/" + std::to_string(info->GetIndex()));
            // The names may come from an earlier start, but the form set must be the one of the
            // present start. A pointer kept along with the names would belong to the previous
            // list.
            EXPECT_EQ(info->GetFormSet(), mList->FindFormSet(kInterviewSet));
        }
        return out;
    };
    ASSERT_NE(StartWith({Tree("INTERVIEW", "<topic name=\"A\"/>"), Tree("REVIEW", "<topic name=\"R\"/>")}), nullptr);
    const std::vector<std::string> first = {"INTERVIEW/0", "REVIEW/1"};
    EXPECT_EQ(names(), first);
    zpError e(0);
    // Starts again over the same folder without writing the template anew, so the file keeps its
    // stamp.
    ASSERT_NE(Start(e, {mFolder}), nullptr);
    // A start made from the template cache checks the file at its first reading, as the engine's does.
    zinAttTopicTree check(mList->FindFormSet(kInterviewSet), kinTopicTreeID, 0);
    // This load may read the file, so it is done before the access count is taken. After that, any
    // further access comes from building the cache.
    ASSERT_TRUE(check.Load().IsOK());
    check.Unload();
    const uint32_t accesses = zctDataHome::GetFileAccessCount();
    EXPECT_EQ(names(), first);
    EXPECT_EQ(zctDataHome::GetFileAccessCount(), accesses) << "the untouched file was not read again";

    // The new first tree moves INTERVIEW from index 0 to 1 and REVIEW from 1 to 2. Names kept from
    // the old file would therefore show up as wrong indexes, not just as a missing PLANNER.
    ASSERT_NE(StartWith({Tree("PLANNER", "<topic name=\"P\"/>"), Tree("INTERVIEW", "<topic name=\"A\"/>"),
                         Tree("REVIEW", "<topic name=\"S\"/>")}),
              nullptr);
    const std::string file = mFolder + "/int.tpl";
    // Both versions of the file may be written within one step of the file clock. Moving the time
    // by three seconds gives the new file a different stamp, and the start after it works on that
    // stamp.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::seconds(3));
    ASSERT_NE(Start(e, {mFolder}), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"PLANNER/0", "INTERVIEW/1", "REVIEW/2"}));
    fvplatform::StampedFindings::ForgetAll();
    fvplatform::SetStampSettleSeconds(settle);
}

TEST_F(TopicTreeTest, TemplateWithoutTreesGivesNoRecords)
{
    // With no trees the cache is built but empty. That differs from a null cache, which would mean
    // that it was not built.
    StartWith({});
    zpError e(0);
    BuildTopicTreeCache(e, mList);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(fpTopicTreeCache, nullptr);
    EXPECT_TRUE(fpTopicTreeCache->empty());
}

TEST_F(TopicTreeTest, TreesOfOneNameComeBackInCacheOrder)
{
    zctFormSet* set = StartWith({Tree("INTERVIEW", "<topic name=\"First\"/>"), Tree("INTERVIEW", "<topic name=\"Second\"/>")});
    zpError e(0);
    BuildTopicTreeCache(e, mList);
    std::vector<std::unique_ptr<zinAttTopicTree>> trees;
    FindTopicTrees(e, trees, "Interview", kinTopicTreeID, set);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(trees.size(), 2u);
    const char* expected[] = {"First", "Second"};
    for (size_t i = 0; i < 2; ++i) {
        // The two trees have the same name, so the first topic of each is what tells them apart.
        zinAttTopicHeader header;
        ASSERT_TRUE(trees[i]->GetFirstHeader(e, header)) << Printed(e);
        EXPECT_STREQ(header.GetNameText(), expected[i]);
        trees[i]->ReleaseHeaderChunk(header);
    }
}

// ---- headers ----

struct CompiledTopic {
    Blocks blocks;
    // The list and the header are set on these bytes, so the chunk is a member and lives as long
    // as they do.
    std::vector<uint8_t> chunk;
    zctAttVarListPartBase list{2, 0, 0};
    zinAttTopicHeader header;
    // Compiles a tree without starting the engine and binds one header straight from the first
    // header chunk, block 3301. The index counts the topics in that chunk from 0, in source order.
    explicit CompiledTopic(const std::string& topics, size_t index = 0)
    {
        std::string message;
        EXPECT_TRUE(CompileInterview(Tree("INTERVIEW", topics), blocks, message)) << message;
        chunk = Block(blocks, 3301);
        list.SetData(chunk.data(), uint32_t(chunk.size()));
        EXPECT_TRUE(list.GetAt(uint16_t(index), header).IsOK());
    }
};

TEST(TopicHeaderTest, FieldsReadBackAsWritten)
{
    // Kid is declared because an unknown child name fails the build. The parent "Employees" and
    // the relocation "Elsewhere" are no topics of this tree, and it still compiles.
    CompiledTopic t(R"(<topic name="Employee" kind="3" childOrder="1" itemMode="2" handlesAll="1" value22="7" position="4"
        parent="Employees" link="Open" routine="Check" relocation="Elsewhere">
      <title if="const 1"><part text="Employee "/><part level="1"/></title>
      <title><part text="abc"/></title>
      <child name="Kid"/>
      <handles form="W2" fields="F5 SSN"/>
      <include>const 3</include><include>const 4</include>
      <textB>outline</textB><contextForm>w2</contextForm>
    </topic><topic name="Kid"/>)");
    const zinAttTopicHeader& h = t.header;
    EXPECT_STREQ(h.GetNameText(), "Employee");
    EXPECT_EQ(h.GetKind(), 3);
    EXPECT_EQ(h.GetChildOrder(), 1);
    EXPECT_EQ(h.GetItemMode(), 2);
    EXPECT_EQ(h.HandlesAllFields(), 1);
    EXPECT_EQ(h.GetValue22(), 7);
    EXPECT_EQ(h.GetDefaultPosition(), 4);
    zpString text;
    EXPECT_TRUE(h.GetParentName(text));
    EXPECT_STREQ(text.GetText(), "Employees");
    EXPECT_FALSE(h.GetText2(text));
    EXPECT_TRUE(h.GetRelocationAddress(text));
    zpError e(0);
    // These getters return a new string that the caller owns, or null when the topic has no such
    // text, as with text4.
    std::unique_ptr<zpString> link(h.GetLinkText(e)), text4(h.GetText4(e)), routine(h.GetRoutineName(e));
    ASSERT_TRUE(link && routine);
    EXPECT_STREQ(link->GetText(), "Open");
    EXPECT_STREQ(routine->GetText(), "Check");
    EXPECT_EQ(text4, nullptr);
    zpcAttValue value;
    EXPECT_FALSE(h.GetDescription(value));
    zctAttVarListPartBase products(0, 0, 0);
    EXPECT_TRUE(h.GetInclusionList(products));
    EXPECT_EQ(products.GetCount(), 2);
    EXPECT_FALSE(h.GetExclusionList(products));

    ASSERT_EQ(h.GetTitleClauseCount(), 2);
    zinAttTopicTitleClause clause;
    ASSERT_TRUE(h.GetTitleClause(0, clause).IsOK());
    EXPECT_TRUE(clause.GetCondition(value));
    EXPECT_EQ(clause.GetNamePartCount(), 2);
    zinAttTopicNamePart part;
    ASSERT_TRUE(clause.GetNamePart(1, part).IsOK());
    EXPECT_EQ(part.GetLevel(), 1);
    // A part that names a level is just the two-byte number. A part with text has 65535 in that
    // place, followed by the characters and a zero: 2 + 3 + 1 = 6 bytes for "abc".
    EXPECT_EQ(part.GetSize(), 2u);
    ASSERT_TRUE(h.GetTitleClause(1, clause).IsOK());
    EXPECT_FALSE(clause.GetCondition(value));
    ASSERT_TRUE(clause.GetNamePart(0, part).IsOK());
    EXPECT_EQ(part.GetLevel(), 65535);
    EXPECT_EQ(part.GetSize(), 6u);  // 65535, "abc", zero
    part.GetText(text);
    EXPECT_STREQ(text.GetText(), "abc");
    // The index counts from 0, so 2 is one past the last of the two clauses. It gives an error
    // code, as child 1 does below.
    EXPECT_EQ(h.GetTitleClause(2, clause).GetCode(), kinOutOfRange);

    ASSERT_EQ(h.GetChildCount(), 1);
    h.GetChild(0, text);
    EXPECT_STREQ(text.GetText(), "Kid");
    EXPECT_EQ(h.GetChild(1, text).GetCode(), kinOutOfRange);
    h.GetTextB(0, text);
    EXPECT_STREQ(text.GetText(), "outline");
    zctFormID form;
    ASSERT_TRUE(h.GetContextForm(0, form).IsOK());
    // The form was written as "w2". The ID comes back in upper case and filled with blanks to
    // eight characters, without a closing zero, so the length is passed here.
    EXPECT_EQ(std::string(form.GetChars(), 8), "W2      ");

    zinAttHandlesList handles;
    ASSERT_TRUE(h.GetHandlesList(handles));
    EXPECT_EQ(handles.GetCount(), 1);
    zinAttHandlesForm first;
    ASSERT_TRUE(handles.GetAt(0, first).IsOK());
    zctFormID handled;
    first.GetFormID(handled);
    EXPECT_EQ(handled, zctFormID("W2"));
    // The result is a position counted from 1, and 0 means not found. The source says "F5 SSN",
    // but the numbers are kept in ascending order, so SSN (1) comes first and F5 (5) second.
    EXPECT_EQ(zinAttHandlesForm::FindFieldInList(handles, "W2", 1), 1);  // SSN
    EXPECT_EQ(zinAttHandlesForm::FindFieldInList(handles, "W2", 5), 2);  // F5, the last
    EXPECT_EQ(zinAttHandlesForm::FindFieldInList(handles, "W2", 4), 0);
    EXPECT_EQ(zinAttHandlesForm::FindFieldInList(handles, "W3", 1), 0);
}

TEST(TopicHeaderTest, NamesCompareAsUnsignedBytes)
{
    zinAttTopicHeader ab("AB"), abc("ABC");
    // When one name is the beginning of the other, the shorter one sorts first. The name index
    // depends on such an order to pick a chunk by its last name.
    EXPECT_EQ(ab.Compare(abc), -1);
    EXPECT_EQ(abc.Compare(ab), 1);
    EXPECT_EQ(ab.Compare(zinAttTopicHeader("AB")), 0);
}

TEST(TopicHeaderTest, HandlesElementsAndEmptyLists)
{
    CompiledTopic t(R"(<topic name="X"><handles form="W3"/></topic>)");
    zinAttHandlesList handles;
    ASSERT_TRUE(t.header.GetHandlesList(handles));
    zinAttHandlesForm form;
    ASSERT_TRUE(handles.GetAt(0, form).IsOK());
    // A form handled without a field list still has one entry, the key 0. Index 1 is therefore out
    // of range, and the failed call must leave the caller's variable at 99.
    EXPECT_EQ(form.GetFieldCount(), 1);  // key 0: the whole form
    uint16_t field = 99;
    EXPECT_FALSE(form.GetField(1, field));
    EXPECT_EQ(field, 99);

    // An element without field numbers and a list without elements.
    std::vector<uint8_t> bytes = tbEncode::FixedID("W2");
    tbEncode::Put16(bytes, 0);
    form.SetData(bytes.data(), uint32_t(bytes.size()));
    // Eight bytes for the form ID and two for a count of 0. The search over no entries must end
    // for the lowest and the highest field number alike.
    EXPECT_EQ(form.GetSize(), 10u);
    for (uint16_t f : {0, 1, 65535})
        EXPECT_EQ(form.FindField(f), 0);
    std::vector<uint8_t> empty = tbEncode::VarList({}, 1);
    zinAttHandlesList none;
    none.SetData(empty.data(), uint32_t(empty.size()));
    EXPECT_EQ(none.GetSize(form), 2u);
    EXPECT_EQ(zinAttHandlesForm::FindFieldInList(none, "W2", 1), 0);
    // A count past the bytes is unreadable.
    bytes.resize(10);
    // Byte 8 is the low byte of the count, right after the ID. It now announces three field
    // numbers, but the data ends with the count, so the element is unreadable and reports no
    // fields.
    bytes[8] = 3;
    form.SetData(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(form.GetSize(), kAttElemUnreadable);
    EXPECT_EQ(form.GetFieldCount(), 0);
}

TEST(TopicHeaderTest, TruncatedHeaderIsUnreadable)
{
    CompiledTopic t(R"(<topic name="Long" parent="P"><title><part text="abc"/></title></topic>)");
    const uint32_t size = t.header.GetSize();
    // The pointer still leads to the whole header and just the given length is short, so the
    // header must go by the length. Even a cut after the parent name gives no parent, because a
    // header that is not complete yields none of its parts.
    for (uint32_t cut = 0; cut < size; ++cut) {
        zinAttTopicHeader h;
        h.SetData(t.header.GetData(), cut);
        EXPECT_EQ(h.GetSize(), kAttElemUnreadable) << cut;
        zpString text;
        EXPECT_FALSE(h.GetParentName(text));
        EXPECT_EQ(h.GetTitleClauseCount(), 0);
    }
}

// ---- chunks and indexes ----

TEST_F(TopicTreeTest, NameIndexChoosesTheChunkByItsLastName)
{
    // The index is sorted and cut into pairs: A and B in chunk 0, C and M in chunk 1, with B and M
    // as the last names. "BB" sorts after B and not after M, so chunk 1 is searched, without
    // success.
    zctFormSet* set = StartWith({Tree("INTERVIEW", R"(<topic name="M"/><topic name="A"/><topic name="C"/><topic name="B"/>)",
                                      "chunkSize=\"2\"")});
    zinAttTopicTree tree(set, kinTopicTreeID, 0);
    ASSERT_TRUE(tree.Load().IsOK());
    zinAttNameIndexChunkList& names = *tree.GetNameIndex();
    ASSERT_EQ(names.GetChunkCount(), 2);
    const struct {
        const char* name;
        bool found;
        uint16_t chunk;
    } cases[] = {{"C", true, 1}, {"M", true, 1}, {"A", true, 0}, {"B", true, 0}, {"BB", false, 1}};
    for (const auto& c : cases) {
        zpError e(0);
        zinAttNameIndexEntry entry;
        uint16_t chunk = 99;
        EXPECT_EQ(names.Find(e, c.name, entry, chunk), c.found) << c.name;
        EXPECT_EQ(chunk, c.chunk) << c.name;
        // The chosen chunk stays loaded even when the name is not in it. The caller has to release
        // it after a miss as well as after a hit.
        EXPECT_TRUE(names.IsChunkLoaded(chunk));
        EXPECT_TRUE(names.ReleaseChunk(chunk).IsOK());
        if (c.found) {
            EXPECT_STREQ(entry.GetName(), c.name);
        }
    }
    const uint32_t loads = names.GetLoadCount();
    zpError e(0);
    zinAttNameIndexEntry entry;
    uint16_t chunk = 0;
    // "N" sorts after M, the last name of all, so no chunk can hold it. The answer comes without
    // loading one, and a missing name is not an error in the index itself.
    EXPECT_FALSE(names.Find(e, "N", entry, chunk));
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(names.GetLoadCount(), loads);
    EXPECT_FALSE(names.IsChunkLoaded(0) || names.IsChunkLoaded(1));

    // Header and body of a topic by name; an unknown name is error 6.
    zinAttTopicHeader header;
    ASSERT_TRUE(tree.FindTopicHeaderByName(e, "C", header)) << Printed(e);
    EXPECT_STREQ(header.GetNameText(), "C");
    EXPECT_EQ(header.GetChunkNumber(), 1);  // third in source order
    EXPECT_TRUE(tree.ReleaseHeaderChunk(header).IsOK());
    zinAttTopicBody body;
    ASSERT_TRUE(tree.FindTopicBodyByName(e, "A", body)) << Printed(e);
    zpcAttRoutine routine;
    EXPECT_TRUE(body.GetRoutine(routine).IsOK());
    EXPECT_TRUE(tree.ReleaseBodyChunk(body).IsOK());
    EXPECT_FALSE(tree.FindTopicHeaderByName(e, "Z", header));
    EXPECT_EQ(e.GetCode(), kinTopicNotFound);
    // The error object still holds the code of the failed search and has to be cleared before it
    // is used again.
    e = 0;
    EXPECT_EQ(tree.CountTopics(e), 4);
}

TEST_F(TopicTreeTest, LockChunksCountTheirUsers)
{
    zctFormSet* set = StartWith({Tree("INTERVIEW", R"(<topic name="A"/>)")});
    zinAttTopicTree tree(set, kinTopicTreeID, 0);
    ASSERT_TRUE(tree.Load().IsOK());
    zinAttLockChunkList& headers = *tree.GetHeaderChunks();
    zpError e(0);
    // Two requests for one chunk count two users. The first release leaves it loaded, the second
    // unloads it, and a third has no user left to give back and is an error.
    ASSERT_NE(headers.GetChunk(e, 0), nullptr);
    ASSERT_NE(headers.GetChunk(e, 0), nullptr);
    EXPECT_TRUE(headers.ReleaseChunk(0).IsOK());
    EXPECT_TRUE(headers.IsChunkLoaded(0));
    EXPECT_TRUE(headers.ReleaseChunk(0).IsOK());
    EXPECT_FALSE(headers.IsChunkLoaded(0));
    EXPECT_EQ(headers.ReleaseChunk(0).GetCode(), kinBadChunk);
    // One topic makes one header chunk, so number 1 does not exist. The result is null and the
    // error is set.
    EXPECT_EQ(headers.GetChunk(e, 1), nullptr);
    EXPECT_EQ(e.GetCode(), kinBadChunk);
}

TEST_F(TopicTreeTest, HandlesIndexFallsBackToKeyZero)
{
    // Boxes names the fields 5 and 9 of W2, while Whole takes the form under key 0. Field 7 has no
    // entry of its own and so falls to Whole; W3 has no key 0, so its field 2 finds nothing.
    zctFormSet* set = StartWith({Tree("INTERVIEW", R"(
        <topic name="Boxes"><handles form="W2" fields="F5 F9"/></topic>
        <topic name="Whole"><handles form="W2"/></topic>
        <topic name="Employer"><handles form="W3" fields="EIN"/></topic>)", "chunkSize=\"1\"")});
    zinAttTopicTree tree(set, kinTopicTreeID, 0);
    ASSERT_TRUE(tree.Load().IsOK());
    const struct {
        const char* form;
        uint16_t field;
        const char* topic;
    } cases[] = {{"W2", 5, "Boxes"}, {"W2", 9, "Boxes"}, {"W2", 7, "Whole"}, {"W3", 1, "Employer"},
                 {"W3", 2, nullptr}, {"W4", 1, nullptr}, {"A", 1, nullptr}};
    for (const auto& c : cases) {
        zpError e(0);
        zinAttTopicHeader header;
        const bool found = tree.FindHeaderForField(e, header, c.form, c.field);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(found, c.topic != nullptr) << c.form << c.field;
        if (found) {
            EXPECT_STREQ(header.GetNameText(), c.topic);
            tree.ReleaseHeaderChunk(header);
        }
        // The search releases the index chunks it used, on a hit and on a miss. What is left to
        // the caller is the header's chunk.
        EXPECT_FALSE(tree.GetHandlesIndex()->IsChunkLoaded(0) || tree.GetHandlesIndex()->IsChunkLoaded(1));
    }
}

TEST_F(TopicTreeTest, MultiCopyIndexAndRoutineBlocks)
{
    zctFormSet* set = StartWith({Tree("INTERVIEW", R"(
        <topic name="Employee"/><topic name="Employees"/>
        <multiCopy form="W2" topics="Employee Employees"/>
        <multiCopy form="W2" second="W3" topics="Employee"/>
        <function name="Total" returns="value">assign none = const 1</function>
        <function name="Add" returns="none">nop</function>
        <flow name="Next">nop</flow>
        <dialogDefinition name="Ask">nop</dialogDefinition>)")});
    zinAttTopicTree tree(set, kinTopicTreeID, 0);
    ASSERT_TRUE(tree.Load().IsOK());
    ASSERT_EQ(tree.GetMCTopicIndexCount(), 2);
    zinAttMCTopicIndexEntry entry;
    ASSERT_TRUE(tree.GetMCTopicIndexEntry(0, entry).IsOK());
    // Each topic adds a pair of two-byte numbers, its header chunk and its element there, hence 4
    // * 2 for two topics. The second form makes the fixed part of the next entry 18 bytes instead
    // of 11.
    EXPECT_EQ(entry.GetSize(), 11u + 4 * 2);
    ASSERT_TRUE(tree.GetMCTopicIndexEntry(1, entry).IsOK());
    EXPECT_EQ(entry.GetSize(), 18u + 4 * 1);
    char b[8];
    entry.GetFormB(b);
    EXPECT_EQ(std::string(b, 8), "W3      ");
    uint16_t chunk = 9, element = 9;
    // Pairs count from 1. Employee is the first topic of the first chunk, and the sum of the two
    // unsigned numbers is 0 only if both were overwritten with 0.
    entry.GetPair(1, chunk, element);
    EXPECT_EQ(chunk + element, 0);

    zpError e(0);
    std::vector<std::unique_ptr<zinAttTopicHeader>> headers;
    // A null second form picks the entry that has none. If the W2 and W3 entry were taken in as
    // well, there would be three headers.
    tree.GetMCTopicHeaders(e, headers, "W2", nullptr);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_STREQ(headers[1]->GetNameText(), "Employees");
    // Every header holds its chunk on its own account, so each one is released even if they lie in
    // the same chunk.
    for (auto& h : headers)
        tree.ReleaseHeaderChunk(*h);

    EXPECT_EQ(tree.CountRoutines(e, zinAttTopicTree::kFunctions), 2);
    EXPECT_EQ(tree.FindRoutine(e, zinAttTopicTree::kFunctions, "Total"), 2);  // sorted: Add, Total
    EXPECT_EQ(tree.FindRoutine(e, zinAttTopicTree::kFunctions, "Next"), 0);
    EXPECT_EQ(tree.FindFlow(e, "Next"), 1);
    EXPECT_EQ(tree.FindFunction(e, "Next"), 0) << "each block by its own name";
    EXPECT_EQ(tree.CountFlows(e), 1);
    EXPECT_EQ(tree.FindDialogDefinition(e, "Ask"), 1);
    EXPECT_EQ(tree.FindControlComposite(e, "Ask"), 0);
    EXPECT_EQ(tree.CountControlComposites(e), 0);
    zpcAttRoutine routine;
    // Routines are fetched by the same number from 1 that the search returns, so 2 is Total. With
    // two functions, 3 is out of range.
    ASSERT_TRUE(tree.GetFunction(e, 2, routine));
    EXPECT_STREQ(routine.GetName(), "Total");
    EXPECT_EQ(routine.GetReturnDescriptor(), 1);
    EXPECT_FALSE(tree.GetRoutine(e, zinAttTopicTree::kFunctions, 3, routine));
    EXPECT_EQ(e.GetCode(), kinOutOfRange);
    e = 0;
    // The searches above loaded the blocks they needed and kept them. Unloading the functions must
    // leave the flows in place.
    EXPECT_TRUE(tree.IsBlockLoaded(zinAttTopicTree::kFunctions));
    tree.UnloadFunctions(e);
    EXPECT_TRUE(tree.IsBlockLoaded(zinAttTopicTree::kFlows)) << "the other blocks stay";
    EXPECT_FALSE(tree.IsBlockLoaded(zinAttTopicTree::kFunctions));
}

// ---- builder checks ----

TEST(TopicTreeBuilderTest, UnknownNamesFailTheBuild)
{
    // Pairs a faulty topic with a word that the message must contain, so that a build failing for
    // some other reason does not pass. "TOOLONGID" has nine characters, one more than an ID holds.
    const struct {
        std::string topics, named;
    } cases[] = {
        {R"(<topic name="A"><child name="Nobody"/></topic>)", "Nobody"},
        {R"(<topic name="A"><handles form="W2" fields="BOX99"/></topic>)", "BOX99"},
        {R"(<topic name="A"><handles form="W9"/></topic>)", "W9"},
        {R"(<topic name="A"><handles table="TOOLONGID"/></topic>)", "handled table"},
        {R"(<topic name="A"><handles table="T2" form="W2"/></topic>)", "handled table"},
        {R"(<topic name="A"><body>assign local missing = const 1</body></topic>)", "missing"},
        {R"(<topic name="A"/><multiCopy form="W2" topics="Ghost"/>)", "Ghost"},
        {"<topic name=\"" + std::string(255, 'N') + "\"/>", std::string(255, 'N')},
        {R"(<topic name="A"/><topic name="A"/>)", "'A' appears twice"},
    };
    for (const auto& c : cases) {
        Blocks blocks;
        std::string message;
        EXPECT_FALSE(CompileInterview(Tree("INTERVIEW", c.topics), blocks, message)) << c.topics;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
    Blocks blocks;
    std::string message;
    // A name of 254 characters is the longest that compiles; the case with 255 above fails.
    EXPECT_TRUE(CompileInterview(Tree("INTERVIEW", "<topic name=\"" + std::string(254, 'N') + "\"/>"), blocks, message))
        << message;
    // The topic is valid here, so it is the unknown interview kind that makes the build fail.
    EXPECT_FALSE(CompileInterview(Tree("NOKIND", "<topic name=\"A\"/>"), blocks, message));
}

}  // namespace
