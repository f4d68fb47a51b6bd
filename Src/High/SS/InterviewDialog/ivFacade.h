// The facades of the interview object model over the runtime dialog: one
// narrow interface per runtime class it reads, each answer one field read or
// one call on the wrapped object. A facade never owns what it wraps; the
// runtime dialog outlives every facade made over it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Names are enough here because the header uses these classes only through pointers. Users of the
// facades are thus spared the runtime dialog's headers; the source file includes the ones whose
// members it calls. An inline method that reaches into a control would break this arrangement.
class zedFieldEditControl;
class zhbTextBlock;
class zinButtonControl;
class zinCCEditControl;
class zinGenericButtonControl;
class zinSingleRadioButtonControl;
class zinToggleButtonControl;
class zinTogglePanelControl;
class zinCheckBoxControl;
class zinControlBase;
class zinControlBaseVisitor;
class zinDialogInfo;
class zinEditTextControl;
class zinGraphicButtonControl;
class zinGraphicControl;
class zinGridControl;
class zinHelpSummaryControl;
class zinListControl;
class zinListControlBase;
class zinPopupControl;
class zinRadioButtonControl;
class zinSeparatorControl;
class zinSpacerControl;
class zinTextControl;
class zinTextEditBase;

namespace Facade {

// The view common to controls of any kind: placement, title and the field behind the control. Code
// that holds this abstract type depends on no runtime control class. Yes-or-no answers are
// uint16_t throughout these interfaces, with zero for no.
class zinControlBaseFacade {
public:
    // Virtual so that a facade can be deleted through its interface pointer, as a caller does with
    // one it owns.
    virtual ~zinControlBaseFacade();
    // Virtual functions get their table slots in declaration order under the usual C++ ABIs.
    // Inserting or moving one changes the layout, so code built against the earlier order has to
    // be rebuilt.
    virtual uint32_t GetPlacement() const = 0;
    virtual uint16_t GetColSpan() const = 0;
    virtual uint16_t GetWidth() const = 0;
    virtual uint32_t GetHAlign() const = 0;
    virtual uint32_t GetVAlign() const = 0;
    virtual void GetTitle(zpError& rError, zpString& rText) const = 0;
    virtual uint16_t HasTitle() const = 0;
    // The bound field's form, made (and handed to the process control) when missing; the caller owns the facade.
    virtual zccFormFacade* GetForm(zpError& rError, uint16_t* pCreated) = 0;
    // Both numbers are outputs and mean something only when the call succeeds. The method is
    // const, whereas GetForm is not, since that one may add a form to the document.
    virtual bool GetFieldNumberAndIndex(zpError& rError, uint16_t& rFieldNumber, uint16_t& rIndex) const = 0;
};

// The pattern repeated through this header: an abstract interface, then an Impl that holds one
// pointer and forwards to it. A new question to a control therefore needs a pure virtual in the
// interface, an override here and a body in the source file.
class zinControlBaseFacadeImpl : public zinControlBaseFacade {
public:
    // Explicit, so that a raw control pointer is not silently turned into a facade when passed to
    // a function. The pointer is stored unchecked and must not be null.
    explicit zinControlBaseFacadeImpl(zinControlBase* control) noexcept : mControl(control) {}
    ~zinControlBaseFacadeImpl() override;
    uint32_t GetPlacement() const override;
    uint16_t GetColSpan() const override;
    uint16_t GetWidth() const override;
    uint32_t GetHAlign() const override;
    uint32_t GetVAlign() const override;
    void GetTitle(zpError& rError, zpString& rText) const override;
    uint16_t HasTitle() const override;
    zccFormFacade* GetForm(zpError& rError, uint16_t* pCreated) override;
    bool GetFieldNumberAndIndex(zpError& rError, uint16_t& rFieldNumber, uint16_t& rIndex) const override;

private:
    // Set once by the constructor and not changed afterwards. Copying the facade copies just this
    // pointer, so both copies read the same control. Being a pointer to non-const, it also lets
    // const methods call non-const ones on the control.
    zinControlBase* mControl;
};

// The dialog description; its destructor comes last.
class zinDialogInfoFacade {
public:
    // The getters for texts take no zpError here, unlike those of the controls, so a missing text
    // can only be seen from the string itself.
    virtual uint16_t GetVersion() const = 0;
    virtual void GetTitle(zpString& rText) const = 0;
    virtual void GetSubTitle(zpString& rText) const = 0;
    virtual void GetTitleGraphic(zpString& rText) const = 0;
    virtual uint16_t HasTitleGraphic() const = 0;
    // Valid positions for GetControlAt run from 0 to this count less one; with a count of 3 they
    // are 0, 1 and 2.
    virtual uint16_t GetControlCount() const = 0;
    // Null when out of range.
    virtual zinControlBase* GetControlAt(int index) const = 0;
    virtual uint16_t HasBackButton() const = 0;
    virtual ~zinDialogInfoFacade();
};

// Reads one dialog description. The controls it hands out belong to the runtime dialog, so a
// caller may wrap them in further facades but must not delete them.
class zinDialogInfoFacadeImpl : public zinDialogInfoFacade {
public:
    explicit zinDialogInfoFacadeImpl(zinDialogInfo* dialog) noexcept : mDialog(dialog) {}
    uint16_t GetVersion() const override;
    void GetTitle(zpString& rText) const override;
    void GetSubTitle(zpString& rText) const override;
    void GetTitleGraphic(zpString& rText) const override;
    uint16_t HasTitleGraphic() const override;
    uint16_t GetControlCount() const override;
    zinControlBase* GetControlAt(int index) const override;
    uint16_t HasBackButton() const override;
    ~zinDialogInfoFacadeImpl() override;

private:
    zinDialogInfo* mDialog;
};

// Placement and title of a button plus the two things done with it: pushing it, and turning its
// key into a number by means of tables supplied from outside.
class zinButtonControlFacade {
public:
    virtual ~zinButtonControlFacade();
    // Not const, as pushing acts on the runtime control. The returned error is the sole report of
    // a failure, so it should not be dropped.
    virtual zpError Pushed() = 0;
    virtual uint32_t GetPlacement() const = 0;
    virtual uint16_t GetColSpan() const = 0;
    // The tables stay the caller's; values may be null.
    virtual void SetKeyTables(const std::vector<zpString>* pNames, const std::vector<uint32_t>* pValues) = 0;
    // Points at a string held elsewhere; copy it if it has to outlive the control or a change of
    // its title.
    virtual const zpString* GetTitleText() const = 0;
    // 0 for an empty or unknown key, as for a key at position 0.
    virtual uint32_t LookUpKey() const = 0;
};

// Keeps no copy of the key tables: they go directly to the control, so two facades over the same
// button share whatever tables were set last.
class zinButtonControlFacadeImpl : public zinButtonControlFacade {
public:
    explicit zinButtonControlFacadeImpl(zinButtonControl* control) noexcept : mControl(control) {}
    ~zinButtonControlFacadeImpl() override;
    zpError Pushed() override;
    uint32_t GetPlacement() const override;
    uint16_t GetColSpan() const override;
    void SetKeyTables(const std::vector<zpString>* pNames, const std::vector<uint32_t>* pValues) override;
    const zpString* GetTitleText() const override;
    uint32_t LookUpKey() const override;

private:
    zinButtonControl* mControl;
};

// A grid is a container, so it offers the same count and position access as the dialog
// description. A walk over a whole dialog has to descend into grids through this interface as
// well.
class zinGridControlFacade {
public:
    virtual ~zinGridControlFacade();
    virtual uint16_t GetControlCount() const = 0;
    // Takes an int, but anything below 0 or above 65535 gives null before the grid is asked. The
    // result is a runtime control that remains the dialog's.
    virtual zinControlBase* GetControlAt(int index) const = 0;
    virtual uint32_t GetPlacement() const = 0;
    virtual uint16_t GetColSpan() const = 0;
    virtual uint16_t GetWidth() const = 0;
    // False and rText untouched for an unnamed grid.
    virtual bool GetGridName(zpString& rText) const = 0;
};

class zinGridControlFacadeImpl : public zinGridControlFacade {
public:
    explicit zinGridControlFacadeImpl(zinGridControl* control) noexcept : mControl(control) {}
    ~zinGridControlFacadeImpl() override;
    uint16_t GetControlCount() const override;
    zinControlBase* GetControlAt(int index) const override;
    uint32_t GetPlacement() const override;
    uint16_t GetColSpan() const override;
    uint16_t GetWidth() const override;
    bool GetGridName(zpString& rText) const override;

private:
    zinGridControl* mControl;
};

// Separates what the control shows (GetText, GetReaderText) from what it edits (the field edit
// control). Storing typed text is not offered here; that is the part of zinTextEditBaseFacade.
class zinEditTextControlFacade {
public:
    virtual ~zinEditTextControlFacade();
    virtual bool GetText(zpString& rText) const = 0;
    // Can fail, hence the zpError that GetText lacks. Look at rError as well as at the bool.
    virtual bool GetReaderText(zpError& rError, zpString& rText) const = 0;
    virtual uint16_t IsTiedToField() const = 0;
    virtual uint16_t IsReadOnly() const = 0;
    // Null when the control edits a local.
    virtual zedFieldEditControl* GetFieldEditControl(zpError& rError) const = 0;
    virtual uint32_t GetControlKind() const = 0;
    virtual uint32_t GetPlacement() const = 0;
    // The visitor sees the runtime control, so it can reach more than this narrow interface shows.
    // Its int answer is passed back, or 0 when the visitor is null.
    virtual int Accept(zinControlBaseVisitor* pVisitor) = 0;
};

class zinEditTextControlFacadeImpl : public zinEditTextControlFacade {
public:
    explicit zinEditTextControlFacadeImpl(zinEditTextControl* control) noexcept : mControl(control) {}
    ~zinEditTextControlFacadeImpl() override;
    bool GetText(zpString& rText) const override;
    bool GetReaderText(zpError& rError, zpString& rText) const override;
    uint16_t IsTiedToField() const override;
    uint16_t IsReadOnly() const override;
    zedFieldEditControl* GetFieldEditControl(zpError& rError) const override;
    uint32_t GetControlKind() const override;
    uint32_t GetPlacement() const override;
    int Accept(zinControlBaseVisitor* pVisitor) override;

private:
    zinEditTextControl* mControl;
};

// The checked state travels as uint16_t through LoadValue. The title is available in two forms: as
// a text block, or as a string that GetTitle fills.
class zinCheckBoxControlFacade {
public:
    virtual ~zinCheckBoxControlFacade();
    virtual bool GetReaderText(zpError& rError, zpString& rText) const = 0;
    virtual uint16_t IsTiedToField() const = 0;
    // Not const, in contrast to the title getters: loading is a call the control is free to change
    // its own state in.
    virtual void LoadValue(zpError& rError, uint16_t& rChecked) = 0;
    virtual zhbTextBlock* GetTitleTextBlock() const = 0;
    virtual void GetTitle(zpError& rError, zpString& rText) const = 0;
};

class zinCheckBoxControlFacadeImpl : public zinCheckBoxControlFacade {
public:
    explicit zinCheckBoxControlFacadeImpl(zinCheckBoxControl* control) noexcept : mControl(control) {}
    ~zinCheckBoxControlFacadeImpl() override;
    bool GetReaderText(zpError& rError, zpString& rText) const override;
    uint16_t IsTiedToField() const override;
    void LoadValue(zpError& rError, uint16_t& rChecked) override;
    zhbTextBlock* GetTitleTextBlock() const override;
    void GetTitle(zpError& rError, zpString& rText) const override;

private:
    zinCheckBoxControl* mControl;
};

// Gives the help block, the summary title and the style by pointer. These pointers lead into data
// the caller does not own and must not delete.
class zinHelpSummaryControlFacade {
public:
    virtual ~zinHelpSummaryControlFacade();
    virtual zhbTextBlock* GetHelpTextBlock() const = 0;
    virtual const zpString* GetTitleText() const = 0;
    virtual const zpString* GetStyle() const = 0;
    virtual void GetTitle(zpError& rError, zpString& rText) const = 0;
};

class zinHelpSummaryControlFacadeImpl : public zinHelpSummaryControlFacade {
public:
    explicit zinHelpSummaryControlFacadeImpl(zinHelpSummaryControl* control) noexcept : mControl(control) {}
    ~zinHelpSummaryControlFacadeImpl() override;
    zhbTextBlock* GetHelpTextBlock() const override;
    const zpString* GetTitleText() const override;
    const zpString* GetStyle() const override;
    void GetTitle(zpError& rError, zpString& rText) const override;

private:
    zinHelpSummaryControl* mControl;
};

// Static text has nothing but its block to offer, so this interface has no value, no title and no
// error path.
class zinTextControlFacade {
public:
    virtual ~zinTextControlFacade();
    virtual zhbTextBlock* GetTextBlock() const = 0;
};

class zinTextControlFacadeImpl : public zinTextControlFacade {
public:
    explicit zinTextControlFacadeImpl(zinTextControl* control) noexcept : mControl(control) {}
    ~zinTextControlFacadeImpl() override;
    zhbTextBlock* GetTextBlock() const override;

private:
    zinTextControl* mControl;
};

// A separator differs from others of its kind just by its style name, which is returned by pointer
// to avoid a copy.
class zinSeparatorControlFacade {
public:
    virtual ~zinSeparatorControlFacade();
    virtual const zpString* GetStyle() const = 0;
};

class zinSeparatorControlFacadeImpl : public zinSeparatorControlFacade {
public:
    explicit zinSeparatorControlFacadeImpl(zinSeparatorControl* control) noexcept : mControl(control) {}
    ~zinSeparatorControlFacadeImpl() override;
    const zpString* GetStyle() const override;

private:
    zinSeparatorControl* mControl;
};

// Has no questions of its own: a spacer takes up room and nothing more. The type exists so that a
// spacer can be passed and deleted like the other facades.
class zinSpacerControlFacade {
public:
    virtual ~zinSpacerControlFacade();
};

class zinSpacerControlFacadeImpl : public zinSpacerControlFacade {
public:
    explicit zinSpacerControlFacadeImpl(zinSpacerControl* control) noexcept : mControl(control) {}
    ~zinSpacerControlFacadeImpl() override;
    // Offered by the Impl alone, so it cannot be reached through zinSpacerControlFacade. It hands
    // out the wrapped pointer without giving up or sharing ownership.
    zinSpacerControl* GetControl() const noexcept { return mControl; }

private:
    zinSpacerControl* mControl;
};

// A graphic is chosen either by number or by name, so at most one of the two getters has something
// to say. For a graphic chosen by name the number is 0, and for one chosen by number the name is
// empty.
class zinGraphicControlFacade {
public:
    virtual ~zinGraphicControlFacade();
    // 0 unless the graphic is chosen by number.
    virtual uint16_t GetGraphicNumber() const = 0;
    // Empty unless the graphic is chosen by name.
    virtual void GetGraphicName(zpString& rText) const = 0;
    // Settles which of the two getters above to use, which is more reliable than testing the
    // number for 0.
    virtual uint32_t GetGraphicKind() const = 0;
};

class zinGraphicControlFacadeImpl : public zinGraphicControlFacade {
public:
    explicit zinGraphicControlFacadeImpl(zinGraphicControl* control) noexcept : mControl(control) {}
    ~zinGraphicControlFacadeImpl() override;
    uint16_t GetGraphicNumber() const override;
    void GetGraphicName(zpString& rText) const override;
    uint32_t GetGraphicKind() const override;

private:
    zinGraphicControl* mControl;
};

// Covers just what a graphic button adds, its picture name. Placement and pushing are not part of
// this interface, and it does not derive from zinButtonControlFacade.
class zinGraphicButtonControlFacade {
public:
    virtual ~zinGraphicButtonControlFacade();
    virtual void GetGraphicName(zpString& rText) const = 0;
};

class zinGraphicButtonControlFacadeImpl : public zinGraphicButtonControlFacade {
public:
    explicit zinGraphicButtonControlFacadeImpl(zinGraphicButtonControl* control) noexcept : mControl(control) {}
    ~zinGraphicButtonControlFacadeImpl() override;
    void GetGraphicName(zpString& rText) const override;

private:
    zinGraphicButtonControl* mControl;
};

// What the popup, list and radio-button facades share over the list base.
class zinListItemsFacade {
public:
    virtual ~zinListItemsFacade();
    virtual bool GetReaderText(zpError& rError, zpString& rText) const = 0;
    virtual uint16_t IsTiedToField() const = 0;
    // Appends a new copy of every item, owned by rItems (a zpString, or a clone of the item's
    // text block when the item kind is 6); answers the selection.
    virtual uint16_t GetItems(zpError& rError, std::vector<std::unique_ptr<zpBase>>& rItems) = 0;
    // Takes a position in the list. No result is returned, so success has to be read from rError.
    virtual void SelectString(zpError& rError, uint16_t index) = 0;
    // 65535 for none, or while rError holds an error.
    virtual uint16_t GetCurrentSelection(zpError& rError) = 0;
    virtual void GetTitle(zpError& rError, zpString& rText) const = 0;
};

// Implements the shared list questions once for three kinds of control. The virtual inheritance is
// essential: the popup, list and radio-button Impls reach zinListItemsFacade by two paths, and
// with a single shared base the overrides here also satisfy the pure virtuals seen through the
// other path. With ordinary inheritance there would be two bases, and those classes would stay
// abstract.
class zinListItemsFacadeImpl : public virtual zinListItemsFacade {
public:
    explicit zinListItemsFacadeImpl(zinListControlBase* control) noexcept : mList(control) {}
    ~zinListItemsFacadeImpl() override;
    bool GetReaderText(zpError& rError, zpString& rText) const override;
    uint16_t IsTiedToField() const override;
    uint16_t GetItems(zpError& rError, std::vector<std::unique_ptr<zpBase>>& rItems) override;
    void SelectString(zpError& rError, uint16_t index) override;
    uint16_t GetCurrentSelection(zpError& rError) override;
    void GetTitle(zpError& rError, zpString& rText) const override;

private:
    // Private, so the derived Impls cannot use it. Those that need the control's own type keep a
    // second pointer to the same object.
    zinListControlBase* mList;
};

// Adds no method; it gives popups an interface type of their own. As the base is virtual, going
// from zinListItemsFacade back to this type takes a dynamic_cast, for a static_cast does not
// compile.
class zinPopupControlFacade : public virtual zinListItemsFacade {
public:
    ~zinPopupControlFacade() override;
};

// Has no pointer of its own because the list base answers everything a popup is asked.
class zinPopupControlFacadeImpl : public zinPopupControlFacade, public zinListItemsFacadeImpl {
public:
    explicit zinPopupControlFacadeImpl(zinPopupControl* control) noexcept;
    ~zinPopupControlFacadeImpl() override;
};

// A list box is the list kind that has a height, and GetHeight is all it adds to the shared
// questions.
class zinListControlFacade : public virtual zinListItemsFacade {
public:
    ~zinListControlFacade() override;
    virtual uint16_t GetHeight() const = 0;
};

class zinListControlFacadeImpl : public zinListControlFacade, public zinListItemsFacadeImpl {
public:
    explicit zinListControlFacadeImpl(zinListControl* control) noexcept;
    ~zinListControlFacadeImpl() override;
    uint16_t GetHeight() const override;

private:
    // The same control as mList in the base, kept with its full type because the visible line
    // count is asked of zinListControl.
    zinListControl* mControl;
};

// A group of radio buttons treated as a list with one selection. A button that stands alone in the
// dialog is covered by zinSingleRadioButtonControlFacade instead.
class zinRadioButtonControlFacade : public virtual zinListItemsFacade {
public:
    ~zinRadioButtonControlFacade() override;
    virtual uint16_t IsVertical() const = 0;
    // 6 when the items are formatted text blocks.
    virtual uint32_t GetItemKind() const = 0;
};

class zinRadioButtonControlFacadeImpl : public zinRadioButtonControlFacade, public zinListItemsFacadeImpl {
public:
    explicit zinRadioButtonControlFacadeImpl(zinRadioButtonControl* control) noexcept;
    ~zinRadioButtonControlFacadeImpl() override;
    uint16_t IsVertical() const override;
    uint32_t GetItemKind() const override;

private:
    // Needed beside the base's pointer for the layout and item kind, which are read through the
    // radio-button type. Both are set from one constructor argument and so agree.
    zinRadioButtonControl* mControl;
};

// The load and store pair for typed text. After a store, rText holds the control's version of the
// text, which may differ from what was passed in. With an error already in rError the store
// answers 1 and leaves the text alone.
class zinTextEditBaseFacade {
public:
    virtual ~zinTextEditBaseFacade();
    virtual void LoadValue(zpError& rError, zpString& rText) = 0;
    // Takes rText as what was typed; answers the store's result (0 stored).
    virtual uint16_t ValidateAndStoreValue(zpError& rError, zpString& rText) = 0;
};

class zinTextEditBaseFacadeImpl : public zinTextEditBaseFacade {
public:
    explicit zinTextEditBaseFacadeImpl(zinTextEditBase* control) noexcept : mControl(control) {}
    ~zinTextEditBaseFacadeImpl() override;
    void LoadValue(zpError& rError, zpString& rText) override;
    uint16_t ValidateAndStoreValue(zpError& rError, zpString& rText) override;

private:
    zinTextEditBase* mControl;
};

// Offers the reader text, the field tie and the edit model. It has no GetText, no read-only flag
// and no Accept, so it cannot stand in for zinEditTextControlFacade, and the two types are
// unrelated.
class zinCCEditControlFacade {
public:
    virtual ~zinCCEditControlFacade();
    virtual bool GetReaderText(zpError& rError, zpString& rText) const = 0;
    // Null when the control edits a local.
    virtual zedFieldEditControl* GetFieldEditControl(zpError& rError) const = 0;
    virtual uint16_t IsTiedToField() const = 0;
};

class zinCCEditControlFacadeImpl : public zinCCEditControlFacade {
public:
    explicit zinCCEditControlFacadeImpl(zinCCEditControl* control) noexcept : mControl(control) {}
    ~zinCCEditControlFacadeImpl() override;
    bool GetReaderText(zpError& rError, zpString& rText) const override;
    zedFieldEditControl* GetFieldEditControl(zpError& rError) const override;
    uint16_t IsTiedToField() const override;

private:
    zinCCEditControl* mControl;
};

// The two titles belong to the two states of the toggle. The state itself is not offered here, so
// the caller must know it from elsewhere.
class zinToggleButtonControlFacade {
public:
    virtual ~zinToggleButtonControlFacade();
    virtual zhbTextBlock* GetCollapsedTitleTextBlock() const = 0;
    virtual zhbTextBlock* GetExpandedTitleTextBlock() const = 0;
};

class zinToggleButtonControlFacadeImpl : public zinToggleButtonControlFacade {
public:
    explicit zinToggleButtonControlFacadeImpl(zinToggleButtonControl* control) noexcept : mControl(control) {}
    ~zinToggleButtonControlFacadeImpl() override;
    zhbTextBlock* GetCollapsedTitleTextBlock() const override;
    zhbTextBlock* GetExpandedTitleTextBlock() const override;

private:
    zinToggleButtonControl* mControl;
};

// Buttons of this kind are separate controls, tied together by a group id and not by a common
// list. To find the chosen one, a caller loads the value of the buttons that share an id.
class zinSingleRadioButtonControlFacade {
public:
    virtual ~zinSingleRadioButtonControlFacade();
    virtual zhbTextBlock* GetTitleTextBlock() const = 0;
    // The rError parameter keeps the signature in line with the other getters; the implementation
    // leaves it unchanged.
    virtual void GetGroupId(zpError& rError, zpString& rText) const = 0;
    virtual void LoadValue(zpError& rError, uint16_t& rSelected) = 0;
};

class zinSingleRadioButtonControlFacadeImpl : public zinSingleRadioButtonControlFacade {
public:
    explicit zinSingleRadioButtonControlFacadeImpl(zinSingleRadioButtonControl* control) noexcept
        : mControl(control)
    {
    }
    ~zinSingleRadioButtonControlFacadeImpl() override;
    zhbTextBlock* GetTitleTextBlock() const override;
    void GetGroupId(zpError& rError, zpString& rText) const override;
    void LoadValue(zpError& rError, uint16_t& rSelected) override;

private:
    zinSingleRadioButtonControl* mControl;
};

// Describes the condition attached to a panel: which control is watched, how its value is compared
// and with what. The caller evaluates it; this interface just supplies the parts.
class zinTogglePanelControlFacade {
public:
    virtual ~zinTogglePanelControlFacade();
    virtual uint32_t GetCompareOperator() const = 0;
    virtual uint16_t GetCompareValue() const = 0;
    // The control's own flag, passed on without being reduced to 0 or 1, so test it for nonzero.
    virtual uint16_t IsShowHide() const = 0;
    // The id of the control the panel watches.
    virtual void GetTitle(zpError& rError, zpString& rText) const = 0;
};

class zinTogglePanelControlFacadeImpl : public zinTogglePanelControlFacade {
public:
    explicit zinTogglePanelControlFacadeImpl(zinTogglePanelControl* control) noexcept : mControl(control) {}
    ~zinTogglePanelControlFacadeImpl() override;
    uint32_t GetCompareOperator() const override;
    uint16_t GetCompareValue() const override;
    uint16_t IsShowHide() const override;
    void GetTitle(zpError& rError, zpString& rText) const override;

private:
    zinTogglePanelControl* mControl;
};

// Gives access to a button's settings as key and value pairs, so a new setting needs no new method
// here. The key must match in full spelling apart from case.
class zinGenericButtonControlFacade {
public:
    virtual ~zinGenericButtonControlFacade();
    // The value of the first pair whose key matches, ignoring case; empty when none does.
    virtual bool GetParameter(const zpString& rKey, zpString& rValue) const = 0;
};

class zinGenericButtonControlFacadeImpl : public zinGenericButtonControlFacade {
public:
    explicit zinGenericButtonControlFacadeImpl(zinGenericButtonControl* control) noexcept : mControl(control) {}
    ~zinGenericButtonControlFacadeImpl() override;
    bool GetParameter(const zpString& rKey, zpString& rValue) const override;

private:
    // Borrowed like the other wrapped pointers: the facade must not be used once the dialog that
    // holds the button is gone.
    zinGenericButtonControl* mControl;
};

}  // namespace Facade
