// The e-file status manager over a federal and a state form set: statuses
// and dates in the forms, the refresh from the filing status, replies
// applied to the entity, and the server's responses and status texts.
#include "Src/High/SS/EFiling/efStaMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "Src/High/SS/EFConv/efStaTbl.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

using eftest::Day;
using eftest::MakeReply;

// Wraps the manager's static functions for the fixture's entity. Each helper starts with a fresh
// zpError, so a code left by one call cannot show up in the next.
class StatusManager : public eftest::StatusWorld {
protected:
    zccEntity* Entity() { return mEntity.get(); }
    // Sets a status directly, without a reply. A classID of 0 names no particular class and leaves
    // it to the manager.
    void SetFiling(const char* id, uint32_t status, uint16_t classID)
    {
        zpError err(0);
        zefStatusMgr::SetFilingStatus(err, Entity(), zpString(id), status, classID);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The default taxpayer is the SSN the tests give to their own replies. Replies without an SSN
    // match whatever taxpayer is passed.
    zpError Apply(const zefStatusMgr::ReplyList& replies, const char* taxpayer = "123456789")
    {
        zpError err(0);
        return zefStatusMgr::ApplyStatusReplies(err, Entity(), replies, zpString(taxpayer));
    }
    // Returns the status alone and drops the error, so 0 can mean either status 0 or no entry.
    uint32_t Code(const char* id)
    {
        zpError err(0);
        return zefStatusMgr::GetFormSetStatusCode(err, Entity(), zpString(id));
    }
};

// ---- statuses and dates in the forms ----

TEST_F(StatusManager, FilingStatusesGoToTheOwnFieldOrTheStateRow)
{
    // A federal status goes to the federal form itself. A state's status goes to that state's row
    // in the federal form set's STATES table, which Cell reads.
    SetFiling("FED", 2, 0);
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "2");
    SetFiling("ST", 3, 0);
    EXPECT_EQ(Cell("STAT10"), "3");
    // An amended state return: column 35 once the first amendment is accepted.
    SetFiling("ST", 4, 621);
    // With no accept date for the first amendment, class 621 writes the first amendment's column.
    // Once A1AC33 holds a date, the same call writes A2ST35 instead.
    EXPECT_EQ(Cell("A1ST31"), "4");
    EXPECT_EQ(Cell("A2ST35"), "");
    Put(mFed, "STATES", "A1AC33", "01/02/2026", 1);
    SetFiling("ST", 4, 621);
    EXPECT_EQ(Cell("A2ST35"), "4");
    // A payment is recorded (under the form set's own class) but writes no cell.
    Put(mFed, "STATES", "STAT10", "", 1);
    SetFiling("ST", 1, 821);
    // The cell was emptied just before, so a value here could only come from the payment call.
    EXPECT_EQ(Cell("STAT10"), "");
    EXPECT_EQ(Status()->FindFormSetStatusOther(zpString("ST"))->mStatus, 1u);
    // A form set the entity does not hold still gets its status.
    SetFiling("NY", 1, 0);
    EXPECT_EQ(Code("NY"), 1u);
}

// A form set whose class-id form was never made has no class to read: the dates and marks that
// need the form set's own class fail with the reader's error.
class StatusWithoutClassForm : public StatusManager {
protected:
    bool MakeClassForms() const override { return false; }
};

// The class lookup fails with 501 when the state's CAF form does not exist, and setting a transmit
// date passes that error on before it writes a cell.
TEST_F(StatusWithoutClassForm, AMissingClassFormFailsTheDatesAndMarks)
{
    zpError err(0);
    ASSERT_EQ(mState->FindForm(zctFormID("CAF").GetChars(), 0), nullptr);
    // Starting at 9 shows that the class is set to 0 on failure and does not keep the caller's
    // value.
    uint16_t classID = 9;
    EXPECT_EQ(zefStatusMgr::GetOVTClassID(err, Entity(), zpString("ST"), classID).GetCode(), 501);
    EXPECT_EQ(classID, 0);
    zpError made(0);
    // The date is valid, so the 501 below comes from the class lookup and not from the date.
    const zpDate day(made, 2, 3, 2026);
    EXPECT_EQ(zefStatusMgr::SetTransmitDate(err, Entity(), zpString("ST"), day).GetCode(), 501);
    EXPECT_EQ(Cell("XMIT13"), "");
}

// A field text goes into copy 0 of its form as a text value, the form made when missing; an
// empty text is stored as an empty text, not a cleared field.
TEST_F(StatusWithoutClassForm, AFieldTextMakesItsFormAndStoresATextValue)
{
    zpError err(0);
    // The form must not exist yet, or the test would not show that SetFieldText makes it.
    ASSERT_EQ(mState->FindForm(zctFormID("CAF").GetChars(), 0), nullptr);
    zefStatusMgr::SetFieldText(err, mState, zpString("DCN-1"), zctFormID("CAF"), zctFormID("DCN"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    auto* form = dynamic_cast<zccForm*>(mState->FindForm(zctFormID("CAF").GetChars(), 0));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Get(mState, "CAF", "DCN"), "DCN-1");
    {
        // The value pointer is used while the form is locked. The inner block releases the lock
        // before the form is written again.
        zccFormLockGuard lock(*form);
        zccFormValue* value = form->GetFieldValue(err, zctFormID("DCN"), 0, false);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetType(), 7);
    }
    zefStatusMgr::SetFieldText(err, mState, zpString(""), zctFormID("CAF"), zctFormID("DCN"));
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Get(mState, "CAF", "DCN"), "");
    // A field the form does not have is the form's own error.
    zefStatusMgr::SetFieldText(err, mState, zpString("x"), zctFormID("CAF"), zctFormID("NOPE"));
    EXPECT_TRUE(err.IsError());
}

// The second amendment counts as transmitted only when the first one has been accepted: a transmit
// date alone (third case) gives false, both dates give true.
TEST_F(StatusManager, TheAmendmentTestsReadTheStatesRow)
{
    struct Case {
        const char* accepted;
        const char* transmitted;
        bool amend1Accepted;
        bool amend2Transmitted;
    } cases[] = {{"", "", false, false},
                 {"01/02/2026", "", true, false},
                 {"", "02/03/2026", false, false},
                 {"01/02/2026", "02/03/2026", true, true}};
    for (const Case& c : cases) {
        // The cases share one table row, so both cells are written each time, with an empty text
        // too, to remove the previous case's dates.
        Put(mFed, "STATES", "A1AC33", c.accepted, 1);
        Put(mFed, "STATES", "A2XM36", c.transmitted, 1);
        // A new accessor is made after the cells are written, and FindState has to place it on the
        // state's row before the two questions are asked.
        zefStateTableRowAccessor table(mFed);
        ASSERT_TRUE(table.FindState("ST"));
        EXPECT_EQ(zefStatusMgr::HasAmend1AcceptDate(table), c.amend1Accepted) << c.accepted;
        EXPECT_EQ(zefStatusMgr::HasAmend2TransmitDate(table), c.amend2Transmitted) << c.transmitted;
    }
}

TEST_F(StatusManager, DatesAndPostmarks)
{
    zpError err(0);
    // Day 0 writes no transmit date and is no error. For an accept date, further down, day 0
    // empties the fields.
    zefStatusMgr::SetTransmitDate(err, Entity(), zpString("FED"), zpDate(0));
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Get(mFed, "SUM", "XMIT"), "");
    zefStatusMgr::SetTransmitDate(err, Entity(), zpString("FED"), Day(2, 3, 2026));
    EXPECT_EQ(Get(mFed, "SUM", "XMIT"), "02/03/2026");
    zefStatusMgr::SetTransmitDate(err, Entity(), zpString("ST"), Day(2, 4, 2026));
    EXPECT_EQ(Cell("XMIT13"), "02/04/2026");

    // A state's accept date is kept in two places, the state's row in the federal table and the
    // state's own CAF form, and both must agree.
    zefStatusMgr::SetAcceptDate(err, Entity(), zpString("ST"), Day(3, 1, 2026), 0, 0, 0);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Cell("ACC3"), "03/01/2026");
    EXPECT_EQ(Get(mState, "CAF", "ACC"), "03/01/2026");
    // Day 0 empties both.
    zefStatusMgr::SetAcceptDate(err, Entity(), zpString("ST"), zpDate(0), 0, 0, 0);
    EXPECT_EQ(Cell("ACC3"), "");
    EXPECT_EQ(Get(mState, "CAF", "ACC"), "");
    // The amended flag alone: the state table only.
    zefStatusMgr::SetAcceptDate(err, Entity(), zpString("ST"), Day(3, 2, 2026), 0, 0, 1);
    EXPECT_EQ(Cell("A1AC33"), "03/02/2026");
    EXPECT_EQ(Get(mState, "CAF", "ACC"), "");

    zefStatusMgr::SetPostmark(err, Entity(), zpString("FED"), zpString("PM-1"));
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Get(mFed, "SUM", "POSTMK"), "PM-1");
    // Class 322 takes the second extension group's address 19.
    Put(mFed, "SUM", "CLASS", "322");
    // The postmark call gets no class, so the class written to the SUM form decides the field:
    // with 322 the text goes to EXPM, and the earlier "PM-1" in POSTMK is left as it is.
    zefStatusMgr::SetPostmark(err, Entity(), zpString("FED"), zpString("PM-2"));
    EXPECT_EQ(Get(mFed, "SUM", "EXPM"), "PM-2");
    EXPECT_EQ(Get(mFed, "SUM", "POSTMK"), "PM-1");
}

TEST_F(StatusManager, APaymentDateGoesToTheFirstUntransmittedPaymentRow)
{
    // The columns are the SEF mark, the transmit date and the class. Row 1 already has a date, row
    // 2 has class 100 instead of 821, and row 3 is the first that fits. Row 4 fits as well but
    // must stay empty, since one reply dates one payment.
    const char* rows[][3] = {{"X", "01/01/2026", "821"}, {"X", "", "100"}, {"X", "", "821"}, {"X", "", "821"}};
    // Table rows count from 1 and the array from 0, hence i + 1.
    for (uint16_t i = 0; i < 4; ++i) {
        Put(mState, "SEFPAYMT", "SEF", rows[i][0], uint16_t(i + 1));
        if (*rows[i][1])
            Put(mState, "SEFPAYMT", "STTRDATE", rows[i][1], uint16_t(i + 1));
        Put(mState, "SEFPAYMT", "EFECLASS", rows[i][2], uint16_t(i + 1));
    }
    std::unique_ptr<zefOVTReply> reply(MakeReply(zefOVTReply::kStatus, "ST", 821));
    reply->SetAuthorityDate(Day(4, 15, 2026));
    zpError err(0);
    zefStatusMgr::SetPaymentTransmitDate(err, Entity(), *reply);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Get(mState, "SEFPAYMT", "STTRDATE", 1), "01/01/2026");
    EXPECT_EQ(Get(mState, "SEFPAYMT", "STTRDATE", 2), "");
    EXPECT_EQ(Get(mState, "SEFPAYMT", "STTRDATE", 3), "04/15/2026");
    EXPECT_EQ(Get(mState, "SEFPAYMT", "STTRDATE", 4), "");
}

// Iterator index 0 and table row 1 are the same row, so code that mixes iterators with row numbers
// has to shift by one.
TEST_F(StatusManager, ARowIteratorAtIndexZeroReachesTableRowOne)
{
    zccTableRowAccessor rows(mFed, zctFormID("STATES"), zctFormID("ST"));
    zccTableRowAccessor::RowIterator first = rows.begin();
    EXPECT_EQ(*first, "CAQKN");
    // An iterator made without a table has no row: reading its key throws, while GetCell and
    // SetCell report error 6 instead.
    zccTableRowAccessor::RowIterator none;
    EXPECT_THROW((void)*none, zpExceptionBase);
    // The cells of the iterator's row: index 0 is table row 1.
    zpError err(0);
    first.SetCell(err, zctFormID("STAT10"), zpString("2"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Cell("STAT10"), "2");
    zpString text;
    first.GetCell(err, zctFormID("KEY"), text);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_STREQ(text.GetText(), "CAQKN");
    none.GetCell(err, zctFormID("KEY"), text);
    EXPECT_EQ(err.GetCode(), 6);
    zpError set(0);
    none.SetCell(set, zctFormID("KEY"), zpString("X"));
    EXPECT_EQ(set.GetCode(), 6);
}

TEST_F(StatusManager, UsageCounterAndMarkingTransmitted)
{
    zpError err(0);
    // A count of 4 is still below the limit and 5 is not; reaching it also leaves 11676 in err.
    EXPECT_EQ(zefStatusMgr::IsBelowUsageLimit(err, Entity(), 4), 1);
    EXPECT_EQ(zefStatusMgr::IsBelowUsageLimit(err, Entity(), 5), 0);
    EXPECT_EQ(err.GetCode(), 11676);
    uint16_t counter = 4;
    EXPECT_TRUE(zefStatusMgr::AdjustUsageCount(err, 1, counter).IsOK());
    // The first call raised the counter from 4 to 5. The second fails and leaves it at 5, so a
    // refused step never counts.
    EXPECT_EQ(zefStatusMgr::AdjustUsageCount(err, 1, counter).GetCode(), 11676);
    EXPECT_EQ(counter, 5);
    counter = 0;
    // With 0 as the direction the counter goes down, and it stops at 0; an unsigned 16-bit value
    // would otherwise wrap to 65535.
    zefStatusMgr::AdjustUsageCount(err, 0, counter);
    EXPECT_EQ(counter, 0);

    // The list is built from the EF boxes: a list left from before does not count.
    Put(mFed, "SUM", "EFILE", "");
    zefEntityConversionList* list = zefEntityConversionList::GetForEntity(err, Entity());
    ASSERT_NE(list, nullptr);
    // "FED" is put into the list by hand while its EF box is empty. The manager goes by the boxes,
    // finds nothing to mark and answers 11686.
    list->Add(err, "FED");
    EXPECT_EQ(zefStatusMgr::MarkAllTransmitted(err, Entity()).GetCode(), 11686);
    // The expected failure above is cleared so that the following checks start without an error.
    err = zpError(0);
    Put(mFed, "SUM", "EFILE", "X");
    ASSERT_TRUE(zefStatusMgr::MarkAllTransmitted(err, Entity()).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "4");
    EXPECT_EQ(zefStatusMgr::HasFilingStatus(err, Entity(), 1), 0);
    EXPECT_EQ(zefStatusMgr::HasFilingStatus(err, Entity(), 0), 1);
    EXPECT_EQ(zefStatusMgr::HasTransmittedFiling(err, Entity()), 1);
    // The same count of 5 that was refused above now passes, because the entity has a transmitted
    // filing.
    EXPECT_EQ(zefStatusMgr::IsBelowUsageLimit(err, Entity(), 5), 1);
}

TEST_F(StatusManager, AStatusOfClassZeroTakesItsFormSetsClassElseTheFederalOne)
{
    SetFiling("ST", 1, 0);
    SetFiling("NY", 1, 0);
    Put(mFed, "SUM", "CLASS", "300");
    Put(mState, "CAF", "CLASS", "621");
    zpError err(0);
    uint16_t id = 7;
    // The class is looked up in steps: the form set's own class form gives 621; when that field is
    // empty the federal class, 300, is used.
    ASSERT_TRUE(Status()->GetFormSetClassID(err, zpString("ST"), id).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(id, 621);
    Put(mState, "CAF", "CLASS", "");
    ASSERT_TRUE(Status()->GetFormSetClassID(err, zpString("ST"), id).IsOK());
    EXPECT_EQ(id, 300);
    // A form set the entity does not hold: the federal one's.
    Status()->GetFormSetClassID(err, zpString("NY"), id);
    EXPECT_EQ(id, 300);
    // "TX" has no status at all, so there is nothing to start the lookup from, unlike "NY", which
    // has a status but no form set.
    EXPECT_EQ(Status()->GetFormSetClassID(err, zpString("TX"), id).GetCode(), 11673);
}

TEST_F(StatusManager, QuestionsAboutTheFilings)
{
    zpError err(0);
    zefOwnedReplyList csm;
    // The two codes differ: 11672 while the entity has no filing status object, and 11673 once it
    // exists but holds no CSM reply.
    EXPECT_EQ(zefStatusMgr::GetCSMReplies(err, Entity(), csm, 1).GetCode(), 11672);
    zpString state("none");
    EXPECT_EQ(zefStatusMgr::FindStateWithStatus(err, Entity(), &state), 0);
    SetFiling("ST", 1, 0);
    EXPECT_EQ(zefStatusMgr::GetCSMReplies(err, Entity(), csm, 1).GetCode(), 11673);
    EXPECT_EQ(zefStatusMgr::FindStateWithStatus(err, Entity(), &state), 1);
    EXPECT_STREQ(state.GetText(), "ST");
    EXPECT_EQ(zefStatusMgr::HasFederalStatus(err, Entity()), 0);
    // The reply is handed over to the manager; the test does not delete it.
    zefStatusMgr::AddReplyToEntity(err, Entity(), MakeReply(zefOVTReply::kCSM, "FED", 0));
    EXPECT_EQ(zefStatusMgr::HasArchivedCSMReply(err, Entity()), 0);
    zefStatusMgr::ArchiveReplies(err, Entity());
    EXPECT_EQ(zefStatusMgr::HasArchivedCSMReply(err, Entity()), 1);
    // With 1 as the last argument the archived replies are found. With 0, further down, the
    // archived reply is not found and the answer is 11673.
    EXPECT_TRUE(zefStatusMgr::GetCSMReplies(err, Entity(), csm, 1).IsOK());
    EXPECT_EQ(csm.GetCount(), 1);
    EXPECT_EQ(zefStatusMgr::GetCSMReplies(err, Entity(), csm, 0).GetCode(), 11673);
    csm.DeleteAll();
    uint32_t due = 7;
    // mNow is the fixture's clock. One second more than 12 hours has passed since the reply was
    // added, so the update is due.
    mNow += 43201;
    zefStatusMgr::IsUpdateDue(err, Entity(), due);
    EXPECT_EQ(due, 1u);
}

// ---- refreshing ----

TEST_F(StatusManager, AFormSetWithoutStatusesGetsEmptyDatesAndStatuses)
{
    // Old values are put in first, so the empty fields after the refresh show that it clears them
    // and does not just leave them alone.
    Put(mFed, "SUM", "ACC", "01/01/2020");
    Put(mFed, "SUM", "STATUS", "9");
    zefEntityStatus* status = nullptr;
    zpError err(0);
    zefStatusMgr::GetOrCreateEntityStatus(err, Entity(), status);
    ASSERT_NE(status, nullptr);
    zefStatusMgr::RefreshFormSet(err, Entity(), mFed);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Get(mFed, "SUM", "ACC"), "");
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "");
    // The CSM count is a number and becomes "0", while the date and the status become empty.
    EXPECT_EQ(Get(mFed, "SUM", "CSM"), "0");
}

TEST_F(StatusManager, TheRefreshWritesTheStatusAndFillsTheRejectRowsInReplyOrder)
{
    zefOwnedReplyList replies;
    zefOVTReply* accepted = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 4, "Accepted");
    accepted->SetSSN(zpString("123456789"));
    accepted->SetDCN(zpString("DCN77"));
    accepted->SetAuthorityDate(Day(3, 9, 2026));
    accepted->mBalanceDueVendor = 12;
    accepted->mConvenienceFee = 395;
    accepted->mStatusTime = "10:30";
    eftest::AddReject(*accepted, "a");
    replies.Add(accepted);
    zefOVTReply* second = MakeReply(zefOVTReply::kStatus, "FED", 0);
    second->SetPostmark(zpString("PM-9"));
    eftest::AddReject(*second, "b");
    eftest::AddReject(*second, "c");
    replies.Add(second);
    // The form set's replies are those named exactly as it is: "fed" is another id.
    zefOVTReply* other = MakeReply(zefOVTReply::kStatus, "fed", 0);
    other->SetPostmark(zpString("PM-X"));
    eftest::AddReject(*other, "z");
    replies.Add(other);
    ASSERT_TRUE(Apply(replies).IsOK());
    // The entity status keeps its own record of the replies, so the test's list can be deleted
    // before the refresh.
    replies.DeleteAll();
    zpError err(0);
    zefStatusMgr::RefreshFormSet(err, Entity(), mFed);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The later reply's rejects decide the status; what the acceptance set stays.
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "3");
    EXPECT_EQ(Get(mFed, "SUM", "DCN"), "DCN77");
    EXPECT_EQ(Get(mFed, "SUM", "ACC"), "03/09/2026");
    EXPECT_EQ(Get(mFed, "SUM", "VENDOR"), "12");
    EXPECT_EQ(Get(mFed, "SUM", "FEE"), "395");
    EXPECT_EQ(Get(mFed, "SUM", "ACK"), "10:30");
    // The postmark comes from the second reply, as the first has none; "PM-X" belongs to "fed" and
    // must not appear.
    EXPECT_EQ(Get(mFed, "SUM", "POSTMK"), "PM-9");
    // Rows are filled across replies without a gap: the first reply's reject "a" takes row 1, and
    // the second reply's "b" and "c" take rows 2 and 3. Row 4 stays empty, which shows that "z"
    // was left out.
    EXPECT_EQ(Get(mFed, "REJ", "R0", 1), "aFT");
    EXPECT_EQ(Get(mFed, "REJ", "R9", 1), "aSO");
    EXPECT_EQ(Get(mFed, "REJ", "R6", 2), "bE");
    EXPECT_EQ(Get(mFed, "REJ", "R6", 3), "cE");
    EXPECT_EQ(Get(mFed, "REJ", "R7", 3), "cTY");
    EXPECT_EQ(Get(mFed, "REJ", "R6", 4), "");
}

// Class 300 writes the DCN, status and date to the EX fields. Class 322 belongs to another
// extension group, so the same fields stay empty for it.
TEST_F(StatusManager, AnExtensionStatusGoesToTheExtensionFieldsOfItsGroup)
{
    for (const uint16_t classID : {uint16_t(300), uint16_t(322)}) {
        // The round for class 300 fills these fields, so they are emptied before the next class is
        // tried.
        Put(mFed, "SUM", "EXDCN", "");
        Put(mFed, "SUM", "EXST", "");
        Put(mFed, "SUM", "EXACC", "");
        zefOwnedReplyList replies;
        zefOVTReply* extension = MakeReply(zefOVTReply::kStatus, "FED", classID, 1, 4, "Accepted");
        extension->SetDCN(zpString("EXT1"));
        extension->SetAuthorityDate(Day(4, 20, 2026));
        replies.Add(extension);
        ASSERT_TRUE(Apply(replies, "").IsOK());
        zpError err(0);
        ASSERT_TRUE(zefStatusMgr::RefreshFormSet(err, Entity(), mFed).IsOK()) << fvtest::ErrorText(err);
        const bool first = classID == 300;
        EXPECT_EQ(Get(mFed, "SUM", "EXDCN"), first ? "EXT1" : "") << classID;
        EXPECT_EQ(Get(mFed, "SUM", "EXST"), first ? "2" : "") << classID;
        EXPECT_EQ(Get(mFed, "SUM", "EXACC"), first ? "04/20/2026" : "") << classID;
        // The replies are archived and the statuses deleted, so the second class does not find the
        // first one's entry in the entity.
        zefStatusMgr::ArchiveReplies(err, Entity());
        Status()->GetStatuses().DeleteAll();
    }
}

// The federal form set's address list without its fee entry.
class StatusWithoutFeeAddress : public StatusManager {
protected:
    std::string Templates() const override
    {
        std::string text = eftest::StatusTemplates();
        const std::string fee = R"(<address entry="46" form="SUM" field="FEE"/>)";
        // If the entry were not found, erase would throw for a position past the end, so the test
        // cannot quietly run with the full address list.
        text.erase(text.find(fee), fee.size());
        return text;
    }
};

TEST_F(StatusWithoutFeeAddress, AnAddressListWithoutTheFeeEntryFailsTheRefresh)
{
    zefOwnedReplyList replies;
    zefOVTReply* accepted = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 4, "Accepted");
    accepted->mBalanceDueVendor = 12;
    replies.Add(accepted);
    zefOVTReply* extension = MakeReply(zefOVTReply::kStatus, "FED", 300, 1, 4, "Accepted");
    extension->SetDCN(zpString("EXT1"));
    replies.Add(extension);
    ASSERT_TRUE(Apply(replies, "").IsOK());
    replies.DeleteAll();
    zpError err(0);
    // The acceptance is present to make the refresh write vendor and fee. The vendor's address
    // exists and its value is written; the fee's address is the one that cannot be resolved.
    EXPECT_TRUE(zefStatusMgr::RefreshFormSet(err, Entity(), mFed).IsError());
    // What came before the failing step stays written: the extension's DCN comes before the vendor.
    EXPECT_EQ(Get(mFed, "SUM", "EXDCN"), "EXT1");
    EXPECT_EQ(Get(mFed, "SUM", "VENDOR"), "12");
}

// The federal template without one of the lists the refresh writes through: the vendor and fee
// list (4254), the CSM count's address (4242) or the reject table (4241).
class StatusWithoutAList : public StatusManager, public ::testing::WithParamInterface<const char*> {
protected:
    // Cuts one element out of the template, named by the beginning of its tag that the test
    // parameter gives.
    std::string Templates() const override
    {
        std::string text = eftest::StatusTemplates();
        const std::string start = GetParam();
        const size_t from = text.find(start);
        // A list ends with its closing tag, a single address with its own "/>".
        const bool single = start.back() != '>';
        // For a single address the cut ends behind "/>". For a list the search goes to the first
        // "</", which is the list's own closing tag because its addresses close themselves, and
        // then to the ">" after it. Both results are one past the last character.
        const size_t end = single ? text.find("/>", from) + 2 : text.find('>', text.find("</", from)) + 1;
        text.erase(from, end - from);
        return text;
    }
};

// All three parameters must lead to the same code, 202, so none of these lists is optional for a
// refresh.
TEST_P(StatusWithoutAList, FailsTheRefreshWithTheMissingAttribute)
{
    zefOwnedReplyList replies;
    replies.Add(MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 4, "Accepted"));
    ASSERT_TRUE(Apply(replies, "").IsOK());
    replies.DeleteAll();
    zpError err(0);
    zefStatusMgr::RefreshFormSet(err, Entity(), mFed);
    EXPECT_EQ(err.GetCode(), 202) << fvtest::ErrorText(err);
}

// The first and the last text name lists and the middle one a single address, so both ways of
// cutting in Templates are used.
INSTANTIATE_TEST_SUITE_P(Lists, StatusWithoutAList,
                         ::testing::Values(R"(<efAddressList id="4254">)", R"(<address id="4242")",
                                           R"(<addressList id="4241">)"));

// The reject-status attribute is there, but its first address names no table.
class StatusWithBlankRejectTable : public StatusManager {
protected:
    std::string Templates() const override
    {
        std::string text = eftest::StatusTemplates();
        const std::string first = R"(<addressList id="4241"><address form="REJ" field="R0"/>)";
        // Only the first address is replaced and the attribute itself remains, so the refresh gets
        // past the attribute lookup and fails at finding the table.
        text.replace(text.find(first), first.size(), R"(<addressList id="4241"><address/>)");
        return text;
    }
};

TEST_F(StatusWithBlankRejectTable, ARejectTableThatCannotBeFoundFailsTheRefresh)
{
    zefOwnedReplyList replies;
    zefOVTReply* reply = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 2, "Rejected");
    eftest::AddReject(*reply, "a");
    replies.Add(reply);
    ASSERT_TRUE(Apply(replies, "").IsOK());
    replies.DeleteAll();
    zpError err(0);
    EXPECT_TRUE(zefStatusMgr::RefreshFormSet(err, Entity(), mFed).IsError());
    // The error text must name the form set, so that a failure can be traced to it when an entity
    // holds several.
    EXPECT_NE(fvtest::ErrorText(err).find("form set FED"), std::string::npos) << fvtest::ErrorText(err);
}

// ---- applying replies ----

TEST_F(StatusManager, AddingOneReply)
{
    zpError err(0);
    // A payment reply makes nothing, not even the filing status.
    zefStatusMgr::AddReplyToEntity(err, Entity(), MakeReply(zefOVTReply::kStatus, "FED", 821));
    EXPECT_TRUE(err.IsOK());
    // The filing status object is created on demand, and a payment reply must not bring it into
    // being.
    EXPECT_EQ(Status(), nullptr);
    // Class 0 takes the form set's own class.
    Put(mState, "CAF", "CLASS", "621");
    zefStatusMgr::AddReplyToEntity(err, Entity(), MakeReply(zefOVTReply::kStatus, "ST", 0));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(Status()->GetHistory().GetCount(), 1);
    // The recorded reply itself carries the class: 0 was replaced by the 621 from the CAF form
    // before the reply entered the history.
    EXPECT_EQ(Status()->GetHistory().GetAt(0)->mClassID, 621);
    EXPECT_EQ(Status()->GetLastUpdateTime(), mNow);
    // A federal form set whose box is clear records nothing; the time is set.
    Put(mFed, "SUM", "EFILE", "");
    // The clock moves on by a minute, so the later check can tell a newly set update time from the
    // one left by the previous reply.
    mNow += 60;
    zefStatusMgr::AddReplyToEntity(err, Entity(), MakeReply(zefOVTReply::kStatus, "FED", 0));
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Status()->GetHistory().GetCount(), 1);
    EXPECT_EQ(Status()->GetLastUpdateTime(), mNow);
}

TEST_F(StatusManager, StatusDataClearsWhatItNoLongerVouchesFor)
{
    SetFiling("ST", 2, 0);
    zpError dcn(0);
    Status()->SetFormSetDCN(dcn, zpString("ST"), zpString("DCN1"));
    // 4 is the status MarkAllTransmitted gives. The CSM reply below names FED but does not change
    // its status, so the 4 is still there when the data has been applied.
    SetFiling("FED", 4, 0);
    zefOwnedReplyList replies;
    zefOVTReply* fed = MakeReply(zefOVTReply::kCSM, "FED", 0);
    fed->SetSSN(zpString("123456789"));
    replies.Add(fed);
    // Another taxpayer's record names ST.
    zefOVTReply* other = MakeReply(zefOVTReply::kStatus, "ST", 0);
    other->SetSSN(zpString("999999999"));
    replies.Add(other);
    // The call succeeds because one reply belongs to the taxpayer; that is enough for the clearing
    // to take place.
    ASSERT_TRUE(Apply(replies).IsOK());
    // ST is named by nobody of this taxpayer: cleared; FED was named, but its 4 was not moved: 0.
    const zefFSTStatus* st = Status()->FindFormSetStatusOther(zpString("ST"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->mStatus, 0u);
    EXPECT_TRUE(st->mDCN.IsEmpty());
    // A cleared status is written to the forms as "0", not as an empty text.
    EXPECT_EQ(Cell("STAT10"), "0");
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "0");
}

TEST_F(StatusManager, IncompleteOrForeignStatusDataClearsNothing)
{
    // In the first round the reply belongs to the taxpayer but is marked as contingency data; in
    // the second it belongs to somebody else. In neither may a form set be cleared just because no
    // reply names it.
    for (const bool contingency : {true, false}) {
        SetFiling("ST", 2, 0);
        zefOwnedReplyList replies;
        zefOVTReply* fed = MakeReply(zefOVTReply::kStatus, "FED", 0);
        fed->SetSSN(zpString(contingency ? "123456789" : "999999999"));
        fed->mContingencyFlag = contingency ? 1 : 0;
        replies.Add(fed);
        const zpError result = Apply(replies);
        // Contingency data is applied without an error, whereas data with no reply for this
        // taxpayer is reported as 11674.
        EXPECT_EQ(result.GetCode(), contingency ? 0 : 11674) << contingency;
        EXPECT_EQ(Status()->FindFormSetStatusOther(zpString("ST"))->mStatus, 2u) << contingency;
        // The update time is set in both rounds, even when the result is an error.
        EXPECT_EQ(Status()->GetLastUpdateTime(), mNow);
    }
}

TEST_F(StatusManager, FederalRepliesAmongStateRepliesAreMergedIntoThem)
{
    zefOwnedReplyList replies;
    // This reply carries the state's form set but a federal class and name. Its two rejects are to
    // be moved to the state replies on either side of it.
    zefOVTReply* federal = MakeReply(zefOVTReply::kStatus, "ST", 22);
    federal->SetStateName(zpString("FEDERAL return"));
    eftest::AddReject(*federal, "f");
    eftest::AddReject(*federal, "g");
    replies.Add(MakeReply(zefOVTReply::kStatus, "ST", 0));
    replies.Add(federal);
    replies.Add(MakeReply(zefOVTReply::kStatus, "ST", 0));
    zefOVTReply* kept = MakeReply(zefOVTReply::kStatus, "ST", 821);
    kept->SetStateName(zpString("federal"));
    replies.Add(kept);
    zpError err(0);
    ASSERT_TRUE(zefStatusMgr::MergeFederalReplies(err, replies).IsOK());
    // Four replies went in and the merged federal one is gone, which leaves three. Both replies of
    // class 0 now have its two rejects.
    ASSERT_EQ(replies.GetCount(), 3);
    for (uint16_t i : {uint16_t(0), uint16_t(1)}) {
        ASSERT_NE(replies.GetAt(i)->GetRejects(), nullptr) << i;
        EXPECT_EQ(replies.GetAt(i)->GetRejects()->GetCount(), 2) << i;
    }
    // The reply of class 821 is named "federal" as well but is a payment, so it is neither merged
    // nor removed.
    EXPECT_EQ(replies.GetAt(2)->mClassID, 821);
    replies.DeleteAll();
}

// ---- server responses ----

std::string Response(const std::string& kind, const std::string& formSet, const std::string& codes,
                     const std::string& extra = "")
{
    // Builds a response with a single reply: a header line with the fields, a date line, an empty
    // line, the code lines and the closing dashes. The text in extra goes directly behind the form
    // set and so has to bring its own semicolon.
    return "Reply: " + kind + ";sender=123456789;formset=" + formSet + extra + "\nDate: 02/20/2026\n\n" + codes +
           "----\n";
}

TEST_F(StatusManager, OnlyResponsesWhoseCodesAllPassAreApplied)
{
    // Codes 100 and 200 to 499 pass. The cases sit on both sides of each border: 101 and 199 fail,
    // 200 and 499 pass, 500 fails.
    const struct {
        uint16_t code;
        bool passes;
    } cases[] = {{0, false}, {100, true}, {101, false}, {199, false}, {200, true}, {499, true}, {500, false}};
    for (const auto& c : cases) {
        // The outputs start with values no case expects, which shows that they are set on success
        // too: last becomes 0 and the message empty.
        uint16_t accepted = 7, last = 7;
        zpString message("old");
        zpError err(0);
        const std::string text = Response("submit-tax", "FED", std::to_string(c.code) + " Code text\n");
        zefStatusMgr::CheckResponse(err, zpString(text.c_str()), accepted, message, &last);
        EXPECT_TRUE(err.IsOK()) << c.code << fvtest::ErrorText(err);
        EXPECT_EQ(accepted, c.passes ? 1 : 0) << c.code;
        EXPECT_EQ(last, c.passes ? 0 : c.code) << c.code;
        EXPECT_EQ(std::string(message.GetText()), c.passes ? "" : "Code text\n") << c.code;
    }
}

TEST_F(StatusManager, ANestedFailingCodeWritesNothing)
{
    // The outer reply passes with 250, but the reply nested below the three dashes carries 150.
    // One failing code anywhere refuses the whole response, and its code and text are the ones
    // reported.
    const std::string text = "Reply: status-volume;replies=1\nDate: a b\n\n250 fine\n---\n"
                             "Reply: status;sender=123456789;formset=FED\nDate: c d\n\n150 Not yet\n----\n";
    uint16_t accepted = 1, last = 0;
    zpString message;
    zpError err(0);
    zefStatusMgr::ApplyResponse(err, Entity(), zpString(text.c_str()), accepted, message, &last);
    // A refused response is not an error: err stays clear, and callers have to look at accepted.
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(last, 150);
    EXPECT_STREQ(message.GetText(), "Not yet\n");
    // The codes are checked before anything is applied, so neither a filing status nor a transmit
    // date has been made.
    EXPECT_EQ(Status(), nullptr);
    EXPECT_EQ(Get(mFed, "SUM", "XMIT"), "");
}

TEST_F(StatusManager, AResponseWritesPostmarksDatesAndStatuses)
{
    // The second reply of a form set is its payment.
    Put(mState, "SEFPAYMT", "SEF", "X", 1);
    Put(mState, "SEFPAYMT", "EFECLASS", "821", 1);
    // Three replies on one level, separated by two dashes: a federal filing, a validation check
    // for ST and a second ST reply that counts as its payment.
    const std::string text = "Reply: submit-tax;sender=123456789;formset=FED\nDate: 02/20/2026\n\n250 Received\n--\n"
                             "Reply: validation-check;sender=123456789;formset=ST\nDate: 02/21/2026\n\n250 Checked\n--\n"
                             "Reply: submit-tax;sender=123456789;formset=ST\nDate: 02/22/2026\n\n250 Paid\n----\n";
    uint16_t accepted = 0;
    zpString message;
    zpError err(0);
    zefStatusMgr::ApplyResponse(err, Entity(), zpString(text.c_str()), accepted, message);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(Get(mFed, "SUM", "POSTMK"), "02/20/2026");
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "1");
    EXPECT_NE(Get(mFed, "SUM", "XMIT"), "");
    // The validation check writes its postmark and no status; the payment reply takes class 0.
    EXPECT_EQ(Get(mState, "CAF", "POSTMK"), "02/22/2026");
    // The payment reply dates the row prepared above, the one with class 821 and no transmit date.
    EXPECT_NE(Get(mState, "SEFPAYMT", "STTRDATE", 1), "");
    ASSERT_NE(Status(), nullptr);
    // All three replies enter the history, the validation check included, although it sets no
    // status.
    EXPECT_EQ(Status()->GetHistory().GetCount(), 3);
}

TEST_F(StatusManager, AValidationCheckWritesPostmarkAndTransmitDateButNoStatus)
{
    const std::string text = Response("validation-check", "FED", "250 Checked\n");
    uint16_t accepted = 0;
    zpString message;
    zpError err(0);
    ASSERT_TRUE(zefStatusMgr::ApplyResponse(err, Entity(), zpString(text.c_str()), accepted, message).IsOK());
    EXPECT_EQ(accepted, 1);
    // The postmark is the text of the response's date line.
    EXPECT_EQ(Get(mFed, "SUM", "POSTMK"), "02/20/2026");
    EXPECT_NE(Get(mFed, "SUM", "XMIT"), "");
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "");
    ASSERT_NE(Status(), nullptr);
    EXPECT_EQ(Status()->GetHistory().GetCount(), 1);
}

TEST_F(StatusManager, StateOnlyFilingIsSkippedWithoutAClass)
{
    // The order matters, since both rounds use the same entity: the empty class comes first, while
    // no filing status exists, and the second round with class 111 then creates one.
    for (const char* classText : {"", "111"}) {
        Put(mState, "CAF", "CLASS", classText);
        const std::string text = Response("submit-tax", "ST", "250 State-Only filing\n");
        uint16_t accepted = 0;
        zpString message;
        zpError err(0);
        zefStatusMgr::ApplyResponse(err, Entity(), zpString(text.c_str()), accepted, message);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // The first extension group's transmission date column.
        EXPECT_EQ(Cell("XMIT14").empty(), *classText == '\0') << classText;
        EXPECT_EQ(Cell("XMIT13"), "") << classText;
        EXPECT_EQ(Status() != nullptr, *classText != '\0') << classText;
    }
}

TEST_F(StatusManager, TheCheckForCodeSevenLooksAtTheTopLevelOnly)
{
    // The outer reply has code 7 and the nested one 9. The check for 7 accepts, so the 9 was not
    // looked at. The check for 6 fails on the same text and returns the outer reply's message.
    const std::string text = "Reply: status-volume;replies=1\nDate: a b\n\n7 fine\n---\n"
                             "Reply: status;sender=5\nDate: c d\n\n9 nested\n----\n";
    uint16_t accepted = 0;
    zpString message;
    zpError err(0);
    zefStatusMgr::CheckResponseForCode7(err, zpString(text.c_str()), accepted, message);
    EXPECT_EQ(accepted, 1);
    zefStatusMgr::CheckResponseForCode6(err, zpString(text.c_str()), accepted, message);
    EXPECT_EQ(accepted, 0);
    EXPECT_STREQ(message.GetText(), "fine\n");
}

// ---- status texts and files ----

TEST_F(StatusManager, StatusTextsAndFilesThatHoldNoReply)
{
    zefOwnedReplyList replies;
    zpError err(0);
    // A well-formed reply set without replies counts as no data and gives 11674, like a status
    // file that does not exist.
    EXPECT_EQ(zefStatusMgr::ReadStatusText(err, zpString("[0][NO][0][1][NO]"), replies).GetCode(), 11674);
    const zosPath missing(err, fvtest::FrameworkPath(mFolder + "/no-such-status.txt").c_str());
    EXPECT_EQ(zefStatusMgr::ReadStatusFile(err, missing, replies).GetCode(), 11674);
    // The filtered read treats a file that does not exist differently: no error and an empty list,
    // so its callers have to look at the count.
    EXPECT_EQ(zefStatusMgr::ReadStatusFileFiltered(err, missing, replies, zefOVTReply::kCSM, zpString("1")).GetCode(),
              0);
    EXPECT_EQ(replies.GetCount(), 0);
}

// The dash and the blank are removed, so "12-345 6789" becomes "123456789" and can be compared
// with the SSN in the replies.
TEST_F(StatusManager, TheTaxpayerKeyIsTheFederalIdentificationNumberLettersAndDigitsOnly)
{
    Put(mFed, "SUM", "EIN", "12-345 6789");
    zpString key("old");
    zpError err(0);
    ASSERT_TRUE(zefStatusMgr::GetFederalTaxID(err, Entity(), key).IsOK()) << fvtest::ErrorText(err);
    EXPECT_STREQ(key.GetText(), "123456789");
}

// ---- updating from a status text ----

TEST_F(StatusManager, AStatusTextIsReadBackIntoRecords)
{
    const zpString text = eftest::StatusText({{"FED", "123456789", 250, 4, "Accepted", "DCN12345678901", "03/09/2026"},
                                              {"ST", "", 251, 2, "Rejected"}});
    zefOwnedReplyList replies;
    zpError err(0);
    ASSERT_TRUE(zefStatusMgr::ReadStatusText(err, text, replies).IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(replies.GetCount(), 2);
    EXPECT_EQ(replies.GetAt(0)->GetFormSet(), "FED");
    EXPECT_EQ(replies.GetAt(0)->GetDCN(), "DCN12345678901");
    EXPECT_TRUE(replies.GetAt(0)->IsAcceptance());
    EXPECT_EQ(replies.GetAt(0)->GetAuthorityDate().GetJulianDay(), Day(3, 9, 2026).GetJulianDay());
    // The second entry gives no SSN, and the field comes back empty instead of failing the read;
    // such a reply fits every taxpayer.
    EXPECT_TRUE(replies.GetAt(1)->GetSSN().IsEmpty());
    replies.DeleteAll();
    // A damaged reply set is no record.
    EXPECT_NE(zefStatusMgr::ReadStatusText(err, zpString("[1][NO][1][1][NO]0garbage"), replies).GetCode(), 0);
    EXPECT_EQ(replies.GetCount(), 0);
}

TEST_F(StatusManager, UpdatingAppliesTheFederalTaxpayersRepliesAndRefreshesTheForms)
{
    // The taxpayer is not passed to UpdateStatus; it is taken from this field, and without its
    // dash the number equals the SSN of the first reply below.
    Put(mFed, "SUM", "EIN", "12-3456789");
    zpError err(0);
    zefStatusMgr::AddReplyToEntity(err, Entity(), MakeReply(zefOVTReply::kStatus, "FED", 0));
    ASSERT_EQ(Status()->GetHistory().GetCount(), 1);
    const zpString text = eftest::StatusText({{"FED", "123456789", 250, 4, "Accepted", "DCN12345678901", "03/09/2026"},
                                              {"FED", "999999999", 250, 2, "Someone else"}});
    // The outputs start at 7 and "old", so the zeros and the empty message show that an update
    // that succeeds resets them.
    uint16_t flag = 7, code = 7;
    zpString message("old");
    ASSERT_TRUE(zefStatusMgr::UpdateStatus(err, Entity(), text, flag, message, &code).IsOK())
        << fvtest::ErrorText(err);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(message.IsEmpty());
    // The earlier reply was archived; the taxpayer's one recorded.
    EXPECT_EQ(Status()->GetArchive().GetCount(), 1);
    // The text held two FED replies, but the one for 999999999 belongs to another taxpayer and is
    // left out.
    EXPECT_EQ(Status()->GetHistory().GetCount(), 1);
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "2");
    EXPECT_EQ(Get(mFed, "SUM", "DCN"), "DCN12345678901");
    EXPECT_EQ(Get(mFed, "SUM", "ACC"), "03/09/2026");
}

TEST_F(StatusManager, ABusyServerArchivesAndRecordsNothing)
{
    zpError err(0);
    zefStatusMgr::AddReplyToEntity(err, Entity(), MakeReply(zefOVTReply::kStatus, "FED", 0));
    const zpString text = eftest::StatusText({{"FED", "", 504, 0, "Try later"}});
    uint16_t flag = 0, code = 0;
    zpString message;
    // A busy server is not an error for the caller: the call succeeds, and the flag, the code and
    // the message tell what happened.
    ASSERT_TRUE(zefStatusMgr::UpdateStatus(err, Entity(), text, flag, message, &code).IsOK());
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(code, 504);
    EXPECT_STREQ(message.GetText(), "Try later\n");
    // The earlier reply was archived before the answer was judged, so the history is empty
    // although no new reply came in.
    EXPECT_EQ(Status()->GetHistory().GetCount(), 0);
    EXPECT_EQ(Status()->GetArchive().GetCount(), 1);
    // The form still shows the status of the earlier reply, as the archiving does not touch it.
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "1");
}

// The reject table has three rows and the reply brings four rejects. The fourth stops the refresh
// with error 5, while the three rows already filled stay written.
TEST_F(StatusManager, MoreRejectsThanTableRowsStopTheRefreshWithError5)
{
    zefOwnedReplyList replies;
    zefOVTReply* reply = MakeReply(zefOVTReply::kStatus, "FED", 0, 1, 2, "Rejected");
    for (const char* tag : {"a", "b", "c", "d"})
        eftest::AddReject(*reply, tag);
    replies.Add(reply);
    ASSERT_TRUE(Apply(replies, "").IsOK());
    replies.DeleteAll();
    zpError err(0);
    EXPECT_EQ(zefStatusMgr::RefreshFormSet(err, Entity(), mFed).GetCode(), 5);
    EXPECT_NE(fvtest::ErrorText(err).find("form set FED"), std::string::npos) << fvtest::ErrorText(err);
    // The table's three rows hold the first three; none is written past them.
    EXPECT_EQ(Get(mFed, "REJ", "R6", 3), "cE");
    EXPECT_EQ(Get(mFed, "REJ", "R6", 4), "");
}

TEST_F(StatusManager, AStatusFileIsReadFilteredAndApplied)
{
    const zpString text = eftest::StatusText({{"FED", "123456789", 250, 4, "Accepted", "DCN12345678901"},
                                              {"ST", "999999999", 251, 2, "Rejected"}});
    const std::string file = mFolder + "/status.txt";
    {
        // The block closes the stream, so the text is completely on disk before the manager reads
        // the file.
        std::ofstream out(file, std::ios::binary);
        out.write(text.GetText(), std::streamsize(text.GetLength()));
    }
    zpError err(0);
    const zosPath path(err, fvtest::FrameworkPath(file).c_str());
    zefOwnedReplyList replies;
    ASSERT_TRUE(zefStatusMgr::ReadStatusFile(err, path, replies).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(replies.GetCount(), 2);
    // The same list is used again. It held two replies and ends with the one that fits the kind
    // and the SSN, so the read replaces the old contents.
    ASSERT_TRUE(zefStatusMgr::ReadStatusFileFiltered(err, path, replies, zefOVTReply::kStatus, zpString("123456789"))
                    .IsOK());
    ASSERT_EQ(replies.GetCount(), 1);
    EXPECT_EQ(replies.GetAt(0)->GetFormSet(), "FED");
    ASSERT_TRUE(zefStatusMgr::ApplyStatusFile(err, Entity(), path, zpString("123456789")).IsOK())
        << fvtest::ErrorText(err);
    EXPECT_EQ(Code("FED"), 2u);
    // Applying the file also brings the forms up to date, without a separate refresh call.
    EXPECT_EQ(Get(mFed, "SUM", "STATUS"), "2");
    // The same data as a text, for another taxpayer: nothing of this return is recorded.
    EXPECT_EQ(zefStatusMgr::ApplyStatusText(err, Entity(), text, zpString("555555555")).GetCode(), 11674);
    EXPECT_EQ(Code("FED"), 2u);
}

}  // namespace
