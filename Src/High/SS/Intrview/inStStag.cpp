// The whole of zinStarterStage and its controls: a dialog put together in code, stored and read.

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Intrview/inStStag.h"

#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/OSFS/osStream.h"

// Builds a stage around one dialog and keeps a record of what each control was made from. An Add
// call fills a record and gives it to Keep, which builds the runtime control in mDialog first and
// appends the record to mRecords only when that worked. The setters put a value both in a member
// and in mDialog, so RebuildCurrentDialog can reset the dialog and replay it from the members and
// records. Write and Read must go through the same fields in the same order, and Read feeds what
// it finds back through the setters and Keep. Step drives mStatus from 0 to shown to answered, and
// SkipNextStage then judges the stored answer.
static const char kThisFile[] = "Src/High/SS/Intrview/inStStag";

namespace {

constexpr uint16_t kLineBuffer = 2000;
// SkipNextStage compares the stored answer with these two texts as a whole, so an answer worded
// differently counts as an ordinary one.
const char kFixProblem[] = "Fix This Problem";
const char kTellMeMore[] = "Tell Me More";

// The caller passes its own line, so the error points to the place that needed the memory and not
// to this helper.
zpError NoMemory(int line, const char* what)
{
    return zpCodedError(3, kThisFile, line, what);
}

// The stream's error is taken over only while rError is still OK, so the first error survives. The
// result is true for either kind of failure, which lets callers test both with one call.
bool StreamFailed(zpError& rError, zosStream& stream)
{
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
    return rError.IsError();
}

void WriteLine(zpError& rError, zosStream& stream, const zpString& text)
{
    zpcStreamReadLine(rError, stream, kLineBuffer).WriteLine(rError, text.GetText());
}

// out is assigned even when the read fails, so callers must go by the result and not by the text.
bool ReadLine(zpError& rError, zosStream& stream, zpString& out)
{
    out = zpcStreamReadLine(rError, stream, kLineBuffer).ReadLine(rError);
    return rError.IsOK();
}

// A present field address, or 0.
void WriteAddress(zpError& rError, zosStream& stream, const zccFormFieldAddress* address)
{
    // The byte written here is what lets ReadAddress tell an absent address from one it has to
    // load.
    zpcWriteByteItem(stream, address ? 1 : 0);
    if (address)
        address->Write(rError, stream);
}

// An absent address is a success: out becomes null and the result is true. If the presence byte
// itself cannot be read, out keeps its old value.
bool ReadAddress(zpError& rError, zccFormSet* formSet, zosStream& stream,
                 std::unique_ptr<zccFormFieldAddress>& out, int line)
{
    uint8_t present = 0;
    if (!zpcReadByteItem(rError, stream, present))
        return false;
    out.reset();
    if (!present)
        return true;
    out.reset(new (std::nothrow) zccFormFieldAddress(formSet));
    if (!out) {
        rError = NoMemory(line, "no memory for a field address");
        return false;
    }
    out->Read(rError, stream);
    return !StreamFailed(rError, stream);
}

// Reads no presence byte. A caller whose format has one, as text records do, must read it first;
// check box records have none. After a failed load out holds a partly read block, so the record
// has to be dropped.
bool ReadBlock(zpError& rError, zccFormSet* formSet, zosStream& stream, std::unique_ptr<zhbTextBlock>& out,
               int line)
{
    out.reset(new (std::nothrow) zhbTextBlock);
    if (!out) {
        rError = NoMemory(line, "no memory for a text block");
        return false;
    }
    out->Load(rError, stream, formSet);
    return !StreamFailed(rError, stream);
}

} // namespace

// ---- the records ----

zinStarterStageControl::zinStarterStageControl(uint16_t kind) : mKind(kind) {}

// Defined here because the header only forward-declares the address and text block classes, and
// unique_ptr needs the full types to delete them.
zinStarterStageControl::~zinStarterStageControl() = default;

// The kind is not written here. The stage writes it just before this call, since its Read must
// know the kind to create the record. The fields of each case must stay in step with the same case
// in Read below.
void zinStarterStageControl::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    switch (mKind) {
    case kText:
        zpcWriteByteItem(stream, block ? 1 : 0);
        if (block)
            block->Store(rError, stream);
        zpcWriteByteItem(stream, width);
        break;
    case kButton:
        WriteLine(rError, stream, title);
        zpcWriteByteItem(stream, width);
        break;
    case kCheckBox:
        // A check box has no presence byte and Read always loads a block, so a missing block is
        // stored as an empty one. It comes back as an empty block, not as null.
        if (block) {
            block->Store(rError, stream);
        } else {
            zhbTextBlock empty;
            empty.Store(rError, stream);
        }
        zpcWriteByteItem(stream, width);
        break;
    case kEditText:
    case kPopup:
    case kSpacer:
        zpcWriteByteItem(stream, width);
        break;
    case kGraphic:
        // A graphic stores its number but no width, so width keeps its default of 0 in a record
        // that is read back.
        zpcWriteU16Item(stream, graphic);
        break;
    case kRadioButtons:
        // This byte keeps a null list apart from a list with no items, which is written as 1
        // followed by a count of 0.
        zpcWriteByteItem(stream, items ? 1 : 0);
        if (items) {
            // The count includes null entries, each of which takes a single 0 byte. For "Yes",
            // null, "No" the count is 3, followed by 1 and "Yes", 0, then 1 and "No". Read loops
            // three times and ends up with two items.
            zpcWriteU16Item(stream, uint16_t(items->size()));
            for (const auto& item : *items) {
                zpcWriteByteItem(stream, item ? 1 : 0);
                if (item)
                    WriteLine(rError, stream, *item);
            }
        }
        zpcWriteByteItem(stream, width);
        break;
    default:
        break;
    }
    if (rError.IsError())
        return;
    // The field address and placement close the record of every kind, after the part that depends
    // on the kind.
    WriteAddress(rError, stream, field.get());
    stream << short(placement) << static_cast<unsigned char>('\n');
    // The byte and number writers above are not given rError, so their failures are picked up from
    // the stream's status here.
    StreamFailed(rError, stream);
}

// Relies on mKind being set by the constructor, as it decides which fields are expected. On false
// the record may be half filled; the stage's Read then destroys it without keeping it.
bool zinStarterStageControl::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    if (rError.IsError())
        return false;
    uint8_t present = 0;
    switch (mKind) {
    case kText:
        if (!zpcReadByteItem(rError, stream, present))
            return false;
        // Cleared before the flag is looked at, so a record stored without a block ends with null
        // and not with an earlier block.
        block.reset();
        if (present && !ReadBlock(rError, formSet, stream, block, __LINE__))
            return false;
        if (!zpcReadByteItem(rError, stream, width))
            return false;
        break;
    case kButton:
        if (!ReadLine(rError, stream, title) || !zpcReadByteItem(rError, stream, width))
            return false;
        break;
    case kCheckBox:
        if (!ReadBlock(rError, formSet, stream, block, __LINE__) || !zpcReadByteItem(rError, stream, width))
            return false;
        break;
    case kEditText:
    case kPopup:
    case kSpacer:
        if (!zpcReadByteItem(rError, stream, width))
            return false;
        break;
    case kGraphic:
        if (!zpcReadU16Item(rError, stream, graphic))
            return false;
        break;
    case kRadioButtons: {
        if (!zpcReadByteItem(rError, stream, present))
            return false;
        // A stored null list has to come back as null, so any earlier list goes before the flag is
        // tested.
        items.reset();
        if (present) {
            items.reset(new (std::nothrow) std::vector<std::unique_ptr<zpString>>);
            uint16_t count = 0;
            if (!items) {
                rError = NoMemory(__LINE__, "no memory for the items");
                return false;
            }
            if (!zpcReadU16Item(rError, stream, count))
                return false;
            for (uint16_t n = 0; n < count; ++n) {
                uint8_t has = 0;
                if (!zpcReadByteItem(rError, stream, has))
                    return false;
                // An absent item was never shown: it does not come back.
                if (!has)
                    continue;
                std::unique_ptr<zpString> text(new (std::nothrow) zpString);
                if (!text) {
                    rError = NoMemory(__LINE__, "no memory for an item");
                    return false;
                }
                if (!ReadLine(rError, stream, *text))
                    return false;
                items->push_back(std::move(text));
            }
        }
        if (!zpcReadByteItem(rError, stream, width))
            return false;
        break;
    }
    default:
        break;
    }
    if (!ReadAddress(rError, formSet, stream, field, __LINE__))
        return false;
    short number = 0;
    stream >> number;
    if (StreamFailed(rError, stream))
        return false;
    // Moves past the newline that Write puts after the placement, so the next record's kind is
    // read from the right position.
    stream.SkipLine();
    placement = int16_t(number);
    return true;
}

// ---- the stage ----

zinStarterStage::zinStarterStage() = default;

// Out of line for the same reason as the record's destructor: the header knows the address and
// help list classes by name only.
zinStarterStage::~zinStarterStage() = default;

namespace {

// The subclasses add no data, only their kind. A kind without a class of its own gets a plain
// record carrying that number, so this function rejects nothing; the range check is in the stage's
// Read. The result is null when memory runs out.
zinStarterStageControl* MakeRecord(uint16_t kind)
{
    switch (kind) {
    case zinStarterStageControl::kText: return new (std::nothrow) zinStarterStageTextControl;
    case zinStarterStageControl::kButton: return new (std::nothrow) zinStarterStageButtonControl;
    case zinStarterStageControl::kEditText: return new (std::nothrow) zinStarterStageEditTextControl;
    case zinStarterStageControl::kCheckBox: return new (std::nothrow) zinStarterStageCheckBoxControl;
    case zinStarterStageControl::kSpacer: return new (std::nothrow) zinStarterStageSpacerControl;
    case zinStarterStageControl::kPopup: return new (std::nothrow) zinStarterStagePopupControl;
    case zinStarterStageControl::kRadioButtons: return new (std::nothrow) zinStarterStageRadioButtonControl;
    case zinStarterStageControl::kGraphic: return new (std::nothrow) zinStarterStageGraphicControl;
    default: return new (std::nothrow) zinStarterStageControl(kind);
    }
}

} // namespace

// The caller owns the result. Null means rError is set, either from before the call or by the
// failed allocation.
zinStarterStageControl* zinStarterStage::NewRecord(zpError& rError, uint16_t kind, int line)
{
    if (rError.IsError())
        return nullptr;
    auto* record = MakeRecord(kind);
    if (!record)
        rError = NoMemory(line, "no memory for a starter control");
    return record;
}

// The address is copied, so the caller's field need not outlive the call. The record is released
// only once it has its address, and a failure in between frees it. The two line numbers let the
// error tell a missing record from a missing address.
zinStarterStageControl* zinStarterStage::WithField(zpError& rError, uint16_t kind, const zccFormFieldAddress& field,
                                                   int line, int fieldLine)
{
    std::unique_ptr<zinStarterStageControl> record(NewRecord(rError, kind, line));
    if (!record)
        return nullptr;
    record->field.reset(new (std::nothrow) zccFormFieldAddress(field));
    if (!record->field) {
        rError = NoMemory(fieldLine, "no memory for a field address");
        return nullptr;
    }
    return record.release();
}

// Owns record from the first line on, so callers must not touch it afterwards, whatever the
// outcome. A null record is ignored.
void zinStarterStage::Keep(zpError& rError, zinStarterStageControl* record)
{
    std::unique_ptr<zinStarterStageControl> owned(record);
    if (!owned || rError.IsError())
        return;
    // Building comes before storing: a record whose control could not be made is freed here, and a
    // later rebuild or Write does not meet it. Records therefore stand in the order in which their
    // controls were added.
    CreateRuntimeControl(rError, *owned);
    if (rError.IsOK())
        mRecords.push_back(std::move(owned));
}

void zinStarterStage::AddText(zpError& rError, zhbTextBlock* block, int16_t placement, uint8_t width)
{
    // Owned at once, so the block is freed even when no record can be made. A null block is not
    // accepted: CreateRuntimeControl reports an error for it and Keep drops the record.
    std::unique_ptr<zhbTextBlock> owned(block);
    zinStarterStageControl* record = NewRecord(rError, zinStarterStageControl::kText, __LINE__);
    if (!record)
        return;
    record->block = std::move(owned);
    record->placement = placement;
    record->width = width;
    Keep(rError, record);
}

void zinStarterStage::AddSpacer(zpError& rError, int16_t placement, uint8_t width)
{
    zinStarterStageControl* record = NewRecord(rError, zinStarterStageControl::kSpacer, __LINE__);
    if (!record)
        return;
    record->placement = placement;
    record->width = width;
    Keep(rError, record);
}

void zinStarterStage::AddGraphic(zpError& rError, uint16_t number, int16_t placement)
{
    zinStarterStageControl* record = NewRecord(rError, zinStarterStageControl::kGraphic, __LINE__);
    if (!record)
        return;
    record->graphic = number;
    record->placement = placement;
    Keep(rError, record);
}

void zinStarterStage::AddButton(zpError& rError, const zpString& title, uint8_t width)
{
    zinStarterStageControl* record = NewRecord(rError, zinStarterStageControl::kButton, __LINE__);
    if (!record)
        return;
    record->title.Assign(title);
    record->width = width;
    // Callers cannot choose a button's placement; it is fixed here, while the other Add methods
    // take it as an argument.
    record->placement = 3;
    Keep(rError, record);
}

void zinStarterStage::AddEditText(zpError& rError, const zccFormFieldAddress& field, int16_t placement,
                                  uint8_t width)
{
    zinStarterStageControl* record = WithField(rError, zinStarterStageControl::kEditText, field, __LINE__, __LINE__);
    if (!record)
        return;
    record->placement = placement;
    record->width = width;
    Keep(rError, record);
}

void zinStarterStage::AddCheckBox(zpError& rError, const zccFormFieldAddress& field, zhbTextBlock* titleBlock,
                                  int16_t placement, uint8_t width)
{
    // As in AddText, the block is freed on every early return, and a null title block ends in an
    // error from CreateRuntimeControl.
    std::unique_ptr<zhbTextBlock> owned(titleBlock);
    zinStarterStageControl* record = WithField(rError, zinStarterStageControl::kCheckBox, field, __LINE__, __LINE__);
    if (!record)
        return;
    record->block = std::move(owned);
    record->placement = placement;
    record->width = width;
    Keep(rError, record);
}

void zinStarterStage::AddPopup(zpError& rError, const zccFormFieldAddress& field, int16_t placement, uint8_t width)
{
    zinStarterStageControl* record = WithField(rError, zinStarterStageControl::kPopup, field, __LINE__, __LINE__);
    if (!record)
        return;
    record->placement = placement;
    record->width = width;
    Keep(rError, record);
}

// A null list is allowed and gives radio buttons without items. The list is owned before the
// record is made, so it does not leak when that fails.
void zinStarterStage::AddRadioButtons(zpError& rError, const zccFormFieldAddress& field,
                                      std::vector<std::unique_ptr<zpString>>* items, int16_t placement,
                                      uint8_t width)
{
    std::unique_ptr<std::vector<std::unique_ptr<zpString>>> owned(items);
    zinStarterStageControl* record =
        WithField(rError, zinStarterStageControl::kRadioButtons, field, __LINE__, __LINE__);
    if (!record)
        return;
    record->items = std::move(owned);
    record->placement = placement;
    record->width = width;
    Keep(rError, record);
}

// The member is needed besides the dialog's own title, because a rebuild resets the dialog and
// sets the title again from mTitle.
void zinStarterStage::SetTitleText(const zpString& title)
{
    mTitle.Assign(title);
    mDialog.SetTitle(title);
}

// Write stores the mode in one byte, so only values from 0 to 255 come back unchanged. The same
// holds for the button placement and for the start field's setting.
void zinStarterStage::SetMode(uint32_t mode)
{
    mMode = mode;
    mDialog.SetMode(mode);
}

void zinStarterStage::SetButtonPlacement(uint32_t placement)
{
    mPlacement = placement;
    mDialog.SetButtonPlacement(placement);
}

void zinStarterStage::SetFieldAddress(zpError& rError, const zccFormFieldAddress& field, uint32_t setting)
{
    if (rError.IsError())
        return;
    // The copy is made before any member changes, so running out of memory leaves the earlier
    // start field and setting in place.
    std::unique_ptr<zccFormFieldAddress> copy(new (std::nothrow) zccFormFieldAddress(field));
    if (!copy) {
        rError = NoMemory(__LINE__, "no memory for the start field");
        return;
    }
    mStartField = std::move(copy);
    mStartSetting = setting;
    mDialog.SetStartField(rError, &field, setting);
}

// The three flag setters only turn a flag on. That is why Read calls them just for nonzero bytes
// and why a rebuild passes the members to the dialog directly.
void zinStarterStage::SetContinueFlag()
{
    mContinue = 1;
    mDialog.SetContinueFlag(1);
}

void zinStarterStage::SetSkipReviewFlag()
{
    mSkipReview = 1;
    mDialog.SetSkipReviewFlag(1);
}

void zinStarterStage::SetPrintFlag()
{
    mPrint = 1;
    mDialog.SetPrintFlag(1);
}

// mFAQ stays with the stage for Write and for later rebuilds, so the dialog is handed a clone each
// time. Without a list this does nothing and leaves rError alone.
void zinStarterStage::SetDialogFAQList(zpError& rError)
{
    if (rError.IsError() || !mFAQ)
        return;
    zhbFAQList* copy = mFAQ->Clone(rError);
    if (!copy) {
        // Clone may have reported its own error; the memory error is used only when it returned
        // null without one.
        if (rError.IsOK())
            rError = NoMemory(__LINE__, "no memory for the help questions");
        return;
    }
    mDialog.SetFAQList(copy);
}

void zinStarterStage::SetFAQList(zpError& rError, zhbFAQList* list)
{
    // Taken over before the error test, so the list is freed even when the call comes in with an
    // error.
    std::unique_ptr<zhbFAQList> owned(list);
    if (rError.IsError())
        return;
    mFAQ = std::move(owned);
    SetDialogFAQList(rError);
}

void zinStarterStage::GetStageName(zpString& out) const
{
    out.Clear();
    out.Assign("N/A - Starter Stage");
}

// Sets the state that Step leaves after showing the dialog, so the next Step takes an answer and
// does not return 1 again.
void zinStarterStage::ShowAgain(zpError& rError)
{
    if (rError.IsOK())
        mStatus = kDialogShown;
}

// With mStatus at 0 the next Step starts over and announces the dialog. The result is the base
// class's, whether or not an error occurred.
bool zinStarterStage::ResetDialogStateIndex(zpError& rError)
{
    const bool started = zinStage::ResetDialogStateIndex(rError);
    if (rError.IsOK())
        mStatus = 0;
    return started;
}

void zinStarterStage::SetPCM(zinPCM* pcm)
{
    zinStage::SetPCM(pcm);
    mDialog.SetOwner(pcm);
}

// With mStatus at 0, the first call ignores answer, sets the shown state and returns 1. A second
// call with "Yes" stores "Yes", sets status to 3 and returns 2. Any further call replaces the
// answer in the same way until mStatus goes back to 0. On an earlier error the result is 3 and
// status is left untouched.
uint32_t zinStarterStage::Step(zpError& rError, zpString answer, uint8_t& status)
{
    if (rError.IsError())
        return 3;
    if (mStatus == 0) {
        status = mStatus = kDialogShown;
        return 1;
    }
    mAnswer.Assign(answer);
    status = mStatus = kAnswered;
    return 2;
}

// The two special answers must be tested before the test for a non-empty text, which they would
// also pass. "Tell Me More" gives false, and any other non-empty answer gives true.
bool zinStarterStage::SkipNextStage()
{
    if (mAnswer == kFixProblem || mAnswer == kTellMeMore)
        return false;
    if (!mAnswer.IsEmpty())
        return true;
    // For an empty answer the records decide: true if the dialog has at least one button record,
    // false if it has none.
    for (const auto& record : mRecords)
        if (record->GetKind() == zinStarterStageControl::kButton)
            return true;
    return false;
}

// Works from the record without changing it, so Keep can use it for a new record and
// RebuildCurrentDialog can repeat it later. Until the last line the control is held by a
// unique_ptr, so every early return frees it.
void zinStarterStage::CreateRuntimeControl(zpError& rError, const zinStarterStageControl& record)
{
    if (rError.IsError())
        return;
    std::unique_ptr<zinControlBase> control;
    switch (record.GetKind()) {
    case zinStarterStageControl::kText: {
        std::unique_ptr<zinTextControl> text(new (std::nothrow) zinTextControl);
        if (!text) {
            rError = NoMemory(__LINE__, "no memory for a text control");
            return;
        }
        // The control gets its own block, since the record needs its block for the next rebuild
        // and for Write. A record without a block and a failed clone end in the same error.
        zhbTextBlock* copy = record.block ? record.block->Clone() : nullptr;
        if (!copy) {
            rError = NoMemory(__LINE__, "no text block for a text control");
            return;
        }
        text->SetTextBlock(copy);
        control = std::move(text);
        break;
    }
    case zinStarterStageControl::kButton: {
        std::unique_ptr<zinButtonControl> button(new (std::nothrow) zinButtonControl);
        if (!button) {
            rError = NoMemory(__LINE__, "no memory for a button");
            return;
        }
        button->SetButtonType(1);
        // The title stands as recorded: no "<key>" part is taken out of it.
        button->SetTitle(record.title);
        control = std::move(button);
        break;
    }
    case zinStarterStageControl::kEditText: {
        // Made bound, so that it has its field's edit model to load and store through.
        std::unique_ptr<zccFormFieldAddress> field;
        if (record.field) {
            field.reset(new (std::nothrow) zccFormFieldAddress(*record.field));
            if (!field) {
                rError = NoMemory(__LINE__, "no memory for the edit control's field");
                return;
            }
        }
        // The control takes the copy over once it is made.
        zccFormFieldAddress* copy = field.get();
        std::unique_ptr<zinEditTextControl> edit(new (std::nothrow) zinEditTextControl(
            rError, 1, 65535, copy, uint32_t(int32_t(record.placement)), 3, 0, record.width, 1, 0, 0, nullptr, 0,
            zpString()));
        // If the allocation failed, no constructor ran and the copy still belongs to field, which
        // frees it. If the control exists it owns the copy, and field must let go or the address
        // would be deleted twice.
        if (edit)
            (void)field.release();
        if (!edit) {
            rError = NoMemory(__LINE__, "no memory for an edit control");
            return;
        }
        control = std::move(edit);
        break;
    }
    case zinStarterStageControl::kCheckBox: {
        std::unique_ptr<zinCheckBoxControl> box(new (std::nothrow) zinCheckBoxControl);
        if (!box) {
            rError = NoMemory(__LINE__, "no memory for a check box");
            return;
        }
        // A record read from a stream may have no address; the box is then left unbound. An error
        // from binding is not tested here but after the switch.
        if (record.field)
            box->BindToField(rError, *record.field);
        zhbTextBlock* copy = record.block ? record.block->Clone() : nullptr;
        if (!copy) {
            rError = NoMemory(__LINE__, "no title block for a check box");
            return;
        }
        box->SetTitleBlock(copy);
        control = std::move(box);
        break;
    }
    case zinStarterStageControl::kSpacer:
        control.reset(new (std::nothrow) zinSpacerControl);
        if (!control) {
            rError = NoMemory(__LINE__, "no memory for a spacer");
            return;
        }
        break;
    case zinStarterStageControl::kPopup: {
        // Its items are the bound field's pick list.
        std::unique_ptr<zinPopupControl> popup(
            new (std::nothrow) zinPopupControl(rError, record.field.get(), zinListControlBase::kPickList));
        if (!popup) {
            rError = NoMemory(__LINE__, "no memory for a popup");
            return;
        }
        control = std::move(popup);
        break;
    }
    case zinStarterStageControl::kRadioButtons: {
        std::unique_ptr<zinRadioButtonControl> radio(new (std::nothrow) zinRadioButtonControl);
        if (!radio) {
            rError = NoMemory(__LINE__, "no memory for radio buttons");
            return;
        }
        radio->SetListKind(zinListControlBase::kExpressionItems);
        radio->SetVerticalLayout(1);
        if (record.field)
            radio->BindToField(rError, *record.field);
        // Null entries are left out, so a list of "A", null, "B" gives the control two texts. A
        // null list gives it none, and SetItems is still called with the empty vector.
        std::vector<zpString> texts;
        if (record.items)
            for (const auto& item : *record.items)
                if (item)
                    texts.emplace_back(*item);
        radio->SetItems(rError, texts, nullptr);
        control = std::move(radio);
        break;
    }
    case zinStarterStageControl::kGraphic: {
        std::unique_ptr<zinGraphicControl> graphic(new (std::nothrow) zinGraphicControl);
        if (!graphic) {
            rError = NoMemory(__LINE__, "no memory for a graphic");
            return;
        }
        graphic->SetGraphicId(record.graphic);
        control = std::move(graphic);
        break;
    }
    // A plain record has no control. This is not an error, so Keep would still store such a
    // record.
    default:
        return;
    }
    // Catches what the constructors, BindToField and SetItems reported through rError. The control
    // is freed and does not reach the dialog.
    if (rError.IsError())
        return;
    // The placement is signed in the record and unsigned in the control: 3 stays 3, while -1
    // becomes 4294967295.
    control->SetPlacement(uint32_t(int32_t(record.placement)));
    // Popups and radio buttons keep their width in the record only.
    if (record.GetKind() != zinStarterStageControl::kPopup &&
        record.GetKind() != zinStarterStageControl::kRadioButtons)
        control->SetWidth(record.width);
    // The stage gives up its pointer here, so placement and width have to be set before. From now
    // on it knows the control only through its record.
    mDialog.AddToParent(rError, control.release(), nullptr);
}

// Replays the members and then the records in their stored order, leaving mAnswer and mStatus as
// they are. When it returns false the dialog may hold only some of its controls.
bool zinStarterStage::RebuildCurrentDialog(zpError& rError, bool keepKind)
{
    (void)keepKind;
    if (rError.IsError())
        return false;
    mDialog.Reset();
    mDialog.SetTitle(mTitle);
    mDialog.SetMode(mMode);
    mDialog.SetButtonPlacement(mPlacement);
    if (mStartField)
        mDialog.SetStartField(rError, mStartField.get(), mStartSetting);
    // The stored values are passed as they are, 0 included. The stage's own SetContinueFlag,
    // SetSkipReviewFlag and SetPrintFlag would turn the flags on.
    mDialog.SetContinueFlag(mContinue);
    mDialog.SetSkipReviewFlag(mSkipReview);
    mDialog.SetPrintFlag(mPrint);
    SetDialogFAQList(rError);
    for (const auto& record : mRecords) {
        if (rError.IsError())
            break;
        CreateRuntimeControl(rError, *record);
    }
    return rError.IsOK();
}

// The base class part comes first, then the answer and title, mode, placement, start field, flags,
// help list and records. A change in this order needs the same change in Read.
void zinStarterStage::Write(zpError& rError, zosStream& stream)
{
    zinStage::Write(rError, stream);
    if (rError.IsError())
        return;
    WriteLine(rError, stream, mAnswer);
    WriteLine(rError, stream, mTitle);
    if (rError.IsError())
        return;
    zpcWriteByteItem(stream, uint8_t(mMode));
    zpcWriteByteItem(stream, uint8_t(mPlacement));
    zpcWriteByteItem(stream, mStartField ? 1 : 0);
    if (mStartField) {
        // The setting precedes the address and is written only when there is a start field, which
        // is how Read expects it.
        zpcWriteByteItem(stream, uint8_t(mStartSetting));
        mStartField->Write(rError, stream);
    }
    stream << uint8_t(mContinue) << uint8_t(mSkipReview) << uint8_t(mPrint) << static_cast<unsigned char>('\n');
    zpcWriteByteItem(stream, mFAQ ? 1 : 0);
    if (mFAQ)
        mFAQ->Save(rError, stream);
    zpcWriteU16Item(stream, uint16_t(mRecords.size()));
    for (const auto& record : mRecords) {
        if (rError.IsError())
            break;
        // The kind goes ahead of the record because Read has to choose the record class before the
        // record can read itself.
        zpcWriteU16Item(stream, record->GetKind());
        record->Write(rError, stream);
    }
    StreamFailed(rError, stream);
}

bool zinStarterStage::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    if (rError.IsError())
        return false;
    // The old dialog and records go first, since Keep below appends to both. Controls are built
    // while their records are read, so after a successful read the dialog is complete without a
    // rebuild.
    mDialog.Reset();
    mRecords.clear();
    if (!zinStage::Read(rError, formSet, stream) || rError.IsError())
        return false;
    zpString title;
    if (!ReadLine(rError, stream, mAnswer) || !ReadLine(rError, stream, title))
        return false;
    // The title goes through the setter because the dialog needs it too; the answer has no
    // counterpart there and is read straight into mAnswer.
    SetTitleText(title);
    uint8_t mode = 0, placement = 0, hasField = 0;
    if (!zpcReadByteItem(rError, stream, mode) || !zpcReadByteItem(rError, stream, placement) ||
        !zpcReadByteItem(rError, stream, hasField))
        return false;
    SetMode(mode);
    SetButtonPlacement(placement);
    if (hasField) {
        uint8_t setting = 0;
        std::unique_ptr<zccFormFieldAddress> field;
        if (!zpcReadByteItem(rError, stream, setting))
            return false;
        field.reset(new (std::nothrow) zccFormFieldAddress(formSet));
        if (!field) {
            rError = NoMemory(__LINE__, "no memory for the start field");
            return false;
        }
        field->Read(rError, stream);
        if (StreamFailed(rError, stream))
            return false;
        // SetFieldAddress makes its own copy, so the local address may go out of scope. An error
        // it leaves in rError is caught by the StreamFailed test after the flags.
        SetFieldAddress(rError, *field, setting);
    }
    uint8_t flags[3] = {0, 0, 0};
    stream >> flags[0] >> flags[1] >> flags[2];
    if (StreamFailed(rError, stream))
        return false;
    stream.SkipLine();
    // A flag set before the read stays set.
    if (flags[0])
        SetContinueFlag();
    if (flags[1])
        SetSkipReviewFlag();
    if (flags[2])
        SetPrintFlag();
    uint8_t hasFAQ = 0;
    if (!zpcReadByteItem(rError, stream, hasFAQ))
        return false;
    if (hasFAQ) {
        std::unique_ptr<zhbFAQList> list(new (std::nothrow) zhbFAQList);
        if (!list) {
            rError = NoMemory(__LINE__, "no memory for the help questions");
            return false;
        }
        list->Load(rError, stream, formSet);
        if (StreamFailed(rError, stream))
            return false;
        SetFAQList(rError, list.release());
    }
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count))
        return false;
    // Keep returns nothing, so the loop condition is what notices that a control could not be
    // built and stops reading.
    for (uint16_t n = 0; n < count && rError.IsOK(); ++n) {
        uint16_t kind = 0;
        if (!zpcReadU16Item(rError, stream, kind))
            return false;
        // Accepts 2 to 9 and refuses, for example, 1 (kPlain) and 10. This must come before
        // NewRecord, which would make a plain record for an unknown number and so read the wrong
        // fields.
        if (kind < zinStarterStageControl::kText || kind > zinStarterStageControl::kGraphic) {
            rError = zpCodedError(3, kThisFile, __LINE__, "an unknown starter control");
            return false;
        }
        std::unique_ptr<zinStarterStageControl> record(NewRecord(rError, kind, __LINE__));
        if (!record || !record->Read(rError, formSet, stream))
            return false;
        Keep(rError, record.release());
    }
    return rError.IsOK();
}

zpError zinStarterStage::GetIPString(zpString& text)
{
    // A starter stage runs no script: it has no position to name.
    zpString name;
    GetStageName(name);
    return text.Assign(name);
}

// Takes reference over and deletes it, because the stage has no topic variables to keep it in. The
// caller must not use it afterwards.
void zinStarterStage::SetTopicRefVar(zpError&, uint16_t, zinTopicAddress* reference, uint16_t)
{
    delete reference;
}

// The state takes nothing from this stage, and RestoreDialogState does not look into it. The
// caller owns the result; if the constructor reports an error, the state is freed and null is
// returned.
zinDialogState* zinStarterStage::CreateDialogState(zpError& rError, bool fromCurrentDialog)
{
    (void)fromCurrentDialog;
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zinStarterDialogState> state(new (std::nothrow) zinStarterDialogState(rError));
    if (!state) {
        rError = NoMemory(__LINE__, "no memory for a dialog state");
        return nullptr;
    }
    return rError.IsOK() ? state.release() : nullptr;
}

bool zinStarterStage::MatchesCurrentDialog(const zinDialogState* state)
{
    (void)state;
    return true;
}

bool zinStarterStage::IsSameDialog(const zinDialogState* earlier, const zinDialogState* later)
{
    (void)earlier;
    (void)later;
    return false;
}

// state is neither read nor deleted, so it remains the caller's. The previous answer stays in
// mAnswer until the next Step replaces it.
void zinStarterStage::RestoreDialogState(zpError& rError, zinDialogState* state)
{
    (void)state;
    ShowAgain(rError);
}
