// zcvFormSet: the form set that holds conversion forms; zcvEntity: the
// entity a conversion reads another data file with.
//
// A conversion form set reads its layout from map set 1 of the converter (on
// the template that carries it); its forms are zcvForm. The reading entity
// loads every stored form set as one, so a data file of another version is
// read through the converter's maps alone.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"

class zosStream;
class zcvForm;
class zctFormSet;

class zcvFormSet : public zccFormSetBase {
public:
    // Loads map set 1 of conversion number of carrier (the error of the load in rError).
    zcvFormSet(zpError& rError, zccEntity* entity, zctFormSet* carrier, uint16_t conversion, uint8_t fromState = 0,
               uint16_t mode = 4);
    ~zcvFormSet() override;

    zccFormBase* NewForm(zpError& rError) override;
    // A new top-level form placed in the set; null (with the error) when it cannot be placed.
    zcvForm* NewForm(zpError& rError, const zctFormID& formID, uint16_t copy);

    zcvAttFormSetMaps& GetMaps() { return mMaps; }
    // Counted: the maps are loaded on the first call and unloaded when the count returns to 0.
    zpError LoadMaps();
    void UnloadMaps();
    bool AreMapsLoaded() const { return mMapLoads != 0; }
    uint16_t GetMapLoadCount() const { return mMapLoads; }
    zctFormSet* GetCarrier() const { return mCarrier; }
    // The top-level form of a form number and copy; null when none.
    zcvForm* FindMapForm(uint16_t number, uint16_t copy) const;
    // The highest copy number among the top-level forms of a form number (0 when none).
    uint16_t HighestCopyNumber(uint16_t number) const;
    uint16_t GetHighestCopy(uint16_t number) const { return HighestCopyNumber(number); }
    zcvForm* FindFormByPosition(uint16_t number, uint16_t copy) const { return FindMapForm(number, copy); }
    // The top-level form of the form id's map and copy; null when the maps do not know the id.
    zcvForm* FindFormByID(const zctFormID& formID, uint16_t copy) const;
    bool FindFormIndex(const zctFormID& formID, uint16_t& number) const { return mMaps.FindFormIndex(formID, number); }
    bool FindFormMap(const zctFormID& formID, zcvAttFormMap& out) const { return mMaps.FindFormMap(formID, out); }
    zpError GetFormMapAt(uint16_t number, zcvAttFormMap& out) const { return mMaps.GetFormMapAt(number, out); }

private:
    zctFormSet* mCarrier;
    zcvAttFormSetMaps mMaps;
    uint8_t mFromState;
    uint16_t mMode;
    uint16_t mMapLoads = 0;
};

class zcvEntity : public zccEntity {
public:
    // carrier and conversion name the converter whose maps read the stored form sets. The
    // entity is only a reader: it joins no entity list, so no listener of the list hears of
    // it, and it keeps no persistent objects.
    zcvEntity(zpError& rError, zctFormSet* carrier, uint16_t conversion, uint8_t fromState);

    // A new conversion form set in this entity; null with the error when it cannot be made.
    zccFormSetBase* CreateFormSet(zpError& rError) override;
    // The stored form set named exactly id, read from stream (the attached one when null):
    // 520 when the stream's directory lacks it; the stream's own error when it does not read.
    zcvFormSet* LoadFormSetByID(zpError& rError, zosStream* stream, const zpString& id);
    // The attached stream's form-set directory (543 without a stream).
    void ReadFormSetDirectory(zpError& rError, zccFormSetInfoList& list) { ReadFormSetInfoList(rError, list); }
    // The form set of one directory entry, read from stream, or from the attached stream when
    // stream is null (nothing is read when both are null); the stream is flushed afterwards.
    // The form set added, null on failure.
    zccFormSetBase* LoadFormSet(zpError& rError, zccFormSetInfo* entry, zosStream* stream = nullptr);

private:
    zctFormSet* mCarrier;
    uint16_t mConversion;
    uint8_t mFromState;
};
