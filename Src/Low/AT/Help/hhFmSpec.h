// Form and field help of a help subfile.
//
// Attribute 8003 ties groups of forms to one help text each (a content list
// element) and gives every field of the group the line of that text where
// its help begins; attribute 8004 ties field sets of a group of forms to the
// elements of content list 8100 + group. Both begin with a title. Every walk
// checks counts and ids against the block before it reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

inline constexpr uint16_t khhFormHelpAttribute = 8003;
inline constexpr uint16_t khhFieldHelpAttribute = 8004;
inline constexpr uint16_t khhContentListBase = 8100;

using zhhIDList = std::vector<std::string>;

// A content list of a subfile (8100 and up): help texts one after another.
class zhhAttContentList : public zctAttVarListBase {
public:
    zhhAttContentList(zctFormSet* formSet, uint16_t listId, uint16_t subfile);
    // Binds content to element index; 5 beyond the count, 120 for a damaged list.
    void GetAt(zpError& rError, uint16_t index, zhhAttContent& content) const;
};

// The title both attributes begin with; the rest of the block is the derived class's.
class zhhAttFSpecific : public zctAttBase {
public:
    zhhAttFSpecific(zctFormSet* formSet, uint16_t attributeId, uint16_t subfile);
    // Loads and reads the title; 11315 for a title longer than the block.
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand instead of the template's (tests, tools).
    zpError Bind(const uint8_t* data, uint32_t size);
    void GetTitle(zpError& rError, std::string& title) const;

protected:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mBody = 0;  // offset behind the title

private:
    std::string mTitle;
};

class zhhAttFieldHelp : public zhhAttFSpecific {
public:
    using zhhAttFSpecific::zhhAttFSpecific;
    // The help text of a form (or a field of it), read, expanded with
    // compression (null: stored as is) and parsed; null when there is none.
    // The caller owns it, also when an error came after it was made.
    std::unique_ptr<zhhAttContent> GetContent(zpError& rError, const zhhAttCompression* compression,
                                              const std::string& formId, const std::string* fieldId,
                                              uint16_t& startLine);
    virtual uint16_t HasHelp(const std::string& formId, const std::string* fieldId) = 0;
    // Where the text is: list id, element, start line; false when nowhere (or the block is damaged).
    virtual bool FindContent(const std::string& formId, const std::string* fieldId, uint16_t& listId,
                             uint16_t& element, uint16_t& startLine) const = 0;
    // Every form id of every group, once per group.
    virtual zpError ListForms(zhhIDList& forms) const = 0;
    virtual zpError ListFieldsOfForm(const std::string& formId, zhhIDList& fields) const = 0;

protected:
    virtual bool NeedsField() const = 0;
};

class zhhAttFormSpecific : public zhhAttFieldHelp {
public:
    zhhAttFormSpecific(zctFormSet* formSet, uint16_t subfile);
    uint16_t HasHelp(const std::string& formId, const std::string* fieldId) override;
    bool FindContent(const std::string& formId, const std::string* fieldId, uint16_t& listId, uint16_t& element,
                     uint16_t& startLine) const override;
    zpError ListForms(zhhIDList& forms) const override;
    zpError ListFieldsOfForm(const std::string& formId, zhhIDList& fields) const override;

protected:
    bool NeedsField() const override { return false; }
};

class zhhAttFieldSpecific : public zhhAttFieldHelp {
public:
    zhhAttFieldSpecific(zctFormSet* formSet, uint16_t subfile);
    uint16_t HasHelp(const std::string& formId, const std::string* fieldId) override;
    bool FindContent(const std::string& formId, const std::string* fieldId, uint16_t& listId, uint16_t& element,
                     uint16_t& startLine) const override;
    zpError ListForms(zhhIDList& forms) const override;
    zpError ListFieldsOfForm(const std::string& formId, zhhIDList& fields) const override;

protected:
    bool NeedsField() const override { return true; }
};

// Reads count ids at the cursor; whether the given id is among them.
bool zhhReadIDs(zhhCursor& c, uint16_t count, const std::string* wanted, zhhIDList* out);
