// The form-set template.
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Holds a form set's identity and its forms, and answers questions from its string lists. A set is
// built from a file section, gets its header through AddHeaderSource and its forms through NewForm
// and AddForm, which keeps mForms sorted for the binary search in FindForm. The set has its own
// form pool, yet its list may also contain forms owned by another set. Referenced and companion
// sets are looked up by name through mList. Methods with rError report there, while some string
// getters throw.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFSet";

namespace {
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

bool IsHeaderSection(uint16_t id) { return id >= 18500 && id <= 18999; }


// Not an owner: it points at the pool of the set now working on its forms, and is null outside
// such work.
zosMoveablePool* gCurrentFormPool = nullptr;

// Null when memory runs out. The constructors with rError turn that into error 3; the other two go
// on, and NewForm then uses the heap.
zosMoveablePool* MakeFormPool() noexcept { return new (std::nothrow) zosMoveablePool(sizeof(zctForm), 0, 0); }

// Makes the set's pool the current one for the length of an operation on its forms.
class CurrentFormPool {
public:
    explicit CurrentFormPool(zosMoveablePool* pool) noexcept : mSaved(gCurrentFormPool) { gCurrentFormPool = pool; }
    // Putting back the saved pool, not null, lets these operations nest, as when deleting one set
    // happens inside work on another.
    ~CurrentFormPool() { gCurrentFormPool = mSaved; }
    CurrentFormPool(const CurrentFormPool&) = delete;
    CurrentFormPool& operator=(const CurrentFormPool&) = delete;

private:
    zosMoveablePool* mSaved;
};

// The last dot-separated number of a version text.
long LastNumber(const char* text)
{
    // "4.0.12" gives 12 and "12" gives 12; a last part that does not start with a number gives 0.
    const char* dot = std::strrchr(text, '.');
    return std::strtol(dot ? dot + 1 : text, nullptr, 10);
}
}  // namespace

zctFormSet::zctFormSet() : mFormPool(MakeFormPool()) { mID[0] = 0; }

zctFormSet::zctFormSet(const char* id) : mFormPool(MakeFormPool()) { SetIDString(id); }

zctFormSet::zctFormSet(zpError& rError, zctFormSetList* list) : mFormPool(MakeFormPool()), mList(list)
{
    mID[0] = 0;
    if (mFormPool == nullptr && rError.IsOK())
        rError = Raise(3, __LINE__);
}

// The ID and template number are strings 0 and 1 of a header section, but strings 1 and 3 of the
// others. Number 0 is refused along with unreadable strings, with error 208, and the set is left
// without an ID.
zctFormSet::zctFormSet(zpError& rError, zctFormSetList* list, zosMoveableBuffer& section, uint16_t sectionID)
    : mFormPool(MakeFormPool()), mList(list)
{
    mID[0] = 0;
    if (rError.IsError())
        return;
    bool header = IsHeaderSection(sectionID);
    zpString id, number;
    zpError error = zctGetSectionString(section, sectionID, header ? 0 : 1, id);
    if (error.IsOK())
        error = zctGetSectionString(section, sectionID, header ? 1 : 3, number);
    if (error.IsOK()) {
        SetIDString(id.GetText());
        SetTemplateNumber(uint16_t(number.ToShort()));
    }
    if (error.IsError() || GetTemplateNumber() == 0) {
        mID[0] = 0;
        SetTemplateNumber(0);
        rError = Raise(208, 345);
        return;
    }
    if (mFormPool == nullptr)
        rError = Raise(3, __LINE__);
}

// Deletes the forms that name this set, or no set, as their owner; shared forms are left to
// theirs. The owner of shared forms must outlive the sets that list them, because GetFormSet is
// called on those forms here.
zctFormSet::~zctFormSet()
{
    {
        CurrentFormPool current(mFormPool);
        for (size_t n = mForms.size(); n-- > 0;)
            if (mForms[n]->GetFormSet() == this || !mForms[n]->GetFormSet())
                delete mForms[n];
    }
    // Every block of the pool goes with it: the forms made in it are gone by now.
    delete mFormPool;
}

zosMoveablePool* zctFormSet::GetCurrentFormPool() { return gCurrentFormPool; }

// Tries the pool first and falls back to the heap when there is no pool or it gives nothing. Null
// is returned when memory runs out, so callers must test for it.
zctForm* zctFormSet::NewForm(const zctFormID& id)
{
    try {
        zctForm* form = mFormPool != nullptr ? new (*mFormPool) zctForm(id) : nullptr;
        return form != nullptr ? form : new zctForm(id);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

zctForm* zctFormSet::NewForm(zpError& rError, zosMoveableBuffer& section, uint16_t sectionID)
{
    CurrentFormPool current(mFormPool);
    try {
        zctForm* form = mFormPool != nullptr ? new (*mFormPool) zctForm(rError, section, this, sectionID) : nullptr;
        return form != nullptr ? form : new zctForm(rError, section, this, sectionID);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Keeps at most 15 characters, so IDs that differ only from the 16th on become the same. Null
// gives an empty ID.
void zctFormSet::SetIDString(const char* id)
{
    size_t i = 0;
    for (; id && id[i] && i < 15; ++i)
        mID[i] = id[i];
    mID[i] = 0;
}

// Takes over home: a refused header deletes it here. The version is checked first, then whether
// the set already has a header, which a section ID other than 0 shows. Not until both pass are the
// section ID and flags stored, so a refused header leaves those of the set unchanged.
void zctFormSet::AddHeaderSource(zpError& rError, zosMoveableBuffer& section, zctDataHome* home, uint16_t sectionID)
{
    zpString version;
    if (!zctOpenHeaderSource(rError, *this, section, home, sectionID, 3, 7, version))
        return;
    if (!zctIsAcceptedTemplateVersion(version)) {
        delete home;
        rError = Raise(215, 419);
        std::string text = std::string("Mismatched PT version  on formset: ") + mID + "; expected: " +
                           kTemplateVersion + " but got: " + version.GetText();
        rError.AddContext(zpCStringContext(kThisFile, 425, text.c_str()));
        return;
    }
    if (GetIDSectionID() != 0) {
        delete home;
        rError = Raise(209, 442);
        std::string text = std::string("Duplicate Formset: ") + mID;
        rError.AddContext(zpCStringContext(kThisFile, 446, text.c_str()));
        return;
    }
    SetIDSectionID(sectionID);
    zpString flags;
    zctGetSectionString(section, sectionID, 2, flags);
    SetFlags(zctSectionUnsigned(flags));
    rError = InsertDataHomeFirst(home);
}

// Inserts by form ID and does not look for duplicates, so callers use FindForm first. The form's
// owner is not changed, and after an error the form still belongs to the caller.
void zctFormSet::AddForm(zpError& rError, zctForm* form)
{
    if (rError.IsError())
        return;
    if (!form) {
        rError = Raise(118, 500);
        return;
    }
    auto at = std::lower_bound(mForms.begin(), mForms.end(), form, [](const zctForm* a, const zctForm* b) {
        return a->GetFormID().Compare(b->GetFormID()) < 0;
    });
    mForms.insert(at, form);
}

bool zctFormSet::RemoveForm(zctForm* form)
{
    auto at = std::find(mForms.begin(), mForms.end(), form);
    if (at == mForms.end())
        return false;
    mForms.erase(at);
    return true;
}

// Relies on the order AddForm keeps, so a form's ID must not change while it is in the list.
zctForm* zctFormSet::FindForm(const zctFormID& id) const
{
    auto at = std::lower_bound(mForms.begin(), mForms.end(), id,
                               [](const zctForm* a, const zctFormID& key) { return a->GetFormID().Compare(key) < 0; });
    return at != mForms.end() && (*at)->GetFormID() == id ? *at : nullptr;
}

// The lowest of the three bits wins: flags 0x30000 give 1, not 2. Without any of them the kind is
// 0.
uint16_t zctFormSet::GetKind() const
{
    uint32_t f = GetFlags();
    if (f & 0x10000)
        return 1;
    if (f & 0x20000)
        return 2;
    if (f & 0x40000)
        return 4;
    return 0;
}

// The name is string 0 of list 1400. Error 221 means the set has no reference, 223 that the name
// cannot be read, 225 that no such set is in mList; out is null in all three cases.
void zctFormSet::GetReferencedFormSet(zpError& rError, zctFormSet*& out)
{
    out = nullptr;
    if (rError.IsError())
        return;
    if (!HasReferencedFormSet()) {
        rError = Raise(221, 927);
        return;
    }
    zctAttStringList refs(this, 1400);
    zpString name;
    if (refs.Load().IsError() || refs.GetCount() < 1 || refs.GetString(0, name).IsError()) {
        rError = Raise(223, 937);
        return;
    }
    refs.Unload();
    out = mList ? mList->FindFormSet(name.GetText()) : nullptr;
    if (!out)
        rError = Raise(225, 943);
}

namespace {

// The companion's name (string 1 of the reference list); false when there is none.
bool CompanionName(zctFormSet* set, zpString& name)
{
    zctAttStringList refs(set, 1400);
    bool found = refs.Load().IsOK() && refs.GetCount() >= 2 && refs.GetString(1, name).IsOK();
    refs.Unload();
    return found;
}

}  // namespace

// Applies just to sets without a reference; one that has a reference gets error 222 before the
// list is read.
void zctFormSet::GetCompanionFormSet(zpError& rError, zctFormSet*& out)
{
    out = nullptr;
    if (rError.IsError())
        return;
    if (HasReferencedFormSet()) {
        rError = Raise(222, 895);
        return;
    }
    zpString name;
    if (!CompanionName(this, name)) {
        rError = Raise(223, 905);
        return;
    }
    out = mList ? mList->FindFormSet(name.GetText()) : nullptr;
    if (!out)
        rError = Raise(224, 911);
}

// A quiet question: the usual answer (no companion) records no error.
bool zctFormSet::HasCompanionFormSet()
{
    if (HasReferencedFormSet())
        return false;
    zpString name;
    // A name alone is not enough: the set it names must also be in mList.
    return CompanionName(this, name) && mList && mList->FindFormSet(name.GetText());
}

// Without a referenced set the address is returned unchanged. Otherwise the field's alias in this
// set names a form and a field position in the referenced set, and the ID found there is returned.
// After an error outSet and outField are as the caller passed them, but outForm may already hold
// the alias's form, so rError has to be tested first.
void zctFormSet::ResolveFieldAddress(zpError& rError, zctFormSet*& outSet, zctFormID& outForm, zctFormID& outField,
                                     const zctFormID& formID, const zctFormID& fieldID)
{
    if (rError.IsError())
        return;
    if (!HasReferencedFormSet()) {
        outSet = this;
        outForm = formID;
        outField = fieldID;
        return;
    }
    zctForm* form = FindForm(formID);
    if (!form) {
        rError = Raise(501, 985);
        return;
    }
    if (form->LockFields(rError).IsError())
        return;
    uint16_t index = form->FindField(fieldID);
    zctFieldAliasMap aliases(form);
    bool loaded = false;
    // Index 0 means the field was not found, so the alias map is neither loaded nor unloaded.
    if (index == 0) {
        rError = Raise(213, 993);
    } else {
        loaded = true;
        rError = aliases.Load();
    }
    zctFieldAlias field;
    zctFormAlias alias;
    if (rError.IsOK())
        rError = aliases.GetAlias(index, field, alias);
    zctFormSet* referenced = nullptr;
    if (rError.IsOK()) {
        // Eight bytes are copied without a closing zero, and the zeroed ninth byte ends the text.
        char id[9] = {};
        std::memcpy(id, alias.GetFormID(), 8);
        outForm = zctFormID(id);
        GetReferencedFormSet(rError, referenced);
    }
    if (rError.IsOK()) {
        zctForm* target = referenced->FindForm(outForm);
        if (!target) {
            rError = Raise(501, 1012);
        } else if (target->LockFields(rError).IsOK()) {
            const zctFieldRecord* r = target->GetField(field.GetAliasedField());
            if (r) {
                outField = r->GetFieldID();
                outSet = referenced;
            } else {
                rError = Raise(213, 1020);
            }
            // The record r points into the target's fields, so its ID is taken before the lock is
            // given up.
            target->UnlockFields();
        }
    }
    form->UnlockFields();
    if (loaded)
        aliases.Unload();
}

// Reads one string of list 7000, counted from 0: with 20 strings, n = 19 is the last and 20 gives
// error 5.
zpError zctFormSet::ReadString7000(uint16_t n, zpString& out)
{
    zctAttStringList strings(this, 7000);
    zpError error = strings.Load();
    if (error.IsError())
        return error;
    if (n >= strings.GetCount())
        error = zpError(zpExceptionBase(5, kThisFile, 590, false));
    else
        error = strings.GetString(n, out);
    strings.Unload();
    return error;
}

zctFormID zctFormSet::GetMainFormID()
{
    zpString text;
    zpError error = ReadString7000(0, text);
    if (error.IsError()) {
        error.AddContext(zpErrorContextBase(kThisFile, 628));
        error.GetException() ? error.GetException()->Throw() : zpExceptionBase(error.GetCode()).Throw();
    }
    text.MakeUpper();
    return zctFormID(text);
}

namespace {
bool gKeepingQknName = true;
}

void zctFormSet::SetKeepingQknName(bool on) noexcept { gKeepingQknName = on; }

void zctFormSet::GetQknFormSetName(zpString& out)
{
    // The kept name counts while its generation equals the present one; kept at 3 and asked for at
    // 4, it is read again. Generation 0 means nothing is kept.
    if (gKeepingQknName && mQknNameGeneration != 0 && mQknNameGeneration == GetPurgeGeneration()) {
        if (out.Assign(mKeptQknName).IsOK())
            return;
    }
    // Cleared before reading, so a failed read cannot leave an old name marked as current.
    mQknNameGeneration = 0;
    zpError error = ReadString7000(18, out);
    if (error.IsOK() && gKeepingQknName && mKeptQknName.Assign(out).IsOK())
        mQknNameGeneration = GetPurgeGeneration();
    if (error.IsError()) {
        error.AddContext(zpErrorContextBase(kThisFile, 604));
        error.GetException() ? error.GetException()->Throw() : zpExceptionBase(error.GetCode()).Throw();
    }
}

void zctFormSet::GetMappedID(zpString& out)
{
    if (ReadString7000(20, out).IsError())
        out.Clear();
}

void zctFormSet::GetImplementationVersion(zpString& out)
{
    // The last number of "0" is 0, so IsImplementationVersionBelow then answers false.
    if (ReadString7000(21, out).IsError())
        out.Assign("0");
}

void zctFormSet::GetString13(zpString& out)
{
    zpError error = ReadString7000(13, out);
    if (error.IsError())
        error.GetException() ? error.GetException()->Throw() : zpExceptionBase(error.GetCode()).Throw();
}

bool zctFormSet::GetProperty(const char* key, zpString& out) const
{
    std::string value;
    if (!GetFormSetProperty(mProperties, key, value))
        return false;
    out.Assign(value);
    return true;
}

// A failed load of the side data is not reported; the lookup then decides, and false leaves out
// untouched.
bool zctFormSet::FindVersion(const char* key, zpString& out)
{
    if (!IsSideDataLoaded()) {
        zpError ignored(0);
        LoadSideData(ignored);
    }
    return GetProperty(key, out);
}

// A null on either side gives 1, even when both are null, so 0 means two real sets with equal
// strings.
int zctFormSet::CompareByString3(zctFormSet* a, zctFormSet* b)
{
    if (!a || !b)
        return 1;
    zpString sa, sb;
    a->GetString3(sa);
    b->GetString3(sb);
    int c = sa.Compare(sb.GetText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares just the last numbers: own "2.1.7" against "2.1.9" is 7 < 9, so true. A 0 on either
// side counts as unknown and gives false.
bool zctFormSet::IsImplementationVersionBelow(const char* version)
{
    zpString own;
    GetImplementationVersion(own);
    long given = LastNumber(version ? version : "");
    long mine = LastNumber(own.GetText());
    return given != 0 && mine != 0 && mine < given;
}

void zctFormSet::Purge()
{
    CurrentFormPool current(mFormPool);
    for (zctForm* f : mForms)
        f->Purge();
    zctFBase::Purge();
}

// Loads the set's own data, then form by form until the first error. Field locks remain in force
// on return, and UnlockAllForms is the counterpart that releases them.
void zctFormSet::LoadAll(zpError& rError)
{
    if (rError.IsError())
        return;
    rError = zctFBase::LoadAll();
    for (zctForm* f : mForms) {
        if (rError.IsError())
            return;
        rError = f->zctFBase::LoadAll();
        if (rError.IsOK())
            rError = f->GetTableList().Load();
        if (rError.IsOK())
            rError = f->LockFields();
    }
}

void zctFormSet::UnlockAllForms()
{
    for (zctForm* f : mForms)
        f->UnlockFields();
}

// Succeeds when the data homes all come from one checked file whose path can be read. Homes in
// groups 1 and 2 give "groups 1,2" in the text. On false, finding and path are left as they were.
bool zctFormSet::NameSoleFileFinding(const char* what, std::string& finding, std::string& path) const
{
    if (GetDataHomes().empty() || GetDataHomes().front() == nullptr)
        return false;
    zctFormFileName* file = GetDataHomes().front()->GetFileName();
    std::string groups;
    for (const zctDataHome* home : GetDataHomes()) {
        if (home == nullptr || home->GetFileName() != file)
            return false;
        groups += (groups.empty() ? "" : ",") + std::to_string(home->GetGroup());
    }
    zpString text;
    if (file == nullptr || !file->IsChecked() || file->GetPath().GetFullPath(text).IsError() || text.IsEmpty())
        return false;
    path = text.GetText();
    finding = std::string(what) + " of " + mID + " groups " + groups + " in " + path;
    return true;
}
