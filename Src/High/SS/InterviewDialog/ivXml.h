// The dialog XML: a "Dialog" document of an Interview dialog (header, grids,
// rows, cells, controls, button bar) or a "Control" document of one control,
// serialised as UTF-8 without XML declaration.
#pragma once

#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "Src/High/SS/InterviewDialog/ivDialog.h"

namespace Interview {

class EditAttributes;

class DialogToXmlVisitor : public DialogControlVisitor {
public:
    virtual void CreateControlDocument() = 0;
    virtual void CreateDialogDocument() = 0;
    virtual void WriteDialog() = 0;
    // Nothing is written for an unknown id.
    virtual void WriteControl(const std::string& computedId) = 0;
    // Empty without a document.
    virtual std::string Serialize() = 0;
};

// Lives for one call; the document never leaves it.
class DialogToXmlVisitorImpl : public DialogToXmlVisitor {
public:
    DialogToXmlVisitorImpl(Dialog* dialog, bool pretty);
    ~DialogToXmlVisitorImpl() override;
    DialogToXmlVisitorImpl(const DialogToXmlVisitorImpl&) = delete;
    DialogToXmlVisitorImpl& operator=(const DialogToXmlVisitorImpl&) = delete;

    void CreateControlDocument() override { CreateDocument("Control", false); }
    void CreateDialogDocument() override { CreateDocument("Dialog", true); }
    void WriteDialog() override;
    void WriteControl(const std::string& computedId) override;
    std::string Serialize() override;

    void VisitCell(Cell& cell) override;
    void VisitRow(Row& row) override;
    void VisitGrid(Grid& grid) override;
    void VisitListControl(ListControl& control) override;
    void VisitPopupControl(PopupControl& control) override;
    void VisitTogglePanelControl(TogglePanelControl& control) override;
    void VisitSpacerControl(SpacerControl& control) override;
    void VisitGraphicControl(GraphicControl& control) override;
    void VisitSeparatorControl(SeparatorControl& control) override;
    void VisitTextControl(TextControl& control) override;
    void VisitCheckBoxControl(CheckBoxControl& control) override;
    void VisitHelpSummaryControl(HelpSummaryControl& control) override;
    void VisitCreditCardEditTextControl(CreditCardEditTextControl& control) override;
    void VisitRadioButtonsControl(RadioButtonsControl& control) override;
    void VisitSingleRadioButtonControl(SingleRadioButtonControl& control) override;
    void VisitToggleButtonControl(ToggleButtonControl& control) override;
    void VisitGenericButtonControl(GenericButtonControl& control) override;
    void VisitGraphicButtonControl(GraphicButtonControl& control) override;
    void VisitButtonControl(ButtonControl& control) override;
    void VisitEditTextControl(EditTextControl& control) override;

    // Sets a serialiser parameter only when the configuration accepts that value.
    static void SetParameterIfPossible(xercesc::DOMConfiguration* config, const XMLCh* name, bool value);
    template <class T>
    static void DeleteAll(std::vector<T*>& owned)
    {
        for (T* item : owned)
            delete item;
        owned.clear();
    }
    // The library's characters for a value; the caller frees them with xercesc::XMLString::release.
    static XMLCh* ToXmlText(const std::string& text);
    static XMLCh* ToXmlText(int32_t value);
    static XMLCh* ToXmlText(bool value);

private:
    // A child element whose text content is the value.
    static xercesc::DOMElement* AddTextElement(xercesc::DOMElement* parent, const char* name, const std::string& text);
    static xercesc::DOMElement* AddIntElement(xercesc::DOMElement* parent, const char* name, int32_t value);
    static xercesc::DOMElement* AddBoolElement(xercesc::DOMElement* parent, const char* name, bool value);
    // The control's alignment into the only hA and vA below the current parent.
    void SetCellAlignment(int32_t hAlign, int32_t vAlign);
    void CreateDocument(const char* root, bool dialog);
    // The element of a control with ComputedId and Width, its cell's alignment set.
    xercesc::DOMElement* StartControl(const char* name, Control& control);
    void FinishControl(xercesc::DOMElement* element);
    // Replaces the text of the one descendant of the current parent so named; none or several: nothing.
    void ReplaceOnlyDescendantText(const char* name, int32_t value);
    // Writes the formatted text and deletes its runs.
    void AppendFormattedText(xercesc::DOMElement* parent, const char* name, std::vector<TextRun*>& runs);
    void AppendFormFieldContext(xercesc::DOMElement* parent, Control& control);
    // What edit texts and card edits write alike, from ControlId to ReaderText; Style only when given.
    void AppendEditChildren(xercesc::DOMElement* element, Control& control, const EditAttributes& attributes,
                            const std::string* style, bool readOnly, bool tied, const std::string& readerText);
    void AppendItems(xercesc::DOMElement* parent, const std::vector<std::string>& items);

    Dialog* mDialog;
    bool mPretty;
    xercesc::DOMImplementation* mImplementation;
    xercesc::DOMDocument* mDocument = nullptr;
    xercesc::DOMElement* mDialogElement = nullptr;
    xercesc::DOMElement* mGridElement = nullptr;
    xercesc::DOMElement* mRowElement = nullptr;
    xercesc::DOMElement* mParent = nullptr;
    // The cell being written and its alignment elements; nested once it holds a grid or toggle panel.
    struct CellState {
        xercesc::DOMElement* element = nullptr;
        xercesc::DOMElement* hA = nullptr;
        xercesc::DOMElement* vA = nullptr;
        bool nested = false;
    };
    struct CellAlignment {
        xercesc::DOMElement* parent;
        CellState cell;
    };
    CellState mCell;
};

}  // namespace Interview
