// The Interview dialog: a window-free form of one interview dialog for a
// dialog layer. A title, a root grid of rows and cells holding controls, a
// button bar, and a registry that finds every control by its computed id
// ("btn_00", "edt_00", ...). Parts own their children through plain pointers
// and delete them in cascade; the runtime dialog is read through facades only.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace Facade {
class zccFormSetFacade;
class zinControlBaseFacade;
class zinGridControlFacade;
}  // namespace Facade

class zinGridControl;

namespace Interview {

class ButtonControl;
class Cell;
class CheckBoxControl;
class CreditCardEditTextControl;
class EditTextControl;
class GenericButtonControl;
class GraphicButtonControl;
class GraphicControl;
class HelpSummaryControl;
class ListControl;
class PopupControl;
class RadioButtonsControl;
class SeparatorControl;
class SingleRadioButtonControl;
class SpacerControl;
class TextControl;
class ToggleButtonControl;
class TogglePanelControl;
class Form;
class Grid;
class Row;
class TextRun;

// Where a control's field lives, as the dialog XML writes it.
struct FormFieldContext {
    std::string formSetId;
    std::string formId;
    std::string formName;
    int32_t formCopyNumber = 0;
    int32_t fileCopyNumber = 0;
    std::string fieldId;
    int32_t elementIndex = 0;
};

// What a writer does with each part. Every control calls its own kind's visit with itself as
// that kind's interface, so a writer reads the interfaces only; a visitor that takes no interest
// in a kind leaves its visit empty.
class DialogControlVisitor {
public:
    virtual ~DialogControlVisitor();
    virtual void VisitCell(Cell& cell) = 0;
    virtual void VisitRow(Row& row) = 0;
    virtual void VisitGrid(Grid& grid) = 0;
    virtual void VisitListControl(ListControl&) {}
    virtual void VisitPopupControl(PopupControl&) {}
    virtual void VisitTogglePanelControl(TogglePanelControl&) {}
    virtual void VisitSpacerControl(SpacerControl&) {}
    virtual void VisitGraphicControl(GraphicControl&) {}
    virtual void VisitSeparatorControl(SeparatorControl&) {}
    virtual void VisitTextControl(TextControl&) {}
    virtual void VisitCheckBoxControl(CheckBoxControl&) {}
    virtual void VisitHelpSummaryControl(HelpSummaryControl&) {}
    virtual void VisitCreditCardEditTextControl(CreditCardEditTextControl&) {}
    virtual void VisitRadioButtonsControl(RadioButtonsControl&) {}
    virtual void VisitSingleRadioButtonControl(SingleRadioButtonControl&) {}
    virtual void VisitToggleButtonControl(ToggleButtonControl&) {}
    virtual void VisitGenericButtonControl(GenericButtonControl&) {}
    virtual void VisitGraphicButtonControl(GraphicButtonControl&) {}
    virtual void VisitButtonControl(ButtonControl&) {}
    virtual void VisitEditTextControl(EditTextControl&) {}
};

class Control {
public:
    virtual ~Control();
    virtual void Accept(DialogControlVisitor& visitor) = 0;
    virtual std::string GetComputedId() const = 0;
    virtual int32_t GetPlacement() const = 0;
    virtual int32_t GetColSpan() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHAlign() const = 0;
    virtual int32_t GetVAlign() const = 0;
    virtual std::string GetControlId() const = 0;
    // Untouched without a form.
    virtual void GetFormFieldContext(FormFieldContext& rContext) const = 0;
};

// The common data of a control: its id, its runtime control's facade and its form, both owned.
class ControlImpl : public Control {
public:
    ControlImpl(const std::string& computedId, Facade::zinControlBaseFacade* control);
    ControlImpl(const std::string& computedId, Facade::zinControlBaseFacade* control, Form* form);
    ~ControlImpl() override;
    ControlImpl(const ControlImpl&) = delete;
    ControlImpl& operator=(const ControlImpl&) = delete;

    void Accept(DialogControlVisitor&) override {}
    std::string GetComputedId() const override { return mId; }
    int32_t GetPlacement() const override;
    int32_t GetColSpan() const override;
    int32_t GetWidth() const override;
    int32_t GetHAlign() const override;
    int32_t GetVAlign() const override;
    std::string GetControlId() const override;
    void GetFormFieldContext(FormFieldContext& rContext) const override;

    Facade::zinControlBaseFacade* GetControlFacade() const noexcept { return mControl; }
    Form* GetForm() const noexcept { return mForm; }

private:
    std::string mId;
    Facade::zinControlBaseFacade* mControl;
    Form* mForm;
};

class Cell : public Control {
public:
    virtual size_t GetControlCount() const = 0;
    // Throws std::out_of_range past the count.
    virtual Control* GetControl(size_t index) const = 0;
    virtual int32_t GetColumnSpan() const = 0;
    virtual void SetColumnSpan(int32_t span) = 0;
    // Takes the control over; the span grows to the control's when that is larger.
    virtual void AddControl(Control* control) = 0;
};

class CellImpl : public Cell {
public:
    CellImpl() = default;
    ~CellImpl() override;
    CellImpl(const CellImpl&) = delete;
    CellImpl& operator=(const CellImpl&) = delete;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitCell(*this); }
    std::string GetComputedId() const override { return {}; }
    int32_t GetPlacement() const override { return 0; }
    int32_t GetColSpan() const override { return mSpan; }
    int32_t GetWidth() const override { return -1; }
    int32_t GetHAlign() const override { return -1; }
    int32_t GetVAlign() const override { return -1; }
    std::string GetControlId() const override { return {}; }
    void GetFormFieldContext(FormFieldContext&) const override {}

    size_t GetControlCount() const override { return mControls.size(); }
    Control* GetControl(size_t index) const override;
    int32_t GetColumnSpan() const override { return mSpan; }
    void SetColumnSpan(int32_t span) override { mSpan = span; }
    void AddControl(Control* control) override;

private:
    std::vector<Control*> mControls;
    int32_t mSpan = 1;
};

class Row : public Control {
public:
    virtual size_t GetCellCount() const = 0;
    // Throws std::out_of_range past the count.
    virtual Cell* GetCell(size_t index) const = 0;
    // The sum of the cells' spans.
    virtual int32_t GetColumnCount() const = 0;
    // The cell a control placed at column goes into.
    virtual int32_t GetCellIndex(const Control& control, int32_t column) const = 0;
    virtual Cell* AddCell() = 0;
    virtual int32_t GetSpanTotal() const = 0;
    // Null without cells.
    virtual Cell* GetLastCell() const = 0;
};

class RowImpl : public Row {
public:
    RowImpl() = default;
    ~RowImpl() override;
    RowImpl(const RowImpl&) = delete;
    RowImpl& operator=(const RowImpl&) = delete;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitRow(*this); }
    std::string GetComputedId() const override { return {}; }
    int32_t GetPlacement() const override { return 0; }
    int32_t GetColSpan() const override { return GetColumnCount(); }
    int32_t GetWidth() const override { return -1; }
    int32_t GetHAlign() const override { return -1; }
    int32_t GetVAlign() const override { return -1; }
    std::string GetControlId() const override { return {}; }
    void GetFormFieldContext(FormFieldContext&) const override {}

    size_t GetCellCount() const override { return mCells.size(); }
    Cell* GetCell(size_t index) const override;
    int32_t GetColumnCount() const override;
    int32_t GetCellIndex(const Control& control, int32_t column) const override;
    Cell* AddCell() override;
    int32_t GetSpanTotal() const override { return GetColumnCount(); }
    Cell* GetLastCell() const override { return mCells.empty() ? nullptr : mCells.back(); }

private:
    std::vector<Cell*> mCells;
};

class Grid : public Control {
public:
    virtual size_t GetRowCount() const = 0;
    // Throws std::out_of_range past the count.
    virtual Row* GetRow(size_t index) const = 0;
    virtual Row* AddRow() = 0;
    // Every control added, in order; the cells own them once laid out.
    virtual const std::vector<Control*>& GetControls() const = 0;
    virtual std::string GetBackground() const = 0;
    // Takes the row over.
    virtual void AppendRow(Row* row) = 0;
};

class GridImpl : public Grid {
public:
    // The root grid, or a toggle panel's own: no runtime grid.
    explicit GridImpl(const std::string& computedId);
    // Takes both over.
    GridImpl(ControlImpl* common, Facade::zinGridControlFacade* grid) noexcept : mGrid(grid), mCommon(common) {}
    ~GridImpl() override;
    GridImpl(const GridImpl&) = delete;
    GridImpl& operator=(const GridImpl&) = delete;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitGrid(*this); }
    std::string GetComputedId() const override { return mCommon->GetComputedId(); }
    int32_t GetPlacement() const override { return mCommon->GetPlacement(); }
    int32_t GetColSpan() const override { return mCommon->GetColSpan(); }
    int32_t GetWidth() const override;
    int32_t GetHAlign() const override { return -1; }
    int32_t GetVAlign() const override { return -1; }
    std::string GetControlId() const override { return {}; }
    void GetFormFieldContext(FormFieldContext&) const override {}

    size_t GetRowCount() const override { return mRows.size(); }
    Row* GetRow(size_t index) const override;
    Row* AddRow() override;
    const std::vector<Control*>& GetControls() const override { return mControls; }
    std::string GetBackground() const override;
    void AppendRow(Row* row) override;
    // Not owned until the layout puts it into a cell.
    void AddControl(Control* control) { mControls.push_back(control); }

private:
    std::vector<Row*> mRows;
    Facade::zinGridControlFacade* mGrid = nullptr;
    std::vector<Control*> mControls;
    ControlImpl* mCommon;
};

class GridFactory {
public:
    virtual ~GridFactory();
    virtual Grid* CreateGrid(const std::string& computedId) = 0;
    virtual Grid* CreateControlGrid(const std::string& computedId, zinGridControl* grid) = 0;
    // The caller owns the facade.
    virtual Facade::zinGridControlFacade* CreateGridControlFacade(zinGridControl* grid) = 0;
};

class GridFactoryImpl : public GridFactory {
public:
    Grid* CreateGrid(const std::string& computedId) override;
    Grid* CreateControlGrid(const std::string& computedId, zinGridControl* grid) override;
    Facade::zinGridControlFacade* CreateGridControlFacade(zinGridControl* grid) override;
};

// The interface a dialog's push tests controls for.
class PushValue {
public:
    virtual ~PushValue();
    virtual bool Push() = 0;
};

// A push button; the dialog finds it, and its push, by type tests from the control.
class ButtonControl : public Control, public PushValue {
public:
    ~ButtonControl() override;
    // The style index of the title's key; 0 without one.
    virtual int32_t GetType() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual int32_t GetStyle() const = 0;
    virtual bool IsBack() const = 0;
    // 0 in the dialog body; 1 Back, 5 Continue and the other kinds of the button bar.
    virtual int32_t GetKind() const = 0;
    virtual bool IsEnginePlaced() const = 0;
};

// A panel that another control's value shows or enables; its children go into its grid.
class TogglePanelControl : public Control {
public:
    ~TogglePanelControl() override;
    virtual int32_t GetCompareOperator() const = 0;
    virtual std::string GetBoundControlId() const = 0;
    virtual int32_t GetCompareValue() const = 0;
    virtual bool IsShowHide() const = 0;
    // Takes the control over.
    virtual void AddControl(Control* control) = 0;
    // Still the panel's.
    virtual Grid* GetGrid() const = 0;
};

// A button with a title collapsed and another expanded, formatted over the dialog's form set.
class ToggleButtonControl : public Control {
public:
    ~ToggleButtonControl() override;
    // Appended to runs; the caller owns them.
    virtual void GetCollapsedTitle(std::vector<TextRun*>& runs) const = 0;
    virtual void GetExpandedTitle(std::vector<TextRun*>& runs) const = 0;
};

class DialogException : public std::exception {
public:
    DialogException() : mText("Exception thrown in Dialog") {}
    explicit DialogException(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

class DialogInfoNullException : public DialogException {
public:
    DialogInfoNullException() : DialogException("Dialog info is null") {}
    explicit DialogInfoNullException(std::string text) : DialogException(std::move(text)) {}
};

// The computed ids of one dialog and the controls registered under them (not owned).
struct ControlRegistry {
    enum Prefix : size_t {
        kEdit, kRadio, kButton, kGrid, kSeparator, kToggle, kCheckBox, kHelpSummary, kText, kSpacer, kImage,
        kCombo, kList, kTextBlock, kPrefixCount
    };
    static const char* PrefixText(Prefix prefix);

    // The prefix, "_" and the prefix's count in base 36, at least two digits.
    std::string MakeComputedId(Prefix prefix);
    // An id already taken keeps its first control.
    void Register(const std::string& computedId, Control* control) { controls.emplace(computedId, control); }

    std::map<std::string, Control*> controls;
    uint32_t counters[kPrefixCount] = {};
};

class Dialog {
public:
    virtual ~Dialog();
    virtual uint32_t GetVersion() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetSubTitle() const = 0;
    virtual std::string GetTitleGraphic() const = 0;
    // Whether the control holds exactly text afterwards.
    virtual bool SetTextValue(const std::string& computedId, const std::string& text) = 0;
    virtual bool Push(const std::string& computedId) = 0;
    virtual bool SetControlValue(const std::string& computedId, const std::string& text, std::string& rError) = 0;
    // "id=value;id=value", applied in id order; results are dropped.
    virtual void SetControlValues(const std::string& list) = 0;
    virtual std::string GetTextValue(const std::string& computedId) = 0;
    virtual bool GetControlValue(const std::string& computedId, std::string& rValue, std::string& rError) = 0;
    // In computed-id order; null past the end.
    virtual Control* GetControlAt(size_t index) const = 0;
    virtual Control* FindControl(const std::string& computedId) const = 0;
    virtual size_t GetControlCount() const = 0;
    virtual void GetControls(std::vector<Control*>& rControls) const = 0;
    virtual const std::vector<Control*>* GetButtons() const = 0;
    virtual bool IsContinueButton(const std::string& computedId) const = 0;
    virtual bool IsBackButton(const std::string& computedId) const = 0;
    virtual Grid* GetGrid() const = 0;
    virtual std::string NewTextBlockId() = 0;
    // The dialog as a "Dialog" document (text-block ids from txtblk_00), UTF-8, no XML declaration.
    virtual std::string GetDialogXml(bool pretty = false) = 0;
    // One control as a "Control" document; an unknown id gives the empty root.
    virtual std::string GetControlXml(const std::string& computedId, bool pretty = false) = 0;
};

class DialogImpl : public Dialog {
public:
    // Takes registry, grid, buttons (and their controls) and the form set over.
    DialogImpl(std::string title, std::string subTitle, std::string titleGraphic, ControlRegistry* registry,
               Grid* grid, std::vector<Control*>* buttons, Facade::zccFormSetFacade* formSet, uint32_t version);
    ~DialogImpl() override;
    DialogImpl(const DialogImpl&) = delete;
    DialogImpl& operator=(const DialogImpl&) = delete;

    uint32_t GetVersion() const override { return mVersion; }
    std::string GetTitle() const override { return mTitle; }
    std::string GetSubTitle() const override { return mSubTitle; }
    std::string GetTitleGraphic() const override { return mTitleGraphic; }
    bool SetTextValue(const std::string& computedId, const std::string& text) override;
    bool Push(const std::string& computedId) override;
    bool SetControlValue(const std::string& computedId, const std::string& text, std::string& rError) override;
    void SetControlValues(const std::string& list) override;
    std::string GetTextValue(const std::string& computedId) override;
    bool GetControlValue(const std::string& computedId, std::string& rValue, std::string& rError) override;
    Control* GetControlAt(size_t index) const override;
    Control* FindControl(const std::string& computedId) const override;
    size_t GetControlCount() const override { return mRegistry->controls.size(); }
    void GetControls(std::vector<Control*>& rControls) const override;
    const std::vector<Control*>* GetButtons() const override { return mButtons; }
    bool IsContinueButton(const std::string& computedId) const override;
    bool IsBackButton(const std::string& computedId) const override;
    Grid* GetGrid() const override { return mGrid; }
    std::string NewTextBlockId() override { return mRegistry->MakeComputedId(ControlRegistry::kTextBlock); }
    std::string GetDialogXml(bool pretty = false) override;
    std::string GetControlXml(const std::string& computedId, bool pretty = false) override;
    // Text-block ids of a dialog's XML start again at "txtblk_00".
    void ResetTextBlockIds() { mRegistry->counters[ControlRegistry::kTextBlock] = 0; }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }

private:
    bool IsButtonOfKind(const std::string& computedId, int32_t kind) const;

    std::string mTitle, mSubTitle, mTitleGraphic;
    ControlRegistry* mRegistry;
    Grid* mGrid;
    std::vector<Control*>* mButtons;
    Facade::zccFormSetFacade* mFormSet;
    uint32_t mVersion;
};

}  // namespace Interview
