// zcvFormSet: the form set that holds conversion forms.
//
// It reads its layout from map set 1 of the converter (on the template that
// carries it); its forms are zcvForm. Filling it from a data stream or an
// intermediate file comes with the conversion sources.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"

class zccEntity;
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

private:
    zctFormSet* mCarrier;
    zcvAttFormSetMaps mMaps;
    uint8_t mFromState;
    uint16_t mMode;
    uint16_t mMapLoads = 0;
};
