#include "Src/High/FE/FormEng/feFEng.h"

#include <new>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"

static const char kThisFile[] = "Src/High/FE/FormEng/feFEng";

zfeFormEngine* gFormEngine = nullptr;

zfeFormEngine::zfeFormEngine() = default;

zfeFormEngine::~zfeFormEngine()
{
    zpError ignored(0);
    Terminate(ignored);
    if (gFormEngine == this)
        gFormEngine = nullptr;
}

void zfeFormEngine::SetEntityList(zccEntityList* list)
{
    zpError ignored(0);
    Terminate(ignored);
    mEntityList.reset(list);
}

void zfeFormEngine::Initialize(zpError& rError)
{
    if (rError.IsError() || mDeleteFormSetHandler)
        return;
    if (!mEntityList) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the form engine has no entity list"));
        return;
    }
    // Stored entities name their classes; the value form set reads every form set.
    zccRegisterPersistentClasses();
    zccInstallAliasOwnerHooks();
    zccValueFormSet::InstallAsFormSetClass();
    mDeleteFormSetHandler.reset(new (std::nothrow) zccDeleteFormSetEventHandler());
    if (!mDeleteFormSetHandler) {
        rError = zpError(3);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for the form-set deletion handler"));
        return;
    }
    mEntityList->AddEventReceiver(rError, kccEventDeleteFormSet, mDeleteFormSetHandler.get());
    if (rError.IsError())
        mDeleteFormSetHandler.reset();
}

void zfeFormEngine::Terminate(zpError& rError)
{
    if (!mDeleteFormSetHandler)
        return;
    if (mEntityList)
        mEntityList->RemoveEventReceiver(rError, kccEventDeleteFormSet, mDeleteFormSetHandler.get());
    mDeleteFormSetHandler.reset();
}
