// The whole of zefAttachmentDescriptionInfo: the attachment descriptions read and written.

#include "Src/High/SS/EFiling/zefAttachmentDescriptionInfo.h"

#include <cstdio>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Moves attachment descriptions between a form's table and a list of records. The template
// attribute names a form and field for each of five columns. Both directions first call
// GetTableForm, which loads that attribute, finds or creates the form and counts the used rows;
// they then work cell by cell through the value loader. Inner steps throw through Raise, and the
// two transfer methods catch what is thrown and return it as an error.
static const char kThisFile[] = "zefAttachmentDescriptionInfo";

namespace {

// Column 0 holds the number, 1 to 3 the descriptions and 4 the path. Column 4 is optional: a blank
// form ID in the attribute means the table has none.
constexpr uint16_t kColumns = 5;
const char kPdfField[] = "STPDF";

void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

struct Columns {
    zctFormID form[kColumns];
    zctFormID field[kColumns];
    bool HasPath() const { return !form[4].IsBlank(); }
};

}  // namespace

zefAttachmentDescriptionInfo::zefAttachmentDescriptionInfo(zccFormSet* formSet)
    : mFormSet(formSet), mAttribute(formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr), mLoader(formSet)
{
}

zefAttachmentDescriptionInfo::~zefAttachmentDescriptionInfo()
{
    if (mLoaded)
        (void)mAttribute.Unload();
}

zpError zefAttachmentDescriptionInfo::Lock(zpError rError)
{
    rError = zpError(0);
    if (!mLoaded) {
        // A failed load leaves mLoaded false, so the next call tries again and the destructor does
        // not unload what was never loaded.
        rError = mAttribute.Load();
        mLoaded = rError.IsOK();
    }
    return rError;
}

zccForm* zefAttachmentDescriptionInfo::GetForm(const zctFormID& formID)
{
    if (mFormSet == nullptr)
        return nullptr;
    // Copy 0 only: another copy of the form is not the table's.
    if (auto* found = dynamic_cast<zccForm*>(mFormSet->FindForm(formID.GetChars(), 0)))
        return found;
    zctFormSet* formSetTemplate = mFormSet->GetFormSetTemplate();
    if (formSetTemplate == nullptr || formSetTemplate->FindForm(formID) == nullptr)
        return nullptr;
    return mLoader.FindForm(formID, 0, true);
}

zccForm* zefAttachmentDescriptionInfo::GetTableForm(uint16_t& rows)
{
    rows = 0;
    Raise(Lock(zpError(0)));
    zctFormID formID, fieldID;
    // Column 1, the first description, stands for the whole table: its field leads to the table
    // whose rows are counted.
    Raise(mAttribute.GetAt(1, formID, fieldID));
    zccForm* form = GetForm(formID);
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        zpCodedError(kErrNoForm, kThisFile, __LINE__, "the attachment table's form cannot be had").Throw();
    // A field that belongs to no table gives 0 and leaves rows at 0, so the callers find no rows
    // to read or clear and get no error.
    const uint16_t table = form->GetFormTemplate()->FindTableOfField(fieldID);
    if (table != 0) {
        zpError counted(0);
        rows = form->GetLastUsedRowOfArray(counted, table);
        Raise(counted);
    }
    return form;
}

zpError zefAttachmentDescriptionInfo::GetDescriptions(zpError rError, DescriptionList& list)
{
    rError = zpError(0);
    // Emptied before reading starts, so a failure cannot leave old records behind. Records
    // appended before the failing row do remain.
    list.DeleteAll();
    try {
        uint16_t rows = 0;
        // Must come before the GetAt calls below, since it loads the attribute they read.
        GetTableForm(rows);
        Columns columns;
        for (uint16_t i = 0; i < kColumns; ++i)
            Raise(mAttribute.GetAt(i, columns.form[i], columns.field[i]));
        for (uint16_t row = 1; row <= rows; ++row) {
            zpString texts[kColumns];
            for (uint16_t i = 0; i < kColumns; ++i) {
                if (i == 4 && !columns.HasPath())
                    continue;
                zpError read(0);
                mLoader.GetFieldText(read, columns.form[i], columns.field[i], row, texts[i]);
                Raise(read);
            }
            // The constructor takes the path first, then the three descriptions, then the number,
            // so the texts are not passed in column order.
            auto* record = new (std::nothrow)
                zefAttachmentDescription_t(texts[4], texts[1], texts[2], texts[3], static_cast<uint32_t>(texts[0].ToInt()));
            if (record == nullptr)
                zpCodedError(3, kThisFile, __LINE__, "no memory for an attachment description").Throw();
            zpString pdf;
            zpError read(0);
            // This field is not one of the attribute's columns; it is looked up in the same row on
            // the form of column 1.
            mLoader.GetFieldText(read, columns.form[1], zctFormID(kPdfField), row, pdf);
            // The record is not in the list yet, so a failure from here to the append must delete
            // it before throwing.
            if (read.IsError()) {
                delete record;
                read.Throw();
            }
            if (!pdf.IsEmpty())
                record->mPDFText.Assign(pdf);
            if (zpError added = list.Append(record); added.IsError()) {
                delete record;
                added.Throw();
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    } catch (...) {
        rError = zpCodedError(kErrUnexpected, kThisFile, __LINE__, "the attachment table could not be read");
    }
    return rError;
}

zpError zefAttachmentDescriptionInfo::SetDescriptions(zpError rError, const DescriptionList& list)
{
    rError = zpError(0);
    try {
        uint16_t rows = 0;
        GetTableForm(rows);
        Columns columns;
        for (uint16_t i = 0; i < kColumns; ++i)
            Raise(mAttribute.GetAt(i, columns.form[i], columns.field[i]));
        // Clearing the used rows first matters when the list has become shorter: with five used
        // rows and two records, rows 3 to 5 would otherwise keep their old texts.
        for (uint16_t row = 1; row <= rows; ++row) {
            for (uint16_t i = 0; i < kColumns; ++i) {
                if (i == 4 && !columns.HasPath())
                    continue;
                zpError cleared(0);
                mLoader.ClearFieldValue(cleared, columns.form[i], columns.field[i], row);
                Raise(cleared);
            }
        }
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            const zefAttachmentDescription_t* record = list.GetAt(i);
            // A null record still takes up its row: in a list of three with a null second entry,
            // rows 1 and 3 are filled and row 2 is skipped.
            if (record == nullptr)
                continue;
            const uint16_t row = static_cast<uint16_t>(i + 1);
            char number[16];
            std::snprintf(number, sizeof number, "%u", record->mNumber);
            const zpString* texts[kColumns] = {nullptr, &record->mDescription1, &record->mDescription2,
                                               &record->mDescription3, &record->mPath};
            // The array holds only pointers, so this text has to live until the column loop is
            // done.
            const zpString numberText(number);
            texts[0] = &numberText;
            for (uint16_t c = 0; c < kColumns; ++c) {
                // A path is written even without a path column, so that its failure is seen.
                if (c == 4 && !columns.HasPath() && record->mPath.IsEmpty())
                    continue;
                zpError wrote(0);
                mLoader.SetFieldText(wrote, columns.form[c], columns.field[c], *texts[c], row, 1, 0);
                // A failure here leaves the old rows cleared and the earlier cells written;
                // nothing is rolled back.
                Raise(wrote);
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    } catch (...) {
        rError = zpCodedError(kErrUnexpected, kThisFile, __LINE__, "the attachment table could not be written");
    }
    return rError;
}
