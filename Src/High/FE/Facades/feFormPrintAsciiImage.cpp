// The whole of zfeFormPrintAsciiImage: printed texts recorded and written as FormML.

#include "Src/High/FE/Facades/feFormPrintAsciiImage.h"

#include <cstring>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/High/SS/_h/zfmlWriteOptions.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Stands in for drawing: DrawField and DrawText both end in RecordFieldValue, which drops texts
// outside the draw window and files the rest under form set and form. The records pile up in
// mFormSets over the whole job, with mLastForm telling when a new form entry starts. GetFormML
// then hands them to the older FormML writer without changing them, so it can be called more than
// once.
static const char kThisFile[] = "zfeFormPrintAsciiImage";

namespace {

std::string FormIdOf(const zccForm* form)
{
    if (form == nullptr)
        return std::string();
    char id[9];
    form->GetFormID().GetText(id);
    return id;
}

[[noreturn]] void Throw(Error_t_t code, unsigned line, const std::string& message)
{
    zpExceptionBase e(code, kThisFile, line, true);
    // The message goes in as an argument of "%s", so a percent sign in a form or table id is not
    // read as a format.
    e.AddContext(zpCStringContext(kThisFile, line, "%s", message.c_str()));
    throw e;
}

// The template table's id; its number when the template has no such table.
std::string TableIdOf(zctForm* formTemplate, const zFieldArrayImageData& table)
{
    const zctTable* record = formTemplate != nullptr ? formTemplate->GetTable(table.GetFieldArrayNumber()) : nullptr;
    if (record == nullptr)
        return std::to_string(table.GetFieldArrayNumber());
    char id[9];
    record->GetTableID().GetText(id);
    return id;
}

std::string RunsText(const zFieldTextRuns& runs)
{
    std::string text;
    // Null runs are skipped. A given length wins over the terminator: runs "12" and "345" with
    // lengths 1 and 3 give "1345", and without lengths "12345".
    for (uint16_t i = 0; i < runs.runCount; ++i)
        if (runs.runTexts != nullptr && runs.runTexts[i] != nullptr)
            text.append(runs.runTexts[i], runs.runLengths != nullptr ? runs.runLengths[i] : std::strlen(runs.runTexts[i]));
    return text;
}

} // namespace

zfeFormPrintAsciiImage::zfeFormPrintAsciiImage(zpError& rError, zPainterBase* painter) : zFormPrintImage(rError, painter)
{
}

zfeFormPrintAsciiImage::~zfeFormPrintAsciiImage()
{
    mFormSets.clear();
}

zpError zfeFormPrintAsciiImage::DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record)
{
    // An error passed in stops the recording here, and an empty text leaves no entry. DrawText
    // differs in both: it overwrites the incoming error and records an empty text as well.
    if (rError.IsError())
        return rError;
    if (record.text == nullptr || record.text[0] == '\0')
        return rError;
    // A totals cell clears its own address and keeps the cell it came from as the second one.
    if (record.fieldNumber == 0)
        return RecordFieldValue(rError, painter, record.x, record.y, record.text, record.secondFieldNumber,
                                record.secondRow);
    return RecordFieldValue(rError, painter, record.x, record.y, record.text, record.fieldNumber, record.row);
}

zpError zfeFormPrintAsciiImage::DrawText(zpError& rError, zPainterBase* painter, uint16_t field, uint16_t row,
                                         int32_t x, int32_t y, int32_t, int32_t, const zFieldTextRuns& runs)
{
    if (field == 0 || row == 0)
        return rError = zpError(kErrNoField);
    rError = kNoError;
    return RecordFieldValue(rError, painter, x, y, RunsText(runs), field, row);
}

void zfeFormPrintAsciiImage::OnTableOverflow(zccValueForm* form, uint16_t, const zFieldArrayImageData& table)
{
    if (!mStopAtOverflows)
        return;
    zpError error(kNoError);
    uint16_t height = 0;
    bool kind1 = false;
    GetSubPageInfo(error, table.GetSubPageIndex(), height, kind1);
    if (error.IsError())
        error.Throw();
    uint32_t capability = 0;
    // A sub-page with kind1 set counts at once; otherwise the template must have capability 1
    // exactly. With capability 2, or none, the job goes on despite the overflow.
    const bool counts = kind1 || (zfeGetPrintServiceCapability(GetFormTemplate(), capability) && capability == 1);
    if (!counts)
        return;
    zccForm* printed = form != nullptr ? form : GetForm();
    Throw(kErrOverflow, __LINE__,
          "Printing overflow has occurred. Form: " + FormIdOf(printed) + " Table: " + TableIdOf(GetFormTemplate(), table));
}

zpError zfeFormPrintAsciiImage::RecordFieldValue(zpError& rError, zPainterBase* painter, int32_t x, int32_t y,
                                                 const std::string& text, uint16_t fieldNumber, uint16_t index)
{
    if (painter != nullptr && painter->IsDrawWindowOn()) {
        int16_t top = 0, left = 0, height = 0, width = 0;
        painter->GetDrawWindow(top, left, height, width);
        const int16_t sx = int16_t(x), sy = int16_t(y);
        // The window includes its top and left edges but not the bottom and right ones: with top
        // 100 and height 50, y from 100 to 149 is recorded and 150 is not. Being outside is no
        // error.
        if (sy < top || sy >= int16_t(top + height) || sx < left || sx >= int16_t(left + width))
            return rError;
    }
    zccForm* form = GetForm();
    if (form == nullptr)
        return rError;
    zccFormAddress formAddress(rError, form);
    if ((form->GetFormType() & zccForm::kTypeItemization) != 0) {
        if (mStopAtItemizations)
            Throw(kErrItemization, __LINE__,
                  "Found an itemization. Form: " + FormIdOf(form) + " At field index (" + std::to_string(fieldNumber) +
                      " , " + std::to_string(index) + ")");
        // For an itemization form that is let through, an error left by the form address above is
        // dropped and not returned from this step.
        rError = kNoError;
    }
    zccFormFieldAddress address(formAddress);
    address.SetFieldNumber(rError, fieldNumber, index);
    zccFormSet* formSet = form->GetFormSet();
    FormSetRecord* setRecord = nullptr;
    for (FormSetRecord& record : mFormSets)
        if (record.formSet == formSet)
            setRecord = &record;
    if (setRecord == nullptr) {
        mFormSets.push_back(FormSetRecord{formSet, {}});
        // Taken after push_back, which may move the records. The pointer must not be kept beyond
        // this call, as the next new form set can move them again.
        setRecord = &mFormSets.back();
    }
    // Only the last form is remembered, which keeps the printing order: texts of forms A, B and A
    // again in one form set make three entries, not two. The empty test makes sure that
    // forms.back() below has an entry to return.
    if (form != mLastForm || setRecord->forms.empty()) {
        setRecord->forms.push_back(FormRecord{form, {}});
        mLastForm = form;
        mLastFieldNumber = fieldNumber;
    }
    ValueRecord value{address, zpString()};
    value.printText.Assign(text.c_str());
    setRecord->forms.back().fields.push_back(std::move(value));
    return rError;
}

zpError zfeFormPrintAsciiImage::GetFormML(zpError& rError, std::string& out) const
{
    std::ostringstream text;
    zfmlWriteOptions options(nullptr);
    options.SetFlattenChildForms(true);
    formml::zfmlOldFormMLWriter writer(&text);
    rError = kNoError;
    writer.WriteFieldSelection(rError, mFormSets, options);
    if (rError.IsOK())
        writer.Serialize(rError);
    // out is assigned only when both writer steps succeed, so after a failure the caller's text is
    // unchanged.
    if (rError.IsOK())
        out = text.str();
    return rError;
}

zpError zfeFormPrintAsciiImage::WriteFormML(zpError& rError, zosStream& out) const
{
    std::string text;
    // The whole text is built before the stream is touched, so a failure in GetFormML writes
    // nothing to out.
    if (GetFormML(rError, text).IsError())
        return rError;
    return rError = out.RawWrite(text.data(), static_cast<uint32_t>(text.size()));
}
