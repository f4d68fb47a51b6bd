// The attribute-id banks of the XML conversion.
//
// Six kinds of XML conversion exist, and each reads its own set of form-set
// attributes: the version, the form-set list, the procedure map, the global
// variables and the code sections (numbered from a first id). The conversion
// selects the bank of its kind before it constructs any of these attributes;
// the selection is process-wide and starts at bank 0.
#pragma once

#include <cstdint>

// Sets the five ids of bank 0 to 5; any other bank changes nothing.
void SelectXmlConversionBank(uint16_t bank);

// The current ids, one setter and getter per attribute.
uint16_t zxmlGetVersionAttributeID();
uint16_t zxmlGetFormSetListAttributeID();
uint16_t zxmlGetProcMapAttributeID();
uint16_t zxmlGetGlobalVariablesAttributeID();
uint16_t zxmlGetFirstCodeSectionID();
void zxmlSetVersionAttributeID(uint16_t id);
void zxmlSetFormSetListAttributeID(uint16_t id);
void zxmlSetProcMapAttributeID(uint16_t id);
void zxmlSetGlobalVariablesAttributeID(uint16_t id);
void zxmlSetFirstCodeSectionID(uint16_t id);
