// hhMenu: a form set's help menu, its items and the abstract help information
// the items ask for their text.
//
// The template defines the menu (attribute 8000: kind, label and second text
// per item); the help cache file keeps it (class id and strings per item).
// An item does not know where help lives: it asks its owner, the help
// information object that handed the menu out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Help/hhAtMenu.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zctFormSet;
class zosStream;
class zhbFAQList;
class zhbTextBlock;
class zhhMenu;
class zhhTopicList;


// What a help viewer asks of a form set's help.
class zhhInformation : public zpBase {
public:
    virtual void GetMenu(zpError& rError, zhhMenu& menu) = 0;
    virtual void GetTopicList(zpError& rError, zhhTopicList& topics) = 0;
    virtual void GetTopicContent(zpError& rError, const zpString& name, zhbTextBlock& block, uint16_t& startLine) = 0;
    // The caller owns the list.
    virtual zhbFAQList* GetFAQByName(zpError& rError, const zpString& name) = 0;
    virtual zhbFAQList* GetFormFAQs(zpError& rError, const char* formId, const char* fieldId) = 0;
};

// Class ids of the items.
enum : uint16_t {
    khhMenuItemBaseID = 1275,
    khhFormMenuItemID = 1277,
    khhItemParticularMenuItemID = 1278,
    khhItemSensitiveMenuItemID = 1279,
    khhGenericMenuItemID = 1281,
    khhSeperatorMenuItemID = 1282,
    khhFAQMenuItemID = 1283,
    khhFieldFAQMenuItemID = 1284,
    khhFormFAQMenuItemID = 1285,
};

class zhhMenuItemBase : public zpBase {
public:
    zhhMenuItemBase() = default;
    explicit zhhMenuItemBase(const zpString& label) : mLabel(label) {}
    uint16_t GetClassID() const override { return khhMenuItemBaseID; }

    // --- virtual operations, after those of zpBase ---
    virtual uint16_t IsAvailable(zccForm* form, const char* fieldId, uint16_t level);
    virtual void AppendContentByFormID(zpError& rError, const char* formId, const char* fieldId, zhbTextBlock& block,
                                       uint16_t& startLine) = 0;
    virtual void AppendContent(zpError& rError, zccForm* form, const char* fieldId, zhbTextBlock& block,
                               uint16_t& startLine) = 0;
    virtual void SetOwner(zhhInformation* owner) { mOwner = owner; }
    virtual zhhInformation* GetOwner() const { return mOwner; }
    virtual void Load(zpError& rError, zosStream& in);
    virtual void Save(zpError& rError, zosStream& out) const;

    const zpString& GetLabel() const noexcept { return mLabel; }
    // The second text; empty for a separator.
    virtual const zpString& GetText() const { return mLabel; }

protected:
    zhhInformation* mOwner = nullptr;
    zpString mLabel;
};

// Items with a second text: the help name, topic name or FAQ list name.
class zhhTextMenuItem : public zhhMenuItemBase {
public:
    zhhTextMenuItem() = default;
    zhhTextMenuItem(const zpString& label, const zpString& text) : zhhMenuItemBase(label), mText(text) {}
    const zpString& GetText() const override { return mText; }
    void Load(zpError& rError, zosStream& in) override;
    void Save(zpError& rError, zosStream& out) const override;

protected:
    zpString mText;
};

class zhhFormMenuItem : public zhhTextMenuItem {
public:
    using zhhTextMenuItem::zhhTextMenuItem;
    uint16_t GetClassID() const override { return khhFormMenuItemID; }
    const zpString& GetHelpName() const noexcept { return mText; }
};

// The field's own help text (kind Field).
class zhhItemParticularMenuItem : public zhhFormMenuItem {
public:
    using zhhFormMenuItem::zhhFormMenuItem;
    uint16_t GetClassID() const override { return khhItemParticularMenuItemID; }
    uint16_t IsAvailable(zccForm* form, const char* fieldId, uint16_t level) override;
    void AppendContentByFormID(zpError& rError, const char* formId, const char* fieldId, zhbTextBlock& block,
                               uint16_t& startLine) override;
    void AppendContent(zpError& rError, zccForm* form, const char* fieldId, zhbTextBlock& block,
                       uint16_t& startLine) override;

protected:
    virtual uint16_t Kind() const { return 1; }
};

// The form's help text, scrolled to the field (kind Form).
class zhhItemSensitiveMenuItem : public zhhItemParticularMenuItem {
public:
    using zhhItemParticularMenuItem::zhhItemParticularMenuItem;
    uint16_t GetClassID() const override { return khhItemSensitiveMenuItemID; }

protected:
    uint16_t Kind() const override { return 0; }
};

// A named topic.
class zhhGenericMenuItem : public zhhTextMenuItem {
public:
    using zhhTextMenuItem::zhhTextMenuItem;
    uint16_t GetClassID() const override { return khhGenericMenuItemID; }
    const zpString& GetTopicName() const noexcept { return mText; }
    // The named topic's help text appended to block; error 1 without an owner.
    void AppendTopic(zpError& rError, zhbTextBlock& block, uint16_t& startLine);
    void AppendContentByFormID(zpError& rError, const char* formId, const char* fieldId, zhbTextBlock& block,
                               uint16_t& startLine) override;
    void AppendContent(zpError& rError, zccForm* form, const char* fieldId, zhbTextBlock& block,
                       uint16_t& startLine) override;
};

class zhhSeperatorMenuItem : public zhhMenuItemBase {
public:
    zhhSeperatorMenuItem() = default;
    explicit zhhSeperatorMenuItem(const zpString& label) : zhhMenuItemBase(label) {}
    uint16_t GetClassID() const override { return khhSeperatorMenuItemID; }
    const zpString& GetText() const override { return mNone; }
    void AppendContentByFormID(zpError&, const char*, const char*, zhbTextBlock&, uint16_t&) override {}
    void AppendContent(zpError&, zccForm*, const char*, zhbTextBlock&, uint16_t&) override {}

private:
    zpString mNone;
};

// A named FAQ list as text.
class zhhFAQMenuItem : public zhhTextMenuItem {
public:
    using zhhTextMenuItem::zhhTextMenuItem;
    uint16_t GetClassID() const override { return khhFAQMenuItemID; }
    // The named FAQ list, which the caller owns; null without an owner or such a list.
    zhbFAQList* GetFAQList(zpError& rError);
    void AppendContentByFormID(zpError& rError, const char* formId, const char* fieldId, zhbTextBlock& block,
                               uint16_t& startLine) override;
    void AppendContent(zpError& rError, zccForm* form, const char* fieldId, zhbTextBlock& block,
                       uint16_t& startLine) override;
};

// All FAQs of the form and its fields, scrolled to the field's.
class zhhFormFAQMenuItem : public zhhFormMenuItem {
public:
    using zhhFormMenuItem::zhhFormMenuItem;
    uint16_t GetClassID() const override { return khhFormFAQMenuItemID; }
    uint16_t IsAvailable(zccForm* form, const char* fieldId, uint16_t level) override;
    void AppendContentByFormID(zpError&, const char*, const char*, zhbTextBlock&, uint16_t&) override {}
    void AppendContent(zpError& rError, zccForm* form, const char* fieldId, zhbTextBlock& block,
                       uint16_t& startLine) override;
    // The caller owns it; first gets the FAQ to scroll to.
    virtual zhbFAQList* GetFAQList(zpError& rError, zccForm* form, const char* fieldId, uint16_t& first);
};

// The field's own FAQs.
class zhhFieldFAQMenuItem : public zhhFormFAQMenuItem {
public:
    using zhhFormFAQMenuItem::zhhFormFAQMenuItem;
    uint16_t GetClassID() const override { return khhFieldFAQMenuItemID; }
    uint16_t IsAvailable(zccForm* form, const char* fieldId, uint16_t level) override;
    zhbFAQList* GetFAQList(zpError& rError, zccForm* form, const char* fieldId, uint16_t& first) override;
};

class zhhMenu : public zpBase {
public:
    zhhMenu() = default;
    ~zhhMenu() override;
    zhhMenu(const zhhMenu&) = delete;
    zhhMenu& operator=(const zhhMenu&) = delete;

    // From attribute 8000 (202 when the form set has none); 3 for an unknown
    // kind, 11315 for a block that does not hold together.
    void Build(zpError& rError, zctFormSet* formSet);
    void Load(zpError& rError, zosStream& in);
    void Save(zpError& rError, zosStream& out) const;
    void SetOwner(zhhInformation* owner);
    zhhInformation* GetOwner() const noexcept { return mOwner; }
    // Takes item over; 6 for null.
    void AddItem(zpError& rError, zhhMenuItemBase* item);
    uint16_t GetItemCount() const noexcept { return static_cast<uint16_t>(mItems.size()); }
    zhhMenuItemBase* GetItem(uint16_t n) const noexcept { return n < mItems.size() ? mItems[n].get() : nullptr; }
    void Clear();

    // A new item of a stored kind (1 separator ... 7 field FAQ) or class id; null for others.
    static zhhMenuItemBase* MakeOfKind(uint16_t kind, const zpString& label, const zpString& text);
    static zhhMenuItemBase* MakeOfClass(uint16_t classId);

private:
    zhhInformation* mOwner = nullptr;
    std::vector<std::unique_ptr<zhhMenuItemBase>> mItems;
};
