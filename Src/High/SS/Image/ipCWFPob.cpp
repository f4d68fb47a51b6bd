// The print object: binds a form-set template and a print mode to a list and
// gathers the forms to print.
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipCWFPcat.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

namespace {
bool ValidMode(uint32_t mode) { return mode >= 1 && mode <= 5; }
}  // namespace

zipCWFP::zipCWFP(zpError& rError, zctFormSet* formSetTemplate, uint32_t mode) : mTemplate(formSetTemplate), mMode(mode)
{
    if (rError.IsOK())
        mHasCategories = FormSetHasCategories(formSetTemplate) ? 1 : 0;
}

zipCWFP::~zipCWFP() = default;

bool zipCWFP::FormSetHasCategories(zctFormSet* formSetTemplate)
{
    if (formSetTemplate == nullptr)
        return false;
    zcwfpAttCategoryFSData categories(formSetTemplate);
    return categories.Load().IsOK();
}

void zipCWFP::Assign(zpError& rError, zctFormSet* formSetTemplate, uint32_t mode)
{
    mOwnedList.reset();
    mList = nullptr;
    mExpectedCheckSum = 0;
    mCheckOnly = 0;
    mTemplate = formSetTemplate;
    mMode = mode;
    mHasCategories = FormSetHasCategories(formSetTemplate) ? 1 : 0;
    rError = formSetTemplate != nullptr && ValidMode(mode) ? 0 : 6;
}

void zipCWFP::CreateList(zpError& rError)
{
    Assign(rError, mTemplate, mMode);
    if (rError.IsError())
        return;
    mOwnedList.reset(new (std::nothrow) zipCWFPDataList(mTemplate));
    if (mOwnedList == nullptr) {
        rError = 3;
        return;
    }
    mList = mOwnedList.get();
}

void zipCWFP::ReadInFromAttributes(zpError& rError)
{
    CreateList(rError);
    if (rError.IsOK())
        mList->BuildFromAllTemplates(rError, mMode, 0);
}

void zipCWFP::BuildFromFormSet(zpError& rError, zccFormSet* formSet)
{
    CreateList(rError);
    if (rError.IsOK())
        mList->BuildFromFormSet(rError, formSet, mMode);
}

void zipCWFP::ReadFromStream(zpError& rError, const uint8_t* data, size_t size)
{
    const bool checkOnly = mCheckOnly != 0;
    const uint32_t expected = mExpectedCheckSum;
    const bool strict = mStrictRead != 0;
    mCheckOnly = 0;
    mExpectedCheckSum = 0;
    CreateList(rError);
    if (rError.IsOK())
        mList->Read(rError, data, size, checkOnly && !strict, expected, strict);
}

void zipCWFP::WriteToStream(zpError& rError, std::string& out)
{
    if (mList == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    mList->Write(rError, out);
}

void zipCWFP::EnsureLoaded(zpError& rError)
{
    rError = 0;
    if (mList == nullptr)
        Read(rError);
}

void zipCWFP::ResetToDefaults(zpError& rError)
{
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->ResetConditions(rError);
    if (rError.IsOK())
        mList->ResetOrder(rError);
}

void zipCWFP::ResetConditions(zpError& rError)
{
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->ResetConditions(rError);
}

void zipCWFP::ResetOrder(zpError& rError)
{
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->ResetOrder(rError);
}

void zipCWFP::ClearInsertedFlags(zpError& rError)
{
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->ClearInsertedFlags(rError);
}

void zipCWFP::IsAllFormsList(zpError& rError, uint16_t& out)
{
    out = 0;
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    rError = 0;
    out = (mTemplate->GetFlags() & kCWFPSetAllForms) != 0 ? 1 : 0;
}

void zipCWFP::GetCount(zpError& rError, uint16_t& out)
{
    out = 0;
    EnsureLoaded(rError);
    if (rError.IsOK())
        out = mList->GetCount();
}

void zipCWFP::GetEntryInfo(zpError& rError, zipCWFPInfo& info, uint16_t index)
{
    if (mList == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    mList->GetEntryInfo(rError, info, index);
}

void zipCWFP::GetFormSetTemplate(zpError& rError, zctFormSet*& out)
{
    rError = 0;
    out = mTemplate;
}

void zipCWFP::GetMode(zpError& rError, uint32_t& out)
{
    rError = 0;
    out = mMode;
}

void zipCWFP::GetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark)
{
    Gather(rError, output, formSet, mark, 0);
}

void zipCWFP::SetCondition(zpError& rError, uint32_t condition, uint16_t index)
{
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->SetCondition(rError, condition, index);
}

void zipCWFP::MoveEntries(zpError& rError, uint32_t first, uint32_t last, uint32_t distance, uint16_t negative)
{
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->MoveEntries(rError, first, last, distance, negative);
}

void zipCWFP::IsValidRequest(uint16_t& out, zctFormSet* formSetTemplate, uint32_t mode)
{
    out = formSetTemplate != nullptr && ValidMode(mode) ? 1 : 0;
}

uint16_t zipCWFP::ClassifyReadResult(zpError& rError, uint32_t checkSum)
{
    switch (rError.GetCode()) {
    case 0:
        return IsCheckSum(checkSum) ? 1 : 3;
    case kCWFPErrEnd:
    case kCWFPErrNoFile:
    case 548:
    case kCWFPErrInvalid:
        return 2;
    default:
        return 0;
    }
}

void zipCWFP::CheckFile(zpError& rError, uint32_t checkSum, zctFormSet* formSetTemplate, uint32_t mode)
{
    Assign(rError, formSetTemplate, mode);
    if (rError.IsError())
        return;
    mCheckOnly = 1;
    mExpectedCheckSum = checkSum;
    Read(rError);
    mCheckOnly = 0;
}

void zipCWFP::WriteDefaults(zpError& rError, uint32_t checkSum, zctFormSet* formSetTemplate, uint32_t mode)
{
    rError = 0;
    Assign(rError, formSetTemplate, mode);
    if (rError.IsError())
        return;
    zipCWFPDataList fresh(formSetTemplate);
    fresh.BuildFromAllTemplates(rError, mode, checkSum);
    if (rError.IsError())
        return;
    mList = &fresh;
    Write(rError);
    mList = nullptr;
}

void zipCWFP::RebuildAndWrite(zpError& rError, uint32_t checkSum, zctFormSet* formSetTemplate, uint32_t mode)
{
    rError = 0;
    zipCWFPDataList fresh(formSetTemplate);
    fresh.BuildFromAllTemplates(rError, mode, checkSum);
    // Without a list read first the merge refuses (6): nothing is written.
    if (rError.IsOK())
        fresh.MergeWith(rError, mList);
    if (rError.IsError())
        return;
    Assign(rError, formSetTemplate, mode);
    if (rError.IsError())
        return;
    mList = &fresh;
    Write(rError);
    mList = nullptr;
}

void zipCWFP::UpdateFiles(zpError& rError, uint32_t, const std::vector<zctFormSet*>& templates)
{
    rError = 0;
    for (zctFormSet* t : templates) {
        if (t == nullptr) {
            rError = 103;
            break;
        }
        const uint32_t checkSum = t->GetCheckSum();
        for (uint32_t mode = 1; mode <= 5 && rError.IsOK(); ++mode) {
            uint16_t valid = 0;
            IsValidRequest(valid, t, mode);
            if (valid == 0)
                continue;
            if (mForceRewrite != 0) {
                WriteDefaults(rError, checkSum, t, mode);
                continue;
            }
            CheckFile(rError, checkSum, t, mode);
            switch (ClassifyReadResult(rError, checkSum)) {
            case 1:
                rError = 0;
                break;
            case 2:
                WriteDefaults(rError, checkSum, t, mode);
                break;
            case 3:
                // Another check sum: the check read took every record, ready for the merge.
                RebuildAndWrite(rError, checkSum, t, mode);
                break;
            default:
                break;
            }
        }
        if (rError.IsError())
            break;
    }
    zpError cleared(0);
    Assign(cleared, nullptr, 0);
}

void zipCWFP::BuildAndGather(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint32_t mode,
                             uint16_t mark)
{
    rError = 6;
    if (formSet == nullptr || !ValidMode(mode))
        return;
    zctFormSet* t = formSet->GetFormSetTemplate();
    if (t == nullptr) {
        rError = 103;
        return;
    }
    Assign(rError, t, mode);
    if (rError.IsError())
        return;
    uint16_t all = 0;
    IsAllFormsList(rError, all);
    if (rError.IsError())
        return;
    if (all != 0)
        ReadInFromAttributes(rError);
    else
        BuildFromFormSet(rError, formSet);
    if (rError.IsError())
        return;
    if (mList == nullptr) {
        rError = 4;
        return;
    }
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->GatherForms(rError, output, formSet, mark, 0);
}

void zipCWFP::Gather(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark,
                     uint16_t force)
{
    rError = 6;
    if (formSet == nullptr || formSet->GetFormSetTemplate() != mTemplate)
        return;
    EnsureLoaded(rError);
    if (rError.IsOK())
        mList->GatherForms(rError, output, formSet, mark, force);
}

void zipCWFP::ReadAndGetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark)
{
    if (formSet == nullptr) {
        rError = 530;
        return;
    }
    Read(rError);
    if (rError.IsOK())
        GetForms(rError, output, formSet, mark);
}

void zipCWFP::SortFormList(zpError& rError, zpMoveableArrayList& forms, zccFormSet* formSet, uint32_t mode,
                           uint16_t keepUnlisted)
{
    rError = 6;
    if (formSet == nullptr || !ValidMode(mode))
        return;
    rError = 0;
    if (forms.GetCount() < 2)
        return;
    zpMoveableArrayList gathered(16, 16);
    Gather(rError, gathered, formSet, 1, 1);
    if (rError.IsError())
        return;
    std::vector<zpBase*> ordered;
    for (uint16_t i = 0; i < gathered.GetCount(); ++i) {
        zpBase* form = gathered.GetAt(i);
        for (uint16_t j = 0; j < forms.GetCount(); ++j)
            if (forms.GetAt(j) == form) {
                forms.RemoveAt(j);
                ordered.push_back(form);
                break;
            }
    }
    std::vector<zpBase*> rest;
    if (keepUnlisted != 0)
        for (uint16_t j = 0; j < forms.GetCount(); ++j)
            rest.push_back(forms.GetAt(j));
    forms.RemoveAll();
    for (zpBase* f : ordered)
        forms.Add(f);
    for (zpBase* f : rest)
        forms.Add(f);
}

// --- the building print object ---

void zipCWFPnc::GetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark)
{
    BuildAndGather(rError, output, formSet, mMode, mark);
}

void zipCWFPnc::GetFormsForMode(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint32_t mode,
                                uint16_t mark)
{
    BuildAndGather(rError, output, formSet, mode, mark);
}
