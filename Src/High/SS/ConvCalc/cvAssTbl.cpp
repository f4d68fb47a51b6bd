// The table assignment's frame: success without carrying anything yet.
#include "Src/High/SS/ConvCalc/cvAssTbl.h"

zcvAssignTable::zcvAssignTable(zpError&, zcvConversionCodeSection* section, zccFormBase* destination,
                               zccFormBase* source, const zctFormID& destinationArray, const zctFormID& sourceArray)
    : mSection(section), mDestination(destination), mSource(source), mDestinationArray(destinationArray),
      mSourceArray(sourceArray)
{
}

zcvAssignTable::~zcvAssignTable() = default;

void zcvAssignTable::Prepare(zpError&) {}

void zcvAssignTable::AssignColumn(zpError&, const zctFormID&, const zctFormID&, uint32_t) {}

void zcvAssignTable::Apply(zpError&) {}
