// ztfApplicationServices' entity list, form select list and idle-calculation switch.

#include "Src/Win/TF/TaxFrame/tfAppSvc.h"

#include <utility>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Both lists are bare pointers shared by the whole process. The setters only store them and
// nothing here deletes them, so whoever sets a list must keep it alive until another list or null
// replaces it.
zccEntityList* gEntityList = nullptr;
zfdFormSelectList* gFormSelectList = nullptr;
// A count of 1 keeps idle calculations off until one resume, or SetSuspensionCount(0), brings it
// to 0.
int32_t gSuspensions = 1;
ztfApplicationServices::Activation gActivation;

}  // namespace

zccEntityList* ztfApplicationServices::GetEntityList()
{
    return gEntityList;
}

zfdFormSelectList* ztfApplicationServices::GetFormSelectList()
{
    return gFormSelectList;
}

void ztfApplicationServices::SetFormSelectList(zfdFormSelectList* list)
{
    gFormSelectList = list;
}

void ztfApplicationServices::SetEntityList(zccEntityList* list)
{
    gEntityList = list;
}

void ztfApplicationServices::SuspendIdleCalculations()
{
    ++gSuspensions;
}

void ztfApplicationServices::ResumeIdleCalculations()
{
    --gSuspensions;
}

// Enabled means exactly 0. With nested work the count goes 0, 1, 2, 1, 0 and the last resume
// switches calculations on again; a count of -1 reads as disabled too.
bool ztfApplicationServices::AreIdleCalculationsEnabled()
{
    return gSuspensions == 0;
}

int32_t ztfApplicationServices::GetSuspensionCount()
{
    return gSuspensions;
}

void ztfApplicationServices::SetSuspensionCount(int32_t count)
{
    gSuspensions = count;
}

// An error already in rError is overwritten, not checked first. Without an installed hook the
// answer is success.
zpError ztfApplicationServices::SetEntityActive(zpError& rError, zccFormSetBase* formSet, bool activate)
{
    if (formSet == nullptr || !gActivation)
        return rError = 0;
    return rError = gActivation(formSet, activate);
}

// Hands back the previous hook so that a caller can restore it later. An empty function uninstalls
// the hook.
ztfApplicationServices::Activation ztfApplicationServices::SetActivation(Activation activation)
{
    return std::exchange(gActivation, std::move(activation));
}

ztfDocument* ztfApplicationServices::GetActiveTaxDocument()
{
    zafApplication* application = zafGetApplication();
    return application != nullptr ? dynamic_cast<ztfDocument*>(application->GetCurrentDocument()) : nullptr;
}

ztfHelpMenuTarget* ztfApplicationServices::FindHelpMenu(ztfDocument* document)
{
    return document != nullptr ? dynamic_cast<ztfHelpMenuTarget*>(document->GetCommandTargets().Find("zhpMenu"))
                               : nullptr;
}

void ztfApplicationServices::ShowScreenHelp(const char* topicName)
{
    if (ztfHelpMenuTarget* help = FindHelpMenu(GetActiveTaxDocument()))
        help->ShowHelpContent(topicName, 4);
}
