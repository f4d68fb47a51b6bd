// The place and the two low state bits of a conversion form's value records.
#include "Src/High/SS/ConvCalc/cvValRec.h"

#include "Src/Low/P/Primary/pError.h"

namespace {

// Keeps a value record's place, its field number and element index, in step with two state bits
// that tell whether it is placed and whether it holds a value. Filling and resetting set place and
// bits together, while the single-bit setters leave the place alone. A switch counts as on only
// when it is exactly 1, so 2 clears the bit.
void SetBit(zccCommonIOValue& record, uint16_t bit, uint16_t on)
{
    if (on == 1)
        record.SetStateFlags(bit);
    else
        record.ClearStateFlags(bit);
}

}  // namespace

void zcvFillRecord(zpError& rError, zccCommonIOValue& record, const zccValue& value, uint16_t table, uint16_t field,
                   uint16_t index, uint16_t holdsValue)
{
    if (rError.IsError())
        return;
    record.Assign(rError, &value, table);
    if (rError.IsError())
        return;
    // Place and bits follow only after the value was assigned, so a failed assignment never marks
    // the record placed here.
    record.SetFieldNumber(field);
    record.SetElementIndex(index);
    record.SetStateFlags(kcvRecordPlaced);
    SetBit(record, kcvRecordHoldsValue, holdsValue);
}

void zcvResetRecordPlace(zccCommonIOValue& record, uint16_t field, uint16_t index)
{
    // The whole word is wiped first; done last, it would take the placed bit with it.
    record.SetStateWord(0);
    record.SetFieldNumber(field);
    record.SetElementIndex(index);
    record.SetStateFlags(kcvRecordPlaced);
}

void zcvSetRecordPlaced(zccCommonIOValue& record, uint16_t on) { SetBit(record, kcvRecordPlaced, on); }

void zcvSetRecordHoldsValue(zccCommonIOValue& record, uint16_t on) { SetBit(record, kcvRecordHoldsValue, on); }

bool zcvIsRecordPlaced(const zccCommonIOValue& record) { return (record.GetStateFlags() & kcvRecordPlaced) != 0; }

bool zcvRecordHoldsValue(const zccCommonIOValue& record)
{
    return (record.GetStateFlags() & kcvRecordHoldsValue) != 0;
}

void zcvEmptyRecord(zccCommonIOValue& record)
{
    record.ClearStateFlags(kcvRecordPlaced | kcvRecordHoldsValue);
    record.Release();
}

void zcvReleaseRecord(zccCommonIOValue& record) { record.Release(); }
