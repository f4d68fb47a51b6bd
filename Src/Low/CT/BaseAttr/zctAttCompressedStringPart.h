// Compressed texts of template data: the element, the attribute and the list.
//
// Every attribute whose payload is a long text (XML, configuration, calc
// graphs) stores it as a 4-byte little-endian length and that many bytes of
// the framework's compressed stream format. Decompress expands it; Compress
// makes the stored bytes (without the length).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

class zctAttCompressedStringPart : public zctAttVarElemBase {
public:
    // N + 4 when bound; 1 when not.
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    // Unbound: success, text untouched. N above 4,000,000,000: 149.
    zpError Decompress(std::string& text) const;
    // Appends the compressed bytes of text to out.
    zpError Compress(const std::string& text, std::vector<uint8_t>& out) const;
    bool IsBound() const { return mData != nullptr; }

private:
    uint32_t StoredLength() const;

    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
};

class zctAttCompressedString : public zctAttBase {
public:
    zctAttCompressedString(zctForm* form, uint16_t type) : zctAttBase(form, type) {}
    zctAttCompressedString(zctFormSet* formSet, uint16_t type) : zctAttBase(formSet, type) {}
    ~zctAttCompressedString() override;

    // 203 without data; 120 when the stored length reaches past the block.
    zpError Load() override;
    zpError GetText(std::string& text) const { return mPart.Decompress(text); }

private:
    zctAttCompressedStringPart mPart;
};

class zctAttCompressedStringList : public zctAttVarListBase {
public:
    zctAttCompressedStringList(zctForm* form, uint16_t type) : zctAttVarListBase(form, type, 0, 0, 0) {}
    zctAttCompressedStringList(zctFormSet* formSet, uint16_t type) : zctAttVarListBase(formSet, type, 0, 0, 0) {}

    // False at the end of the list or when the text cannot be expanded.
    bool GetNextText(std::string& text);
    // An index beyond the count: success, text untouched; at the count: 5.
    zpError GetTextAt(uint16_t index, std::string& text) const;
};

// The form-set properties text (5028) and the relevancy-controlled fields (5023).
class zAttFormSetProperties : public zctAttCompressedString {
public:
    explicit zAttFormSetProperties(zctFormSet* formSet) : zctAttCompressedString(formSet, 5028) {}
};

class zAttDataRelevancyControlledFields : public zctAttCompressedString {
public:
    explicit zAttDataRelevancyControlledFields(zctFormSet* formSet) : zctAttCompressedString(formSet, 5023) {}
};
