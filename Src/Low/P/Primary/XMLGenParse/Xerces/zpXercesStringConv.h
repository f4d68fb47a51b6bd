// Texts between the framework's narrow Windows-1252 strings and the XML library's 16-bit characters.
//
// Every element and attribute the FormML writers create passes through these.
// A narrow text holding a byte that Windows-1252 leaves undefined is refused
// with a thrown zpExceptionBase 1300, or stripped of those bytes when the
// Cp1252 option 0 is set; a character the code page lacks becomes "?".
#pragma once

#include "Src/Low/P/Primary/pString.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

// A shared, reference-counted wide text: copies share the characters, the last
// one releases them.
class zpXercesWideText {
public:
    zpXercesWideText() = default;
    explicit zpXercesWideText(std::u16string text)
        : mText(std::make_shared<const std::u16string>(std::move(text)))
    {
    }

    // Never null: a missing text reads as empty.
    const XMLCh* Get() const { return mText ? mText->c_str() : u""; }
    operator const XMLCh*() const { return Get(); }
    size_t GetLength() const { return mText ? mText->size() : 0; }
    long GetShareCount() const { return mText.use_count(); }

    // Equal when the characters are; a missing text equals an empty one.
    bool operator==(const zpXercesWideText& other) const
    {
        return std::u16string_view(Get()) == std::u16string_view(other.Get());
    }
    bool operator!=(const zpXercesWideText& other) const { return !(*this == other); }

private:
    std::shared_ptr<const std::u16string> mText;
};

// Checked, then converted from the local code page; null gives an empty text.
zpXercesWideText zpXercesToXMLCh(const char* text);
// Converted to the local code page (null gives ""), then checked.
std::string zpXercesToStdString(const XMLCh* text);
zpString zpXercesToZpString(const XMLCh* text);
