// The whole of zccTextOutput and zccXMLOutput: definitions and tokens as script lines or XML.

#include "Src/High/SS/ccScript/ccTaxOut.h"

#include <new>
#include <string>
#include <type_traits>

#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMOutputStream.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Turns form definitions and script tokens into output in two ways. The text class writes each
// piece to its stream as it comes. The XML class only grows a DOM tree under "taxscript" and
// writes it out in Finish, so nothing reaches its stream before that. It remembers the last form
// set, form, field and value elements, and each new token hangs on one of them; tokens must
// therefore come from the outside in. Both share the status rule that an earlier error turns later
// writes into no-ops, and both can divert tokens to a capture.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccTaxOut";

namespace {

// A row count with this value means the table has no fixed length: the text shows "[ ]" and the
// XML "infinite" instead of the number.
constexpr uint16_t kRowsFollowData = 65520;

// Multi-copy top-level forms and associated forms of two or more copies show their copy limit.
bool ShowsCopies(const zctForm& form)
{
    const uint16_t kind = form.GetCopyType();
    return kind == 2 || (kind == 4 && form.GetMaxCopies() >= 2);
}

// One switch for the whole process, read in Finish: changing it also affects outputs that are
// already built but not yet finished.
bool gCompactXML = false;

// False when an earlier step failed or, with a coded error, when a definition
// comes without its template.
bool HasTemplate(zpError& rError, const void* definition, uint32_t line, const char* text)
{
    if (rError.IsError())
        return false;
    if (definition == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, line, text));
        return false;
    }
    return true;
}

// False when an earlier step failed or when a capture is on and takes the
// token instead of the output.
template <typename Capture>
bool TakesToken(zpError& rError, bool capturing, Capture capture)
{
    if (rError.IsError())
        return false;
    rError = 0;
    if (capturing) {
        capture();
        return false;
    }
    return true;
}

// Hands a new node (nullptr when it could not be made) to its parent; a node the
// parent does not take is deleted, so nothing leaks on an error.
template <typename Node>
Node* Adopt(zpError& rError, zpXMLDOMElement* parent, Node* node)
{
    if (node == nullptr) {
        rError = 3;
        return nullptr;
    }
    // Decided at compile time, since attributes and child nodes go in through different calls and
    // only the matching one is compiled for a node type.
    if constexpr (std::is_same_v<Node, zpXMLDOMAttribute>)
        parent->AddAttribute(rError, node);
    else
        parent->AddChild(rError, node);
    if (rError.IsError()) {
        delete node;
        return nullptr;
    }
    return node;
}

}  // namespace

// ---------------------------------------------------------------- text output

zccTextOutput::~zccTextOutput() = default;

zpError zccTextOutput::Finish(zpError& rError)
{
    if (mStream != nullptr)
        mStream->flush();
    // Code 11 counts as a normal end here and is cleared; other errors stay in rError and are
    // returned too.
    if (rError.GetCode() == 11)
        rError = 0;
    return rError;
}

void zccTextOutput::EndLine()
{
    if (mStream != nullptr)
        *mStream << '\n';
}

void zccTextOutput::WriteFormSetDefinition(zpError& rError, zctFormSet* formSet)
{
    if (!HasTemplate(rError, formSet, __LINE__, "no form-set template"))
        return;
    if (mStream == nullptr)
        return;
    zpString id;
    formSet->GetIDString(id);
    // The id stands on a line of its own: the first line end closes whatever was being written,
    // the second one closes the id.
    EndLine();
    *mStream << '@' << id.GetText();
    EndLine();
}

void zccTextOutput::WriteFormDefinition(zpError& rError, zctForm* form)
{
    if (!HasTemplate(rError, form, __LINE__, "no form template"))
        return;
    if (mStream == nullptr)
        return;
    *mStream << ccform::IdText(form->GetFormID());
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
    // Reuses the form definition, copy limit included, and adds the colon only if that worked, as
    // in "F1[3]:".
    WriteFormDefinition(rError, form);
    if (rError.IsOK() && mStream != nullptr)
        *mStream << ':';
}

// Each kind adds only its own punctuation, so a script line is the sum of its tokens: form address
// "F1", field "A", copy "2" and quoted value "x" give F1.A[2]="x". Line ends are not added here.
void zccTextOutput::WriteToken(zpError& rError, const zpString& text, uint32_t kind)
{
    if (!TakesToken(rError, mCapture != 0, [&] { Capture(rError, text); }))
        return;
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
    case kTokenQuotedValue: {
        // The text as it stands between the quotes; only a line feed is written as
        // "\n", since a raw one would end the line inside the value.
        out << "=\"";
        for (uint32_t i = 0; i < text.GetLength(); ++i) {
            const char c = text.GetAt(i);
            if (c == '\n')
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
    // Kept as a plain pointer besides the document, because version, form-set and early comment
    // nodes are added straight to the root.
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

// Changes its argument as well as returning it, so a caller that needs the raw text must pass a
// copy. For example "<&" becomes "<&amp;" in the first pass and "&lt;&amp;" in the third.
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

// Folds the text to ASCII before escaping it: line feeds vanish, and bytes from 0x80 up become one
// look-alike character or a blank. Double quotes turn into apostrophes first, so 5" ends as
// 5&apos; and "&quot;" never appears in a value.
zpString zccXMLOutput::MakeValueText(const zpString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        // The cast matters: where char is signed, bytes from 0x80 up would be negative and miss
        // every comparison below.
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
    zpString folded(out);
    return EscapeText(folded);
}

zpXMLDOMElement* zccXMLOutput::AddElement(zpError& rError, zpXMLDOMElement* parent, const char* name,
                                          const zpString& text)
{
    // A null parent is not an error, which lets callers chain calls: once one element is missing,
    // those meant to go below it are skipped silently.
    if (rError.IsError() || parent == nullptr)
        return nullptr;
    zpXMLDOMElement* element = Adopt(rError, parent, new (std::nothrow) zpXMLDOMElement(zpString(name)));
    if (element == nullptr)
        return nullptr;
    // Empty text gives an element without a text node. If adding the text fails, the caller gets
    // nullptr although the element itself is already in the tree.
    if (!text.IsEmpty() && Adopt(rError, element, new (std::nothrow) zpXMLDOMText(text)) == nullptr)
        return nullptr;
    return element;
}

zpXMLDOMElement* zccXMLOutput::AddElementWithID(zpError& rError, zpXMLDOMElement* parent, const char* name,
                                                const zpString& id)
{
    zpXMLDOMElement* element = AddElement(rError, parent, name, zpString());
    if (element == nullptr)
        return nullptr;
    if (Adopt(rError, element, new (std::nothrow) zpXMLDOMAttribute(zpString("id"), id)) == nullptr)
        return nullptr;
    return element;
}

// The names become children of the "id" element, next to its text, and empty names are left out.
// They are copied before escaping because EscapeText changes what it is given.
zpXMLDOMElement* zccXMLOutput::AddDefinitionID(zpError& rError, zpXMLDOMElement* parent, const zpString& id,
                                               const zpString& longName, const zpString& shortName)
{
    zpXMLDOMElement* idElement = AddElement(rError, parent, "id", id);
    if (idElement == nullptr)
        return nullptr;
    zpString name;
    if (!longName.IsEmpty()) {
        name = longName;
        AddElement(rError, idElement, "lname", EscapeText(name));
    }
    if (!shortName.IsEmpty()) {
        name = shortName;
        AddElement(rError, idElement, "sname", EscapeText(name));
    }
    // Either name may have failed, so the status decides; the caller then adds nothing more to a
    // broken definition.
    return rError.IsOK() ? idElement : nullptr;
}

// Makes the "frm" element only when no form element is current, so form definitions, associated
// forms and fields that follow share it. Without a form set it returns nullptr and leaves the
// status clean.
zpXMLDOMElement* zccXMLOutput::EnsureFormGroup(zpError& rError)
{
    rError = 0;
    if (mFormSetElement == nullptr)
        return nullptr;
    if (mFormElement == nullptr)
        mFormElement = AddElement(rError, mFormSetElement, "frm", zpString());
    return mFormElement;
}

void zccXMLOutput::WriteFormSetDefinition(zpError& rError, zctFormSet* formSet)
{
    if (!HasTemplate(rError, formSet, __LINE__, "no form-set template"))
        return;
    rError = 0;
    zpXMLDOMElement* fs = AddElement(rError, mRoot, "fs", zpString());
    if (fs == nullptr)
        return;
    mFormSetElement = fs;
    zpString id, longName, shortName;
    formSet->GetIDString(id);
    formSet->GetLongName(longName);  // a missing name is an empty one
    formSet->GetShortName(shortName);
    AddDefinitionID(rError, fs, id, longName, shortName);
}

void zccXMLOutput::WriteFormDefinition(zpError& rError, zctForm* form)
{
    if (!HasTemplate(rError, form, __LINE__, "no form template"))
        return;
    zpXMLDOMElement* group = EnsureFormGroup(rError);
    if (group == nullptr)
        return;
    zpString longName, shortName;
    form->GetLongName(longName);
    form->GetShortName(shortName);
    zpXMLDOMElement* idElement =
        AddDefinitionID(rError, group, zpString(ccform::IdText(form->GetFormID())), longName, shortName);
    // A limit of 0 writes no "copies" element, where the text output shows "[ ]".
    if (idElement != nullptr && ShowsCopies(*form) && form->GetMaxCopies() > 0)
        AddElement(rError, idElement, "copies", zpString(std::to_string(form->GetMaxCopies())));
}

void zccXMLOutput::WriteFieldDefinition(zpError& rError, zctForm*, const zctFieldInfo& info,
                                        const zpString& fieldID)
{
    if (rError.IsError())
        return;
    rError = 0;
    // Unlike the form writers, this does not create the group: a field that comes before any form
    // is dropped without an error.
    if (mFormElement == nullptr)
        return;
    zpXMLDOMElement* field = AddElement(rError, mFormElement, "fld", zpString());
    zpXMLDOMElement* idElement = AddElement(rError, field, "id", fieldID);
    // Written even when the name is empty, unlike the names of forms and form sets.
    AddElement(rError, idElement, "lname", info.mName);
    if (info.mInTable != 0)
        AddElement(rError, idElement, "elmnts",
                   zpString(info.mRowCount == kRowsFollowData ? std::string("infinite")
                                                              : std::to_string(info.mRowCount)));
}

void zccXMLOutput::WriteAssociatedForm(zpError& rError, zctForm* form)
{
    if (!HasTemplate(rError, form, __LINE__, "no form template"))
        return;
    // The inner call runs first and shares rError by reference, so AddElement sees its failure and
    // adds nothing.
    AddElement(rError, EnsureFormGroup(rError), "associated", zpString(ccform::IdText(form->GetFormID())));
}

// mState records the last element added: 0 version, 1 form set, 2 form, 3 field, 4 value. It moves
// only when the element was really added. Tokens whose parent is missing are skipped without an
// error.
void zccXMLOutput::WriteToken(zpError& rError, const zpString& text, uint32_t kind)
{
    if (!TakesToken(rError, mCapture != 0, [&] { Capture(rError, text); }))
        return;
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
        // After a sub-form token the form goes inside the current field instead of the form set.
        // The flag is cleared once the form is added, so the next address returns to form-set
        // level, while fields that follow belong to the nested form.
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
        zpXMLDOMElement* parent = mFormSetElement != nullptr ? mFormSetElement : mRoot;
        Adopt(rError, parent, new (std::nothrow) zpXMLDOMComment(text));
        break;
    }
    case kTokenPlainText:
    case kTokenIndent: break;
    case kTokenCopy: {
        // The copy number is an attribute of the field, so it counts only straight after the field
        // token; once a value has been added, mState is 4 and the token is ignored.
        if (mState != 3 || mFieldElement == nullptr)
            break;
        Adopt(rError, mFieldElement, new (std::nothrow) zpXMLDOMAttribute(zpString("copy"), text));
        break;
    }
    case kTokenNamedBit: AddElementWithID(rError, mValueElement, "namedbit", text); break;
    case kTokenSubForm:
        // Only marks that the next form address nests; the element itself is made when that
        // address arrives.
        if (mState == 3)
            mNest = 1;
        break;
    default:
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "token kind the XML script has no place for"));
        break;
    }
}

zpError zccXMLOutput::Finish(zpError& rError)
{
    if (mStream == nullptr) {
        if (rError.GetCode() == 11)
            rError = 0;
        return rError;
    }
    // Writing gets its own status, so that code 11 or an earlier error in rError does not mix with
    // the writer's result.
    zpError error(0);
    zpXMLDOMOutputStream out;
    out.SetStream(*mStream);
    out.SetLineEnd(error, gCompactXML ? 4 : 0);
    zpXMLDOMWriter writer(gCompactXML ? 0 : 3);
    if (error.IsOK())
        writer.Write(error, *mDocument, out);
    // An earlier real error outlives the result of writing, though the tree built so far has still
    // been written. A clean status or code 11 is replaced by the writer's own result.
    if (rError.IsOK() || rError.GetCode() == 11)
        rError = error;
    return rError;
}
