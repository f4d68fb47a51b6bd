#include "App/Payroll/QsfPreferences.h"

#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afConfig.h"

namespace QsfPreferences {

zAbstractPreferencesManager::~zAbstractPreferencesManager() = default;

void zAbstractPreferencesManager::Initialise(zQsfApp* app)
{
    mApplication = app;
    if (app != nullptr)
        mProfileFile.Assign(static_cast<const char*>(app->GetProfilePath()));
    mInitResult = MakeSection();
    if (mInitResult.IsError())
        return;
    mInitResult = MakeKey();
    if (mInitResult.IsError())
        return;
    Load();
}

zpError zAbstractPreferencesManager::MakeSection()
{
    mSection.Assign("");
    std::string company = mApplication != nullptr ? mApplication->GetCompanyGuid().GetText() : "";
    if (company.empty())
        company = kNoCompanySection;
    zpError result(0);
    zpString ein;
    zQsfTaxDoc* document = mApplication != nullptr ? mApplication->GetPayrollDocument() : nullptr;
    if (document != nullptr) {
        try {
            document->GetFieldValue(result, ein, "SUMWKSER", "EIN", 0);
        } catch (const zpExceptionBase& e) {
            result = zpError(static_cast<Error_t_t>(e.GetErrorCode()));
        }
        if (result.IsError())
            return result;
    }
    const std::string text = ein.GetText();
    if (text.size() < 5)
        result = zpError(kErrShortEin);
    else
        mSection.Assign((company + "-" + text.substr(text.size() - 4)).c_str());
    if (*mSection.GetText() == '\0')
        mSection.Assign(kNoCompanySection);
    return result;
}

void zAbstractPreferencesManager::SetValue(zpError& rError, bool value)
{
    mValue = value;
    rError = Save();
}

void zAbstractPreferencesManager::LoadValue()
{
    zafConfigString stored{zafString(mProfileFile), zafString(mSection), zafString(mKey)};
    const std::string text = stored.GetText();
    if (text == "Y")
        mValue = true;
    else if (text == "N")
        mValue = false;
}

zpError zAbstractPreferencesManager::SaveValue()
{
    zafConfigString stored{zafString(mProfileFile), zafString(mSection), zafString(mKey)};
    stored = mValue ? "Y" : "N";
    if (!stored.WriteValueAs(zafString(mKey), zafString(mSection)))
        return zpError(kErrProfileWrite);
    return zpError(0);
}

OnlineW2PreferenceManager::OnlineW2PreferenceManager(zQsfApp* app)
{
    mFormYear = app != nullptr ? app->QueryHostV8Value() : 0;
    Initialise(app);
}

OnlineW2PreferenceManager::~OnlineW2PreferenceManager() = default;

zpError OnlineW2PreferenceManager::MakeKey()
{
    mKey.Assign(("OptOutChoiceFor" + std::to_string(mFormYear)).c_str());
    return zpError(0);
}

zPdfAutosavePreferencesManager::zPdfAutosavePreferencesManager(zQsfApp* app) { Initialise(app); }

zPdfAutosavePreferencesManager::~zPdfAutosavePreferencesManager() = default;

zpError zPdfAutosavePreferencesManager::MakeKey()
{
    std::string form;
    zQsfTaxDoc* document = mApplication != nullptr ? mApplication->GetPayrollDocument() : nullptr;
    if (document != nullptr) {
        zctFormID id;
        document->GetCurrentFormId(id);
        char text[9] = {};
        id.GetText(text);
        form = text;
        const size_t blank = form.find(' ');
        if (blank != std::string::npos)
            form.resize(blank);
    }
    mKey.Assign((form + "_PdfAutosave").c_str());
    return zpError(0);
}

}  // namespace QsfPreferences
