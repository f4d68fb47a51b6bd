// Preference managers: two yes/no choices of the user kept per company in
// the library's profile file, in the section "<company>-<last four of the
// EIN>" ("COMPANYGUIDNOTFOUND" without a company, or when the EIN is too short).
// Values are "Y" and "N"; anything else, or nothing, leaves the value true.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zQsfApp;

namespace QsfPreferences {

inline constexpr const char* kNoCompanySection = "COMPANYGUIDNOTFOUND";
inline constexpr Error_t_t kErrShortEin = 200;
inline constexpr Error_t_t kErrProfileWrite = 107;

class zAbstractPreferencesManager {
public:
    virtual ~zAbstractPreferencesManager();
    zAbstractPreferencesManager(const zAbstractPreferencesManager&) = delete;
    zAbstractPreferencesManager& operator=(const zAbstractPreferencesManager&) = delete;

    virtual zpError MakeSection();
    virtual zpError MakeKey() = 0;
    virtual void Load() = 0;
    virtual zpError Save() = 0;

    bool GetValue() const noexcept { return mValue; }
    void SetValue(zpError& rError, bool value);
    const zpString& GetSection() const noexcept { return mSection; }
    const zpString& GetKey() const noexcept { return mKey; }
    const zpString& GetProfileFile() const noexcept { return mProfileFile; }
    // What the initialisation ended with (the constructors do not pass it on).
    const zpError& GetInitResult() const noexcept { return mInitResult; }

protected:
    zAbstractPreferencesManager() = default;
    // Application, profile file, section, key, then the stored value.
    void Initialise(zQsfApp* app);
    void LoadValue();
    zpError SaveValue();

    zQsfApp* mApplication = nullptr;
    zpString mProfileFile;
    zpString mSection;
    bool mValue = true;
    zpString mKey;
    zpError mInitResult{0};
};

// "OptOutChoiceFor<year>": the W-2 submit dialog's opt-out choice for the form year.
class OnlineW2PreferenceManager : public zAbstractPreferencesManager {
public:
    explicit OnlineW2PreferenceManager(zQsfApp* app);
    ~OnlineW2PreferenceManager() override;
    zpError MakeKey() override;
    void Load() override { LoadValue(); }
    zpError Save() override { return SaveValue(); }
    int32_t GetFormYear() const noexcept { return mFormYear; }

private:
    int32_t mFormYear = 0;
};

// "<form>_PdfAutosave": the automatic PDF archive of the current form.
class zPdfAutosavePreferencesManager : public zAbstractPreferencesManager {
public:
    explicit zPdfAutosavePreferencesManager(zQsfApp* app);
    ~zPdfAutosavePreferencesManager() override;
    zpError MakeKey() override;
    void Load() override { LoadValue(); }
    zpError Save() override { return SaveValue(); }
};

}  // namespace QsfPreferences
