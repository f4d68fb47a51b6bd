// The TXF mapping engine.
#include "Src/High/SS/Pip/pipTxfEn.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipTxfIx.h"
#include "Src/High/SS/Pip/pipTxfPr.h"
#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/AT/Import/imTXFMapping.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns the transactions of a TXF file into importable instances and values, merging those whose
// keys agree. Map sorts the instances, selects the mappings for the header's version and hands
// each statement of a transaction's mapping to Apply. Apply walks the target's path, building a
// merge key per level and finding or creating the node for it, and SetValue fills the value at the
// end. Two stores serve the lookups: the instance vector, which must stay sorted by Order for its
// binary searches, and the scratch list, which holds the keyless nodes of the current transaction.
// Copy numbers are read back from the keys at the end.
static const char kThisFile[] = "Src/High/SS/Pip/pipTxfEn";

namespace {

std::string Item(const ztxTransaction& transaction, uint32_t key)
{
    // An item that is missing and one that is empty both come out as an empty string, and the
    // callers treat them alike.
    const zpString* text = transaction.FindData(key);
    return text != nullptr ? std::string(text->GetText(), text->GetLength()) : std::string();
}

std::string Text(const zctAttString& stored) { return std::string(stored.GetText(), stored.GetLength()); }

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Level by level upwards the instances are the same, or untagged of one name, until a chain ends.
bool ChainMatches(const zimImportableInstance* a, const zimImportableInstance* b)
{
    // The walk stops as soon as one chain ends, so chains of different length match when the
    // levels they share do. Names and tags are compared, not addresses.
    for (; a != nullptr && b != nullptr; a = a->GetParent(), b = b->GetParent()) {
        const bool untagged = a->GetTag() == nullptr && b->GetTag() == nullptr && a->GetName().Compare(b->GetName().GetText()) == 0;
        if (!untagged && ztxMappingEngine::Order(*a, b->GetName(), b->GetTag()) != 0)
            return false;
    }
    return true;
}

// A decimal number one greater than digits (digits only, possibly empty).
std::string Increment(std::string digits)
{
    // Digits can be missing altogether: for "-.7" nothing stands before the point, and the result
    // must be 1.
    if (digits.empty())
        digits = "0";
    size_t i = digits.size();
    while (i > 0) {
        --i;
        if (digits[i] != '9') {
            ++digits[i];
            break;
        }
        // A 9 becomes 0 and the carry moves left: "199" turns into "200". When the carry leaves
        // the first digit, a 1 is put in front, so "99" becomes "100".
        digits[i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
    }
    // Leading zeros are dropped, so "007" comes back as "8".
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

int ztxMappingEngine::Order(const zimImportableInstance& instance, const zpString& name, const zimUniqueInstanceTag* key)
{
    const int byName = Sign(instance.GetName().Compare(name.GetText()));
    // An instance that does not repeat equals any key under its name. The repeat setting is read
    // from the first argument alone, so the two sides of a comparison are not interchangeable.
    if (byName != 0 || instance.GetRepeating() == 0)
        return byName;
    const zimUniqueInstanceTag* tag = instance.GetTag();
    // Two missing tags are equal, and an instance without a tag sorts before those of its name
    // that have one.
    if (tag == nullptr || key == nullptr)
        return tag == key ? 0 : (tag == nullptr ? -1 : 1);
    return Sign(tag->Compare(*key));
}

std::string ztxMappingEngine::BuildMergeKey(const zimAttTXFMergeInfo& info, const ztxTransaction& transaction)
{
    std::string key;
    bool noCopy = false, noLine = false;
    zimAttTXFMergeInfoElement code;
    const zctAttVarListPartBase& codes = info.GetList();
    for (uint16_t i = 0; i < codes.GetCount(); ++i) {
        if (codes.GetAt(i, code).IsError())
            break;
        const uint8_t c = code.GetCode();
        // The colon depends on the code's place and not on whether it yields text, so an empty
        // item keeps its slot. A missing account followed by payee "Bob" starts the key with
        // ":PBob". The two codes that only switch something off add no colon.
        if (i > 0 && c != zimAttTXFMergeInfoElement::kNoCopy && c != zimAttTXFMergeInfoElement::kNoLine)
            key += ':';
        std::string part;
        char letter = 0;
        switch (c) {
        // The letter tells the sources apart: the same text as account and as payee gives
        // different keys and is not merged.
        case zimAttTXFMergeInfoElement::kAccount: letter = 'A', part = Item(transaction, TXFDataInfo::kAccount); break;
        case zimAttTXFMergeInfoElement::kCategory: letter = 'K', part = Item(transaction, TXFDataInfo::kCategory); break;
        case zimAttTXFMergeInfoElement::kConstant: {
            zctAttString text;
            if (code.GetText(text))
                part = Text(text);
            letter = 'T';
            break;
        }
        case zimAttTXFMergeInfoElement::kDescription:
            letter = 'D', part = Item(transaction, TXFDataInfo::kDescription);
            break;
        case zimAttTXFMergeInfoElement::kNoCopy: noCopy = true; break;
        case zimAttTXFMergeInfoElement::kNoLine: noLine = true; break;
        case zimAttTXFMergeInfoElement::kPayee: letter = 'P', part = Item(transaction, TXFDataInfo::kPayee); break;
        // The same item as for kCategory, but under another letter, so keys made with the two
        // codes stay distinct.
        case zimAttTXFMergeInfoElement::kCategoryR: letter = 'R', part = Item(transaction, TXFDataInfo::kCategory); break;
        case zimAttTXFMergeInfoElement::kMajorAccount:
            letter = 'M', part = Item(transaction, TXFDataInfo::kCategory);
            // The part before the first colon: "Div:X:Y" gives "Div". Without a colon find returns
            // npos and the whole category is kept.
            part = part.substr(0, part.find(':'));
            break;
        case zimAttTXFMergeInfoElement::kSubAccount: {
            letter = 'S', part = Item(transaction, TXFDataInfo::kCategory);
            // The part after the first colon: "Div:X:Y" gives "X:Y". A category without a colon is
            // used whole.
            const size_t colon = part.find(':');
            if (colon != std::string::npos)
                part = part.substr(colon + 1);
            break;
        }
        default: break;
        }
        if (letter != 0 && !part.empty())
            key += letter + part;
    }
    // Numbers are padded to at least three digits, so 7 is "007", 42 is "042" and 1000 stays as it
    // is. The colon is left out when the key is still empty, which makes a key without codes
    // "C001:L001".
    auto number = [&key](char letter, uint16_t n) {
        if (!key.empty())
            key += ':';
        key += letter;
        key += n < 10 ? "00" : (n < 100 ? "0" : "");
        key += std::to_string(n);
    };
    // Copy and line belong to the key unless a code removes them. With both removed and no other
    // text the key is empty, and MakeKey then returns null, which makes the node keyless.
    if (!noCopy)
        number('C', transaction.GetCopy());
    if (!noLine)
        number('L', transaction.GetLine());
    return key;
}

uint16_t ztxMappingEngine::CopyFromKey(const uint8_t* bytes, uint16_t length)
{
    // The first "C" that starts a part and is followed by a digit: a text part
    // beginning with "C" (after a ":" inside a category) is no copy part.
    for (uint16_t i = 0; i < length; ++i) {
        // A copy part stands at the start or right after a colon, as BuildMergeKey writes it.
        // "ABank:C012:L003" gives 12.
        if (bytes[i] != 'C' || (i > 0 && bytes[i - 1] != ':'))
            continue;
        // The length is tested before the next byte is read, since the tag's bytes are bounded by
        // length and not by a terminator.
        if (i + 1 >= length || !std::isdigit(bytes[i + 1]))
            continue;
        uint16_t copy = 0;
        for (uint16_t j = uint16_t(i + 1); j < length && std::isdigit(bytes[j]); ++j)
            copy = uint16_t(copy * 10 + (bytes[j] - '0'));
        return copy;
    }
    // 0 stands for "no copy part"; Map then leaves the instance's copy number as it is.
    return 0;
}

std::string ztxMappingEngine::RoundToWhole(const std::string& text)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        return text;
    // The first decimal alone decides: "12.49" is cut to "12" and "12.50" goes up to "13".
    const bool up = dot + 1 < text.size() && text[dot + 1] >= '5' && text[dot + 1] <= '9';
    if (!up)
        return text.substr(0, dot);
    std::string digits;
    // The sign and any grouping marks are left out before counting up, so "1,299.50" becomes
    // "1300".
    for (size_t i = 0; i < dot; ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits += text[i];
    // The sign is put back after the digits were raised, so halves round away from zero: "-2.5"
    // gives "-3".
    return (!text.empty() && text[0] == '-' ? "-" : "") + Increment(digits);
}

void ztxMappingEngine::Map(zpError& rError, std::vector<zimImportableInstance*>& instances,
                           const std::vector<zpString>* filter, const ztxHeader& header,
                           const std::vector<std::unique_ptr<ztxTransaction>>& transactions,
                           zimParseStatusCallback* callback)
{
    // Without a mapping index nothing is mapped and no error is raised.
    if (rError.IsError() || mIndex == nullptr)
        return;
    mCallback = callback;
    mLastPercent = -1;
    mScratch.clear();
    // FindOrCreateInstance searches this vector with lower_bound under the same order, and its
    // insertions keep it sorted. The stable sort leaves instances that compare equal in the order
    // the caller had them.
    std::stable_sort(instances.begin(), instances.end(), [](const zimImportableInstance* a, const zimImportableInstance* b) {
        return Order(*a, b->GetName(), b->GetTag()) < 0;
    });
    // A version that cannot be selected leaves its error here, and the loop below then does not
    // start.
    rError = mIndex->SetVersion(header.version);
    const size_t count = transactions.size();
    for (size_t i = 0; i < count && rError.IsOK(); ++i) {
        if (mCallback != nullptr) {
            // The share of transactions already done: at the third of four it is 2 * 100 / 4 = 50.
            // The loop itself stays below 100, which is reported after the copy numbers are set.
            mLastPercent = int32_t(i * 100 / count);
            mCallback->ReportParseProgress(uint16_t(mLastPercent));
        }
        const ztxTransaction& transaction = *transactions[i];
        zimAttTXFMapping mapping;
        // A transaction whose reference number has no mapping is passed over; that alone does not
        // end the import.
        if (mIndex->FindMapping(rError, mapping, transaction.GetReferenceNumber())) {
            mapping.Rewind();
            zimAttTXFMappingStatement statement;
            while (rError.IsOK() && mapping.GetNextStatement(statement))
                Apply(rError, instances, filter, statement, transaction);
        }
        // Keyless nodes may be found again within one transaction but not by the next one, so the
        // list is emptied here. It holds plain pointers, and clearing it destroys no instance or
        // value.
        mScratch.clear();
    }
    if (rError.IsError())
        return;
    for (zimImportableInstance* instance : instances) {
        const zimUniqueInstanceTag* tag = instance->GetTag();
        // The copy number is taken from the key text, so instances that were in the vector before
        // this call are covered as well. Child instances are not visited.
        const uint16_t copy = tag != nullptr ? CopyFromKey(tag->GetBytes(), tag->GetLength()) : 0;
        if (copy != 0)
            instance->SetCopyNumber(copy);
    }
    if (mCallback != nullptr) {
        mLastPercent = 100;
        mCallback->ReportParseProgress(100);
        mCallback = nullptr;
    }
}

namespace {

// A key of text's bytes; null for an empty text (3 in rError without memory).
std::unique_ptr<zimUniqueInstanceTag> MakeKey(zpError& rError, const std::string& text)
{
    if (text.empty() || rError.IsError())
        return nullptr;
    std::unique_ptr<zimUniqueInstanceTag> key(new (std::nothrow) zimUniqueInstanceTag);
    // A tag's length is 16 bits wide, so a text of more than 65,535 bytes is refused with the same
    // error instead of being cut short.
    if (key == nullptr || text.size() > 0xFFFF ||
        key->CopyBytes(uint16_t(text.size()), reinterpret_cast<const uint8_t*>(text.data())).IsError()) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a TXF merge key");
        return nullptr;
    }
    return key;
}

bool Filtered(const std::vector<zpString>* filter, const zpString& name)
{
    // True means that the name may be mapped. A null filter lets all names through, whereas an
    // empty one lets none through.
    if (filter == nullptr)
        return true;
    for (const zpString& allowed : *filter)
        if (allowed.Compare(name.GetText()) == 0)
            return true;
    return false;
}

}  // namespace

void ztxMappingEngine::Apply(zpError& rError, std::vector<zimImportableInstance*>& instances,
                             const std::vector<zpString>* filter, zimAttTXFMappingStatement& statement,
                             const ztxTransaction& transaction)
{
    zimAttTXFMappingTarget target;
    zimAttTXFMappingSourceData source;
    // A statement without a target or without source data is passed over without an error.
    if (!statement.GetTarget(target) || !statement.GetSourceData(source))
        return;
    const zimAttImportableValueRef& ref = target.GetValueRef();
    const zctAttVarListPartBase& path = ref.GetPath();
    zimAttTXFMergeInfo info;
    zimAttRefPart part;
    zimImportableInstance* instance = nullptr;
    uint16_t level = 0;
    // Merge rules run parallel to the path, with one more at the end for the value. For a path of
    // two levels, entries 0 and 1 belong to the instances and entry 2, where level stands after
    // the loop, to the value.
    for (; level < path.GetCount(); ++level) {
        if (path.GetAt(level, part).IsError() || target.GetAt(level, info).IsError())
            return;
        zpString name;
        part.GetName(name);
        // The filter applies to the outermost name alone; what lies below an admitted instance is
        // mapped without asking again.
        if (level == 0 && !Filtered(filter, name))
            return;
        std::unique_ptr<zimUniqueInstanceTag> key = MakeKey(rError, BuildMergeKey(info, transaction));
        if (rError.IsError())
            return;
        // The instance found at one level becomes the parent of the next; the first level has no
        // parent and is looked up in the vector.
        instance = FindOrCreateInstance(rError, instances, name.GetText(), std::move(key), instance);
        if (rError.IsError() || instance == nullptr)
            return;
    }
    // A value needs an instance to live in.
    if (instance == nullptr || target.GetAt(level, info).IsError())
        return;
    zpString name;
    ref.GetValuePart().GetName(name);
    std::unique_ptr<zimUniqueInstanceTag> key = MakeKey(rError, BuildMergeKey(info, transaction));
    if (rError.IsError())
        return;
    // Tells SetValue whether the value was already set by this transaction, so that the new text
    // replaces the old.
    bool reused = false;
    zimImportableValue* value = FindOrCreateValue(rError, name.GetText(), std::move(key), instance, reused);
    if (rError.IsOK() && value != nullptr)
        SetValue(rError, *value, transaction, source, reused);
}

zimImportableInstance* ztxMappingEngine::FindOrCreateInstance(zpError& rError,
                                                              std::vector<zimImportableInstance*>& instances,
                                                              const char* name, std::unique_ptr<zimUniqueInstanceTag> key,
                                                              zimImportableInstance* parent)
{
    // Without a key there is nothing to tell repeated nodes apart, so statements of one
    // transaction meet in the node that the first of them recorded in the scratch list.
    if (key == nullptr) {
        for (zimImportableOrValueBase* node : mScratch) {
            // The list holds instances and values side by side, so the class is checked before the
            // cast.
            if (node->GetClassID() != zimImportableInstance::kClassID || node->GetName().Compare(name) != 0)
                continue;
            auto* candidate = static_cast<zimImportableInstance*>(node);
            if (parent == nullptr || ChainMatches(candidate->GetParent(), parent))
                return candidate;
        }
    }
    // Noted now because release() below empties the pointer, after which a keyed node would look
    // keyless.
    const bool keyless = key == nullptr;
    zimImportableInstance* instance = nullptr;
    if (parent != nullptr) {
        // A child that does not repeat is the one of its name, whatever the key.
        auto* single = static_cast<zimImportableInstance*>(parent->FindChild(name, nullptr, false));
        // The key is given up only when no single child is found; otherwise the unique_ptr frees
        // it on return.
        instance = single != nullptr ? single : parent->GetOrAddInstance(rError, name, key.release());
    } else {
        zpString wanted;
        wanted.Assign(name);
        auto at = std::lower_bound(instances.begin(), instances.end(), wanted,
                                   [&key](const zimImportableInstance* a, const zpString& n) {
                                       return Order(*a, n, key.get()) < 0;
                                   });
        // A keyless instance is matched within its transaction only (the scratch list above).
        if (at != instances.end() && Order(**at, wanted, key.get()) == 0 && (!keyless || (*at)->GetRepeating() == 0)) {
            instance = *at;
        } else {
            // Without a factory the result is null with no new error, and Apply then drops the
            // statement.
            instance = mFactory != nullptr ? mFactory->CreateInstance(rError, name, key.release()) : nullptr;
            if (instance != nullptr) {
                try {
                    // The place is searched by the new instance's own name and tag, so the vector
                    // keeps the order that later searches rely on.
                    at = std::lower_bound(instances.begin(), instances.end(), instance,
                                          [](const zimImportableInstance* a, const zimImportableInstance* b) {
                                              return Order(*a, b->GetName(), b->GetTag()) < 0;
                                          });
                    instances.insert(at, instance);
                } catch (const std::bad_alloc&) {
                    // Nothing else holds the new instance yet, so it has to be deleted here when
                    // the vector cannot grow.
                    delete instance;
                    rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable instance");
                    return nullptr;
                }
            }
        }
    }
    if (instance != nullptr && keyless) {
        // Recorded whether it was found or created, so that the next keyless statement of this
        // transaction gets the same instance.
        try {
            mScratch.push_back(instance);
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the TXF mapping");
        }
    }
    return instance;
}

// Finds the value as FindOrCreateInstance finds a child instance, but a scratch entry must have
// this very instance as its parent; a chain that merely looks equal is not enough.
zimImportableValue* ztxMappingEngine::FindOrCreateValue(zpError& rError, const char* name,
                                                        std::unique_ptr<zimUniqueInstanceTag> key,
                                                        zimImportableInstance* instance, bool& reused)
{
    reused = false;
    if (key == nullptr) {
        // A keyless value this transaction already set in the same instance is set afresh.
        for (zimImportableOrValueBase* node : mScratch)
            if (node->GetClassID() == zimImportableValue::kClassID && node->GetParent() == instance &&
                node->GetName().Compare(name) == 0) {
                // Set just on this path. A value found by its name or key may come from another
                // transaction and is not marked as reused.
                reused = true;
                return static_cast<zimImportableValue*>(node);
            }
    }
    const bool keyless = key == nullptr;
    // A value that does not repeat is the one of its name, whatever the key.
    auto* single = static_cast<zimImportableValue*>(instance->FindChild(name, nullptr, true));
    zimImportableValue* value = single != nullptr ? single : instance->GetOrAddValue(rError, name, key.release());
    if (value != nullptr && keyless) {
        try {
            mScratch.push_back(value);
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the TXF mapping");
        }
    }
    return value;
}

void ztxMappingEngine::SetValue(zpError& rError, zimImportableValue& value, const ztxTransaction& transaction,
                                const zimAttTXFMappingSourceData& source, bool reused)
{
    std::string text;
    const zimAttLiteralExpression* literal = nullptr;
    const zctAttVarListPartBase* names = nullptr;
    // A literal is used as it stands. Otherwise the names are tried in order, and the first one
    // with a non-empty item supplies the text.
    if (source.GetLiteral(literal)) {
        text = Text(literal->GetString());
    } else if (source.GetNames(names)) {
        zctAttString stored;
        for (uint16_t i = 0; i < names->GetCount(); ++i) {
            if (names->GetAt(i, stored).IsError())
                break;
            std::string name = Text(stored);
            bool negate = false;
            // A leading "-" in the name asks for the opposite sign. It is stripped in either case,
            // as the key lookup needs the bare name, but a nonzero mKeepSigns leaves the sign
            // unchanged.
            if (!name.empty() && name[0] == '-') {
                name.erase(0, 1);
                negate = mKeepSigns == 0;
            }
            uint32_t key = 0;
            TXFDataInfo::Part part = TXFDataInfo::Part::kWhole;
            // A name that is not known, or whose item is empty, gives way to the next name in the
            // list.
            if (!TXFDataInfo::FindKey(name.c_str(), key, part))
                continue;
            std::string item = Item(transaction, key);
            if (item.empty())
                continue;
            const size_t colon = item.find(':');
            if (part == TXFDataInfo::Part::kMajor)
                item = item.substr(0, colon);
            else if (part == TXFDataInfo::Part::kSub && colon != std::string::npos)
                item = item.substr(colon + 1);
            // An existing minus is removed instead of doubled: "-12.00" becomes "12.00", and
            // "12.00" becomes "-12.00".
            if (negate)
                item = item[0] == '-' ? item.substr(1) : "-" + item;
            text = item;
            break;
        }
    }
    const uint32_t type = value.GetType();
    // Text that is already a valid integer is left alone. Rounding is for an amount headed for an
    // integer value, such as "12.50", which is stored as "13".
    if (type == kimFlagInteger && !zimImportableValue::Validate(text.c_str(), kimFlagInteger) &&
        zimImportableValue::Validate(text.c_str(), kimFlagAmount))
        text = RoundToWhole(text);
    // && binds before ||, so the flag is 1 for a reused value of any type, even with empty text,
    // and for a text value when there is text to store.
    const uint16_t replace = reused || (type == kimFlagText && !text.empty()) ? 1 : 0;
    value.SetText(rError, text.c_str(), replace);
    // These two codes are cleared so that one value that does not take its text does not end the
    // import; Map goes on only while rError is clear. Other errors pass through.
    if (rError.GetCode() == kimErrValueText || rError.GetCode() == 9)
        rError = 0;
}
