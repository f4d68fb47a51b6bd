// zccForm: titles shown for a form (template names, ancestors, the ID field)
// and the title fields of itemization forms.
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMovBuf.h"

// Builds the title shown for a form from its ancestors, its template name and its ID field value,
// and writes the ID field and the title field of itemization forms. GetFullTitle climbs to the
// root through the parents and asks GetTitle for the ID text, while UpdateItemizationTitles walks
// down the children and stores a title built from GetFullTitle in each itemization form it
// reaches. Field values are read and set between LockValues and UnlockValues, so a path that
// leaves early after a successful lock has to unlock first. Methods taking rError do nothing when
// it already holds an error.
static const char kThisFile[] = "ccForm2";

using ccform::Fail;
using ccform::IdText;

namespace {

constexpr size_t kMaxItemizationTitle = 80;
// One word shared by all forms. Only the pointer is kept, so text given to SetItemizationTitle
// must stay valid for as long as titles are built.
const char* gItemizationTitle = "Itemization";

// Template names are stored blank-padded.
std::string Trimmed(const zpString& text)
{
    // Only the end is trimmed: "W2   " becomes "W2". A name of blanks becomes empty, which makes
    // GetFullTitle fall back to the short name.
    std::string out = text.GetText();
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r' || out.back() == '\n'))
        out.pop_back();
    return out;
}

// String n of the template's own string list: empty when the list has no such string;
// a list that cannot be read is an error, so a damaged template does not pass as one
// without an ID field.
zpError ReadOwnString(zctForm& formTemplate, uint16_t n, zpString& out)
{
    out.Clear();
    const uint16_t section = formTemplate.GetIDSectionID();
    if (section == 0)
        return 0;  // the cache recorded no list for this template
    zctAttBase list(&formTemplate, section);
    zpError error = list.Load();
    if (error.IsError())
        return error;
    zosMoveableBuffer copy;
    copy.SetData(error, list.GetDataSize(), list.GetData());
    // The list is unloaded before the error of SetData is tested, so it is released on both
    // outcomes; from here on the string is read from the buffer.
    list.Unload();
    if (error.IsOK())
        error = zctGetSectionString(copy, section, n, out);
    // Code 5 is taken as "no such string" and turned into success with an empty result; other
    // errors go to the caller.
    if (error.GetCode() == 5) {
        out.Clear();
        return 0;
    }
    return error;
}

}  // namespace

void zccForm::SetItemizationTitle(const char* text)
{
    if (text != nullptr)
        gItemizationTitle = text;
}

const char* zccForm::GetItemizationTitle()
{
    return gItemizationTitle;
}

void zccForm::InitIDFieldNumber(zpError& rError)
{
    if (rError.IsError() || mTemplate == nullptr || !IsMultiCopy())
        return;
    zpString idField;
    rError = ReadOwnString(*mTemplate, 12, idField);
    if (rError.IsError())
        return;
    // An empty string 12 stores field number 0, while a failed lookup stores nothing and leaves
    // the earlier number in place.
    const uint16_t number = idField.IsEmpty() ? 0 : GetFieldNumber(rError, zctFormID(idField));
    if (rError.IsOK())
        SetSecondFieldNumber(number);
}

void zccForm::GetTitle(zpError& rError, zpString& out)
{
    if (rError.IsError())
        return;
    out.Clear();
    if (const uint16_t idField = GetIDFieldNumber(); idField != 0) {
        LockValues(rError);
        if (rError.IsError())
            return;
        const zccFormValue* value = GetValue(rError, idField, 0, false);
        if (value != nullptr && rError.IsOK()) {
            // The cast is needed because the GetText template of zccFormValue hides the
            // three-argument GetText of its base class.
            static_cast<const zccValue*>(value)->GetText(rError, out, 1);
            // With trailing blanks gone, a value of blanks only counts as empty and ends up as
            // "Untitled" below, like a missing value.
            if (rError.IsOK())
                out.TrimRight();
        }
        UnlockValues();
    }
    if (rError.IsOK() && out.IsEmpty())
        rError = out.Assign("Untitled");
}

void zccForm::SetIDField(zpError& rError, const char* text, bool onlyIfEmpty)
{
    if (rError.IsError())
        return;
    const std::string formRef = (mOwner != nullptr ? std::string(mOwner->GetFormSetID().GetText()) : "") + ":" +
                                (mTemplate != nullptr ? IdText(mTemplate->GetFormID()) : "");
    const uint16_t idField = GetIDFieldNumber();
    if (idField == 0) {
        Fail(rError, 6, kThisFile, __LINE__,
             "Attempted to set ID Field on an invalid multi-copy form. FormID: " + formRef);
        return;
    }
    LockValues(rError);
    if (rError.IsError())
        return;
    // A value that is already there wins and the call still succeeds. If GetValue fails instead,
    // rError keeps the steps below from building or setting anything.
    if (onlyIfEmpty && GetValue(rError, idField, 0, false) != nullptr) {
        UnlockValues();
        return;
    }
    const uint8_t type = rError.IsOK() ? GetFieldType(rError, idField) : 0;
    zccValue* value = nullptr;
    if (rError.IsOK()) {
        try {
            value = new zccValue(rError, type, text != nullptr ? text : "", 0);
        } catch (const std::bad_alloc&) {
            Fail(rError, 3, kThisFile, __LINE__, "Error allocating memory. FormID: " + formRef);
        }
    }
    // The new value is deleted here only if it never reached SetValue. After a failed allocation
    // the pointer is still null, and deleting null does nothing.
    if (rError.IsOK())
        SetValue(rError, idField, 0, value, 0, nullptr, 0, 65535, 255);
    else
        delete value;
    UnlockValues();
}

// A form below "Schedule C" named "Form 8" with copy number 2 and ID text "Truck" gives "Schedule
// C -- Form 8 (Truck)". An itemization form there for a field labelled "Supplies", with copy
// number 0, gives "Schedule C/Supplies Itemization".
void zccForm::GetFullTitle(zpError& rError, zpString& out, bool useShortName, bool withAncestors)
{
    if (rError.IsError())
        return;
    std::string text;
    zccForm* parent = GetParentForm();
    const bool itemization = mType == kTypeItemization;
    if (withAncestors && parent != nullptr) {
        zpString parentTitle;
        parent->GetFullTitle(rError, parentTitle, useShortName, true);
        if (rError.IsError())
            return;
        text = parentTitle.GetText();
        if (!text.empty() && !itemization)
            text += " -- ";
    }
    std::string name;
    if (!itemization) {
        zpString templateName;
        if (mTemplate != nullptr && !useShortName) {
            rError = mTemplate->GetLongName(templateName);
            name = Trimmed(templateName);
        }
        // Reached when the short name is wanted and also when the long name is blank.
        if (rError.IsOK() && name.empty() && mTemplate != nullptr) {
            rError = mTemplate->GetShortName(templateName);
            name = Trimmed(templateName);
        }
    } else if (parent != nullptr) {
        zpString label;
        parent->GetFieldLabel(rError, label, GetParentFieldNumber(), GetParentFieldIndex());
        name = label.GetText();
        // Without a label neither the slash nor the itemization word is added, so the title is
        // just that of the ancestors.
        if (!name.empty()) {
            if (!text.empty())
                name = "/" + name;
            name += std::string(" ") + gItemizationTitle;
        }
    }
    if (rError.IsError())
        return;
    text += name;
    // Copy number 0 gets no suffix. A numbered copy without ID text shows " (Untitled)", since
    // GetTitle never succeeds with an empty string.
    if (GetCopyNumber() != 0 && !name.empty()) {
        zpString title;
        GetTitle(rError, title);
        if (rError.IsError())
            return;
        if (!title.IsEmpty())
            text += std::string(" (") + title.GetText() + ")";
    }
    // The only write to out, so on an earlier error the caller's string is unchanged.
    rError = out.Assign(text.c_str());
}

void zccForm::GetTitleWithDescription(zpError& rError, zpString& out, bool useShortName)
{
    GetFullTitle(rError, out, useShortName, true);
    if (rError.IsError() || out.IsEmpty() || mTemplate == nullptr)
        return;
    // The description follows only where the short name is shown, either on request or because the
    // template has no long name, as in "F8: Car costs".
    if (!useShortName && mTemplate->HasLongName())
        return;
    zpString description;
    rError = mTemplate->GetDescription(description);
    if (rError.IsOK() && !description.IsEmpty()) {
        out.Append(": ");
        out.Append(description);
    }
}

void zccForm::UpdateItemizationTitle(zpError& rError, zccForm* parent)
{
    if (rError.IsError() || parent == nullptr)
        return;
    const uint16_t titleField = GetFieldNumber(rError, zctFormID("TTL"));
    // A form without a TTL field is left as it is, without an error.
    if (rError.IsError() || titleField == 0)
        return;
    zpString parentTitle;
    parent->GetFullTitle(rError, parentTitle, false, true);
    zpString label;
    parent->GetFieldLabel(rError, label, GetParentFieldNumber(), GetParentFieldIndex());
    if (rError.IsError())
        return;
    std::string text = parentTitle.GetText();
    if (!text.empty())
        text += "/";
    text += label.GetText();
    // The cut counts bytes and takes from the end: a parent title of 75, the slash and a label of
    // 10 make 86, so only 4 bytes of the label stay.
    if (text.size() > kMaxItemizationTitle)
        text.resize(kMaxItemizationTitle);
    const std::string formRef = (mOwner != nullptr ? std::string(mOwner->GetFormSetID().GetText()) : "") + ":" +
                                (mTemplate != nullptr ? IdText(mTemplate->GetFormID()) : "");
    zccValue* value = nullptr;
    try {
        value = new zccValue(rError, zccValue::kText, text.c_str(), 0);
    } catch (const std::bad_alloc&) {
        Fail(rError, 3, kThisFile, __LINE__, "Error allocating memory. FormID: " + formRef);
        return;
    }
    // The constructor can report an error and still leave an object behind, which has to be
    // deleted here.
    if (rError.IsError()) {
        delete value;
        return;
    }
    LockValues(rError);
    if (rError.IsError()) {
        delete value;
        return;
    }
    SetValue(rError, titleField, 0, value, 2, nullptr, 0, 65535, 255);
    UnlockValues();
}

void zccForm::UpdateItemizationTitles(zpError& rError)
{
    if (rError.IsError())
        return;
    zpError first(0);
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(GetChildAt(i));
        if (child == nullptr)
            continue;
        if (child->GetFormType() == kTypeItemization) {
            // Each itemization child gets its own error, so one that fails does not keep its
            // siblings from being updated. Only the first such error is kept.
            zpError childError(0);
            child->UpdateItemizationTitle(childError, this);
            if (first.IsOK() && childError.IsError())
                first = childError;
            continue;
        }
        // A failure inside a nested call, even of a single itemization form there, ends the walk
        // at this level too.
        child->UpdateItemizationTitles(rError);
        if (rError.IsError()) {
            // The walk ends here; the result stays the first error met.
            if (first.IsError())
                rError = first;
            return;
        }
    }
    rError = first;
}
