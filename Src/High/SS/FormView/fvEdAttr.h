// zfvEditorAttributes and the field adapters: what a field model of the
// editing layer needs of the form view: the field's window rectangle, and a
// hook after each change. Each adapter is its model with the attributes
// bound to the model's field; its change operations run the hook after a
// change that succeeded.
#pragma once

#include <cstdint>

#include "Platform/Win32/Win32Types.h"
#include "Src/High/SS/Edit/edChkGrp.h"
#include "Src/High/SS/Edit/edEdCtl.h"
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

class zfvFieldEditControl : public zedFieldEditControl {
public:
    zfvFieldEditControl(zpError& rError, zpString& text, zedForm* formModel, uint16_t field, uint16_t row,
                        uint32_t overtype, uint16_t lengthLimit)
        : zedFieldEditControl(rError, text, formModel, field, row, overtype, lengthLimit), mAttributes(GetBinding())
    {
    }
    zfvFieldEditControl(zpError& rError, zpString& text, zedTable* tableModel, uint16_t field, uint16_t row,
                        uint32_t overtype, uint16_t lengthLimit)
        : zedFieldEditControl(rError, text, tableModel, field, row, overtype, lengthLimit), mAttributes(GetBinding())
    {
    }
    ~zfvFieldEditControl() override;

    zpError CommitText(const zpString& text, uint16_t& status) override;
    zfvEditorAttributes& GetEditorAttributes() noexcept { return mAttributes; }

private:
    zfvEditorAttributes mAttributes;
};

class zfvFieldCheckBox : public zedFieldCheckBox {
public:
    zfvFieldCheckBox() : mAttributes(GetBinding()) {}
    ~zfvFieldCheckBox() override;

    zpError LoadState(zedCheckBoxGroup* group, uint16_t field, uint16_t row, uint16_t& checked);
    zfvEditorAttributes& GetEditorAttributes() noexcept { return mAttributes; }

private:
    zfvEditorAttributes mAttributes;
};

class zfvDynamicLinkField : public zedDynamicLinkField {
public:
    zfvDynamicLinkField(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row, zctFormID& linkedID,
                        zccForm*& link)
        : zedDynamicLinkField(rError, formModel, field, row, linkedID, link), mAttributes(GetBinding())
    {
    }
    zfvDynamicLinkField(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row, zctFormID& linkedID,
                        zccForm*& link)
        : zedDynamicLinkField(rError, tableModel, field, row, linkedID, link), mAttributes(GetBinding())
    {
    }
    ~zfvDynamicLinkField() override;

    zpError SetLink(zccForm* link);
    zfvEditorAttributes& GetEditorAttributes() noexcept { return mAttributes; }

private:
    zfvEditorAttributes mAttributes;
};

class zfvSkarvel : public zedSkarvel {
public:
    zfvSkarvel(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row)
        : zedSkarvel(rError, formModel, field, row), mAttributes(GetBinding())
    {
    }
    zfvSkarvel(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row)
        : zedSkarvel(rError, tableModel, field, row), mAttributes(GetBinding())
    {
    }
    ~zfvSkarvel() override;

    zfvEditorAttributes& GetEditorAttributes() noexcept { return mAttributes; }

private:
    zfvEditorAttributes mAttributes;
};
