// Import sources and source databases.
#include "Src/High/SS/Importables/imSource.h"

#include <strings.h>

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

// Builds, copies and looks up import sources and keeps them in an owning list sorted by display
// name. A source holds a plain back pointer to its database: Add and the database's Clone set it,
// RemoveAt clears it, and the session cookie calls on a source work only while it is set. The
// cookie itself is one record for the process, so a change made through one source shows in the
// others that have a database. Failures travel in rError, and most calls do nothing once it holds
// an error.
static const char kThisFile[] = "imSource.cpp";

namespace {

// The line comes in as a parameter so that the error names the place of the failed allocation, not
// this helper.
void NoMemory(zpError& rError, uint32_t line) { rError = zpCodedError(3, kThisFile, line, "out of memory for a source"); }

// A null b matches nothing; the test must come first because strcasecmp needs two real strings.
bool SameName(const zpString& a, const char* b) { return b != nullptr && strcasecmp(a.GetText(), b) == 0; }

// The OFX sign-on cookie of the process: every source of a database answers it.
struct SignOnCookie {
    zpString first;
    zpString current;
    // Set by each assignment, even of an equal text, and zeroed only by ResetSessionCookie.
    uint16_t changed = 0;
};

SignOnCookie& TheSignOnCookie()
{
    static SignOnCookie cookie;
    return cookie;
}

}  // namespace

zimSource::SupportedImportable* zimSource::SupportedImportable::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto* copy = new (std::nothrow) SupportedImportable(mName.GetText(), mReplace);
    if (copy == nullptr)
        NoMemory(rError, __LINE__);
    return copy;
}

zimSource::zimSource(zpError& rError, uint16_t kind, const char* name, const char* displayName, const char* formatName,
                     FieldList* fields, ImportableList* importables, uint16_t secondValue)
    : mKind(kind), mSecondValue(secondValue)
{
    mName.Assign(name != nullptr ? name : "");
    mDisplayName.Assign(displayName != nullptr ? displayName : "");
    mFormatName.Assign(formatName != nullptr ? formatName : "");
    // With rError already in error the fields are destroyed instead of kept, yet the caller's list
    // still ends up empty.
    if (fields != nullptr)
        AddIdentificationFields(rError, *fields);
    if (importables != nullptr) {
        for (auto& importable : *importables)
            mImportables.push_back(std::move(importable));
        // The moved-from entries are null pointers by now, so clearing leaves the caller no list
        // of nulls to walk into.
        importables->clear();
    }
}

zimSource::~zimSource() = default;

void zimSource::AddIdentificationFields(zpError& rError, FieldList& fields)
{
    if (rError.IsOK())
        for (auto& field : fields)
            mFields.push_back(std::move(field));
    fields.clear();
}

// Copies both lists element by element first, because the constructor empties the lists it is
// given. An early return frees what was copied so far through the unique pointers.
zimSource* zimSource::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    FieldList fields;
    ImportableList importables;
    for (const auto& field : mFields) {
        fields.emplace_back(new (std::nothrow) zimSourceIdentificationField(field->GetName().GetText(), field->IsKey()));
        if (fields.back() == nullptr) {
            NoMemory(rError, __LINE__);
            return nullptr;
        }
    }
    for (const auto& importable : mImportables) {
        importables.emplace_back(importable->Clone(rError));
        if (rError.IsError())
            return nullptr;
    }
    auto* copy = new (std::nothrow) zimSource(rError, mKind, mName.GetText(), mDisplayName.GetText(),
                                              mFormatName.GetText(), &fields, &importables, mSecondValue);
    if (copy == nullptr) {
        NoMemory(rError, __LINE__);
        return nullptr;
    }
    // This sets only the back pointer; the copy isn't in the database's list, and the caller owns
    // it.
    copy->mDatabase = mDatabase;
    return copy;
}

// The bit order differs from the kind values, hence the table. Mask 5 has bits 0 and 2, giving 8 |
// 2 = 10, accounting and brokerage. Bits above 6 are ignored.
uint16_t zimSource::KindFromMask(uint16_t mask)
{
    static const uint16_t kKinds[7] = {kAccounting, kBank, kBrokerage, kPayroll, kLender, kCharitable, kPDFImport};
    uint16_t kinds = 0;
    for (uint16_t bit = 0; bit < 7; ++bit)
        if ((mask & (1u << bit)) != 0)
            kinds = uint16_t(kinds | kKinds[bit]);
    return kinds;
}

// A result of 0 can also be the flag of a listed importable; SupportsImportable tells the two
// apart.
uint16_t zimSource::FindSupportedFlag(const char* name) const
{
    for (const auto& importable : mImportables)
        if (SameName(importable->GetName(), name))
            return importable->GetReplaceFlag();
    return 0;
}

bool zimSource::SupportsImportable(const char* name) const
{
    if (mImportables.empty())
        return true;
    for (const auto& importable : mImportables)
        if (SameName(importable->GetName(), name))
            return true;
    return false;
}

void zimSource::SetSessionCookie(const char* text)
{
    if (mDatabase == nullptr)
        return;
    SignOnCookie& cookie = TheSignOnCookie();
    cookie.current.Assign(text != nullptr ? text : "");
    cookie.changed = 1;
}

zpString zimSource::GetSessionCookie() const { return mDatabase != nullptr ? TheSignOnCookie().current : zpString(); }

void zimSource::SetInitialSessionCookie(const char* text)
{
    SignOnCookie& cookie = TheSignOnCookie();
    cookie.first.Assign(text != nullptr ? text : "");
    cookie.current = cookie.first;
    cookie.changed = 1;
}

// The text given to SetInitialSessionCookie comes back, and the changed mark that call left is
// cleared too.
void zimSource::ResetSessionCookie()
{
    SignOnCookie& cookie = TheSignOnCookie();
    cookie.current = cookie.first;
    cookie.changed = 0;
}

bool zimSource::IsSessionCookieChanged() { return TheSignOnCookie().changed != 0; }

zimSourceDatabase::~zimSourceDatabase() { DeleteAll(); }

// Ownership passes at once, so source is deleted when rError is already in error. Equal display
// names keep the order of adding: with "Alpha" and "beta" present, "ALPHA" goes in at index 1.
void zimSourceDatabase::Add(zpError& rError, zimSource* source)
{
    std::unique_ptr<zimSource> owned(source);
    if (rError.IsError() || owned == nullptr)
        return;
    size_t at = 0;
    while (at < mSources.size() &&
           strcasecmp(mSources[at]->GetDisplayName().GetText(), owned->GetDisplayName().GetText()) <= 0)
        ++at;
    owned->SetDatabase(this);
    mSources.insert(mSources.begin() + std::ptrdiff_t(at), std::move(owned));
}

void zimSourceDatabase::DeleteAll()
{
    while (!mSources.empty())
        mSources.pop_back();
}

zimSource* zimSourceDatabase::RemoveAt(uint16_t index)
{
    if (index >= mSources.size())
        return nullptr;
    // Release comes before erase, which would otherwise delete the source being handed out.
    zimSource* source = mSources[index].release();
    mSources.erase(mSources.begin() + std::ptrdiff_t(index));
    source->SetDatabase(nullptr);
    return source;
}

zimSource* zimSourceDatabase::FindByName(const char* name) const
{
    for (const auto& source : mSources)
        if (name != nullptr && source->GetName() == name)
            return source.get();
    return nullptr;
}

zimSource* zimSourceDatabase::FindFinancialInstitution(const char* id) const
{
    // Ordinary sources answer an empty id, so an empty search text would match the first of them.
    if (id == nullptr || *id == 0)
        return nullptr;
    for (const auto& source : mSources)
        if (source->GetFinancialInstitutionID() == id)
            return source.get();
    return nullptr;
}

zimSourceDatabase* zimSourceDatabase::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto copy = std::unique_ptr<zimSourceDatabase>(new (std::nothrow) zimSourceDatabase);
    if (copy == nullptr) {
        NoMemory(rError, __LINE__);
        return nullptr;
    }
    for (const auto& source : mSources) {
        zimSource* clone = source->Clone(rError);
        if (rError.IsError())
            return nullptr;
        // The source's own Clone copied the old database pointer, so it must be turned to the new
        // one. Appending is enough here, as the originals are already in sorted order.
        clone->SetDatabase(copy.get());
        copy->mSources.emplace_back(clone);
    }
    return copy.release();
}
