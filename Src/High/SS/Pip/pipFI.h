// zpipFI: a financial institution that serves tax-form data over OFX, an
// import source with what the sign-on page and the OFX requests need: its
// OFX version and tax year, provider, help and logo, the texts of the page
// that asks for the user's data, and how each field the user fills in maps
// onto the OFX sign-on (zpipFI::AuthenticationMapping).
//
// A field that carries a password (a mapping with a "PASSWORD" target) or
// is hidden while typed is never a key of the source, so its entry is never
// stored with an account.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Importables/imSource.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zpipFI : public zimSource {
public:
    class AuthenticationMapping : public zpBase {
    public:
        AuthenticationMapping(const char* text, const char* fieldType, const char* stripChars, uint8_t hide);
        ~AuthenticationMapping() override = default;

        // 3 without memory.
        void AddTarget(zpError& rError, const char* target);
        const zpString& GetAuthenticationText() const { return mText; }
        const zpString& GetFieldType() const { return mFieldType; }
        void SetFieldType(const char* type) { mFieldType.Assign(type); }
        const zpString& GetStripChars() const { return mStripChars; }
        uint8_t GetHide() const { return mHide; }
        void SetHide(uint8_t hide) { mHide = hide; }
        uint16_t GetTargetCount() const { return uint16_t(mTargets.size()); }
        void GetTargetAt(uint16_t index, zpString& out) const;
        uint16_t CountTarget(const char* target) const;
        // A field of this mapping may be a key: no password target, not hidden.
        bool MayBeKey() const { return CountTarget("PASSWORD") == 0 && mHide == 0; }
        // Null and 3 without memory.
        AuthenticationMapping* Clone(zpError& rError) const;

    private:
        zpString mText;
        std::vector<zpString> mTargets;
        zpString mFieldType;
        zpString mStripChars;
        uint8_t mHide;
    };
    using MappingList = std::vector<std::unique_ptr<AuthenticationMapping>>;

    // What an institution carries beyond a source.
    struct Details {
        uint16_t ofxVersion = 0;
        uint16_t taxYear = 0;
        std::string providerId;
        std::string testAddress;
        std::string helpAddress;
        std::string helpAddressText;
        std::string helpExplanation;
        std::string logoFileName;
        uint16_t logoHeight = 0;
        uint16_t logoWidth = 0;
        std::string acquisitionTitle;
        std::string acquisitionText;
        std::string passwordText;
        // The identification field of the password mapping; kNoField: none.
        uint16_t passwordField = kNoField;
    };
    static constexpr uint16_t kNoField = 0xFFFF;

    // Takes fields, importables, passwordMapping and the elements of mappings over. The
    // password's identification field is the first one named by passwordText.
    zpipFI(zpError& rError, uint16_t kind, const char* name, const char* providerId, const char* displayName,
           const char* formatName, FieldList* fields, ImportableList* importables, uint16_t secondValue,
           uint16_t ofxVersion, uint16_t taxYear, const char* testAddress, const char* helpAddress,
           const char* helpAddressText, const char* helpExplanation, const char* logoFileName, uint16_t logoHeight,
           uint16_t logoWidth, const char* acquisitionTitle, const char* acquisitionText, const char* passwordText,
           std::unique_ptr<AuthenticationMapping> passwordMapping, MappingList* mappings);
    ~zpipFI() override;

    zimSource* Clone(zpError& rError) const override;
    zpString GetFinancialInstitutionID() const override { return GetName(); }

    const Details& GetDetails() const { return mDetails; }
    uint16_t GetOFXVersion() const { return mDetails.ofxVersion; }
    uint16_t GetTaxYear() const { return mDetails.taxYear; }
    const std::string& GetProviderID() const { return mDetails.providerId; }
    const std::string& GetTestAddress() const { return mDetails.testAddress; }
    const std::string& GetHelpAddress() const { return mDetails.helpAddress; }
    const std::string& GetHelpAddressText() const { return mDetails.helpAddressText; }
    const std::string& GetHelpExplanation() const { return mDetails.helpExplanation; }
    void GetHelpTexts(std::string& address, std::string& addressText, std::string& explanation) const
    {
        address = mDetails.helpAddress;
        addressText = mDetails.helpAddressText;
        explanation = mDetails.helpExplanation;
    }
    const std::string& GetLogoFileName() const { return mDetails.logoFileName; }
    uint16_t GetLogoHeight() const { return mDetails.logoHeight; }
    uint16_t GetLogoWidth() const { return mDetails.logoWidth; }
    void GetLogoSize(uint16_t& height, uint16_t& width) const
    {
        height = mDetails.logoHeight;
        width = mDetails.logoWidth;
    }
    const std::string& GetAcquisitionTitle() const { return mDetails.acquisitionTitle; }
    const std::string& GetAcquisitionText() const { return mDetails.acquisitionText; }
    const std::string& GetPasswordText() const { return mDetails.passwordText; }
    const AuthenticationMapping* GetPasswordMapping() const { return mPasswordMapping.get(); }
    uint16_t GetAuthenticationMappingCount() const { return uint16_t(mMappings.size()); }
    const AuthenticationMapping* GetAuthenticationMapping(uint16_t index) const
    {
        return index < mMappings.size() ? mMappings[index].get() : nullptr;
    }
    // The mapping of identification field index (the password mapping at its own place); null past them.
    const AuthenticationMapping* GetFieldMapping(uint16_t index) const;
    uint16_t GetFieldMappingCount() const { return uint16_t(mMappings.size() + (mPasswordMapping ? 1 : 0)); }
    // The name, logo and page texts, and a copy of every identification field appended to fields.
    void GetDisplayInfo(zpError& rError, zpString& name, zpString& logo, zpString& title, zpString& text,
                        FieldList& fields) const;

    bool SupportsTax1098(const zpError& rError) const;
    bool SupportsTaxW2(const zpError& rError) const;
    bool SupportsTax1099(const zpError& rError) const;
    static bool IsVelanorCCProvider(const char* providerId);
    static bool IsVelanorDrumoProvider(const char* providerId);

private:
    Details mDetails;
    std::unique_ptr<AuthenticationMapping> mPasswordMapping;
    MappingList mMappings;
};
