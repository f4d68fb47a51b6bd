// Trial-balance accounts, tax lines and links.
#include "Src/High/SS/TBImp/tbModel.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/TBImp/tbImport.h"
#include "Src/High/SS/TBImp/tbTags.h"
#include "Src/Low/AT/Image/ipTBIAtt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Holds the trial-balance accounts, the links that gather them, and the tax lines that links point
// at, with the code that saves and restores accounts and links. A tax line is a live position
// (form set, form, field number, row), while a link also keeps IDs and tags that outlast it. Store
// and Load carry only that lasting part. Binding then turns it back into a position in a fixed
// order, form first, then field, then row, because each step needs the one before. Errors travel
// through rError, and most methods do nothing once it is set.
static const char kThisFile[] = "tbModel";

namespace {

// The text and its terminating zero must fit the nine-byte buffer.
std::string IdText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

// Reads one number. With last set, an end-of-stream status is accepted and rError stays untouched,
// so a record may finish exactly at this number; other errors still fail.
template <class T>
bool ReadNumber(zpError& rError, zosStream& in, T& value, bool last)
{
    value = 0;
    in >> value;
    const zpError status = in.GetStatus();
    if (status.IsError() && !(last && status.GetCode() == ktbErrEndOfStream)) {
        rError = status;
        return false;
    }
    return true;
}

bool ReadID(zpError& rError, zosStream& in, zctFormID& id, bool last = false)
{
    std::string text;
    if (!ztbReadShortText(rError, in, text)) {
        if (!(last && rError.GetCode() == ktbErrEndOfStream))
            return false;
        rError = 0;
    }
    id = zctFormID(text.c_str());
    return true;
}

// The table rows of a field; 0 outside tables.
uint16_t RowsOf(zccForm* form, uint16_t field)
{
    // The error is dropped, so callers have only the count to tell a table field from a plain one.
    zpError error(0);
    return form->GetTableRowCountOfField(error, field);
}

}  // namespace

// Writes a length byte followed by the bytes, with no terminator. The length must fit one byte, so
// longer text is cut: 300 characters are stored as 255 and the first 255 bytes. Empty text is the
// single byte 0.
void ztbWriteShortText(zosStream& out, const std::string& text)
{
    const size_t length = std::min<size_t>(text.size(), 255);
    out << static_cast<uint8_t>(length);
    if (length != 0 && out.GetStatus().IsOK()) {
        zosRawBlock block;
        block.length = static_cast<uint32_t>(length);
        block.data = const_cast<char*>(text.data());
        out << block;
    }
}

// Counterpart of ztbWriteShortText. On failure it returns false with rError set, but text keeps
// the bytes that did arrive, which lets ztbLinkTaxLine::Load accept a cut final tag.
bool ztbReadShortText(zpError& rError, zosStream& in, std::string& text)
{
    text.clear();
    uint8_t length = 0;
    in >> length;
    if (in.GetStatus().IsError()) {
        rError = in.GetStatus();
        return false;
    }
    if (length == 0)
        return true;
    char bytes[255];
    zosRawBlock block;
    block.length = length;
    block.data = bytes;
    in >> block;
    // Success is judged by the bytes delivered, not by the status, so an end-of-stream status
    // raised along with a complete text is no failure. With a length byte of 10 and 4 bytes
    // delivered, text gets those 4 and the call fails.
    if (block.length != length) {
        rError = in.GetStatus().IsError() ? in.GetStatus()
                                          : zpCodedError(ktbErrEndOfStream, kThisFile, __LINE__, "text cut short");
        if (block.length <= length)
            text.assign(bytes, block.length);
        return false;
    }
    text.assign(bytes, length);
    return true;
}

namespace {

// Takes the template instead of a form so that GetTexts can ask for a line name while no form is
// bound. A missing attribute string comes back as empty text without an error, and callers use
// emptiness as "not set".
std::string TemplateFieldString(zpError& rError, zctForm* tmpl, uint16_t field, uint16_t index)
{
    if (rError.IsError() || tmpl == nullptr)
        return std::string();
    zipTBIFieldAttr attr(tmpl);
    // Every error of the attribute but 200 (a missing string) is passed on, a failed load too.
    const zpError loaded = attr.Load();
    if (loaded.IsError()) {
        if (loaded.GetCode() != 200)
            rError = loaded;
        return std::string();
    }
    zpString text;
    const zpError error = attr.GetFieldString(field, index, text);
    if (error.IsError() && error.GetCode() != 200)
        rError = error;
    return text.GetText();
}

}  // namespace

// A null form yields empty text and leaves rError alone.
std::string ztbFieldString(zpError& rError, zccForm* form, uint16_t field, uint16_t index)
{
    return TemplateFieldString(rError, form != nullptr ? form->GetFormTemplate() : nullptr, field, index);
}

// ---------------------------------------------------------------- ztbAccount

ztbAccount::ztbAccount(std::string number, uint32_t type, std::string display, std::string description,
                       std::string b0, std::string b1, std::string b2, std::string b3, uint32_t linkID)
    : mNumber(std::move(number)), mType(type), mDisplay(std::move(display)), mDescription(std::move(description)),
      mBalances{std::move(b0), std::move(b1), std::move(b2), std::move(b3)}, mLinkID(linkID)
{
}

// Columns run from 0 to 3; for a higher one text keeps what the caller had in it.
void ztbAccount::GetBalance(uint32_t column, std::string& text) const
{
    if (column < 4)
        text = mBalances[column];
}

// Balances are compared as text, so "1.0" and "1.00" differ. The link ID counts too: the same
// account under another link is unequal.
bool ztbAccount::operator==(const ztbAccount& other) const
{
    return mNumber == other.mNumber && mType == other.mType && mDisplay == other.mDisplay &&
           mDescription == other.mDescription && std::equal(mBalances, mBalances + 4, other.mBalances) &&
           mLinkID == other.mLinkID;
}

// The field order is the stored format and must stay in step with Load.
void ztbAccount::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    // The type is stored in one byte, so it has to stay below 256 to survive a round trip; 300
    // would come back as 44.
    out << static_cast<uint8_t>(mType);
    ztbWriteShortText(out, mNumber);
    ztbWriteShortText(out, mDisplay);
    ztbWriteShortText(out, mDescription);
    for (const std::string& b : mBalances)
        ztbWriteShortText(out, b);
    out << static_cast<uint32_t>(mLinkID);
    rError = out.GetStatus();
}

// Reads straight into the members, so a failure part way leaves the earlier fields replaced and
// the later ones as they were.
void ztbAccount::Load(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    uint8_t type = 0;
    if (!ReadNumber(rError, in, type, false))
        return;
    mType = type;
    // Same order as the writes in Store: number, display, description, then the four balances.
    for (std::string* text : {&mNumber, &mDisplay, &mDescription, &mBalances[0], &mBalances[1], &mBalances[2],
                              &mBalances[3]})
        if (!ztbReadShortText(rError, in, *text))
            return;
    uint32_t id = 0;
    // The link ID ends the record, so an end-of-stream status is accepted here and nowhere
    // earlier.
    if (ReadNumber(rError, in, id, true))
        mLinkID = id;
}

// ---------------------------------------------------------------- ztbFormDetail

bool ztbFormDetail::IsEqual(const ztbFormDetail& other) const
{
    // Form IDs must match exactly, while tags match regardless of case.
    return mFormID == other.mFormID && ztbEqualNoCase(mTag, other.mTag);
}

// ---------------------------------------------------------------- ztbTaxLine

bool ztbTaxLine::IsValid() const
{
    // Field number 0 means that no field was found.
    if (mFormSet == nullptr || mForm == nullptr || mField == 0)
        return false;
    zctForm* tmpl = mForm->GetFormTemplate();
    zctFormSet* setTemplate = mFormSet->GetFormSetTemplate();
    // The form's template must be the very object the form set holds for that form ID; an equal ID
    // alone is not enough.
    if (tmpl == nullptr || setTemplate == nullptr || setTemplate->FindForm(mForm->GetFormID()) != tmpl)
        return false;
    // A table field needs a row from 1 up, and a field outside tables needs row 0. The row is not
    // checked against the table's row count.
    return RowsOf(mForm, mField) > 0 ? mRow != 0 : mRow == 0;
}

// The mark object itself is the flag: it holds no value to read, its presence on the field and row
// means reversed.
bool ztbTaxLine::IsSignReversed() const
{
    return IsValid() && mForm->FindFieldObject(ztbReverseSignPersistentData::kClassID, mField, mRow) != nullptr;
}

void ztbTaxLine::IsImportedValue(zpError& rError, bool& flag) const
{
    flag = false;
    if (rError.IsError() || mForm == nullptr)
        return;
    // The import check works with field IDs, whereas the tax line holds the field's number, so it
    // is translated first.
    zctFormID id;
    mForm->GetFieldIDByNumber(rError, mField, id);
    if (rError.IsOK())
        flag = ztbImport::IsImportedValue(rError, mForm, id, mRow);
}

// Flips the mark only; the amount already in the field is not rewritten here. Values that did not
// come from a trial-balance import are left alone without an error.
void ztbTaxLine::ToggleReverseSign(zpError& rError)
{
    if (rError.IsError() || !IsValid())
        return;
    bool imported = false;
    IsImportedValue(rError, imported);
    if (rError.IsError() || !imported)
        return;
    if (zpBase* mark = mForm->FindFieldObject(ztbReverseSignPersistentData::kClassID, mField, mRow)) {
        delete mark;
        return;
    }
    // The pointer is not kept: later calls find the mark again through the form, field and row
    // passed to its constructor. It is deleted here only if construction reported an error.
    auto* mark = new (std::nothrow) ztbReverseSignPersistentData(rError, mForm, mField, mRow);
    if (mark == nullptr)
        rError = zpCodedError(ktbErrNoMemory, kThisFile, __LINE__, "no memory for a reverse-sign mark");
    else if (rError.IsError())
        delete mark;
}

// Unlike the neighbouring queries, a missing form is reported as an error here rather than
// answered with false.
void ztbTaxLine::HasItemization(zpError& rError, bool& flag) const
{
    flag = false;
    if (rError.IsError())
        return;
    if (mForm == nullptr) {
        rError = zpCodedError(ktbErrNoForm, kThisFile, __LINE__, "the tax line has no form");
        return;
    }
    flag = mForm->FindItemization(mField, mRow, rError) != nullptr;
}

// Decides in steps: valid line, form that is not an itemization, field type 10 to 20, then state
// flags, and last the template's accepting attribute. Any error on the way leaves the answer
// false, except one from the last lookup, which is returned in rError.
void ztbTaxLine::AcceptsAmount(zpError& rError, bool& flag) const
{
    flag = false;
    if (rError.IsError() || !IsValid() || (mForm->GetFormType() & zccForm::kTypeItemization) != 0)
        return;
    uint16_t state = 0;
    mForm->LockValues(rError);
    if (rError.IsError())
        return;
    // With no value object the state stays 0, so neither flag test below applies and the template
    // attribute decides.
    if (zccFormValue* value = mForm->GetValue(rError, mField, mRow, true))
        state = value->GetStateFlags();
    mForm->UnlockValues();
    if (rError.IsError())
        return;
    const uint8_t type = mForm->GetFieldType(rError, mField);
    if (rError.IsError() || type < 10 || type > 20)
        return;
    // Flag 8 is tested first and wins. State 10 (8 and 2) is accepted at once, state 2 is refused
    // below, and state 18 (16 and 2) goes on to the template attribute.
    if ((state & 8) != 0) {
        flag = true;
        return;
    }
    if ((state & 2) != 0 && (state & 16) == 0)
        return;
    zctForm* tmpl = mForm->GetFormTemplate();
    tmpl->LockFields();
    flag = !ztbFieldString(rError, mForm, mField, zipTBIFieldAttr::kAccepting).empty();
    tmpl->UnlockFields();
}

// Builds the form title and a line name, falling back to the field name when the template gives no
// line name. The content of a related description field is appended if there is one.
void ztbTaxLine::GetDescription(zpError& rError, std::string& title, std::string& text) const
{
    title.clear();
    text.clear();
    if (rError.IsError() || mForm == nullptr || mForm->GetFormTemplate() == nullptr)
        return;
    zpString full;
    mForm->GetFullTitle(rError, full, false, false);
    title = full.GetText();
    text = ztbFieldString(rError, mForm, mField, zipTBIFieldAttr::kLineName);
    if (rError.IsError())
        return;
    if (text.empty()) {
        zpString name;
        mForm->GetFormTemplate()->GetFieldName(mField, name);
        text = name.GetText();
    }
    const std::string descID = ztbFieldString(rError, mForm, mField, zipTBIFieldAttr::kDescriptionField);
    if (rError.IsError() || descID.empty())
        return;
    // From here on errors stay local: the description is an extra, and failing to read it must not
    // spoil the title and line name already found.
    zpError local(0);
    const uint16_t descField = mForm->GetFieldNumber(local, zctFormID(descID.c_str()));
    if (local.IsError() || descField == 0)
        return;
    mForm->LockValues(local);
    // The description is read from the same row as the amount, so both fields must share their
    // table rows.
    zccFormValue* value = mForm->GetValue(local, descField, mRow, false);
    zpString shown;
    if (value != nullptr)
        static_cast<const zccValue*>(value)->GetText(local, shown, 1);
    mForm->UnlockValues();
    // For example, line name "Other income" with description "Rent" gives "Other income:Rent".
    if (shown.GetLength() != 0)
        text += std::string(":") + shown.GetText();
}

// ---------------------------------------------------------------- ztbLinkTaxLine

ztbLinkTaxLine::ztbLinkTaxLine(zpError& rError, uint32_t linkID, const ztbFormDetail& detail,
                               const zctFormID& fieldID, const std::string& rowLabel,
                               const std::vector<ztbFormDetail>& parents, zccFormSet* formSet)
    : mLinkID(linkID), mDetail(detail), mFieldID(fieldID), mRowLabel(rowLabel), mParents(parents)
{
    // Only the form set and, below, the field number are filled in. Form stays unset, so the tax
    // line is not valid until FindForm or Bind has located it.
    mTaxLine.SetFormSet(formSet);
    if (rError.IsError() || formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        return;
    if (zctForm* tmpl = formSet->GetFormSetTemplate()->FindForm(detail.GetFormID())) {
        tmpl->LockFields();
        mTaxLine.SetField(tmpl->FindField(fieldID));
        tmpl->UnlockFields();
    }
}

// Derives the lasting identity from a live position: field ID, form ID with tag, row tag and
// parent chain. These are what Store saves and what Bind later searches by.
ztbLinkTaxLine::ztbLinkTaxLine(zpError& rError, uint32_t linkID, const ztbTaxLine& taxLine)
    : mLinkID(linkID), mTaxLine(taxLine)
{
    zccForm* form = taxLine.GetForm();
    if (rError.IsError() || form == nullptr)
        return;
    form->GetFieldIDByNumber(rError, taxLine.GetField(), mFieldID);
    ztbTagManager tags(taxLine.GetFormSet());
    std::string tag;
    tags.GetFormTag(rError, form, tag);
    mDetail = ztbFormDetail(form->GetFormID(), tag);
    // Only table fields get a row label; an empty label makes FindRowByLabel leave the row alone.
    if (rError.IsOK() && RowsOf(form, taxLine.GetField()) > 0)
        tags.GetValueTag(rError, form, mFieldID, taxLine.GetRow(), mRowLabel);
    // Parents are collected from the nearest outward. Matches compares them by index, so this
    // order must be kept.
    for (zccForm* parent = form->GetParentForm(); parent != nullptr && rError.IsOK();
         parent = parent->GetParentForm()) {
        std::string parentTag;
        tags.GetFormTag(rError, parent, parentTag);
        mParents.emplace_back(parent->GetFormID(), parentTag);
    }
}

// The account list is deliberately absent from the initializers: a copy has the same ID and target
// but does not take over the accounts.
ztbLinkTaxLine::ztbLinkTaxLine(const ztbLinkTaxLine& other)
    : zpBase(other), mLinkID(other.mLinkID), mDetail(other.mDetail), mFieldID(other.mFieldID),
      mRowLabel(other.mRowLabel), mParents(other.mParents), mTaxLine(other.mTaxLine), mModified(other.mModified),
      mTitle(other.mTitle), mFieldText(other.mFieldText)
{
}

// Stores the pointer without looking for duplicates; ContainsAccount can be asked first. A null
// account is returned as an error and the list stays unchanged.
zpError ztbLinkTaxLine::AddAccount(ztbAccount* account)
{
    if (account == nullptr)
        return zpCodedError(ktbErrNoMemory, kThisFile, __LINE__, "no account");
    mAccounts.push_back(account);
    return 0;
}

// Removes every occurrence of the pointer and does nothing if there is none. The account object is
// not deleted.
void ztbLinkTaxLine::RemoveAccount(const ztbAccount* account)
{
    mAccounts.erase(std::remove(mAccounts.begin(), mAccounts.end(), account), mAccounts.end());
}

bool ztbLinkTaxLine::ContainsAccount(const ztbAccount* account) const
{
    return std::find(mAccounts.begin(), mAccounts.end(), account) != mAccounts.end();
}

bool ztbLinkTaxLine::BelongsToForm(const ztbFormDetail& detail, bool withParents) const
{
    if (mDetail.IsEqual(detail))
        return true;
    return withParents && std::any_of(mParents.begin(), mParents.end(),
                                      [&](const ztbFormDetail& p) { return p.IsEqual(detail); });
}

// Compares field, row, form ID and tag, then the parents by form ID only; their tags are ignored.
// The test is not symmetric: an other link without parents matches at any depth, but a link
// without parents does not match one that has them.
bool ztbLinkTaxLine::Matches(const ztbLinkTaxLine& other, uint16_t row, uint16_t otherRow) const
{
    if (mFieldID != other.mFieldID || row != otherRow || !ztbEqualNoCase(mDetail.GetTag(), other.mDetail.GetTag()) ||
        mDetail.GetFormID() != other.mDetail.GetFormID())
        return false;
    if (other.mParents.empty())
        return true;
    if (mParents.size() != other.mParents.size())
        return false;
    for (size_t i = 0; i < mParents.size(); ++i)
        if (mParents[i].GetFormID() != other.mParents[i].GetFormID())
            return false;
    return true;
}

// Returns the form already bound, if any, without checking it again. Otherwise it searches by tag
// with the link's own form first and its parents after it, and remembers the result.
zccForm* ztbLinkTaxLine::FindForm(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (mTaxLine.GetForm() != nullptr || mTaxLine.GetFormSet() == nullptr)
        return mTaxLine.GetForm();
    std::vector<const ztbFormDetail*> details{&mDetail};
    for (const ztbFormDetail& p : mParents)
        details.push_back(&p);
    ztbTagManager tags(mTaxLine.GetFormSet());
    mTaxLine.SetForm(tags.FindForm(rError, details));
    return mTaxLine.GetForm();
}

void ztbLinkTaxLine::FindFieldNumber(zpError& rError)
{
    zccForm* form = mTaxLine.GetForm();
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return;
    zctForm* tmpl = form->GetFormTemplate();
    tmpl->LockFields();
    mTaxLine.SetField(tmpl->FindField(mFieldID));
    tmpl->UnlockFields();
}

// Turns the stored label back into a row number, since rows can move. If no row carries the label
// and no error occurred, row and field stay as they were.
void ztbLinkTaxLine::FindRowByLabel(zpError& rError)
{
    if (rError.IsError() || mTaxLine.GetForm() == nullptr || mTaxLine.GetField() == 0 || mRowLabel.empty())
        return;
    ztbTagManager tags(mTaxLine.GetFormSet());
    zctFormID fieldID;
    uint16_t row = 0;
    zpError local(0);
    if (tags.FindRowByValueTag(local, mTaxLine.GetForm(), mRowLabel, fieldID, row)) {
        mTaxLine.SetRow(row);
        // The field ID is replaced along with the row, so the link follows the field on which the
        // label was found.
        mFieldID = fieldID;
    } else if (local.IsError()) {
        // After a failed search the position must not pass as valid, so form and field are
        // cleared; the next FindForm then searches afresh.
        mTaxLine.SetForm(nullptr);
        mTaxLine.SetField(0);
        rError = local;
    }
}

void ztbLinkTaxLine::Bind(zpError& rError, zccFormSet* formSet)
{
    // Clearing the position first forces FindForm to search, as it would otherwise return the old
    // form. For a table field whose label is not found, row 0 remains and the tax line is invalid.
    mTaxLine = ztbTaxLine(formSet, nullptr, 0, 0);
    if (rError.IsError() || formSet == nullptr)
        return;
    FindForm(rError);
    FindFieldNumber(rError);
    FindRowByLabel(rError);
}

// Cheap when the link already has a valid position in this form set. Errors of a new search are
// dropped, so callers must look at the tax line's validity to learn the outcome.
void ztbLinkTaxLine::BindToFormSet(zccFormSet* formSet)
{
    if (mTaxLine.GetFormSet() == formSet && mTaxLine.IsValid())
        return;
    zpError dropped(0);
    Bind(dropped, formSet);
}

void ztbLinkTaxLine::RefreshRow(zpError& rError)
{
    if (mTaxLine.IsValid())
        FindRowByLabel(rError);
}

// Returns the cached texts once both are filled; Bind does not reset them. Without a template for
// the form ID, title and text keep the caller's content.
void ztbLinkTaxLine::GetTexts(zpError& rError, std::string& title, std::string& text)
{
    if (rError.IsError())
        return;
    if (!mTitle.empty() && !mFieldText.empty()) {
        title = mTitle;
        text = mFieldText;
        return;
    }
    zccFormSet* set = mTaxLine.GetFormSet();
    zctForm* tmpl = set != nullptr && set->GetFormSetTemplate() != nullptr
                        ? set->GetFormSetTemplate()->FindForm(mDetail.GetFormID())
                        : nullptr;
    if (tmpl == nullptr)
        return;
    tmpl->LockFields();
    zccForm* form = FindForm(rError);
    zpString shown;
    if (form != nullptr)
        form->GetFullTitle(rError, shown, false, false);
    else
        tmpl->GetShortName(shown);
    title = shown.GetText();
    // Without a bound field the number is looked up in the template, which works even if the form
    // set has no such form.
    uint16_t field = mTaxLine.GetField();
    if (field == 0)
        field = tmpl->FindField(mFieldID);
    // The line name is the template's: it holds also when no form is found.
    text = TemplateFieldString(rError, tmpl, field, zipTBIFieldAttr::kLineName);
    if (text.empty()) {
        zpString name;
        tmpl->GetFieldName(field, name);
        text = name.GetText();
    }
    tmpl->UnlockFields();
    // Texts gathered under an error are not cached, so the next call tries again.
    if (rError.IsOK()) {
        mTitle = title;
        mFieldText = text;
    }
}

// The ID is reset first, so an invalid line or an error leaves a default ID instead of an old one.
// The attribute's text is put in upper case before it becomes an ID.
void ztbLinkTaxLine::GetDescriptionFieldID(zpError& rError, zctFormID& fieldID) const
{
    fieldID = zctFormID();
    if (rError.IsError() || !mTaxLine.IsValid())
        return;
    std::string id = ztbFieldString(rError, mTaxLine.GetForm(), mTaxLine.GetField(), zipTBIFieldAttr::kDescriptionField);
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    fieldID = zctFormID(id.c_str());
}

void ztbLinkTaxLine::GetSignReversalDefault(zpError& rError, bool& flag) const
{
    flag = false;
    if (rError.IsError() || !mTaxLine.IsValid())
        return;
    flag = !ztbFieldString(rError, mTaxLine.GetForm(), mTaxLine.GetField(), zipTBIFieldAttr::kSignReversed).empty();
}

// Writes identity only: accounts, cached texts, the modified flag and the live position are left
// out. Accounts carry the link ID in their own records.
void ztbLinkTaxLine::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    out << static_cast<uint32_t>(mLinkID);
    out << static_cast<uint16_t>(0);
    ztbWriteShortText(out, IdText(mFieldID));
    ztbWriteShortText(out, mRowLabel);
    ztbWriteShortText(out, IdText(mDetail.GetFormID()));
    ztbWriteShortText(out, mDetail.GetTag());
    // The parent count is one byte, so at most 255 parents, the nearest ones, are written; count
    // and loop use the same limit.
    const size_t parents = std::min<size_t>(mParents.size(), 255);
    out << static_cast<uint8_t>(parents);
    for (size_t i = 0; i < parents; ++i) {
        ztbWriteShortText(out, IdText(mParents[i].GetFormID()));
        ztbWriteShortText(out, mParents[i].GetTag());
    }
    rError = out.GetStatus();
}

void ztbLinkTaxLine::Load(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    uint32_t id = 0;
    uint16_t reserved = 0;
    // The reserved number is not used but must be read, or the texts after it would be read from
    // the wrong place.
    if (!ReadNumber(rError, in, id, false) || !ReadNumber(rError, in, reserved, false))
        return;
    mLinkID = id;
    zctFormID formID;
    std::string tag;
    if (!ReadID(rError, in, mFieldID) || !ztbReadShortText(rError, in, mRowLabel) || !ReadID(rError, in, formID) ||
        !ztbReadShortText(rError, in, tag))
        return;
    mDetail = ztbFormDetail(formID, tag);
    uint8_t count = 0;
    // The count is still 0 when the argument is evaluated, so an end-of-stream status is accepted:
    // a record without parents ends here.
    if (!ReadNumber(rError, in, count, count == 0))
        return;
    mParents.clear();
    for (uint8_t i = 0; i < count; ++i) {
        zctFormID parentID;
        std::string parentTag;
        const bool last = i + 1 == count;
        if (!ReadID(rError, in, parentID))
            return;
        if (!ztbReadShortText(rError, in, parentTag)) {
            // Only the very last tag may run into the end of the stream; it keeps the bytes that
            // arrived and the error is cleared. With a count of 2, the same status on the first
            // parent's tag fails the load.
            if (!(last && rError.GetCode() == ktbErrEndOfStream))
                return;
            rError = 0;
        }
        mParents.emplace_back(parentID, parentTag);
    }
}
