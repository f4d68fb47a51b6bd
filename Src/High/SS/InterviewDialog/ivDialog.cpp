// The destructors of the Interview dialog's interfaces.

#include "Src/High/SS/InterviewDialog/ivDialog.h"

#include <stdexcept>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/InterviewDialog/ivForm.h"
#include "Src/High/SS/InterviewDialog/ivValLst.h"

namespace Interview {

namespace {

// Shared bounds failure of GetControl, GetCell and GetRow. Being noreturn, it lets them go
// straight on to the vector access, which operator[] would not check itself.
[[noreturn]] void OutOfRange() { throw std::out_of_range("invalid vector<T> subscript"); }

}  // namespace

DialogControlVisitor::~DialogControlVisitor() = default;
Control::~Control() = default;
PushValue::~PushValue() = default;
ButtonControl::~ButtonControl() = default;
TogglePanelControl::~TogglePanelControl() = default;
ToggleButtonControl::~ToggleButtonControl() = default;
GridFactory::~GridFactory() = default;
Dialog::~Dialog() = default;

// --- the common control data ---

ControlImpl::ControlImpl(const std::string& computedId, Facade::zinControlBaseFacade* control)
    : mId(computedId), mControl(control), mForm(nullptr)
{
}

ControlImpl::ControlImpl(const std::string& computedId, Facade::zinControlBaseFacade* control, Form* form)
    : mId(computedId), mControl(control), mForm(form)
{
}

// Both pointers are owned here, so two controls must never share one facade or one form. Either
// may be null, which delete accepts.
ControlImpl::~ControlImpl()
{
    delete mControl;
    delete mForm;
}

// Without a runtime control the layout values fall back to 0, but the column span to 1, so that
// such a control still counts as one column when a cell or row adds up its width.
int32_t ControlImpl::GetPlacement() const { return mControl ? int32_t(mControl->GetPlacement()) : 0; }
int32_t ControlImpl::GetColSpan() const { return mControl ? int32_t(mControl->GetColSpan()) : 1; }
int32_t ControlImpl::GetWidth() const { return mControl ? int32_t(mControl->GetWidth()) : 0; }
int32_t ControlImpl::GetHAlign() const { return mControl ? int32_t(mControl->GetHAlign()) : 0; }
int32_t ControlImpl::GetVAlign() const { return mControl ? int32_t(mControl->GetVAlign()) : 0; }

// The runtime control's title serves as the control id; it is unrelated to the computed id the
// registry uses. No facade or no title gives an empty string.
std::string ControlImpl::GetControlId() const
{
    if (mControl == nullptr || !mControl->HasTitle())
        return {};
    zpError e(0);
    zpString title;
    mControl->GetTitle(e, title);
    return title.GetText();
}

// Fills the context in two stages: the form's part needs only the form, the field's part needs the
// runtime control as well. Whatever can't be determined keeps the value the caller passed in.
void ControlImpl::GetFormFieldContext(FormFieldContext& rContext) const
{
    if (mForm == nullptr)
        return;
    rContext.formSetId = mForm->GetFormSetId();
    rContext.formCopyNumber = int32_t(mForm->GetFormCopyNumber());
    rContext.fileCopyNumber = int32_t(mForm->GetFileCopyNumber());
    rContext.formId = mForm->GetFormId();
    rContext.formName = mForm->GetFormName();
    if (mControl == nullptr)
        return;
    zpError e(0);
    uint16_t number = 0, index = 0;
    // Both the return value and the error object must report success before number and index are
    // used.
    if (mControl->GetFieldNumberAndIndex(e, number, index) && e.IsOK()) {
        rContext.elementIndex = int32_t(index);
        rContext.fieldId = mForm->GetFieldId(number, index);
    }
}

// --- cells, rows, grids ---

CellImpl::~CellImpl()
{
    for (Control* control : mControls)
        delete control;
}

Control* CellImpl::GetControl(size_t index) const
{
    if (index >= mControls.size())
        OutOfRange();
    return mControls[index];
}

void CellImpl::AddControl(Control* control)
{
    // Null is dropped here, so code that walks the cell can call every control without testing it.
    if (control == nullptr)
        return;
    // Controls in one cell share its columns, so the span is the widest one and not the sum: spans
    // 2, 3 and 1 leave 3. Adding a control never narrows the cell.
    if (control->GetColSpan() > mSpan)
        mSpan = control->GetColSpan();
    mControls.push_back(control);
}

RowImpl::~RowImpl()
{
    for (Cell* cell : mCells)
        delete cell;
}

Cell* RowImpl::GetCell(size_t index) const
{
    if (index >= mCells.size())
        OutOfRange();
    return mCells[index];
}

int32_t RowImpl::GetColumnCount() const
{
    int32_t total = 0;
    for (const Cell* cell : mCells)
        total += cell->GetColumnSpan();
    return total;
}

Cell* RowImpl::AddCell()
{
    // The row keeps ownership; the caller only fills the returned cell and must not delete it.
    Cell* cell = new CellImpl;
    mCells.push_back(cell);
    return cell;
}

// Turns a column into a cell index by taking off the extra columns of wide cells. With spans 3, 1,
// 1 and column 3 the index is 3 + 3 - 5 = 1, the second cell, which does start at column 3.
int32_t RowImpl::GetCellIndex(const Control& control, int32_t column) const
{
    int32_t index = column;
    for (const Cell* cell : mCells)
        index += 1 - cell->GetColumnSpan();
    // Placement 2 gives back the last cell's extra columns. With spans 1, 1, 2 and column 1 the
    // count gives 0, and adding 2 - 1 makes it 1. The empty test guards the call to back().
    const bool toRight = control.GetPlacement() == 2 && !mCells.empty();
    if (toRight)
        index += mCells.back()->GetColumnSpan() - 1;
    // An empty row gives -1 here and returns it, so a caller needs a cell in the row before using
    // the result; as a size_t it would make GetCell throw.
    const int32_t last = int32_t(mCells.size()) - 1;
    if (index < 0 || index > last)
        return last;
    if (toRight)
        return index;
    // The count subtracts wide cells right of the column too; a column that
    // falls onto another cell than its own goes into the row's last cell.
    int32_t start = 0;
    // Finds the cell that really covers the column and compares it with the computed index. With
    // spans 1, 1, 2 and column 1 the computed index is 0 but cell 1 covers the column, so the last
    // cell, 2, is returned.
    for (int32_t i = 0; i <= last; ++i) {
        const int32_t span = mCells[size_t(i)]->GetColumnSpan();
        if (column < start + span)
            return i == index ? index : last;
        start += span;
    }
    return last;
}

// The common data exists even without a runtime control, so the getters can forward to mCommon
// without a null test.
GridImpl::GridImpl(const std::string& computedId) : mCommon(new ControlImpl(computedId, nullptr)) {}

// Rows delete their cells, and cells their controls. The controls in mControls are not deleted
// here, since the cells already own them and would free them a second time.
GridImpl::~GridImpl()
{
    for (Row* row : mRows)
        delete row;
    delete mGrid;
    delete mCommon;
}

int32_t GridImpl::GetWidth() const { return mGrid != nullptr ? int32_t(mGrid->GetWidth()) : 0; }

Row* GridImpl::GetRow(size_t index) const
{
    if (index >= mRows.size())
        OutOfRange();
    return mRows[index];
}

Row* GridImpl::AddRow()
{
    Row* row = new RowImpl;
    mRows.push_back(row);
    return row;
}

void GridImpl::AppendRow(Row* row)
{
    if (row != nullptr)
        mRows.push_back(row);
}

std::string GridImpl::GetBackground() const
{
    zpString name;
    if (mGrid != nullptr && mGrid->GetGridName(name))
        return name.GetText();
    return {};
}

Grid* GridFactoryImpl::CreateGrid(const std::string& computedId) { return new GridImpl(computedId); }

// Wraps the same runtime grid twice: the base facade answers placement and span through the common
// data, the grid facade answers width and background name. The new grid owns both wrappers.
Grid* GridFactoryImpl::CreateControlGrid(const std::string& computedId, zinGridControl* grid)
{
    Facade::zinGridControlFacade* facade = CreateGridControlFacade(grid);
    return new GridImpl(new ControlImpl(computedId, new Facade::zinControlBaseFacadeImpl(grid)),
                        facade);
}

Facade::zinGridControlFacade* GridFactoryImpl::CreateGridControlFacade(zinGridControl* grid)
{
    return new Facade::zinGridControlFacadeImpl(grid);
}

// --- computed ids ---

const char* ControlRegistry::PrefixText(Prefix prefix)
{
    // Indexed by Prefix, so the order must match the enum; a new prefix needs its text at the same
    // position.
    static const char* const kTexts[kPrefixCount] = {"edt", "radio", "btn", "grd", "separator", "toggle", "chk",
                                                     "hsc", "txt",   "sp",    "img", "combo", "lst", "txtblk"};
    return prefix < kPrefixCount ? kTexts[prefix] : "";
}

std::string ControlRegistry::MakeComputedId(Prefix prefix)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (prefix >= kPrefixCount)
        return "undefined";
    // Each prefix counts on its own, from 0. The 38th button has n = 37, digits 37 / 36 = 1 and 37
    // % 36 = 1, and becomes "btn_11"; the last distinct id ends in "zz".
    const uint32_t n = counters[prefix]++;
    // Two base-36 digits give 1296 ids; the ones past them share "undefined".
    if (n > 1295)
        return "undefined";
    const char digits[] = {kDigits[n / 36], kDigits[n % 36], '\0'};
    return std::string(PrefixText(prefix)) + "_" + digits;
}

// --- the dialog ---

DialogImpl::DialogImpl(std::string title, std::string subTitle, std::string titleGraphic, ControlRegistry* registry,
                       Grid* grid, std::vector<Control*>* buttons, Facade::zccFormSetFacade* formSet,
                       uint32_t version)
    : mTitle(std::move(title)), mSubTitle(std::move(subTitle)), mTitleGraphic(std::move(titleGraphic)),
      mRegistry(registry != nullptr ? registry : new ControlRegistry), mGrid(grid),
      mButtons(buttons != nullptr ? buttons : new std::vector<Control*>), mFormSet(formSet), mVersion(version)
{
}

// Buttons belong to the button list and body controls to the grid, so a control must not be in
// both. The registry only borrows its pointers and frees none of them. The form set goes last and
// outlives the controls.
DialogImpl::~DialogImpl()
{
    for (Control* button : *mButtons)
        delete button;
    delete mButtons;
    delete mRegistry;
    delete mGrid;
    delete mFormSet;
}

Control* DialogImpl::FindControl(const std::string& computedId) const
{
    auto found = mRegistry->controls.find(computedId);
    return found != mRegistry->controls.end() ? found->second : nullptr;
}

// Walks the map from its start for each call; for a pass over all controls GetControls is cheaper.
Control* DialogImpl::GetControlAt(size_t index) const
{
    if (index >= mRegistry->controls.size())
        return nullptr;
    auto at = mRegistry->controls.begin();
    std::advance(at, index);
    return at->second;
}

// Appends without clearing what the vector already holds.
void DialogImpl::GetControls(std::vector<Control*>& rControls) const
{
    for (const auto& entry : mRegistry->controls)
        rControls.push_back(entry.second);
}

bool DialogImpl::IsButtonOfKind(const std::string& computedId, int32_t kind) const
{
    // A dynamic_cast of null yields null, so an unknown id and a control of another type both end
    // as false; the lookups below rely on the same.
    auto* button = dynamic_cast<ButtonControl*>(FindControl(computedId));
    return button != nullptr && button->GetKind() == kind;
}

bool DialogImpl::IsContinueButton(const std::string& computedId) const { return IsButtonOfKind(computedId, 5); }
bool DialogImpl::IsBackButton(const std::string& computedId) const { return IsButtonOfKind(computedId, 1); }

bool DialogImpl::SetTextValue(const std::string& computedId, const std::string& text)
{
    auto* value = dynamic_cast<TextValue*>(FindControl(computedId));
    // The control's answer is compared with the request, so a control that takes the text in a
    // changed form reports false.
    return value != nullptr && value->SetTextValue(text) == text;
}

bool DialogImpl::Push(const std::string& computedId)
{
    auto* value = dynamic_cast<PushValue*>(FindControl(computedId));
    return value != nullptr && value->Push();
}

// The text interface is tried first, then the button kinds, then a push, for which text is
// ignored. rError is written only for an unknown id or an unsuitable type; a refused text or push
// returns false and leaves it alone.
bool DialogImpl::SetControlValue(const std::string& computedId, const std::string& text, std::string& rError)
{
    Control* control = FindControl(computedId);
    if (control == nullptr) {
        rError = "Can't find control";
        return false;
    }
    if (dynamic_cast<TextValue*>(control) != nullptr)
        return SetTextValue(computedId, text);
    // Back and Continue are the host's to act on.
    if (IsContinueButton(computedId) || IsBackButton(computedId))
        return true;
    if (dynamic_cast<PushValue*>(control) == nullptr) {
        rError = "Control is not a valid type";
        return false;
    }
    return Push(computedId);
}

void DialogImpl::SetControlValues(const std::string& list)
{
    // The map sorts by id, so the order of the list has no effect: "btn_00" is handled before
    // "edt_00" even when written after it. A failing entry doesn't stop the rest.
    std::map<std::string, std::string> values;
    ParseControlValueList(list, values);
    for (const auto& entry : values) {
        std::string ignored;
        SetControlValue(entry.first, entry.second, ignored);
    }
}

// An empty result can also mean an unknown id or a control without text; GetControlValue tells
// these apart.
std::string DialogImpl::GetTextValue(const std::string& computedId)
{
    auto* value = dynamic_cast<TextValue*>(FindControl(computedId));
    return value != nullptr ? value->GetTextValue() : std::string();
}

bool DialogImpl::GetControlValue(const std::string& computedId, std::string& rValue, std::string& rError)
{
    Control* control = FindControl(computedId);
    if (control == nullptr) {
        rError = "Can't find control";
        return false;
    }
    if (dynamic_cast<TextValue*>(control) != nullptr) {
        rValue = GetTextValue(computedId);
        return true;
    }
    // A pushable control is a valid target for setting but has no value to read, hence its own
    // message. rValue stays as it was on failure.
    rError = dynamic_cast<PushValue*>(control) != nullptr ? "Not supported" : "Control is not a valid type";
    return false;
}

}  // namespace Interview
