// zedCheckBox: a check box that stands for a field value.
//
// Ticked means the field holds a value; ticking makes a value of the field's
// type with data 1. The value attributes keep the estimated mark and the
// modified flag while the box is edited.
#pragma once

#include "Src/High/SS/Edit/edStrEdB.h"

class zedCheckBox : public zpBase {
public:
    zedCheckBox() = default;
    zedCheckBox(const zccValue* value, uint8_t type, uint8_t format, uint16_t& checked);

    // --- virtual operations, in slot order ---
    virtual bool SetEstimated(bool on);
    // A new value (the caller owns it) for a ticked box; none for an unticked one.
    virtual zpError MakeValue(bool checked, zccValue*& value);

    void Reset(const zccValue* value, uint8_t type, uint8_t format, uint16_t& checked);
    uint8_t GetType() const { return mValueAttributes.GetType(); }
    uint8_t GetFormat() const { return mValueAttributes.GetFormat(); }
    uint8_t GetFlags() const { return mValueAttributes.GetFlags(); }
    bool IsEstimated() const { return mValueAttributes.IsEstimated(); }
    bool IsErrorMarked() const { return mValueAttributes.IsErrorMarked(); }
    bool IsModified() const { return mValueAttributes.IsModified(); }
    void SetModified(uint16_t flag) { mValueAttributes.SetModified(flag); }

protected:
    zedValueAttributes mValueAttributes;
};
