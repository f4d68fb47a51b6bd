// The update conversions' records in a data file: their stored forms, markers and short forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvPElem.h"
#include "Src/High/SS/ConvCalc/cvPOrder.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvWorld.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the conversion records into memory streams, checks the bytes, and loads them back into
// fresh objects. Stored gives a record's bytes and Loaded reads bytes into an object, so a test
// can alter or shorten them in between. Loading also sets a keep flag that tells whether the
// record is to stay. The last two tests attach records to an entity or a form set, because there
// storing and loading depend on the surroundings.
Bytes Stored(zccPersistentBase& object)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(object.Store(out).IsOK());
    out.Flush();
    Bytes bytes(out.GetTarget()->GetLength());
    zpError read(0);
    out.GetTarget()->ReadAt(read, 0, bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

// The bytes are taken by value: the stream reads from this copy, which lives until Load has
// returned, and the caller's vector can be used again.
zpError Loaded(zccPersistentBase& object, Bytes bytes, uint16_t& keep)
{
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    return object.Load(in, keep);
}

TEST(ConvRecords, TheDataVersionInItsLongAndShortForms)
{
    zcvUpdateDataVersion version;
    version.SetDataVersion(0x01020304);
    version.SetConversionNumber(3);
    version.SetOverrideOffFlag(1);
    Bytes bytes = Stored(version);
    // High bytes come first. Four bytes hold the data version, then 0x8003 is conversion number 3
    // with bit 15 set to announce the long form, and two more words of 1 follow, ten bytes in all.
    EXPECT_EQ(bytes, (Bytes{1, 2, 3, 4, 0x80, 3, 0, 1, 0, 1}));
    zcvUpdateDataVersion back;
    uint16_t keep = 0;
    ASSERT_TRUE(Loaded(back, bytes, keep).IsOK());
    EXPECT_EQ(back.GetDataVersion(), 0x01020304u);
    EXPECT_EQ(back.GetConversionNumber(), 3);
    EXPECT_EQ(back.GetOverrideOffFlag(), 1);
    // Bit 15 clear: the word is all there is.
    zcvUpdateDataVersion shortForm;
    // Version 9, then the word 0x0005. With bit 15 clear it is the plain conversion number 5, and
    // the fields that are not in the data keep their initial values.
    ASSERT_TRUE(Loaded(shortForm, Bytes{0, 0, 0, 9, 0, 5}, keep).IsOK());
    EXPECT_EQ(shortForm.GetConversionNumber(), 5);
    EXPECT_EQ(shortForm.GetDataVersion(), 9u);
    EXPECT_EQ(shortForm.GetExtraWord(), 1);
    EXPECT_EQ(shortForm.GetOverrideOffFlag(), 0);
    // Cut short: the stream's error.
    zcvUpdateDataVersion cut;
    // Three bytes are one short of the data version itself.
    EXPECT_TRUE(Loaded(cut, Bytes{0, 0, 0}, keep).IsError());
}

TEST(ConvRecords, IdsOfFifteenCharactersRoundTrip)
{
    zcvSaved saved;
    saved.SetSourceID(zpString("S2026FEDERALW2X"));  // 15 characters: no terminator
    saved.SetDestinationID(zpString("S2026ST"));
    saved.SetStoredFlag(1);
    Bytes bytes = Stored(saved);
    // The marker 17 is byte 0 and the source id fills bytes 1 to 15 completely. The destination id
    // therefore starts at byte 16, and its seven characters end at 22, with a zero at 23.
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[0], 17);
    EXPECT_EQ(bytes[15], 'X');
    EXPECT_EQ(bytes[16], 'S');
    EXPECT_EQ(bytes[23], 0);
    zcvSaved back;
    uint16_t keep = 0;
    ASSERT_TRUE(Loaded(back, bytes, keep).IsOK());
    // Set by Load; it was 0 before the call.
    EXPECT_EQ(keep, 1);
    EXPECT_STREQ(back.GetSourceID().GetText(), "S2026FEDERALW2X");
    EXPECT_STREQ(back.GetDestinationID().GetText(), "S2026ST");
    EXPECT_EQ(back.GetStoredFlag(), 1);
}

TEST(ConvRecords, TheOrderKeepsItsPreviousValue)
{
    zcvPersistentRecordOrder order;
    order.SetTarget(zpString("S2026ST"), zctFormID("ROWS"), 4);
    order.SetOrder(7);
    // SetOrder moves the current value into the previous one before taking the new one: after 7
    // and 9 the previous is 7. RevertOrder then brings 7 back, so both stored values are 7.
    order.SetOrder(9);
    EXPECT_EQ(order.GetOrder(), 9);
    EXPECT_EQ(order.GetPreviousOrder(), 7);
    order.RevertOrder();
    EXPECT_EQ(order.GetOrder(), 7);
    Bytes bytes = Stored(order);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes[0], 16);
    zcvPersistentRecordOrder back;
    uint16_t keep = 0;
    ASSERT_TRUE(Loaded(back, bytes, keep).IsOK());
    zpString set;
    zctFormID table;
    uint16_t current = 0;
    back.GetTarget(set, table, current);
    EXPECT_STREQ(set.GetText(), "S2026ST");
    EXPECT_TRUE(table == zctFormID("ROWS"));
    EXPECT_EQ(current, 7);
    EXPECT_EQ(back.GetPreviousOrder(), 7);
}

TEST(ConvRecords, AWrongMarkerIs523AndReadsNothingMore)
{
    zcvSaved saved;
    saved.SetSourceID(zpString("A"));
    Bytes bytes = Stored(saved);
    struct Case {
        std::unique_ptr<zccPersistentBase> object;
        uint8_t marker;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<zcvPersistentRecordOrder>(), 17});
    cases.push_back({std::make_unique<zcvPersistentElement>(), 17});
    cases.push_back({std::make_unique<zcvSaved>(), 16});
    for (Case& c : cases) {
        Bytes data = bytes;
        // The rest of the data stays a valid zcvSaved record, so the marker alone causes the
        // error. The order expects 16 and the element 32, but both get 17; zcvSaved expects 17 and
        // gets 16.
        data[0] = c.marker;
        uint16_t keep = 0;
        EXPECT_EQ(Loaded(*c.object, data, keep).GetCode(), 523);
    }
    // The cast relies on the order having been pushed first. Its zeros show that nothing after the
    // marker was taken over.
    auto* order = static_cast<zcvPersistentRecordOrder*>(cases[0].object.get());
    EXPECT_EQ(order->GetOrder(), 0);
    EXPECT_EQ(order->GetPreviousOrder(), 0);
}

TEST(ConvRecords, TheElementRoundTrips)
{
    zcvPersistentElement element;
    element.SetSource(zpString("S2026SRC"), zctFormID("col1"));
    element.SetRowValue(12);
    Bytes bytes = Stored(element);
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[0], 32);
    zcvPersistentElement back;
    uint16_t keep = 0;
    ASSERT_TRUE(Loaded(back, bytes, keep).IsOK());
    zpString set;
    zctFormID table;
    back.GetSource(set, table);
    EXPECT_STREQ(set.GetText(), "S2026SRC");
    // The id was set as "col1" and equals "COL1" after loading: the case of a form id does not
    // matter.
    EXPECT_TRUE(table == zctFormID("COL1"));
    EXPECT_EQ(back.GetRowValue(), 12);
    // Cut inside the id block: the stream's error.
    bytes.resize(10);
    zcvPersistentElement cut;
    EXPECT_TRUE(Loaded(cut, bytes, keep).IsError());
}

class ConvRecordsInAnEntity : public cvtest::ConvWorld {};

TEST_F(ConvRecordsInAnEntity, StoringTheVersionMarksOnlyItsDestinationsConversionDoneRecords)
{
    Open(cvtest::kCarryName);
    zpError err(0);
    // The record is tied to the entity by its constructor. That link is how storing the version
    // record can reach it, as the two are never passed to each other.
    auto* mine = new zcvSaved(err, mEntity.get());
    mine->SetSourceID(mSource->GetFormSetID());
    mine->SetDestinationID(mTarget->GetFormSetID());
    auto* other = new zcvSaved(err, mEntity.get());
    // The same two ids swapped: the target is its source here, not its destination, so the flag
    // must stay 0.
    other->SetSourceID(mTarget->GetFormSetID());
    other->SetDestinationID(mSource->GetFormSetID());
    auto* version = new zcvUpdateDataVersion(err, mTarget);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The bytes are of no interest; the call is made for its effect on the records in the entity.
    Stored(*version);
    EXPECT_EQ(mine->GetStoredFlag(), 1);
    EXPECT_EQ(other->GetStoredFlag(), 0);
}

TEST_F(ConvRecordsInAnEntity, AFormSetOfAnotherTemplateVersionDropsItsVersionRecordUnread)
{
    Open(cvtest::kCarryName);
    zccFormSetBase::HeaderData header{};
    // One more than the entity's own checksum, so it differs whatever the template's value is.
    header.templateChecksum = mEntity->GetTemplateChecksum(mTarget->GetFormSetID()) + 1;
    mTarget->SetFormSetInfo(header);
    ASSERT_TRUE(mTarget->IsVersionMismatch());
    zpError err(0);
    auto* version = new zcvUpdateDataVersion(err, mTarget);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // Starts at 1, so that the 0 below proves Load cleared it.
    uint16_t keep = 1;
    // Not even a whole record: nothing is read.
    EXPECT_TRUE(Loaded(*version, Bytes{0, 0}, keep).IsOK());
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(version->GetDataVersion(), 0u);
}

}  // namespace
