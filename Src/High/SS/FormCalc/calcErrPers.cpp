// The stored forms of calculation errors and the form set's persistent error list.
#include "Src/High/SS/FormCalc/calcErrPers.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// These two names serve as the file argument of Raise, so that an error tells its origin. The
// stream helpers use the first one as well, so a bad count line of the list is reported under the
// record's name.
const char kRecordFile[] = "calcError";
const char kListFile[] = "calcErrPers";

zpError Raise(const char* file, Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, file, line, false));
}

// A 16-bit length, then the bytes.
void PutText(zosStream& out, const char* text)
{
    // The length must fit 16 bits, so a text of 70000 bytes is stored as its first 65535, with
    // 65535 in front. GetText relies on the number and the bytes agreeing.
    const size_t length = std::strlen(text);
    const uint16_t stored = length > 0xFFFF ? 0xFFFF : uint16_t(length);
    out << stored;
    // An empty text is the length alone. GetText reads no block after a zero, so both have to
    // treat this case alike.
    if (stored != 0) {
        zosRawBlock block{stored, const_cast<char*>(text)};
        out << block;
    }
}

// The text is cleared first, so a failed read leaves it empty instead of holding an earlier value.
// A stream error is returned as the stream's own status; a failed allocation and a short block are
// raised here.
zpError GetText(zosStream& in, zpString& text)
{
    text.Clear();
    uint16_t length = 0;
    in >> length;
    if (in.GetStatus().IsError() || length == 0)
        return in.GetStatus();
    std::vector<char> buffer;
    try {
        buffer.resize(size_t(length) + 1);
    } catch (const std::bad_alloc&) {
        return Raise(kRecordFile, zCalcCompError::kErrNoMemory, __LINE__);
    }
    zosRawBlock block{length, buffer.data()};
    in >> block;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // A block whose length has changed during the read counts as truncated, even when the stream
    // reports no error.
    if (block.length != length)
        return Raise(kRecordFile, zosStream::kTruncatedValue, __LINE__);
    text.Assign(std::string(buffer.data(), length));
    return in.GetStatus();
}

void PutLine(zosStream& out, const std::string& line)
{
    out << line.c_str();
    out << '\n';
}

// One line read as an unsigned number; a line that is none is a bad block.
bool GetNumberLine(zosStream& in, uint32_t& value, uint32_t keep = 1024)
{
    std::vector<char> line(keep + 1);
    in.ReadLine(line.data(), uint32_t(line.size()));
    if (in.GetStatus().IsError())
        return false;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(line.data(), &end, 10);
    // No digits (an empty line), a character left over (12x) and a number above 32 bits all fail,
    // and value is then left as it was.
    if (end == line.data() || *end != '\0' || parsed > 0xFFFFFFFFul)
        return false;
    value = uint32_t(parsed);
    return true;
}

// Used once a line has been refused. An error of the stream goes first, since it explains the
// refusal; otherwise the content is to blame and the caller's position is reported.
zpError BadLine(zosStream& in, uint32_t line)
{
    return in.GetStatus().IsError() ? in.GetStatus() : Raise(kRecordFile, kccErrBadBlock, line);
}

zccFormSetBase* Target(zccFormSetBase* formSet)
{
    // A form set with class ID 318 is replaced by what the alias hook returns for it, or by null
    // when no hook is set. All others, null included, pass through unchanged.
    if (formSet != nullptr && formSet->GetClassID() == 318) {
        const auto& hooks = zccPersistentBase::GetOwnerHooks();
        return hooks.formSetAliasTarget ? hooks.formSetAliasTarget(formSet) : nullptr;
    }
    return formSet;
}

}  // namespace

// ---- the record ----

void zCalcCompError::SetForm(zccForm* owner)
{
    // The three are set together so that they agree, and a null owner clears them all. Only the
    // number is stored; LoadRecords finds the form again by it.
    form = owner;
    formSet = owner != nullptr ? owner->GetFormSet() : nullptr;
    formNumber = owner != nullptr ? owner->GetFormNumber() : 0;
}

// A record has either a message number or a text of its own. Message 0 without text fails, and so
// does message 5 with text; in the valid cases an error already in rError stays there.
zpError zCalcCompError::Validate(zpError& rError) const
{
    const bool hasText = OwnText()[0] != '\0';
    if ((message == 0) != hasText)
        rError = Raise(kRecordFile, kErrMessageAndText, __LINE__);
    return rError;
}

// The order and widths written here are the binary format. Load reads the same sequence, so a
// change to one needs the same change in the other.
zpError zCalcCompError::Store(zpError& rError, zosStream& out) const
{
    if (out.GetStatus().IsError())
        return rError = out.GetStatus();
    out << kFormat << source << formNumber << field << index << message << orderKey;
    // With a message number an empty text is written, so the length is present in both cases and
    // Load needs no branch for it.
    if (message == 0)
        PutText(out, text.GetText());
    else
        out << uint16_t(0);
    out << uint16_t(errorNumber) << kind;
    if (out.GetStatus().IsError())
        return rError = out.GetStatus();
    out << uint16_t(related.size());
    for (const auto& [address, note] : related) {
        PutText(out, address.GetText());
        PutText(out, note.GetText());
        if (out.GetStatus().IsError())
            break;
    }
    if (out.GetStatus().IsError())
        rError = out.GetStatus();
    return rError;
}

// Members are overwritten as they arrive, so after an error the record is only partly filled and
// should be dropped, as LoadRecords does.
zpError zCalcCompError::Load(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    if (in.GetStatus().IsError())
        return rError = in.GetStatus();
    uint8_t format = 0;
    in >> format >> source >> formNumber >> field >> index >> message >> orderKey;
    zpError read = GetText(in, text);
    if (read.IsError())
        return rError = read;
    uint16_t number = 0;
    in >> number;
    errorNumber = number;
    kind = 0;
    // Formats below 3 hold no kind. Reading one there would swallow bytes of the related count
    // that follows.
    if (format >= 3)
        in >> kind;
    uint16_t count = 0;
    in >> count;
    if (in.GetStatus().IsError())
        return rError = in.GetStatus();
    related.clear();
    for (uint16_t i = 0; i < count; ++i) {
        std::pair<zpString, zpString> entry;
        read = GetText(in, entry.first);
        // The parse is only a check: its error ends the load, while the address itself is kept as
        // text. Without a form set the check is left out.
        if (read.IsOK() && formSet != nullptr) {
            // The form levels unchecked: the forms it names may come later in the file.
            zccFormFieldAddress parsed(read, formSet, entry.first.GetText(), 1);
        }
        if (read.IsOK())
            read = GetText(in, entry.second);
        if (read.IsError())
            return rError = read;
        related.push_back(std::move(entry));
    }
    return rError;
}

// Writes five lines, or six when the record has its own text. The error number, kind and related
// entries are not part of this form, so LoadText leaves those members untouched.
zpError zCalcCompError::StoreText(zpError& rError, zosStream& out) const
{
    if (out.GetStatus().IsError())
        return rError = out.GetStatus();
    PutLine(out, std::to_string(source));
    PutLine(out, std::to_string(formNumber));
    PutLine(out, std::to_string(field));
    PutLine(out, std::to_string(index));
    // Message and order key share a line. "7 12" is message 7 with key 12 and nothing after it; "0
    // 12" announces that a text line follows.
    PutLine(out, std::to_string(message) + " " + std::to_string(orderKey));
    if (message == 0) {
        // One line: a line break inside the text would end it early on reading.
        std::string own = text.GetText();
        for (char& c : own)
            if (c == '\n' || c == '\r')
                c = ' ';
        PutLine(out, own);
    }
    if (out.GetStatus().IsError())
        rError = out.GetStatus();
    return rError;
}

zpError zCalcCompError::LoadText(zpError& rError, zosStream& in)
{
    if (in.GetStatus().IsError())
        return rError = in.GetStatus();
    uint32_t numbers[4] = {};
    for (uint32_t& n : numbers)
        if (!GetNumberLine(in, n))
            return rError = BadLine(in, __LINE__);
    // The form number may use all 32 bits. The other three are checked before they are narrowed,
    // because 65536 would otherwise turn into 0.
    if (numbers[0] > 0xFFFF || numbers[2] > 0xFFFF || numbers[3] > 0xFFFF)
        return rError = BadLine(in, __LINE__);
    source = uint16_t(numbers[0]);
    formNumber = numbers[1];
    field = uint16_t(numbers[2]);
    index = uint16_t(numbers[3]);
    char line[1025];
    in.ReadLine(line, sizeof line);
    if (in.GetStatus().IsError())
        return rError = in.GetStatus();
    // The order key is optional: a line holding just "7" gives message 7 and key 0, and
    // LoadRecords then works the key out from the form.
    char* blank = std::strchr(line, ' ');
    if (blank != nullptr)
        *blank = '\0';
    char* end = nullptr;
    const unsigned long number = std::strtoul(line, &end, 10);
    unsigned long templateNumber = 0;
    bool good = end != line && *end == '\0' && number <= 0xFFFF;
    if (good && blank != nullptr) {
        templateNumber = std::strtoul(blank + 1, &end, 10);
        good = end != blank + 1 && *end == '\0' && templateNumber <= 0xFFFF;
    }
    if (!good)
        return rError = BadLine(in, __LINE__);
    message = uint16_t(number);
    orderKey = uint16_t(templateNumber);
    text.Clear();
    if (message == 0) {
        in.ReadLine(line, sizeof line);
        if (in.GetStatus().IsError())
            return rError = in.GetStatus();
        text.Assign(line);
    }
    return rError;
}

// ---- the persistent list ----

zccPersistentBase* zCalcPersistentErrorList::MakeEmpty() { return new (std::nothrow) zCalcPersistentErrorList(); }

// A failed allocation gives null and an error. An error from the constructor still returns the
// object, so the caller has to look at rError too.
zccPersistentBase* zCalcPersistentErrorList::MakeAtFormSet(zpError& rError, zccFormSetBase* formSet)
{
    auto* list = new (std::nothrow) zCalcPersistentErrorList(rError, formSet);
    if (list == nullptr)
        rError = Raise(kListFile, 3, __LINE__);
    return list;
}

zCalcPersistentErrorList::zCalcPersistentErrorList(zpError& rError, zccFormSetBase* formSet)
    : zccPersistentBase(rError, formSet)
{
}

zCalcPersistentErrorList::~zCalcPersistentErrorList() = default;

const zccPersistentClassRecord* zCalcPersistentErrorList::GetClassRecord() const
{
    return zCalcFindPersistentClass(kClassID);
}

// A list set explicitly wins over the current queue's. The result is null when there is neither,
// which storing treats as no errors and loading as nowhere to file them.
zCalcErrorList* zCalcPersistentErrorList::GetErrorList() const
{
    if (mList != nullptr)
        return mList;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue != nullptr ? queue->GetErrorList() : nullptr;
}

zCalcPersistentErrorList* zCalcPersistentErrorList::FindOrCreate(zpError& rError, zccFormSetBase* formSet)
{
    auto* target = dynamic_cast<zccFormSet*>(Target(formSet));
    // A form set that does not lead to a zccFormSet gives null without setting rError, and an
    // error already present stops the search.
    if (target == nullptr || rError.IsError())
        return nullptr;
    if (auto* found = dynamic_cast<zCalcPersistentErrorList*>(target->FindPersistentObject(kClassID)))
        return found;
    // Construction reports into its own error, so rError changes only when the object could not be
    // made.
    zpError made(0);
    auto* list = new (std::nothrow) zCalcPersistentErrorList(made, target);
    if (list == nullptr || made.IsError()) {
        delete list;
        rError = made.IsError() ? made : Raise(kListFile, 3, __LINE__);
        return nullptr;
    }
    return list;
}

zpError zCalcPersistentErrorList::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    // The count comes before the records in the stream, so the matching ones are gathered first.
    // Records without a form belong to no form set and are left out.
    std::vector<const zCalcCompError*> own;
    if (zCalcErrorList* list = GetErrorList())
        for (const zCalcCompError& e : list->GetRecords())
            if (e.form != nullptr && e.form->GetFormSet() == GetFormSet())
                own.push_back(&e);
    out << uint16_t(own.size());
    for (const zCalcCompError* e : own)
        if (e->Store(result, out).IsError())
            return result;
    return out.GetStatus().IsError() ? out.GetStatus() : result;
}

zpError zCalcPersistentErrorList::StoreAlt(zosStream& out)
{
    zpError result(0);
    zCalcErrorList* list = GetErrorList();
    const size_t count = list != nullptr ? list->GetRecords().size() : 0;
    PutLine(out, std::to_string(count));
    if (list != nullptr)
        for (const zCalcCompError& e : list->GetRecords())
            if (e.StoreText(result, out).IsError())
                return result;
    return out.GetStatus().IsError() ? out.GetStatus() : result;
}

zpError zCalcPersistentErrorList::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError result = zccPersistentBase::Load(in, keep);
    if (result.IsError())
        return result;
    return LoadRecords(in, false);
}

zpError zCalcPersistentErrorList::LoadAlt(zosStream& in) { return LoadRecords(in, true); }

zpError zCalcPersistentErrorList::LoadRecords(zosStream& in, bool text)
{
    if (in.GetStatus().IsError())
        return in.GetStatus();
    auto* formSet = dynamic_cast<zccFormSet*>(GetFormSet());
    if (formSet == nullptr)
        return Raise(kListFile, kErrNoFormSet, __LINE__);
    // Forms of another version may no longer be the forms the errors were found on.
    const bool mismatch = formSet->IsVersionMismatch();
    // On a version mismatch the binary form stops before its count is read. The text form still
    // reads every record, so the stream moves past them, but files none.
    if (mismatch && !text)
        return zpError(0);
    uint32_t count = 0;
    if (text) {
        // The text count is held to 65535, the range the 16-bit binary count has by its type.
        if (!GetNumberLine(in, count, 15) || count > 0xFFFF)
            return BadLine(in, __LINE__);
    } else {
        uint16_t stored = 0;
        in >> stored;
        if (in.GetStatus().IsError())
            return in.GetStatus();
        count = stored;
    }
    zCalcErrorList* list = GetErrorList();
    zpError result(0);
    for (uint32_t i = 0; i < count && result.IsOK(); ++i) {
        zCalcCompError record;
        if (text)
            record.LoadText(result, in);
        else
            record.Load(result, in, formSet);
        // The record has been read in full by now, so skipping it leaves the stream at the next
        // one. An error ends the loop through its condition; records filed earlier stay in the
        // list.
        if (result.IsError() || mismatch || list == nullptr)
            continue;
        auto* form = dynamic_cast<zccForm*>(formSet->FindFormByNumber(record.formNumber));
        if (form == nullptr)
            continue;
        record.SetForm(form);
        if (record.orderKey == 0)
            record.orderKey = zCalcErrorList::OrderKeyOf(form);
        // The result of marking the value is kept apart, so a failure there neither stops the load
        // nor loses the record.
        zpError marked(0);
        form->SetValueFlags(marked, record.field, record.index, 0, 128, 0, 128, nullptr);
        // The record is moved from here, so its field and index have to be used before this.
        list->AddRecord(std::move(record));
    }
    return result;
}
