// The Interview controls over the runtime ones: buttons, edit texts, check boxes, choices, displays.

#include "Src/High/SS/InterviewDialog/ivCtrl.h"

#include <cctype>
#include <memory>
#include <type_traits>

#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edFECFac.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inGenBCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"

namespace Interview {

namespace {

// The common part with the control's bound form, when it has one.
ControlImpl* MakeCommon(zinControlBase* control, const std::string& computedId, bool withForm)
{
    // The case of a bar button that has no runtime control: the common part then has an id and no
    // facade.
    if (control == nullptr)
        return new ControlImpl(computedId, nullptr);
    Form* form = nullptr;
    if (withForm) {
        // This facade on the stack serves only the search for the form; the common part gets a
        // separate one on the heap.
        Facade::zinControlBaseFacadeImpl base(control);
        form = CreateFormForControl(&base);
    }
    return new ControlImpl(computedId, new Facade::zinControlBaseFacadeImpl(control), form);
}

// A formatted text of the control's own: without a form set, value references stay unresolved
// and the literal runs still come.
void Format(zhbTextBlock* block, Facade::zccFormSetFacade* formSet, std::vector<TextRun*>& runs)
{
    // The runs are appended through the pointer to the caller's vector. Nothing is cached, so each
    // call formats the block again.
    TextBlockToTextFormatterVisitorImpl().Convert(block, formSet, &runs);
}

}  // namespace

EditTextControl::~EditTextControl() = default;
CreditCardEditTextControl::~CreditCardEditTextControl() = default;
CheckBoxControl::~CheckBoxControl() = default;
SingleRadioButtonControl::~SingleRadioButtonControl() = default;
RadioButtonsControl::~RadioButtonsControl() = default;
PopupControl::~PopupControl() = default;
ListControl::~ListControl() = default;
TextControl::~TextControl() = default;
GraphicControl::~GraphicControl() = default;
SeparatorControl::~SeparatorControl() = default;
SpacerControl::~SpacerControl() = default;
HelpSummaryControl::~HelpSummaryControl() = default;

// --- buttons ---

const std::vector<zpString>& ButtonControlImpl::StyleNames()
{
    // The position in this list is the number GetType returns and GetStyle switches on, so a name
    // inserted in the middle would shift the styles of those after it. The list is static because
    // runtime buttons are handed its address, which must stay valid after the constructor.
    static const std::vector<zpString> kNames = {
        zpString("FORWARD"),  zpString("LARGELINK"), zpString("LARGEBOLDLINK"),        zpString("SMALLLINK"),
        zpString("SMALLBOLDLINK"), zpString("SMALL"), zpString("GUIDEME"),             zpString("EXPERT"),
        zpString("ANALYZER"), zpString("AQUA"),      zpString("BUTTON_GUIDEME_SMALL"), zpString("BUTTON_GUIDEME_LARGE"),
        zpString("LANDINGTABLESTART"), zpString("LANDINGTABLEUPDATE")};
    return kNames;
}

ButtonControlImpl::ButtonControlImpl(ControlImpl* common, Facade::zinButtonControlFacade* button, int32_t kind)
    : ForwardingControlOf(common), mButton(button), mKind(kind)
{
    // The runtime button keeps the list only to answer this button's style index.
    if (mButton != nullptr)
        mButton->SetKeyTables(&StyleNames(), nullptr);
}

ButtonControlImpl::~ButtonControlImpl() { delete mButton; }

// A button without a runtime control can't be pushed and reports false, the same answer as a push
// that ended in an error.
bool ButtonControlImpl::Push()
{
    if (mButton == nullptr)
        return false;
    return mButton->Pushed().IsOK();
}

// 0 is also the index of the first name, so the result alone does not tell a missing runtime
// button from one keyed FORWARD.
int32_t ButtonControlImpl::GetType() const { return mButton != nullptr ? int32_t(mButton->LookUpKey()) : 0; }

std::string ButtonControlImpl::GetTitle() const
{
    // A runtime button decides the title even when it has none: a null title gives an empty string
    // and never falls through to the texts below.
    if (mButton != nullptr) {
        const zpString* title = mButton->GetTitleText();
        return title != nullptr ? std::string(title->GetText()) : std::string();
    }
    // Reached only without a runtime button. Kinds not listed, Back (1) among them, have no text
    // of their own and give an empty title.
    switch (mKind) {
    case 2: return "Skip the rest of this review";
    case 3: return "Print";
    case 5: return "Continue";
    case 6: return "Download State";
    default: return {};
    }
}

int32_t ButtonControlImpl::GetStyle() const
{
    // Maps the index in StyleNames to a style number; several names may share one. For example,
    // SMALL, GUIDEME, EXPERT and ANALYZER are indexes 5 to 8 and all give 1, while AQUA, index 9,
    // gives 6. An index with no case here gives 0, as FORWARD does.
    switch (GetType()) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: case 6: case 7: case 8: return 1;
    case 9: return 6;
    case 10: return 7;
    case 11: case 12: return 8;
    default: return 0;
    }
}

// With a null button both the common part and the kind facade go without a runtime control, and
// the kind alone decides what the button shows.
ButtonControlImpl* CreateButtonControl(zinButtonControl* button, const std::string& computedId, int32_t kind)
{
    return new ButtonControlImpl(MakeCommon(button, computedId, false),
                                 button != nullptr ? new Facade::zinButtonControlFacadeImpl(button) : nullptr, kind);
}

// --- edit texts ---

namespace {

// The attributes of the field edit model as it stands: a store that makes the field's form
// builds the model anew, so no model is kept between calls. A credit-card edit takes its model
// whatever it is bound to; an edit text only when it is tied to a field.
template <class Edit, class R>
R AskAttributes(const Edit& edit, R (EditAttributes::*op)() const)
{
    // Errors met while fetching the model end here; the caller sees only what the attributes
    // answer.
    zpError e(0);
    constexpr bool kAnyBinding = std::is_same_v<Edit, Facade::zinCCEditControlFacade>;
    // For the card edit the constant is true and IsTiedToField is not asked. An edit text that is
    // not tied to a field gets a null model, and so a null facade below.
    zedFieldEditControl* model = kAnyBinding || edit.IsTiedToField() ? edit.GetFieldEditControl(e) : nullptr;
    // Declared before the attributes because they are given its raw pointer: locals are destroyed
    // in reverse order, so the facade outlives them.
    std::unique_ptr<Facade::zedFieldEditControlFacade> field(
        model != nullptr ? new Facade::zedFieldEditControlFacadeImpl(model) : nullptr);
    const EditAttributesImpl attributes(field.get(), true);
    // A call through a member pointer is still virtual, so naming the method of the EditAttributes
    // base runs the override in EditAttributesImpl.
    return (attributes.*op)();
}

}  // namespace

EditTextControlImpl::EditTextControlImpl(ControlImpl* common, Facade::zinEditTextControlFacade* edit,
                                         TextValue* value)
    : ForwardingControlOf(common), mEdit(edit), mValue(value)
{
}

// Frees the text value and the edit facade, both taken over in the constructor.
EditTextControlImpl::~EditTextControlImpl()
{
    delete mValue;
    delete mEdit;
}

// This and the five queries below each fetch the model afresh, so two calls in a row may be
// answered by different models if a value was stored in between.
std::string EditTextControlImpl::GetMaxValue() const { return AskAttributes(*mEdit, &EditAttributes::GetMaxValue); }
std::string EditTextControlImpl::GetMinValue() const { return AskAttributes(*mEdit, &EditAttributes::GetMinValue); }
uint16_t EditTextControlImpl::GetMaxLength() const { return AskAttributes(*mEdit, &EditAttributes::GetMaxLength); }
uint8_t EditTextControlImpl::GetType() const { return AskAttributes(*mEdit, &EditAttributes::GetType); }
uint8_t EditTextControlImpl::GetSubType() const { return AskAttributes(*mEdit, &EditAttributes::GetSubType); }
bool EditTextControlImpl::IsTaintable() const { return AskAttributes(*mEdit, &EditAttributes::IsTaintable); }

std::string EditTextControlImpl::GetReaderText() const
{
    zpError e(0);
    zpString text;
    // The text counts only when the facade reports success; otherwise the result is empty,
    // whatever was written to the string.
    return mEdit->GetReaderText(e, text) ? std::string(text.GetText()) : std::string();
}

bool EditTextControlImpl::IsTiedToField() const { return mEdit->IsTiedToField() != 0; }
bool EditTextControlImpl::IsReadOnly() const { return mEdit->IsReadOnly() != 0; }

std::string EditTextControlImpl::GetStyle() const
{
    zpString text;
    // The edit's text is fetched only once it is known to be read-only. An editable one gives an
    // empty style, as does a text that can't be read.
    if (IsReadOnly() && mEdit->GetText(text))
        return text.GetText();
    return {};
}

EditTextControlImpl* CreateEditTextControl(zinEditTextControl* edit, const std::string& computedId)
{
    // The common part is made with the bound form. The visitor passes the address of a control it
    // holds by reference, so edit is not null on that path; the query methods use the facade
    // without a test and depend on this.
    return new EditTextControlImpl(MakeCommon(edit, computedId, true), new Facade::zinEditTextControlFacadeImpl(edit),
                                   CreateTextValue(edit));
}

// --- check boxes ---

CheckBoxControlImpl::~CheckBoxControlImpl() { delete mBox; }

std::string CheckBoxControlImpl::GetReaderText() const
{
    zpError e(0);
    zpString text;
    return mBox->GetReaderText(e, text) ? std::string(text.GetText()) : std::string();
}

bool CheckBoxControlImpl::IsTiedToField() const { return mBox->IsTiedToField() != 0; }

bool CheckBoxControlImpl::GetInitialValue() const
{
    zpError e(0);
    uint16_t checked = 0;
    // The box is loaded from what it is bound to at the time of the call, so the answer follows
    // later changes rather than being fixed at construction.
    mBox->LoadValue(e, checked);
    // Both parts matter: the status guards against a value written before a failure, and any
    // nonzero number counts as checked.
    return e.IsOK() && checked != 0;
}

CheckBoxControlImpl* CreateCheckBoxControl(zinCheckBoxControl* box, const std::string& computedId,
                                           Facade::zccFormSetFacade* formSet)
{
    // The form set's facade is only kept for formatting the title; the dialog visitor passes the
    // same pointer to many controls.
    return new CheckBoxControlImpl(MakeCommon(box, computedId, true), new Facade::zinCheckBoxControlFacadeImpl(box),
                                   formSet);
}

// --- popups, lists and radio groups ---

namespace {

// What the popup, list and radio-button facades answer alike.

std::string ReaderTextOf(const Facade::zinListItemsFacade* items)
{
    // A null facade is accepted here and in the helpers below, because the list kinds may be made
    // without a runtime control.
    zpError e(0);
    zpString text;
    return items != nullptr && items->GetReaderText(e, text) ? std::string(text.GetText()) : std::string();
}

bool TiedToField(const Facade::zinListItemsFacade* items) { return items != nullptr && items->IsTiedToField() != 0; }

// Appends and does not clear, so texts already in the vector stay in front. The items are
// temporary objects owned by the local vector, which is why their characters are copied into
// strings.
void AppendItemTexts(Facade::zinListItemsFacade& list, std::vector<std::string>& texts)
{
    zpError e(0);
    std::vector<std::unique_ptr<zpBase>> items;
    list.GetItems(e, items);
    for (const auto& item : items) {
        // An item is either a formatted block, which is flattened to plain text, or a plain
        // string. The type is found at run time, as the list hands out base pointers.
        if (auto* block = dynamic_cast<zhbTextBlock*>(item.get()))
            texts.emplace_back(zinListControlBase::GetBlockText(e, *block).GetText());
        else if (auto* text = dynamic_cast<zpString*>(item.get()))
            texts.emplace_back(text->GetText());
    }
}

// 65535 without a selection.
uint16_t SelectionOf(Facade::zinListItemsFacade* items)
{
    // A missing facade reads the same as a list with nothing selected.
    if (items == nullptr)
        return 65535;
    zpError e(0);
    return items->GetCurrentSelection(e);
}

// Turns the marker for no selection into 0, which is also the index of the first item. Code that
// has to tell the two apart must ask SelectionOf.
int32_t ValueOf(Facade::zinListItemsFacade* items)
{
    const uint16_t selected = SelectionOf(items);
    return selected == 65535 ? 0 : selected;
}

// The runtime list refuses an index past its items; one outside 16 bits must not wrap onto
// another item. Errors are dropped.
void SelectItem(Facade::zinListItemsFacade* items, int32_t index)
{
    // The accepted range is 0 to 65535. Without the test, 65536 would be cut to 0 and select the
    // first item, and -1 would turn into 65535.
    if (items == nullptr || index < 0 || index > 0xFFFF)
        return;
    zpError e(0);
    items->SelectString(e, static_cast<uint16_t>(index));
}

std::string BoundControlIdOf(const Facade::zinListItemsFacade* items)
{
    if (items == nullptr)
        return {};
    zpError e(0);
    zpString text;
    items->GetTitle(e, text);
    // A title read with an error is dropped, so the caller gets either the whole id or an empty
    // one.
    return e.IsOK() ? std::string(text.GetText()) : std::string();
}

}  // namespace

// The facade belongs to the control and goes with it. The helpers above take the base facade, so
// these templates stay thin and add no logic per kind.
template <class Kind, class KindFacade>
ListItemsControlOf<Kind, KindFacade>::~ListItemsControlOf()
{
    delete mItems;
}

template <class Kind, class KindFacade>
std::string ListItemsControlOf<Kind, KindFacade>::GetReaderText() const
{
    return ReaderTextOf(mItems);
}

template <class Kind, class KindFacade>
bool ListItemsControlOf<Kind, KindFacade>::IsTiedToField() const
{
    return TiedToField(mItems);
}

template <class Kind, class KindFacade>
void ListItemsControlOf<Kind, KindFacade>::GetItems(std::vector<std::string>& items) const
{
    // Without a facade the vector is left as it came.
    if (mItems != nullptr)
        AppendItemTexts(*mItems, items);
}

template <class Kind, class KindFacade>
int32_t ListItemsControlOf<Kind, KindFacade>::GetValue() const
{
    return ValueOf(mItems);
}

template <class Kind, class KindFacade>
std::string ListItemsControlOf<Kind, KindFacade>::GetBoundControlId() const
{
    return BoundControlIdOf(mItems);
}

// The members are defined in this source file, so other sources can link only to the instances
// named here. A further kind built on the template needs a line of its own.
template class ListItemsControlOf<PopupControl, Facade::zinPopupControlFacade>;
template class ListItemsControlOf<ListControl, Facade::zinListControlFacade>;

PopupControlImpl* CreatePopupControl(zinPopupControl* popup, const std::string& computedId)
{
    // Made without the bound form, as lists and radio groups are; the control is tied to its
    // target by the id from GetBoundControlId.
    return new PopupControlImpl(MakeCommon(popup, computedId, false),
                                popup != nullptr ? new Facade::zinPopupControlFacadeImpl(popup) : nullptr);
}

// The index is checked in SelectItem and a refusal is silent; a caller who needs to know must read
// the value back.
void ListControlImpl::SetValue(int32_t index) { SelectItem(mItems, index); }
int32_t ListControlImpl::GetHeight() const { return mItems != nullptr ? mItems->GetHeight() : 0; }
// Unlike GetValue this keeps 65535, so a list with nothing selected can be told from one on its
// first item. It reads the selection at the time of the call.
int32_t ListControlImpl::GetInitialValue() const { return SelectionOf(mItems); }

ListControlImpl* CreateListControl(zinListControl* list, const std::string& computedId)
{
    return new ListControlImpl(MakeCommon(list, computedId, false),
                               list != nullptr ? new Facade::zinListControlFacadeImpl(list) : nullptr);
}

// Only the radio facade is deleted here; the form set's facade was handed in for use and is not
// freed.
RadioButtonsControlImpl::~RadioButtonsControlImpl() { delete mRadio; }

// Adds one vector of runs for each item. The vectors and the runs in them are raw pointers that
// the caller has to free.
void RadioButtonsControlImpl::GetButtonTitles(std::vector<std::vector<TextRun*>*>& titles) const
{
    if (mRadio == nullptr)
        return;
    zpError e(0);
    std::vector<std::unique_ptr<zpBase>> items;
    mRadio->GetItems(e, items);
    // An item that is neither a block nor a string still gets an empty title. That keeps the
    // position of each title equal to the item's index, which SetSelectedItem expects.
    for (const auto& item : items) {
        auto title = std::make_unique<std::vector<TextRun*>>();
        // A block is formatted with the form set, so values it refers to can be filled in; a plain
        // string becomes a single run.
        if (auto* block = dynamic_cast<zhbTextBlock*>(item.get()))
            TextBlockToTextFormatterVisitorImpl().Convert(block, mFormSet, title.get());
        else if (auto* text = dynamic_cast<zpString*>(item.get()))
            title->push_back(new TextRunImpl(text->GetText(), {}, 0, false));
        titles.push_back(title.release());
    }
}

int32_t RadioButtonsControlImpl::GetSelectedItem()
{
    // Asking can change the runtime control, which is why the method is not const. With nothing
    // selected, index 0 is selected and then read back, giving 0. If that selection is refused, as
    // in a group with no items, the marker remains and ValueOf still gives 0.
    if (SelectionOf(mRadio) == 65535)
        SelectItem(mRadio, 0);
    return ValueOf(mRadio);
}

// An index outside 16 bits is ignored and the earlier selection stays.
void RadioButtonsControlImpl::SetSelectedItem(int32_t index) { SelectItem(mRadio, index); }

// The way to look without touching: it selects nothing and gives 65535 when no button is chosen.
uint16_t RadioButtonsControlImpl::GetCurrentSelection() const { return SelectionOf(mRadio); }

bool RadioButtonsControlImpl::IsVertical() const { return mRadio != nullptr && mRadio->IsVertical() != 0; }

RadioButtonsControlImpl* CreateRadioButtonsControl(zinRadioButtonControl* radio, const std::string& computedId,
                                                   Facade::zccFormSetFacade* formSet)
{
    return new RadioButtonsControlImpl(MakeCommon(radio, computedId, false),
                                       radio != nullptr ? new Facade::zinRadioButtonControlFacadeImpl(radio) : nullptr,
                                       formSet);
}

zhbTextBlock* CheckBoxControlImpl::GetTitleTextBlock() const { return mBox->GetTitleTextBlock(); }

// The title is formatted on each call and appended to the runs the caller passes in.
void CheckBoxControlImpl::GetTitle(std::vector<TextRun*>& runs) const
{
    Format(GetTitleTextBlock(), mFormSet, runs);
}

std::string CheckBoxControlImpl::GetBoundControlId() const
{
    zpError e(0);
    zpString text;
    // The id is read as the box's title and is given only when the read succeeded; an error gives
    // an empty id.
    mBox->GetTitle(e, text);
    return e.IsOK() ? std::string(text.GetText()) : std::string();
}

// --- texts, graphics, separators, spacers, help summaries ---

namespace {
// Turns an optional text into a string, so that a missing style or title reads as empty and
// callers need no null test.
std::string TextOf(const zpString* text) { return text != nullptr ? std::string(text->GetText()) : std::string(); }
}  // namespace

TextControlImpl::~TextControlImpl() { delete mText; }

// The block still belongs to the runtime side; this only passes the pointer on, and it is null
// without a facade.
zhbTextBlock* TextControlImpl::GetTextBlock() const { return mText != nullptr ? mText->GetTextBlock() : nullptr; }

void TextControlImpl::GetTextValue(std::vector<TextRun*>& runs) const
{
    Format(GetTextBlock(), mFormSet, runs);
}

// Made without a form. The form set's facade is passed along for the value references in the text.
TextControlImpl* CreateTextControl(zinTextControl* text, const std::string& computedId,
                                   Facade::zccFormSetFacade* formSet)
{
    return new TextControlImpl(MakeCommon(text, computedId, false),
                               text != nullptr ? new Facade::zinTextControlFacadeImpl(text) : nullptr, formSet);
}

GraphicControlImpl::~GraphicControlImpl() { delete mGraphic; }

std::string GraphicControlImpl::GetGraphicName() const
{
    if (mGraphic == nullptr)
        return {};
    std::string name;
    // 0 means the graphic is known by number and 1 by name, so the name is asked for only in the
    // second case.
    const uint32_t byName = mGraphic->GetGraphicKind();
    if (byName == 0) {
        name = std::to_string(mGraphic->GetGraphicNumber());
    } else if (byName == 1) {
        zpString text;
        mGraphic->GetGraphicName(text);
        name = text.GetText();
    }
    // A dot anywhere counts as an extension. Number 12 becomes "12.png" and "logo" becomes
    // "logo.png", while "logo.gif" stays as it is.
    if (name.find('.') == std::string::npos)
        name += ".png";
    return name;
}

GraphicControlImpl* CreateGraphicControl(zinGraphicControl* graphic, const std::string& computedId)
{
    return new GraphicControlImpl(MakeCommon(graphic, computedId, false),
                                  graphic != nullptr ? new Facade::zinGraphicControlFacadeImpl(graphic) : nullptr);
}

SeparatorControlImpl::~SeparatorControlImpl() { delete mSeparator; }

std::string SeparatorControlImpl::GetStyle() const
{
    // Empty both without a facade and when the separator has no style.
    return mSeparator != nullptr ? TextOf(mSeparator->GetStyle()) : std::string();
}

SeparatorControlImpl* CreateSeparatorControl(zinSeparatorControl* separator, const std::string& computedId)
{
    return new SeparatorControlImpl(
        MakeCommon(separator, computedId, false),
        separator != nullptr ? new Facade::zinSeparatorControlFacadeImpl(separator) : nullptr);
}

SpacerControlImpl::~SpacerControlImpl() { delete mSpacer; }

// A spacer adds nothing but its kind; its size and place come from the common part.
SpacerControlImpl* CreateSpacerControl(zinSpacerControl* spacer, const std::string& computedId)
{
    return new SpacerControlImpl(MakeCommon(spacer, computedId, false),
                                 spacer != nullptr ? new Facade::zinSpacerControlFacadeImpl(spacer) : nullptr);
}

HelpSummaryControlImpl::~HelpSummaryControlImpl() { delete mSummary; }

// May be null, and GetHelpText then hands that null on to the formatter.
zhbTextBlock* HelpSummaryControlImpl::GetHelpTextBlock() const
{
    return mSummary != nullptr ? mSummary->GetHelpTextBlock() : nullptr;
}

void HelpSummaryControlImpl::GetHelpText(std::vector<TextRun*>& runs) const
{
    Format(GetHelpTextBlock(), mFormSet, runs);
}

std::string HelpSummaryControlImpl::GetTitle() const
{
    return mSummary != nullptr ? TextOf(mSummary->GetTitleText()) : std::string();
}

std::string HelpSummaryControlImpl::GetStyle() const
{
    return mSummary != nullptr ? TextOf(mSummary->GetStyle()) : std::string();
}

// Of the display kinds only the help summary asks for the form it stands on.
HelpSummaryControlImpl* CreateHelpSummaryControl(zinHelpSummaryControl* summary, const std::string& computedId,
                                                 Facade::zccFormSetFacade* formSet)
{
    return new HelpSummaryControlImpl(MakeCommon(summary, computedId, true),
                                      summary != nullptr ? new Facade::zinHelpSummaryControlFacadeImpl(summary)
                                                         : nullptr,
                                      formSet);
}

// --- generic and graphic buttons ---

GenericButtonControlImpl::GenericButtonControlImpl(Facade::zinGenericButtonControlFacade* generic,
                                                   ButtonControl* button) noexcept
    : WrappingButtonControlOf(button), mGeneric(generic)
{
}

// Frees only the facade of the generic part; the wrapped button was given to the base class.
GenericButtonControlImpl::~GenericButtonControlImpl() { delete mGeneric; }


std::string GenericButtonControlImpl::GetTextValue()
{
    if (mGeneric == nullptr)
        return {};
    zpString value;
    mGeneric->GetParameter(zpString(""), value);
    return value.GetText();
}

// The id has no name because it isn't needed: the wrapped button was made with it already, and the
// visitors pass that button's own id back in.
GenericButtonControlImpl* CreateGenericButtonControl(zinGenericButtonControl* button, const std::string&,
                                                     ButtonControl* wrapped)
{
    return new GenericButtonControlImpl(
        button != nullptr ? new Facade::zinGenericButtonControlFacadeImpl(button) : nullptr, wrapped);
}

// The button's common behaviour comes from the wrapped button through the base class; this class
// adds the picture's name.
GraphicButtonControlImpl::GraphicButtonControlImpl(Facade::zinGraphicButtonControlFacade* graphic,
                                                   ButtonControl* button) noexcept
    : WrappingButtonControlOf(button), mGraphic(graphic)
{
}

GraphicButtonControlImpl::~GraphicButtonControlImpl() { delete mGraphic; }


std::string GraphicButtonControlImpl::GetGraphicName() const
{
    if (mGraphic == nullptr)
        return {};
    zpString text;
    mGraphic->GetGraphicName(text);
    std::string name = text.GetText();
    // The name is folded to lower case, so "Start.PNG" gives "start.png". The cast is needed
    // because tolower is undefined for negative values, which a plain char above 127 may be.
    // Unlike the graphic control, no extension is added.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

GraphicButtonControlImpl* CreateGraphicButtonControl(zinGraphicButtonControl* button, const std::string&,
                                                     ButtonControl* wrapped)
{
    return new GraphicButtonControlImpl(
        button != nullptr ? new Facade::zinGraphicButtonControlFacadeImpl(button) : nullptr, wrapped);
}

// --- the card edit ---

namespace {
// Keeps the ASCII digits in order and drops everything else, so numbers typed with spaces or
// dashes compare equal to the bare ones: "12-34 5" gives "12345".
std::string DigitsOf(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}
}  // namespace

// The mask is as long as the number has digits, not characters. "1234 5678 9012 3456" has 16
// digits and gives twelve stars and "3456". With four digits or fewer nothing is shown: "1234"
// gives "****". A text without digits gives an empty mask.
std::string MaskCardNumber(const std::string& number)
{
    const std::string digits = DigitsOf(number);
    std::string masked(digits.size(), '*');
    // The guard keeps the subtraction from wrapping below zero and leaves short numbers fully
    // starred.
    if (digits.size() > 4)
        masked.replace(digits.size() - 4, 4, digits, digits.size() - 4, 4);
    return masked;
}

CreditCardEditTextControlImpl::CreditCardEditTextControlImpl(ControlImpl* common, Facade::zinCCEditControlFacade* edit,
                                                             TextValue* value)
    : ForwardingControlOf(common), mEdit(edit), mValue(value)
{
}

// Frees the value and the edit facade, both taken over in the constructor.
CreditCardEditTextControlImpl::~CreditCardEditTextControlImpl()
{
    delete mValue;
    delete mEdit;
}

// This and the queries below use the same helper as edit texts, but the card facade's type makes
// it fetch the model even when the edit is not tied to a field.
std::string CreditCardEditTextControlImpl::GetMaxValue() const
{
    return AskAttributes(*mEdit, &EditAttributes::GetMaxValue);
}
std::string CreditCardEditTextControlImpl::GetMinValue() const
{
    return AskAttributes(*mEdit, &EditAttributes::GetMinValue);
}
uint16_t CreditCardEditTextControlImpl::GetMaxLength() const
{
    return AskAttributes(*mEdit, &EditAttributes::GetMaxLength);
}
uint8_t CreditCardEditTextControlImpl::GetType() const { return AskAttributes(*mEdit, &EditAttributes::GetType); }
uint8_t CreditCardEditTextControlImpl::GetSubType() const
{
    return AskAttributes(*mEdit, &EditAttributes::GetSubType);
}
bool CreditCardEditTextControlImpl::IsTaintable() const
{
    return AskAttributes(*mEdit, &EditAttributes::IsTaintable);
}

std::string CreditCardEditTextControlImpl::SetTextValue(const std::string& text)
{
    const std::string held = mValue->GetTextValue();
    // The mask coming back unchanged means that nothing was typed. Storing it would replace the
    // number with stars: with "123456789012" held, the entry "********9012" is returned and the
    // field is not touched.
    if (!held.empty() && text == MaskCardNumber(held))
        return text;
    mValue->SetTextValue(text);
    // Read back: an entry the editor refused leaves the field as it was.
    const std::string now = mValue->GetTextValue();
    // Only digits are compared, so an editor that adds or drops separators still counts as having
    // taken the entry. If "abc" is refused and the field stays empty, the digits on both sides are
    // empty; the second test sees the difference, and the empty mask comes back. A refused number
    // gives the mask of the one still held.
    return DigitsOf(now) == DigitsOf(text) && now.empty() == text.empty() ? text : MaskCardNumber(now);
}

std::string CreditCardEditTextControlImpl::GetReaderText() const
{
    zpError e(0);
    zpString text;
    return mEdit->GetReaderText(e, text) ? std::string(text.GetText()) : std::string();
}

bool CreditCardEditTextControlImpl::IsTiedToField() const { return mEdit->IsTiedToField() != 0; }

CreditCardEditTextControlImpl* CreateCreditCardEditTextControl(zinCCEditControl* edit, const std::string& computedId)
{
    // Takes the bound form as edit texts do, and its value object is made from the runtime edit by
    // the same function.
    return new CreditCardEditTextControlImpl(MakeCommon(edit, computedId, true),
                                             new Facade::zinCCEditControlFacadeImpl(edit), CreateTextValue(edit));
}

// --- single radio buttons ---

SingleRadioButtonControlImpl::~SingleRadioButtonControlImpl() { delete mRadio; }

zhbTextBlock* SingleRadioButtonControlImpl::GetTitleTextBlock() const { return mRadio->GetTitleTextBlock(); }

void SingleRadioButtonControlImpl::GetTitle(std::vector<TextRun*>& runs) const
{
    // A formatted title, as with the check box: the runs are added to the caller's vector.
    Format(GetTitleTextBlock(), mFormSet, runs);
}

std::string SingleRadioButtonControlImpl::GetGroupId() const
{
    zpError e(0);
    zpString text;
    mRadio->GetGroupId(e, text);
    return text.GetText();
}

bool SingleRadioButtonControlImpl::GetInitialValue() const
{
    if (mRadio == nullptr)
        return false;
    zpError e(0);
    uint16_t selected = 0;
    // Each single button is loaded by itself, and its group is known only by id. A value counts as
    // selected when the load succeeded and the number is not zero.
    mRadio->LoadValue(e, selected);
    return e.IsOK() && selected != 0;
}

SingleRadioButtonControlImpl* CreateSingleRadioButtonControl(zinSingleRadioButtonControl* radio,
                                                             const std::string& computedId,
                                                             Facade::zccFormSetFacade* formSet)
{
    // Made without the bound form, unlike the check box, although both answer with one on or off
    // value.
    return new SingleRadioButtonControlImpl(
        MakeCommon(radio, computedId, false),
        radio != nullptr ? new Facade::zinSingleRadioButtonControlFacadeImpl(radio) : nullptr, formSet);
}

// --- toggle panels and toggle buttons ---

TogglePanelControlImpl::~TogglePanelControlImpl()
{
    // The panel owns its grid, since no other place holds it for deletion: it was made along with
    // the panel and is not registered with the dialog.
    delete mGrid;
    delete mPanel;
}

int32_t TogglePanelControlImpl::GetCompareOperator() const
{
    // 0 stands in when there is no runtime panel, and the same holds for the compare value below.
    return mPanel != nullptr ? int32_t(mPanel->GetCompareOperator()) : 0;
}

std::string TogglePanelControlImpl::GetBoundControlId() const
{
    if (mPanel == nullptr)
        return {};
    zpError e(0);
    zpString text;
    // The id of the control whose value the panel compares is read as its title, and an error
    // leaves it empty.
    mPanel->GetTitle(e, text);
    return e.IsOK() ? std::string(text.GetText()) : std::string();
}

int32_t TogglePanelControlImpl::GetCompareValue() const { return mPanel != nullptr ? mPanel->GetCompareValue() : 0; }
bool TogglePanelControlImpl::IsShowHide() const { return mPanel != nullptr && mPanel->IsShowHide() != 0; }

TogglePanelControlImpl* CreateTogglePanelControl(zinTogglePanelControl* panel, const std::string& computedId,
                                                 const std::string& gridId)
{
    // The grid is made here, empty, so the panel can take controls at once; the visitor fills it
    // and then lays it out.
    return new TogglePanelControlImpl(MakeCommon(panel, computedId, false),
                                      panel != nullptr ? new Facade::zinTogglePanelControlFacadeImpl(panel) : nullptr,
                                      new GridImpl(gridId));
}

ToggleButtonControlImpl::~ToggleButtonControlImpl() { delete mToggle; }

// The two titles are separate blocks in the runtime button, one for each state. Which of them
// applies is not decided here.
zhbTextBlock* ToggleButtonControlImpl::GetCollapsedTitleTextBlock() const
{
    return mToggle != nullptr ? mToggle->GetCollapsedTitleTextBlock() : nullptr;
}

zhbTextBlock* ToggleButtonControlImpl::GetExpandedTitleTextBlock() const
{
    return mToggle != nullptr ? mToggle->GetExpandedTitleTextBlock() : nullptr;
}

// Formats only the collapsed state's title; a caller that needs both states has to ask for each,
// best with a vector of its own, because the runs are appended.
void ToggleButtonControlImpl::GetCollapsedTitle(std::vector<TextRun*>& runs) const
{
    Format(GetCollapsedTitleTextBlock(), mFormSet, runs);
}

void ToggleButtonControlImpl::GetExpandedTitle(std::vector<TextRun*>& runs) const
{
    Format(GetExpandedTitleTextBlock(), mFormSet, runs);
}

ToggleButtonControlImpl* CreateToggleButtonControl(zinToggleButtonControl* toggle, const std::string& computedId,
                                                   Facade::zccFormSetFacade* formSet)
{
    // The form set's facade goes to the control for formatting both titles and remains someone
    // else's to free.
    return new ToggleButtonControlImpl(MakeCommon(toggle, computedId, false),
                                       toggle != nullptr ? new Facade::zinToggleButtonControlFacadeImpl(toggle)
                                                         : nullptr,
                                       formSet);
}

}  // namespace Interview
