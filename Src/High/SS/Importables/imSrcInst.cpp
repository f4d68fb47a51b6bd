// The entity's source instance database.
#include "Src/High/SS/Importables/imSrcInst.h"

#include <string_view>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imUtil.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the import sources an entity has used and the accounts at each, and stores and loads them
// with the entity. The database owns its instances in a list sorted by name, where namesakes may
// stand side by side; an instance owns its accounts. The way to an account is GetOrCreate, then
// FindOrAddSourceInstance, then FindOrAddAccount; the queries walk the same list and hand out
// pointers to objects the database goes on owning. Store and Load nest likewise, and the version
// at each level picks the fields that are read.
static const char kThisFile[] = "imSrcInst.cpp";

namespace {

// The smallest stored account and source instance (without and with its version).
constexpr uint32_t kMinAccount = 6;
// The least an instance can take is an empty name (2 bytes of length) and the all flag (2 bytes),
// as the account count may be absent: 4 bytes, or 6 with the version in front.
constexpr uint32_t kMinOldInstance = 4;
constexpr uint32_t kMinInstance = 6;

// Byte order over the whole text, so that a stored name holding a NUL keeps its place.
int CompareNames(const zpString& a, const zpString& b)
{
    return std::string_view(a.GetText(), a.GetLength()).compare(std::string_view(b.GetText(), b.GetLength()));
}

zpError NoMemory(uint32_t line, const char* what) { return zpCodedError(3, kThisFile, line, what); }

zccPersistentClassRecord gRecord =
    zccClassRecord<zimSourceInstanceDatabase, zccPersistentClassRecord::kEntity>("zimSourceInstanceDatabase");

// The characters are overwritten before the list is emptied, because clear() alone would free the
// memory with passwords still in it.
void WipeAll(std::vector<zpString>& texts)
{
    for (zpString& text : texts)
        zimWipeText(text);
    texts.clear();
}

}  // namespace

void zimRegisterSourceInstanceDatabaseClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gRecord);
}

// ---------------------------------------------------------------- zimSourceInstance

zimSourceInstance::zimSourceInstance(const zimSource& source)
    : mVersion(kVersion),
      mName(source.GetName()),
      mDisplayName(source.GetDisplayName()),
      mInstitution(source.GetFinancialInstitutionID()),
      mKind(source.GetKind()),
      mFieldCount(source.GetIdentificationFieldCount())
{
}

zimSourceInstance::zimSourceInstance(const zimSourceDescription& source)
    : mVersion(kVersion),
      mName(source.name),
      mDisplayName(source.displayName),
      mInstitution(source.financialInstitutionID),
      mKind(source.kind),
      mFieldCount(uint16_t(source.fields.size()))
{
}

zimSourceInstance::~zimSourceInstance() = default;

// Only the value 1 means all importables and drops the list of names; any other value leaves the
// list as it is.
void zimSourceInstance::SetAllImportables(int16_t all)
{
    mAll = all;
    if (all == 1)
        mNames.reset();
}

// Naming one importable ends the all state, so from then on only listed names are included. A null
// name is listed as an empty one, and a name given twice is listed twice.
void zimSourceInstance::AddImportableName(zpError& rError, const char* name)
{
    if (rError.IsError())
        return;
    mAll = 0;
    if (mNames == nullptr)
        mNames.reset(new (std::nothrow) std::vector<zpString>);
    zpString text;
    if (mNames == nullptr || (rError = text.Assign(name != nullptr ? name : "")).IsError()) {
        rError = NoMemory(__LINE__, "no memory for an importable name");
        return;
    }
    mNames->push_back(text);
}

// In the all state even a null name is included; otherwise null is not, and listed names match
// ignoring case.
bool zimSourceInstance::IncludesImportable(const char* name) const
{
    if (mAll == 1)
        return true;
    if (mNames != nullptr && name != nullptr)
        for (const zpString& listed : *mNames)
            if (listed.EqualsNoCase(name))
                return true;
    return false;
}

// Destroys the account without calling RemoveInstanceRefs, which is the step RemoveAccounts adds
// to clear imported data. An index past the list does nothing.
void zimSourceInstance::RemoveAccountAt(uint16_t index)
{
    if (index < mAccounts.size())
        mAccounts.erase(mAccounts.begin() + index);
}

uint32_t zimSourceInstance::GetTotalCount() const
{
    uint32_t total = 0;
    for (const auto& account : mAccounts)
        total += account->GetCount();
    return total;
}

// An account is the same when its texts equal the given ones in all key fields; other fields are
// not compared. With a key field and a password field, the texts {u1, new} find the account {u1,
// old}, and its password is replaced. If no given text belongs to a key field, the first account
// matches. The given texts are wiped whether an account is found, made or fails to be made, so the
// caller cannot use them afterwards.
template <class Source, class Key>
zimSourceAccount* zimSourceInstance::FindOrAdd(zpError& rError, std::vector<zpString>& texts, const Source& source,
                                               Key key, const std::vector<uint8_t>* tagMask)
{
    for (const auto& account : mAccounts) {
        bool same = true;
        for (size_t i = 0; i < texts.size() && same; ++i)
            same = key(i) == 0 || texts[i] == account->GetIdentificationText(uint16_t(i));
        if (!same)
            continue;
        if (tagMask != nullptr)
            account->SetTagMask(*tagMask);
        // Takes over the new passwords, while an empty one leaves the stored text in place. If
        // this fails the result is null, but the account stays in the list.
        for (size_t i = 0; i < texts.size() && rError.IsOK(); ++i)
            if (key(i) == 0 && !texts[i].IsEmpty())
                account->SetIDFieldText(rError, uint16_t(i), texts[i].GetText());
        WipeAll(texts);
        return rError.IsOK() ? account.get() : nullptr;
    }
    auto account = std::unique_ptr<zimSourceAccount>(new (std::nothrow) zimSourceAccount(rError, source, texts, tagMask));
    // The constructor chosen here empties the list itself, but it does not run when the allocation
    // fails, and the passwords would then stay in the caller's list.
    WipeAll(texts);
    if (account == nullptr) {
        rError = NoMemory(__LINE__, "no memory for a source account");
        return nullptr;
    }
    if (rError.IsError())
        return nullptr;
    mAccounts.push_back(std::move(account));
    return mAccounts.back().get();
}

// A source name that the database does not know gives null without setting an error, so the caller
// has to test the pointer and not just rError.
zimSourceAccount* zimSourceInstance::FindOrAddAccount(zpError& rError, std::vector<zpString>& texts,
                                                      const zimSourceDatabase& sources,
                                                      const std::vector<uint8_t>* tagMask)
{
    const zimSource* source = rError.IsOK() ? sources.FindByName(mName.GetText()) : nullptr;
    if (source == nullptr)
        return nullptr;
    // A text beyond the source's fields counts as having no key flag, so it can neither prevent a
    // match nor name an account.
    auto key = [source](size_t i) {
        const zimSourceIdentificationField* field = source->GetIdentificationField(uint16_t(i));
        return field != nullptr ? field->IsKey() : uint16_t(0);
    };
    return FindOrAdd(rError, texts, *source, key, tagMask);
}

zimSourceAccount* zimSourceInstance::FindOrAddAccount(zpError& rError, std::vector<zpString>& texts,
                                                      const zimSourceDescription& source,
                                                      const std::vector<uint8_t>* tagMask)
{
    if (rError.IsError())
        return nullptr;
    auto key = [&source](size_t i) { return i < source.fields.size() ? source.fields[i].IsKey() : uint16_t(0); };
    return FindOrAdd(rError, texts, source, key, tagMask);
}

// Each account leaves the list before its references are cleared, so the list never shows an
// account that is half taken down. An error stops the loop: the account it struck is gone as well,
// and those behind it stay.
void zimSourceInstance::RemoveAccounts(zpError& rError, zimImportableFactory& factory)
{
    while (!mAccounts.empty() && rError.IsOK()) {
        std::unique_ptr<zimSourceAccount> account = std::move(mAccounts.front());
        mAccounts.erase(mAccounts.begin());
        account->RemoveInstanceRefs(rError, factory);
    }
}

void zimSourceInstance::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    // Checked before the first byte goes out, as both counts are stored in 16 bits and a larger
    // one would be cut: 65537 names would be stored as 1.
    if ((mNames != nullptr && mNames->size() > 0xFFFF) || mAccounts.size() > 0xFFFF) {
        rError = zpCodedError(5, kThisFile, __LINE__, "a source instance too large to store");
        return;
    }
    // The current layout is written whatever version the instance was loaded from. This word is
    // read back by the database's Load, not by the instance's, which gets it as a parameter.
    out << kVersion;
    rError = zimWriteString(out, mName);
    if (rError.IsOK())
        rError = zimWriteString(out, mDisplayName);
    if (rError.IsError())
        return;
    out << mKind;
    rError = zimWriteString(out, mInstitution);
    if (rError.IsError())
        return;
    out << mFieldCount << mAll;
    if (mAll == 0) {
        out << GetImportableNameCount();
        if (mNames != nullptr)
            for (size_t i = 0; i < mNames->size() && rError.IsOK(); ++i)
                rError = zimWriteString(out, (*mNames)[i]);
    }
    if (rError.IsOK())
        out << uint16_t(mAccounts.size());
    for (size_t i = 0; i < mAccounts.size() && rError.IsOK(); ++i)
        mAccounts[i]->Store(rError, out);
    if (rError.IsOK())
        rError = out.GetStatus();
}

// The version decides which fields are present: accounts have their own version from 1 on, display
// name and kind come from 2 on, institution and field count from 3 on. Fields the record lacks
// must not keep old values, so they are reset first.
void zimSourceInstance::Load(zpError& rError, zosStreamProcessor& in, zccEntity* entity, uint16_t version)
{
    if (rError.IsError())
        return;
    mVersion = version;
    mDisplayName.Clear();
    mInstitution.Clear();
    mKind = 0;
    mFieldCount = 0;
    mNames.reset();
    mAccounts.clear();
    if (!zimReadText(rError, in, mName))
        return;
    if (version >= 2 && (!zimReadText(rError, in, mDisplayName) || !zgiReadU16(rError, in, mKind)))
        return;
    if (version >= 3 && (!zimReadText(rError, in, mInstitution) || !zgiReadU16(rError, in, mFieldCount)))
        return;
    if (!zimReadI16(rError, in, mAll))
        return;
    if (mAll == 0) {
        uint16_t count = 0;
        if (!zgiReadU16(rError, in, count) || !zimCountFits(rError, in, count, 2))
            return;
        mNames.reset(new (std::nothrow) std::vector<zpString>);
        if (mNames == nullptr) {
            rError = NoMemory(__LINE__, "no memory for the importable names");
            return;
        }
        for (uint16_t i = 0; i < count; ++i) {
            zpString name;
            if (!zimReadText(rError, in, name))
                return;
            mNames->push_back(name);
        }
    }
    // No account count left: no accounts.
    uint16_t count = 0;
    in >> count;
    // The count is read without zgiReadU16 so that the permitted end of data does not get into
    // rError. 146 means the record ended here, and the error states of stream and reader are
    // cleared so that the load ends well; any other error is passed on.
    zpError status(0);
    in.GetStatus(status);
    if (status.GetCode() == 146) {
        in.ClearStreamError();
        in.ClearError();
        return;
    }
    if (status.IsError()) {
        rError = status;
        return;
    }
    if (!zimCountFits(rError, in, count, kMinAccount))
        return;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t accountVersion = 0;
        if (version >= 1 && !zgiReadU16(rError, in, accountVersion))
            return;
        auto account = std::unique_ptr<zimSourceAccount>(new (std::nothrow) zimSourceAccount);
        if (account == nullptr) {
            rError = NoMemory(__LINE__, "no memory for a source account");
            return;
        }
        uint16_t loaded = 0;
        account->Load(rError, in, entity, accountVersion, loaded);
        // An account with a reference that could not be read whole is dropped and ends the list.
        // The accounts before it stay, and rError may still be OK.
        if (rError.IsError() || loaded == 0)
            return;
        mAccounts.push_back(std::move(account));
    }
}

// ---------------------------------------------------------------- zimSourceInstanceDatabase

zimSourceInstanceDatabase::zimSourceInstanceDatabase(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity)
{
}

zimSourceInstanceDatabase::~zimSourceInstanceDatabase() = default;

const zccPersistentClassRecord* zimSourceInstanceDatabase::GetClassRecord() const { return &gRecord; }

// Looks for the entity's database first, so that a second one is made only when none is found. The
// cast gives null both for no object and for one of another class.
zimSourceInstanceDatabase* zimSourceInstanceDatabase::GetOrCreate(zpError& rError, zccEntity* entity)
{
    if (rError.IsError())
        return nullptr;
    if (entity == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no entity for the source instance database");
        return nullptr;
    }
    if (auto* found = dynamic_cast<zimSourceInstanceDatabase*>(entity->FindPersistentObject(kClassID)))
        return found;
    auto* database = new (std::nothrow) zimSourceInstanceDatabase(rError, entity);
    if (database == nullptr) {
        rError = NoMemory(__LINE__, "no memory for the source instance database");
        return nullptr;
    }
    if (rError.IsError()) {
        delete database;
        return nullptr;
    }
    return database;
}

uint32_t zimSourceInstanceDatabase::GetTotalCount() const
{
    uint32_t total = 0;
    for (const auto& instance : mInstances)
        total += instance->GetTotalCount();
    return total;
}

// Binary search for the first instance whose name is not less than name; found tells whether it is
// equal. With A, C, C, D, looking for C tries places 2, 1 and 0 and gives 1, found; looking for B
// gives 1 too, not found, which is where B belongs. It relies on the list being sorted by
// CompareNames, so an instance may only be inserted at a place found this way.
size_t zimSourceInstanceDatabase::Place(const zpString& name, bool& found) const
{
    size_t low = 0, high = mInstances.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (CompareNames(mInstances[middle]->GetName(), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    found = low < mInstances.size() && CompareNames(mInstances[low]->GetName(), name) == 0;
    return low;
}

// Used by Load, so the stored order need not be sorted. Place gives the front of a run of equal
// names; without the step past them a later namesake would come first, and FindOrAdd, which takes
// the first, would pick another instance.
void zimSourceInstanceDatabase::Insert(std::unique_ptr<zimSourceInstance> instance)
{
    bool found = false;
    size_t at = Place(instance->GetName(), found);
    // Namesakes keep the order they came in.
    while (at < mInstances.size() && CompareNames(mInstances[at]->GetName(), instance->GetName()) == 0)
        ++at;
    mInstances.insert(mInstances.begin() + std::ptrdiff_t(at), std::move(instance));
}

// Finds by exact name, or adds at the place the search gave, which keeps the list sorted. With
// findOnly a missing instance gives null and no error. The probe is a temporary instance that lets
// one body serve both kinds of source.
template <class Source>
zimSourceInstance* zimSourceInstanceDatabase::FindOrAdd(zpError& rError, const Source& source, bool findOnly)
{
    if (rError.IsError())
        return nullptr;
    const zimSourceInstance probe(source);
    bool found = false;
    const size_t at = Place(probe.GetName(), found);
    if (found) {
        zimSourceInstance* instance = mInstances[at].get();
        if (instance->GetDisplayName().IsEmpty())
            instance->SetDisplayName(probe.GetDisplayName());
        return instance;
    }
    if (findOnly)
        return nullptr;
    auto instance = std::unique_ptr<zimSourceInstance>(new (std::nothrow) zimSourceInstance(source));
    if (instance == nullptr) {
        rError = NoMemory(__LINE__, "no memory for a source instance");
        return nullptr;
    }
    // Taken before the move, which leaves instance null. The pointer stays valid when the list
    // grows, since the list holds pointers and not the instances themselves.
    zimSourceInstance* made = instance.get();
    mInstances.insert(mInstances.begin() + std::ptrdiff_t(at), std::move(instance));
    SetEntityModified();
    return made;
}

zimSourceInstance* zimSourceInstanceDatabase::FindOrAddSourceInstance(zpError& rError, const zimSource& source,
                                                                      bool findOnly)
{
    return FindOrAdd(rError, source, findOnly);
}

zimSourceInstance* zimSourceInstanceDatabase::FindOrAddSourceInstance(zpError& rError,
                                                                      const zimSourceDescription& source,
                                                                      bool findOnly)
{
    return FindOrAdd(rError, source, findOnly);
}

// The list is sorted by name only, so this has to walk it; if several instances share the key, the
// first in name order is given.
zimSourceInstance* zimSourceInstanceDatabase::FindByAlternateKey(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    for (const auto& instance : mInstances)
        if (std::strcmp(instance->GetAlternateKey().GetText(), key) == 0)
            return instance.get();
    return nullptr;
}

zimSourceInstance* zimSourceInstanceDatabase::FindByName(const char* name) const
{
    for (const auto& instance : mInstances)
        if (name != nullptr && instance->GetName() == name)
            return instance.get();
    return nullptr;
}

zimSourceInstance* zimSourceInstanceDatabase::FindByFinancialInstitution(const char* id) const
{
    for (const auto& instance : mInstances)
        if (id != nullptr && instance->GetFinancialInstitutionID() == id)
            return instance.get();
    return nullptr;
}

// Compares only the bits set in mask: the XOR leaves the bits that differ and the AND drops those
// not asked for. Account byte 05, wanted 01 and mask 03 give 04 & 03 = 0, a match; with mask 04
// the result is 04, no match. Missing bytes count as 0, so an empty mask matches every account.
// Matches are added behind what accounts already holds.
void zimSourceInstanceDatabase::FindAccountsByTags(zpError& rError, const std::vector<uint8_t>& mask,
                                                   const std::vector<uint8_t>& wanted,
                                                   std::vector<zimSourceAccount*>& accounts) const
{
    if (rError.IsError())
        return;
    auto byte = [](const std::vector<uint8_t>& bytes, size_t i) { return i < bytes.size() ? bytes[i] : uint8_t(0); };
    for (const auto& instance : mInstances)
        for (uint16_t a = 0; a < instance->GetAccountCount(); ++a) {
            zimSourceAccount* account = instance->GetAccountAt(a);
            bool same = true;
            for (uint16_t i = 0; i < zimSourceAccount::kTagMaskSize && same; ++i)
                same = ((account->GetTagMaskByte(i) ^ byte(wanted, i)) & byte(mask, i)) == 0;
            if (same)
                accounts.push_back(account);
        }
}

template <class Includes>
void zimSourceInstanceDatabase::FindIncluding(const std::vector<zpString>& names, Includes includes,
                                              std::vector<zimSourceInstance*>& instances) const
{
    for (const auto& instance : mInstances)
        for (const zpString& name : names)
            if (includes(*instance, name.GetText())) {
                instances.push_back(instance.get());
                // One name is enough; without the break an instance would be listed once for each
                // name it includes. An empty list of names finds nothing.
                break;
            }
}

void zimSourceInstanceDatabase::FindIncludingInstances(zpError& rError, const std::vector<zpString>& names,
                                                       const zimSourceDatabase& sources,
                                                       std::vector<zimSourceInstance*>& instances) const
{
    if (rError.IsError())
        return;
    FindIncluding(
        names,
        [&sources](const zimSourceInstance& instance, const char* name) {
            // An instance with its own list answers from that. Otherwise its source is asked, and
            // a source that the database does not know counts as supporting every name.
            if (instance.GetAllImportables() == 0)
                return instance.IncludesImportable(name);
            const zimSource* source = sources.FindByName(instance.GetName().GetText());
            return source == nullptr || source->SupportsImportable(name);
        },
        instances);
}

void zimSourceInstanceDatabase::FindIncludingInstances(zpError& rError, const std::vector<zpString>& names,
                                                       const zimSourceDescription& source,
                                                       std::vector<zimSourceInstance*>& instances) const
{
    if (rError.IsError())
        return;
    FindIncluding(
        names,
        [&source](const zimSourceInstance& instance, const char* name) {
            // The description is applied to every instance, whatever its name. A name passes if
            // the instance includes it, if the description lists no importables at all, or if it
            // lists this one.
            if (instance.IncludesImportable(name) || source.importables.empty())
                return true;
            for (const zimSource::SupportedImportable& importable : source.importables)
                if (importable.GetName() == name)
                    return true;
            return false;
        },
        instances);
}

// An error gives false just like finding nothing, so rError tells the two apart.
bool zimSourceInstanceDatabase::HasIncludingInstance(zpError& rError, const std::vector<zpString>& names,
                                                     const zimSourceDatabase& sources) const
{
    std::vector<zimSourceInstance*> instances;
    FindIncludingInstances(rError, names, sources, instances);
    return !instances.empty();
}

bool zimSourceInstanceDatabase::HasIncludingInstance(zpError& rError, const std::vector<zpString>& names,
                                                     const zimSourceDescription& source) const
{
    std::vector<zimSourceInstance*> instances;
    FindIncludingInstances(rError, names, source, instances);
    return !instances.empty();
}

zpError zimSourceInstanceDatabase::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    if (mInstances.size() > 0xFFFF)
        return zpCodedError(5, kThisFile, __LINE__, "too many source instances to store");
    out << kVersion << uint16_t(mInstances.size());
    for (size_t i = 0; i < mInstances.size() && error.IsOK(); ++i)
        mInstances[i]->Store(error, out);
    return error.IsOK() ? out.GetStatus() : error;
}

// Starts from an empty list, and when the base part clears keep nothing more is read. An error
// later on leaves the instances loaded up to then in the list.
zpError zimSourceInstanceDatabase::Load(zosStream& in, uint16_t& keep)
{
    mInstances.clear();
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep == 0)
        return error;
    zosStreamByteSwapper reader(error, in, false);
    uint16_t version = 0;
    if (error.IsError() || !zgiReadU16(error, reader, version))
        return error;
    mVersion = version;
    // A version outside the readable range is not an error: the result is OK, with keep set to 0
    // and no instances.
    if (version < 6 || version > kVersion) {
        keep = 0;
        return 0;
    }
    uint16_t count = 0;
    if (!zgiReadU16(error, reader, count) ||
        !zimCountFits(error, reader, count, version == kVersion ? kMinInstance : kMinOldInstance))
        return error;
    for (uint16_t i = 0; i < count; ++i) {
        // Only the current database version puts a version before each instance. For older ones 0
        // is passed on, which makes the instance read its oldest layout: name, all flag, names,
        // and accounts without versions.
        uint16_t instanceVersion = 0;
        if (version == kVersion && !zgiReadU16(error, reader, instanceVersion))
            return error;
        auto instance = std::unique_ptr<zimSourceInstance>(new (std::nothrow) zimSourceInstance);
        if (instance == nullptr)
            return NoMemory(__LINE__, "no memory for a source instance");
        instance->Load(error, reader, GetEntity(), instanceVersion);
        if (error.IsError())
            return error;
        Insert(std::move(instance));
    }
    return error;
}
