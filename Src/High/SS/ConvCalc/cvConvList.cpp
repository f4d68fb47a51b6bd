// The whole of zcvConversionList: the converters of the loaded templates, built and found.

#include "Src/High/SS/ConvCalc/cvConvList.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/High/SS/ConvCalc/cvConvInfo.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Collects converter entries from form-set templates and hands them out as copies. The filtering
// constructors go through Build, which picks one template or all of them, and Walk, which loads
// each record in turn and keeps those that pass. The constructor taking two files instead matches
// the records against the form sets listed in the data files. Whichever way is used, the entries
// land in mConverters, which owns them until the destructor runs. An entry's index is its place in
// the order of template and then record number.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvConvList";

namespace {

// The caller passes its own __LINE__, so the error names the place that failed and not this
// helper.
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

constexpr uint32_t kShareRead = 4;

// The form-set directory of a data file, read through a reading entity of its own.
void ReadDirectory(zpError& rError, const zosPath& path, zccFormSetInfoList& list)
{
    if (rError.IsError())
        return;
    zpString text;
    rError = path.GetFullPath(text);
    // An empty path leaves the list empty and sets no error, so a caller may name just one of the
    // two files.
    if (rError.IsError() || text.GetLength() == 0)
        return;
    zosIFStream in(rError, path, zosStream::kBinary | zosStream::kInput, kShareRead);
    if (rError.IsError())
        return;
    zccEntity reader(rError, nullptr, nullptr);
    reader.ReadFormSetInfoListFromStream(rError, in, list);
}

}  // namespace

zcvClientConvInfo::~zcvClientConvInfo() = default;

void zcvClientConvInfo::Set(const zpString& sourceID, zctFormSet* targetTemplate, const zpString& description,
                            uint16_t conversionNumber, uint32_t kind, const zpString& converterID, uint32_t entryFlags,
                            const zpString& text4, const zpString& text5, uint16_t word1, uint16_t word2,
                            uint16_t recalculateAfter, uint16_t fromState, uint16_t codeSectionFlag,
                            uint16_t targetPresent)
{
    mSourceID.Assign(sourceID);
    mTarget = targetTemplate;
    mDescription.Assign(description);
    mNumber = conversionNumber;
    mKind = kind;
    mConverterID.Assign(converterID);
    mEntryFlags = entryFlags;
    mText4.Assign(text4);
    mText5.Assign(text5);
    mWord1 = word1;
    mWord2 = word2;
    mRecalculateAfter = recalculateAfter;
    mFromState = fromState;
    mCodeSectionFlag = codeSectionFlag;
    mTargetPresent = targetPresent;
}

zcvConversionList::zcvConversionList(zpError& rError, zccEntityList* owner, const zpString& sourceID,
                                     const zpString& templateID, const zpString* converterID, uint32_t kind,
                                     uint16_t includeSelf)
    : mSourceDirectory(std::make_unique<zccFormSetInfoList>()), mTargetDirectory(std::make_unique<zccFormSetInfoList>())
{
    // Any error the caller brings in is dropped here, as the steps below do nothing once an error
    // is set.
    rError = 0;
    // A null owner becomes a null template list, which Build reports as 103.
    Build(rError, owner ? owner->GetFormSetTemplateList() : nullptr, sourceID, templateID, converterID, kind,
          includeSelf);
}

zcvConversionList::zcvConversionList(zpError& rError, zccEntityList* owner, const zpString& sourceID,
                                     const zpString& templateID, uint32_t kind, uint16_t includeSelf)
    : zcvConversionList(rError, owner, sourceID, templateID, nullptr, kind, includeSelf)
{
}

zcvConversionList::zcvConversionList(zpError& rError, zccEntityList* owner, const zosPath& sourceFile,
                                     const zosPath& targetFile)
    : mSourceDirectory(std::make_unique<zccFormSetInfoList>()), mTargetDirectory(std::make_unique<zccFormSetInfoList>())
{
    rError = 0;
    ReadDirectory(rError, sourceFile, *mSourceDirectory);
    ReadDirectory(rError, targetFile, *mTargetDirectory);
    if (rError.GetCode() == 146)
        rError = 0;
    if (rError.IsError())
        return;
    zctFormSetList* templates = owner ? owner->GetFormSetTemplateList() : nullptr;
    if (!templates) {
        rError = Raise(103, __LINE__);
        return;
    }
    const std::vector<zctFormSet*>& all = templates->GetFormSets();
    // Only a missing first template is an error; null entries further on are skipped by the loop.
    if (all.empty() || !all.front()) {
        rError = Raise(530, __LINE__);
        return;
    }
    for (zctFormSet* formSet : all) {
        if (!formSet || rError.IsError())
            continue;
        zcvAttInfo info(formSet);
        uint16_t count = info.GetConversionCount();
        for (uint16_t n = 0; n < count && rError.IsOK(); ++n) {
            info.Load(rError, n);
            if (rError.IsError())
                return;
            zpString source;
            info.GetSourceID(source);
            // Only kind 3 records are matched. One entry is made for each directory record whose
            // name equals the source id, so a name listed twice yields two entries with the same
            // number n.
            for (uint16_t r = 0; info.GetKind() == 3 && r < mSourceDirectory->GetCount(); ++r) {
                zccFormSetInfo* record = mSourceDirectory->GetAt(r);
                if (!record || !(record->GetName() == source))
                    continue;
                zpError made(0);
                zcvConvInfo* entry = zcvConvInfo::Create(made, info, formSet, n);
                // Whatever the cause in made, the caller sees 103. The record is unloaded before
                // leaving, and entries already in the list stay there for the destructor.
                if (!entry || made.IsError()) {
                    delete entry;
                    info.Unload();
                    rError = Raise(103, __LINE__);
                    return;
                }
                mConverters.push_back(entry);
            }
            info.Unload();
        }
    }
    // A second pass once the list is complete: option 4 is what CopyTo hands out as the
    // target-present field. Entries whose template is not in the target directory keep the 0 they
    // were built with.
    for (zcvConvInfo* entry : mConverters)
        if (entry->GetFormSet() && mTargetDirectory->FindByName(zpString(entry->GetFormSet()->GetIDText())))
            entry->SetOption4(1);
}

zcvConversionList::zcvConversionList(zpError& rError, zctFormSetList* templates, const zpString& sourceID,
                                     const zpString& templateID, const zpString* converterID, uint32_t kind,
                                     uint16_t includeSelf)
    : mSourceDirectory(std::make_unique<zccFormSetInfoList>()), mTargetDirectory(std::make_unique<zccFormSetInfoList>())
{
    rError = 0;
    Build(rError, templates, sourceID, templateID, converterID, kind, includeSelf);
}

zcvConversionList::~zcvConversionList()
{
    // The vector holds plain pointers, so each entry must be deleted here. Copies given out
    // through GetAt are separate objects and outlive the list, though the template pointers in
    // them belong to neither.
    while (!mConverters.empty()) {
        delete mConverters.back();
        mConverters.pop_back();
    }
}

void zcvConversionList::Build(zpError& rError, zctFormSetList* templates, const zpString& sourceID,
                              const zpString& templateID, const zpString* converterID, uint32_t kind,
                              uint16_t includeSelf)
{
    if (!templates) {
        rError = Raise(103, __LINE__);
        return;
    }
    // A named template is walked alone, and an id the list does not know is an error rather than
    // an empty result.
    if (templateID.GetLength() != 0) {
        zctFormSet* only = templates->FindFormSet(templateID.GetText());
        if (!only) {
            rError = Raise(103, __LINE__);
            return;
        }
        Walk(rError, only, sourceID, converterID, kind, includeSelf);
        return;
    }
    const std::vector<zctFormSet*>& all = templates->GetFormSets();
    if (all.empty() || !all.front()) {
        rError = Raise(530, __LINE__);
        return;
    }
    // After a failed Walk the remaining templates are skipped, while the entries gathered so far
    // stay in the list.
    for (zctFormSet* formSet : all)
        if (formSet && rError.IsOK())
            Walk(rError, formSet, sourceID, converterID, kind, includeSelf);
}

void zcvConversionList::Walk(zpError& rError, zctFormSet* formSet, const zpString& sourceID,
                             const zpString* converterID, uint32_t kind, uint16_t includeSelf)
{
    zcvAttInfo info(formSet);
    uint16_t count = info.GetConversionCount();
    for (uint16_t n = 0; n < count && rError.IsOK(); ++n) {
        info.Load(rError, n);
        if (rError.IsError())
            return;
        // The filters share this text. The converter id is tested first and then overwritten by
        // the source id, which the next two tests both need, so the order of the reads matters.
        zpString text;
        bool take = true;
        if (converterID) {
            info.GetConverterID(text);
            take = text.EqualsNoCase(*converterID);
        }
        info.GetSourceID(text);
        if (take && sourceID.GetLength() != 0)
            take = text == sourceID;
        // A converter whose source id is its own template's id converts that form set to itself;
        // it is kept only when includeSelf is nonzero.
        if (take && !includeSelf)
            take = !(text == zpString(formSet->GetIDText()));
        // With kind 3 only records of kind 3 pass; with kind 2 this test is skipped and records of
        // kinds 1 and 3 would both pass.
        if (take && kind != 2)
            take = info.GetKind() == kind;
        if (take) {
            zpError made(0);
            zcvConvInfo* entry = zcvConvInfo::Create(made, info, formSet, n);
            if (!entry || made.IsError()) {
                delete entry;
                info.Unload();
                rError = Raise(103, __LINE__);
                return;
            }
            try {
                // Until push_back succeeds the list does not own the entry, so a failure to grow
                // must delete it here. Control then falls through to Unload, and the loop ends
                // because rError is set.
                mConverters.push_back(entry);
            } catch (const std::bad_alloc&) {
                delete entry;
                rError = Raise(103, __LINE__);
            }
        }
        info.Unload();
    }
}

zpError zcvConversionList::GetAt(zpError& rError, uint16_t index, zcvClientConvInfo& out) const
{
    // The result is given twice, in rError and as the return value, and an earlier error in rError
    // is cleared first.
    rError = 0;
    if (index >= mConverters.size())
        return rError = Raise(5, __LINE__);
    mConverters[index]->CopyTo(out);
    return rError;
}

// Each entry is copied out so that both sides can be compared through the same getters.
// Target-present and the client word are left out of the comparison, so a copy taken before
// MarkTargetPresent changed the entry, or one the caller has tagged, still finds it.
uint16_t zcvConversionList::FindIndex(const zcvClientConvInfo& info) const
{
    for (size_t i = 0; i < mConverters.size(); ++i) {
        zcvClientConvInfo mine;
        mConverters[i]->CopyTo(mine);
        if (mine.GetSourceID() == info.GetSourceID() && mine.GetTargetTemplate() == info.GetTargetTemplate() &&
            mine.GetDescription() == info.GetDescription() &&
            mine.GetConversionNumber() == info.GetConversionNumber() && mine.GetKind() == info.GetKind() &&
            mine.GetConverterID() == info.GetConverterID() && mine.GetEntryFlags() == info.GetEntryFlags() &&
            mine.GetText4() == info.GetText4() && mine.GetText5() == info.GetText5() &&
            mine.GetWord1() == info.GetWord1() && mine.GetWord2() == info.GetWord2() &&
            mine.GetRecalculateAfter() == info.GetRecalculateAfter() && mine.GetFromState() == info.GetFromState() &&
            mine.GetCodeSectionFlag() == info.GetCodeSectionFlag())
            return uint16_t(i);
    }
    // The count is never a valid index, so callers test the result against GetCount.
    return GetCount();
}

void zcvConversionList::MarkTargetPresent(zpError& rError, const zcvClientConvInfo& info, uint16_t value)
{
    rError = 0;
    uint16_t i = FindIndex(info);
    if (i >= GetCount()) {
        rError = Raise(5, __LINE__);
        return;
    }
    // Only the list's entry changes. Copies handed out earlier keep their old value until they are
    // fetched again with GetAt.
    mConverters[i]->SetOption4(value);
}
