// zfdLinkForm: which form a field leads to, and at which field and row of it.
//
// A field leads on in three ways, each a bit of the mask: 1 its template
// link (the field's link record, attribute 2150), 2 a dynamic link (a field
// of type 22 whose value names a form), 4 its itemization ("ITEMI", "ITEM" or
// "ITEMD" by the field's kind), made as a child form when missing. Template
// and dynamic links are resolved through a locator, which may ask which copy.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zctForm;
class zfdFormLocator;
class zfdFormSelectList;

// Codes of links.
inline constexpr Error_t_t kfdErrNoLinkTarget = 501;
inline constexpr Error_t_t kfdErrNotItemizable = 11359;
inline constexpr Error_t_t kfdErrNoDynamicLinkTemplate = 11360;
// The field type of a dynamic link.
inline constexpr uint8_t kfdDynamicLinkField = 22;

class zfdLinkForm : public zpBase {
public:
    static constexpr uint16_t kTemplateLink = 1;
    static constexpr uint16_t kDynamicLink = 2;
    static constexpr uint16_t kItemization = 4;

    explicit zfdLinkForm(zfdFormLocator* locator) : mLocator(locator) {}
    zfdLinkForm(zfdFormLocator* locator, zccForm* source, uint16_t field, zfdFormSelectList* selectList,
                uint16_t row)
        : mSource(source), mField(field), mRow(row), mLocator(locator), mSelectList(selectList)
    {
    }

    void SetSource(zccForm* source, uint16_t field, uint16_t row);
    void GetSource(zccForm*& outForm, uint16_t& outField) const
    {
        outForm = mSource;
        outField = mField;
    }
    uint16_t GetLinkKind() const { return mKind; }

    // The target form and where to show it; null when the mask allows no way.
    zccForm* GetLinkedForm(zpError& rError, uint16_t& outField, uint16_t& outRow, uint16_t mask);
    zccForm* GetItemizationForm(zpError& rError);
    bool CanFollow(zpError& rError, uint16_t mask);
    static bool CanFollow(zpError& rError, uint16_t mask, zccForm* form, uint16_t field, uint16_t row);

    // The target template of the field's link record (null for none; 501 when it names a missing form).
    static zctForm* GetFieldLinkTemplate(zpError& rError, zccForm* form, uint16_t field, uint16_t& outTargetField);
    // The field's itemization template (11359 when the field takes none).
    static zctForm* GetItemizationTemplate(zpError& rError, zccForm* form, uint16_t field, uint16_t row);
    static zctForm* GetTargetTemplate(zpError& rError, uint16_t& outExists, zccForm* form, uint16_t field,
                                      uint16_t row);
    static void GetTargetShortName(zpError& rError, zpString& out, zccForm* form, uint16_t field, uint16_t row);
    // GetTargetTemplate under the name the FormML writer uses.
    static zctForm* GetLinkedFormTemplate(zpError& rError, uint16_t& outExists, zccForm* form, uint16_t field,
                                          uint16_t row)
    {
        return GetTargetTemplate(rError, outExists, form, field, row);
    }

    // The row of the target field at which the link lands.
    uint16_t TargetRow(zpError& rError, zccForm* target, uint16_t targetField) const;

private:
    void Resolve(zpError& rError, uint16_t mask);

    zccForm* mSource = nullptr;
    uint16_t mField = 0;
    uint16_t mRow = 0;
    zfdFormLocator* mLocator;
    uint16_t mResolved = 0;
    uint16_t mKind = 0;
    uint16_t mTargetField = 0;
    zfdFormSelectList* mSelectList = nullptr;
};
