// Facade::zedFieldEditControlFacade: a read-only view of a field's edit control.
//
// The interview dialogs describe their edit-text controls to outside callers
// without handing out the editing classes; for a control that edits a form
// field they give this view of its edit control: the length and range limits,
// the value type and format, and whether the pair is a valid field format.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"

class zedEditControl;

namespace Facade {

class zedFieldEditControlFacade {
public:
    virtual ~zedFieldEditControlFacade();
    virtual bool HasMaxLength() const = 0;
    // 65535 when unlimited.
    virtual uint16_t GetMaxLength() const = 0;
    virtual uint8_t HasLowLimit() const = 0;
    virtual const zccValue& GetLowLimit() const = 0;
    virtual uint8_t HasHighLimit() const = 0;
    virtual const zccValue& GetHighLimit() const = 0;
    virtual uint8_t GetType() const = 0;
    virtual uint8_t GetFormat() const = 0;
    // Asks through this facade's own type and format answers.
    virtual bool IsValidFormat() const = 0;
};

// The control is borrowed and must outlive the facade.
class zedFieldEditControlFacadeImpl : public zedFieldEditControlFacade {
public:
    explicit zedFieldEditControlFacadeImpl(const zedEditControl* control) noexcept : mControl(control) {}
    ~zedFieldEditControlFacadeImpl() override;
    bool HasMaxLength() const override;
    uint16_t GetMaxLength() const override;
    uint8_t HasLowLimit() const override;
    const zccValue& GetLowLimit() const override;
    uint8_t HasHighLimit() const override;
    const zccValue& GetHighLimit() const override;
    uint8_t GetType() const override;
    uint8_t GetFormat() const override;
    bool IsValidFormat() const override;

private:
    const zedEditControl* mControl;
};

}  // namespace Facade
