// Tax summary indicators and details.
#include "Src/Low/AT/MisAttrb/zAttTaxSummaryIndicator.h"

#include <memory>
#include <new>

// Reads the triple of form id, field id and label in two layouts: the indicator's block begins
// with the form id, a detail element with the label. The indicator's getters go through Read,
// which loads the block, checks that all three parts fit, copies them into members and unloads
// again. List elements are bound by SetData, and LoadTaxSummaryDetails turns each into a heap copy
// that it hands to the caller's list.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/zAttTaxSummaryIndicator";

zAttTaxSummaryIndicator::~zAttTaxSummaryIndicator() = default;

zpError zAttTaxSummaryIndicator::Read()
{
    if (mRead)
        return 0;
    zpError error = Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    uint32_t size = GetDataSize();
    if (!data) {
        Unload();
        return zpError(zpExceptionBase(203, kThisFile, __LINE__, true));
    }
    zctAttVarFormID form;
    zctAttVarFieldID field;
    zctAttString label;
    form.SetData(data, size);
    uint32_t offset = form.GetSize();
    // The offset must be strictly below size because another part has to follow; with 12 bytes and
    // a form id of 5, the field id gets the remaining 7.
    if (offset != kAttElemUnreadable && offset < size) {
        field.SetData(data + offset, size - offset);
        uint32_t fieldSize = field.GetSize();
        // The marker is tested before adding, since a sum with it could pass for an ordinary
        // offset.
        offset = fieldSize == kAttElemUnreadable ? kAttElemUnreadable : offset + fieldSize;
    } else {
        offset = kAttElemUnreadable;
    }
    if (offset != kAttElemUnreadable && offset < size) {
        label.SetData(data + offset, size - offset);
        uint32_t labelSize = label.GetSize();
        offset = labelSize == kAttElemUnreadable ? kAttElemUnreadable : offset + labelSize;
    } else {
        offset = kAttElemUnreadable;
    }
    if (offset == kAttElemUnreadable || offset > size) {
        Unload();
        zpError damaged(zpExceptionBase(120, kThisFile, __LINE__, true));
        damaged.AddContext(zpCStringContext(kThisFile, __LINE__, "tax summary indicator cut short"));
        return damaged;
    }
    form.GetFormID(mFormID);
    field.GetFieldID(mFieldID);
    // The label is copied while the block is still loaded, and its error is looked at only after
    // Unload, so a failed copy does not skip the unloading.
    error = mLabel.Assign(label.GetText(), label.GetLength());
    Unload();
    if (error.IsError())
        return error;
    // Set last, so a read that failed at any step is tried again by the next getter.
    mRead = 1;
    return 0;
}

zpError zAttTaxSummaryIndicator::GetFormID(zctFormID& out)
{
    zpError error = Read();
    if (error.IsOK())
        out = mFormID;
    return error;
}

zpError zAttTaxSummaryIndicator::GetFieldID(zctFormID& out)
{
    zpError error = Read();
    if (error.IsOK())
        out = mFieldID;
    return error;
}

zpError zAttTaxSummaryIndicator::GetLabel(zpString& out)
{
    zpError error = Read();
    if (error.IsOK())
        error = out.Assign(mLabel);
    return error;
}

// ------------------------------------------------------------------ details

uint32_t zATTaxSummaryDetail::GetSize() const
{
    if (mSize == 0)
        return mLabel.GetSize() + mForm.GetSize() + mField.GetSize();
    return mSize;
}

void zATTaxSummaryDetail::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = 0;
    if (!data) {
        mLabel.SetData(nullptr, 0);
        return;
    }
    mLabel.SetData(data, avail);
    uint32_t offset = mLabel.GetSize();
    if (offset == kAttElemUnreadable || offset >= avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mForm.SetData(data + offset, avail - offset);
    uint32_t size = mForm.GetSize();
    if (size == kAttElemUnreadable || offset + size >= avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    offset += size;
    mField.SetData(data + offset, avail - offset);
    size = mField.GetSize();
    // Here an exact end is allowed, as nothing follows: with avail 20, a label of 6 and a form id
    // of 8, a field id of 6 fits and one of 7 is unreadable.
    if (size == kAttElemUnreadable || offset + size > avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mSize = offset + size;
}

void LoadTaxSummaryDetails(const zctAttVarListPartBase& list, zpArrayList& details)
{
    uint16_t count = list.GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        zATTaxSummaryDetail element;
        zpError error = list.GetAt(i, element);
        if (error.IsError())
            error.Throw();
        std::unique_ptr<zTaxSummaryDetail> detail(new (std::nothrow) zTaxSummaryDetail);
        if (!detail)
            zpExceptionBase(3, kThisFile, __LINE__, true).Throw();
        error = detail->mLabel.Assign(element.GetLabel().GetText(), element.GetLabel().GetLength());
        detail->mFormID = element.GetFormID();
        detail->mFieldID = element.GetFieldID();
        if (error.IsOK())
            error = details.Add(static_cast<zpBase*>(detail.get()));
        if (error.IsError())
            error.Throw();
        // The unique_ptr gives up the detail only after Add succeeded; before that, a throw frees
        // it. Details appended for earlier elements stay in the list.
        detail.release();
    }
}
