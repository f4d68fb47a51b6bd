// The entity's filing status: replies recorded into form-set statuses, the
// copies for display, the update time, and the stored record.
#include "Src/High/SS/EFiling/efStaEnt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

using eftest::MakeReply;

// Adds a reply; false when the status kept it (the test deletes it then).
bool Add(zefEntityStatus& status, zefOVTReply* reply, uint16_t front = 0)
{
    zpError err(0);
    status.AddReply(err, reply, front);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // AddReply can succeed without keeping the reply, as it does for a payment, so ownership is
    // read from TookLastReply and not from the error.
    if (!status.TookLastReply()) {
        delete reply;
        return false;
    }
    return true;
}

// Writes the statuses in list order as name/class=status with a blank between them, so "FED/300=1"
// is form set FED, class 300, status 1. The order matters in the comparisons.
std::string Statuses(const zefEntityStatus& status)
{
    std::string out;
    for (uint16_t i = 0; i < status.GetStatuses().GetCount(); ++i) {
        const zefFSTStatus* s = status.GetStatuses().GetAt(i);
        out += std::string(out.empty() ? "" : " ") + s->mName.GetText() + "/" + std::to_string(s->mClassID) + "=" +
               std::to_string(s->mStatus);
    }
    return out;
}

TEST(EntityStatus, RepliesSetTheFormSetStatusesOfTheirGroup)
{
    // One reply and what it leaves behind. The optional before step prepares the status, recorded
    // tells whether the reply is kept, and statuses is the expected text from Statuses.
    struct Case {
        const char* what;
        std::function<void(zefEntityStatus&)> before;
        std::function<zefOVTReply*()> reply;
        bool recorded;
        const char* statuses;
    };
    auto accepting = [] { return MakeReply(zefOVTReply::kStatus, "FED", 300, 1, 4, "Accepted"); };
    // A first status reply gives 1, an accepted one 2 and a rejected one 3, while class 821 is a
    // payment and is not kept. In the last case the group's first entry goes from class 300 to 121
    // and takes status 2, and the entry added for class 121 stays at 0, hence "FED/121=2
    // FED/121=0".
    const Case cases[] = {
        {"payment", nullptr, [] { return MakeReply(zefOVTReply::kStatus, "FED", 821); }, false, ""},
        {"first status", nullptr, [] { return MakeReply(zefOVTReply::kStatus, "FED", 300); }, true, "FED/300=1"},
        {"accepted", nullptr, accepting, true, "FED/300=2"},
        {"one reject",
         nullptr,
         [] {
             zefOVTReply* r = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 2, "Rejected");
             eftest::AddReject(*r, "a");
             return r;
         },
         true, "FED/0=3"},
        {"csm changes the class only",
         [](zefEntityStatus& s) { Add(s, MakeReply(zefOVTReply::kStatus, "FED", 0)); },
         // No status of class 44 exists: one is added, and the group's first takes the class.
         [] { return MakeReply(zefOVTReply::kCSM, "FED", 44); }, true, "FED/44=1 FED/44=0"},
        {"empty form set", nullptr, [] { return MakeReply(zefOVTReply::kStatus, "", 0); }, true, ""},
        {"another class of the listed group",
         [](zefEntityStatus& s) { Add(s, MakeReply(zefOVTReply::kStatus, "FED", 300)); },
         [] { return MakeReply(zefOVTReply::kStatus, "FED", 121, 1, 4, "Accepted"); }, true,
         "FED/121=2 FED/121=0"},
    };
    for (const Case& c : cases) {
        zefEntityStatus status;
        // A case given nullptr holds an empty function, and calling that would throw.
        if (c.before)
            c.before(status);
        // Counted after the preparing step, so the difference comes from the tested reply alone.
        const uint16_t before = status.GetHistory().GetCount();
        EXPECT_EQ(Add(status, c.reply()), c.recorded) << c.what;
        EXPECT_EQ(status.GetHistory().GetCount(), before + (c.recorded ? 1 : 0)) << c.what;
        EXPECT_EQ(Statuses(status), c.statuses) << c.what;
    }
}

TEST(EntityStatus, AnAcceptanceKeepsWhatItDoesNotCarry)
{
    zefEntityStatus status;
    zefOVTReply* first = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 4, "Accepted");
    first->SetDCN(zpString("DCN1"));
    first->SetAuthorityDate(eftest::Day(3, 2, 2026));
    first->mBalanceDueVendor = 70000;
    first->mConvenienceFee = 395;
    ASSERT_TRUE(Add(status, first));
    // An empty DCN and day 0 leave the stored ones.
    ASSERT_TRUE(Add(status, MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 4, "Accepted"), 1));
    // The second acceptance carries no DCN, no date and no amounts. The DCN and the date are
    // replaced only by filled values, whereas the vendor amount is taken over even when it is 0.
    const zefFSTStatus* s = status.FindFormSetStatusOther(zpString("FED"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mStatus, 2u);
    EXPECT_EQ(s->mDCN, "DCN1");
    EXPECT_EQ(s->mAcceptedDate.GetJulianDay(), eftest::Day(3, 2, 2026).GetJulianDay());
    EXPECT_EQ(s->mBalanceDueVendor, 0);  // the second reply carried none
    // The front flag put the second reply first.
    EXPECT_TRUE(status.GetHistory().GetAt(0)->GetDCN().IsEmpty());
    zefEntityStatus other;
    zefOVTReply* vendor = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 4, "Accepted");
    vendor->mBalanceDueVendor = 70000;
    ASSERT_TRUE(Add(other, vendor));
    // The amount is kept in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(other.FindFormSetStatusOther(zpString("FED"))->mBalanceDueVendor, 4464);
}

TEST(EntityStatus, LookupsCopiesArchiveAndTime)
{
    zefEntityStatus status;
    zpError err(0);
    // The answer 0 is also a valid status, so a form set without an entry is told apart by the
    // code 11673.
    EXPECT_EQ(status.GetFormSetStatus(err, zpString("FED")), 0u);
    EXPECT_EQ(err.GetCode(), 11673);
    Add(status, MakeReply(zefOVTReply::kStatus, "FED", 0));
    Add(status, MakeReply(zefOVTReply::kCSM, "FED", 0));
    zefOwnedReplyList copies;
    EXPECT_EQ(status.CopyCSMReplies(err, copies).GetCode(), 0);
    EXPECT_EQ(copies.GetCount(), 1);
    EXPECT_EQ(status.CopyStatusRepliesForFormSet(err, zpString("ST"), copies).GetCode(), 11673);
    // Form set names are compared with their case, so "fed" finds nothing although "FED" has a
    // reply.
    EXPECT_EQ(status.CopyStatusRepliesForFormSet(err, zpString("fed"), copies).GetCode(), 11673);
    EXPECT_EQ(status.CopyStatusRepliesForFormSet(err, zpString("FED"), copies).GetCode(), 0);
    // The list already held the CSM copy from above. A count of 1 shows that a copy call replaces
    // the contents instead of adding to them.
    EXPECT_EQ(copies.GetCount(), 1);
    EXPECT_EQ(status.CopyArchivedReplies(err, copies).GetCode(), 11675);
    // Archiving moves the replies: the history drops to 0 and the archive grows to 2. Before it,
    // asking for archived replies gave error 11675.
    ASSERT_TRUE(status.ArchiveReplies().IsOK());
    EXPECT_EQ(status.GetHistory().GetCount(), 0);
    EXPECT_EQ(status.GetArchive().GetCount(), 2);
    EXPECT_EQ(status.CopyArchivedReplies(err, copies).GetCode(), 0);
    EXPECT_EQ(copies.GetCount(), 2);
    copies.DeleteAll();

    EXPECT_TRUE(status.IsUpdateDue(1767225600));
    status.SetLastUpdateTime(1000);
    // 43200 seconds are 12 hours. At exactly 12 hours no update is due yet; one second later it
    // is.
    EXPECT_FALSE(status.IsUpdateDue(1000 + 43200));
    EXPECT_TRUE(status.IsUpdateDue(1000 + 43201));
    zpString text("old");
    // Time 0 stands for no update so far, so the text is emptied and "old" does not remain.
    status.SetLastUpdateTime(0);
    EXPECT_TRUE(status.GetLastUpdateText(err, text).IsOK());
    EXPECT_TRUE(text.IsEmpty());
    status.SetLastUpdateTime(1767225600);
    EXPECT_TRUE(status.GetLastUpdateText(err, text).IsOK());
    EXPECT_NE(std::string(text.GetText()).find(" at "), std::string::npos) << text.GetText();
    // The first call finds the flag clear and sets it; later calls answer false.
    EXPECT_TRUE(status.TestAndSetOnceFlag());
    EXPECT_FALSE(status.TestAndSetOnceFlag());
}

// ---- the stored record ----

std::string Stored(zefEntityStatus& status)
{
    zpError made(0);
    zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(status.Store(out).GetCode(), 0);
    out.Flush();
    const zosExpandableBuffer* all = out.GetTarget();
    // The string is built with an explicit length because the record contains zero bytes, at which
    // a plain C string would end.
    return std::string(reinterpret_cast<const char*>(all->GetData()), all->GetLength());
}

zpError Loaded(std::string bytes, zefEntityStatus& into)
{
    // The string is passed by value, so the stream works on a private copy and the caller's bytes
    // can be loaded again.
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    return into.Load(in, keep);
}

// Length of what the base class stores. The entity status's own part begins at this offset, so the
// damage tests can find its fields without knowing the base layout.
size_t BaseLength()
{
    zefEntityStatus empty;
    zpError made(0);
    zosOMStream base(made, 256, zosStream::kBinary | zosStream::kOutput);
    // The qualified name calls the base class's Store directly; a plain call would run the
    // override and store the whole record.
    static_cast<zccPersistentBase&>(empty).zccPersistentBase::Store(base);
    base.Flush();
    return base.GetTarget()->GetLength();
}

TEST(EntityStatus, AnEmptyNameIsANameForTheByNameOperations)
{
    zefEntityStatus status;
    zpError err(0);
    ASSERT_TRUE(status.SetFormSetStatus(err, zpString(""), 1).IsOK());
    ASSERT_TRUE(status.SetFormSetDCN(err, zpString(""), zpString("D1")).IsOK());
    zpString dcn;
    EXPECT_TRUE(status.GetFormSetDCN(err, zpString(""), dcn).IsOK());
    EXPECT_EQ(dcn, "D1");
    EXPECT_EQ(status.GetFormSetStatus(err, zpString("")), 1u);
    // The group lookups answer null for an empty name.
    EXPECT_EQ(status.FindFormSetStatusOther(zpString("")), nullptr);
}

TEST(EntityStatus, TheRegistryRecordMakesTheClass)
{
    // The temporary object is gone after this statement while the record is used further on, so
    // the record must not belong to the object.
    const zccPersistentClassRecord* record = zefEntityStatus().GetClassRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetName(), "zefEntityStatus");
    EXPECT_EQ(record->GetClassID(), 2300);
    EXPECT_EQ(record->level, zccPersistentClassRecord::kEntity);
    EXPECT_EQ(record->createEmpty, &zefEntityStatus::CreateEmpty);
    EXPECT_EQ(record->createAtEntity, &zefEntityStatus::CreateForEntity);
    EXPECT_EQ(record->createAtFormSet, nullptr);
    std::unique_ptr<zccPersistentBase> made(record->createEmpty());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), 2300);
    EXPECT_EQ(made->GetEntity(), nullptr);
}

TEST(EntityStatus, AFormSetsCSMRepliesAreCopiedAsValues)
{
    zefEntityStatus status;
    // Starting with two values shows that the call empties the array even when it finds nothing.
    std::vector<zefOVTReply> values(2);
    zpError err(0);
    // Nothing to copy: the array is emptied, and that is no error.
    EXPECT_TRUE(status.CopyCSMRepliesForFormSet(err, zpString("FED"), values).IsOK());
    EXPECT_TRUE(values.empty());
    // Names are compared exactly: "fed" is another form set.
    const char* texts[] = {"first message", "for the state", "lower case", "second message"};
    const char* sets[] = {"FED", "ST", "fed", "FED"};
    for (int i = 0; i < 4; ++i) {
        zefOVTReply* csm = MakeReply(zefOVTReply::kCSM, sets[i], 0);
        csm->SetCSMText(zpString(texts[i]));
        Add(status, csm);
    }
    // A status reply of the same form set must not be among the copies, which leaves the two CSM
    // texts of "FED" in the order they were added.
    Add(status, MakeReply(zefOVTReply::kStatus, "FED", 0));
    ASSERT_TRUE(status.CopyCSMRepliesForFormSet(err, zpString("FED"), values).IsOK());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_STREQ(values[0].GetCSMText().GetText(), "first message");
    EXPECT_STREQ(values[1].GetCSMText().GetText(), "second message");
    EXPECT_EQ(values[1].mReplyKind, zefOVTReply::kCSM);
    // The values are copies: the history keeps its own.
    values[0].SetCSMText(zpString("changed"));
    std::vector<zefOVTReply> again;
    ASSERT_TRUE(status.CopyCSMRepliesForFormSet(err, zpString("FED"), again).IsOK());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_STREQ(again[0].GetCSMText().GetText(), "first message");
    ASSERT_TRUE(status.CopyCSMRepliesForFormSet(err, zpString("OTHER"), again).IsOK());
    EXPECT_TRUE(again.empty());
}

TEST(EntityStatusRecord, StoresAndLoadsEverything)
{
    zefEntityStatus status;
    zefOVTReply* accepted = MakeReply(zefOVTReply::kStatus, "FED", 300, 1, 4, "Accepted");
    accepted->SetDCN(zpString("DCN9"));
    eftest::AddReject(*accepted, "r");
    Add(status, accepted);
    Add(status, MakeReply(zefOVTReply::kCSM, "ST", 0));
    // Archiving between the additions gives the stored record both a filled archive (2 replies)
    // and a filled history (1), so a mix-up of the two lists would show.
    ASSERT_TRUE(status.ArchiveReplies().IsOK());
    Add(status, MakeReply(zefOVTReply::kStatus, "ST", 621));
    status.SetLastUpdateTime(123456);
    status.TestAndSetOnceFlag();
    const std::string bytes = Stored(status);

    zefEntityStatus back;
    ASSERT_EQ(Loaded(bytes, back).GetCode(), 0);
    EXPECT_EQ(back.GetLastUpdateTime(), 123456u);
    EXPECT_EQ(back.GetHistory().GetCount(), 1);
    ASSERT_EQ(back.GetArchive().GetCount(), 2);
    EXPECT_EQ(back.GetArchive().GetAt(0)->GetDCN(), "DCN9");
    ASSERT_NE(back.GetArchive().GetAt(0)->GetRejects(), nullptr);
    EXPECT_EQ(back.GetArchive().GetAt(0)->GetRejects()->GetCount(), 1);
    EXPECT_EQ(Statuses(back), Statuses(status));
    EXPECT_EQ(back.GetOnceFlag(), 1);
    // Storing the loaded status again must give the same bytes, which also covers the fields not
    // compared above.
    EXPECT_EQ(Stored(back), bytes);
}

TEST(EntityStatusRecord, OtherVersionsAndDamagedRecordsAreCodedErrors)
{
    zefEntityStatus status;
    Add(status, MakeReply(zefOVTReply::kStatus, "FED", 0));
    Add(status, MakeReply(zefOVTReply::kStatus, "ST", 0));
    const std::string bytes = Stored(status);
    const size_t base = BaseLength();
    // The offsets changed below, up to base + 1 for the version, must lie inside the record.
    ASSERT_GT(bytes.size(), base + 2);
    // The version follows the base record.
    std::string seven = bytes;
    // The version is a two-byte number, high byte first, so these two bytes make it 7, which is
    // refused with 523.
    seven[base] = 0;
    seven[base + 1] = 7;
    zefEntityStatus a;
    EXPECT_EQ(Loaded(seven, a).GetCode(), 523);
    // Every cut of the record is an error, never a crash.
    for (size_t cut = base; cut < bytes.size(); ++cut) {
        zefEntityStatus b;
        EXPECT_NE(Loaded(bytes.substr(0, cut), b).GetCode(), 0) << cut;
    }
    // A history count beyond the bytes.
    std::string claims = bytes;
    // The count begins six bytes past the base part. With 0x7F in its high byte the record claims
    // at least 0x7F00 = 32512 replies, far more than it holds.
    claims[base + 6] = char(0x7F);
    zefEntityStatus c;
    EXPECT_NE(Loaded(claims, c).GetCode(), 0);
    // The once flag reads as 0 or 1.
    std::string flagged = bytes;
    // The once flag is the last byte of the record; 7 is not 0 and so reads as 1.
    flagged[flagged.size() - 1] = 7;
    zefEntityStatus d;
    ASSERT_EQ(Loaded(flagged, d).GetCode(), 0);
    EXPECT_EQ(d.GetOnceFlag(), 1);
}

}  // namespace
