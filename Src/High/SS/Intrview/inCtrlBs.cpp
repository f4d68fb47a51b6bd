// The runtime control base, the control collection and the grid.
#include "Src/High/SS/Intrview/inCtrlBs.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Models dialog elements as a tree of controls: each reads its layout values, label and name from
// a compiled description, and a collection also builds and owns its children. InitFromDescription
// leads a collection to InitChildren, from there to the current dialog's AddChildControls, and
// back to AddControl here with each finished child. The process control must be set before that,
// since the dialog is found through it and field addresses are bound through it to the topic's
// copy. The building steps check rError first and do nothing once it holds an error.
static const char kThisFile[] = "inCtrlBs";

namespace {

// The kinds with a runtime class; class ids for the ones not built yet are kept for their builders.
const zinControlKindInfo kKinds[] = {
    {1, "zinGridControl", 1425},          {2, "zinTableControl", 1426},        {3, "zinTextControl", 1413},
    {4, "zinMovieControl", 1412},         {5, "zinHelpControl", 1437},         {7, "zinGraphicControl", 1428},
    {8, "zinSpacerControl", 1429},        {9, "zinButtonControl", 1421},       {10, "zinPrintButtonControl", 1422},
    {12, "zinGraphicButtonControl", 1423}, {13, "zinEditTextControl", 1415},   {14, "zinCheckBoxControl", 1416},
    {15, "zinListControl", 1419},         {16, "zinPopupControl", 1418},       {17, "zinRadioButtonControl", 1420},
    {21, "zinOfferGroupControl", 1431},   {22, "zinFIListControl", 1435},      {26, "zinExternalContentControl", 1442},
    {27, "zinHelpSummaryControl", 1443},  {32, "zinSeparatorControl", 1447},
    {11, "zinProductDownloadControl", 1436}, {25, "zinGenericButtonControl", 1441},
    {29, "zinTogglePanelControl", 1445},  {30, "zinToggleButtonControl", 1449}, {31, "zinCCEditControl", 1446},
    {35, "zinIfControl", 1453},           {36, "zinForEachControl", 1454},     {37, "zinControlComposite", 1455},
    {38, "zinCallTopicButtonControl", 1456},
    {20, "zinMCListBoxControl", 1430},
    {33, "zinChartControl", 1450},        {34, "zinLegendControl", 1452},
    {28, "zinSingleRadioButtonControl", 1444},
};

// The grid's name: the text after its presence byte, behind the children.
constexpr uint8_t kGridNamePart = 13;

// The length goes along with the pointer, so the text need not end in a zero. The result replaces
// whatever rError held, which is why callers check it first.
void TextInto(zpError& rError, const zctAttString& text, zpString& out)
{
    rError = out.Assign(text.GetText(), text.GetLength());
}

// Matching stops at the first level that names another form or another copy.
bool BindToContextCopy(zpError& rError, zccFormFieldAddress& field, const zccFormAddress& context)
{
    if (rError.IsError() || context.GetLevelCount() == 0)
        return false;
    if (field.GetFormSet() && context.GetFormSet() && field.GetFormSet() != context.GetFormSet())
        return false;
    // The address is rebuilt level by level in a second object, so field stays untouched when an
    // error occurs or no level changes. For example, a field on A without a copy, then B without a
    // copy, in a context of A copy 2, B copy 5, becomes A copy 2, B copy 5. If the field names A
    // copy 1 instead, matching ends there and B stays without a copy, because B copy 5 belongs to
    // another A.
    zccFormAddress bound;
    bound.SetFormSet(field.GetFormSet() ? field.GetFormSet() : context.GetFormSet());
    bool matching = true, changed = false;
    for (uint16_t level = 0; level < field.GetLevelCount() && rError.IsOK(); ++level) {
        zctFormID id;
        uint32_t number = 0;
        field.GetLevel(rError, level, id, number);
        if (matching && level < context.GetLevelCount()) {
            zctFormID contextID;
            uint32_t contextNumber = 0;
            context.GetLevel(rError, level, contextID, contextNumber);
            if (rError.IsOK() && id == contextID && number == 0 && contextNumber != 0) {
                number = contextNumber;
                changed = true;
            } else if (id != contextID || number != contextNumber)
                matching = false;
        } else
            matching = false;
        bound.AppendLevel(rError, id, number, 1);
    }
    if (rError.IsError() || !changed)
        return false;
    // The field id and row stay as they were.
    static_cast<zccFormAddress&>(field) = bound;
    return true;
}

}  // namespace

bool zinReadDescriptionText(zpError& rError, const zinAttDialogControlBase& description, uint8_t part,
                            zpString& out)
{
    zctAttString text;
    if (rError.IsError())
        return false;
    if (!description.BindAt(part, text)) {
        out.Clear();
        return false;
    }
    TextInto(rError, text, out);
    return true;
}

bool zinBindToTopicCopy(zpError& rError, zinPCM* pcm, zccFormFieldAddress& field)
{
    zinInterviewItem* item = pcm != nullptr && rError.IsOK() ? pcm->GetStageContext() : nullptr;
    const zccFormAddress* context = item != nullptr ? item->GetContextAddress() : nullptr;
    return context != nullptr && BindToContextCopy(rError, field, *context);
}

// A linear search, so the order of the table means nothing. A kind without an entry, such as the
// group kinds 18 and 19, gives null; a found entry is static and must not be freed.
const zinControlKindInfo* zinFindControlKind(uint32_t kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// ---- zinControlBase ----

zinControlBase::zinControlBase() = default;

zinControlBase::zinControlBase(uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                               uint16_t leading)
    : mPlacement(placement), mVAlign(vAlign), mHAlign(hAlign), mLeading(leading), mWidth(width), mSpan(span)
{
}

zinControlBase::~zinControlBase() = default;

bool zinControlBase::GetFieldNumberAndIndex(zpError& rError, uint16_t& fieldNumber, uint16_t& index) const
{
    if (!mField)
        return false;
    // A failed lookup leaves index alone, but a field number of 0 still writes both outputs before
    // the method answers false.
    fieldNumber = mField->GetFieldNumber(rError);
    if (rError.IsError())
        return false;
    index = mField->GetIndex();
    return fieldNumber != 0;
}

void zinControlBase::GetTitle(zpError& rError, zpString& out) const
{
    if (rError.IsOK())
        out.Clear();
}

void zinControlBase::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                         zpcExpnEvaluator& evaluator)
{
    (void)evaluator;
    if (rError.IsError())
        return;
    mPlacement = description.GetPlacement();
    mHAlign = description.GetHAlign();
    mVAlign = description.GetVAlign();
    mWidth = description.GetWidth();
    mSpan = description.GetColSpan();
    mLeading = description.GetLeadingFlag();
    zctAttString text;
    // An absent label or name leaves the member as it was; it is not cleared.
    if (description.GetLabel(text))
        TextInto(rError, text, mLabel);
    zctAttString name;
    if (rError.IsOK() && description.GetName(name))
        TextInto(rError, name, mName);
}

void zinControlBase::SetFieldAddress(zpError& rError, const zccFormFieldAddress& address)
{
    if (rError.IsError())
        return;
    // The old address is gone before the new one is known to exist, so after a failed allocation
    // the control has no field. Call SetProcessControl first: without a process control the copy
    // binding does nothing and the address stays as given.
    mField.reset(new (std::nothrow) zccFormFieldAddress(address));
    if (!mField) {
        rError = zpCodedError(3, kThisFile, 279, "no memory for the field address");
        return;
    }
    // Bound to the topic's copy, the control reads and stores that copy and
    // makes no copy of its own.
    zinBindToTopicCopy(rError, mPCM, *mField);
}

zccForm* zinControlBase::GetForm(zpError& rError, bool* created)
{
    if (rError.IsError())
        return nullptr;
    if (created)
        *created = false;
    if (!mField)
        return nullptr;
    // Looking up without creating comes first, so that only a form made by this call is reported
    // to the process control and flagged in created.
    zccForm* form = mField->FindForm(rError);
    if (rError.IsError())
        return nullptr;
    if (!form) {
        form = mField->FindOrCreateForm(rError, true);
        if (rError.IsOK() && form) {
            if (mPCM)
                mPCM->AddAutoCreatedForm(rError, *mField);
            if (created)
                *created = true;
        }
    }
    return rError.IsError() ? nullptr : form;
}

bool zinControlBase::GetLabel(zpString& out) const
{
    if (mLabel.IsEmpty())
        return false;
    out.Assign(mLabel);
    return true;
}

// ---- zinControlCollectionBase ----

void zinControlCollectionBase::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                   zpcExpnEvaluator& evaluator)
{
    InitChildren(rError, description, evaluator, nullptr);
}

void zinControlCollectionBase::InitChildren(zpError& rError, const zinAttDialogControlBase& description,
                                            zpcExpnEvaluator& evaluator, const zpString* dialogTag)
{
    (void)dialogTag;
    if (rError.IsError())
        return;
    // Without a process control, a current dialog or a container description no child is built,
    // and that is no error; the common fields are still read.
    zinDialogInfo* dialog = GetProcessControl() ? GetProcessControl()->CurrentDialog() : nullptr;
    const auto* container = dynamic_cast<const zinAttDlgControlCollectionBase*>(&description);
    if (dialog && container)
        dialog->AddChildControls(rError, *container, evaluator, this);
    if (rError.IsOK())
        zinControlBase::InitFromDescription(rError, description, evaluator);
}

void zinControlCollectionBase::AddControl(zpError& rError, zinControlBase* control)
{
    // Ownership passes on the first line, so the control is freed on an earlier error or when the
    // list cannot grow. Callers must not touch the pointer after a failure.
    std::unique_ptr<zinControlBase> owned(control);
    if (rError.IsError() || !control)
        return;
    try {
        mChildren.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, 402, "no memory for a child control");
    }
}

// ---- zinGridControl ----

void zinGridControl::ReadGridName(zpError& rError, const zinAttDialogControlBase& description)
{
    zctAttString name;
    if (rError.IsOK() && description.BindAt(kGridNamePart, name))
        TextInto(rError, name, mGridName);
}

void zinGridControl::InitChildren(zpError& rError, const zinAttDialogControlBase& description,
                                  zpcExpnEvaluator& evaluator, const zpString* dialogTag)
{
    zinControlCollectionBase::InitChildren(rError, description, evaluator, dialogTag);
    // The base has built the children and read the common fields by now. ReadGridName checks
    // rError itself, so a failure in the base leaves the name as it was.
    ReadGridName(rError, description);
}

bool zinGridControl::GetGridName(zpString& out) const
{
    if (mGridName.IsEmpty())
        return false;
    out.Assign(mGridName);
    return true;
}
