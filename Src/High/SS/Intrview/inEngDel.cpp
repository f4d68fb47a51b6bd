// zinEngine: the deletions a topic asks for (forms, records, topic data, empty
// forms and rows), the user's confirmation of them, opening records and the
// parameters of an import to a target.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inIIMEvH.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtStmt.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Deletes or opens what topic statements name, and asks the question that can precede a deletion.
// A statement that must ask stores its start offset, shows a nested dialog and suspends;
// ApplyDeletionConfirmation records the answer and ReexecuteConfirmedStatement runs the statement
// again, now past the question. RequestDeletion is a second way in: it keeps a clone of one
// record, and the answer itself leads to DeleteControlRecord. Both ways share mConfirmPosition and
// mConfirmPending. FindTopicAfterReturn chooses the next topic from mSaved, the statement embedded
// in a deletion.
static const char kThisFile[] = "Src/High/SS/Intrview/inEngine";

namespace {

// Confirmation texts stay below this many characters.
constexpr size_t kConfirmLimit = 256;

// The context holds the array's id as words, while the form and table calls take a zctFormID.
// Eight bytes are copied as they lie in memory, so an id made here equals one made by TableID from
// the same eight characters.
zctFormID ArrayID(const zpcFormRecordContext::FieldArrayID& words)
{
    char chars[8];
    std::memcpy(chars, words.data(), sizeof chars);
    zctFormID id;
    id.SetRaw(chars);
    return id;
}

// Sets has only when the address names a table and the name is not blank. The buffer starts as
// spaces, so characters that GetTableID leaves unwritten count as blanks.
zctFormID TableID(const zpcAttTableAddress& table, bool& has)
{
    char chars[8];
    std::memset(chars, ' ', sizeof chars);
    has = table.GetTableID(chars) != 0;
    zctFormID id;
    id.SetRaw(chars);
    has = has && !id.IsBlank();
    return id;
}

// Appends one form's line and its children's lines; false once the text is full.
bool AppendFormLines(zpError& rError, zccForm* form, size_t indent, std::string& text)
{
    zpString title;
    form->GetFullTitle(rError, title, false, false);
    // False stands for an error as well as for a full text; callers tell the two apart by rError.
    if (rError.IsError())
        return false;
    const size_t length = std::strlen(title.GetText());
    // Six characters beyond indent and title are reserved, the length of the dotted line with its
    // newline. With 200 characters present and an indent of 6, a title of 43 still goes in (255 is
    // below 256), while one of 44 is replaced by the dots.
    if (text.size() + indent + length + 6 >= kConfirmLimit) {
        text += ". . .\n";
        return false;
    }
    text.append(indent, ' ');
    text += title.GetText();
    text += '\n';
    // Each level stands six columns further in, so a grandchild starts at column 12. A false from
    // below is passed on at once, which also ends the lines of the remaining siblings. Children
    // that are not a zccForm are passed over.
    for (uint16_t i = 0; i < form->GetChildCount(); ++i)
        if (auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i)))
            if (!AppendFormLines(rError, child, indent + 6, text))
                return false;
    return true;
}

// The interview's own deletions take the items of what they delete at once: none waits for the
// engine to leave it. The process control the manager reports to hears it too.
class InactiveWhileDeleting {
public:
    // Neither pointer is owned, and both may be null; what they point to must outlive the scope.
    InactiveWhileDeleting(zinPCM* pcm, zinInterviewItemManager* manager)
        : mPCM(pcm), mListener(manager ? manager->GetPCM() : nullptr)
    {
        if (mPCM)
            mPCM->SetActive(0);
        if (mListener)
            mListener->SetActive(0);
    }
    // Runs on every way out of the scope, errors included. It sets 1 without knowing the earlier
    // state, so these scopes must not be nested: the inner one would reactivate the process
    // control while the outer one still deletes.
    ~InactiveWhileDeleting()
    {
        if (mPCM)
            mPCM->SetActive(1);
        if (mListener)
            mListener->SetActive(1);
    }
    // A copy would reactivate at its own end, while the scope it was copied from still deletes.
    InactiveWhileDeleting(const InactiveWhileDeleting&) = delete;
    InactiveWhileDeleting& operator=(const InactiveWhileDeleting&) = delete;

private:
    zinPCM* mPCM;
    zinItemManagerListener* mListener;
};

}  // namespace

// Stops at the first form that fails or does not fit and returns the text gathered so far. After
// an error that text is not shown, since ShowConfirmation tests rError first.
std::string zinEngine::FormatConfirmationFormList(zpError& rError, const std::vector<zccForm*>& forms)
{
    std::string text;
    for (zccForm* form : forms)
        if (rError.IsError() || !AppendFormLines(rError, form, 0, text))
            break;
    return text;
}

std::string zinEngine::FormatConfirmationRowList(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        // Five characters are kept free: two for the comma and space, three for the dots. A
        // shortened list therefore has at most 255 characters and reads like "North, South...",
        // with the dots right after the last name taken. A first name that is too long by itself
        // leaves just the dots.
        if (text.size() + 5 + name.size() >= kConfirmLimit) {
            text += "...";
            break;
        }
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

// The position is where the run goes back to after the answer: a deletion statement passes its own
// start, RequestDeletion the start of the dialog. The callers here pass 59, 60 or 62 as the kind,
// which is the kind of the deleting statement. The result is kSuspend once the question was handed
// over without an error.
int zinEngine::ShowConfirmation(zpError& rError, const std::string& text, uint8_t kind,
                                const zccFormFieldAddress* field, uint32_t position)
{
    if (rError.IsError())
        return kFailed;
    mConfirmPosition = position;
    // Set before the nested run, because ApplyDeletionConfirmation ignores an answer while this is
    // 0.
    mConfirmPending = 1;
    zpString shown;
    rError = shown.Assign(text);
    if (rError.IsError())
        return kFailed;
    // The question is a nested interview of one dialog answered "Yes" or "No".
    std::unique_ptr<zinQASequence> sequence(new (std::nothrow) zinQASequence(GetFormSet()));
    if (!sequence) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the confirmation");
        return kFailed;
    }
    sequence->AddDeleteConfirmation(rError, shown, kind, field);
    uint16_t suspended = 0;
    // The callee owns the sequence from here on, also when it fails. With a process control it
    // stores the cursor in the top frame first, so the frame can be resumed after the question.
    RunQASequenceNested(rError, sequence.release(), suspended);
    return rError.IsError() ? kFailed : kSuspend;
}

// True means that the answer closed a deletion set up by RequestDeletion. False covers the rest:
// an earlier error, no pending question, a refusal, or a confirmation whose statement has still to
// run again.
bool zinEngine::ApplyDeletionConfirmation(zpError& rError, bool confirmed)
{
    if (rError.IsError() || !mConfirmPending)
        return false;
    // Moving the record out empties mControlDeletion at once, so it serves a single answer even if
    // the deletion fails.
    if (std::unique_ptr<zpcFormRecordContext> record = std::move(mControlDeletion)) {
        if (confirmed)
            DeleteControlRecord(rError, *record, mControlDeletionCode);
        // The run returns to the dialog whether or not the record was deleted. The seek must come
        // before ClearDeletionState, which sets the position to 0.
        if (mStatements)
            mStatements->SeekTo(mConfirmPosition);
        ClearDeletionState();
        return true;
    }
    // Confirmed, the statement runs again from its start at the next step (ReexecuteConfirmedStatement).
    mDeletionConfirmed = confirmed ? 1 : 0;
    mConfirmPending = 0;
    if (!confirmed)
        mConfirmPosition = 0;
    return false;
}

// Runs the confirmed statement while mDeletionConfirmed is still 1; that flag is what takes the
// statement past its question. AfterDeletion clears it when the deletion is through. The kind is
// an output and keeps its value when nothing was confirmed.
int zinEngine::ReexecuteConfirmedStatement(zpError& rError, uint8_t& kind)
{
    if (rError.IsError())
        return kFailed;
    if (!mDeletionConfirmed || !mStatements)
        return kContinue;
    mStatements->SeekTo(mConfirmPosition);
    // At the end of the list there is nothing to run again.
    if (!mStatements->PeekKind(kind))
        return kContinue;
    std::unique_ptr<zpcAttStatementBase> statement(CreateStatement(kind));
    if (!statement) {
        rError = zpCodedError(3, kThisFile, __LINE__, "the statement confirmed cannot be made");
        return kFailed;
    }
    if (!mStatements->GetNext(rError, *statement) || rError.IsError()) {
        if (rError.IsOK())
            rError = zpCodedError(4, kThisFile, __LINE__, "no statement at the confirmed position");
        return kFailed;
    }
    // The usual run cycle is bypassed here, so the current kind is set by hand; CreateTopicFrame
    // derives the entry direction of a new topic from it.
    mCurrentKind = kind;
    mResult = ExecuteStatement(rError, *statement);
    return rError.IsError() ? kFailed : mResult;
}

bool zinEngine::RequestDeletion(zpError& rError, uint8_t code, const zpString& text,
                                const zccFormFieldAddress& field, const zpcFormRecordContext& record)
{
    zinActivationFrame* top = TopFrame();
    // Accepts just the codes for a row (59) and a form (60), and refuses while another question is
    // pending, whose position and record would otherwise be overwritten.
    if (rError.IsError() || !top || !mStatements || (code != 59 && code != 60) || mConfirmPending)
        return false;
    // The deletion waits for the answer, so the engine keeps its own clone of the record and does
    // not depend on the caller's.
    mControlDeletion.reset(record.Clone(rError));
    if (!mControlDeletion || rError.IsError()) {
        mControlDeletion.reset();
        if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the record to delete");
        return false;
    }
    mControlDeletionCode = code;
    // The position is that of the dialog statement, not of a deletion statement: there is nothing
    // to run again, and the dialog is the place to continue. On failure the record and the pending
    // mark are taken back, so that a later request is not refused.
    if (ShowConfirmation(rError, text.GetText(), code, &field, top->GetDialogPosition()) == kFailed) {
        mControlDeletion.reset();
        mConfirmPending = 0;
        return false;
    }
    return true;
}

// Code 60 removes the whole form and any other code one row of its table. A form that no longer
// exists, or a record without a table or row number, ends the call without an error.
void zinEngine::DeleteControlRecord(zpError& rError, const zpcFormRecordContext& record, uint8_t code)
{
    zccForm* form = record.FindForm(rError);
    if (!form || rError.IsError())
        return;
    const InactiveWhileDeleting inactive(mPCM, mManager);
    if (code == 60) {
        form->Delete(rError);
        return;
    }
    if (!record.GetCount() || !record.GetRecordNumber())
        return;
    const auto arrayID = ArrayID(*record.GetAt(0));
    // The table is looked up before the row goes, because the event handler is told about the
    // table afterwards.
    zccTable* table = form->GetTableOfArrayByID(rError, arrayID);
    if (rError.IsOK())
        form->DeleteRowByArrayID(rError, arrayID, record.GetRecordNumber());
    if (zinInterviewItemManagerEventHandler* handler = mManager ? mManager->GetEventHandler() : nullptr)
        if (table && rError.IsOK())
            rError = handler->HandleDeleteOfRecord(table, 0);
}

// Keeps a copy of the statement embedded in the deletion, for example a done or a jump up, which
// FindTopicAfterReturn reads. True with an empty mSaved means that the deletion carried none.
bool zinEngine::SaveStatementCopy(zpError& rError, const zinAttDeleteStatementBase& statement)
{
    mSaved.reset();
    const uint8_t* carried = statement.GetEmbeddedStatement();
    if (rError.IsError() || !carried)
        return rError.IsOK();
    // The bytes go into a member, so the data handed to SetData outlasts this call as mSaved does.
    // Their first byte is the kind, so an embedded statement must be at least one byte long.
    mSavedBytes.assign(carried, carried + statement.GetEmbeddedLength());
    std::unique_ptr<zpcAttStatementBase> made(CreateStatement(mSavedBytes[0]));
    if (!made) {
        rError = zpCodedError(3, kThisFile, __LINE__, "the statement a deletion carries cannot be made");
        return false;
    }
    made->SetData(mSavedBytes.data(), uint32_t(mSavedBytes.size()));
    mSaved = std::move(made);
    return true;
}

// Resets the question's state only; mControlDeletion and mSaved are dropped separately by the
// callers that need it.
void zinEngine::ClearDeletionState()
{
    mConfirmPosition = 0;
    mConfirmPending = 0;
    mDeletionConfirmed = 0;
}

int zinEngine::AfterDeletion(zpError& rError)
{
    // The statement that asked has now run again.
    ClearDeletionState();
    mSaved.reset();
    if (rError.IsError())
        return kFailed;
    // A deletion can leave the engine without a topic item. Then nothing is left to continue with,
    // and the run ends.
    return CurrentTopicItem() ? kContinue : kFinished;
}

// Runs up to twice for one statement: the first pass collects the forms and asks, the second
// collects them anew and deletes. The cast relies on ExecuteStatement, which comes here for kind
// 60 alone.
int zinEngine::DeleteForm(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttDeleteFormStatement&>(base);
    zpcAttFormAddress element;
    if (!statement.GetFormAddress(element))
        return kContinue;
    zinInterviewItem* item = CurrentTopicItem();
    zpcFormAddressList addresses;
    BindEvaluator().CollectFormAddresses(rError, item ? item->GetContextAddress() : nullptr, element, addresses,
                                         item ? item->GetRecordNumber() : 0);
    std::vector<zccForm*> forms;
    std::vector<zccFormAddress*> existing;
    for (auto& address : addresses) {
        if (rError.IsError())
            break;
        if (zccForm* form = address->FindForm(rError)) {
            existing.push_back(address.get());
            forms.push_back(form);
        }
    }
    if (rError.IsError())
        return kFailed;
    // Without an existing form there is nothing to ask about, so the question is skipped as well.
    if (forms.empty())
        return kContinue;
    if (statement.GetAskFirst() && !mDeletionConfirmed) {
        const uint32_t position = GetStatementPosition(rError);
        const std::string text = FormatConfirmationFormList(rError, forms);
        const zccFormFieldAddress field(*existing.front());
        return ShowConfirmation(rError, text, 60, &field, position);
    }
    if (!SaveStatementCopy(rError, statement))
        return kFailed;
    // Found again each time: a form listed after its parent goes with it.
    {
        const InactiveWhileDeleting inactive(mPCM, mManager);
        // The list is worked from its end, and the pointers in forms are not used any more, since
        // deleting one form may have removed another. A form that is gone is simply not found.
        for (auto it = existing.rbegin(); it != existing.rend() && rError.IsOK(); ++it)
            if (zccForm* form = (*it)->FindForm(rError))
                form->Delete(rError);
    }
    return AfterDeletion(rError);
}

int zinEngine::DeleteRecord(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttDeleteRecordStatement&>(base);
    zpcAttTableAddress table;
    if (!statement.GetTableAddress(table))
        return kContinue;
    zinInterviewItem* item = CurrentTopicItem();
    std::vector<std::unique_ptr<zpcFormRecordContext>> records;
    BindEvaluator().CollectRecordContexts(rError, item ? item->GetContextAddress() : nullptr, table, records,
                                          item ? item->GetRecordNumber() : 0, 0, nullptr, false, false);
    if (rError.IsError())
        return kFailed;
    // Only rows that name a table and a row of an existing form.
    std::vector<std::pair<zccForm*, const zpcFormRecordContext*>> rows;
    // The pairs point into records, which therefore has to live until the rows are deleted.
    for (const auto& record : records) {
        if (!record->GetCount() || !record->GetRecordNumber())
            continue;
        zccForm* form = record->FindForm(rError);
        if (rError.IsError())
            return kFailed;
        if (form)
            rows.emplace_back(form, record.get());
    }
    if (rows.empty())
        return kContinue;
    if (statement.GetAskFirst() && !mDeletionConfirmed) {
        const uint32_t position = GetStatementPosition(rError);
        std::vector<std::string> names;
        for (const auto& [form, record] : rows) {
            zpString title;
            if (zccTable* found = form->GetTableOfArrayByID(rError, ArrayID(*record->GetAt(0))))
                found->GetRecordTitle(rError, title, record->GetRecordNumber());
            if (rError.IsError())
                return kFailed;
            // A row whose table is not found still adds an empty name, so the list keeps one entry
            // for each row.
            names.emplace_back(title.GetText());
        }
        // The first row's form, its table's field and its row number.
        const zpcFormRecordContext& first = *rows.front().second;
        zccFormFieldAddress field(*first.GetFormAddress());
        zccTable* found = rows.front().first->GetTableOfArrayByID(rError, ArrayID(*first.GetAt(0)));
        if (found && rError.IsOK())
            field.SetFieldNumber(rError, found->GetFirstField(), first.GetRecordNumber());
        if (rError.IsError())
            return kFailed;
        return ShowConfirmation(rError, FormatConfirmationRowList(names), 59, &field, position);
    }
    if (!SaveStatementCopy(rError, statement))
        return kFailed;
    {
        const InactiveWhileDeleting inactive(mPCM, mManager);
        std::vector<zccTable*> tables;
        // Rows go from last to first because the rows below a deleted one move up. With rows 2 and
        // 5, deleting 2 first would turn row 5 into row 4, and the stored number 5 would hit
        // another row.
        for (auto it = rows.rbegin(); it != rows.rend() && rError.IsOK(); ++it) {
            const auto arrayID = ArrayID(*it->second->GetAt(0));
            zccTable* table = it->first->GetTableOfArrayByID(rError, arrayID);
            // Several rows often share a table; it is noted once, so the handler is called once
            // for it.
            if (table && rError.IsOK() && std::find(tables.begin(), tables.end(), table) == tables.end())
                tables.push_back(table);
            if (rError.IsOK())
                it->first->DeleteRowByArrayID(rError, arrayID, it->second->GetRecordNumber());
        }
        // The manager hears of each table once all its rows went, so that the empty pending records
        // it drops move no row still to be deleted.
        if (zinInterviewItemManagerEventHandler* handler = mManager ? mManager->GetEventHandler() : nullptr)
            for (zccTable* table : tables)
                if (rError.IsOK())
                    rError = handler->HandleDeleteOfRecord(table, 0);
    }
    // Rows moved up: the topic asked for beforehand is started on the rows as they now stand.
    if (std::unique_ptr<zinTopicAddress> load = std::move(mTopicToLoad); load && rError.IsOK()) {
        if (zinInterviewItem* next = FindItemAt(rError, *load); next && rError.IsOK()) {
            // Kind 56 is a done statement. CreateTopicFrame then gives the topic the entry
            // direction it would have after a done.
            SetCurrentStatementKind(56);
            StartTopicItem(rError, next);
        }
    }
    return AfterDeletion(rError);
}

int zinEngine::DeleteTopicData(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttDeleteTopicDataStatement&>(base);
    zinAttTopicAddress address;
    if (!statement.GetTopicAddress(address) || !mManager)
        return kContinue;
    zinInterviewItem* target = FindItem(rError, address);
    if (rError.IsError())
        return kFailed;
    if (!target)
        return kContinue;
    // The question shows the topic's title and names no field. After a confirmation the topic is
    // looked up again from its address.
    if (statement.GetAskFirst() && !mDeletionConfirmed) {
        const uint32_t position = GetStatementPosition(rError);
        return ShowConfirmation(rError, target->GetTitle().GetText(), 62, nullptr, position);
    }
    if (!SaveStatementCopy(rError, statement))
        return kFailed;
    mManager->ClearItemData(rError, target);
    return AfterDeletion(rError);
}

int zinEngine::DeleteEmptyForms(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttDeleteEmptyFormsStatement&>(base);
    zpcAttFormAddress element;
    if (!statement.GetFormAddress(element))
        return kContinue;
    zinInterviewItem* item = CurrentTopicItem();
    // With the option set, no context address is passed, so the addresses are not taken relative
    // to the running topic.
    const bool absolute = statement.GetOption() != 0;
    zpcFormAddressList addresses;
    BindEvaluator().CollectFormAddresses(rError, item && !absolute ? item->GetContextAddress() : nullptr, element,
                                         addresses, item ? item->GetRecordNumber() : 0);
    if (rError.IsError())
        return kFailed;
    // The topic's own form and the forms above it stay.
    std::vector<const zccForm*> kept;
    if (item && item->GetContextAddress()) {
        zccFormAddress context(*item->GetContextAddress());
        for (const zccForm* form = context.FindForm(rError); form; form = form->GetParentForm())
            kept.push_back(form);
    }
    // This works from the end and looks each form up again, so a form that went with its parent is
    // passed over. No question is asked here and no statement is saved.
    for (auto it = addresses.rbegin(); it != addresses.rend() && rError.IsOK(); ++it) {
        zccForm* form = (*it)->FindForm(rError);
        if (!form || rError.IsError() || std::find(kept.begin(), kept.end(), form) != kept.end())
            continue;
        // Child forms count: a form goes only when its whole tree holds nothing.
        if (zpcIsFormTreeEmpty(rError, form, 1) && rError.IsOK())
            form->Delete(rError);
    }
    return rError.IsError() ? kFailed : kContinue;
}

// Deletes no row itself: it finds the table and the row to spare, and the event handler drops the
// empty pending records. Without a manager or handler nothing happens.
int zinEngine::DeleteEmptyRecords(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttDeleteEmptyRecordsStatement&>(base);
    zpcAttTableAddress table;
    zpcAttFormAddress element;
    if (!statement.GetTableAddress(table) || !table.GetFormAddress(element))
        return kContinue;
    bool hasTable = false;
    const zctFormID arrayID = TableID(table, hasTable);
    zccFormAddress address;
    address.SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, BindEvaluator(), element, address, false);
    zccForm* form = rError.IsOK() ? address.FindForm(rError) : nullptr;
    if (rError.IsError())
        return kFailed;
    if (!form || !hasTable)
        return kContinue;
    // The row the running topic is about stays even when empty, in its own table only.
    uint16_t spared = 0;
    if (zinInterviewItem* item = CurrentTopicItem())
        if (item->GetContextAddress()) {
            bool namesTable = false;
            for (uint16_t i = 0; i < item->GetContextLevelCount() && !namesTable; ++i)
                namesTable = ArrayID(*item->GetContextLevelAt(i)) == arrayID;
            // The row number belongs to the innermost context, so it may be spared only if the
            // topic's context names this very table in this very form. Otherwise spared stays 0
            // and no row is exempt.
            zccFormAddress context(*item->GetContextAddress());
            if (namesTable && context.FindForm(rError) == form)
                spared = item->GetRecordNumber();
        }
    // The rows the interview opened and left empty go, with their items.
    zccTable* rows = rError.IsOK() ? form->GetTableOfArrayByID(rError, arrayID) : nullptr;
    if (zinInterviewItemManagerEventHandler* handler = mManager ? mManager->GetEventHandler() : nullptr)
        if (rows && rError.IsOK())
            rError = handler->HandleDeleteOfRecord(rows, spared);
    return rError.IsError() ? kFailed : kContinue;
}

int zinEngine::OpenRecord(zpError& rError, zpcAttStatementBase& base)
{
    auto& statement = static_cast<zinAttOpenRecordStatement&>(base);
    zpcAttTableAddress table;
    zpcAttFormAddress element;
    if (!statement.GetTableAddress(table) || !table.GetFormAddress(element))
        return kContinue;
    bool hasTable = false;
    const zctFormID arrayID = TableID(table, hasTable);
    zccFormAddress address;
    address.SetFormSet(mFormSet);
    zpcMakeFormAddress(rError, BindEvaluator(), element, address, false);
    zccForm* form = rError.IsOK() ? address.FindOrCreateForm(rError, true) : nullptr;
    if (rError.IsError())
        return kFailed;
    if (!form || !hasTable)
        return kContinue;
    zccTable* rows = form->GetTableOfArrayByID(rError, arrayID);
    zpcAttValue rowValue;
    uint16_t index = 1;
    // An address without a row value means row 1. A value that comes out as 0 opens nothing.
    if (rError.IsOK() && table.GetRowValue(rowValue)) {
        zpcGenericValue value;
        Evaluate(rError, rowValue, value);
        index = rError.IsOK() ? uint16_t(value.GetShort(1)) : 0;
    }
    if (rError.IsError())
        return kFailed;
    if (!rows || index == 0)
        return kContinue;
    // Rows up to the index are made; the last one made is the one opened.
    const uint16_t count = rows->GetLastUsedRow(true);
    // With 3 used rows and index 5, two records are inserted from row 4 on, and row 5 is opened.
    // With index 2 nothing is inserted.
    if (index > count)
        rows->InsertRecords(rError, uint16_t(count + 1), uint16_t(index - count), nullptr);
    zccRecord* record = rError.IsOK() ? rows->GetRecord(rError, index) : nullptr;
    // An empty record the interview opened gets its items now, as a pending record of the manager.
    zinInterviewItemManagerEventHandler* handler = mManager ? mManager->GetEventHandler() : nullptr;
    // Rows that already hold data are not made pending, and a record already on the list is not
    // added twice.
    if (record && handler && rError.IsOK() && !form->IsRowUsedByArrayID(rError, arrayID, index) && rError.IsOK()) {
        const std::vector<zccRecord*> pending = handler->GetPendingRecords();
        if (std::find(pending.begin(), pending.end(), record) == pending.end())
            rError = handler->AddPendingRecord(record);
    }
    return rError.IsError() ? kFailed : kContinue;
}

bool zinEngine::GetImportToTargetParameters(zpError& rError, zccFormAddress& target, uint16_t& index,
                                            std::string& name, std::vector<std::string>& extras, uint8_t& code,
                                            uint16_t& option)
{
    // Outputs are emptied first, so they hold no old values after a failure; target is left as it
    // was. The loop over the extras relies on the size set here.
    extras.assign(zinAttImportToTargetStatement::kExtras, std::string());
    name.clear();
    index = 0;
    code = 0;
    option = 0;
    if (rError.IsError() || !mStatements)
        return false;
    // The run stopped just after the statement: read it again from its start.
    const uint32_t at = GetStatementPosition(rError);
    const uint32_t cursor = mStatements->GetOffset();
    mStatements->SeekTo(at);
    zinAttImportToTargetStatement statement;
    uint8_t kind = 0;
    const bool read = mStatements->PeekKind(kind) && kind == 71 && mStatements->GetNext(rError, statement);
    // The cursor is put back before the result is tested, so the run continues after the statement
    // whether or not it could be read.
    mStatements->SeekTo(cursor);
    if (!read) {
        if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no import-to-target statement before the cursor");
        return false;
    }
    code = statement.GetImportCode();
    option = statement.GetOption();
    bool hasTarget = false;
    zpcAttFormAddress form;
    zpcAttTableAddress table;
    // The form branch alone sets hasTarget. The table branch fills target and the row index, which
    // stays 0 without a row value.
    if (statement.GetFormAddress(form)) {
        target.SetFormSet(mFormSet);
        zpcMakeFormAddress(rError, BindEvaluator(), form, target, false);
        hasTarget = rError.IsOK();
    } else if (statement.GetTableAddress(table) && table.GetFormAddress(form)) {
        target.SetFormSet(mFormSet);
        zpcMakeFormAddress(rError, BindEvaluator(), form, target, false);
        zpcAttValue row;
        if (rError.IsOK() && table.GetRowValue(row)) {
            zpcGenericValue value;
            Evaluate(rError, row, value);
            index = rError.IsOK() ? uint16_t(value.GetShort(1)) : 0;
        }
    }
    zpcAttValue named;
    if (rError.IsOK() && statement.GetValue(named)) {
        zpcGenericValue result;
        Evaluate(rError, named, result);
        zpString text;
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, text, 1);
        name = text.GetText();
    }
    for (uint8_t i = 0; i < zinAttImportToTargetStatement::kExtras && rError.IsOK(); ++i) {
        zpcAttValue value;
        // An extra that is not given leaves an empty string in its slot, so the positions of the
        // others do not shift.
        if (!statement.GetExtra(i, value))
            continue;
        zpcGenericValue result;
        Evaluate(rError, value, result);
        zpString text;
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, text, 1);
        extras[i] = text.GetText();
    }
    return hasTarget && rError.IsOK();
}
