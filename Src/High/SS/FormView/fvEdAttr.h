// zfvEditorAttributes and zfvCheckBoxGroup: what a field model of the
// editing layer needs of the form view: the field's window rectangle, and a
// hook after each change.
#pragma once

#include <cstdint>

#include "Platform/Win32/Win32Types.h"
#include "Src/High/SS/Edit/edChkGrp.h"
#include "Src/High/SS/Edit/edFValAt.h"

class zfvEditorAttributes : public zpBase {
public:
    explicit zfvEditorAttributes(zedFormValueAttributes& field) : mField(field) {}
    ~zfvEditorAttributes() override;

    // (left, top, right, bottom) of the field occurrence in the view's client area.
    zpError GetFieldRect(zpError& rError, RECT& rect);
    // Runs after a change succeeded; the editors redraw the view themselves.
    zpError AfterChange(zpError& rError) { return rError; }

private:
    zedFormValueAttributes& mField;
};

class zfvCheckBoxGroup : public zedCheckBoxGroup {
public:
    zfvCheckBoxGroup() : mAttributes(GetBinding()) {}
    ~zfvCheckBoxGroup() override;

    uint16_t GetClassID() const override { return 502; }
    zfvEditorAttributes& GetEditorAttributes() noexcept { return mAttributes; }

private:
    zfvEditorAttributes mAttributes;
};
