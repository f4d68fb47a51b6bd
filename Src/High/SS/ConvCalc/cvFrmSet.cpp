// The conversion form set.
#include "Src/High/SS/ConvCalc/cvFrmSet.h"

#include <new>

#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Makes and searches the form sets whose layout comes from a converter's maps. The entity hands
// its carrier and conversion to a new set, the set loads its maps during construction, and the
// forms it makes refer back to it. Searches turn a form number into an id through the maps and
// then look among the forms held. The maps are counted and must outlast the forms, which fixes the
// order of destruction.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvFrmSet";

zcvFormSet::zcvFormSet(zpError& rError, zccEntity* entity, zctFormSet* carrier, uint16_t conversion, uint8_t fromState,
                       uint16_t mode)
    : zccFormSetBase(rError, entity), mCarrier(carrier), mMaps(carrier, conversion, 1), mFromState(fromState),
      mMode(mode)
{
    if (rError.IsError())
        return;
    if (carrier == nullptr) {
        rError = zpRaisedError(103, kThisFile, __LINE__);
        return;
    }
    mMaps.SetIndex2(kcvInfoAttribute);
    mMaps.SetIndex(conversion);
    // This load is the set's own hold on the maps, given back in the destructor. After a failure
    // the object still exists with a count of 0, so whoever made it must test rError.
    rError = LoadMaps();
}

zpError zcvFormSet::LoadMaps()
{
    // The constructor brings the count to 1. A reader that calls again brings it to 2, and its
    // UnloadMaps returns it to 1 with the maps still loaded.
    if (mMapLoads != 0) {
        ++mMapLoads;
        return zpError(0);
    }
    zpError error = mMaps.Load();
    // A failed load leaves the count at 0, so a later call tries again and UnloadMaps has nothing
    // to undo.
    if (error.IsOK())
        mMapLoads = 1;
    return error;
}

void zcvFormSet::UnloadMaps()
{
    // Without this test an extra call would wrap the unsigned count from 0 to 65535.
    if (mMapLoads == 0)
        return;
    if (--mMapLoads == 0)
        mMaps.Unload();
}

zcvFormSet::~zcvFormSet()
{
    SetClosing();
    // The forms go before the maps they are bound to.
    while (GetFormCount() != 0) {
        // Forms are taken from the end and leave the list before they are deleted. The loop relies
        // on RemoveForm shortening the list; its errors are dropped because a destructor cannot
        // report them.
        zccFormBase* form = GetFormAt(uint16_t(GetFormCount() - 1));
        zpError ignored(0);
        RemoveForm(ignored, form);
        if (form)
            form->Delete(ignored);
    }
    UnloadMaps();
}

zccFormBase* zcvFormSet::NewForm(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    // The form's constructor can leave an error in rError while the object is still returned, so
    // test both, as the overload below does.
    auto* form = new (std::nothrow) zcvForm(rError, this, mFromState, mMode);
    if (!form)
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
    return form;
}

zcvForm* zcvFormSet::NewForm(zpError& rError, const zctFormID& formID, uint16_t copy)
{
    auto* form = static_cast<zcvForm*>(NewForm(rError));
    if (!form)
        return nullptr;
    form->Initialize(rError, nullptr, formID, copy);
    if (rError.IsError()) {
        delete form;
        return nullptr;
    }
    return form;
}

zcvForm* zcvFormSet::FindMapForm(uint16_t number, uint16_t copy) const
{
    zcvAttFormMap map;
    if (mMaps.GetFormMapAt(number, map).IsError())
        return nullptr;
    zccFormBase* form = FindForm(map.GetID().GetChars(), copy);
    // A match that sits under a parent is refused, since this search answers for top-level forms
    // only.
    return form && form->GetParent() == nullptr ? static_cast<zcvForm*>(form) : nullptr;
}

zcvForm* zcvFormSet::FindFormByID(const zctFormID& formID, uint16_t copy) const
{
    uint16_t number = 0;
    return mMaps.FindFormIndex(formID, number) ? FindMapForm(number, copy) : nullptr;
}

uint16_t zcvFormSet::HighestCopyNumber(uint16_t number) const
{
    uint16_t highest = 0;
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        auto* form = static_cast<zcvForm*>(GetFormAt(i));
        // Copies 1 and 4 of a number give 4: gaps are not reported.
        if (form && form->GetParent() == nullptr && form->GetMapNumber() == number && form->GetCopyNumber() > highest)
            highest = form->GetCopyNumber();
    }
    return highest;
}

zcvEntity::zcvEntity(zpError& rError, zctFormSet* carrier, uint16_t conversion, uint8_t fromState)
    : zccEntity(rError, nullptr, nullptr), mCarrier(carrier), mConversion(conversion), mFromState(fromState)
{
    // Only a reader: the identity object every entity gets is never stored from here.
    GetPersistentObjectList().DeleteAll();
}

zccFormSetBase* zcvEntity::CreateFormSet(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (!mCarrier) {
        rError = zpError(zpExceptionBase(103, kThisFile, __LINE__, true));
        return nullptr;
    }
    auto* set = new (std::nothrow) zcvFormSet(rError, this, mCarrier, mConversion, mFromState);
    if (!set) {
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
        return nullptr;
    }
    // The set can exist although its maps did not load; deleting it here leaves the caller with
    // either a loaded set or an error.
    if (rError.IsError()) {
        delete set;
        return nullptr;
    }
    return set;
}

zccFormSetBase* zcvEntity::LoadFormSet(zpError& rError, zccFormSetInfo* entry, zosStream* stream)
{
    if (rError.IsError() || !entry)
        return nullptr;
    zosStream* from = stream ? stream : GetStream();
    // A missing entry or stream gives null without an error; LoadFormSetByID turns such a null
    // into 520.
    if (!from)
        return nullptr;
    zccFormSetBase* set = LoadFormSetsFrom(rError, *from, entry, nullptr, 0, 0, 1);
    from->Flush();
    return set;
}

zcvFormSet* zcvEntity::LoadFormSetByID(zpError& rError, zosStream* stream, const zpString& id)
{
    if (rError.IsError())
        return nullptr;
    zccFormSetInfoList directory;
    if (stream && stream != GetStream())
        ReadFormSetInfoListFromStream(rError, *stream, directory);
    else
        ReadFormSetInfoList(rError, directory);
    zccFormSetInfo* entry = rError.IsOK() ? directory.FindByName(id) : nullptr;
    if (rError.IsOK() && !entry)
        rError = zpError(zpExceptionBase(520, kThisFile, __LINE__, true));
    zccFormSetBase* set = rError.IsOK() ? LoadFormSet(rError, entry, stream) : nullptr;
    if (rError.IsOK() && !set)
        rError = zpError(zpExceptionBase(520, kThisFile, __LINE__, true));
    return rError.IsOK() ? static_cast<zcvFormSet*>(set) : nullptr;
}
