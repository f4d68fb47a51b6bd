// Financial institutions.
#include "Src/High/SS/Pip/pipFI.h"

#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

// Builds, copies and queries one institution. The constructor takes over the lists it is handed,
// keeps the password's mapping apart from the others and finds by its text which identification
// field it belongs to; GetFieldMapping then uses that position to put the mappings back into field
// order. Clone copies each owned part and passes the copies through the same constructor, so the
// position is worked out again, not copied. Running out of memory is reported as code 3 in the
// caller's zpError, which has to be checked after construction too.
static const char kThisFile[] = "Src/High/SS/Pip/pipFI";

namespace {

// The caller passes its own __LINE__, so the error names the place that failed and not this
// helper.
void NoMemory(zpError& rError, uint32_t line)
{
    rError = zpCodedError(3, kThisFile, line, "no memory for a financial institution");
}

}  // namespace

zpipFI::AuthenticationMapping::AuthenticationMapping(const char* text, const char* fieldType, const char* stripChars,
                                                     uint8_t hide)
    : mHide(hide)
{
    mText.Assign(text != nullptr ? text : "");
    mFieldType.Assign(fieldType != nullptr ? fieldType : "");
    mStripChars.Assign(stripChars != nullptr ? stripChars : "");
}

void zpipFI::AuthenticationMapping::AddTarget(zpError& rError, const char* target)
{
    // With an error already set nothing is added, so a caller can add targets in a row and check
    // once at the end.
    if (rError.IsError())
        return;
    try {
        // The element is appended empty and filled in place. If Assign fails it stays in the list,
        // so after an error the whole mapping is to be dropped, as Clone does.
        mTargets.emplace_back();
        if (mTargets.back().Assign(target != nullptr ? target : "").IsError())
            NoMemory(rError, __LINE__);
    } catch (const std::bad_alloc&) {
        NoMemory(rError, __LINE__);
    }
}

// An index past the end gives an empty text, just as an empty target would; GetTargetCount tells
// the two apart.
void zpipFI::AuthenticationMapping::GetTargetAt(uint16_t index, zpString& out) const
{
    if (index < mTargets.size())
        out.Assign(mTargets[index]);
    else
        out.Clear();
}

// Repeated targets count each time: with USERID, PASSWORD, PASSWORD the count for PASSWORD is 2.
// MayBeKey needs it to be 0.
uint16_t zpipFI::AuthenticationMapping::CountTarget(const char* target) const
{
    uint16_t count = 0;
    for (const zpString& one : mTargets)
        count += one == target ? 1 : 0;
    return count;
}

zpipFI::AuthenticationMapping* zpipFI::AuthenticationMapping::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<AuthenticationMapping> copy(
        new (std::nothrow) AuthenticationMapping(mText.GetText(), mFieldType.GetText(), mStripChars.GetText(), mHide));
    if (copy == nullptr) {
        NoMemory(rError, __LINE__);
        return nullptr;
    }
    // AddTarget skips its work once rError is set, so the loop needs no check of its own. The
    // return below tests once, and on failure the unique_ptr frees the half-filled copy.
    for (const zpString& target : mTargets)
        copy->AddTarget(rError, target.GetText());
    return rError.IsOK() ? copy.release() : nullptr;
}

namespace {

// A std::string must not be built from a null pointer, so null becomes an empty text here.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

zpipFI::zpipFI(zpError& rError, uint16_t kind, const char* name, const char* providerId, const char* displayName,
               const char* formatName, FieldList* fields, ImportableList* importables, uint16_t secondValue,
               uint16_t ofxVersion, uint16_t taxYear, const char* testAddress, const char* helpAddress,
               const char* helpAddressText, const char* helpExplanation, const char* logoFileName, uint16_t logoHeight,
               uint16_t logoWidth, const char* acquisitionTitle, const char* acquisitionText, const char* passwordText,
               std::unique_ptr<AuthenticationMapping> passwordMapping, MappingList* mappings)
    : zimSource(rError, kind, name, displayName, formatName, fields, importables, secondValue),
      mPasswordMapping(std::move(passwordMapping))
{
    // An exception here leaves a constructed object with only some details filled and rError set.
    // Whoever made it must check rError and delete it, as Clone does.
    try {
        mDetails.ofxVersion = ofxVersion;
        mDetails.taxYear = taxYear;
        mDetails.providerId = Text(providerId);
        mDetails.testAddress = Text(testAddress);
        mDetails.helpAddress = Text(helpAddress);
        mDetails.helpAddressText = Text(helpAddressText);
        mDetails.helpExplanation = Text(helpExplanation);
        mDetails.logoFileName = Text(logoFileName);
        mDetails.logoHeight = logoHeight;
        mDetails.logoWidth = logoWidth;
        mDetails.acquisitionTitle = Text(acquisitionTitle);
        mDetails.acquisitionText = Text(acquisitionText);
        mDetails.passwordText = Text(passwordText);
    } catch (const std::bad_alloc&) {
        NoMemory(rError, __LINE__);
    }
    // Needs passwordText, set above, and the fields, which the base constructor already holds.
    // With fields "User ID" and "Password" and the text "Password", passwordField becomes 1.
    // Without a password mapping it stays kNoField.
    if (mPasswordMapping != nullptr)
        for (uint16_t i = 0; i < GetIdentificationFieldCount(); ++i)
            if (mDetails.passwordText == GetIdentificationField(i)->GetName().GetText()) {
                mDetails.passwordField = i;
                break;
            }
    // A null list is allowed and means there are no mappings besides the password's.
    if (mappings == nullptr)
        return;
    try {
        for (auto& mapping : *mappings)
            mMappings.push_back(std::move(mapping));
    } catch (const std::bad_alloc&) {
        NoMemory(rError, __LINE__);
    }
    // The moved-from pointers are null, so the caller gets back an empty list and not one full of
    // nulls. Mappings that were not moved because push_back failed are destroyed here.
    mappings->clear();
}

zpipFI::~zpipFI() = default;

zimSource* zpipFI::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    try {
        // The local lists own the copies until the constructor takes them over, so each early
        // return below frees what was copied so far.
        FieldList fields;
        for (uint16_t i = 0; i < GetIdentificationFieldCount(); ++i) {
            const zimSourceIdentificationField* field = GetIdentificationField(i);
            fields.emplace_back(new (std::nothrow) zimSourceIdentificationField(field->GetName().GetText(), field->IsKey()));
            if (fields.back() == nullptr) {
                NoMemory(rError, __LINE__);
                return nullptr;
            }
        }
        ImportableList importables;
        for (uint16_t i = 0; i < GetSupportedImportableCount(); ++i) {
            importables.emplace_back(GetSupportedImportable(i)->Clone(rError));
            if (rError.IsError())
                return nullptr;
        }
        // mMappings does not hold the password's mapping, so it is copied separately and handed
        // over in its own argument.
        std::unique_ptr<AuthenticationMapping> password;
        if (mPasswordMapping != nullptr) {
            password.reset(mPasswordMapping->Clone(rError));
            if (rError.IsError())
                return nullptr;
        }
        MappingList mappings;
        for (const auto& mapping : mMappings) {
            mappings.emplace_back(mapping->Clone(rError));
            if (rError.IsError())
                return nullptr;
        }
        auto* copy = new (std::nothrow)
            zpipFI(rError, GetKind(), GetName().GetText(), mDetails.providerId.c_str(), GetDisplayName().GetText(),
                   GetFormatName().GetText(), &fields, &importables, GetSecondValue(), mDetails.ofxVersion,
                   mDetails.taxYear, mDetails.testAddress.c_str(), mDetails.helpAddress.c_str(),
                   mDetails.helpAddressText.c_str(), mDetails.helpExplanation.c_str(), mDetails.logoFileName.c_str(),
                   mDetails.logoHeight, mDetails.logoWidth, mDetails.acquisitionTitle.c_str(),
                   mDetails.acquisitionText.c_str(), mDetails.passwordText.c_str(), std::move(password), &mappings);
        if (copy == nullptr)
            NoMemory(rError, __LINE__);
        // The constructor can only report failure through rError, so a copy that is not null may
        // still be incomplete. Deleting null does nothing, which covers the failed allocation.
        if (rError.IsError()) {
            delete copy;
            return nullptr;
        }
        return copy;  // in no database
    } catch (const std::bad_alloc&) {
        NoMemory(rError, __LINE__);
        return nullptr;
    }
}

const zpipFI::AuthenticationMapping* zpipFI::GetFieldMapping(uint16_t index) const
{
    // The password's mapping is not in mMappings, so fields after it are shifted down by one. With
    // three fields and the password at 1, index 0 gives mMappings[0], 1 the password mapping, 2
    // mMappings[1], and 3 gives null. This relies on mMappings holding one entry for each other
    // field, in field order.
    if (mPasswordMapping != nullptr && index == mDetails.passwordField)
        return mPasswordMapping.get();
    const uint16_t at = mPasswordMapping != nullptr && index > mDetails.passwordField ? uint16_t(index - 1) : index;
    return at < mMappings.size() ? mMappings[at].get() : nullptr;
}

void zpipFI::GetDisplayInfo(zpError& rError, zpString& name, zpString& logo, zpString& title, zpString& text,
                            FieldList& fields) const
{
    if (rError.IsError())
        return;
    name.Assign(GetDisplayName());
    logo.Assign(mDetails.logoFileName);
    title.Assign(mDetails.acquisitionTitle);
    text.Assign(mDetails.acquisitionText);
    try {
        for (uint16_t i = 0; i < GetIdentificationFieldCount(); ++i) {
            const zimSourceIdentificationField* field = GetIdentificationField(i);
            fields.emplace_back(new (std::nothrow) zimSourceIdentificationField(field->GetName().GetText(), field->IsKey()));
            if (fields.back() == nullptr) {
                // The null entry is taken out again so the caller's list holds no null. Copies
                // appended before it stay there, so on an error fields may be partly filled.
                fields.pop_back();
                NoMemory(rError, __LINE__);
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        NoMemory(rError, __LINE__);
    }
}

bool zpipFI::SupportsTax1098(const zpError& rError) const
{
    // rError is only read: an earlier error gives false, which then does not mean that the form is
    // unsupported.
    return rError.IsOK() && SupportsImportable("TAX1098_V100");
}

bool zpipFI::SupportsTaxW2(const zpError& rError) const
{
    return rError.IsOK() && SupportsImportable("TAXW2_V200");
}

bool zpipFI::SupportsTax1099(const zpError& rError) const
{
    if (rError.IsError())
        return false;
    static const char* const kForms[] = {"TAX1099B_V100",    "TAX1099DIV_V100", "TAX1099INT_V100", "TAX1099MISC_V100",
                                         "TAX1099OID_V100", "TAX1099R_V100",   "TAX1099SSA_V100"};
    // One supported form is enough; an institution offering only TAX1099R_V100 already gives true.
    for (const char* form : kForms)
        if (SupportsImportable(form))
            return true;
    return false;
}

bool zpipFI::IsVelanorCCProvider(const char* providerId)
{
    // strcmp may not be given null, so null is tested first and gives false. The match is exact,
    // including case.
    return providerId != nullptr && std::strcmp(providerId, "VelanorCC") == 0;
}

bool zpipFI::IsVelanorDrumoProvider(const char* providerId)
{
    return providerId != nullptr && std::strcmp(providerId, "VelanorDrumo") == 0;
}
