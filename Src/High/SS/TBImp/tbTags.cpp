// Trial-balance tags and reverse-sign marks.
#include "Src/High/SS/TBImp/tbTags.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/TBImp/tbModel.h"
#include "Src/High/SS/TBImp/tbPers.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Attaches text tags to forms and to single field-and-row positions, reads them back, and finds
// forms or rows by them. The tags are persistent objects held in a form's two attachment lists, so
// lookups walk those lists and keep no index of their own. The manager works on the form set it
// was given and passes each failure out through rError. The stored classes must be registered
// through ztbRegisterPersistentClasses with the same record objects that their GetClassRecord
// returns.
static const char kThisFile[] = "ztbTagManager";

namespace {

// A template flag: any copy of the form answers a tag it lacks (and takes it on).
constexpr uint32_t kFlagTagAnyCopy = 1;

zpError NoMemory(uint32_t line) { return zpCodedError(ktbErrNoMemory, kThisFile, line, "no memory for a tag"); }

// Writes version, length and bytes. A text longer than 65535 bytes is cut there, because the
// length has only 16 bits. "AB" goes out as the numbers 1 and 2 followed by two bytes; an empty
// text ends after its length of 0. The const_cast only satisfies the block's pointer type.
zpError StoreText(zosStream& out, const std::string& text)
{
    out << static_cast<uint16_t>(1);
    const uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
    out << length;
    if (length != 0 && out.GetStatus().IsOK()) {
        zosRawBlock block;
        block.length = length;
        block.data = const_cast<char*>(text.data());
        out << block;
    }
    return out.GetStatus();
}

zpError LoadText(zosStream& in, std::string& text)
{
    zpError error(0);
    uint16_t version = 0;
    if (!zgiReadU16(error, in, version) || version != 1)
        return error;
    uint16_t length = 0;
    if (!zgiReadU16(error, in, length))
        return error;
    // A length of 0 skips the byte read and leaves the vector empty, so the text becomes empty
    // too.
    std::vector<uint8_t> bytes;
    if (length != 0 && !zgiReadBytes(error, in, length, bytes))
        return error;
    text.assign(bytes.begin(), bytes.end());
    return in.GetStatus();
}

// The kind in each record follows how the class attaches: the form tag belongs to the whole form,
// while the value tag and the mark carry a field and a row.
zccPersistentClassRecord gFormTagRecord =
    zccClassRecord<ztbPersistentFormTag, zccPersistentClassRecord::kForm>("ztbPersistentFormTag");
zccPersistentClassRecord gValueTagRecord =
    zccClassRecord<ztbPersistentValueTag, zccPersistentClassRecord::kField>("ztbPersistentValueTag");
zccPersistentClassRecord gMarkRecord =
    zccClassRecord<ztbReverseSignPersistentData, zccPersistentClassRecord::kField>("ztbReverseSignPersistentData");

// The form-attached objects of one class, in list order.
template <class T>
std::vector<T*> FormObjects(zccForm* form)
{
    // The matches are copied into a vector of their own, so the walk over the live list is over
    // before a caller such as RemoveAllTags starts deleting the objects.
    std::vector<T*> out;
    zpMoveableArrayList& list = form->GetFormAttachmentList();
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        if (auto* object = dynamic_cast<T*>(list.GetAt(i)))
            out.push_back(object);
    return out;
}

template <class T>
std::vector<T*> FieldObjects(zccForm* form)
{
    std::vector<T*> out;
    zpMoveableArrayList& list = form->GetFieldAttachmentList();
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        if (auto* object = dynamic_cast<T*>(list.GetAt(i)))
            out.push_back(object);
    return out;
}

uint16_t FieldNumber(zpError& rError, zccForm* form, const zctFormID& fieldID)
{
    // Works with a local error, so a failed lookup and a field number of 0 both reach the caller
    // as ktbErrUnknownField. A result of 0 therefore always comes with rError set.
    zpError error(0);
    const uint16_t number = form->GetFieldNumber(error, fieldID);
    if (error.IsError() || number == 0) {
        rError = zpCodedError(ktbErrUnknownField, kThisFile, __LINE__, "the form has no such field");
        return 0;
    }
    return number;
}

}  // namespace

bool ztbEqualNoCase(const std::string& a, const std::string& b)
{
    // The size test must come first, because std::equal reads as many characters from b as a has.
    // The casts matter as well: tolower is undefined for negative char values. "Cash" equals
    // "CASH", but not "Cash " with a trailing blank.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void ztbRegisterPersistentClasses()
{
    zccPersistentBase::RegisterClassRecord(gFormTagRecord);
    zccPersistentBase::RegisterClassRecord(gValueTagRecord);
    zccPersistentBase::RegisterClassRecord(gMarkRecord);
    ztbRegisterPersistentDataClass();
}

// ---------------------------------------------------------------- classes

ztbPersistentFormTag::~ztbPersistentFormTag() = default;
zpError ztbPersistentFormTag::Store(zosStream& out) { return StoreText(out, mText); }
zpError ztbPersistentFormTag::Load(zosStream& in, uint16_t& keep)
{
    // The base's data precedes the text in the stream, so it has to be read first. If that fails,
    // the text is not touched.
    const zpError error = zccPersistentBase::Load(in, keep);
    return error.IsError() ? error : LoadText(in, mText);
}
const zccPersistentClassRecord* ztbPersistentFormTag::GetClassRecord() const { return &gFormTagRecord; }

ztbPersistentValueTag::~ztbPersistentValueTag() = default;
zpError ztbPersistentValueTag::Store(zosStream& out) { return StoreText(out, mText); }
zpError ztbPersistentValueTag::Load(zosStream& in, uint16_t& keep)
{
    const zpError error = zccPersistentBase::Load(in, keep);
    return error.IsError() ? error : LoadText(in, mText);
}
const zccPersistentClassRecord* ztbPersistentValueTag::GetClassRecord() const { return &gValueTagRecord; }

ztbReverseSignPersistentData::~ztbReverseSignPersistentData() = default;
zpError ztbReverseSignPersistentData::Store(zosStream& out)
{
    out << static_cast<uint16_t>(1);
    return out.GetStatus();
}
zpError ztbReverseSignPersistentData::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zccPersistentBase::Load(in, keep);
    // The presence of the object is the whole mark. The number is read only to move the stream
    // past it, and its value is dropped.
    uint16_t ignored = 0;
    if (error.IsOK())
        zgiReadU16(error, in, ignored);
    return error;
}
const zccPersistentClassRecord* ztbReverseSignPersistentData::GetClassRecord() const { return &gMarkRecord; }

// ---------------------------------------------------------------- ztbTagManager

void ztbTagManager::TagForm(zpError& rError, zccForm* form, const std::string& text)
{
    if (rError.IsError() || form == nullptr)
        return;
    // The constructor attaches the tag to the form, and GetFormTag later finds it in the form's
    // attachment list; no pointer is kept here. If the constructor reports an error, the object is
    // deleted before any text is set.
    auto* tag = new (std::nothrow) ztbPersistentFormTag(rError, form);
    if (tag == nullptr) {
        rError = NoMemory(__LINE__);
        return;
    }
    if (rError.IsError()) {
        delete tag;
        return;
    }
    tag->SetText(text);
}

void ztbTagManager::TagValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row,
                             const std::string& text)
{
    if (rError.IsError() || form == nullptr)
        return;
    // The tag stores the field's number, not its ID, so the ID is resolved first and an unknown
    // field ends the call before anything is allocated.
    const uint16_t field = FieldNumber(rError, form, fieldID);
    if (rError.IsError())
        return;
    auto* tag = new (std::nothrow) ztbPersistentValueTag(rError, form, field, row);
    if (tag == nullptr) {
        rError = NoMemory(__LINE__);
        return;
    }
    if (rError.IsError()) {
        delete tag;
        return;
    }
    tag->SetText(text);
}

bool ztbTagManager::GetFormTag(zpError& rError, zccForm* form, std::string& text)
{
    text.clear();
    if (rError.IsError() || form == nullptr)
        return false;
    // The first tag in list order answers. A tag with an empty text still counts as found here,
    // whereas GetValueTag passes over empty ones.
    const auto tags = FormObjects<ztbPersistentFormTag>(form);
    if (tags.empty())
        return false;
    text = tags.front()->GetText();
    return true;
}

bool ztbTagManager::GetValueTag(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row,
                                std::string& text)
{
    text.clear();
    if (rError.IsError() || form == nullptr)
        return false;
    const uint16_t field = FieldNumber(rError, form, fieldID);
    if (rError.IsError())
        return false;
    for (ztbPersistentValueTag* tag : FieldObjects<ztbPersistentValueTag>(form))
        if (tag->GetFieldNumber() == field && tag->GetFieldIndex() == row && !tag->GetText().empty()) {
            text = tag->GetText();
            return true;
        }
    return false;
}

bool ztbTagManager::FindRowByValueTag(zpError& rError, zccForm* form, const std::string& text, zctFormID& fieldID,
                                      uint16_t& row)
{
    if (rError.IsError() || form == nullptr)
        return false;
    // The first match in list order wins. Without a match, fieldID and row keep the caller's
    // values. The stored number is turned back into a field ID, and if that fails the result is
    // false although row has already been set.
    for (ztbPersistentValueTag* tag : FieldObjects<ztbPersistentValueTag>(form))
        if (ztbEqualNoCase(tag->GetText(), text)) {
            form->GetFieldIDByNumber(rError, tag->GetFieldNumber(), fieldID);
            row = tag->GetFieldIndex();
            return rError.IsOK();
        }
    return false;
}

zccForm* ztbTagManager::FindFormByTag(zpError& rError, const zctFormID& formID, const std::string& text,
                                      zccForm* parent)
{
    if (rError.IsError() || mFormSet == nullptr)
        return nullptr;
    std::vector<zccForm*> forms;
    {
        // Candidates are gathered before any tag is examined, so the iterator is gone by the time
        // TagForm below may attach something to a form. The ID is compared again on each form
        // found.
        auto walk = [&](zccFormIterator& it) {
            for (zpBase* e = it.FirstMatch(); e != nullptr; e = it.NextMatch())
                if (auto* form = dynamic_cast<zccForm*>(e); form != nullptr && form->GetFormID() == formID)
                    forms.push_back(form);
        };
        // With a parent the iterator starts from that form, otherwise from the whole form set.
        if (parent != nullptr) {
            zccFormIterator it(rError, parent, 1, 0, 0, 0, formID, 0, 0, 0, 0, zctFormID(), 0);
            if (rError.IsOK())
                walk(it);
        } else {
            zccFormIterator it(rError, mFormSet, 1, 0, 0, 0, formID, 0, 0, 0, 0, zctFormID(), 0);
            if (rError.IsOK())
                walk(it);
        }
    }
    for (zccForm* form : forms) {
        // An empty text asks for no particular tag, so the first form with the ID is the answer.
        // With copies tagged "A" and "B" and no template flag, the text "b" passes over the first
        // copy and returns the second.
        if (text.empty())
            return form;
        std::string tag;
        const bool tagged = GetFormTag(rError, form, tag);
        const bool anyCopy =
            form->GetFormTemplate() != nullptr && (form->GetFormTemplate()->GetFlags() & kFlagTagAnyCopy) != 0;
        if (tagged) {
            if (ztbEqualNoCase(tag, text))
                return form;
            if (anyCopy)
                TagForm(rError, form, text);
        }
        // A failed TagForm must end in null, or the caller would get a form that did not take the
        // tag.
        if (rError.IsError())
            return nullptr;
        if (anyCopy)
            return form;
    }
    return nullptr;
}

zccForm* ztbTagManager::FindForm(zpError& rError, const std::vector<const ztbFormDetail*>& details)
{
    if (rError.IsError() || details.empty() || details.front() == nullptr)
        return nullptr;
    // Only the first detail is read, and the null parent makes the search cover the whole form
    // set.
    return FindFormByTag(rError, details.front()->GetFormID(), details.front()->GetTag(), nullptr);
}

void ztbTagManager::RemoveAllTags(zpError& rError)
{
    if (rError.IsError() || mFormSet == nullptr)
        return;
    zccFormIterator it(rError, mFormSet, 1, 0, 0, 0, zctFormID(), 0, 0, 0, 0, zctFormID(), 0);
    if (rError.IsError())
        return;
    // No form ID is tested here, so forms of every ID found are handled. Form tags and value tags
    // are deleted, while reverse-sign marks stay in place.
    std::vector<zccForm*> forms;
    for (zpBase* e = it.FirstMatch(); e != nullptr; e = it.NextMatch())
        if (auto* form = dynamic_cast<zccForm*>(e))
            forms.push_back(form);
    for (zccForm* form : forms) {
        for (ztbPersistentFormTag* tag : FormObjects<ztbPersistentFormTag>(form))
            delete tag;
        for (ztbPersistentValueTag* tag : FieldObjects<ztbPersistentValueTag>(form))
            delete tag;
    }
}
