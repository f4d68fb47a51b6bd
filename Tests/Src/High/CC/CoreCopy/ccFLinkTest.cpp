// Form links: the stored link record, malformed records, links whose target is
// loaded later, and the target field emptied when the owner goes.
#include "Src/High/CC/CoreCopy/ccFLink.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Tests/Src/High/CC/CoreCopy/lifeFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

using lifetest::kLink;
using lifetest::LifeTest;
using lifetest::Text;

namespace {

void Put16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

Bytes Record(const std::string& formID, uint32_t number, const std::string& fieldID, uint32_t index)
{
    Bytes out;
    Put16(out, uint16_t(formID.size()));
    out.insert(out.end(), formID.begin(), formID.end());
    Put32(out, number);
    Put16(out, uint16_t(fieldID.size()));
    out.insert(out.end(), fieldID.begin(), fieldID.end());
    Put32(out, index);
    return out;
}

class FormLinkTest : public LifeTest {
protected:
    void SetUp() override
    {
        LifeTest::SetUp();
        p = Top("P");
        ASSERT_NE(p, nullptr);
        c1 = Child(p, "C");
        c2 = Child(p, "C");
        ASSERT_NE(c2, nullptr);
    }
    // Loads a record into a new link, which is in owner's list until it goes.
    std::unique_ptr<zccFormLink> Load(const Bytes& bytes, zccFormBase* owner, zpError& err)
    {
        InStream in(bytes);
        zccProcessStream ps(err, in.stream, 0);
        auto link = std::make_unique<zccFormLink>(err, owner);
        link->Load(err, ps);
        return link;
    }
    zccValueForm* p = nullptr;
    zccValueForm* c1 = nullptr;
    zccValueForm* c2 = nullptr;
};

TEST_F(FormLinkTest, TheRecordNamesTheTargetFormNumberFieldAndIndex)
{
    zpError err(0);
    p->SetLink(err, kLink, 0, c2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    auto* link = c2->FindLink(p, kLink, 0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetOwner(), c2);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    link->Store(err, out);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    const Bytes stored = BytesOf(out);
    EXPECT_EQ(stored, Record("P", p->GetFormNumber(), "LNK", 0));

    // Read back by another copy's link: resolved at once, the field already holds a value.
    auto loaded = Load(stored, c1, err);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(loaded->IsPending());
    EXPECT_EQ(loaded->GetTarget(), p);
    EXPECT_EQ(loaded->GetFieldNumber(), kLink);
    EXPECT_EQ(loaded->GetIndex(), 0);
    EXPECT_EQ(Data(p, kLink), 2u);
}

TEST_F(FormLinkTest, MalformedRecordsAreRefusedWithTheirCode)
{
    const uint32_t number = p->GetFormNumber();
    struct Case {
        Bytes bytes;
        Error_t_t code;
    };
    Bytes truncated = Record("P", number, "LNK", 0);
    truncated.resize(truncated.size() - 5);
    const std::vector<Case> cases = {
        {Record("", number, "LNK", 0), 536},
        {Record("TOOLONGID", number, "LNK", 0), 536},
        {Record("P", 0, "LNK", 0), 5},
        {Record("P", number, "", 0), 504},
        {Record("P", number, "TOOLONGID", 0), 536},
        {Record("P", number, "LNK", 70000), 536},
        {truncated, 146},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        zpError err(0);
        auto link = Load(cases[i].bytes, c1, err);
        EXPECT_EQ(err.GetCode(), cases[i].code) << "case " << i;
        EXPECT_EQ(link->GetTarget(), nullptr) << "case " << i;
    }
    EXPECT_FALSE(Present(p, kLink));
    EXPECT_EQ(c1->GetLinkList().GetCount(), 0);
}

TEST_F(FormLinkTest, APendingLinkResolvesOnceItsTargetExists)
{
    // The next form made will be Q with the next number.
    const uint32_t qNumber = mSet->GetLastFormNumber() + 1;
    zpError err(0);
    auto* link = new zccFormLink(err, c2);
    ASSERT_EQ(c2->GetLinkList().GetCount(), 1);
    ASSERT_EQ(c2->GetLinkList().GetAt(0), link);
    link->SetLinkData(err, zctFormID("Q"), qNumber, zctFormID("QL"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_TRUE(link->IsPending());
    zctFormID formID;
    zctFormID fieldID;
    uint32_t number = 0;
    uint16_t index = 0;
    link->GetLinkData(err, formID, number, fieldID, index);
    EXPECT_EQ(err.GetCode(), 501);

    zccValueForm* q = Top("Q");
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->GetFormNumber(), qNumber);
    EXPECT_EQ(link->GetTarget(), q);
    EXPECT_FALSE(link->IsPending());
    EXPECT_EQ(Data(q, 1), 2u);

    // Deleting the owner empties the target's field.
    ASSERT_EQ(Delete(c2).GetCode(), 0);
    EXPECT_FALSE(Present(q, 1));
}

// A link to a form that is not in the file does not stop the owner's save: it
// is written back as it was read, and is looked for again the next time.
TEST_F(FormLinkTest, ALinkWhoseTargetIsMissingIsStoredAsItWasRead)
{
    zpError err(0);
    const Bytes record = Record("GONE", 987654, "GL", 3);
    auto link = Load(record, c1, err);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_TRUE(link->IsPending());
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    link->Store(err, out);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(BytesOf(out), record);
    EXPECT_TRUE(link->IsPending());
}

// A field id the target does not have names no field: nothing is written
// into the target, and the record is kept as it was read.
TEST_F(FormLinkTest, ALinkToAFieldItsTargetLacksStaysPending)
{
    zpError err(0);
    const Bytes record = Record("P", p->GetFormNumber(), "NOSUCH", 0);
    auto link = Load(record, c1, err);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(link->GetTarget(), nullptr);
    EXPECT_TRUE(link->IsPending());
    EXPECT_FALSE(Present(p, 0));
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    link->Store(err, out);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(BytesOf(out), record);
}

// A new index given while the target is not there yet is the one the link
// takes once it is.
TEST_F(FormLinkTest, AnIndexSetWhilePendingOutlastsTheResolution)
{
    ASSERT_EQ(Delete(p).GetCode(), 0);
    zccValueForm* q = Top("Q");
    ASSERT_NE(q, nullptr);
    const uint32_t pNumber = mSet->GetLastFormNumber() + 1;
    zpError err(0);
    auto* link = new zccFormLink(err, q);
    link->SetLinkData(err, zctFormID("P"), pNumber, zctFormID("ROWL"), 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_TRUE(link->IsPending());
    EXPECT_EQ(link->SetIndex(3).GetCode(), 501);

    zccValueForm* again = Top("P");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetFormNumber(), pNumber);
    EXPECT_EQ(link->GetTarget(), again);
    EXPECT_EQ(link->GetIndex(), 3);
    EXPECT_TRUE(Present(again, lifetest::kRowLink, 3));
    EXPECT_FALSE(Present(again, lifetest::kRowLink, 1));
}

TEST_F(FormLinkTest, ALinkWithoutTargetSetsNoValue)
{
    zpError err(0);
    zccFormLink link(err, c1, nullptr, kLink, 0);
    link.SetLinkValue(err);
    EXPECT_EQ(err.GetCode(), 118);
}

TEST_F(FormLinkTest, DeletingTheTargetDropsTheLinksThatPointAtIt)
{
    zccValueForm* q = Top("Q");
    ASSERT_NE(q, nullptr);
    zpError err(0);
    q->SetLink(err, 1, 0, c2);
    p->SetLink(err, kLink, 0, c2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(c2->GetLinkList().GetCount(), 2);
    ASSERT_EQ(Delete(q).GetCode(), 0);
    ASSERT_EQ(c2->GetLinkList().GetCount(), 1);
    EXPECT_NE(c2->FindLink(p, kLink, 0), nullptr);
    // The owner goes later without touching the deleted target.
    ASSERT_EQ(Delete(c2).GetCode(), 0);
    EXPECT_FALSE(Present(p, kLink));
}

// An owner that joins the form set's lists with its links already made is
// still found when a target goes.
TEST_F(FormLinkTest, AnOwnerListedAfterItsLinksStillLosesTheDanglingOne)
{
    zccValueForm* q = Top("Q");
    ASSERT_NE(q, nullptr);
    zpError err(0);
    mSet->RemoveForm(err, c2);
    q->SetLink(err, 1, 0, c2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(c2->GetLinkList().GetCount(), 1);
    mSet->AddForm(err, c2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(Delete(q).GetCode(), 0);
    EXPECT_EQ(c2->GetLinkList().GetCount(), 0);
}

TEST_F(FormLinkTest, ClosingTheFormSetLeavesTheTargetsAlone)
{
    zccValueForm* q = Top("Q");
    zpError err(0);
    q->SetLink(err, 1, 0, c2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // The form set deletes its forms in its own order; none of them reads a deleted target.
    mSet.reset();
}

TEST_F(FormLinkTest, ALinkWithoutTargetHasNoData)
{
    zpError err(0);
    zccFormLink link(err, c1);
    zctFormID formID;
    zctFormID fieldID;
    uint32_t number = 0;
    uint16_t index = 0;
    link.GetLinkData(err, formID, number, fieldID, index);
    EXPECT_EQ(err.GetCode(), 118);
    zpError stored(0);
    zosOMStream out(stored, 64, zosStream::kBinary | zosStream::kOutput);
    link.Store(stored, out);
    EXPECT_EQ(stored.GetCode(), 118);
}

TEST_F(FormLinkTest, MoveLinkIndexReindexesTheMatchingLink)
{
    zpError err(0);
    p->SetLink(err, lifetest::kRowLink, 2, c1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    c1->MoveLinkIndex(err, lifetest::kRowLink, 2, 4, p);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_NE(c1->FindLink(p, lifetest::kRowLink, 4), nullptr);
    EXPECT_EQ(c1->FindLink(p, lifetest::kRowLink, 2), nullptr);
}

} // namespace
