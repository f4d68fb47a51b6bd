// The facades over the runtime dialog: each answer one read or one call.
#include "Src/High/SS/InterviewDialog/ivFacade.h"

#include <new>

#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inGenBCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"

namespace Facade {

// --- the control base ---

zinControlBaseFacade::~zinControlBaseFacade() = default;
// The destructor is defaulted here and releases nothing: the wrapped control is held by a raw
// pointer, so destroying the facade leaves the control as it was. The other Impl destructors below
// work the same way.
zinControlBaseFacadeImpl::~zinControlBaseFacadeImpl() = default;

// The getters call straight through mControl without testing it, so the facade must be built over
// a non-null control that is still alive. Nothing is cached, and a later change in the control
// shows up at the next call.
uint32_t zinControlBaseFacadeImpl::GetPlacement() const { return mControl->GetPlacement(); }
uint16_t zinControlBaseFacadeImpl::GetColSpan() const { return mControl->GetColumnSpan(); }
uint16_t zinControlBaseFacadeImpl::GetWidth() const { return mControl->GetWidth(); }
uint32_t zinControlBaseFacadeImpl::GetHAlign() const { return mControl->GetHAlign(); }
uint32_t zinControlBaseFacadeImpl::GetVAlign() const { return mControl->GetVAlign(); }
void zinControlBaseFacadeImpl::GetTitle(zpError& rError, zpString& rText) const { mControl->GetTitle(rError, rText); }
// The control answers a bool, while the interface speaks uint16_t, so the answer is turned into
// exactly 1 or 0 here.
uint16_t zinControlBaseFacadeImpl::HasTitle() const { return mControl->HasTitle() ? 1 : 0; }

// Finds or makes the form behind the control's field and wraps it in a new facade. A null result
// has several causes: an error on entry or from the control, no field address, no form, or no
// memory for the wrapper. The caller has to look at rError to tell a failure from a control that
// simply has no field.
zccFormFacade* zinControlBaseFacadeImpl::GetForm(zpError& rError, uint16_t* pCreated)
{
    // This return comes before *pCreated is cleared, so a caller that enters with an error gets
    // its old value of *pCreated back.
    if (rError.IsError())
        return nullptr;
    // Cleared before the remaining early returns, so that they report 0 and not whatever the
    // caller's variable held. The pointer is optional, hence the null tests here and below.
    if (pCreated != nullptr)
        *pCreated = 0;
    // A control without a field address has no form to offer. That is not treated as a failure:
    // rError stays clear and *pCreated stays 0.
    if (mControl->GetFieldAddress() == nullptr)
        return nullptr;
    // The control finds the form, or makes it level by level and tells its process control.
    bool created = false;
    // The control reports creation through a bool, so a local takes the answer and is translated
    // to the caller's uint16_t afterwards.
    zccForm* form = mControl->GetForm(rError, &created);
    // Reported before the result is checked. If the control creates something and then fails, the
    // caller gets null together with *pCreated == 1 and so still learns that the document changed.
    if (created && pCreated != nullptr)
        *pCreated = 1;
    if (rError.IsError() || form == nullptr)
        return nullptr;
    // The nothrow form makes a failed allocation come back as null instead of an exception. rError
    // is not set in that case, and *pCreated may already be 1. Deleting the returned facade is the
    // caller's job.
    return new (std::nothrow) zccFormFacadeImpl(form);
}

// The result and both output values come from the control as they are; no default is written to
// rFieldNumber or rIndex here, so they should be read only after a successful answer.
bool zinControlBaseFacadeImpl::GetFieldNumberAndIndex(zpError& rError, uint16_t& rFieldNumber,
                                                      uint16_t& rIndex) const
{
    return mControl->GetFieldNumberAndIndex(rError, rFieldNumber, rIndex);
}

// --- the dialog description ---

zinDialogInfoFacade::~zinDialogInfoFacade() = default;
zinDialogInfoFacadeImpl::~zinDialogInfoFacadeImpl() = default;

uint16_t zinDialogInfoFacadeImpl::GetVersion() const { return mDialog->GetVersion(); }
void zinDialogInfoFacadeImpl::GetTitle(zpString& rText) const { mDialog->GetTitle(rText); }
void zinDialogInfoFacadeImpl::GetSubTitle(zpString& rText) const { mDialog->GetSubTitle(rText); }
void zinDialogInfoFacadeImpl::GetTitleGraphic(zpString& rText) const { mDialog->GetTitleGraphic(rText); }
// Passed on as the dialog gives it, unlike HasTitle of the control base, which is forced to 1 or
// 0. Test it against zero instead of comparing it with 1.
uint16_t zinDialogInfoFacadeImpl::HasTitleGraphic() const { return mDialog->HasTitleGraphic(); }
uint16_t zinDialogInfoFacadeImpl::GetControlCount() const { return mDialog->GetControlCount(); }

// Returns the runtime control itself, not a facade over it; a caller that wants the narrow
// interface has to wrap the pointer.
zinControlBase* zinDialogInfoFacadeImpl::GetControlAt(int index) const
{
    // The runtime call takes a uint16_t, so the int is checked before it is narrowed. Without
    // this, 65536 would wrap to 0 and answer the first position, and -1 would become 65535. An
    // index such as 500 in a dialog of 20 controls passes this test and is left to the dialog to
    // judge.
    if (index < 0 || index > 0xFFFF)
        return nullptr;
    return mDialog->GetControlAt(uint16_t(index));
}

uint16_t zinDialogInfoFacadeImpl::HasBackButton() const { return mDialog->GetBackFlag(); }

// --- buttons ---

zinButtonControlFacade::~zinButtonControlFacade() = default;
zinButtonControlFacadeImpl::~zinButtonControlFacadeImpl() = default;

// The outcome comes back as the return value, not through an rError parameter as in most of the
// fallible calls here, so an error the caller already holds has no influence on whether the push
// is carried out.
zpError zinButtonControlFacadeImpl::Pushed() { return mControl->Pushed(); }
uint32_t zinButtonControlFacadeImpl::GetPlacement() const { return mControl->GetPlacement(); }
uint16_t zinButtonControlFacadeImpl::GetColSpan() const { return mControl->GetColumnSpan(); }

// Only the pointers are handed on. LookUpKey takes no tables of its own, so this call belongs
// before it, and the vectors have to stay alive while the control may still read them.
void zinButtonControlFacadeImpl::SetKeyTables(const std::vector<zpString>* pNames,
                                              const std::vector<uint32_t>* pValues)
{
    mControl->SetKeyTables(pNames, pValues);
}

// GetTitle of the control yields a reference, and its address is returned, so the result is not
// null. The string is not the caller's to delete.
const zpString* zinButtonControlFacadeImpl::GetTitleText() const { return &mControl->GetTitle(); }
uint32_t zinButtonControlFacadeImpl::LookUpKey() const { return mControl->LookUpKey(); }

zinGraphicButtonControlFacade::~zinGraphicButtonControlFacade() = default;
zinGraphicButtonControlFacadeImpl::~zinGraphicButtonControlFacadeImpl() = default;

// Here the name is assigned into the caller's string, so rText stays usable independently of the
// control, in contrast to GetTitleText, which returns a pointer.
void zinGraphicButtonControlFacadeImpl::GetGraphicName(zpString& rText) const
{
    rText = mControl->GetGraphicName();
}

// --- grids ---

zinGridControlFacade::~zinGridControlFacade() = default;
zinGridControlFacadeImpl::~zinGridControlFacadeImpl() = default;

uint16_t zinGridControlFacadeImpl::GetControlCount() const { return mControl->GetControlCount(); }

zinControlBase* zinGridControlFacadeImpl::GetControlAt(int index) const
{
    // The same guard as in the dialog facade: it keeps a negative or too large int from wrapping
    // into a valid uint16_t position. The upper limit is that of the type, not the grid's control
    // count.
    if (index < 0 || index > 0xFFFF)
        return nullptr;
    return mControl->GetControlAt(uint16_t(index));
}

uint32_t zinGridControlFacadeImpl::GetPlacement() const { return mControl->GetPlacement(); }
uint16_t zinGridControlFacadeImpl::GetColSpan() const { return mControl->GetColumnSpan(); }
uint16_t zinGridControlFacadeImpl::GetWidth() const { return mControl->GetWidth(); }
bool zinGridControlFacadeImpl::GetGridName(zpString& rText) const { return mControl->GetGridName(rText); }

// --- edit texts ---

zinEditTextControlFacade::~zinEditTextControlFacade() = default;
zinEditTextControlFacadeImpl::~zinEditTextControlFacadeImpl() = default;

bool zinEditTextControlFacadeImpl::GetText(zpString& rText) const { return mControl->GetText(rText); }

bool zinEditTextControlFacadeImpl::GetReaderText(zpError& rError, zpString& rText) const
{
    return mControl->GetReaderText(rError, rText);
}

uint16_t zinEditTextControlFacadeImpl::IsTiedToField() const { return mControl->IsTiedToField() ? 1 : 0; }
uint16_t zinEditTextControlFacadeImpl::IsReadOnly() const { return mControl->GetReadOnly(); }

// rError is neither read nor set: the lookup goes ahead even when an error is pending, and a null
// answer is told by the return value alone.
zedFieldEditControl* zinEditTextControlFacadeImpl::GetFieldEditControl(zpError& rError) const
{
    (void)rError;
    return mControl->GetFieldEditModel();
}

uint32_t zinEditTextControlFacadeImpl::GetControlKind() const { return mControl->GetControlKind(); }
uint32_t zinEditTextControlFacadeImpl::GetPlacement() const { return mControl->GetPlacement(); }

// Hands the visitor the runtime control, not this facade, and returns the visitor's own answer. A
// null visitor yields 0, which a visitor may also return, so 0 alone does not prove that no visit
// took place.
int zinEditTextControlFacadeImpl::Accept(zinControlBaseVisitor* pVisitor)
{
    return pVisitor != nullptr ? pVisitor->VisitEditTextControl(*mControl) : 0;
}

zinTextEditBaseFacade::~zinTextEditBaseFacade() = default;
zinTextEditBaseFacadeImpl::~zinTextEditBaseFacadeImpl() = default;

void zinTextEditBaseFacadeImpl::LoadValue(zpError& rError, zpString& rText) { mControl->LoadValue(rError, rText); }

// Stores typed text in two steps: the text is given to the control, then the control validates and
// stores what it now holds. rText serves as input and output, so a caller that needs the original
// typing must keep a copy.
uint16_t zinTextEditBaseFacadeImpl::ValidateAndStoreValue(zpError& rError, zpString& rText)
{
    // A pending error counts as not stored. The control is not touched and rText keeps the
    // caller's text.
    if (rError.IsError())
        return 1;
    // The assignment replaces rError, which is known to be clear at this point. Any error from
    // setting the text travels into the validation call through the same variable, and the
    // read-back below still happens.
    rError = mControl->SetEnteredText(rText);
    // The result is kept in a local because the text can be read back only after validation has
    // run. Reading it earlier would give the caller the text as typed, without the reformatting.
    const uint16_t result = mControl->ValidateAndStoreValue(rError, 0);
    // The edit model may have reformatted what was typed.
    rText.Assign(mControl->GetEnteredText());
    return result;
}

// --- check boxes ---

zinCheckBoxControlFacade::~zinCheckBoxControlFacade() = default;
zinCheckBoxControlFacadeImpl::~zinCheckBoxControlFacadeImpl() = default;

bool zinCheckBoxControlFacadeImpl::GetReaderText(zpError& rError, zpString& rText) const
{
    return mControl->GetReaderText(rError, rText);
}

uint16_t zinCheckBoxControlFacadeImpl::IsTiedToField() const { return mControl->IsTiedToField() ? 1 : 0; }

// rChecked is passed by reference to the control and not preset here, so a caller should
// initialise it if it means to read it after an error.
void zinCheckBoxControlFacadeImpl::LoadValue(zpError& rError, uint16_t& rChecked)
{
    mControl->LoadValue(rError, rChecked);
}

zhbTextBlock* zinCheckBoxControlFacadeImpl::GetTitleTextBlock() const { return mControl->GetTitleBlock(); }

void zinCheckBoxControlFacadeImpl::GetTitle(zpError& rError, zpString& rText) const
{
    mControl->GetTitle(rError, rText);
}

// --- show-only kinds ---

zinHelpSummaryControlFacade::~zinHelpSummaryControlFacade() = default;
zinHelpSummaryControlFacadeImpl::~zinHelpSummaryControlFacadeImpl() = default;

zhbTextBlock* zinHelpSummaryControlFacadeImpl::GetHelpTextBlock() const { return mControl->GetHelpText(); }
// Title and style are returned as addresses of strings the control refers to, so neither is null,
// though either string may be empty. GetTitle below fills a string of the caller's instead and can
// report an error.
const zpString* zinHelpSummaryControlFacadeImpl::GetTitleText() const { return &mControl->GetSummaryTitle(); }
const zpString* zinHelpSummaryControlFacadeImpl::GetStyle() const { return &mControl->GetStyleName(); }

void zinHelpSummaryControlFacadeImpl::GetTitle(zpError& rError, zpString& rText) const
{
    mControl->GetTitle(rError, rText);
}

zinTextControlFacade::~zinTextControlFacade() = default;
zinTextControlFacadeImpl::~zinTextControlFacadeImpl() = default;
zhbTextBlock* zinTextControlFacadeImpl::GetTextBlock() const { return mControl->GetTextBlock(); }

zinSeparatorControlFacade::~zinSeparatorControlFacade() = default;
zinSeparatorControlFacadeImpl::~zinSeparatorControlFacadeImpl() = default;
const zpString* zinSeparatorControlFacadeImpl::GetStyle() const { return &mControl->GetStyleName(); }

zinSpacerControlFacade::~zinSpacerControlFacade() = default;
zinSpacerControlFacadeImpl::~zinSpacerControlFacadeImpl() = default;

zinGraphicControlFacade::~zinGraphicControlFacade() = default;
zinGraphicControlFacadeImpl::~zinGraphicControlFacadeImpl() = default;
uint16_t zinGraphicControlFacadeImpl::GetGraphicNumber() const { return mControl->GetGraphicId(); }
void zinGraphicControlFacadeImpl::GetGraphicName(zpString& rText) const { mControl->GetGraphicName(rText); }
// The kind is the control's by-name flag. It tells which of the two answers above applies, so it
// is best read before the number or the name.
uint32_t zinGraphicControlFacadeImpl::GetGraphicKind() const { return mControl->GetByNameFlag(); }

// --- lists ---

zinListItemsFacade::~zinListItemsFacade() = default;
zinListItemsFacadeImpl::~zinListItemsFacadeImpl() = default;

bool zinListItemsFacadeImpl::GetReaderText(zpError& rError, zpString& rText) const
{
    return mList->GetReaderText(rError, rText);
}

uint16_t zinListItemsFacadeImpl::IsTiedToField() const { return mList->IsTiedToField() ? 1 : 0; }

// Entries already in rItems stay in place. With 2 entries in the vector and 3 items in the list,
// the copies land at positions 2 to 4, so a caller that wants vector positions to equal list
// positions must pass an empty vector.
uint16_t zinListItemsFacadeImpl::GetItems(zpError& rError, std::vector<std::unique_ptr<zpBase>>& rItems)
{
    return mList->GetItems(rError, rItems);
}

// Despite the name, the item is chosen by its index, not by its text.
void zinListItemsFacadeImpl::SelectString(zpError& rError, uint16_t index) { mList->SelectString(rError, index); }

// Checks rError itself before asking the list, so a pending error gives the same answer as an
// empty selection. Only rError tells the two apart.
uint16_t zinListItemsFacadeImpl::GetCurrentSelection(zpError& rError)
{
    if (rError.IsError())
        return zinListControlBase::kNoSelection;
    return mList->GetCurrentSelection(rError);
}

void zinListItemsFacadeImpl::GetTitle(zpError& rError, zpString& rText) const { mList->GetTitle(rError, rText); }

zinPopupControlFacade::~zinPopupControlFacade() = default;
// Turning the popup pointer into a pointer to the list base needs the full class definition, which
// the header only declares by name. That is why this constructor and the two like it below are
// defined here and not inline.
zinPopupControlFacadeImpl::zinPopupControlFacadeImpl(zinPopupControl* control) noexcept
    : zinListItemsFacadeImpl(control)
{
}
zinPopupControlFacadeImpl::~zinPopupControlFacadeImpl() = default;

zinListControlFacade::~zinListControlFacade() = default;
// The same object is kept twice: as its list base in the shared part and as its own type in
// mControl, which GetHeight needs. Both must go on naming one control.
zinListControlFacadeImpl::zinListControlFacadeImpl(zinListControl* control) noexcept
    : zinListItemsFacadeImpl(control), mControl(control)
{
}
zinListControlFacadeImpl::~zinListControlFacadeImpl() = default;
// The height is counted in visible lines of text, not in pixels.
uint16_t zinListControlFacadeImpl::GetHeight() const { return mControl->GetVisibleLines(); }

zinRadioButtonControlFacade::~zinRadioButtonControlFacade() = default;
zinRadioButtonControlFacadeImpl::zinRadioButtonControlFacadeImpl(zinRadioButtonControl* control) noexcept
    : zinListItemsFacadeImpl(control), mControl(control)
{
}
zinRadioButtonControlFacadeImpl::~zinRadioButtonControlFacadeImpl() = default;
uint16_t zinRadioButtonControlFacadeImpl::IsVertical() const { return mControl->GetVerticalLayout(); }
// The kind decides what GetItems puts in the vector: for kind 6 the entries are text blocks,
// otherwise strings. Check it before casting an entry.
uint32_t zinRadioButtonControlFacadeImpl::GetItemKind() const { return mControl->GetListKind(); }

// --- the card edit, toggles, single radio buttons and generic buttons ---

zinCCEditControlFacade::~zinCCEditControlFacade() = default;
zinCCEditControlFacadeImpl::~zinCCEditControlFacadeImpl() = default;

bool zinCCEditControlFacadeImpl::GetReaderText(zpError& rError, zpString& rText) const
{
    return mControl->GetReaderText(rError, rText);
}

// As with the edit text facade, rError is left as it came, and a control without an edit model is
// reported by null alone.
zedFieldEditControl* zinCCEditControlFacadeImpl::GetFieldEditControl(zpError& rError) const
{
    (void)rError;
    return mControl->GetFieldEditModel();
}

uint16_t zinCCEditControlFacadeImpl::IsTiedToField() const { return mControl->IsTiedToField() ? 1 : 0; }

zinToggleButtonControlFacade::~zinToggleButtonControlFacade() = default;
zinToggleButtonControlFacadeImpl::~zinToggleButtonControlFacadeImpl() = default;

// Both titles can be read at any time. The facade does not know whether the toggle is open, so
// picking the one that fits the state is up to the caller.
zhbTextBlock* zinToggleButtonControlFacadeImpl::GetCollapsedTitleTextBlock() const
{
    return mControl->GetCollapsedTitle();
}

zhbTextBlock* zinToggleButtonControlFacadeImpl::GetExpandedTitleTextBlock() const
{
    return mControl->GetExpandedTitle();
}

zinSingleRadioButtonControlFacade::~zinSingleRadioButtonControlFacade() = default;
zinSingleRadioButtonControlFacadeImpl::~zinSingleRadioButtonControlFacadeImpl() = default;

zhbTextBlock* zinSingleRadioButtonControlFacadeImpl::GetTitleTextBlock() const { return mControl->GetLabelBlock(); }

// The control's call has no error parameter, so rError passes through unchanged and an earlier
// error does not stop rText from being handed on.
void zinSingleRadioButtonControlFacadeImpl::GetGroupId(zpError& rError, zpString& rText) const
{
    (void)rError;
    mControl->GetGroupID(rText);
}

void zinSingleRadioButtonControlFacadeImpl::LoadValue(zpError& rError, uint16_t& rSelected)
{
    mControl->LoadValue(rError, rSelected);
}

zinTogglePanelControlFacade::~zinTogglePanelControlFacade() = default;
zinTogglePanelControlFacadeImpl::~zinTogglePanelControlFacadeImpl() = default;

// The operator and the value are only reported. Comparing them with the watched control's state is
// not done here.
uint32_t zinTogglePanelControlFacadeImpl::GetCompareOperator() const { return mControl->GetCompareOperator(); }
uint16_t zinTogglePanelControlFacadeImpl::GetCompareValue() const { return mControl->GetCompareValue(); }
uint16_t zinTogglePanelControlFacadeImpl::IsShowHide() const { return mControl->GetShowHideFlag(); }

void zinTogglePanelControlFacadeImpl::GetTitle(zpError& rError, zpString& rText) const
{
    mControl->GetTitle(rError, rText);
}

zinGenericButtonControlFacade::~zinGenericButtonControlFacade() = default;
zinGenericButtonControlFacadeImpl::~zinGenericButtonControlFacadeImpl() = default;

// The control takes the key as raw text, so the pointer from GetText is used just for the length
// of this call, while rKey is certainly alive.
bool zinGenericButtonControlFacadeImpl::GetParameter(const zpString& rKey, zpString& rValue) const
{
    return mControl->GetParameter(rKey.GetText(), rValue);
}

}  // namespace Facade
