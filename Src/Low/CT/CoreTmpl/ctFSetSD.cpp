// The side data of a form set: MeF mapping text, masking rules, relevancy fields, properties.
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "System/XML/src/XmlDepth.h"

// Loads a form set's side data once and answers mask questions from it. LoadSideData runs
// ReadSideData, which takes the mapping text, then the masking documents, the relevancy fields and
// last the properties; the maps filled on the way are what ComputeMaskType searches later. A mask
// lookup goes from the ids to the field record, then to the resolved address, and there to a field
// rule or else a rule for the field's kind. An unreadable mapping, masking or relevancy attribute
// leaves its part empty, while a malformed relevancy document throws and becomes error 12000.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFSet";

namespace {

class zctAttQknMeFMappingXML : public zctAttCompressedString {
public:
    explicit zctAttQknMeFMappingXML(zctFormSet* formSet) : zctAttCompressedString(formSet, 5017) {}
};

class zAttPIIMaskingList : public zctAttCompressedStringList {
public:
    explicit zAttPIIMaskingList(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5022) {}
};

// The id text as written: up to the first blank.
std::string IDText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

// The text of the single text child of a "Form" or "Field" element.
std::string ChildText(const pugi::xml_node& node)
{
    pugi::xml_node child = node.first_child();
    // An element without content throws, which ends the whole relevancy step and not just this
    // entry.
    if (!child)
        throw std::runtime_error(std::string("Node ") + node.name() + " did not have a child.");
    return child.value();
}

}  // namespace

const char* zctDefaultMaskTypeName(uint8_t kind)
{
    switch (kind) {
    case 8: return "SSN";
    case 9: return "EIN";
    case 24: return "CreditCard";
    default: return nullptr;
    }
}

std::string zctMaskValueText(const std::string& maskType, const std::string& text)
{
    // Every mask type of the masking list keeps the last four, as the IRS allows on employee copies;
    // a bare nine-digit number keeps the dashes its print mask would have given it.
    const bool nineDigits =
        text.size() == 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // These are prefix tests, so a mask type that merely begins with SSN or EIN matches too:
    // 123456789 gives XXX-XX-6789 for SSN and XX-XXX6789 for EIN.
    if (nineDigits && maskType.rfind("SSN", 0) == 0)
        return "XXX-XX-" + text.substr(5);
    if (nineDigits && maskType.rfind("EIN", 0) == 0)
        return "XX-XXX" + text.substr(5);
    std::string out = text;
    size_t kept = 0;
    // Counting from the right keeps separators in place without using up the four kept characters:
    // 4111-2222-3333-4444 becomes XXXX-XXXX-XXXX-4444.
    for (size_t i = out.size(); i-- > 0;) {
        // The cast matters because isalnum is undefined for a negative char value.
        if (!std::isalnum(static_cast<unsigned char>(out[i])))
            continue;
        if (kept < 4)
            ++kept;
        else
            out[i] = 'X';
    }
    return out;
}

void zctFormSet::LoadSideData(zpError& rError)
{
    // An error coming in skips only the properties (ReadSideData).
    if (mSideDataLoaded)
        return;
    // Loaded whatever happens: a failure is reported and logged once.
    mSideDataLoaded = 1;
    // After a throw the mapping text and masks read so far stay in use, and the new error replaces
    // the one passed in. A second call returns at the flag and leaves its rError untouched.
    try {
        ReadSideData(rError);
    } catch (const std::exception& thrown) {
        std::string text = std::string("Could not initalize RelevantData") + thrown.what();
        rError = zpError(zpExceptionBase(12000, kThisFile, 489, true));
        rError.AddContext(zpCStringContext(kThisFile, 493, text.c_str()));
        zpMessageLogger logger;
        logger.Error(text, "VKR.CoreTemplate");
    }
}

void zctFormSet::ReadSideData(zpError& rError)
{
    mMeFMappingText.Clear();
    {
        zctAttQknMeFMappingXML mapping(this);
        std::string text;
        // A failure here goes unreported: the mapping text stays empty and loading goes on.
        if (mapping.Load().IsOK()) {
            if (mapping.GetText(text).IsOK())
                mMeFMappingText.Assign(text);
            mapping.Unload();
        }
    }
    // The texts are copied out so that the masking attribute can be unloaded before they are
    // parsed.
    std::vector<std::string> documents;
    {
        zAttPIIMaskingList masking(this);
        if (masking.Load().IsOK()) {
            std::string text;
            while (masking.GetNextText(text))
                documents.push_back(text);
            masking.Unload();
        }
    }
    zpString qkn;
    // The name must be read before parsing because it begins each field-mask key. If it cannot be
    // read the prefix is empty, and lookups still match because they use the same mQknName.
    if (ReadString7000(18, qkn).IsError())
        qkn.Clear();
    mQknName = qkn.GetText();
    for (const std::string& d : documents)
        ParseMaskingDocument(d, mQknName);
    ReadRelevancyFields();
    // Runs last, so a throw from the relevancy step skips the properties as well.
    if (rError.IsOK())
        rError = LoadFormSetProperties(mProperties, this);
}

void zctFormSet::ParseMaskingDocument(const std::string& text, const std::string& qknName)
{
    pugi::xml_document doc;
    // A document that does not parse or nests too deeply adds no rules; the remaining documents
    // are still read.
    if (!doc.load_buffer(text.data(), text.size()) || XmlNestsTooDeep(doc))
        return;
    pugi::xml_node root = doc.child("PiiMaskingInfo");
    if (!root)
        return;
    for (pugi::xml_node m : root.children("FieldMask")) {
        pugi::xml_attribute form = m.attribute("form"), field = m.attribute("field"), type = m.attribute("maskType");
        // For the name Q, form F1 and field L2 the key is Q$F1.L2. Since emplace does not
        // overwrite, the first of several rules for one key wins, also across documents.
        if (form && field && type)
            mFieldMasks.emplace(qknName + "$" + form.value() + "." + field.value(), type.value());
    }
    for (pugi::xml_node info : root.children("TypeMaskInfo"))
        for (pugi::xml_node m : info.children("TypeMask")) {
            pugi::xml_attribute kind = m.attribute("vkrType"), type = m.attribute("maskType");
            if (kind && type)
                mTypeMasks.emplace(kind.value(), type.value());
        }
    for (pugi::xml_node ignore : root.children("IgnoreMaskDuringPrint"))
        for (pugi::xml_node f : ignore.children("form"))
            if (pugi::xml_attribute id = f.attribute("vkr"))
                mIgnoreMaskForms.insert(id.value());
}

void zctFormSet::ReadRelevancyFields()
{
    std::string text;
    {
        zAttDataRelevancyControlledFields attribute(this);
        // A set without this attribute simply has no controlled fields.
        if (attribute.Load().IsError())
            return;
        zpError error = attribute.GetText(text);
        attribute.Unload();
        if (error.IsError())
            return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed)
        throw std::runtime_error(std::string("Error parsing DataRelevancyControlledFields\n") +
                                 "Error_description=\"" + parsed.description() + "\n" + "Error_offset=\"" +
                                 std::to_string(parsed.offset) + "\n");
    if (XmlNestsTooDeep(doc))
        throw std::runtime_error(std::string("Error parsing DataRelevancyControlledFields\n") + kXmlTooDeepText + "\n");
    pugi::xpath_node found = doc.select_node("//DataRelevancyControlledFields");
    if (!found)
        return;
    // Indexes are gathered per form, so each form gets its whole list in one call, and a bad entry
    // that throws midway leaves no form changed.
    std::map<zctForm*, std::vector<uint16_t>> collected;
    for (pugi::xml_node entry : found.node().children()) {
        if (entry.type() != pugi::node_element)
            continue;
        pugi::xml_node form, field;
        for (pugi::xml_node c : entry.children()) {
            std::string name = c.name();
            if (name == "Form" || name == "Field") {
                // Form and Field may come in either order; a second one of either name throws, and
                // so does a missing one.
                pugi::xml_node& slot = name == "Form" ? form : field;
                if (slot)
                    throw std::runtime_error("Got more than one form node");
                slot = c;
            }
        }
        if (!form || !field)
            throw std::runtime_error("Did not get both Form and Field nodes");
        zctFormID formID(ChildText(form).c_str());
        zctFormID fieldID(ChildText(field).c_str());
        zctForm* f = FindForm(formID);
        // An entry whose form is not in this set, or whose fields cannot be locked, is skipped
        // without an error.
        if (!f || f->LockFields().IsError())
            continue;
        uint16_t index = f->FindField(fieldID);
        f->UnlockFields();
        // Index 0 means the form has no such field. The index is a plain number, so it can be kept
        // after the unlock.
        if (index)
            collected[f].push_back(index);
    }
    for (auto& [f, indexes] : collected)
        f->SetRelevancyControlledFields(indexes);
}

void zctFormSet::ComputeMaskType(const zctFieldRecord& record, zpString& out)
{
    out.Clear();
    zpError error(0);
    zctFormSet* resolved = this;
    zctFormID form = record.GetFormID(), field = record.GetFieldID();
    // The address may resolve to another form set; from here on that set's rules and name count,
    // not this one's.
    ResolveFieldAddress(error, resolved, form, field, record.GetFormID(), record.GetFieldID());
    if (error.IsError() || !resolved)
        return;
    // The key must be put together just as ParseMaskingDocument does it, with the resolved set's
    // own name, or no rule would be found.
    auto hit = resolved->mFieldMasks.find(resolved->mQknName + "$" + IDText(form) + "." + IDText(field));
    if (hit != resolved->mFieldMasks.end()) {
        out.Assign(hit->second);
        return;
    }
    // Without a rule for the field itself its kind decides: kind 8 looks up SSN in the type masks.
    // A kind without a name, or a name without a rule, leaves out empty.
    if (const char* name = zctDefaultMaskTypeName(record.GetKind())) {
        auto type = resolved->mTypeMasks.find(name);
        if (type != resolved->mTypeMasks.end())
            out.Assign(type->second);
    }
}

void zctFormSet::GetFieldMaskType(zpString& out, const zctFormID& formID, const zctFormID& fieldID)
{
    out.Clear();
    zctForm* form = FindForm(formID);
    if (!form || form->LockFields().IsError())
        return;
    // This set's rules, also for a form it shares with the ALL set.
    if (const zctFieldRecord* r = form->GetField(form->FindField(fieldID)))
        ComputeMaskType(*r, out);
    // The unlock has to follow ComputeMaskType, which still reads the record that belongs to the
    // locked fields.
    form->UnlockFields();
}

bool zctFormSet::IsFieldMasked(const zctFormID& formID, const zctFormID& fieldID)
{
    zpString type;
    GetFieldMaskType(type, formID, fieldID);
    return !type.IsEmpty();
}

bool zctFormSet::IsFormMaskIgnoredDuringPrint(const zctFormID& formID) const
{
    // The match is exact and case-sensitive, between the id up to its first blank and the vkr text
    // of the masking document.
    return mIgnoreMaskForms.count(IDText(formID)) != 0;
}

void zctFormSet::BuildFieldMaskKey(zpString& out, const zctFormID& formID, const zctFormID& fieldID)
{
    // Reads the name afresh instead of using mQknName, so the key does not depend on the side data
    // being loaded. The ids go in as given, without being resolved.
    zpString qkn;
    if (ReadString7000(18, qkn).IsError())
        qkn.Clear();
    out.Assign(std::string(qkn.GetText()) + "$" + IDText(formID) + "." + IDText(fieldID));
}
