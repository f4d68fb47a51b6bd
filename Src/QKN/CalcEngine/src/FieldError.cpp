// The whole of FieldError: its level, its XML and comparison.

#include "Src/QKN/CalcEngine/src/FieldError.h"

#include <pugixml.hpp>

#include <sstream>

namespace qkn {

namespace {

// Translates error levels to names and back, writes an error as XML and compares errors. The enum
// value is the index into this table, so its order must follow FieldErrorLevel and "Unknown" must
// stay last. FieldErrorLevelName and SetLevel both read it, so a level that ToXML writes can be
// set again from its text.
const char* const kLevelNames[] = {"Informational", "Warning", "Fatal", "Trace", "Unknown"};

void AddText(pugi::xml_node parent, const char* name, const std::string& text)
{
    // The element is appended even for an empty text, so the fixed fields always appear in the
    // output.
    pugi::xml_node child = parent.append_child(name);
    if (!text.empty())
        child.text().set(text.c_str());
}

} // namespace

const char* FieldErrorLevelName(FieldErrorLevel level)
{
    // The range check keeps a value cast from elsewhere, such as 7, from indexing past the table.
    return level >= Informational && level <= Unknown ? kLevelNames[level] : kLevelNames[Unknown];
}

void FieldError::SetLevel(const std::string& name)
{
    // Set first so that a failed search leaves Unknown: "Warning" matches at 1, "warning" matches
    // nothing.
    mLevel = Unknown;
    for (int32_t i = Informational; i <= Unknown; ++i)
        if (name == kLevelNames[i]) {
            mLevel = static_cast<FieldErrorLevel>(i);
            return;
        }
}

std::string FieldError::ToXML() const
{
    pugi::xml_document document;
    pugi::xml_node error = document.append_child("Error");
    AddText(error, "FieldToReportErrorOn", mFieldToReportErrorOn);
    AddText(error, "FormCd", mFormCd);
    AddText(error, "Level", FieldErrorLevelName(mLevel));
    AddText(error, "Source", mSource);
    AddText(error, "Entity", mEntity);
    AddText(error, "Category", mCategory);
    AddText(error, "Message", mMessage);
    AddText(error, "ErrorId", mErrorId);
    if (mInteractive)
        AddText(error, "Interactive", "true");
    if (mOnlyBlockEF)
        AddText(error, "OnlyBlockEF", "true");
    if (!mMetaData.empty()) {
        pugi::xml_node meta = error.append_child("MetaData");
        // The map yields its keys sorted, so the output does not depend on the order in which
        // entries were set.
        for (const auto& [key, value] : mMetaData) {
            pugi::xml_node entry = meta.append_child("Entry");
            AddText(entry, "Key", key);
            AddText(entry, "Value", value);
        }
    }
    std::ostringstream out;
    error.print(out, "\t", pugi::format_indent);
    return out.str();
}

bool FieldError::operator==(const FieldError& other) const
{
    // The same error raised in two copies compares equal, because the key path is left out.
    return mCategory == other.mCategory && mEntity == other.mEntity && mMessage == other.mMessage &&
           mFormCd == other.mFormCd && mErrorId == other.mErrorId &&
           mFieldToReportErrorOn == other.mFieldToReportErrorOn && mSource == other.mSource &&
           mMetaData == other.mMetaData;
}

} // namespace qkn
