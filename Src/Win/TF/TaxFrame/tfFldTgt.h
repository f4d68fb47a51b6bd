// The itemize, Skarvel and dynamic-link commands of the form views.
//
// Each command is a pair: an abstract target with the message map and the
// logic, which asks GetContext for the document, the form and the current
// field, and a field target that answers it from a classic form view. Every
// command reads the context afresh, so it acts on the field that is current
// when it arrives.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class CCmdUI;
class zccForm;
class zctForm;
class ztfClassicFormView;
class ztfDocument;

inline constexpr UINT ktfCmdSkarvel = 10011;
inline constexpr UINT ktfCmdDynamicLink = 10012;
inline constexpr UINT ktfCmdItemize = 10013;
inline constexpr uint32_t ktfItemizationDialogTemplate = 10003;
inline constexpr Error_t_t ktfErrNoDocument = 25600;

class ztfItemizeTarget : public zafCommandTarget {
public:
    explicit ztfItemizeTarget(const char* name) : zafCommandTarget(name) {}

    virtual void GetContext(ztfDocument*& document, zccForm*& form, uint16_t& field, uint16_t& index) = 0;
    virtual uint16_t CanItemize();
    virtual void ShowItemization(ztfDocument* document, zccForm* itemization);
    // A computed value (0x2 without 0x1000) asks "Calculated. Itemize anyway?".
    virtual uint16_t ConfirmItemize(uint16_t stateFlags, ztfDocument* document, zccForm* form, uint16_t field,
                                    uint16_t index);
    virtual uint16_t AllowItemize(zccForm* form, zctFormID fieldId, uint16_t index);

    void OnItemize();
    void OnUpdateItemize(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()
};

class ztfSkarvelTarget : public zafCommandTarget {
public:
    explicit ztfSkarvelTarget(const char* name) : zafCommandTarget(name) {}

    virtual void GetContext(ztfDocument*& document, zccForm*& form, uint16_t& field, uint16_t& index) = 0;
    // True when the field's template link leads to a form; shortName gets its short name.
    virtual uint16_t CanSkarvel(zpString* shortName);
    virtual bool AllowTarget(zctForm* formTemplate);

    zpError DoSkarvel();
    void OnSkarvel();
    void OnUpdateSkarvel(CCmdUI* ui);
    // A menu text that ends in "o" before its tab gains " " and the name there.
    static bool AddShortNameToMenuText(zpString& text, const zpString& shortName);

protected:
    DECLARE_MESSAGE_MAP()
};

class ztfDynamicLinkTarget : public zafCommandTarget {
public:
    explicit ztfDynamicLinkTarget(const char* name) : zafCommandTarget(name) {}

    virtual void GetContext(ztfDocument*& document, zccForm*& form, uint16_t& field, uint16_t& index) = 0;
    virtual uint16_t CanFollowLink();

    void OnDynamicLink();
    void OnUpdateDynamicLink(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()
};

// The document, the form of the view and that form's current field (0, 0 without a form).
void ztfGetViewFieldContext(ztfClassicFormView* view, ztfDocument*& document, zccForm*& form, uint16_t& field,
                            uint16_t& index);

class ztfFieldItemizeTarget : public ztfItemizeTarget {
public:
    ztfFieldItemizeTarget(ztfClassicFormView* view, const char* name = "ztfFieldItemizeTarget")
        : ztfItemizeTarget(name), mView(view)
    {
    }
    void GetContext(ztfDocument*& document, zccForm*& form, uint16_t& field, uint16_t& index) override
    {
        ztfGetViewFieldContext(mView, document, form, field, index);
    }

private:
    ztfClassicFormView* mView;
};

class ztfFieldSkarvelTarget : public ztfSkarvelTarget {
public:
    ztfFieldSkarvelTarget(ztfClassicFormView* view, const char* name = "ztfFieldSkarvelTarget")
        : ztfSkarvelTarget(name), mView(view)
    {
    }
    void GetContext(ztfDocument*& document, zccForm*& form, uint16_t& field, uint16_t& index) override
    {
        ztfGetViewFieldContext(mView, document, form, field, index);
    }

private:
    ztfClassicFormView* mView;
};

class ztfFieldDynamicLinkTarget : public ztfDynamicLinkTarget {
public:
    ztfFieldDynamicLinkTarget(ztfClassicFormView* view, const char* name = "ztfFieldDynamicLinkTarget")
        : ztfDynamicLinkTarget(name), mView(view)
    {
    }
    void GetContext(ztfDocument*& document, zccForm*& form, uint16_t& field, uint16_t& index) override
    {
        ztfGetViewFieldContext(mView, document, form, field, index);
    }

private:
    ztfClassicFormView* mView;
};
