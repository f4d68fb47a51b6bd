// The dialog and control XML documents written from an Interview dialog.

#include "Src/High/SS/InterviewDialog/ivXml.h"

#include <cstring>
#include <memory>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "Src/High/SS/InterviewDialog/ivCtrl.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"

namespace Interview {

// Writes an interview dialog, or one control of it, as an XML document by walking it with a
// visitor. A document is created first, then WriteDialog or WriteControl fills it, and Serialize
// turns it into text. During the walk mParent, mGridElement, mRowElement and mCell say where the
// next element goes; methods that go a level down save and restore what they change. Controls are
// built between StartControl, which also writes the control's alignment into the enclosing cell,
// and FinishControl, which attaches the element. Texts fetched as runs are deleted once written.
void DialogToXmlVisitorImpl::SetParameterIfPossible(xercesc::DOMConfiguration* config, const XMLCh* name, bool value)
{
    // Asked first because setParameter throws a DOMException for a setting the library does not
    // support.
    if (config->canSetParameter(name, value))
        config->setParameter(name, value);
}

// The result is allocated by Xerces; whoever calls this must free it with XMLString::release.
XMLCh* DialogToXmlVisitorImpl::ToXmlText(const std::string& text) { return xercesc::XMLString::transcode(text.c_str()); }

XMLCh* DialogToXmlVisitorImpl::ToXmlText(int32_t value) { return ToXmlText(IntText(value)); }

// The std::string must be spelled out: a bare literal converts to bool more readily than to
// std::string, and the function would call itself without end.
XMLCh* DialogToXmlVisitorImpl::ToXmlText(bool value) { return ToXmlText(std::string(value ? "true" : "false")); }

xercesc::DOMElement* DialogToXmlVisitorImpl::AddTextElement(xercesc::DOMElement* parent, const char* name,
                                                           const std::string& text)
{
    return AppendTextElement(parent, name, text);
}

xercesc::DOMElement* DialogToXmlVisitorImpl::AddIntElement(xercesc::DOMElement* parent, const char* name, int32_t value)
{
    return AppendTextElement(parent, name, value);
}

xercesc::DOMElement* DialogToXmlVisitorImpl::AddBoolElement(xercesc::DOMElement* parent, const char* name, bool value)
{
    return AppendBoolElement(parent, name, value);
}

DialogToXmlVisitorImpl::DialogToXmlVisitorImpl(Dialog* dialog, bool pretty) : mDialog(dialog), mPretty(pretty)
{
    // The library counts initialisations; the destructor ends this one.
    xercesc::XMLPlatformUtils::Initialize("en_US");
    // The registry can only be asked once the library is initialised. The implementation it
    // returns belongs to the library and is not released here.
    mImplementation = xercesc::DOMImplementationRegistry::getDOMImplementation(zpXercesToXMLCh("Range"));
}

DialogToXmlVisitorImpl::~DialogToXmlVisitorImpl()
{
    // The document must go before Terminate, which tears down the memory management its nodes rely
    // on.
    if (mDocument != nullptr)
        mDocument->release();
    xercesc::XMLPlatformUtils::Terminate();
}

void DialogToXmlVisitorImpl::CreateDocument(const char* root, bool dialog)
{
    // A second call drops the earlier document, and with it every element made from it, so the
    // element pointers below are set anew.
    if (mDocument != nullptr)
        mDocument->release();
    mDocument = mImplementation->createDocument(nullptr, zpXercesToXMLCh(root), nullptr);
    mParent = mDocument->getDocumentElement();
    // Null in a control document, which makes WriteDialog do nothing there.
    mDialogElement = dialog ? mParent : nullptr;
    mGridElement = mRowElement = nullptr;
}

void DialogToXmlVisitorImpl::WriteDialog()
{
    if (mDialogElement == nullptr)
        return;
    AddIntElement(mDialogElement, "Version", int32_t(mDialog->GetVersion()));
    AddTextElement(mDialogElement, "Title", mDialog->GetTitle());
    AddTextElement(mDialogElement, "SubTitle", mDialog->GetSubTitle());
    AddTextElement(mDialogElement, "TitleGraphic", mDialog->GetTitleGraphic());
    if (Grid* grid = mDialog->GetGrid())
        grid->Accept(*this);
    // The grid's visit leaves mParent as it found it, so the buttons land in the root after the
    // grid, not in its last cell.
    if (const std::vector<Control*>* buttons = mDialog->GetButtons())
        for (Control* button : *buttons)
            button->Accept(*this);
}

void DialogToXmlVisitorImpl::WriteControl(const std::string& computedId)
{
    // With an unknown id nothing is added and the document keeps its bare root element.
    if (Control* control = mDialog->FindControl(computedId))
        control->Accept(*this);
}

std::string DialogToXmlVisitorImpl::Serialize()
{
    if (mDocument == nullptr)
        return {};
    xercesc::DOMLSSerializer* serializer = mImplementation->createLSSerializer();
    xercesc::DOMConfiguration* config = serializer->getDomConfig();
    SetParameterIfPossible(config, xercesc::XMLUni::fgDOMWRTSplitCdataSections, true);
    SetParameterIfPossible(config, xercesc::XMLUni::fgDOMWRTDiscardDefaultContent, true);
    SetParameterIfPossible(config, xercesc::XMLUni::fgDOMWRTBOM, false);
    SetParameterIfPossible(config, xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, false);
    SetParameterIfPossible(config, xercesc::XMLUni::fgDOMXMLDeclaration, false);
    // Set after the line that turns it off, so that mPretty decides.
    SetParameterIfPossible(config, xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, mPretty);
    // 1023 is only the first size of the buffer, which grows as needed. The target must stay alive
    // until the document is written and the bytes are copied, as output merely points to it.
    auto target = std::make_unique<xercesc::MemBufFormatTarget>(1023);
    xercesc::DOMLSOutput* output = mImplementation->createLSOutput();
    output->setByteStream(target.get());
    serializer->write(mDocument, output);
    std::string text(reinterpret_cast<const char*>(target->getRawBuffer()), target->getLen());
    // Output and serializer come from create calls and are released by hand; text is already a
    // copy by then.
    output->release();
    serializer->release();
    return text;
}

// --- the frame ---

void DialogToXmlVisitorImpl::VisitGrid(Grid& grid)
{
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh("Grid"));
    AddTextElement(element, "ComputedId", grid.GetComputedId());
    AddIntElement(element, "Width", grid.GetWidth());
    AddTextElement(element, "Background", grid.GetBackground());
    // In a cell or toggle panel mParent is that element, so a nested grid goes inside it; at the
    // top it is the document's root.
    if (mParent != nullptr)
        mParent->appendChild(element);
    else if (mDialogElement != nullptr)
        mDialogElement->appendChild(element);
    // Rows attach to mGridElement. It is saved because a cell of this grid may hold another grid,
    // whose rows must not change where the next row here goes.
    xercesc::DOMElement* saved = mGridElement;
    mGridElement = element;
    for (size_t i = 0; i < grid.GetRowCount(); ++i)
        grid.GetRow(i)->Accept(*this);
    mGridElement = saved;
    // A grid inside a cell may bring alignments of its own into it.
    if (mParent != nullptr && mParent == mCell.element)
        mCell.nested = true;
}

void DialogToXmlVisitorImpl::VisitRow(Row& row)
{
    // A row needs a grid element to go into; without one it writes nothing.
    if (mGridElement == nullptr)
        return;
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh("Row"));
    mGridElement->appendChild(element);
    xercesc::DOMElement* saved = mRowElement;
    mRowElement = element;
    for (size_t i = 0; i < row.GetCellCount(); ++i)
        row.GetCell(i)->Accept(*this);
    mRowElement = saved;
}

void DialogToXmlVisitorImpl::VisitCell(Cell& cell)
{
    if (mRowElement == nullptr)
        return;
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh("Cell"));
    AddIntElement(element, "ColSpan", cell.GetColumnSpan());
    // Both are kept, since a cell of a nested grid would otherwise leave mCell pointing at itself
    // when the outer cell's next control comes.
    const CellAlignment saved{mParent, mCell};
    // The starting alignments 0 and 3 stay when the cell has no controls. Each control replaces
    // them through StartControl, so the last one decides unless a nested grid with cells came
    // before it: alignments (1, 0) and then (2, 3) leave hA at 2 and vA at 3.
    mCell.hA = AddIntElement(element, "hA", 0);
    mCell.vA = AddIntElement(element, "vA", 3);
    mCell.element = element;
    mCell.nested = false;
    mRowElement->appendChild(element);
    mParent = element;
    for (size_t i = 0; i < cell.GetControlCount(); ++i)
        cell.GetControl(i)->Accept(*this);
    mParent = saved.parent;
    mCell = saved.cell;
}

// Puts value into the element called name when it is the only one of that name below mParent. With
// two or more, such as a cell's own hA and those of a nested grid's cells, nothing changes, so a
// control after the nested grid leaves all of them alone. With none, as in the document of a
// single control, nothing changes either.
void DialogToXmlVisitorImpl::ReplaceOnlyDescendantText(const char* name, int32_t value)
{
    if (mParent == nullptr)
        return;
    // In a cell holding no grid of its own yet, its own alignment is the only one: no search.
    if (mParent == mCell.element && !mCell.nested) {
        // A name other than hA or vA gives null and falls through to the search.
        xercesc::DOMElement* only = std::strcmp(name, "hA") == 0 ? mCell.hA : std::strcmp(name, "vA") == 0 ? mCell.vA
                                                                                                             : nullptr;
        if (only != nullptr) {
            only->setTextContent(zpXercesToXMLCh(IntText(value).c_str()));
            return;
        }
    }
    // getElementsByTagName looks at every level below mParent, not just its children, so it costs
    // more the more the cell holds.
    xercesc::DOMNodeList* found = mParent->getElementsByTagName(zpXercesToXMLCh(name));
    if (found != nullptr && found->getLength() == 1)
        found->item(0)->setTextContent(zpXercesToXMLCh(IntText(value).c_str()));
}

// Builds the part every control begins with and returns the element unattached; without a later
// FinishControl it would stay out of the tree.
xercesc::DOMElement* DialogToXmlVisitorImpl::StartControl(const char* name, Control& control)
{
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh(name));
    SetCellAlignment(control.GetHAlign(), control.GetVAlign());
    AddTextElement(element, "ComputedId", control.GetComputedId());
    AddIntElement(element, "Width", control.GetWidth());
    return element;
}

void DialogToXmlVisitorImpl::SetCellAlignment(int32_t hAlign, int32_t vAlign)
{
    ReplaceOnlyDescendantText("hA", hAlign);
    ReplaceOnlyDescendantText("vA", vAlign);
}

void DialogToXmlVisitorImpl::FinishControl(xercesc::DOMElement* element)
{
    // Without a parent the element would stay allocated until the document goes, so it is released
    // at once; Xerces allows that because the element is attached to nothing.
    if (mParent != nullptr)
        mParent->appendChild(element);
    else
        element->release();
}

void DialogToXmlVisitorImpl::AppendFormattedText(xercesc::DOMElement* parent, const char* name,
                                                 std::vector<TextRun*>& runs)
{
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh(name));
    TextFormatterToXmlVisitorImpl formatter(mDocument);
    // Each text takes a new id as its ComputedId, so the order of these calls decides which text
    // gets which id.
    element->appendChild(formatter.WriteFormattedText(runs, mDialog->NewTextBlockId()));
    parent->appendChild(element);
    // Ends the life of the runs once their texts are copied into the DOM; callers must not use
    // them again.
    DeleteAll(runs);
}

void DialogToXmlVisitorImpl::AppendFormFieldContext(xercesc::DOMElement* parent, Control& control)
{
    FormFieldContext context;
    control.GetFormFieldContext(context);
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh("FormFieldContext"));
    // Every part is written, even one left empty, so the element has the same seven children for
    // each control.
    AddTextElement(element, "FormsetId", context.formSetId);
    AddTextElement(element, "FormId", context.formId);
    AddIntElement(element, "FileCopyNum", context.fileCopyNumber);
    AddIntElement(element, "FormCopyNum", context.formCopyNumber);
    AddTextElement(element, "FormName", context.formName);
    AddTextElement(element, "FieldId", context.fieldId);
    AddIntElement(element, "ElementIndex", context.elementIndex);
    parent->appendChild(element);
}

void DialogToXmlVisitorImpl::AppendItems(xercesc::DOMElement* parent, const std::vector<std::string>& items)
{
    // A control without items still gets an empty "Items" element.
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh("Items"));
    for (const std::string& item : items)
        AppendTextElement(element, "Item", item);
    parent->appendChild(element);
}

// --- the controls ---

void DialogToXmlVisitorImpl::VisitButtonControl(ButtonControl& control)
{
    xercesc::DOMElement* element = StartControl("ButtonControl", control);
    AppendTextElement(element, "Type", control.GetType());
    AppendTextElement(element, "Title", control.GetTitle());
    AppendTextElement(element, "Style", control.GetStyle());
    AppendBoolElement(element, "IsBack", control.IsBack());
    FinishControl(element);
}

// Writes the children shared by both edit controls. Callers pass the same object twice, once as
// Control and once as EditAttributes. A null style leaves the Style element out, whereas an empty
// string would write an empty one.
void DialogToXmlVisitorImpl::AppendEditChildren(xercesc::DOMElement* element, Control& control,
                                                const EditAttributes& attributes, const std::string* style,
                                                bool readOnly, bool tied, const std::string& readerText)
{
    AppendTextElement(element, "ControlId", control.GetControlId());
    AppendTextElement(element, "VAlign", control.GetVAlign());
    AppendTextElement(element, "HAlign", control.GetHAlign());
    AppendTextElement(element, "ColSpan", control.GetColSpan());
    AppendTextElement(element, "Type", int32_t(attributes.GetType()));
    AppendTextElement(element, "SubType", int32_t(attributes.GetSubType()));
    if (style != nullptr)
        AppendTextElement(element, "Style", *style);
    AppendBoolElement(element, "IsReadOnly", readOnly);
    AppendTextElement(element, "MaxLength", int32_t(attributes.GetMaxLength()));
    AppendTextElement(element, "MaxValue", attributes.GetMaxValue());
    AppendTextElement(element, "MinValue", attributes.GetMinValue());
    AppendBoolElement(element, "IsTaintable", attributes.IsTaintable());
    AppendBoolElement(element, "IsTiedToField", tied);
    AppendTextElement(element, "ReaderText", readerText);
}

void DialogToXmlVisitorImpl::VisitEditTextControl(EditTextControl& control)
{
    xercesc::DOMElement* element = StartControl("EditTextControl", control);
    const std::string style = control.GetStyle();
    AppendEditChildren(element, control, control, &style, control.IsReadOnly(), control.IsTiedToField(),
                       control.GetReaderText());
    AppendTextElement(element, "TextValue", control.GetTextValue());
    AppendFormFieldContext(element, control);
    FinishControl(element);
}

// The number goes out masked; no Style and no FormFieldContext.
void DialogToXmlVisitorImpl::VisitCreditCardEditTextControl(CreditCardEditTextControl& control)
{
    xercesc::DOMElement* element = StartControl("CreditCardEditTextControl", control);
    AppendEditChildren(element, control, control, nullptr, control.IsReadOnly(), control.IsTiedToField(),
                       control.GetReaderText());
    AppendTextElement(element, "TextValue", control.GetTextValue());
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitGenericButtonControl(GenericButtonControl& control)
{
    xercesc::DOMElement* element = StartControl("GenericButtonControl", control);
    AppendTextElement(element, "TextValue", control.GetTextValue());
    AppendBoolElement(element, "IsBack", control.IsBack());
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitGraphicButtonControl(GraphicButtonControl& control)
{
    xercesc::DOMElement* element = StartControl("GraphicButtonControl", control);
    AppendTextElement(element, "GraphicName", control.GetGraphicName());
    AppendBoolElement(element, "IsBack", control.IsBack());
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitSingleRadioButtonControl(SingleRadioButtonControl& control)
{
    xercesc::DOMElement* element = StartControl("SingleRadioButtonControl", control);
    AppendTextElement(element, "GroupId", control.GetGroupId());
    AppendBoolElement(element, "InitialValue", control.GetInitialValue());
    AppendTextElement(element, "ControlId", control.GetControlId());
    std::vector<TextRun*> title;
    control.GetTitle(title);
    AppendFormattedText(element, "Title", title);
    AppendFormFieldContext(element, control);
    FinishControl(element);
}

// The panel's grid follows its terms inside the panel's element.
void DialogToXmlVisitorImpl::VisitTogglePanelControl(TogglePanelControl& control)
{
    xercesc::DOMElement* element = StartControl("TogglePanelControl", control);
    AppendTextElement(element, "CompareOperator", control.GetCompareOperator());
    AppendTextElement(element, "CompareValue", control.GetCompareValue());
    AppendBoolElement(element, "IsShowHide", control.IsShowHide());
    AppendTextElement(element, "BoundControlId", control.GetBoundControlId());
    // For the grid only, the panel's element becomes the parent, so that VisitGrid places the grid
    // inside it. StartControl has run before, so the panel's own alignment still goes to the
    // enclosing cell.
    xercesc::DOMElement* saved = mParent;
    mParent = element;
    control.GetGrid()->Accept(*this);
    // Must be restored before FinishControl, which would otherwise append the element to itself.
    mParent = saved;
    FinishControl(element);
    // The panel's cells bring alignments of their own into this cell.
    if (mParent == mCell.element)
        mCell.nested = true;
}

void DialogToXmlVisitorImpl::VisitToggleButtonControl(ToggleButtonControl& control)
{
    xercesc::DOMElement* element = StartControl("ToggleButtonControl", control);
    std::vector<TextRun*> collapsed, expanded;
    control.GetCollapsedTitle(collapsed);
    // The collapsed title is written first and so takes its text block id before the expanded one.
    AppendFormattedText(element, "CollapsedTitle", collapsed);
    control.GetExpandedTitle(expanded);
    AppendFormattedText(element, "ExpandedTitle", expanded);
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitCheckBoxControl(CheckBoxControl& control)
{
    xercesc::DOMElement* element = StartControl("CheckBoxControl", control);
    std::vector<TextRun*> title;
    control.GetTitle(title);
    AppendFormattedText(element, "Title", title);
    AppendBoolElement(element, "InitialValue", control.GetInitialValue());
    AppendTextElement(element, "BoundControlId", control.GetBoundControlId());
    AppendFormFieldContext(element, control);
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitPopupControl(PopupControl& control)
{
    xercesc::DOMElement* element = StartControl("PopupControl", control);
    std::vector<std::string> items;
    control.GetItems(items);
    AppendItems(element, items);
    AppendTextElement(element, "Value", control.GetValue());
    AppendTextElement(element, "BoundControlId", control.GetBoundControlId());
    AppendFormFieldContext(element, control);
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitListControl(ListControl& control)
{
    xercesc::DOMElement* element = StartControl("ListControl", control);
    AppendTextElement(element, "Height", control.GetHeight());
    std::vector<std::string> items;
    control.GetItems(items);
    AppendItems(element, items);
    AppendTextElement(element, "Value", control.GetValue());
    AppendTextElement(element, "InitialValue", control.GetInitialValue());
    AppendTextElement(element, "BoundControlId", control.GetBoundControlId());
    AppendFormFieldContext(element, control);
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitRadioButtonsControl(RadioButtonsControl& control)
{
    xercesc::DOMElement* element = StartControl("RadioButtonsControl", control);
    AppendTextElement(element, "SelectedItem", control.GetSelectedItem());
    AppendBoolElement(element, "IsVertical", control.IsVertical());
    // With no titles an empty "ButtonTitles" element is still written.
    xercesc::DOMElement* titles = mDocument->createElement(zpXercesToXMLCh("ButtonTitles"));
    std::vector<std::vector<TextRun*>*> runs;
    control.GetButtonTitles(runs);
    for (std::vector<TextRun*>* title : runs) {
        // A formatter builds one element: each button gets its own.
        TextFormatterToXmlVisitorImpl formatter(mDocument);
        xercesc::DOMElement* one = mDocument->createElement(zpXercesToXMLCh("Title"));
        one->appendChild(formatter.WriteFormattedText(*title, mDialog->NewTextBlockId()));
        titles->appendChild(one);
        DeleteAll(*title);
        // GetButtonTitles hands over vectors as well as runs, so each title needs two deletions:
        // DeleteAll for its runs, then the vector itself. The outer list keeps the dead pointers
        // and must not be read after the loop.
        delete title;
    }
    element->appendChild(titles);
    AppendFormFieldContext(element, control);
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitTextControl(TextControl& control)
{
    xercesc::DOMElement* element = StartControl("TextControl", control);
    std::vector<TextRun*> text;
    control.GetTextValue(text);
    // The text goes in as a nested "TextFormatter" element, unlike the plain TextValue of the edit
    // controls.
    AppendFormattedText(element, "TextValue", text);
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitGraphicControl(GraphicControl& control)
{
    xercesc::DOMElement* element = StartControl("GraphicControl", control);
    AppendTextElement(element, "GraphicName", control.GetGraphicName());
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitSeparatorControl(SeparatorControl& control)
{
    xercesc::DOMElement* element = StartControl("SeparatorControl", control);
    AppendTextElement(element, "Style", control.GetStyle());
    FinishControl(element);
}

void DialogToXmlVisitorImpl::VisitSpacerControl(SpacerControl& control)
{
    // A spacer has only the id and width that StartControl writes.
    FinishControl(StartControl("SpacerControl", control));
}

void DialogToXmlVisitorImpl::VisitHelpSummaryControl(HelpSummaryControl& control)
{
    xercesc::DOMElement* element = StartControl("HelpSummaryControl", control);
    AppendTextElement(element, "Style", control.GetStyle());
    AppendTextElement(element, "Title", control.GetTitle());
    std::vector<TextRun*> help;
    control.GetHelpText(help);
    AppendFormattedText(element, "HelpText", help);
    FinishControl(element);
}

// --- the dialog's XML operations ---

std::string DialogImpl::GetDialogXml(bool pretty)
{
    // Comes before the writing, because the ids drawn on the way go into the XML; GetControlXml
    // makes no such call and takes the ids as they come next.
    ResetTextBlockIds();
    DialogToXmlVisitorImpl writer(this, pretty);
    writer.CreateDialogDocument();
    writer.WriteDialog();
    return writer.Serialize();
}

std::string DialogImpl::GetControlXml(const std::string& computedId, bool pretty)
{
    DialogToXmlVisitorImpl writer(this, pretty);
    writer.CreateControlDocument();
    // The control is written without its grid, row or cell, so StartControl finds no hA or vA to
    // set. Its alignment is missing from the text unless the control writes it itself, as edit
    // controls do with VAlign and HAlign.
    writer.WriteControl(computedId);
    return writer.Serialize();
}

}  // namespace Interview
