// The conversion form set of an intermediate conversion file.
#include "Src/High/SS/ConvCalc/cvIntFile.h"

#include <cctype>
#include <memory>
#include <new>

#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Src/High/SS/ConvX/cxIntRdr.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pExcept.h"

// Fills a conversion form set from the forms and fields that an intermediate file reader yields.
// For each form entry the maps are asked for its id, missing ancestors are made, and the form is
// found or created; then its fields are turned into typed values and stored. Problems with a
// single form id or field become messages and reading goes on, while errors placed in rError end
// it and discard the set.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvIntFile";

namespace {

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

std::string Upper(const std::string& text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A form of the file that cannot be made is error 3, whatever stopped it; the cause stays as context.
void NotMade(zpError& rError, const zctFormID& id, uint32_t line)
{
    // The text is built before rError is overwritten, as it quotes the old code: 10104 becomes
    // error 3 with "(error 10104)" in its context. The id is taken as exactly eight characters.
    const std::string cause = "the form " + std::string(id.GetChars(), 8) + " could not be made (error " +
                              std::to_string(rError.GetCode()) + ")";
    rError = Raise(3, line);
    rError.AddContext(zpCStringContext(kThisFile, line, cause.c_str()));
}

zcvForm* TopForm(zpError& rError, zcvFormSet& set, const zctFormID& id, uint16_t copy)
{
    // A form made earlier as another entry's ancestor is reused here when its own entry arrives,
    // so parents need not come first in the file. A found form that has a parent does not count.
    zccFormBase* found = set.FindForm(id.GetChars(), copy);
    if (auto* form = dynamic_cast<zcvForm*>(found); form && !form->GetParent())
        return form;
    zcvForm* made = set.NewForm(rError, id, copy);
    if (!made)
        NotMade(rError, id, __LINE__);
    return made;
}

zcvForm* ChildForm(zpError& rError, zcvForm* parent, const zctFormID& id, uint16_t copy, uint8_t fromState)
{
    if (zcvForm* found = parent->FindChildByID(id, copy))
        return found;
    zcvForm* made = parent->CreateChildForm(rError, id, fromState, copy, 4);
    if (!made)
        NotMade(rError, id, __LINE__);
    return made;
}

// What the reader yields, as this side compares it.
struct Entry {
    std::string id;
    uint16_t copy = 0;
    // An empty parent marks a top-level form.
    std::string parent;
    uint16_t parentCopy = 0;
    std::string grandparent;
    uint16_t grandparentCopy = 0;
};

struct Field {
    std::string id;
    // Handed to SetValue as the row, so it is 0 for a field outside an array.
    uint16_t index = 0;
    std::string text;
};

bool NextForm(zcxFileReaderBase& reader, Entry& out)
{
    zpString id, parent, grandparent;
    uint16_t stateStarts = 0;
    if (!reader.NextForm(id, out.copy, parent, out.parentCopy, grandparent, out.grandparentCopy, stateStarts))
        return false;
    out.id = id.GetText();
    out.parent = parent.GetText();
    out.grandparent = grandparent.GetText();
    return true;
}

bool NextField(zcxFileReaderBase& reader, Field& out)
{
    zpString id, text;
    if (!reader.NextField(id, out.index, text))
        return false;
    out.id = id.GetText();
    out.text = text.GetText();
    return true;
}

}  // namespace

void zcvAddMessage(zpError& rError, std::vector<std::string>* messages, const std::string& text,
                   const std::string& detail)
{
    // An error already in rError is kept and the message is skipped, so reporting never hides the
    // first failure.
    if (!messages || rError.IsError())
        return;
    try {
        messages->push_back(text + " [" + detail + "]");
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
}

zcvFormSet* zcvReadIntermediateFile(zpError& rError, zcxFileReaderBase& reader, zosStream& source,
                                    zctFormSet* carrier, uint16_t conversion, uint8_t fromState, const zpString& sourceID,
                                    std::vector<std::string>* messages, zcvStopCallback stop)
{
    if (rError.IsError())
        return nullptr;
    if (stop && stop()) {
        rError = Raise(10108, __LINE__);
        return nullptr;
    }
    if (!carrier) {
        rError = Raise(103, __LINE__);
        return nullptr;
    }
    // The pointer deletes the set on the early returns below; only release at the end passes it to
    // the caller.
    std::unique_ptr<zcvFormSet> set(new (std::nothrow) zcvFormSet(rError, nullptr, carrier, conversion, fromState));
    if (!set) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    if (rError.IsError())
        return nullptr;
    set->SetFormSetID(sourceID);
    // The constructor already holds the maps once, so this makes the count 2. The UnloadMaps after
    // the loop brings it back to 1, and the returned set keeps its maps.
    rError = set->LoadMaps();
    if (rError.IsError())
        return nullptr;
    reader.SetMessageList(messages);
    reader.ReadStream(rError, source);
    reader.SetMessageList(nullptr);
    Entry entry;
    while (rError.IsOK() && NextForm(reader, entry)) {
        std::string formText = Upper(entry.id);
        zctFormID id(formText.c_str());
        zcvAttFormMap map;
        zcvForm* form = nullptr;
        // An unknown id leaves form null and costs one message; the entry's ancestors are then not
        // created.
        if (!set->GetMaps().FindFormMap(id, map)) {
            zcvAddMessage(rError, messages, "Couldn't find Form Template for form ", formText);
        } else if (!entry.grandparent.empty() && entry.parent.empty()) {
            zcvAddMessage(rError, messages, "Grandparent Form but no Parent Form specified", Upper(entry.grandparent));
        } else if (entry.parent.empty()) {
            form = TopForm(rError, *set, id, entry.copy);
        } else {
            zcvForm* grandparent = nullptr;
            // Ancestors are not checked against the maps first, so one that cannot be made ends
            // the reading with error 3 instead of giving a message.
            if (!entry.grandparent.empty())
                grandparent = TopForm(rError, *set, zctFormID(Upper(entry.grandparent).c_str()), entry.grandparentCopy);
            zctFormID parentID(Upper(entry.parent).c_str());
            zcvForm* parent = nullptr;
            // Without this test a grandparent that failed would look like one that was not given,
            // and the parent would be placed at top level.
            if (rError.IsOK())
                parent = grandparent ? ChildForm(rError, grandparent, parentID, entry.parentCopy, fromState)
                                     : TopForm(rError, *set, parentID, entry.parentCopy);
            if (rError.IsOK() && parent)
                form = ChildForm(rError, parent, id, entry.copy, fromState);
        }
        // Asked once per form, before its fields are read, so a stop request waits until the
        // current form's fields are done.
        if (rError.IsOK() && stop && stop())
            rError = Raise(10108, __LINE__);
        Field field;
        while (rError.IsOK() && NextField(reader, field)) {
            // Fields of a form that was not placed are still read from the reader, then dropped.
            if (!form)
                continue;
            std::string fieldText = Upper(field.id);
            // Field errors are kept apart from rError so that one bad field does not end the loop.
            zpError problem(0);
            uint16_t number = form->GetFieldNumber(problem, zctFormID(fieldText.c_str()));
            // A failed lookup or field number 0 gives type 0. No value is then made and the field
            // ends in the message below, so a null value with a nonzero type can only mean no
            // memory.
            uint8_t type = problem.IsOK() && number ? form->GetFieldType(number) : 0;
            zccValue* value = type ? zcvNewValue() : nullptr;
            if (type && !value) {
                rError = Raise(3, __LINE__);
                break;
            }
            if (value)
                value->SetFromText(problem, type, field.text.c_str(), 0, 0, zccValue::GetDefaultTableNumber());
            if (!value || problem.IsError()) {
                delete value;
                // A value text may be an SSN or an EIN: those show their last four digits only (issue #235).
                zcvAddMessage(rError, messages, "Couldn't make field value for field " + fieldText,
                              zcxMaskedMessageText(field.text));
                continue;
            }
            // SetValue deletes the value itself, so it must not be touched afterwards. Index 0 for
            // an array field, for example, gives error 6, which becomes a message, and the next
            // field is read.
            form->SetValue(problem, number, field.index, value, 0);
            if (problem.IsError()) {
                if (problem.GetCode() == 3) {
                    rError = problem;
                    break;
                }
                zcvAddMessage(rError, messages, "Couldn't add field to form/field " + formText + "/" + fieldText,
                              zcxMaskedMessageText(field.text));
            }
        }
    }
    set->UnloadMaps();
    // After an error the partly filled set is deleted, not returned.
    if (rError.IsError())
        return nullptr;
    return set.release();
}
