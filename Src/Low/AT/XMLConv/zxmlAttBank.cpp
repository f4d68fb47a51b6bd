// The current XML-conversion attribute ids.
#include "Src/Low/AT/XMLConv/zxmlAttBank.h"

namespace {

// Holds one process-wide set of five attribute ids, which starts as row 0 of a constant table.
// Selecting a bank overwrites all five through the setters, so an id changed by a single setter
// lasts only until the next selection.
struct Bank {
    uint16_t version, formSetList, procMap, globals, firstCode;
};

// First code ids lie only 500 or 1000 apart, so section index 500 in bank 1 would already be bank
// 2's first id (21000 + 500 = 21500).
constexpr Bank kBanks[6] = {
    {7500, 7550, 7600, 7610, 20000}, {7501, 7551, 7601, 7611, 21000}, {7502, 7552, 7602, 7612, 21500},
    {7503, 7553, 7603, 7613, 22000}, {7504, 7554, 7604, 7614, 23000}, {7505, 7555, 7605, 7615, 23500},
};

// Used from the one user-interface thread only, as every template-layer setting.
Bank gCurrent = kBanks[0];

}  // namespace

void SelectXmlConversionBank(uint16_t bank)
{
    // Returning here keeps the index inside the six rows and leaves the previous ids in force.
    if (bank >= 6)
        return;
    zxmlSetVersionAttributeID(kBanks[bank].version);
    zxmlSetFormSetListAttributeID(kBanks[bank].formSetList);
    zxmlSetProcMapAttributeID(kBanks[bank].procMap);
    zxmlSetGlobalVariablesAttributeID(kBanks[bank].globals);
    zxmlSetFirstCodeSectionID(kBanks[bank].firstCode);
}

uint16_t zxmlGetVersionAttributeID() { return gCurrent.version; }
uint16_t zxmlGetFormSetListAttributeID() { return gCurrent.formSetList; }
uint16_t zxmlGetProcMapAttributeID() { return gCurrent.procMap; }
uint16_t zxmlGetGlobalVariablesAttributeID() { return gCurrent.globals; }
uint16_t zxmlGetFirstCodeSectionID() { return gCurrent.firstCode; }
void zxmlSetVersionAttributeID(uint16_t id) { gCurrent.version = id; }
void zxmlSetFormSetListAttributeID(uint16_t id) { gCurrent.formSetList = id; }
void zxmlSetProcMapAttributeID(uint16_t id) { gCurrent.procMap = id; }
void zxmlSetGlobalVariablesAttributeID(uint16_t id) { gCurrent.globals = id; }
void zxmlSetFirstCodeSectionID(uint16_t id) { gCurrent.firstCode = id; }
