// The multi-copy list box.
#include "Src/High/SS/Intrview/inMCLsCt.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Shows repeated data as the lines of a list box, where a record is either a copy of a form or a
// used row of one or more tables. InitFromDescription reads the texts and columns and ends in
// BuildRecordContext, which looks up the list's topic and settles the mode (mTableMode), the
// record form and the shared mContext. The queries gather the records afresh through
// CollectRecords, so a zero-based record number holds only until the forms change. Editing and
// custom deletion find the record's interview item through RecordItem and leave the move to the
// PCM. Before initialisation there is no context and the list counts as empty.
static const char kThisFile[] = "inMCLsCt";

namespace {

// The description's parts after the header.
constexpr uint8_t kNumberPart = 11, kTopicPart = 12, kColumnsPart = 14, kHeadingsPart = 16;
constexpr uint8_t kFirstTextPart = 17;  // values 1 to 7
constexpr uint8_t kFlag1Part = 24, kFlag2Part = 25, kDeletePart = 26, kExtraFlagPart = 27, kExtra1Part = 28,
                  kExtra2Part = 29;
constexpr uint8_t kDeleteRecordCode = 59, kDeleteFormCode = 60;

// Takes the first 8 bytes of the words as the ID's characters, copied raw and without a
// terminator, so the words must hold at least 8 bytes.
zctFormID ArrayID(const zpcFormRecordContext::FieldArrayID& words)
{
    char chars[8];
    std::memcpy(chars, words.data(), sizeof chars);
    zctFormID id;
    id.SetRaw(chars);
    return id;
}

// Element 1 as text; a formatted text gives its plain text.
void ResultText(zpError& rError, const zpcGenericValue& result, zpString& out)
{
    // A result without a first element, or an earlier error, leaves out as it was. The callers
    // clear it beforehand, so they end up with an empty text.
    if (rError.IsError())
        return;
    if (result.IsHelpText()) {
        if (zhbTextBlock* block = result.GetHelpTextElement(1))
            block->GetPlainText(rError, out);
        return;
    }
    if (result.HasValue(1))
        result.GetText(rError, out, 1);
}

void EvaluateText(zpError& rError, const zpcAttValue& value, zpcExpnEvaluator& evaluator, zpString& out)
{
    out.Clear();
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    ResultText(rError, result, out);
}

// A part the description lacks is no error: the text is simply empty.
void EvaluateText(zpError& rError, const zinAttDialogControlBase& description, uint8_t part,
                  zpcExpnEvaluator& evaluator, zpString& out)
{
    out.Clear();
    zpcAttValue value;
    if (rError.IsOK() && description.BindAt(part, value))
        EvaluateText(rError, value, evaluator, out);
}

// The forms of the record form id under parent (null: top level), by copy number.
std::vector<zccForm*> CopiesOf(zccFormSet* set, const zctFormID& id, zccForm* parent)
{
    std::vector<zccForm*> out;
    if (!set)
        return out;
    // Entries of the set that are not a zccForm are dropped by the cast. The parent is compared by
    // pointer, so a null parent picks just the forms that have none.
    for (zccFormBase* base : set->GetFormsByFormID(id)) {
        auto* form = dynamic_cast<zccForm*>(base);
        if (form && form->GetParentForm() == parent)
            out.push_back(form);
    }
    // The list order of form records comes from here. The sort is stable, so forms with equal copy
    // numbers keep the order of the set.
    std::stable_sort(out.begin(), out.end(),
                     [](zccForm* a, zccForm* b) { return a->GetCopyNumber() < b->GetCopyNumber(); });
    return out;
}

}  // namespace

// The default for visitors that do not override it: the list box is then handled like an unknown
// control.
int zinControlBaseVisitor::VisitMCListBoxControl(zinMCListBoxControl& control) { return VisitOtherControl(control); }

zinColumnSpecification::zinColumnSpecification(const char fieldID[8], const zpString& heading, uint16_t index,
                                               uint16_t width, uint16_t total)
    : mHeading(heading), mIndex(index), mWidth(width), mTotal(total)
{
    mField.SetRaw(fieldID);
}

zinMCListBoxControl::zinMCListBoxControl() = default;
zinMCListBoxControl::~zinMCListBoxControl() = default;

// The reference points into the control, or to a static empty text when n is outside 1 to 7.
// Number 4 is mAdd, the text AddCopy gives as the answer.
const zpString& zinMCListBoxControl::GetValueText(uint16_t n) const
{
    static const zpString kNone;
    switch (n) {
    case 1: return mText1;
    case 2: return mText2;
    case 3: return mText3;
    case 4: return mAdd;
    case 5: return mText5;
    case 6: return mText6;
    case 7: return mText7;
    default: return kNone;
    }
}

// Reads in a fixed order: plain numbers and texts, the seven evaluated texts, the headings, the
// columns, and last the record context. The headings must come before the columns because each
// column is built with its heading.
void zinMCListBoxControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                              zpcExpnEvaluator& evaluator)
{
    zinControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    // Kept beyond this call: CollectRecords and AddNewCopy look up and create forms in this set,
    // so it must live as long as the control is used.
    mFormSet = evaluator.GetFormSet();
    mNumber = description.GetNumber(kNumberPart);
    mFlag1 = uint16_t(description.GetNumber(kFlag1Part));
    mFlag2 = uint16_t(description.GetNumber(kFlag2Part));
    mCustomDelete = uint16_t(description.GetNumber(kDeletePart));
    zinReadDescriptionText(rError, description, kTopicPart, mTopic);
    // Reduced to 0 or 1. The two extra texts are read just when it is set and otherwise keep their
    // initial state.
    mExtraFlag = uint16_t(description.GetNumber(kExtraFlagPart) ? 1 : 0);
    if (mExtraFlag) {
        zinReadDescriptionText(rError, description, kExtra1Part, mExtra1);
        zinReadDescriptionText(rError, description, kExtra2Part, mExtra2);
    }
    // This array and numbers run in parallel and must be changed together. For i = 0 the target is
    // mAdd with number 4, read from part 17 + 4 - 1 = 20; for i = 4 it is mText1 from part 17.
    zpString* const texts[] = {&mAdd, &mText3, &mText5, &mText6, &mText1, &mText2, &mText7};
    const uint8_t numbers[] = {4, 3, 5, 6, 1, 2, 7};
    for (size_t i = 0; i < 7 && rError.IsOK(); ++i)
        EvaluateText(rError, description, uint8_t(kFirstTextPart + numbers[i] - 1), evaluator, *texts[i]);

    // The columns: field addresses, then a width and a total byte per address; the headings apart.
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    std::vector<zpString> headings;
    if (rError.IsOK() && description.GetPartData(kHeadingsPart, at, avail)) {
        zctAttVarListPartBase list(0, 0, 0);
        list.SetData(at, avail);
        for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
            zpcAttValue value;
            rError = list.GetAt(i, value);
            zpString text;
            if (rError.IsOK())
                EvaluateText(rError, value, evaluator, text);
            try {
                // An empty heading is stored too, so that headings[i] stays with column i.
                headings.push_back(text);
            } catch (const std::bad_alloc&) {
                rError = zpCodedError(3, kThisFile, 160, "no memory for a column heading");
            }
        }
    }
    if (rError.IsOK() && description.GetPartData(kColumnsPart, at, avail)) {
        zctAttVarListPartBase list(0, 0, 0);
        list.SetData(at, avail);
        // The probe only tells the list which element type to measure; size is then the byte
        // length of the address list, after which the widths begin.
        zpcAttFieldAddress probe;
        const uint32_t size = list.GetSize(probe);
        const uint16_t count = list.GetCount();
        // Each column needs 3 more bytes behind the addresses. With 100 bytes available and 82
        // used by addresses, 18 remain: enough for 6 columns, an error for 7. Testing size > avail
        // first keeps the unsigned subtraction from wrapping.
        if (size > avail || avail - size < 3u * count) {
            rError = zpCodedError(4, kThisFile, 171, "the list box's columns pass their description");
            return;
        }
        const uint8_t* extra = at + size;
        for (uint16_t i = 0; rError.IsOK() && i < count; ++i) {
            zpcAttFieldAddress field;
            rError = list.GetAt(i, field);
            if (rError.IsError())
                break;
            // Padded with blanks and not terminated, the fixed 8-character form of an ID.
            char id[8];
            std::memset(id, ' ', sizeof id);
            field.GetFieldID(id);
            uint16_t index = 0;
            zpcAttValue indexValue;
            // The index may be an expression, evaluated once here and then fixed for the control's
            // life. Text that does not start with a number gives 0, as does a field without an
            // index.
            if (field.GetIndexValue(indexValue)) {
                zpString text;
                EvaluateText(rError, indexValue, evaluator, text);
                index = uint16_t(std::strtoul(text.GetText(), nullptr, 10));
            }
            // Low byte first, then high byte, then the total flag. Column 2 uses bytes 6, 7 and 8;
            // the bytes 25, 0, 1 mean width 25 with a total.
            const uint16_t width = uint16_t(extra[3 * i] | extra[3 * i + 1] << 8);
            const uint16_t total = extra[3 * i + 2];
            // There may be fewer headings than columns; the columns beyond them get an empty one.
            std::unique_ptr<zinColumnSpecification> column(new (std::nothrow) zinColumnSpecification(
                id, i < headings.size() ? headings[i] : zpString(), index, width, total));
            // Stays false both when the allocation gives null and when the vector cannot grow, so
            // the two cases share one error below. The unique_ptr frees a column that was not
            // stored.
            bool added = false;
            try {
                if (column) {
                    mColumns.push_back(std::move(column));
                    added = true;
                }
            } catch (const std::bad_alloc&) {
            }
            if (!added) {
                rError = zpCodedError(3, kThisFile, 197, "no memory for a column");
                break;
            }
        }
    }
    // Does nothing if a step above has failed, since it checks the error first; mContext then
    // stays null and the list has no records.
    BuildRecordContext(rError, evaluator);
}

// Works out what a record is from the table address in the topic's header. Without a topic index,
// a topic name or a matching header it returns without an error and leaves an empty context.
void zinMCListBoxControl::BuildRecordContext(zpError& rError, zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    mContext.reset(new (std::nothrow) zpcFormRecordContext);
    if (!mContext) {
        rError = zpCodedError(3, kThisFile, 212, "no memory for the record context");
        return;
    }
    zinPCM* pcm = GetProcessControl();
    zinInterviewItemManager* manager = pcm ? pcm->GetTopicStageItemManager() : nullptr;
    zinTopicIndex* index = manager ? manager->GetTopicIndex() : nullptr;
    if (!index || mTopic.IsEmpty())
        return;
    zinAttTopicHeader header;
    if (!index->FindTopicHeader(rError, mTopic.GetText(), header) || rError.IsError())
        return;
    zpcAttTableAddress table;
    zpcAttFormAddress formElement;
    if (header.GetTableAddress(table) && table.GetFormAddress(formElement)) {
        // The address resolves with a first copy on the path, which goes again at once.
        zccCopyPath* path = evaluator.GetCopyPath();
        // Remembers whether the path really grew, so that the removal below never takes off a
        // number that was there before.
        bool appended = false;
        if (path) {
            rError = path->Append(1);
            appended = rError.IsOK();
        }
        std::unique_ptr<zccFormAddress> address(new (std::nothrow) zccFormAddress);
        if (!address)
            rError = zpCodedError(3, kThisFile, 236, "no memory for a form address");
        if (rError.IsOK())
            zpcMakeFormAddress(rError, evaluator, formElement, *address, false);
        // Must run even when making the address failed: the path is the evaluator's, and a
        // leftover 1 would shift later address lookups.
        if (appended)
            path->RemoveLast();
        char id[8];
        std::memset(id, ' ', sizeof id);
        // No table ID means the records are copies of a form. The last level of the address is
        // then the record form, and the levels above it lead to the parent.
        if (rError.IsOK() && !table.GetTableID(id)) {
            uint32_t number = 0;
            address->GetLastLevel(mRecordForm, number);
            mTableMode = 0;
            // With a single level no address is set at all, which CollectRecords and AddNewCopy
            // read as top-level forms without a parent.
            if (address->GetLevelCount() > 1) {
                std::unique_ptr<zccFormAddress> parent(new (std::nothrow) zccFormAddress);
                if (!parent)
                    rError = zpCodedError(3, kThisFile, 250, "no memory for a form address");
                else
                    parent->SetFormSet(address->GetFormSet());
                // Copies all levels but the last. For an address of three levels it appends levels
                // 0 and 1, and level 2 stays in mRecordForm alone.
                for (uint16_t level = 0; rError.IsOK() && level + 1 < address->GetLevelCount(); ++level) {
                    zctFormID levelID;
                    address->GetLevel(rError, level, levelID, number);
                    if (rError.IsOK())
                        parent->AppendLevel(rError, levelID, number, 1);
                }
                if (rError.IsOK())
                    mContext->SetFormAddress(parent.release());
            }
        } else if (rError.IsOK()) {
            // Here the records are rows inside one form. The record form is left blank, and the
            // context keeps the whole address because the rows lie in the addressed form itself.
            mTableMode = 1;
            mRecordForm = zctFormID("");
            // The topic's own table has to be added first: RowTitle, GetRecordTable and DeleteCopy
            // take entry 0 as the main table.
            mContext->AddFieldArrayID(rError, id);
            // The further tables a record spans: the handled-forms list names them by table id.
            zinAttHandlesList handled;
            if (header.GetHandlesList(handled)) {
                for (uint16_t i = 0; rError.IsOK() && i < handled.GetCount(); ++i) {
                    zinAttHandlesForm entry;
                    rError = handled.GetAt(i, entry);
                    zctFormID other;
                    if (rError.IsOK()) {
                        entry.GetFormID(other);
                        mContext->AddFieldArrayID(rError, other.GetChars());
                    }
                }
            }
            mContext->SetFormAddress(address.release());
        }
    }
    // The header is released under an error of its own, so this happens after a failure too, and
    // an earlier error is not overwritten by one from the release.
    zpError released(0);
    index->ReleaseTopicHeader(released, header);
    if (rError.IsOK() && released.IsError())
        rError = released;
}

// The one place that decides which records exist and in what order; nothing is cached. A form
// record carries row 0, a table record its row number from 1 up.
std::vector<zinMCListBoxControl::Record> zinMCListBoxControl::CollectRecords(zpError& rError)
{
    std::vector<Record> out;
    if (rError.IsError() || !mContext)
        return out;
    if (mTableMode) {
        // A row is used when any of the listed tables holds data in it.
        zccForm* form = mContext->FindForm(rError);
        // The highest used row over all the tables, so a row filled in just one of them is still
        // reached.
        uint16_t last = 0;
        std::vector<uint16_t> arrays;
        for (uint16_t i = 0; form && rError.IsOK() && i < mContext->GetCount(); ++i) {
            uint16_t array = 0;
            form->FindFieldArrayNumber(rError, ArrayID(*mContext->GetAt(i)), array);
            if (array && rError.IsOK()) {
                // Number 0 means the form does not have this array; it is left out.
                arrays.push_back(array);
                last = std::max(last, form->GetLastUsedRowOfArray(rError, array));
            }
        }
        // Unused rows are skipped, so a position is not a row number: with rows 1 and 3 in use,
        // record 1 is row 3. The test row != 0 ends the loop when last is 65535, where the 16-bit
        // counter would wrap to 0 and go on forever.
        for (uint16_t row = 1; form && rError.IsOK() && row <= last && row != 0; ++row) {
            bool used = false;
            for (uint16_t array : arrays)
                used = used || (rError.IsOK() && form->IsRowUsed(rError, array, row));
            if (used)
                out.push_back({form, row});
        }
        return out;
    }
    zccForm* parent = mContext->GetFormAddress() ? mContext->FindForm(rError) : nullptr;
    // An address whose form is not found gives an empty list. Going on with a null parent would
    // list the top-level copies instead.
    if (rError.IsError() || (mContext->GetFormAddress() && !parent))
        return out;
    for (zccForm* form : CopiesOf(mFormSet, mRecordForm, parent))
        out.push_back({form, 0});
    return out;
}

uint16_t zinMCListBoxControl::GetRecordCount(zpError& rError)
{
    const size_t count = CollectRecords(rError).size();
    // Held at 65535 because the size may exceed 16 bits and would otherwise be cut to a small
    // number.
    return rError.IsOK() ? uint16_t(std::min<size_t>(count, 65535)) : 0;
}

// Hands out the context as well as the form, since callers go on to need its row number or
// address. Null means an error is set or the form was not found.
zccForm* zinMCListBoxControl::RecordForm(zpError& rError, uint16_t record,
                                         std::unique_ptr<zpcFormRecordContext>& context)
{
    context.reset(GetRecordContext(rError, record));
    return context && rError.IsOK() ? context->FindForm(rError) : nullptr;
}

// The caller owns the result. A record number at or past the count is error 5.
zpcFormRecordContext* zinMCListBoxControl::GetRecordContext(zpError& rError, uint16_t record)
{
    const std::vector<Record> records = CollectRecords(rError);
    if (rError.IsError())
        return nullptr;
    if (record >= records.size()) {
        rError = zpCodedError(5, kThisFile, 301, "no such record in the list box");
        return nullptr;
    }
    std::unique_ptr<zpcFormRecordContext> out;
    if (mTableMode) {
        // A clone keeps the form address and the table IDs of the list; just the row differs, so
        // the shared mContext is not touched.
        out.reset(mContext->Clone(rError));
        if (out && rError.IsOK())
            out->SetRecordNumber(records[record].row);
        return rError.IsOK() ? out.release() : nullptr;
    }
    // A form record gets a new context with the address of its own form and no table IDs.
    // GetRecordTable tells the two modes apart by that count of 0.
    out.reset(new (std::nothrow) zpcFormRecordContext);
    std::unique_ptr<zccFormAddress> address(
        out ? new (std::nothrow) zccFormAddress(rError, records[record].form) : nullptr);
    if (!address) {
        rError = zpCodedError(3, kThisFile, 339, "no memory for a record context");
        return nullptr;
    }
    out->SetFormAddress(address.release());
    return rError.IsOK() ? out.release() : nullptr;
}

// Answers the record's form, and for a row its table ID and row number with isRow 1. For a form
// copy the ID stays blank and isRow 0.
zccForm* zinMCListBoxControl::GetRecordTable(zpError& rError, uint16_t record, zctFormID& tableID, uint16_t& row,
                                             uint16_t& isRow)
{
    tableID = zctFormID("");
    row = 0;
    isRow = 0;
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zpcFormRecordContext> context(GetRecordContext(rError, record));
    if (!context || rError.IsError())
        return nullptr;
    // A row spanning several tables has no single table to name, so the answer is null without an
    // error.
    if (context->GetCount() > 1)
        return nullptr;
    zccForm* form = context->FindForm(rError);
    if (rError.IsError())
        return nullptr;
    if (context->GetCount() == 1) {
        tableID = ArrayID(*context->GetAt(0));
        row = context->GetRecordNumber();
        isRow = 1;
    }
    return form;
}

// In table mode the row picks the value and the column's own index is ignored; for form copies the
// index from the description does.
uint16_t zinMCListBoxControl::ValueIndex(const zinColumnSpecification& column, uint16_t row) const
{
    return mTableMode ? row : column.GetFieldIndex();
}

// Titled by the first table alone, even when the row spans several. The title is empty without a
// form or a table.
void zinMCListBoxControl::RowTitle(zpError& rError, zccForm* form, uint16_t row, zpString& out) const
{
    out.Clear();
    if (!form || !mContext->GetCount())
        return;
    if (zccTable* table = form->GetTableOfArrayByID(rError, ArrayID(*mContext->GetAt(0))))
        table->GetRecordTitle(rError, out, row);
}

// Both ends are included and count from 0: first 2 and last 4 give three entries. An empty list
// makes whatever range is asked for error 6.
void zinMCListBoxControl::GetRecordValues(zpError& rError, uint16_t first, uint16_t last,
                                          std::vector<std::unique_ptr<zinMCListBoxRecordValues>>& out)
{
    if (rError.IsError())
        return;
    out.clear();
    const std::vector<Record> records = CollectRecords(rError);
    if (rError.IsError())
        return;
    if (first > last || last >= records.size()) {
        rError = zpCodedError(6, kThisFile, 371, "a bad range of list box records");
        return;
    }
    // Wider than the 16-bit last on purpose: a 16-bit counter could never get past 65535.
    for (uint32_t i = first; rError.IsOK() && i <= last; ++i) {
        const Record& record = records[i];
        std::unique_ptr<zinMCListBoxRecordValues> values(new (std::nothrow) zinMCListBoxRecordValues);
        if (!values) {
            rError = zpCodedError(3, kThisFile, 381, "no memory for record values");
            return;
        }
        if (mTableMode) {
            RowTitle(rError, record.form, record.row, values->mTitle);
        } else {
            record.form->GetTitle(rError, values->mTitle);
            // 1 when the form has no marked values, 2 when it has some or the check failed. Table
            // rows do not set it.
            values->mStatus = rError.IsOK() && record.form->HasNoMarkedValues(rError) ? 1 : 2;
        }
        // As the form shows them: a link shows the linked form's title.
        record.form->LockValues(rError);
        if (rError.IsError())
            return;
        // The loop has no early exit, so UnlockValues is reached even after a column fails; the
        // remaining columns then add empty texts.
        for (const auto& column : mColumns) {
            zpString text;
            const zccFormValue* value =
                rError.IsOK()
                    ? record.form->GetFieldValue(rError, column->GetFieldID(), ValueIndex(*column, record.row), false)
                    : nullptr;
            // A missing or valueless field still adds its empty text below, which keeps the values
            // parallel to mColumns.
            if (value && rError.IsOK() && value->HasStateFlags(zccFormValue::kStateHasValue))
                value->GetText(rError, record.form, text, 1);
            values->mValues.push_back(text);
        }
        record.form->UnlockValues();
        out.push_back(std::move(values));
    }
}

// Adds up the column over the current records. A column without the total flag gives an empty text
// and no error; a bad column number is error 5.
void zinMCListBoxControl::GetColumnTotal(zpError& rError, uint16_t column, zpString& out)
{
    if (rError.IsError())
        return;
    out.Clear();
    if (column >= mColumns.size()) {
        rError = zpCodedError(5, kThisFile, 410, "no such list box column");
        return;
    }
    const zinColumnSpecification& spec = *mColumns[column];
    if (!spec.GetTotalFlag())
        return;
    // Any failure of the sum leaves the total empty and the error clear.
    zpError sum(0);
    std::unique_ptr<zccValue> total;
    for (const Record& record : CollectRecords(sum)) {
        if (sum.IsError())
            break;
        // A copy owned by this round. A record without the value is passed over and does not end
        // the sum; an error stops the loop at its next round.
        std::unique_ptr<zccValue> value(
            record.form->CreateValueCopyByID(sum, spec.GetFieldID(), ValueIndex(spec, record.row), false));
        if (sum.IsError() || !value)
            continue;
        // The first round passes a null total. The former total is freed only after the call has
        // read it.
        total.reset(zcpEvaluator::OperatorMath(sum, 1, total.get(), value.get()));
    }
    if (sum.IsOK() && total)
        total->GetText(sum, out, 1);
    // GetText may have written part of the text before failing, so it is cleared again.
    if (sum.IsError())
        out.Clear();
}

// One text per column in column order, empty where the column has no total. The records are
// gathered anew for each flagged column.
void zinMCListBoxControl::GetColumnTotals(zpError& rError, std::vector<zpString>& out)
{
    if (rError.IsError())
        return;
    out.clear();
    for (uint16_t i = 0; rError.IsOK() && i < mColumns.size(); ++i) {
        zpString text;
        GetColumnTotal(rError, i, text);
        if (rError.IsOK())
            out.push_back(text);
    }
}

// The type comes from the form of record 0, taken to stand for the whole column. It stays 0 when
// that form is not found or lacks the field.
void zinMCListBoxControl::GetColumnInfo(zpError& rError, uint16_t column, uint8_t& type, uint16_t& width,
                                        uint16_t& total)
{
    type = 0;
    width = total = 0;
    if (rError.IsError())
        return;
    if (column >= mColumns.size()) {
        rError = zpCodedError(5, kThisFile, 455, "no such list box column");
        return;
    }
    width = mColumns[column]->GetWidth();
    total = mColumns[column]->GetTotalFlag();
    // Without a record to read a template from, the column is typed 12.
    if (!GetRecordCount(rError)) {
        if (rError.IsOK())
            type = 12;
        return;
    }
    std::unique_ptr<zpcFormRecordContext> context;
    zccForm* form = RecordForm(rError, 0, context);
    if (!form || rError.IsError())
        return;
    const uint16_t number = form->GetFieldNumber(rError, mColumns[column]->GetFieldID());
    if (number && rError.IsOK())
        type = form->GetFieldType(rError, number);
}

// Column widths are shares of 100. Widths of 30, 25 and 20 leave 25.
uint16_t zinMCListBoxControl::GetRemainingWidth() const
{
    int32_t rest = 100;
    for (const auto& column : mColumns)
        rest -= column->GetWidth();
    return uint16_t(rest);
}

void zinMCListBoxControl::AddCopy(zpError& rError)
{
    // Starts with a clear error, so an error the caller passes in is dropped, unlike in the other
    // methods.
    rError = zpError(0);
    if (zinPCM* pcm = GetProcessControl()) {
        pcm->SetUserAnswer(rError, mAdd);
        if (rError.IsError())
            rError.AddContext(zpCStringContext(kThisFile, 487, "zinMCListBoxControl::AddCopy"));
    }
}

// Removes nothing itself: it passes a code, a describing text, a field address and the record's
// context to the PCM. With mCustomDelete set, the record's own item is opened in mode 1 instead.
void zinMCListBoxControl::DeleteCopy(zpError& rError, uint16_t record)
{
    if (rError.IsError())
        return;
    if (mCustomDelete) {
        EditOrCustomDeleteCopy(rError, record, 1);
        return;
    }
    std::unique_ptr<zpcFormRecordContext> context;
    zccForm* form = RecordForm(rError, record, context);
    zinPCM* pcm = GetProcessControl();
    if (!form || rError.IsError() || !pcm)
        return;
    zpString text;
    // Starts as the record's form address. Table mode adds the table's first field and the row
    // number, which pins the address to that row; for a form copy no field is set.
    zccFormFieldAddress field(*context->GetFormAddress());
    if (mTableMode) {
        RowTitle(rError, form, context->GetRecordNumber(), text);
        zccTable* table = rError.IsOK() ? form->GetTableOfArrayByID(rError, ArrayID(*context->GetAt(0))) : nullptr;
        if (table && rError.IsOK())
            field.SetFieldNumber(rError, table->GetFirstField(), context->GetRecordNumber());
    } else {
        // The engine's own description of a form, with the forms below it.
        const std::string described = zinEngine::FormatConfirmationFormList(rError, {form});
        if (rError.IsOK())
            rError = text.Assign(described.c_str());
    }
    if (rError.IsOK())
        pcm->RequestStageDeletion(rError, mTableMode ? kDeleteRecordCode : kDeleteFormCode, text, field, *context);
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, 516, "zinMCListBoxControl::DeleteCopy"));
}

// Finds the item of one record in the list's topic, addressed relative to the current stage item.
// Null without an error means there is no stage item or no such item.
zinInterviewItem* zinMCListBoxControl::RecordItem(zpError& rError, uint16_t number)
{
    zinPCM* pcm = GetProcessControl();
    zinInterviewItem* current = pcm ? pcm->GetStageContext() : nullptr;
    zinInterviewItemManager* manager = current ? current->GetManager() : nullptr;
    if (!manager || rError.IsError())
        return nullptr;
    std::unique_ptr<zinTopicAddress> address(manager->MakeAddress(rError, current));
    if (!address || rError.IsError())
        return nullptr;
    rError = address->SetName(mTopic.GetText());
    // The old count is the slot of the new last number. If the stage's path holds one number, at
    // is 1, the count becomes 2 and the record's number goes into slot 1.
    const uint16_t at = address->GetPathCount();
    address->SetPathCount(rError, uint16_t(at + 1));
    address->SetPathNumber(rError, at, number);
    return rError.IsOK() ? manager->FindItemByTopicAddress(rError, *address) : nullptr;
}

void zinMCListBoxControl::EditOrCustomDeleteCopy(zpError& rError, uint16_t record, uint16_t mode)
{
    std::unique_ptr<zpcFormRecordContext> context;
    zccForm* form = RecordForm(rError, record, context);
    zinPCM* pcm = GetProcessControl();
    if (!form || rError.IsError() || !pcm)
        return;
    // The item is addressed by row or copy number, not by list position: with copies 1 and 3,
    // record 1 gives number 3.
    const uint16_t number = mTableMode ? context->GetRecordNumber() : form->GetCopyNumber();
    context.reset();
    zinInterviewItem* target = RecordItem(rError, number);
    if (!target || rError.IsError())
        return;
    const zpString marker("MCUICustomDelete=1");
    // The marker goes along in mode 1 alone; a plain edit passes null.
    pcm->JumpDownFromStage(rError, target, mode == 1 ? &marker : nullptr);
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, 545, "zinMCListBoxControl::EditOrCustomDeleteCopy"));
}

void zinMCListBoxControl::AddNewCopy(zpError& rError)
{
    rError = zpError(0);
    zinPCM* pcm = GetProcessControl();
    zinInterviewItem* current = pcm ? pcm->GetStageContext() : nullptr;
    // A copy is created here just for form records, and needs the context, the form set, a stage
    // item and a record form. The blank test matters because the ID stays blank when the topic
    // could not be resolved.
    if (!mTableMode && mContext && mFormSet && current && !mRecordForm.IsBlank()) {
        zccForm* parent = mContext->GetFormAddress() ? mContext->FindForm(rError) : nullptr;
        if (rError.IsError() || (mContext->GetFormAddress() && !parent))
            return;
        // One above the highest number in use, so gaps are not filled: copies 1 and 3 lead to 4.
        // The first copy gets 1.
        uint16_t copy = 1;
        for (zccForm* form : CopiesOf(mFormSet, mRecordForm, parent))
            copy = std::max<uint16_t>(copy, uint16_t(form->GetCopyNumber() + 1));
        std::unique_ptr<zccFormAddress> address(
            parent ? new (std::nothrow) zccFormAddress(rError, parent) : new (std::nothrow) zccFormAddress);
        if (!address) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form address");
            return;
        }
        // Without a parent the address starts out empty and has to be told its form set before a
        // level is added.
        if (!parent)
            address->SetFormSet(mFormSet);
        address->AppendLevel(rError, mRecordForm, copy, 1);
        zccForm* made = rError.IsOK() ? address->FindOrCreateForm(rError, true) : nullptr;
        // The item manager made the copy's item as the form came.
        zinInterviewItem* item = made && rError.IsOK() ? RecordItem(rError, made->GetCopyNumber()) : nullptr;
        if (rError.IsOK() && !item)
            rError = zpCodedError(5, kThisFile, __LINE__, "the new copy has no item in the list's topic");
        if (rError.IsOK())
            pcm->CallTopicFromStage(rError, item, current);
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "zinMCListBoxControl::AddNewCopy"));
            return;
        }
    }
    AddCopy(rError);
}
