// zctFormSet: the form-set template, as far as the attribute system needs it.
//
// A form-set template is an attribute store (zctFBase) named by a text of up
// to 15 characters, stored as read (not padded, not upper-cased).
#pragma once

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet : public zctFBase {
public:
    zctFormSet() { mID[0] = 0; }
    explicit zctFormSet(const char* id) { SetIDString(id); }
    ~zctFormSet() override;

    // Keeps at most 15 characters.
    void SetIDString(const char* id);
    void GetIDString(zpString& out) const { out.Assign(mID); }
    const char* GetIDText() const { return mID; }

private:
    char mID[16];
};
