// The whole of zclPersistentInsertCodeCache: the insert codes' values found, rebuilt and registered.

#include "Src/High/SS/Letter/clPInsCC.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the insert codes of one entity in a list sorted by name without regard to case, and fills
// them with values read from its forms. EnsureInsertCodeCache finds or makes the cache and has
// Rebuild match the list to the declarations in the form-set templates. The Evaluate and Clear
// methods then walk the same declarations and look each code up by name, so a declared code
// missing from the list is error 11400. The list owns the codes; mPrefix only points into it and
// must be found again whenever the list changes. Store and Load carry the codes and the template
// checksum they were built for.
static const char kThisFile[] = "clPInsCC";

namespace {

constexpr char kPrefixName[] = "XX";
// ForEachDeclaration takes this load result to mean that no attribute instance exists at the
// index, not that reading failed.
constexpr uint16_t kNoAttribute = 202;

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for an insert-code cache"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zclPersistentInsertCodeCache, zccPersistentClassRecord::kEntity, &kNoMemory>(
        "zclPersistentInsertCodeCache");

// Insert, the sort and the merge in Rebuild all use this order. FindCode searches with CompareName
// instead, so both comparisons must order names alike or the binary search misses codes.
bool Less(const std::unique_ptr<zclInsertCode>& a, const std::unique_ptr<zclInsertCode>& b)
{
    return zclInsertCode::CompareNames(*a, *b) < 0;
}

// Brackets a template's field records.
class FieldLock {
public:
    explicit FieldLock(zctForm* formTemplate) : mTemplate(formTemplate)
    {
        // A failed lock is remembered, so the destructor unlocks only what was really locked.
        mLocked = mTemplate != nullptr && mTemplate->LockFields().IsOK();
    }
    ~FieldLock()
    {
        if (mLocked)
            (void)mTemplate->UnlockFields();
    }
    FieldLock(const FieldLock&) = delete;
    FieldLock& operator=(const FieldLock&) = delete;
    bool IsLocked() const { return mLocked; }

private:
    zctForm* mTemplate;
    bool mLocked = false;
};

// Brackets a form's values.
class ValueLock {
public:
    explicit ValueLock(zccForm* form) : mForm(form)
    {
        // The error stays in this local, so a caller sees a failed lock only through IsLocked, and
        // its own rError is unchanged.
        zpError err(0);
        mForm->LockValues(err);
        mLocked = err.IsOK();
    }
    ~ValueLock()
    {
        if (mLocked)
            mForm->UnlockValues();
    }
    ValueLock(const ValueLock&) = delete;
    ValueLock& operator=(const ValueLock&) = delete;
    bool IsLocked() const { return mLocked; }

private:
    zccForm* mForm;
    bool mLocked = false;
};

void FormatValue(zpError& rError, zccForm* form, const zccFormValue* value, zpString& out)
{
    // The text as the form shows it: grouped, with its cents, without the flag suffix.
    value->GetText(rError, form, out, 1);
    // For type 12, "1,234." becomes "1,234.00", while a text that does not end in a point stays as
    // it is. The length is tested first because an empty text has no last character.
    if (rError.IsOK() && value->GetType() == 12 && out.GetLength() != 0 && out.GetAt(out.GetLength() - 1) == '.')
        rError = out.Append("00");
}

} // namespace

zclPersistentInsertCodeCache::~zclPersistentInsertCodeCache() = default;

const zccPersistentClassRecord* zclPersistentInsertCodeCache::GetClassRecord() const
{
    return &gRecord;
}

zclPersistentInsertCodeCache* zclPersistentInsertCodeCache::Find(zccEntity* entity)
{
    return zccFindPersistent<zclPersistentInsertCodeCache>(entity);
}

// Binary search, valid only while mCodes is sorted. Among codes of equal name it returns the
// first, and a name not in the list gives null.
zclInsertCode* zclPersistentInsertCodeCache::FindCode(const char* name) const
{
    auto found = std::lower_bound(mCodes.begin(), mCodes.end(), name,
                                  [](const std::unique_ptr<zclInsertCode>& code, const char* key) {
                                      return code->CompareName(key) < 0;
                                  });
    return found != mCodes.end() && (*found)->CompareName(name) == 0 ? found->get() : nullptr;
}

void zclPersistentInsertCodeCache::FindPrefix()
{
    mPrefix = FindCode(kPrefixName);
}

// Takes ownership and places the code behind those of equal name, so duplicates keep the order in
// which they arrive.
void zclPersistentInsertCodeCache::Insert(std::unique_ptr<zclInsertCode> code)
{
    auto place = std::upper_bound(mCodes.begin(), mCodes.end(), code, Less);
    mCodes.insert(place, std::move(code));
}

// Calls visit for each bound element of the template's attribute instances, starting at index 0.
// Uncounted, the walk ends at the first missing index; counted, it steps over missing ones until
// the index reaches InstanceCount. A visitor stops the walk by setting the same rError that was
// passed in, since both loops test it.
template <class Visit>
void zclPersistentInsertCodeCache::ForEachDeclaration(zpError& rError, zctFormSet* formSetTemplate, Visit&& visit,
                                                      bool counted)
{
    if (rError.IsError())
        return;
    if (formSetTemplate == nullptr) {
        rError = zpCodedError(103, kThisFile, __LINE__, "an empty entry in the template list");
        return;
    }
    const uint16_t count = counted ? zclAttInsertCodeList(formSetTemplate).InstanceCount() : 0;
    for (uint16_t index = 0; rError.IsOK(); ++index) {
        if (counted && index >= count)
            return;
        zclAttInsertCodeList list(formSetTemplate, index);
        zpError loaded = list.Load();
        if (loaded.GetCode() == kNoAttribute) {
            if (counted)
                continue;
            return;
        }
        if (loaded.IsError()) {
            rError = loaded;
            return;
        }
        zclAttInsertCode element;
        for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
            rError = list.GetAt(i, element);
            if (rError.IsOK() && element.IsBound())
                visit(element);
        }
        (void)list.Unload();
        // The index has 16 bits and would wrap to 0 after 65535, starting the walk again.
        if (index == 65535)
            return;
    }
}

void zclPersistentInsertCodeCache::Rebuild(zpError& rError, const zctFormSetList* templates, uint32_t stamp)
{
    if (rError.IsError())
        return;
    // An equal checksum means the list was already built for these templates, so the codes and
    // their values stay and only the prefix pointer is found again.
    if (stamp == mStamp) {
        FindPrefix();
        return;
    }
    mStamp = stamp;
    // The old codes move aside whole, still sorted, so that the lookup by name below can search
    // them. Those no longer declared are destroyed with this vector on return.
    std::vector<std::unique_ptr<zclInsertCode>> old = std::move(mCodes);
    mCodes.clear();
    // The code it pointed to now belongs to the old list and dies at the end of this method.
    mPrefix = nullptr;
    bool prefixTaken = false;
    if (templates != nullptr) {
        for (zctFormSet* formSetTemplate : templates->GetFormSets()) {
            ForEachDeclaration(rError, formSetTemplate, [&](const zclAttInsertCode& element) {
                const bool isPrefix = element.GetName().EqualsNoCase(kPrefixName);
                // Only the first prefix declaration across all templates makes a code. Other names
                // declared twice get an entry each.
                if (isPrefix && prefixTaken)
                    return;
                prefixTaken = prefixTaken || isPrefix;
                auto code = std::unique_ptr<zclInsertCode>(new (std::nothrow) zclInsertCode());
                if (code == nullptr) {
                    rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an insert code");
                    return;
                }
                code->SetName(element.GetName());
                code->SetAuxText(element.GetAuxText());
                Insert(std::move(code));
            }, false);
            if (rError.IsError())
                break;
        }
    }
    // Values survive a rebuild by name.
    std::stable_sort(mCodes.begin(), mCodes.end(), Less);
    for (auto& code : mCodes) {
        auto found = std::lower_bound(old.begin(), old.end(), code, Less);
        if (found != old.end() && zclInsertCode::CompareNames(**found, *code) == 0)
            *code = **found;
    }
    FindPrefix();
}

void zclPersistentInsertCodeCache::GetCode(zpError& rError, const zpString& name, zclInsertCode& out) const
{
    if (rError.IsError())
        return;
    const zclInsertCode* code = FindCode(name.GetText());
    if (code == nullptr) {
        rError = zpCodedError(kclErrUnknownCode, kThisFile, __LINE__, "no insert code of that name");
        return;
    }
    out = *code;
}

// Reads one field of a form into the code: a field outside a table gives a single text, a field in
// a table gives the whole table as an array. The value is cleared first, so an early failure
// leaves none behind. False with no error in rError is a normal outcome, for instance when a lock
// fails or the field is unknown.
bool zclPersistentInsertCodeCache::EvaluateCode(zpError& rError, zclInsertCode& code, zccForm* form,
                                                const zctFormID& fieldID, uint16_t copyNumber)
{
    code.ClearValue();
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return false;
    zctForm* formTemplate = form->GetFormTemplate();
    FieldLock fields(formTemplate);
    if (!fields.IsLocked())
        return false;
    const uint16_t fieldNumber = formTemplate->FindField(fieldID);
    const zctFieldRecord* record = fieldNumber != 0 ? formTemplate->GetField(fieldNumber) : nullptr;
    // An unknown field takes this branch too; it has field number 0, reads no value and ends at
    // the null test of the record below.
    if (record == nullptr || !record->IsInTable()) {
        // On a form of the multi type a single value needs a copy number. EvaluateCodeInFormSet
        // passes 0 here, so it gets no single value from such a form.
        if (copyNumber == 0 && form->GetFormType() == zccForm::kTypeMulti)
            return false;
        ValueLock values(form);
        if (!values.IsLocked())
            return false;
        const zccFormValue* value = fieldNumber != 0 ? form->GetValue(rError, fieldNumber, 0, false) : nullptr;
        if (rError.IsError())
            return false;
        if (value != nullptr) {
            zpString text;
            FormatValue(rError, form, value, text);
            code.SetValueText(rError, text);
            code.SetKind(value->GetType());
            return rError.IsOK();
        }
        if (record == nullptr)
            return false;
        // A field with no value yet still gives numeric kinds a zero: kind 10 becomes "0", kinds
        // 11 to 20 become "0.00". Any other kind leaves the code without a value.
        const uint8_t type = record->GetKind();
        const char* text = type == 10 ? "0" : (type >= 11 && type <= 20 ? "0.00" : nullptr);
        if (text == nullptr)
            return false;
        code.SetValueText(rError, zpString(text));
        code.SetKind(type);
        return rError.IsOK();
    }
    ValueLock values(form);
    if (!values.IsLocked())
        return false;
    zctTable* table = formTemplate->GetTable(formTemplate->GetTableIndexOfField(fieldNumber));
    if (table == nullptr)
        return false;
    code.SetArrayFlag(true);
    const uint16_t first = table->GetFirstField();
    const uint16_t last = table->GetLastField();
    const uint16_t rows = table->GetRowCount();
    // Every field of the table becomes a column, not just the declared one. With fields 5 to 8 and
    // 3 rows this makes 4 columns by 3 rows, 12 cells, and field 7 lands in column 3, as columns
    // and rows count from 1. Too many cells set rError, and the loops then do not run.
    code.GetValueArray().SetDimensions(rError, uint32_t(last - first) + 1, rows);
    for (uint16_t field = first; field <= last && rError.IsOK() && field != 0; ++field) {
        for (uint16_t row = 1; row <= rows && rError.IsOK(); ++row) {
            const zccFormValue* value = form->GetValue(rError, field, row, false);
            if (value == nullptr)
                continue;
            // A cell's text is the form's text as it stands: the "00" rule is for single values.
            zpString text;
            value->GetText(rError, form, text, 1);
            code.GetValueArray().SetValue(new (std::nothrow) zclValue(uint32_t(field - first) + 1, row, text,
                                                                      value->GetType(), value->GetFlags()));
        }
        // When the last field is 65535, the increment would wrap to 0 and field <= last would
        // never turn false.
        if (field == 65535)
            break;
    }
    return rError.IsOK();
}

// The copy number selects the form only and is not passed on to EvaluateCode. If the form set
// lacks the form, the code loses its old value.
bool zclPersistentInsertCodeCache::EvaluateCodeInFormSet(zclInsertCode& code, zccFormSet* formSet,
                                                         const zctFormID& formID, const zctFormID& fieldID,
                                                         uint16_t copyNumber)
{
    zccFormBase* found = formSet != nullptr ? formSet->FindForm(formID.GetChars(), copyNumber) : nullptr;
    if (found == nullptr) {
        code.ClearValue();
        return false;
    }
    // Errors are dropped on purpose of the signature: the caller learns of failure by the false
    // return alone, and a run over a form set goes on to its next code.
    zpError ignored(0);
    return EvaluateCode(ignored, code, static_cast<zccForm*>(found), fieldID, 0);
}

namespace {
// Sets 11400 when the name is not in the list, which ends the declaration walk it is called from.
// This happens when the list was not rebuilt for the template being walked.
zclInsertCode* Known(zpError& rError, zclPersistentInsertCodeCache& cache, const zclAttInsertCode& element)
{
    zclInsertCode* code = cache.FindCode(element.GetName().GetText());
    if (code == nullptr)
        rError = zpCodedError(kclErrUnknownCode, kThisFile, __LINE__, "a declared insert code is not in the cache");
    return code;
}
} // namespace

// Evaluates only the codes declared for this form's id, with the form's own copy number. Unlike
// the run over a whole form set, an error in one code reaches rError and ends the walk.
void zclPersistentInsertCodeCache::EvaluateCodesOfForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr || form->GetFormSet() == nullptr)
        return;
    const zctFormID formID = form->GetFormID();
    ForEachDeclaration(rError, form->GetFormSet()->GetFormSetTemplate(), [&](const zclAttInsertCode& element) {
        if (!(element.GetFormID() == formID))
            return;
        if (zclInsertCode* code = Known(rError, *this, element))
            EvaluateCode(rError, *code, form, element.GetFieldID(), form->GetCopyNumber());
    });
}

void zclPersistentInsertCodeCache::EvaluateCodesOfFormSet(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    // The entity is marked before the walk, so it counts as modified even if an error ends the
    // walk early.
    SetEntityModified();
    ForEachDeclaration(rError, formSet->GetFormSetTemplate(), [&](const zclAttInsertCode& element) {
        zclInsertCode* code = Known(rError, *this, element);
        if (code == nullptr)
            return;
        // The list holds one prefix code for all templates, so its auxiliary text must follow the
        // form set now being evaluated.
        if (code == mPrefix)
            code->SetAuxText(element.GetAuxText());
        EvaluateCodeInFormSet(*code, formSet, element.GetFormID(), element.GetFieldID(), 0);
    });
}

// The match is by form id alone; the copy number of the form plays no part.
void zclPersistentInsertCodeCache::ClearCodesOfForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr || form->GetFormSet() == nullptr)
        return;
    const zctFormID formID = form->GetFormID();
    ForEachDeclaration(rError, form->GetFormSet()->GetFormSetTemplate(), [&](const zclAttInsertCode& element) {
        if (!(element.GetFormID() == formID))
            return;
        if (zclInsertCode* code = Known(rError, *this, element))
            code->ClearValue();
    });
}

// A null template is error 103 here, raised by ForEachDeclaration, whereas the methods that take a
// form return quietly on null.
void zclPersistentInsertCodeCache::ClearCodesOfTemplate(zpError& rError, zctFormSet* formSetTemplate)
{
    ForEachDeclaration(rError, formSetTemplate, [&](const zclAttInsertCode& element) {
        if (zclInsertCode* code = Known(rError, *this, element))
            code->ClearValue();
    });
}

// Replaces a leading "XX" by the prefix code's value: with the value "ABC", "XX12" becomes
// "ABC12". Without a single, non-empty value the text stays as it is.
void zclPersistentInsertCodeCache::ExpandPrefix(zpError& rError, zpString& text) const
{
    if (rError.IsError() || mPrefix == nullptr || !mPrefix->HasValue() || mPrefix->IsArray() ||
        mPrefix->GetValueText().IsEmpty())
        return;
    // The bare "XX" is left alone, and so is "xx12", because this comparison heeds case although
    // the lookup of the code does not. The 2 here and in the append below is the length of
    // kPrefixName and must change with it.
    if (text.GetLength() <= 2 || std::strncmp(text.GetText(), kPrefixName, 2) != 0)
        return;
    // The result is built apart so that a failed append leaves the caller's text whole.
    zpString expanded;
    rError = expanded.Assign(mPrefix->GetValueText().GetText(), mPrefix->GetValueText().GetLength());
    if (rError.IsOK())
        rError = expanded.Append(text.GetText() + 2);
    if (rError.IsOK())
        text = expanded;
}

zpError zclPersistentInsertCodeCache::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    // Load reads these in the same order and widths: version, stamp, 16-bit count, then the codes.
    // A change to this layout needs a new kVersion.
    out << kVersion << static_cast<unsigned int>(mStamp) << static_cast<uint16_t>(mCodes.size());
    if (out.GetStatus().IsError())
        return out.GetStatus();
    for (const auto& code : mCodes) {
        if (code == nullptr)
            return zpCodedError(103, kThisFile, __LINE__, "an empty entry in the insert-code list");
        code->Store(result, out);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zclPersistentInsertCodeCache::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    mCodes.clear();
    mPrefix = nullptr;
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // An unknown version ends the load without an error, with an empty list and keep at 0.
    if (version != kVersion)
        return 0;
    unsigned int stamp = 0;
    uint16_t count = 0;
    in >> stamp >> count;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    for (uint16_t i = 0; i < count; ++i) {
        auto code = std::unique_ptr<zclInsertCode>(new (std::nothrow) zclInsertCode());
        if (code == nullptr)
            return zpCodedError(3, kThisFile, __LINE__, "no memory for an insert code");
        code->Load(result, in);
        if (result.IsError()) {
            // A list cut short is not kept; the codes read so far go too.
            mCodes.clear();
            return result;
        }
        Insert(std::move(code));
    }
    // The stamp is taken only after every code has been read. If the templates still have this
    // checksum, the next Rebuild leaves the loaded values in place.
    mStamp = stamp;
    FindPrefix();
    keep = 1;
    return 0;
}

zclPersistentInsertCodeCache* EnsureInsertCodeCache(zpError& rError, zccEntity* entity)
{
    if (rError.IsError() || entity == nullptr)
        return nullptr;
    zclPersistentInsertCodeCache* cache = zclPersistentInsertCodeCache::Find(entity);
    if (cache == nullptr) {
        cache = new (std::nothrow) zclPersistentInsertCodeCache(rError, entity);
        if (cache == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an insert-code cache");
            return nullptr;
        }
        // The constructor reports through rError, so its failure has to be tested apart from a
        // failed allocation.
        if (rError.IsError()) {
            delete cache;
            return nullptr;
        }
    }
    const zctFormSetList* templates = entity->GetFormSetTemplateList();
    // Rebuild runs on each call, for an existing cache as well, and returns early when the
    // checksum is unchanged. The cache is returned even if Rebuild sets rError, so callers must
    // test rError and not just the pointer.
    cache->Rebuild(rError, templates, templates != nullptr ? templates->GetTotalCheckSum() : 0);
    return cache;
}

// ---------------------------------------------------------------- registration

void zclRegisterCacheHelperClass();

// Registers both classes, the cache and the form-set helper whose Store relies on it, so one call
// covers the pair.
void zclRegisterInsertCodeClasses()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
    zclRegisterCacheHelperClass();
}
