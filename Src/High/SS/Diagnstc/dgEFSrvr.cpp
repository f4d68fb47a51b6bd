// The e-file error server: the values of a form that break their fields' e-file limits.
#include <cstdio>
#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Diagnstc/dgServrs.h"
#include "Src/High/SS/EFConv/efValTst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Turns each failed e-file test of a form's values into a queued finding. ProcessForm walks the
// failures through zefValueFormIterator, finds the field number in the form's template and passes
// the wording from Text to zdgQueueFieldAction. The template's fields are locked around the whole
// walk.
const char kTooLongText[] =
    "The IRS and state taxing authorities limit the number of characters that can be entered in this field.  The "
    "field highlighted below contains %u characters.  For Electronic Filing, please shorten your entry to %u or fewer "
    "characters.";
// The illegal-characters text, before and after the characters.
const char kCharactersHead[] =
    "The IRS and state taxing authorities do not allow certain characters in this field.  The field highlighted below "
    "contains one or more of the following illegal character(s): \"";
const char kCharactersTail[] = "\".  For Electronic Filing, please remove these characters.";

}  // namespace

zdgEFErrorServer::zdgEFErrorServer(zpError& rError, zhhInformation* help) : zdgMultiActionServerBase(help)
{
    (void)rError;
}

// Either failure may be there alone. With both, the length text comes first and two spaces part
// them; with neither, the result is empty.
std::string zdgEFErrorServer::Text(const zefTestResults& results)
{
    std::string text;
    uint16_t length = 0, limit = 0;
    if (results.GetLengthFailure(length, limit)) {
        // Both numbers are 16 bits wide, so the two %u, four characters, grow to at most ten
        // digits; the 16 spare characters cover that.
        char line[sizeof kTooLongText + 16];
        std::snprintf(line, sizeof line, kTooLongText, unsigned(length), unsigned(limit));
        text += line;
    }
    zpString characters;
    if (results.GetCharacterFailure(characters)) {
        if (!text.empty())
            text += "  ";
        text += kCharactersHead;
        text += characters.GetText();
        text += kCharactersTail;
    }
    return text;
}

void zdgEFErrorServer::ProcessForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr)
        return;
    zefTestResults results;
    zefValueFormIterator values(rError, form, 0);
    zctForm* formTemplate = form->GetFormTemplate();
    if (rError.IsError() || formTemplate == nullptr)
        return;
    zpError locked = formTemplate->LockFields();
    if (locked.IsError()) {
        rError = locked;
        return;
    }
    zctFormID formID, fieldID;
    uint16_t row = 0;
    // The loop has no early return: an error ends it through its condition, so the unlock below is
    // reached on every way out.
    while (rError.IsOK() && values.NextFailure(rError, formID, fieldID, row, results) != 0) {
        const uint16_t field = formTemplate->FindField(fieldID);
        zdgQueueFieldAction(rError, *this, form, field, row, Text(results), 2, 1, 0);
    }
    (void)formTemplate->UnlockFields();
}
