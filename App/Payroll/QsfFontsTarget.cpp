/*
 * Loads the payroll missing-fonts string, runs the reference-string substitution on it and hands
 * the result to the caller.
 */
#include "App/Payroll/QsfFontsTarget.h"

#include "App/Payroll/QsfApp.h"

zQsfFontsInstalledTarget::~zQsfFontsInstalledTarget() = default;

void zQsfFontsInstalledTarget::GetMissingFontsMessage(zafString& text)
{
    zpString message = zQsfLoadString(kQsfIdsMissingFonts);
    zafSubstituteReferenceStrings(message);
    text = zafString(message);
}
