// zinListControlBase and the popup, list box and radio buttons.
#include "Src/High/SS/Intrview/inLsCtBs.h"

#include <cstring>
#include <new>
#include <utility>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/Edit/edPickL.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Goes with a number into the coded errors and contexts made below, so that a failure names its
// place. Methods here take rError first and mostly do nothing once it holds an error, which lets
// callers chain several calls and test once.
static const char kThisFile[] = "inLsCtBs";

namespace {

// Values come from a pool that throws when it is out of memory: that is code 3 here.
template <class... Args>
zccValue* NewValue(zpError& rError, uint32_t line, Args&&... args)
{
    try {
        // The arguments may include an error object that the constructor reports through, so a
        // non-null result can still come with an error. Callers have to look at both.
        return new zccValue(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, line, "no memory for the value");
        return nullptr;
    }
}

constexpr uint8_t kSourcePart = 16;
// In a template a choice group field is followed directly by its choice fields. The group's value
// is the 1-based number of the chosen one.
constexpr uint8_t kChoiceGroupKind = 1, kChoiceFieldKind = 3;
const char kNoEntry[] = "No entry";

// The bound field's template, its fields locked while this lives.
class BoundTemplate {
public:
    BoundTemplate(zpError& rError, const zccFormFieldAddress* address)
    {
        if (rError.IsError() || !address)
            return;
        zctForm* tmpl = address->FindFormTemplate(rError);
        // Number 0 stands for no field. mTemplate is set only after LockFields succeeded, so the
        // destructor unlocks just what was locked here, and Field gives null after any failure.
        mNumber = tmpl && rError.IsOK() ? address->GetFieldNumber(rError) : 0;
        if (!mNumber || rError.IsError())
            return;
        tmpl->LockFields(rError);
        if (rError.IsOK())
            mTemplate = tmpl;
    }
    ~BoundTemplate()
    {
        if (mTemplate)
            mTemplate->UnlockFields();
    }
    BoundTemplate(const BoundTemplate&) = delete;
    BoundTemplate& operator=(const BoundTemplate&) = delete;
    // The field offset after the bound one; null past the template's fields.
    const zctFieldRecord* Field(uint16_t offset) const
    {
        // The sum is made in 32 bits, since a 16-bit one could wrap past 65535 to a low number and
        // pass the range check.
        const uint32_t number = uint32_t(mNumber) + offset;
        return mTemplate && number <= mTemplate->GetFieldCount() ? mTemplate->GetField(uint16_t(number)) : nullptr;
    }

private:
    zctForm* mTemplate = nullptr;
    uint16_t mNumber = 0;
};

bool IsYesNo(const std::vector<zpString>& texts)
{
    // The order counts: "No", "Yes" is not a match. SetItems uses this to keep a "Yes" that would
    // otherwise be relabelled.
    return texts.size() == 2 && zpString(texts[0]) == zpString("Yes") && zpString(texts[1]) == zpString("No");
}

}  // namespace

zinListControlBase::zinListControlBase() = default;

zinListControlBase::zinListControlBase(zpError& rError, zouOutlineItem* item) : mKind(kExpressionItems), mItem(item)
{
    if (rError.IsError())
        return;
    // The order fixes the meaning of the item's state flag: index 0, "Yes", is the flag cleared
    // and index 1, "No", is the flag set. StoreText and UpdateCurrentSelection both rely on it.
    mItems.emplace_back("Yes");
    mItems.emplace_back("No");
    UpdateCurrentSelection(rError);
}

zinListControlBase::zinListControlBase(zpError& rError, const zccFormFieldAddress* field, uint32_t kind)
    : mKind(kind)
{
    if (rError.IsError())
        return;
    // Binding has to come first, because LoadPickList finds its field through the bound address
    // and adds nothing without one.
    if (field)
        BindToField(rError, *field);
    if (rError.IsOK() && kind == kPickList)
        LoadPickList(rError);
    // Runs after a failure too: it sets mSelection to kNoSelection before it looks at the error.
    UpdateCurrentSelection(rError);
}

zinListControlBase::~zinListControlBase() = default;

uint8_t zinListControlBase::BoundFieldKind(zpError& rError) const
{
    // Zero, for an unbound control or a failed look-up, matches neither kind constant, so callers
    // go on as for an ordinary field. Those that must tell the two apart check rError.
    if (!IsTiedToField())
        return 0;
    BoundTemplate bound(rError, GetFieldAddress());
    const zctFieldRecord* field = bound.Field(0);
    return field ? field->GetKind() : 0;
}

uint16_t zinListControlBase::CountChoiceFields(zpError& rError) const
{
    BoundTemplate bound(rError, GetFieldAddress());
    uint16_t count = 0;
    // Counts the unbroken run after the bound field. With the group at 10, choices at 11 to 13 and
    // another kind at 14 the result is 3; a choice field after 14 is not counted.
    for (const zctFieldRecord* field = bound.Field(1); field && field->GetKind() == kChoiceFieldKind;
         field = bound.Field(uint16_t(count + 1)))
        ++count;
    return count;
}

bool zinListControlBase::GetFieldNumberAndIndex(zpError& rError, uint16_t& fieldNumber, uint16_t& index) const
{
    if (rError.IsError())
        return false;
    // For a choice group the field reported is the chosen choice, not the group: group field 10
    // holding 2 gives field 12. A group with no value falls through to the base class and its
    // answer.
    if (IsTiedToField() && GetFieldAddress() && BoundFieldKind(rError) == kChoiceGroupKind) {
        std::unique_ptr<zccValue> value(CopyFieldValue(rError));
        if (rError.IsError())
            return false;
        if (value) {
            fieldNumber = uint16_t(GetFieldAddress()->GetFieldNumber(rError) + value->GetData());
            index = GetFieldAddress()->GetIndex();
            return rError.IsOK();
        }
    }
    return zinEditControlBase::GetFieldNumberAndIndex(rError, fieldNumber, index);
}

void zinListControlBase::ReadItems(zpError& rError, const zinAttDialogControlBase& description,
                                   zpcExpnEvaluator& evaluator)
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    // The part's first byte picks the layout of the rest. A missing part, or one too short for its
    // layout, leaves the list empty without an error.
    if (!description.GetPartData(kSourcePart, at, avail) || avail < 1)
        return;
    // Evaluates the list at p; size gets its length.
    auto evaluate = [&](const uint8_t* p, uint32_t n, uint32_t& size, std::vector<zpcGenericValue>& out) {
        zctAttVarListPartBase list(0, 0, 0);
        list.SetData(p, n);
        zpcAttValue value;
        // The size is set before any element is evaluated, as the caller needs it to find a second
        // list behind this one.
        size = list.GetSize(value);
        for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
            rError = list.GetAt(i, value);
            if (rError.IsError())
                return;
            out.emplace_back();
            evaluator.Evaluate(rError, value, out.back());
        }
    };
    auto texts = [&](std::vector<zpcGenericValue>& values, std::vector<zpString>& out) {
        for (auto& value : values) {
            // A value without content still adds an empty string, so that shown texts and stored
            // values keep matching by index.
            out.emplace_back();
            if (rError.IsOK() && value.HasValue(1))
                value.GetText(rError, out.back(), 1);
        }
    };
    switch (at[0]) {
    case kExpressionItems:
    case kBlockItems: {
        if (avail < 2)
            return;
        const bool hasValues = at[1] != 0;
        std::vector<zpcGenericValue> shown, stored;
        uint32_t size = 0;
        evaluate(at + 2, avail - 2, size, shown);
        // The stored values follow the shown list directly: if that takes 20 bytes, they start at
        // at + 22. The start and length are passed by value, so the call may overwrite size. With
        // nothing left behind the first list, stored stays empty.
        if (hasValues && rError.IsOK() && size < avail - 2)
            evaluate(at + 2 + size, avail - 2 - size, size, stored);
        if (rError.IsError())
            return;
        if (at[0] == kExpressionItems) {
            std::vector<zpString> items, values;
            texts(shown, items);
            texts(stored, values);
            // No stored values must be passed as null, not as an empty vector: null is what lets
            // SetItems test for a leading "no choice" item.
            if (rError.IsOK())
                SetItems(rError, items, values.empty() ? nullptr : &values);
            return;
        }
        auto blocks = [&](std::vector<zpcGenericValue>& values, std::vector<std::unique_ptr<zhbTextBlock>>& out) {
            for (auto& value : values) {
                std::unique_ptr<zhbTextBlock> block;
                // A value that is already help text gives up its block to the unique_ptr; anything
                // else is turned to text and wrapped in a new block, an empty one included.
                if (value.IsHelpText()) {
                    block.reset(value.TakeHelpTextBlock(1));
                } else {
                    zpString text;
                    if (value.HasValue(1))
                        value.GetText(rError, text, 1);
                    if (rError.IsOK())
                        block.reset(zpcGenericValue::MakeHelpTextBlock(rError, text.GetText()));
                }
                // A null block without an error is taken for lack of memory, so out never receives
                // a null pointer that SetTextBlockItems would dereference.
                if (rError.IsOK() && !block)
                    rError = zpCodedError(3, kThisFile, 201, "no memory for an item block");
                if (rError.IsError())
                    return;
                out.push_back(std::move(block));
            }
        };
        std::vector<std::unique_ptr<zhbTextBlock>> items, values;
        blocks(shown, items);
        blocks(stored, values);
        if (rError.IsOK())
            SetTextBlockItems(rError, items, values.empty() ? nullptr : &values);
        return;
    }
    case kFormCopies: {
        if (avail < 3)
            return;
        zpcAttFormAddress element;
        element.SetData(at + 2, avail - 2);
        // Copies are looked for under the form the current item handles,
        // unless the description asks for the whole form set.
        const bool absolute = at[1] != 0;
        zinPCM* pcm = GetProcessControl();
        zinInterviewItem* item = pcm && !absolute ? pcm->GetStageContext() : nullptr;
        zpcFormAddressList addresses;
        evaluator.CollectFormAddresses(rError, item ? item->GetContextAddress() : nullptr, element, addresses, 0);
        // The position in this list is what gets stored, as index + 1. A copy whose form is not
        // found ends the list instead of being skipped, which would shift the numbers of those
        // after it.
        for (size_t i = 0; rError.IsOK() && i < addresses.size(); ++i) {
            zccForm* form = addresses[i]->FindForm(rError);
            if (!form || rError.IsError())
                return;
            zpString title;
            form->GetTitle(rError, title);
            if (rError.IsOK())
                mItems.push_back(title);
        }
        return;
    }
    case kTableRows: {
        zpcAttTableAddress table;
        table.SetData(at + 1, avail - 1);
        // The rows the address selects under the form the current item handles.
        zinPCM* pcm = GetProcessControl();
        zinInterviewItem* item = pcm ? pcm->GetStageContext() : nullptr;
        std::vector<std::unique_ptr<zpcFormRecordContext>> rows;
        evaluator.CollectRecordContexts(rError, item ? item->GetContextAddress() : nullptr, table, rows, 0, 0,
                                        nullptr, false, false);
        for (size_t i = 0; rError.IsOK() && i < rows.size(); ++i) {
            zccForm* form = rows[i]->FindForm(rError);
            if (!form || rError.IsError())
                return;
            zpString text;
            // A row without an address part is still listed, with an empty text, so that later
            // rows keep their numbers.
            if (rows[i]->GetCount() > 0) {
                zctFormID tableID;
                tableID.SetRaw(reinterpret_cast<const char*>(rows[i]->GetAt(0)->data()));
                zinRecordRowText(rError, form, tableID, rows[i]->GetRecordNumber(), text);
            }
            if (rError.IsOK())
                mItems.push_back(text);
        }
        return;
    }
    case kPickList:
        LoadPickList(rError);
        return;
    case kTopics: {
        if (avail < 4)
            return;
        mDepthMinimum = at[1];
        mDepthRange = at[2];
        mFilterMode = at[3];
        zinPCM* pcm = GetProcessControl();
        // The current item itself is not listed; its children are depth 1. Without a process
        // control or a current item the list stays empty.
        if (const zouOutlineItem* current = pcm ? pcm->GetStageContext() : nullptr)
            ListTopics(rError, *current, 1);
        return;
    }
    default:
        return;
    }
}

void zinListControlBase::ListTopics(zpError& rError, const zouOutlineItem& parent, uint16_t depth)
{
    // Listed depths run from mDepthMinimum + 1 to mDepthMinimum + mDepthRange: a minimum of 1 and
    // a range of 2 list depths 2 and 3. The recursion stops below that.
    if (depth > uint16_t(mDepthMinimum) + mDepthRange)
        return;
    for (uint16_t i = 0; rError.IsOK() && i < parent.CountChildren(); ++i) {
        const zouOutlineItem* child = parent.GetChildAt(i);
        if (!child)
            continue;
        // A child that is too shallow or is filtered out is only left unlisted; its own children
        // are still visited below. Mode 1 keeps complete items alone.
        if (depth > mDepthMinimum && (mFilterMode != 1 || child->IsComplete(false))) {
            const auto* item = dynamic_cast<const zinInterviewItem*>(child);
            std::unique_ptr<zinTopicAddress> address(item && item->GetManager()
                                                         ? item->GetManager()->MakeAddress(rError, item)
                                                         : nullptr);
            if (rError.IsError())
                return;
            if (address) {
                // Title and address are added together, so an index into mItems also serves for
                // mTopics. An item that yields no address goes into neither.
                mItems.push_back(child->GetTitle());
                mTopics.push_back(std::move(address));
            }
        }
        ListTopics(rError, *child, uint16_t(depth + 1));
    }
}

void zinListControlBase::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                             zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    // The kind has to be known before UpdateCurrentSelection, which chooses by it where an unbound
    // control's selection is read from.
    mKind = description.GetListSource();
    ReadItems(rError, description, evaluator);
    UpdateCurrentSelection(rError);
}

void zinListControlBase::LoadPickList(zpError& rError)
{
    const zccFormFieldAddress* bound = GetFieldAddress();
    if (rError.IsError() || !bound)
        return;
    // The model is given a pointer to this local copy. Being declared first, the copy is destroyed
    // after the model.
    zccFormFieldAddress address(*bound);
    zedForm model(rError, &address);
    const uint16_t field = rError.IsOK() ? address.GetFieldNumber(rError) : 0;
    if (rError.IsError() || !field)
        return;
    zedPickList list;
    rError = list.Init(&model, field);
    if (rError.IsError() || !list.HasPickList())
        return;
    rError = list.Load();
    for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
        zpString stored, shown;
        rError = list.GetEntry(i, stored, shown);
        if (rError.IsError())
            break;
        // Made with the first entry, so a pick list without entries leaves mValues null. From then
        // on mItems and mValues grow in step, shown text and stored text under one index.
        if (!mValues)
            mValues.reset(new (std::nothrow) std::vector<zpString>);
        if (!mValues) {
            rError = zpCodedError(3, kThisFile, 260, "no memory for the pick list's values");
            break;
        }
        mItems.push_back(shown);
        mValues->push_back(stored);
    }
    // Unload is called even when Load or an entry failed. Its own error counts only if there was
    // none before, so the first cause is kept.
    const zpError unloaded = list.Unload();
    if (rError.IsOK())
        rError = unloaded;
}

void zinListControlBase::SetItems(zpError& rError, const std::vector<zpString>& texts,
                                  const std::vector<zpString>* values)
{
    if (rError.IsError())
        return;
    bool noEntry = false;
    // One text more than the group has choices means that the first text stands for no choice.
    // Three choice fields with four texts show "No entry" first. "Yes" and "No" over a single
    // choice field also fit, but keep their labels. Given values switch this off.
    if (!values && BoundFieldKind(rError) == kChoiceGroupKind && rError.IsOK())
        noEntry = texts.size() == size_t(CountChoiceFields(rError)) + 1;
    if (rError.IsError())
        return;
    for (size_t i = 0; i < texts.size(); ++i)
        mItems.push_back(i == 0 && noEntry && !IsYesNo(texts) ? zpString(kNoEntry) : texts[i]);
    if (values || noEntry) {
        // Without given values the stored texts are a copy of mItems, so this must come after the
        // loop above. noEntry implies at least one text, which makes element 0 below valid.
        mValues.reset(new (std::nothrow) std::vector<zpString>(values ? *values : mItems));
        if (!mValues) {
            rError = zpCodedError(3, kThisFile, 320, "no memory for the values");
            return;
        }
        // Choosing the first item of a choice group stores nothing.
        if (!values)
            (*mValues)[0].Clear();
    }
    UpdateCurrentSelection(rError);
}

void zinListControlBase::SetTextBlockItems(zpError& rError, std::vector<std::unique_ptr<zhbTextBlock>>& blocks,
                                           std::vector<std::unique_ptr<zhbTextBlock>>* values)
{
    if (rError.IsError())
        return;
    std::vector<zpString> texts, stored;
    // The texts are read before the blocks are moved into mBlocks, since the move leaves null
    // pointers in the caller's vector.
    for (auto& block : blocks)
        texts.push_back(GetBlockText(rError, *block));
    if (values)
        for (auto& block : *values)
            stored.push_back(GetBlockText(rError, *block));
    if (rError.IsError())
        return;
    for (auto& block : blocks)
        mBlocks.push_back(std::move(block));
    SetItems(rError, texts, values ? &stored : nullptr);
    // A first item that stands for no choice shows "No entry" as a block too.
    if (rError.IsOK() && !mBlocks.empty() && !mItems.empty() && mItems[0] == zpString(kNoEntry) &&
        !(texts[0] == zpString(kNoEntry))) {
        zhbTextBlock* label = zpcGenericValue::MakeHelpTextBlock(rError, kNoEntry);
        if (label)
            mBlocks[0].reset(label);
        else if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, 345, "no memory for an item block");
    }
}

void zinListControlBase::StoreText(zpError& rError, uint16_t index, const zpString& text)
{
    if (IsTiedToField()) {
        // With no form from the first call and an empty text there is nothing to store: the
        // selection moves and the second GetForm call is not made.
        if (!GetForm(rError, true) && rError.IsOK() && text.IsEmpty()) {
            mSelection = index;
            return;
        }
        zccForm* form = GetForm(rError, false);
        if (rError.IsError())
            return;
        const zccFormFieldAddress* address = GetFieldAddress();
        const uint16_t field = address->GetFieldNumber(rError);
        const uint8_t type = form && rError.IsOK() ? form->GetFieldType(rError, field) : 0;
        if (rError.IsError())
            return;
        zccValue* value = nullptr;
        if (type == kChoiceGroupKind) {
            const bool withNoEntry = Entries().size() == size_t(CountChoiceFields(rError)) + 1;
            // With a leading no-choice item the index is the choice number itself, and index 0
            // leaves the value null. Otherwise choices count from 1: index 2 stores 2 in the first
            // case and 3 in the second.
            const uint32_t datum = withNoEntry ? index : uint32_t(index) + 1;
            if (datum != 0)
                value = NewValue(rError, 420, rError, zccValue::kSingleChoiceBox, datum, 0);
        } else if (!text.IsEmpty()) {
            // Parsing reports into an error of its own, which is handed on only when there is a
            // value. When memory ran out, rError already holds code 3 and stays as it is.
            zpError parsed(0);
            value = NewValue(rError, 430, parsed, type, text.GetText(), 0);
            if (value && parsed.IsError())
                rError = parsed;
        }
        if (rError.IsError()) {
            // A failed parse can leave an object behind, and nobody else owns it yet.
            delete value;
            return;
        }
        // The value, null for no choice or an empty text, is handed over here and not deleted
        // afterwards. mSelection follows only when the store succeeded, so it does not run ahead
        // of the field.
        zpcSetFieldValue(rError, form, field, address->GetIndex(), value);
        if (rError.IsOK())
            mSelection = index;
        return;
    }
    if (mItem) {
        // Index 1 is "No", the entry that stands for the flag being set.
        mItem->SetStateFlag(rError, index == 1);
        if (rError.IsOK())
            mSelection = index;
        return;
    }
    zpcGenericValue stored;
    stored.Create(rError, 1, 0);
    if (rError.IsOK())
        stored.SetText(rError, text.GetText(), 1);
    SetLocalValue(rError, stored);
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, 470, "zinListControlBase::SelectString"));
    else
        mSelection = index;
}

void zinListControlBase::StoreNumber(zpError& rError, uint16_t index)
{
    // Copies and rows are stored by position from 1, so the first is stored as 1. FindSelection
    // takes the one off again for an unbound control.
    std::unique_ptr<zccValue> value(NewValue(rError, 490, rError, zccValue::kNumber, uint32_t(index) + 1, 0));
    if (!value)
        return;
    if (IsTiedToField()) {
        zccForm* form = GetForm(rError, false);
        const uint16_t field = rError.IsOK() ? GetFieldAddress()->GetFieldNumber(rError) : 0;
        // release() gives the value up to the call, as the unique_ptr would otherwise delete it a
        // second time.
        zpcSetFieldValue(rError, form, field, GetFieldAddress()->GetIndex(), value.release());
    } else {
        zpcGenericValue stored;
        stored.Create(rError, 1, 0);
        if (rError.IsOK())
            stored.SetValue(value.release(), 1);
        SetLocalValue(rError, stored);
        if (rError.IsError())
            rError.AddContext(zpCStringContext(kThisFile, 505, "zinListControlBase::SelectString"));
    }
    if (rError.IsOK())
        mSelection = index;
}

void zinListControlBase::SelectString(zpError& rError, uint16_t index)
{
    // The selection is read afresh because the field or variable may have changed since. Compared
    // with a stale mSelection, a needed store could be skipped. A failed read stops the store.
    UpdateCurrentSelection(rError);
    if (rError.IsError() || index == mSelection)
        return;
    switch (mKind) {
    case kExpressionItems:
    case kPickList:
    case kBlockItems:
        // What is stored is the entry's text, which can differ from the text shown. An index past
        // the end is ignored without an error.
        if (index < Entries().size())
            StoreText(rError, index, Entries()[index]);
        return;
    case kFormCopies:
    case kTableRows:
        if (index < mItems.size())
            StoreNumber(rError, index);
        return;
    case kTopics: {
        zinPCM* pcm = GetProcessControl();
        if (index >= mTopics.size() || !pcm)
            return;
        // The variable is given a clone, so mTopics keeps its own address for later comparisons
        // and selections.
        zinTopicAddress* copy = mTopics[index]->Clone(rError);
        pcm->SetTopicRefVar(rError, GetLocalNumber(), copy, GetElementIndex());
        if (rError.IsError())
            rError.AddContext(zpCStringContext(kThisFile, 530, "zinListControlBase::SelectString"));
        else
            mSelection = index;
        return;
    }
    default:
        return;
    }
}

void zinListControlBase::UpdateCurrentSelection(zpError& rError)
{
    // Reset first, so that each early return below leaves no selection rather than an old one. The
    // sources are tried in a fixed order: bound field, outline item, topic variable, local
    // variable.
    mSelection = kNoSelection;
    if (rError.IsError())
        return;
    if (IsTiedToField()) {
        bool found = false;
        std::unique_ptr<zccValue> value(CopyFieldValue(rError, &found));
        // A value may be null although found is true. It is still passed on, because for a choice
        // group null can mean the leading no-choice item.
        if (found && rError.IsOK())
            mSelection = FindSelection(rError, value.get());
        return;
    }
    if (mItem) {
        mSelection = (mItem->GetFlags() & zouOutlineItem::kStateFlag) ? 1 : 0;
        return;
    }
    if (mKind == kTopics) {
        zinPCM* pcm = GetProcessControl();
        if (!pcm)
            return;
        zpError read(0);
        // A variable holding no topic reference fails the read (1124), which is handed on.
        const zinTopicAddress* chosen = pcm->GetTopicRefVar(read, GetLocalNumber(), GetElementIndex());
        if (read.IsError()) {
            rError = read;
            rError.AddContext(zpCStringContext(kThisFile, 555, "zinListControlBase::UpdateCurrentSelection"));
            return;
        }
        for (size_t i = 0; chosen && i < mTopics.size(); ++i)
            if (zinTopicAddress::CompareEqual(*mTopics[i], *chosen) == 0) {
                mSelection = uint16_t(i);
                break;
            }
        return;
    }
    std::unique_ptr<zccValue> value(GetLocalValue(rError));
    if (rError.IsError()) {
        rError.AddContext(zpCStringContext(kThisFile, 560, "zinListControlBase::UpdateCurrentSelection"));
        return;
    }
    mSelection = FindSelection(rError, value.get());
}

uint16_t zinListControlBase::FindSelection(zpError& rError, const zccValue* value)
{
    if (rError.IsError())
        return kNoSelection;
    const std::vector<zpString>& entries = Entries();
    // Text is compared first, whatever the control is bound to. If no entry has the same text, the
    // value goes on to the checks below.
    if (value && value->IsHandleType()) {
        zpString text;
        value->GetString(rError, text);
        for (size_t i = 0; rError.IsOK() && i < entries.size(); ++i)
            if (zpString(entries[i]) == text)
                return uint16_t(i);
    }
    if (rError.IsError())
        return kNoSelection;
    if (!IsTiedToField()) {
        if (value && value->GetType() == zccValue::kNumber) {
            const uint32_t n = value->GetData();
            // Undoes the + 1 of StoreNumber: in a list of four, 4 gives index 3, while 0 and 5
            // give no selection.
            if (n >= 1 && n <= mItems.size())
                return uint16_t(n - 1);
        }
        return kNoSelection;
    }
    if (BoundFieldKind(rError) == kChoiceGroupKind) {
        const bool withNoEntry = entries.size() == size_t(CountChoiceFields(rError)) + 1;
        if (rError.IsError())
            return kNoSelection;
        // An empty group selects the no-choice item when the list has one, and nothing otherwise.
        if (!value)
            return withNoEntry ? 0 : kNoSelection;
        // Mirrors the numbering in StoreText. Without a no-choice item a stored 0 wraps to
        // 4294967295, which the range check turns into no selection.
        const uint32_t n = withNoEntry ? value->GetData() : value->GetData() - 1;
        return n < entries.size() ? uint16_t(n) : kNoSelection;
    }
    if (!value || rError.IsError())
        return kNoSelection;
    for (size_t i = 0; i < entries.size(); ++i) {
        // An empty entry is compared only with a text value; for other types it is passed over
        // without being parsed.
        if (entries[i].IsEmpty() && value->GetType() != zccValue::kText)
            continue;
        // Each entry is parsed as the value's own type and compared as a value. One that does not
        // parse is just no match, so its error stays in this local and does not reach rError.
        zpError parsed(0);
        zccValue entry(parsed, value->GetType(), entries[i].GetText(), 0);
        if (parsed.IsOK() && entry.Equals(*value, 0))
            return uint16_t(i);
    }
    return kNoSelection;
}

uint16_t zinListControlBase::GetCurrentSelection(zpError& rError)
{
    // Reads the source again on each call, so the answer follows changes made outside this
    // control. An error gives kNoSelection.
    UpdateCurrentSelection(rError);
    return rError.IsError() ? kNoSelection : mSelection;
}

zpString zinListControlBase::GetBlockText(zpError& rError, zhbTextBlock& block)
{
    zpString text;
    block.GetPlainText(rError, text);
    // Drops one trailing newline at most: "Tea" with two of them keeps the first. Without this the
    // text would not equal the same item written as a plain string.
    if (rError.IsOK() && !text.IsEmpty() && text.GetAt(text.GetLength() - 1) == '\n')
        text.Delete(text.GetLength() - 1, text.GetLength() - 1);
    return text;
}

uint16_t zinListControlBase::GetItems(zpError& rError, std::vector<std::unique_ptr<zpBase>>& out)
{
    if (rError.IsError())
        return kNoSelection;
    for (size_t i = 0; i < mItems.size(); ++i) {
        std::unique_ptr<zpBase> copy;
        // Block items are copied as blocks and all others as strings, so the caller has to expect
        // both types behind zpBase. The caller owns the copies.
        if (mKind == kBlockItems && i < mBlocks.size())
            copy.reset(mBlocks[i]->Clone());
        else
            copy.reset(new (std::nothrow) zpString(mItems[i]));
        // Copies already added stay in out after a failure. They are not taken back.
        if (!copy) {
            rError = zpCodedError(3, kThisFile, 612, "no memory for a copy of an item");
            return kNoSelection;
        }
        out.push_back(std::move(copy));
    }
    return GetCurrentSelection(rError);
}

uint16_t zinListControlBase::GetItems(zpError& rError, std::vector<zpString>& out)
{
    if (rError.IsError())
        return kNoSelection;
    // Items are appended, not assigned. The index returned counts from the first item added here,
    // so it fits out directly only if out was empty.
    out.insert(out.end(), mItems.begin(), mItems.end());
    return GetCurrentSelection(rError);
}

bool zinListControlBase::HasSelectedValue(zpError& rError)
{
    const uint16_t selected = GetCurrentSelection(rError);
    // The selection can lie past the end of the entries, which counts as no value. So does a
    // selected entry with an empty text.
    if (selected == kNoSelection || selected >= Entries().size())
        return false;
    return !Entries()[selected].IsEmpty();
}

// ---- the titled kinds ----

void zinTitledListControl::GetTitle(zpError& rError, zpString& out) const
{
    if (rError.IsOK())
        rError = out.Assign(mTitle);
}

void zinTitledListControl::ReadTitle(zpError& rError, const zinAttDialogControlBase& description, uint8_t part)
{
    // The flag records whether the part gave a title, so that an absent title can be told from an
    // empty one.
    mHasTitle = zinReadDescriptionText(rError, description, part, mTitle) ? 1 : 0;
}

void zinPopupControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                          zpcExpnEvaluator& evaluator)
{
    // The popup's title is in part 18, while the list box and radio buttons use 19. It is read
    // before the base class evaluates the items, so a failure there does not lose it.
    ReadTitle(rError, description, 18);
    zinListControlBase::InitFromDescription(rError, description, evaluator);
}

void zinListControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                         zpcExpnEvaluator& evaluator)
{
    // Cut to 16 bits. Number 17 holds the line count here, but the radio buttons read the same
    // number as their vertical setting.
    mLines = uint16_t(description.GetNumber(17));
    ReadTitle(rError, description, 19);
    zinListControlBase::InitFromDescription(rError, description, evaluator);
}

void zinRadioButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                zpcExpnEvaluator& evaluator)
{
    mVertical = uint16_t(description.GetNumber(17));
    ReadTitle(rError, description, 19);
    zinListControlBase::InitFromDescription(rError, description, evaluator);
}
