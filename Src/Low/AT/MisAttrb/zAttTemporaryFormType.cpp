// Temporary form kinds and the list of temporary forms.
#include "Src/Low/AT/MisAttrb/zAttTemporaryFormType.h"

#include "Src/Low/CT/CoreTmpl/ctFSet.h"

// Decodes two-byte form kinds, alone or in ten-byte records, and gathers form ids by kind. The
// form-level attribute keeps its kind at Load. The list query visits its instances one at a time:
// it sets the index, loads, walks the records and unloads before the next index is set.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/zAttTemporaryFormType";

void zTemporaryFormType::SetData(const uint8_t* data, uint32_t avail)
{
    // Null or short data leaves the earlier kind in place.
    if (data && avail >= 2)
        mType = uint16_t(data[0] | (data[1] << 8));
}

zAttTemporaryFormType::~zAttTemporaryFormType() = default;

zpError zAttTemporaryFormType::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, 161, true));
    if (GetDataSize() < mType.GetSize()) {
        zpError shortBlock(zpExceptionBase(120, kThisFile, __LINE__, true));
        zctAttBase::Unload();
        return shortBlock;
    }
    mType.SetData(GetData(), GetDataSize());
    return 0;
}

void zAttTemporaryFormInfo::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 10)
        return;
    mForm.SetData(data, avail);
    // The kind sits behind the eight bytes left to the form id, so a record ending in 01 00 has
    // kind 1.
    mType.SetData(data + 8, avail - 8);
}

zpError zAttTemporaryFormList::GetTemporaryForms(uint16_t type, std::vector<zctFormID>& forms)
{
    zctFormSet* formSet = GetFormSet();
    if (!formSet)
        return 0;
    uint16_t instances = formSet->QueryAttribute(2125, zctFBase::kNoIndex);
    for (uint16_t i = 0; i < instances; ++i) {
        SetIndex(i);
        zpError error = Load();
        // Ids found in earlier instances stay in forms when a later load throws.
        if (error.IsError())
            error.Throw();
        zAttTemporaryFormInfo record;
        Rewind();
        while (GetNext(record)) {
            if (type == zTemporaryFormType::kAnyType || record.GetType().Is(type)) {
                zctFormID id;
                record.GetFormID(id);
                forms.push_back(id);
            }
        }
        Unload();
    }
    return 0;
}
