// Form-set dependencies: reads of other form sets' values, their cache, and what must run again.
#include "Src/High/SS/FormCalc/calcFSDep.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/PCodCalc/caAttFormSetDependency.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps, for a form set that reads values of other form sets, a tree of three sorted levels: the
// source form set by name, the values read from it by form and field id, and the code section
// copies that use each value. The tree is built from attributes of the reading form set's
// template, can be stored and loaded, and answers reads from cached values. Two stamps decide what
// is out of date: a source carries a template checksum, which Refresh compares to rebuild it, and
// a value carries the source's change count, which decides whether its cache still holds. Errors
// travel in rError, and many methods do nothing once it is set.
static const char kThisFile[] = "calcFormSetDependency";

namespace {

// Status bit of a form set that a read must not use.
constexpr uint16_t kUnusableFlag = 4;
constexpr uint8_t kLastFieldType = 24;

// Callers pass __LINE__ themselves, so the error points at the place that failed and not at this
// helper. Code 3 is the one raised here when memory runs out.
zpError Raise(Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, kThisFile, line, false));
}

// Clamps instead of wrapping, so 70000 entries give 65535. The Store methods use the same result
// for the written count and as their loop limit, which keeps the two equal; entries past the limit
// are not stored.
uint16_t Count16(size_t n) { return n > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(n); }

// A 16-bit length (the text's plus its terminating zero), the characters and the zero; "" is the 0 alone.
void PutText(zosStream& out, const std::string& text)
{
    // The cut at 65534 characters leaves room for the zero, so that length + 1 still fits in 16
    // bits. The text "A1" is written as the length 3, the two characters and a zero byte.
    const size_t length = std::min<size_t>(text.size(), 0xFFFE);
    if (length == 0) {
        out << uint16_t(0);
        return;
    }
    out << uint16_t(length + 1);
    zosRawBlock block{uint32_t(length), const_cast<char*>(text.data())};
    out << block;
    out << uint8_t(0);
}

// Reads what PutText wrote. The text is cleared first and assigned only at the very end, so it is
// empty after a failure as well as for a stored length of 0.
zpError GetText(zosStream& in, std::string& text)
{
    text.clear();
    uint16_t stored = 0;
    in >> stored;
    if (in.GetStatus().IsError() || stored == 0)
        return in.GetStatus();
    std::vector<char> buffer;
    try {
        buffer.resize(stored);
    } catch (const std::bad_alloc&) {
        return Raise(3, __LINE__);
    }
    zosRawBlock block{stored, buffer.data()};
    in >> block;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // A block that comes back shorter than the announced length is refused even when the stream's
    // status is fine; otherwise the rest of the buffer would pass as text.
    if (block.length != stored)
        return Raise(zosStream::kTruncatedValue, __LINE__);
    // The stored length counts the terminating zero, so a length of 3 yields two characters.
    // strnlen also bounds the search when the record holds no zero at all.
    text.assign(buffer.data(), strnlen(buffer.data(), stored));
    return 0;
}

std::string IdText(const zctFormID& id) { return ccform::IdText(id); }

// Writes a presence byte, then type, flags and text. GetStoredValue reads the same order, so the
// two must change together.
zpError PutStoredValue(zosStream& out, const zccValue* value)
{
    if (value == nullptr) {
        out << uint8_t(0);
        return out.GetStatus();
    }
    zpError error(0);
    zpString text;
    // The text is fetched before the first byte goes out, so a value that cannot give its text
    // leaves nothing half written.
    value->GetText(error, text, 1);
    if (error.IsError())
        return error;
    out << uint8_t(1) << value->GetType() << value->GetFlags();
    PutText(out, text.GetText());
    return out.GetStatus();
}

// A null value with no error is a normal result: the presence byte was 0 and nothing had been
// cached. An earlier content of the pointer is dropped in either case.
zpError GetStoredValue(zosStream& in, std::unique_ptr<zccValue>& value)
{
    value.reset();
    uint8_t present = 0;
    in >> present;
    if (in.GetStatus().IsError() || present == 0)
        return in.GetStatus();
    uint8_t type = 0, flags = 0;
    in >> type >> flags;
    std::string text;
    zpError read = GetText(in, text);
    if (read.IsError())
        return read;
    // Field types run from 0 to 24: anything else is a damaged record.
    if (type > kLastFieldType)
        return Raise(kccErrBadBlock, __LINE__);
    zpError made(0);
    auto* built = new zccValue(made, type, text.c_str(), flags);
    if (built == nullptr)
        return Raise(3, __LINE__);
    // Ownership is taken before the constructor's error is looked at, so a value that failed to
    // build is freed by the reset below.
    value.reset(built);
    if (made.IsError())
        value.reset();
    return made;
}

// Gives null both for a null argument and for a form set object of another class, so callers need
// a single test.
zccFormSet* AsFormSet(zccFormSetBase* formSet) { return dynamic_cast<zccFormSet*>(formSet); }

// The source's directory record in the entity's stored form-set list (null when none). A return
// never stored (no stream, 543) has no records; any other failure of the read is the error.
zccFormSetInfo* TakeStoredInfo(zpError& rError, zccEntity* entity, const std::string& name)
{
    zccFormSetInfoList list;
    zpError read(0);
    entity->ReadFormSetInfoList(read, list);
    if (read.IsError()) {
        if (read.GetCode() != 543)
            rError = read;
        return nullptr;
    }
    // The local list is destroyed on return, so the record found is taken out of it first. The
    // caller then owns the record and must delete it; the callers here hold it in a unique_ptr.
    zccFormSetInfo* info = list.FindByName(zpString(name.c_str()));
    if (info != nullptr)
        list.Take(info);
    return info;
}

// Keeps the order in which copies were first met. One copy can be reached through several values
// or sources, and it must appear once in the list of what runs again.
void AddUnique(zCalcCopyList& out, zCalcCodeSectionCopy* copy)
{
    if (copy != nullptr && std::find(out.begin(), out.end(), copy) == out.end())
        out.push_back(copy);
}

// Works only while the list is sorted by Compare, so entries must be inserted at the place it
// returns. That place may be the end or hold a different key; callers test both before they treat
// it as a match.
template <class T>
auto LowerBound(std::vector<std::unique_ptr<T>>& list, const T& key)
{
    return std::lower_bound(list.begin(), list.end(), key,
                            [](const std::unique_ptr<T>& a, const T& b) { return a->Compare(b) < 0; });
}

}  // namespace

// ---------------------------------------------------------------- locaters

zCalcCodeSectionCopyLocater::~zCalcCodeSectionCopyLocater() = default;

// Orders by form id, then by number. The cast is unchecked, so the argument must be a locater too.
int zCalcCodeSectionCopyLocater::Compare(const zpBase& other) const
{
    const auto& o = static_cast<const zCalcCodeSectionCopyLocater&>(other);
    if (int c = mFormID.Compare(o.mFormID))
        return c;
    return mNumber < o.mNumber ? -1 : mNumber > o.mNumber ? 1 : 0;
}

zpError zCalcCodeSectionCopyLocater::Load(zpError& rError, zosStream& in, uint16_t version)
{
    (void)version;
    std::string id;
    rError = GetText(in, id);
    if (rError.IsError())
        return rError;
    mFormID.SetText(id.c_str());
    in >> mNumber;
    return rError = in.GetStatus();
}

zpError zCalcCodeSectionCopyLocater::Store(zpError& rError, zosStream& out) const
{
    PutText(out, IdText(mFormID));
    out << mNumber;
    return rError = out.GetStatus();
}

// ---------------------------------------------------------------- values

zCalcExternalFormSetValue::~zCalcExternalFormSetValue() = default;

// Only the two ids take part; cached value, stamp and locaters do not. That lets FindValue search
// with a key made from the ids alone, and the ids must not change while the value sits in a sorted
// list.
int zCalcExternalFormSetValue::Compare(const zpBase& other) const
{
    const auto& o = static_cast<const zCalcExternalFormSetValue&>(other);
    if (int c = mFormID.Compare(o.mFormID))
        return c;
    return mFieldID.Compare(o.mFieldID);
}

// Takes ownership of the pointer and frees the value held before. Null is allowed and empties the
// cache; the stamp is left for the caller to set.
void zCalcExternalFormSetValue::SetValue(zpError& rError, zccValue* value)
{
    (void)rError;
    mValue.reset(value);
}

// Appends to the list without clearing it. The pointers stay owned by this value and are valid
// only until its locaters are removed or it is destroyed.
void zCalcExternalFormSetValue::CopyLocaters(zpError& rError, std::vector<const zCalcCodeSectionCopyLocater*>& out) const
{
    (void)rError;
    for (const auto& l : mLocaters)
        out.push_back(l.get());
}

// Makes a new locater for each one of the other value, which keeps its own. Ones already present
// are left out by AddLocaterObject.
void zCalcExternalFormSetValue::AddLocaters(zpError& rError, const zCalcExternalFormSetValue& other)
{
    for (const auto& l : other.mLocaters)
        if (rError.IsOK())
            AddLocaterFrom(rError, *l);
}

void zCalcExternalFormSetValue::AddLocater(zpError& rError, const zctFormID& formID, uint16_t number)
{
    if (rError.IsError())
        return;
    std::unique_ptr<zCalcCodeSectionCopyLocater> made(new (std::nothrow) zCalcCodeSectionCopyLocater(formID, number));
    if (!made) {
        rError = Raise(3, __LINE__);
        return;
    }
    AddLocaterObject(rError, std::move(made));
}

void zCalcExternalFormSetValue::AddLocaterObject(zpError& rError, std::unique_ptr<zCalcCodeSectionCopyLocater> locater)
{
    if (rError.IsError() || !locater)
        return;
    // Finds the sorted place. A locater equal to one already there is dropped and freed on return,
    // which is not an error.
    auto at = LowerBound(mLocaters, *locater);
    if (at != mLocaters.end() && (*at)->Compare(*locater) == 0)
        return;
    mLocaters.insert(at, std::move(locater));
}

void zCalcExternalFormSetValue::AddLocaterFrom(zpError& rError, const zCalcCodeSectionCopyLocater& locater)
{
    AddLocater(rError, locater.GetFormID(), locater.GetNumber());
}

void zCalcExternalFormSetValue::RemoveAll(zpError& rError)
{
    (void)rError;
    mLocaters.clear();
}

// Reads in the order Store writes: form id, field id, cached value, stamp, count, locaters. The
// ids are set only after the texts and the value were read without error.
zpError zCalcExternalFormSetValue::Load(zpError& rError, zosStream& in, uint16_t version)
{
    std::string form, field;
    rError = GetText(in, form);
    if (rError.IsOK())
        rError = GetText(in, field);
    if (rError.IsOK())
        rError = GetStoredValue(in, mValue);
    if (rError.IsError())
        return rError;
    mFormID.SetText(form.c_str());
    mFieldID.SetText(field.c_str());
    uint16_t count = 0;
    in >> mStamp >> count;
    rError = in.GetStatus();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        std::unique_ptr<zCalcCodeSectionCopyLocater> locater(new (std::nothrow) zCalcCodeSectionCopyLocater());
        if (!locater)
            return rError = Raise(3, __LINE__);
        // Goes through the sorted insert and not a plain append, so the order and the absence of
        // duplicates hold whatever order the record has.
        if (locater->Load(rError, in, version).IsOK())
            AddLocaterObject(rError, std::move(locater));
    }
    return rError;
}

zpError zCalcExternalFormSetValue::Store(zpError& rError, zosStream& out) const
{
    PutText(out, IdText(mFormID));
    PutText(out, IdText(mFieldID));
    rError = PutStoredValue(out, mValue.get());
    if (rError.IsError())
        return rError;
    out << mStamp << Count16(mLocaters.size());
    rError = out.GetStatus();
    for (size_t i = 0; i < Count16(mLocaters.size()) && rError.IsOK(); ++i)
        mLocaters[i]->Store(rError, out);
    return rError;
}

// ---------------------------------------------------------------- one source

zCalcFormSetDependency::~zCalcFormSetDependency() = default;

// Sources are ordered by name alone. The result of the string comparison can be any positive or
// negative number and is brought to -1, 0 or 1.
int zCalcFormSetDependency::Compare(const zpBase& other) const
{
    const int c = mName.compare(static_cast<const zCalcFormSetDependency&>(other).mName);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A loaded source gives its live count; otherwise the count comes from its stored directory
// record, so a check for changes does not need to load the source. With neither there the answer
// is 0.
uint32_t zCalcFormSetDependency::SourceChangeCount(zpError& rError, zccEntity* entity, const std::string& name)
{
    if (rError.IsError() || entity == nullptr)
        return 0;
    if (zccFormSetBase* loaded = entity->FindFormSetByID(zpString(name.c_str())))
        return loaded->GetChangeCount(0);
    std::unique_ptr<zccFormSetInfo> info(TakeStoredInfo(rError, entity, name));
    return info ? info->GetRecordWord() : 0;
}

zCalcExternalFormSetValue* zCalcFormSetDependency::FindValue(const zctFormID& formID, const zctFormID& fieldID) const
{
    const zCalcExternalFormSetValue key(formID, fieldID);
    // LowerBound takes a list it could modify, hence the cast; nothing is changed here.
    auto& values = const_cast<std::vector<std::unique_ptr<zCalcExternalFormSetValue>>&>(mValues);
    auto at = LowerBound(values, key);
    return at != values.end() && (*at)->Compare(key) == 0 ? at->get() : nullptr;
}

// Returns a new value that the caller owns, or null. Null without an error means that the field is
// not among the declared values, that no source exists, or that the source had no value there.
zccValue* zCalcFormSetDependency::GetExternalValue(zpError& rError, zccFormSet* reading, const zctFormID& formID,
                                                   const zctFormID& fieldID, uint16_t release)
{
    if (rError.IsError() || reading == nullptr)
        return nullptr;
    // Only values already in the tree can be read. A field that was never declared as a dependency
    // gives null and does not cause the source to be loaded.
    zCalcExternalFormSetValue* value = FindValue(formID, fieldID);
    if (value == nullptr)
        return nullptr;
    zccEntity* entity = reading->GetEntity();
    const uint32_t count = SourceChangeCount(rError, entity, mName);
    if (rError.IsError())
        return nullptr;
    // With stamp 7 and count 7 the cache answers; with count 8 the source is read again. An empty
    // cache under a matching stamp also counts as an answer, so a missing value is not looked for
    // at each read.
    if (count == value->GetStamp())
        return value->GetValue() != nullptr ? new zccValue(*value->GetValue()) : nullptr;

    // A source already loaded is used first; failing that, it is loaded through its directory
    // record.
    zccFormSet* source = entity != nullptr ? AsFormSet(entity->FindFormSetByID(zpString(mName.c_str()))) : nullptr;
    bool loadedHere = false;
    if (source == nullptr && entity != nullptr) {
        std::unique_ptr<zccFormSetInfo> info(TakeStoredInfo(rError, entity, mName));
        if (rError.IsError())
            return nullptr;
        if (info) {
            // A source that cannot be read ends the read with its error.
            source = AsFormSet(entity->LoadFormSets(rError, info.get(), nullptr, 0, 0, 0));
            if (rError.IsError())
                return nullptr;
        }
        if (source != nullptr && (source->GetFlags() & kUnusableFlag) != 0) {
            rError = Raise(zCalcFormSetDependencies::kErrSourceUnusable, __LINE__);
            return nullptr;
        }
        // Remembers that this call brought the source in, since only then may the end of the
        // method delete it.
        loadedHere = source != nullptr;
    }
    // No source at all: nothing to read, and the stamp stays for when one comes.
    if (source == nullptr)
        return nullptr;

    // Stays null when the source has no such form. That is no error: the null is cached below like
    // any other result, together with the new stamp.
    zccValue* read = nullptr;
    auto* form = dynamic_cast<zccForm*>(source->FindForm(formID.GetChars(), 0));
    if (form != nullptr) {
        // The template has to be locked while the value is copied out, and it is unlocked only if
        // the lock succeeded.
        form->LockTemplate(rError);
        if (rError.IsOK()) {
            read = form->CreateValueCopyByID(rError, fieldID, 0, false);
            // What the source overrode is its own business: the reader sees a plain value.
            if (read != nullptr)
                read->SetFlagByte(uint8_t(read->GetFlags() & ~128));
            form->UnlockTemplate();
        }
    }
    // The answer is a second copy, made before the value read goes into the cache. Caller and
    // cache thus never share an object, and the caller can delete its own freely.
    zccValue* answer = nullptr;
    if (rError.IsOK()) {
        if (read != nullptr) {
            answer = new zccValue(*read);
            if (answer == nullptr)
                rError = Raise(3, __LINE__);
        }
        value->SetValue(rError, read);
        // The cache owns the value now, so the pointer is cleared to keep the delete below from
        // freeing it. After an error it is still set and freed there, and the old cached value and
        // stamp stay as they were.
        read = nullptr;
        // Takes the count of the source actually read, and not the earlier one, which may have
        // come from its directory record.
        value->SetStamp(source->GetChangeCount(0));
    }
    delete read;
    if (loadedHere && release)
        delete source;
    return answer;
}

// Turns the locaters of the values into code section copies of the reading form set. It needs a
// current queue, since the copy lists are found through it; without one nothing is added and no
// error is set.
void zCalcFormSetDependency::Collect(zpError& rError, zccFormSet* reading, zCalcCopyList& out, bool changedOnly) const
{
    if (rError.IsError() || reading == nullptr)
        return;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr)
        return;
    // Fetched once for the source and compared with each value below. When all copies are wanted
    // the count is not used, so the lookup is skipped.
    const uint32_t count = changedOnly ? SourceChangeCount(rError, reading->GetEntity(), mName) : 0;
    if (rError.IsError())
        return;
    for (const auto& value : mValues) {
        // Any difference counts as a change, not only a higher count. Stamps are not updated here:
        // a value stays changed, and its copies are listed again, until GetExternalValue reads it
        // anew.
        if (changedOnly && count == value->GetStamp())
            continue;
        // A form id can stand for several forms of the reading form set, and each of them with a
        // copy list contributes its own copy. With three such forms, one locater can add three
        // copies.
        for (const auto& locater : value->GetLocaters())
            for (zccFormBase* base : reading->GetFormsByFormID(locater->GetFormID())) {
                auto* form = dynamic_cast<zccForm*>(base);
                zCalcCodeSectionCopyList* list = form != nullptr ? queue->FindCopyList(form) : nullptr;
                if (list != nullptr)
                    AddUnique(out, list->GetCopy(locater->GetNumber()));
            }
    }
}

void zCalcFormSetDependency::FindChangedCopies(zpError& rError, zccFormSet* reading, zCalcCopyList& out) const
{
    Collect(rError, reading, out, true);
}

void zCalcFormSetDependency::FindCopies(zpError& rError, zccFormSet* reading, zCalcCopyList& out) const
{
    Collect(rError, reading, out, false);
}

// Takes ownership. If the ids are already present, only the locaters are merged in; the cached
// value and stamp of the newcomer are dropped with it.
void zCalcFormSetDependency::AddValue(zpError& rError, std::unique_ptr<zCalcExternalFormSetValue> value)
{
    if (rError.IsError() || !value)
        return;
    auto at = LowerBound(mValues, *value);
    if (at != mValues.end() && (*at)->Compare(*value) == 0) {
        (*at)->AddLocaters(rError, *value);
        return;
    }
    mValues.insert(at, std::move(value));
}

void zCalcFormSetDependency::RemoveAll(zpError& rError)
{
    (void)rError;
    mValues.clear();
}

void zCalcFormSetDependency::CopyValues(zpError& rError, std::vector<zCalcExternalFormSetValue*>& out) const
{
    (void)rError;
    for (const auto& v : mValues)
        out.push_back(v.get());
}

// The name is read first because it is the sort key of the whole entry. The values then go through
// AddValue, which sorts them and merges equal ids.
zpError zCalcFormSetDependency::Load(zpError& rError, zosStream& in, uint16_t version)
{
    rError = GetText(in, mName);
    if (rError.IsError())
        return rError;
    uint16_t count = 0;
    in >> mStamp >> count;
    rError = in.GetStatus();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        std::unique_ptr<zCalcExternalFormSetValue> value(new (std::nothrow) zCalcExternalFormSetValue());
        if (!value)
            return rError = Raise(3, __LINE__);
        if (value->Load(rError, in, version).IsOK())
            AddValue(rError, std::move(value));
    }
    return rError;
}

zpError zCalcFormSetDependency::Store(zpError& rError, zosStream& out) const
{
    PutText(out, mName);
    out << mStamp << Count16(mValues.size());
    rError = out.GetStatus();
    for (size_t i = 0; i < Count16(mValues.size()) && rError.IsOK(); ++i)
        mValues[i]->Store(rError, out);
    return rError;
}

// ---------------------------------------------------------------- the form set's object

zCalcFormSetDependencies::zCalcFormSetDependencies(zpError& rError, zccFormSetBase* formSet)
    : zccPersistentBase(rError, formSet)
{
}

zCalcFormSetDependencies::~zCalcFormSetDependencies() = default;

const zccPersistentClassRecord* zCalcFormSetDependencies::GetClassRecord() const
{
    return zCalcFindPersistentClass(kClassID);
}

zccFormSet* zCalcFormSetDependencies::GetReadingFormSet() const { return AsFormSet(GetFormSet()); }

// Gives null when the form set is null, is of another class or has no such object attached; it
// does not create one.
zCalcFormSetDependencies* zCalcFormSetDependencies::Find(zccFormSetBase* formSet)
{
    zccFormSet* set = AsFormSet(formSet);
    return set != nullptr ? dynamic_cast<zCalcFormSetDependencies*>(set->FindPersistentObject(kClassID)) : nullptr;
}

zccPersistentBase* zCalcFormSetDependencies::MakeEmpty() { return new (std::nothrow) zCalcFormSetDependencies(); }

// When the constructor reports an error the object is returned all the same, so the caller has to
// look at rError and not only at the pointer.
zccPersistentBase* zCalcFormSetDependencies::MakeAtFormSet(zpError& rError, zccFormSetBase* formSet)
{
    auto* made = new (std::nothrow) zCalcFormSetDependencies(rError, formSet);
    if (made == nullptr)
        rError = Raise(3, __LINE__);
    return made;
}

// Joins the names of the stored form sets with those of the loaded ones, since a form set may be
// in only one of the two groups. The set removes names found in both.
std::set<std::string> zCalcFormSetDependencies::CollectSourceNames(zpError& rError) const
{
    std::set<std::string> names;
    zccFormSet* reading = GetReadingFormSet();
    zccEntity* entity = reading != nullptr ? reading->GetEntity() : nullptr;
    if (entity == nullptr)
        return names;
    zccFormSetInfoList stored;
    zpError read(0);
    entity->ReadFormSetInfoList(read, stored);
    // Only a return never stored (no stream) reads as no stored form sets.
    if (read.IsError() && read.GetCode() != 543) {
        rError = read;
        return names;
    }
    if (read.IsOK())
        for (uint16_t i = 0; i < stored.GetCount(); ++i)
            if (zccFormSetInfo* info = stored.GetAt(i))
                names.insert(info->GetName().GetText());
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i)
        if (zccFormSetBase* loaded = entity->GetFormSetAt(i))
            names.insert(loaded->GetFormSetID().GetText());
    // The reading form set is in these lists too and must not become a source of itself.
    names.erase(reading->GetFormSetID().GetText());
    return names;
}

zCalcFormSetDependency* zCalcFormSetDependencies::FindDependency(const std::string& source) const
{
    uint16_t index = 0;
    return Find(source, index) ? mDependencies[index].get() : nullptr;
}

// When nothing matches, index is the place where the name belongs, and AddDependency inserts
// there. Callers that erase may use it only after a true result.
bool zCalcFormSetDependencies::Find(const std::string& source, uint16_t& index) const
{
    const zCalcFormSetDependency key(source);
    auto& list = const_cast<std::vector<std::unique_ptr<zCalcFormSetDependency>>&>(mDependencies);
    auto at = LowerBound(list, key);
    index = uint16_t(at - list.begin());
    return at != list.end() && (*at)->Compare(key) == 0;
}

void zCalcFormSetDependencies::AddDependency(zpError& rError, std::unique_ptr<zCalcFormSetDependency> dependency)
{
    if (rError.IsError() || !dependency)
        return;
    uint16_t index = 0;
    if (!Find(dependency->GetName(), index)) {
        mDependencies.insert(mDependencies.begin() + index, std::move(dependency));
        return;
    }
    // The existing one takes copies of the values: ids, cached value, locaters; never read.
    zCalcFormSetDependency* existing = mDependencies[index].get();
    // These pointers are borrowed from the incoming dependency, which lives until the method
    // returns; that is why copies are made and not moves.
    std::vector<zCalcExternalFormSetValue*> values;
    dependency->CopyValues(rError, values);
    for (zCalcExternalFormSetValue* v : values) {
        if (rError.IsError())
            break;
        std::unique_ptr<zCalcExternalFormSetValue> copy(
            new (std::nothrow) zCalcExternalFormSetValue(v->GetFormID(), v->GetFieldID()));
        if (!copy) {
            rError = Raise(3, __LINE__);
            break;
        }
        if (v->GetValue() != nullptr) {
            auto* cached = new zccValue(*v->GetValue());
            if (cached == nullptr) {
                rError = Raise(3, __LINE__);
                break;
            }
            copy->SetValue(rError, cached);
        }
        copy->AddLocaters(rError, *v);
        existing->AddValue(rError, std::move(copy));
    }
}

// Walks the attribute instances of the reading form set's template and adds one dependency for
// each name found in an instance. Two elements with the same source form and field but target
// sections 1 and 2 end up as one value with two locaters.
void zCalcFormSetDependencies::BuildFromAttributes(zpError& rError, const std::set<std::string>& names)
{
    zccFormSet* reading = GetReadingFormSet();
    zctFormSet* formSetTemplate = reading != nullptr ? reading->GetFormSetTemplate() : nullptr;
    if (rError.IsError() || formSetTemplate == nullptr)
        return;
    zccEntity* entity = reading->GetEntity();
    // The 16-bit counter would go from 65535 back to 0 and never end, hence the explicit breaks at
    // 0xFFFF. The normal end is load code 202.
    for (uint16_t instance = 0; rError.IsOK(); ++instance) {
        zcaAttFormSetDependencyList list(formSetTemplate, kAttributeID, instance);
        zpError loaded = list.Load();
        if (loaded.GetCode() == 202)
            break;
        if (loaded.IsError()) {
            // A damaged instance is passed over when it can be let go.
            if (list.IsLoaded())
                rError = list.Unload();
            if (instance == 0xFFFF)
                break;
            continue;
        }
        for (const std::string& name : names) {
            if (rError.IsError())
                break;
            uint16_t at = 0;
            if (!list.Find(name.c_str(), at))
                continue;
            std::unique_ptr<zCalcFormSetDependency> dependency(new (std::nothrow) zCalcFormSetDependency(name));
            if (!dependency) {
                rError = Raise(3, __LINE__);
                break;
            }
            // This stamp is the checksum of the source's template, not a change count. Refresh
            // compares it later to see whether the dependency must be rebuilt.
            dependency->SetStamp(entity != nullptr ? entity->GetTemplateChecksum(zpString(name.c_str())) : 0);
            // Starts at the element found and stops at the first with another source name, so
            // elements of one source have to stand together in the list.
            for (uint16_t k = at; k < list.GetCount() && rError.IsOK(); ++k) {
                zcaAttFormSetDependency element;
                rError = list.GetAt(k, element);
                if (rError.IsError() || name != element.GetSourceFormSetText().GetText())
                    break;
                zctFormID sourceForm, sourceField, targetForm;
                uint8_t section = 0;
                element.GetSourceFormID(sourceForm);
                element.GetSourceFieldID(sourceField);
                element.GetTargetFormID(targetForm);
                element.GetTargetSection(section);
                std::unique_ptr<zCalcExternalFormSetValue> value(
                    new (std::nothrow) zCalcExternalFormSetValue(sourceForm, sourceField));
                if (!value) {
                    rError = Raise(3, __LINE__);
                    break;
                }
                value->AddLocater(rError, targetForm, section);
                dependency->AddValue(rError, std::move(value));
            }
            // Does nothing once an error is set, so a dependency that was only partly filled is
            // thrown away. If an earlier instance already added this source, the values are merged
            // into it.
            AddDependency(rError, std::move(dependency));
        }
        // The list is unloaded even after an error, and the earlier error is the one kept.
        zpError unloaded = list.Unload();
        if (rError.IsOK())
            rError = unloaded;
        if (instance == 0xFFFF)
            break;
    }
}

void zCalcFormSetDependencies::BuildAll(zpError& rError)
{
    if (rError.IsError())
        return;
    const std::set<std::string> names = CollectSourceNames(rError);
    if (rError.IsOK())
        BuildFromAttributes(rError, names);
}

// If no attribute names the source, nothing is added and no error is set.
void zCalcFormSetDependencies::AddFor(zpError& rError, const std::string& source)
{
    BuildFromAttributes(rError, std::set<std::string>{source});
}

// The old entry must go first, because adding to an existing one merges and would keep values the
// attributes no longer name. Its cached values go with it, so they are read again on demand.
void zCalcFormSetDependencies::Rebuild(zpError& rError, const std::string& source)
{
    if (rError.IsError())
        return;
    uint16_t index = 0;
    if (Find(source, index))
        mDependencies.erase(mDependencies.begin() + index);
    AddFor(rError, source);
}

// Adds to the list all copies that read from the source, changed or not, as none of their values
// can come from it any more. An unknown source leaves the list as it was.
void zCalcFormSetDependencies::Remove(zpError& rError, const std::string& source, zCalcCopyList& out)
{
    if (rError.IsError())
        return;
    uint16_t index = 0;
    if (!Find(source, index))
        return;
    // Moved out before the erase, which would otherwise destroy the values and locaters needed to
    // find the copies.
    std::unique_ptr<zCalcFormSetDependency> gone = std::move(mDependencies[index]);
    mDependencies.erase(mDependencies.begin() + index);
    gone->FindCopies(rError, GetReadingFormSet(), out);
}

void zCalcFormSetDependencies::CollectChanged(zpError& rError, zCalcCopyList& out)
{
    for (const auto& d : mDependencies)
        if (rError.IsOK())
            d->FindChangedCopies(rError, GetReadingFormSet(), out);
}

// Brings the tree in line with the form sets now present: adds new sources, rebuilds those whose
// template checksum differs, removes those that are gone, and then collects the copies with
// changed values. Doing the collecting last makes it run over the final set of sources.
void zCalcFormSetDependencies::Refresh(zpError& rError, zCalcCopyList& out)
{
    if (rError.IsError())
        return;
    const std::set<std::string> names = CollectSourceNames(rError);
    if (rError.IsError())
        return;
    zccFormSet* reading = GetReadingFormSet();
    zccEntity* entity = reading != nullptr ? reading->GetEntity() : nullptr;
    for (const std::string& name : names) {
        if (rError.IsError())
            break;
        // A source without attributes never gets an entry, so it is looked up in the attributes
        // again at each refresh.
        zCalcFormSetDependency* found = FindDependency(name);
        if (found == nullptr)
            AddFor(rError, name);
        else if (entity != nullptr && found->GetStamp() != entity->GetTemplateChecksum(zpString(name.c_str())))
            Rebuild(rError, name);
    }
    // The index moves on only when nothing was removed, because the next entry slides into the
    // freed place. Remove gets its own copy of the name, since the entry that holds it is
    // destroyed during the call.
    for (size_t i = 0; i < mDependencies.size() && rError.IsOK();) {
        if (names.count(mDependencies[i]->GetName()) == 0)
            Remove(rError, std::string(mDependencies[i]->GetName()), out);
        else
            ++i;
    }
    if (rError.IsOK())
        CollectChanged(rError, out);
}

zccValue* zCalcFormSetDependencies::GetExternalValue(zpError& rError, const std::string& source,
                                                     const zctFormID& formID, const zctFormID& fieldID,
                                                     uint16_t release)
{
    zCalcFormSetDependency* found = rError.IsOK() ? FindDependency(source) : nullptr;
    return found != nullptr ? found->GetExternalValue(rError, GetReadingFormSet(), formID, fieldID, release) : nullptr;
}

// The base class part comes first, then format, count and the dependencies. Load expects exactly
// this order.
zpError zCalcFormSetDependencies::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    out << kFormat << Count16(mDependencies.size());
    result = out.GetStatus();
    for (size_t i = 0; i < Count16(mDependencies.size()) && result.IsOK(); ++i)
        mDependencies[i]->Store(result, out);
    return result;
}

// On a version mismatch it returns without an error and without touching the stream; keep set to 0
// is the only sign that nothing was loaded.
zpError zCalcFormSetDependencies::Load(zosStream& in, uint16_t& keep)
{
    // Stored against another template: rebuilt, not read.
    zccFormSetBase* formSet = GetFormSet();
    if (formSet != nullptr && formSet->IsVersionMismatch()) {
        keep = 0;
        return 0;
    }
    keep = 1;
    zpError result = zccPersistentBase::Load(in, keep);
    if (result.IsError())
        return result;
    uint16_t format = 0;
    in >> format;
    result = in.GetStatus();
    if (result.IsError())
        return result;
    // Checked before anything that depends on the layout is read. The format is then handed down
    // as the version of the nested records.
    if (format != kFormat)
        return Raise(kErrFormat, __LINE__);
    uint16_t count = 0;
    in >> count;
    result = in.GetStatus();
    // Emptied first, as adding would otherwise merge the stored entries into those from before.
    mDependencies.clear();
    for (uint16_t i = 0; i < count && result.IsOK(); ++i) {
        std::unique_ptr<zCalcFormSetDependency> dependency(new (std::nothrow) zCalcFormSetDependency());
        if (!dependency)
            return Raise(3, __LINE__);
        if (dependency->Load(result, in, format).IsOK())
            AddDependency(result, std::move(dependency));
    }
    return result;
}

// ---------------------------------------------------------------- the read service

zccValue* zCalcReadExternalValue(zpError& rError, zccFormSet* reading, const char* formSetName, const char* formID,
                                 const char* fieldID)
{
    if (rError.IsError() || reading == nullptr || formSetName == nullptr)
        return nullptr;
    zCalcFormSetDependencies* dependencies = zCalcFormSetDependencies::Find(reading);
    // The tree is built at the first read. The build method returns no pointer, so the object is
    // looked up a second time.
    if (dependencies == nullptr) {
        zCalcQueue::BuildFormSetDependencies(rError, reading);
        dependencies = zCalcFormSetDependencies::Find(reading);
    }
    // The last argument of the read below is 0, so a source loaded for it is not deleted
    // afterwards. Null form or field ids are passed on as empty ids.
    if (rError.IsError() || dependencies == nullptr)
        return nullptr;
    // zctFormID upper-cases and pads.
    return dependencies->GetExternalValue(rError, formSetName, zctFormID(formID != nullptr ? formID : ""),
                                          zctFormID(fieldID != nullptr ? fieldID : ""), 0);
}

// Drops the entry for a form set that goes away, together with its cached values. The copies that
// read from it are collected only to be discarded, so the caller does not learn what would have to
// run again.
zpError zCalcReleaseFormSetDependency(zccFormSetBase* holder, const zpString& goneID)
{
    zCalcFormSetDependencies* dependencies = zCalcFormSetDependencies::Find(holder);
    if (dependencies == nullptr)
        return 0;
    zpError result(0);
    zCalcCopyList discarded;
    dependencies->Remove(result, goneID.GetText(), discarded);
    return result;
}

// ---------------------------------------------------------------- the queue's part

void zCalcQueue::BuildFormSetDependencies(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    // Attached to the form set, which owns it from here on.
    auto* made = new (std::nothrow) zCalcFormSetDependencies(rError, formSet);
    if (made == nullptr) {
        rError = zpError(zpExceptionBase(3, "calcQ", __LINE__, false));
        return;
    }
    // After a failed constructor the object is deleted here, and the form set is left without
    // dependencies.
    if (rError.IsError()) {
        delete made;
        return;
    }
    // If this fails, the object stays with whatever was built so far and the error is in rError.
    // Later calls of Find will return that object, so it is not built a second time by a read.
    made->BuildAll(rError);
}
