/*
 * Writes definitions and script tokens in two forms: as plain text put straight on a stream, and
 * as an XML document built in memory. Both classes take the same calls, so a caller can drive
 * either one, and in capture mode both hand token text to Capture instead of writing it. The XML
 * class remembers the form set, form, field and value elements it added last, and each later call
 * hangs its element under one of them, so outer items must come before inner ones. The write
 * methods share the caller's rError and do nothing once it holds an error. Finish comes last, and
 * for XML it is the only step that puts anything on the stream.
 */
#include "Src/High/CC/CoreCopy/ccTaxOut.h"

#include <new>
#include <string>

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMOutputStream.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter.h"
#include "Src/Low/P/Primary/pErrCtx.h"

static const char kThisFile[] = "Src/High/CC/CoreCopy/ccTaxOut";

namespace {

// Matched against a field's mRowCount: a count of 65520 is written as "[ ]" in text and "infinite"
// in XML, while a count of 12 gives "[12]" and "12".
constexpr uint16_t kRowsFollowData = 65520;

std::string FormIDText(const zctFormID& id)
{
    // Room for the 8 characters of a form id and the terminating zero.
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

// Multi-copy top-level forms and associated forms of two or more copies show their copy limit.
bool ShowsCopies(const zctForm& form)
{
    // A form of copy type 4 with a limit of 1 shows nothing, and with a limit of 3 it shows the 3.
    // Type 2 passes whatever its limit, so callers must still handle a limit of 0.
    const uint16_t kind = form.GetCopyType();
    return kind == 2 || (kind == 4 && form.GetMaxCopies() >= 2);
}

// One flag for the whole process, not one per output object. It is read only while Finish runs, so
// a change made before that call affects the complete document.
bool gCompactXML = false;

}  // namespace

// ---------------------------------------------------------------- text output

zccTextOutput::~zccTextOutput() = default;

// Flushes even when rError holds an error. Code 11 is turned into 0 for the caller, both in rError
// and in the returned copy; other codes pass through unchanged.
zpError zccTextOutput::Finish(zpError& rError)
{
    if (mStream != nullptr)
        mStream->flush();
    if (rError.GetCode() == 11)
        rError = 0;
    return rError;
}

void zccTextOutput::EndLine()
{
    if (mStream != nullptr)
        *mStream << '\n';
}

// Puts the id on a line of its own by writing a line end before and after it. The form and field
// definitions below write no line end, so their parts join on one line until EndLine is called.
void zccTextOutput::WriteFormSetDefinition(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form-set template"));
        return;
    }
    if (mStream == nullptr)
        return;
    zpString id;
    formSet->GetIDString(id);
    EndLine();
    *mStream << '@' << id.GetText();
    EndLine();
}

void zccTextOutput::WriteFormDefinition(zpError& rError, zctForm* form)
{
    if (rError.IsError())
        return;
    if (form == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form template"));
        return;
    }
    if (mStream == nullptr)
        return;
    *mStream << FormIDText(form->GetFormID());
    // A limit of 0 prints as "[ ]" and a limit of 5 as "[5]". The 0 case can only come from copy
    // type 2, because ShowsCopies asks type 4 for at least 2.
    if (ShowsCopies(*form)) {
        if (form->GetMaxCopies() == 0)
            *mStream << "[ ]";
        else
            *mStream << '[' << form->GetMaxCopies() << ']';
    }
}

void zccTextOutput::WriteFieldDefinition(zpError& rError, zctForm*, const zctFieldInfo& info,
                                         const zpString& fieldID)
{
    if (rError.IsError() || mStream == nullptr)
        return;
    *mStream << '.' << fieldID.GetText();
    if (info.mInTable != 0) {
        if (info.mRowCount == kRowsFollowData)
            *mStream << "[ ]";
        else
            *mStream << '[' << info.mRowCount << ']';
    }
}

void zccTextOutput::WriteAssociatedForm(zpError& rError, zctForm* form)
{
    // The null check and its error come from WriteFormDefinition; the colon is added only if that
    // call left rError OK.
    WriteFormDefinition(rError, form);
    if (rError.IsOK() && mStream != nullptr)
        *mStream << ':';
}

void zccTextOutput::WriteToken(zpError& rError, const zpString& text, uint32_t kind)
{
    if (rError.IsError())
        return;
    rError = 0;
    // Tested before the stream, so capturing also works with no stream set. The captured text is
    // the bare token, without the mark that its kind would add below.
    if (mCapture != 0) {
        Capture(rError, text);
        return;
    }
    if (mStream == nullptr)
        return;
    std::ostream& out = *mStream;
    switch (kind) {
    case kTokenVersion: out << '!' << text.GetText(); break;
    case kTokenFormSet: out << '@' << text.GetText(); break;
    case kTokenFormAddress:
    case kTokenPlainText:
    case kTokenIndent:
    case kTokenSubForm: out << text.GetText(); break;
    case kTokenField: out << '.' << text.GetText(); break;
    // Keeps the value on one output line and its closing quote recognizable: a quote becomes
    // backslash-quote and a line feed becomes backslash-n. The seven characters say "a" are
    // written as ="say \"a\"".
    case kTokenQuotedValue: {
        out << "=\"";
        for (uint32_t i = 0; i < text.GetLength(); ++i) {
            const char c = text.GetAt(i);
            if (c == '"')
                out << "\\\"";
            else if (c == '\n')
                out << "\\n";
            else
                out << c;
        }
        out << '"';
        break;
    }
    case kTokenPlainValue: out << '=' << text.GetText(); break;
    case kTokenComment:
    case kTokenEmptyFormComment: out << '#' << text.GetText(); break;
    case kTokenCopy: out << '[' << text.GetText() << ']'; break;
    case kTokenNamedBit: out << ", " << text.GetText(); break;
    default: break;  // 12 and unknown kinds write nothing
    }
}

// ----------------------------------------------------------------- XML output

zccXMLOutput::zccXMLOutput()
    : mDocument(std::make_unique<zpXMLDOMDocument>(zpString("1.0"), zpString("UTF-8"), uint8_t(1)))
{
    // The root exists from construction on, so version, form-set and comment tokens have a parent
    // even when they come first.
    mRoot = new zpXMLDOMElement(zpString("taxscript"));
    mDocument->SetRoot(mRoot);
}

zccXMLOutput::~zccXMLOutput()
{
    if (mFileStream.is_open())
        mFileStream.close();
}

bool zccXMLOutput::GetCompactOutput() noexcept
{
    return gCompactXML;
}

void zccXMLOutput::SetCompactOutput(bool compact) noexcept
{
    gCompactXML = compact;
}

// Changes the caller's string in place and also returns a copy of it. For example, a<b&c becomes
// a<b&amp;c in the first pass and a&lt;b&amp;c in the third.
zpString zccXMLOutput::EscapeText(zpString& text)
{
    static const struct {
        char c;
        const char* entity;
    } kEntities[] = {{'&', "&amp;"}, {'>', "&gt;"}, {'<', "&lt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};
    // One pass per entity, in this order; "&" goes first so that no inserted
    // entity is escaped again.
    std::string s(text.GetText(), text.GetLength());
    for (const auto& e : kEntities) {
        std::string out;
        for (char c : s) {
            if (c == e.c)
                out += e.entity;
            else
                out.push_back(c);
        }
        s.swap(out);
    }
    text.Assign(s);
    return text;
}

// Works byte by byte and returns 7-bit text. Double quotes become apostrophes and line feeds are
// dropped, so the result can be shorter than the input; a high byte with no case of its own
// becomes a space.
zpString zccXMLOutput::MakeValueText(const zpString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const auto b = static_cast<unsigned char>(text.GetAt(i));
        if (b == 0x92) {
            out.push_back('\'');
        } else if (b >= 0x80) {
            switch (b) {
            case 0x96: out.push_back('-'); break;
            case 0xA2:
            case 0xA9: out.push_back('c'); break;
            case 0xB4: out.push_back('\''); break;
            case 0xC3: out.push_back('A'); break;
            case 0xE2: out.push_back('a'); break;
            default: out.push_back(' '); break;
            }
        } else if (b == '"') {
            out.push_back('\'');
        } else if (b != '\n') {
            out.push_back(static_cast<char>(b));
        }
    }
    return zpString(out);
}

// Returns null without touching rError when parent is null. Callers can therefore feed one result
// into the next call unchecked, and the rest of the chain does nothing after the first failure.
zpXMLDOMElement* zccXMLOutput::AddElement(zpError& rError, zpXMLDOMElement* parent, const char* name,
                                          const zpString& text)
{
    if (rError.IsError() || parent == nullptr)
        return nullptr;
    auto* element = new (std::nothrow) zpXMLDOMElement(zpString(name));
    if (element == nullptr) {
        rError = 3;
        return nullptr;
    }
    parent->AddChild(rError, element);
    // A node that the parent did not accept still belongs to this function and must be deleted
    // here; once accepted, it must not be. The text node below and the attributes in the other
    // methods follow the same rule.
    if (rError.IsError()) {
        delete element;
        return nullptr;
    }
    // Empty text adds no text node, which is how callers make pure container elements. If adding
    // the text fails, null is returned although the element already hangs under its parent.
    if (!text.IsEmpty()) {
        auto* node = new (std::nothrow) zpXMLDOMText(text);
        if (node == nullptr) {
            rError = 3;
            return nullptr;
        }
        element->AddChild(rError, node);
        if (rError.IsError()) {
            delete node;
            return nullptr;
        }
    }
    return element;
}

zpXMLDOMElement* zccXMLOutput::AddElementWithID(zpError& rError, zpXMLDOMElement* parent, const char* name,
                                                const zpString& id)
{
    zpXMLDOMElement* element = AddElement(rError, parent, name, zpString());
    if (element == nullptr)
        return nullptr;
    auto* attribute = new (std::nothrow) zpXMLDOMAttribute(zpString("id"), id);
    if (attribute == nullptr) {
        rError = 3;
        return nullptr;
    }
    element->AddAttribute(rError, attribute);
    if (rError.IsError()) {
        delete attribute;
        return nullptr;
    }
    return element;
}

// The names become children of the id element, not its siblings, and an empty name is left out.
// Null is also returned when only a name failed, so a non-null result means that all parts were
// added.
zpXMLDOMElement* zccXMLOutput::AddDefinitionID(zpError& rError, zpXMLDOMElement* parent, const zpString& id,
                                               const zpString& longName, const zpString& shortName)
{
    zpXMLDOMElement* idElement = AddElement(rError, parent, "id", id);
    if (idElement == nullptr)
        return nullptr;
    if (!longName.IsEmpty())
        AddElement(rError, idElement, "lname", longName);
    if (!shortName.IsEmpty())
        AddElement(rError, idElement, "sname", shortName);
    return rError.IsOK() ? idElement : nullptr;
}

// The group is made once and then reused, so later form, field and associated-form definitions go
// into the same element. The caller must have checked mFormSetElement, since a null parent would
// leave mFormElement null with no error.
void zccXMLOutput::EnsureFormGroup(zpError& rError)
{
    if (mFormElement == nullptr)
        mFormElement = AddElement(rError, mFormSetElement, "frm", zpString());
}

void zccXMLOutput::WriteFormSetDefinition(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form-set template"));
        return;
    }
    rError = 0;
    zpXMLDOMElement* fs = AddElement(rError, mRoot, "fs", zpString());
    if (fs == nullptr)
        return;
    // Form definitions and associated forms are dropped silently until this is set, so the form
    // set has to be written first.
    mFormSetElement = fs;
    zpString id, longName, shortName;
    formSet->GetIDString(id);
    formSet->GetLongName(longName);  // a missing name is an empty one
    formSet->GetShortName(shortName);
    AddDefinitionID(rError, fs, id, longName, shortName);
}

void zccXMLOutput::WriteFormDefinition(zpError& rError, zctForm* form)
{
    if (rError.IsError())
        return;
    if (form == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form template"));
        return;
    }
    rError = 0;
    if (mFormSetElement == nullptr)
        return;
    EnsureFormGroup(rError);
    zpString longName, shortName;
    form->GetLongName(longName);
    form->GetShortName(shortName);
    zpXMLDOMElement* idElement =
        AddDefinitionID(rError, mFormElement, zpString(FormIDText(form->GetFormID())), longName, shortName);
    // A limit of 0 adds no "copies" element, whereas the text output prints "[ ]" for it.
    if (idElement != nullptr && ShowsCopies(*form) && form->GetMaxCopies() > 0)
        AddElement(rError, idElement, "copies", zpString(std::to_string(form->GetMaxCopies())));
}

void zccXMLOutput::WriteFieldDefinition(zpError& rError, zctForm*, const zctFieldInfo& info,
                                        const zpString& fieldID)
{
    if (rError.IsError())
        return;
    rError = 0;
    if (mFormElement == nullptr)
        return;
    // No null checks are needed in between: if "fld" or "id" cannot be made, the AddElement calls
    // after it get a null parent and return.
    zpXMLDOMElement* field = AddElement(rError, mFormElement, "fld", zpString());
    zpXMLDOMElement* idElement = AddElement(rError, field, "id", fieldID);
    AddElement(rError, idElement, "lname", info.mName);
    if (info.mInTable != 0)
        AddElement(rError, idElement, "elmnts",
                   zpString(info.mRowCount == kRowsFollowData ? std::string("infinite")
                                                              : std::to_string(info.mRowCount)));
}

void zccXMLOutput::WriteAssociatedForm(zpError& rError, zctForm* form)
{
    if (rError.IsError())
        return;
    if (form == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form template"));
        return;
    }
    rError = 0;
    if (mFormSetElement == nullptr)
        return;
    EnsureFormGroup(rError);
    AddElement(rError, mFormElement, "associated", zpString(FormIDText(form->GetFormID())));
}

// mState records the last element added: 0 version, 1 form set, 2 form, 3 field, 4 value. It
// changes only after the element was really added, so a failed or skipped token leaves the
// position as it was. Comments and attributes do not move it.
void zccXMLOutput::WriteToken(zpError& rError, const zpString& text, uint32_t kind)
{
    if (rError.IsError())
        return;
    rError = 0;
    if (mCapture != 0) {
        Capture(rError, text);
        return;
    }
    switch (kind) {
    case kTokenVersion:
        if (AddElement(rError, mRoot, "version", text) != nullptr)
            mState = 0;
        break;
    case kTokenFormSet:
        if (zpXMLDOMElement* e = AddElementWithID(rError, mRoot, "formset", text)) {
            mFormSetElement = e;
            mState = 1;
        }
        break;
    case kTokenFormAddress: {
        if (mFormSetElement == nullptr)
            break;
        zpXMLDOMElement* parent = mFormSetElement;
        // A form that follows a sub-form token is nested in the current field instead of the form
        // set. mNest is cleared once the form is added, so it serves one form only, and later
        // fields go under that nested form.
        if (mNest != 0 && mFieldElement != nullptr)
            parent = mFieldElement;
        if (zpXMLDOMElement* e = AddElementWithID(rError, parent, "form", text)) {
            mNest = 0;
            mFormElement = e;
            mState = 2;
        }
        break;
    }
    case kTokenField:
        if (mFormElement == nullptr)
            break;
        if (zpXMLDOMElement* e = AddElementWithID(rError, mFormElement, "field", text)) {
            mFieldElement = e;
            mState = 3;
        }
        break;
    case kTokenQuotedValue:
    case kTokenPlainValue:
        if (mFieldElement == nullptr)
            break;
        if (zpXMLDOMElement* e = AddElement(rError, mFieldElement, "value", MakeValueText(text))) {
            mValueElement = e;
            mState = 4;
        }
        break;
    case kTokenComment:
    case kTokenEmptyFormComment: {
        // Comments go under the form set once there is one, and under the root before that.
        zpXMLDOMElement* parent = mFormSetElement != nullptr ? mFormSetElement : mRoot;
        auto* comment = new (std::nothrow) zpXMLDOMComment(text);
        if (comment == nullptr) {
            rError = 3;
            break;
        }
        parent->AddChild(rError, comment);
        if (rError.IsError())
            delete comment;
        break;
    }
    case kTokenPlainText:
    case kTokenIndent: break;
    case kTokenCopy: {
        // The copy becomes an attribute of the field, and only while the field is the last element
        // added. After a value the state is 4 and the token is ignored, so it must come between
        // the field and its value.
        if (mState != 3 || mFieldElement == nullptr)
            break;
        auto* attribute = new (std::nothrow) zpXMLDOMAttribute(zpString("copy"), text);
        if (attribute == nullptr) {
            rError = 3;
            break;
        }
        mFieldElement->AddAttribute(rError, attribute);
        if (rError.IsError())
            delete attribute;
        break;
    }
    // With no value element yet, the parent is null and the token is dropped without an error.
    case kTokenNamedBit: AddElementWithID(rError, mValueElement, "namedbit", text); break;
    case kTokenSubForm:
        if (mState == 3)
            mNest = 1;
        break;
    // Unlike the text output, which ignores unknown kinds, this one reports them as error 6.
    default:
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "token kind the XML script has no place for"));
        break;
    }
}

// Without a stream nothing is written and the document stays in memory. With one, the tree built
// so far is written even if rError already holds an error, which is why the writing uses an error
// object of its own.
zpError zccXMLOutput::Finish(zpError& rError)
{
    if (mStream == nullptr) {
        if (rError.GetCode() == 11)
            rError = 0;
        return rError;
    }
    zpError error(0);
    zpXMLDOMOutputStream out;
    out.SetStream(*mStream);
    out.SetLineEnd(error, gCompactXML ? 4 : 0);
    zpXMLDOMWriter writer(gCompactXML ? 0 : 3);
    if (error.IsOK())
        writer.Write(error, *mDocument, out);
    // An earlier real error wins over the result of writing; only success or code 11 is replaced
    // by it.
    if (rError.IsOK() || rError.GetCode() == 11)
        rError = error;
    return rError;
}
