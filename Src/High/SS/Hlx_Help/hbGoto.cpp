// The whole of zhbGotoLine: the fields an address leads to, one line per instance.

#include "Src/High/SS/Hlx_Help/hbGoto.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/AT/Help/hhAtConU.h"

namespace {

// Turns an address text into display lines, each a label, a value text and a jump address.
// Evaluation clears the old lines, makes the address absolute where it was given relative to a
// form, then walks it from left to right: form levels separated by ':' and at last one field after
// '.'. ExpandLevel calls itself for each deeper level and hands over to ExpandField, which alone
// appends lines. An open index multiplies the lines, and forms that have no instance are still
// expanded from their template. Errors travel in rError, which the walking methods test on entry,
// so the first one stops the walk.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbGoto";

// Form kinds of the template.
constexpr uint16_t kSingleForm = 1;
constexpr uint16_t kMultiCopyForm = 2;
// Accepted only below a parent level, never as the first level of an address.
constexpr uint16_t kChildForm = 4;
// A table whose rows grow with its data.
constexpr uint16_t kGrowingRows = 65520;

// Every address the walk refuses gets the same error code; the line passed in by the caller is
// what tells the checks apart.
zpError Malformed(uint32_t line)
{
    return zhhError(kccErrAddressSyntax, kThisFile, line);
}

// Anything else, such as ':', '.' or '[', ends the leading id.
bool IsIdChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

std::string Text(const zpStringBase& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// Null when the form is of another class or is null itself, so callers test the result before
// using it.
zccForm* AsForm(zccFormBase* form)
{
    return dynamic_cast<zccForm*>(form);
}

} // namespace

// What stays the same through one expansion. The text is held by reference, so the string given to
// Expand must outlive the walk; it does, as the walk ends before Expand returns.
struct zhbGotoLine::Walk {
    const std::string& text;
    zccFormSet* formSet;
    zctFormSet* templates;
};

zhbGotoLine::zhbGotoLine(zpError& rError, const zhhAttGotoLine& element) : zhbAddressContent(rError, element) {}

zhbGotoLine::zhbGotoLine(const zhbGotoLine& other) : zhbAddressContent(other) {}

void zhbGotoLine::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbGotoLine::Clone() const
{
    return CloneWithAddress(*this);
}

const zccFormFieldAddress* zhbGotoLine::GetFieldAddress(uint16_t i) const noexcept
{
    return i < mAddresses.size() ? &mAddresses[i] : nullptr;
}

const zpString* zhbGotoLine::GetLabel(uint16_t i) const noexcept
{
    return i < mLabels.size() ? &mLabels[i] : nullptr;
}

const zpString* zhbGotoLine::GetValueText(uint16_t i) const noexcept
{
    return i < mValues.size() ? &mValues[i] : nullptr;
}

// The three vectors run in parallel, entry i of each belonging to line i, so they are emptied
// together.
void zhbGotoLine::Clear()
{
    mAddresses.clear();
    mLabels.clear();
    mValues.clear();
}

// An error on entry leaves the old lines alone; past that point they are gone, even if the address
// text cannot be had. Without a form set the result is an empty list and no error.
void zhbGotoLine::EvaluateInFormSet(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    Clear();
    zpString text;
    GetAddressText(rError, text);
    if (rError.IsOK() && formSet != nullptr)
        Expand(rError, Text(text), formSet);
}

// Expand understands absolute addresses only, so the leading id is looked up first and decides
// what has to go in front of the text, or in place of its first level.
void zhbGotoLine::EvaluateInForm(zpError& rError, zccForm* form)
{
    // Without a form (or its form set) the lines stay as they are.
    if (rError.IsError() || form == nullptr || form->GetFormSet() == nullptr)
        return;
    Clear();
    zpString addressText;
    GetAddressText(rError, addressText);
    if (rError.IsError())
        return;
    zccFormSet* formSet = form->GetFormSet();
    zctFormSet* templates = formSet->GetFormSetTemplate();
    std::string text = Text(addressText);
    size_t idEnd = 0;
    while (idEnd < text.size() && IsIdChar(text[idEnd]))
        ++idEnd;
    const zctFormID leadingId(text.substr(0, idEnd).c_str());
    zctForm* leading = templates != nullptr ? templates->FindForm(leadingId) : nullptr;
    auto addressOf = [&](const zccForm* f) {
        zccFormAddress address(rError, f);
        return Text(address.GetText());
    };
    if (leading == nullptr) {
        // The leading id names no form template, so the address of the given form is put in front
        // as a further level.
        text = addressOf(form) + ":" + text;
    } else if (leading->GetCopyType() == kSingleForm ||
               (leading->GetCopyType() == kMultiCopyForm && idEnd < text.size() && text[idEnd] == '[')) {
        // Absolute already.
    } else if (leading->GetString11() == form->GetFormID()) {
        // The leading form is a child of the given one. If that form's address reads FA[2], the
        // text FB[1].X becomes FA[2]:FB[1].X.
        text = addressOf(form) + ":" + text;
    } else {
        // Otherwise the id must be that of the form itself or of one of its ancestors; the nearest
        // match wins, and none at all is an error.
        zccForm* match = form;
        while (match != nullptr && match->GetFormID() != leadingId)
            match = match->GetParentForm();
        if (match == nullptr) {
            rError = Malformed(__LINE__);
            return;
        }
        // The first level, with its bracket if it has one, gives way to the full address of the
        // match; the text from the next ':' or '.' on is kept.
        const size_t levelEnd = text.find_first_of(":.", idEnd);
        text = addressOf(match) + (levelEnd == std::string::npos ? std::string() : text.substr(levelEnd));
    }
    // Building a form address can fail inside the lambda, which reports through rError only.
    if (rError.IsOK())
        Expand(rError, text, formSet);
}

// formSet must not be null; both callers check it. A form set without a template cannot be walked.
void zhbGotoLine::Expand(zpError& rError, const std::string& text, zccFormSet* formSet)
{
    Walk walk{text, formSet, formSet->GetFormSetTemplate()};
    if (walk.templates == nullptr) {
        rError = Malformed(__LINE__);
        return;
    }
    ExpandLevel(rError, walk, 0, nullptr, zctFormID(), std::string(), std::string());
}

// Handles the level that starts at pos; pos 0 marks the first one. parent is null at the first
// level and also below a form that has no instance, in which case the walk goes on with the
// templates alone. label and address hold what the levels above contributed, separators included.
void zhbGotoLine::ExpandLevel(zpError& rError, Walk& walk, size_t pos, zccForm* parent, const zctFormID& parentId,
                              const std::string& label, const std::string& address)
{
    if (rError.IsError())
        return;
    const std::string& t = walk.text;
    const bool firstLevel = pos == 0;
    size_t end = pos;
    while (end < t.size() && t[end] != ':' && t[end] != '.' && t[end] != '[')
        ++end;
    // An id has 1 to 8 characters.
    if (end - pos > 8 || end == pos) {
        rError = Malformed(__LINE__);
        return;
    }
    const std::string idText = t.substr(pos, end - pos);
    const zctFormID id(idText.c_str());
    bool hasNumber = false;
    bool everyCopy = false;
    uint32_t copy = 0;
    if (end < t.size() && t[end] == '[') {
        size_t close = end + 1;
        while (close < t.size() && t[close] != ']') {
            // Digits only, and at most five: at the sixth, close - end is 6. The sum therefore
            // stays within 99999 and cannot overflow.
            if (t[close] < '0' || t[close] > '9' || close - end > 5) {
                rError = Malformed(__LINE__);
                return;
            }
            copy = copy * 10 + static_cast<uint32_t>(t[close] - '0');
            ++close;
        }
        if (close >= t.size()) {
            rError = Malformed(__LINE__);
            return;
        }
        // Both [] and [0] mean every copy; hasNumber is left for an explicit copy from 1 up.
        everyCopy = close == end + 1 || copy == 0;
        hasNumber = !everyCopy;
        end = close + 1;
    }
    zctForm* formTemplate = walk.templates->FindForm(id);
    if (formTemplate == nullptr) {
        rError = Malformed(__LINE__);
        return;
    }
    const uint16_t kind = formTemplate->GetCopyType();
    const int16_t max = formTemplate->GetMaxCopies();
    // A maximum of 0 means no limit. With a maximum of 3, [3] and [] pass, while [4] and a missing
    // bracket are refused. A child form may go without a bracket only when its maximum is 1, and
    // its template must name the level above as parent.
    bool allowed = false;
    if (firstLevel) {
        allowed = kind == kSingleForm ||
                  (kind == kMultiCopyForm && (max == 0 || everyCopy || (copy >= 1 && copy <= uint32_t(max))));
    } else if (kind == kChildForm && formTemplate->GetString11() == parentId) {
        allowed = everyCopy || (hasNumber && (max == 0 || copy <= uint32_t(max))) || (!hasNumber && max == 1);
    }
    if (!allowed) {
        rError = Malformed(__LINE__);
        return;
    }
    // Continues behind this level: ':' opens another form level, and everything else goes to
    // ExpandField, which refuses it unless it is a '.'.
    auto rest = [&](zccForm* instance, const std::string& levelLabel, const std::string& levelAddress) {
        const std::string nextLabel = levelLabel + " -- ";
        if (end < t.size() && t[end] == ':')
            ExpandLevel(rError, walk, end + 1, instance, id, nextLabel, levelAddress + ":");
        else
            ExpandField(rError, walk, end, instance, formTemplate, nextLabel, levelAddress);
    };
    auto titleOf = [&](zccForm* instance) {
        zpString title;
        instance->GetFullTitle(rError, title, false, false);
        return Text(title);
    };
    // Stands in for the title when there is no instance. An error already in rError is kept; a new
    // one is caught by the entry test of the method called next.
    auto longName = [&]() {
        zpString name;
        zpError error = formTemplate->GetLongName(name);
        if (error.IsError() && rError.IsOK())
            rError = error;
        return Text(name);
    };
    if (everyCopy) {
        std::vector<zccForm*> instances;
        if (firstLevel) {
            for (zccFormBase* f : walk.formSet->GetFormsByFormID(id))
                if (zccForm* form = AsForm(f))
                    instances.push_back(form);
        } else if (parent != nullptr) {
            for (uint16_t i = 0; i < parent->GetChildCount(); ++i)
                if (zccForm* child = AsForm(parent->GetChildAt(i)); child && child->GetFormID() == id)
                    instances.push_back(child);
        }
        // No copy exists yet: one branch is still walked, as copy 1 and without an instance, so
        // the address yields something to jump to.
        if (instances.empty()) {
            rest(nullptr, label + longName() + " (Copy 1)", address + idText + "[1]");
            return;
        }
        for (zccForm* instance : instances) {
            const std::string title = titleOf(instance);
            if (rError.IsError())
                return;
            // The open index is replaced by the copy's own number. With copies 1 and 3 present,
            // FA[] leads to FA[1] and FA[3].
            rest(instance, label + title, address + idText + "[" + std::to_string(instance->GetCopyNumber()) + "]");
            if (rError.IsError())
                return;
        }
        return;
    }
    zccForm* instance = nullptr;
    // copy is 0 here when the address has no bracket. A form that is not found is no error;
    // instance just stays null.
    if (firstLevel)
        instance = AsForm(walk.formSet->FindForm(id.GetChars(), static_cast<uint16_t>(copy)));
    else if (parent != nullptr)
        instance = parent->FindChildForm(id, static_cast<uint16_t>(copy));
    std::string levelLabel = label;
    if (instance != nullptr) {
        levelLabel += titleOf(instance);
    } else {
        levelLabel += longName();
        if (hasNumber)
            levelLabel += " (Copy " + std::to_string(copy) + ")";
    }
    if (rError.IsError())
        return;
    // The bracket is written only if the address had a number, so FA stays FA.
    rest(instance, levelLabel, address + idText + (copy != 0 ? "[" + std::to_string(copy) + "]" : std::string()));
}

// Handles the last part, from the '.' to the end of the text, and appends the lines. instance may
// be null; formTemplate may not.
void zhbGotoLine::ExpandField(zpError& rError, Walk& walk, size_t pos, zccForm* instance, zctForm* formTemplate,
                              const std::string& label, const std::string& address)
{
    if (rError.IsError())
        return;
    const std::string& t = walk.text;
    if (pos >= t.size() || t[pos] != '.') {
        rError = Malformed(__LINE__);
        return;
    }
    size_t end = pos + 1;
    while (end < t.size() && t[end] != '[')
        ++end;
    const std::string fieldText = t.substr(pos + 1, end - pos - 1);
    if (fieldText.empty() || fieldText.size() > 8) {
        rError = Malformed(__LINE__);
        return;
    }
    bool bracket = false;
    uint16_t index = 0;
    if (end < t.size()) {
        const size_t close = t.find(']', end);
        if (close == std::string::npos) {
            rError = Malformed(__LINE__);
            return;
        }
        const std::string inside = t.substr(end + 1, close - end - 1);
        bool digits = true;
        for (char c : inside)
            digits = digits && c >= '0' && c <= '9';
        // A bracket may hold digits, nothing at all, or a single lower-case letter; the index
        // itself is worked out by GetFieldIndex.
        const bool letter = inside.size() == 1 && inside[0] >= 'a' && inside[0] <= 'z';
        if (!digits && !letter) {
            rError = Malformed(__LINE__);
            return;
        }
        GetFieldIndex(rError, formTemplate, index);
        if (rError.IsError())
            return;
        bracket = true;
        end = close + 1;
    }
    // Nothing may follow the field or its closing bracket.
    if (end != t.size()) {
        rError = Malformed(__LINE__);
        return;
    }
    const bool everyRow = bracket && index == 0;
    const zctFormID fieldId(fieldText.c_str());
    // The field record is read under this lock; what is needed later is copied into locals before
    // the unlock, and record is not used after it.
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return;
    const uint16_t fieldNumber = formTemplate->FindField(fieldId);
    const zctFieldRecord* record = fieldNumber != 0 ? formTemplate->GetField(fieldNumber) : nullptr;
    const uint16_t rowCount = fieldNumber != 0 ? formTemplate->GetTableRowCount(fieldNumber) : 0;
    const uint8_t firstRow = fieldNumber != 0 ? formTemplate->GetTableTypeOfField(fieldNumber) : 0;
    const uint8_t typeCode = record != nullptr ? record->GetKind() : 0;
    formTemplate->UnlockFields();
    // Every row of a field outside tables is no row at all: no line, no error.
    if (fieldNumber == 0 || (!bracket && rowCount != 0) ||
        (bracket && !everyRow && (index < 1 || index > rowCount))) {
        rError = Malformed(__LINE__);
        return;
    }
    // first and last are 1-based and inclusive. For a field outside tables rowCount is 0, so an
    // open index gives 1 to 0 and the loop does not run.
    uint16_t first = everyRow ? 1 : index;
    uint16_t last = everyRow ? rowCount : index;
    if (everyRow && rowCount == kGrowingRows) {
        // The row count of such a table is no real number of rows, so the rows in use are counted
        // instead, with at least one line shown.
        last = 1;
        if (instance != nullptr) {
            zctFormID tableId;
            if (zctTable* table = formTemplate->GetTable(formTemplate->GetTableIndexOfField(fieldNumber)))
                tableId = table->GetTableID();
            // Counting has its own error, so a failure falls back to one row and does not end the
            // evaluation.
            zpError counted(0);
            const uint16_t used = instance->GetUsedRowCountOfArrayID(counted, tableId);
            if (counted.IsOK() && used > 1)
                last = used;
        }
    }
    zpString fieldName;
    rError = formTemplate->GetFieldName(fieldNumber, fieldName);
    if (rError.IsError())
        return;
    // With an instance, its template and then its values are locked; without one, only the
    // template's fields. A failure here must release what was already taken, since the unlocking
    // at the end is not reached.
    if (instance != nullptr) {
        instance->LockTemplate(rError);
        if (rError.IsError())
            return;
        instance->LockValues(rError);
        if (rError.IsError()) {
            instance->UnlockTemplate();
            return;
        }
    } else {
        rError = formTemplate->LockFields();
        if (rError.IsError())
            return;
    }
    const std::string fieldAddress = address + "." + fieldText;
    try {
        // row is wider than last, so stepping past the largest 16-bit value cannot wrap round.
        // Inside the loop errors leave by break, not return, because the locks are released below
        // it. Lines made before an error stay in the list.
        for (uint32_t row = first; row <= last && rError.IsOK(); ++row) {
            std::string lineLabel = label + Text(fieldName);
            std::string lineAddress = fieldAddress;
            if (bracket) {
                lineAddress += "[" + std::to_string(row) + "]";
                lineLabel += "-";
                // The label counts in the table's own row names, the address always from 1. With a
                // first row of 'a', row 3 is labelled -c but addressed [3]; with '1', row 12 is
                // labelled -12.
                if (firstRow >= '0' && firstRow <= '9')
                    lineLabel += std::to_string(int(firstRow - '0') + int(row) - 1);
                else
                    lineLabel += static_cast<char>(firstRow + row - 1);
            }
            zpString value;
            // Row 0 is passed for a field outside tables.
            zccFormValue* held =
                instance != nullptr ? instance->GetValue(rError, fieldNumber, bracket ? uint16_t(row) : 0, false)
                                    : nullptr;
            if (rError.IsError())
                break;
            if (held != nullptr)
                held->Format(rError, value, 1, held->GetFlags());
            else if (typeCode >= 10 && typeCode <= 20)
                value.Assign("0");
            if (rError.IsError())
                break;
            zccFormFieldAddress jump(rError, walk.formSet, lineAddress.c_str(), 0);
            if (rError.IsError())
                break;
            // Appended only once nothing in this row can fail through rError any more, which keeps
            // the three vectors in step.
            mAddresses.push_back(jump);
            mLabels.emplace_back(lineLabel);
            mValues.emplace_back(" " + Text(value));
        }
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
    // Must mirror the locking above: values before template with an instance, the field lock
    // otherwise. Running out of memory in the loop comes through here too, since it is caught and
    // turned into an error.
    if (instance != nullptr) {
        instance->UnlockValues();
        instance->UnlockTemplate();
    } else {
        formTemplate->UnlockFields();
    }
}
