// The tree of a parsed tax script, its visitor, and the named bits.
//
// A document holds a script, the script its form sets, a form set its forms,
// a form its items (fields, and form fields that lead to sub-forms), a field
// its value and a value its named bits. Every node owns what its lists hold;
// lists keep insertion order. Accept calls the visitor for the node itself and
// never descends: a visitor walks the children on its own.
//
// The named-bit table maps the names written after a value to a 32-bit mask:
// the low 16 bits are a form value's state flags, bits 16 to 23 its flag byte.
#pragma once

#include <cstdint>
#include <list>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccWriter;
class zuccTaxScriptAttribute;
class zuccTaxScriptNamedBit;
class zuccTaxScriptValue;
class zuccTaxScriptSubItem;
class zuccTaxScriptField;
class zuccTaxScriptFormField;
class zuccTaxScriptForm;
class zuccTaxScriptFormSet;
class zuccTaxScript;
class zuccTaxScriptDocument;

class zuccTaxScriptNodeVisitor {
public:
    virtual ~zuccTaxScriptNodeVisitor() = default;
    virtual void VisitAttribute(zuccTaxScriptAttribute* node) = 0;
    virtual void VisitNamedBit(zuccTaxScriptNamedBit* node) = 0;
    virtual void VisitValue(zuccTaxScriptValue* node) = 0;
    virtual void VisitField(zuccTaxScriptField* node) = 0;
    virtual void VisitFormField(zuccTaxScriptFormField* node) = 0;
    virtual void VisitSubItem(zuccTaxScriptSubItem* node) = 0;
    virtual void VisitForm(zuccTaxScriptForm* node) = 0;
    virtual void VisitFormSet(zuccTaxScriptFormSet* node) = 0;
    virtual void VisitDocument(zuccTaxScriptDocument* node) = 0;
    virtual void VisitScript(zuccTaxScript* node) = 0;
};

// An owned list of node pointers in insertion order.
template <class T>
using zuccOwnedList = std::list<T*>;

class zuccTaxScriptAttribute {
public:
    zuccTaxScriptAttribute(const zpString& name, const zpString& value) : mName(name), mValue(value) {}
    zuccTaxScriptAttribute(const zuccTaxScriptAttribute&) = default;
    zuccTaxScriptAttribute& operator=(const zuccTaxScriptAttribute&) = default;
    virtual ~zuccTaxScriptAttribute() = default;
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitAttribute(this); }

    bool operator==(const zuccTaxScriptAttribute& other) const;
    const zpString& GetName() const noexcept { return mName; }
    const zpString& GetValue() const noexcept { return mValue; }
    void SetName(const zpString& name) { mName = name; }
    void SetValue(const zpString& value) { mValue = value; }

private:
    zpString mName;
    zpString mValue;
};

using zuccAttributeList = zuccOwnedList<zuccTaxScriptAttribute>;

class zuccTaxScriptNamedBit {
public:
    zuccTaxScriptNamedBit() = default;
    zuccTaxScriptNamedBit(const zuccTaxScriptNamedBit& other);
    zuccTaxScriptNamedBit& operator=(const zuccTaxScriptNamedBit& other);
    virtual ~zuccTaxScriptNamedBit();
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitNamedBit(this); }

    void AddAttribute(zuccTaxScriptAttribute* attribute) { mAttributes.push_back(attribute); }
    zuccTaxScriptAttribute* FindAttribute(const zpString& name) const;
    bool HasAttributeValue(const zpString& text) const;
    // Takes every entry equal to the pointer out of the list; the caller owns it again.
    void RemoveAttribute(zuccTaxScriptAttribute* attribute) { mAttributes.remove(attribute); }
    zuccAttributeList::const_iterator AttributeBegin() const { return mAttributes.begin(); }
    zuccAttributeList::const_iterator AttributeEnd() const { return mAttributes.end(); }

private:
    zuccAttributeList mAttributes;
};

class zuccTaxScriptValue {
public:
    zuccTaxScriptValue() = default;
    zuccTaxScriptValue(const zuccTaxScriptValue& other);
    zuccTaxScriptValue& operator=(const zuccTaxScriptValue& other);
    virtual ~zuccTaxScriptValue();
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitValue(this); }

    // The value as written, quotes included.
    const zpString& GetText() const noexcept { return mText; }
    void SetText(const zpString& text) { mText = text; }
    void AddNamedBit(zuccTaxScriptNamedBit* bit) { mNamedBits.push_back(bit); }
    bool HasNamedBit(const zpString& text) const;
    uint32_t GetNamedBitCount() const noexcept { return uint32_t(mNamedBits.size()); }
    zuccOwnedList<zuccTaxScriptNamedBit>::const_iterator NamedBitBegin() const { return mNamedBits.begin(); }
    zuccOwnedList<zuccTaxScriptNamedBit>::const_iterator NamedBitEnd() const { return mNamedBits.end(); }

private:
    zpString mText;
    zuccOwnedList<zuccTaxScriptNamedBit> mNamedBits;
};

class zuccTaxScriptSubItem {
public:
    zuccTaxScriptSubItem() = default;
    zuccTaxScriptSubItem(const zuccTaxScriptSubItem& other);
    virtual ~zuccTaxScriptSubItem();
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitSubItem(this); }
    virtual zuccTaxScriptSubItem& operator=(const zuccTaxScriptSubItem& other);
    virtual zuccTaxScriptSubItem& Assign(const zuccTaxScriptSubItem& other) { return operator=(other); }

    // Refuses a name the item holds already: the first stays, the new one is destroyed.
    void AddAttribute(zuccTaxScriptAttribute* attribute);
    zuccTaxScriptAttribute* FindAttribute(const zpString& name) const;
    // Takes the first attribute of the name out and destroys it.
    void RemoveAttribute(const zpString& name);
    // Appends a copy of each attribute whose name the item does not hold yet.
    void CopyAttributes(const zuccAttributeList& attributes);
    const zuccAttributeList& GetAttributes() const noexcept { return mAttributes; }
    zuccAttributeList::const_iterator AttributeBegin() const { return mAttributes.begin(); }
    zuccAttributeList::const_iterator AttributeEnd() const { return mAttributes.end(); }

protected:
    void ClearAttributes();

private:
    zuccAttributeList mAttributes;
};

class zuccTaxScriptField : public zuccTaxScriptSubItem {
public:
    zuccTaxScriptField() = default;
    zuccTaxScriptField(const zuccTaxScriptField& other);
    zuccTaxScriptField& operator=(const zuccTaxScriptField& other);
    ~zuccTaxScriptField() override;
    void Accept(zuccTaxScriptNodeVisitor& visitor) override { visitor.VisitField(this); }
    using zuccTaxScriptSubItem::operator=;

    zuccTaxScriptValue* GetValue() const noexcept { return mValue; }
    // Takes the value over; an earlier value is destroyed.
    void SetValue(zuccTaxScriptValue* value);
    bool HasNamedBit(const zpString& text) const { return mValue != nullptr && mValue->HasNamedBit(text); }

private:
    zuccTaxScriptValue* mValue = nullptr;
};

class zuccTaxScriptFormField : public zuccTaxScriptSubItem {
public:
    zuccTaxScriptFormField() = default;
    zuccTaxScriptFormField(const zuccTaxScriptFormField& other);
    ~zuccTaxScriptFormField() override;
    zuccTaxScriptFormField& operator=(const zuccTaxScriptFormField&) = delete;
    void Accept(zuccTaxScriptNodeVisitor& visitor) override { visitor.VisitFormField(this); }
    using zuccTaxScriptSubItem::operator=;

    void AddForm(zuccTaxScriptForm* form) { mForms.push_back(form); }
    void RemoveForm(zuccTaxScriptForm* form) { mForms.remove(form); }
    uint32_t GetFormCount() const noexcept { return uint32_t(mForms.size()); }
    zuccOwnedList<zuccTaxScriptForm>::const_iterator FormBegin() const { return mForms.begin(); }
    zuccOwnedList<zuccTaxScriptForm>::const_iterator FormEnd() const { return mForms.end(); }

private:
    zuccOwnedList<zuccTaxScriptForm> mForms;
};

class zuccTaxScriptForm {
public:
    zuccTaxScriptForm() = default;
    zuccTaxScriptForm(const zuccTaxScriptForm& other);
    zuccTaxScriptForm& operator=(const zuccTaxScriptForm& other);
    virtual ~zuccTaxScriptForm();
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitForm(this); }

    void AddItem(zuccTaxScriptSubItem* item) { mItems.push_back(item); }
    void AddAttribute(zuccTaxScriptAttribute* attribute) { mAttributes.push_back(attribute); }
    zuccTaxScriptAttribute* FindAttribute(const zpString& name) const;
    void RemoveAttribute(zuccTaxScriptAttribute* attribute) { mAttributes.remove(attribute); }
    uint32_t GetItemCount() const noexcept { return uint32_t(mItems.size()); }
    zuccOwnedList<zuccTaxScriptSubItem>::const_iterator ItemBegin() const { return mItems.begin(); }
    zuccOwnedList<zuccTaxScriptSubItem>::const_iterator ItemEnd() const { return mItems.end(); }
    zuccAttributeList::const_iterator AttributeBegin() const { return mAttributes.begin(); }
    zuccAttributeList::const_iterator AttributeEnd() const { return mAttributes.end(); }

private:
    void CopyFrom(const zuccTaxScriptForm& other);
    void Clear();

    zuccOwnedList<zuccTaxScriptSubItem> mItems;
    zuccAttributeList mAttributes;
};

class zuccTaxScriptFormSet {
public:
    zuccTaxScriptFormSet() = default;
    zuccTaxScriptFormSet(const zuccTaxScriptFormSet&) = delete;
    zuccTaxScriptFormSet& operator=(const zuccTaxScriptFormSet&) = delete;
    virtual ~zuccTaxScriptFormSet();
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitFormSet(this); }

    void AddAttribute(zuccTaxScriptAttribute* attribute) { mAttributes.push_back(attribute); }
    void AddForm(zuccTaxScriptForm* form) { mForms.push_back(form); }
    zuccTaxScriptAttribute* FindAttribute(const zpString& name) const;
    void RemoveAttribute(zuccTaxScriptAttribute* attribute) { mAttributes.remove(attribute); }
    uint32_t GetFormCount() const noexcept { return uint32_t(mForms.size()); }
    zuccOwnedList<zuccTaxScriptForm>::const_iterator FormBegin() const { return mForms.begin(); }
    zuccOwnedList<zuccTaxScriptForm>::const_iterator FormEnd() const { return mForms.end(); }

private:
    zuccAttributeList mAttributes;
    zuccOwnedList<zuccTaxScriptForm> mForms;
};

class zuccTaxScript {
public:
    zuccTaxScript() = default;
    zuccTaxScript(const zuccTaxScript&) = delete;
    zuccTaxScript& operator=(const zuccTaxScript&) = delete;
    virtual ~zuccTaxScript();
    virtual void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitScript(this); }

    void AddFormSet(zuccTaxScriptFormSet* formSet) { mFormSets.push_back(formSet); }
    uint32_t GetFormSetCount() const noexcept { return uint32_t(mFormSets.size()); }
    zuccOwnedList<zuccTaxScriptFormSet>::const_iterator FormSetBegin() const { return mFormSets.begin(); }
    zuccOwnedList<zuccTaxScriptFormSet>::const_iterator FormSetEnd() const { return mFormSets.end(); }
    const zpString& GetVersion() const noexcept { return mVersion; }
    void SetVersion(const zpString& version) { mVersion = version; }

private:
    zuccOwnedList<zuccTaxScriptFormSet> mFormSets;
    zpString mVersion;
};

class zuccTaxScriptDocument {
public:
    zuccTaxScriptDocument() = default;
    zuccTaxScriptDocument(const zuccTaxScriptDocument&) = delete;
    zuccTaxScriptDocument& operator=(const zuccTaxScriptDocument&) = delete;
    virtual ~zuccTaxScriptDocument();
    void Accept(zuccTaxScriptNodeVisitor& visitor) { visitor.VisitDocument(this); }

    zuccTaxScript* GetScript() const noexcept { return mScript; }
    // Takes the script over; an earlier one is destroyed.
    void SetScript(zuccTaxScript* script);

private:
    zuccTaxScript* mScript = nullptr;
};

// Copies an item in its own class: a field or a form field; anything else gives null.
class zuccTaxScriptSubItemCopier : public zuccTaxScriptNodeVisitor {
public:
    zuccTaxScriptSubItem* Copy(zuccTaxScriptSubItem* item);

    void VisitAttribute(zuccTaxScriptAttribute*) override {}
    void VisitNamedBit(zuccTaxScriptNamedBit*) override {}
    void VisitValue(zuccTaxScriptValue*) override {}
    void VisitField(zuccTaxScriptField* node) override;
    void VisitFormField(zuccTaxScriptFormField* node) override;
    void VisitSubItem(zuccTaxScriptSubItem*) override {}
    void VisitForm(zuccTaxScriptForm*) override {}
    void VisitFormSet(zuccTaxScriptFormSet*) override {}
    void VisitDocument(zuccTaxScriptDocument*) override {}
    void VisitScript(zuccTaxScript*) override {}

private:
    zuccTaxScriptSubItem* mResult = nullptr;
};

// One itemization row met while a script is applied.
class zuccItemization {
public:
    zuccItemization(const zpString& column, const zpString& key, const zpString& text);
    virtual ~zuccItemization() = default;

    // The column "AMT" or "DESC" (exact case) takes the text; any other none.
    void SetColumn(const zpString& column, const zpString& key, const zpString& text);
    void SetColumnText(const zpString& column, const zpString& text);
    bool HasKey(const zpString& text) const { return mKey == text; }
    const zpString& GetKey() const noexcept { return mKey; }
    const zpString& GetDescription() const noexcept { return mDescription; }
    const zpString& GetAmount() const noexcept { return mAmount; }

private:
    zpString mKey;
    zpString mDescription;
    zpString mAmount;
};

// --- named bits ---

struct zuccNamedBit {
    uint32_t mMask;
    char mName[48];
};
// 51 entries and a closing one with mask 0.
extern const zuccNamedBit zuccNamedBitTable[52];
// Letter i stands for bit i.
extern const char zuccBitLetters[33];

// Lower-cases name in place; ORs the mask of the first entry of that name into mask.
void zuccLookupNamedBit(zpError& rError, uint32_t& mask, zpString& name);
// Sets mask from a list ", name, name" at the cursor, which moves behind it.
void zuccParseNamedBits(zpError& rError, uint32_t& mask, const char*& cursor);
// Each set bit once, bit 0 first, by the first entry of exactly that mask (token 10).
void zuccWriteNamedBits(zpError& rError, zccWriter& writer, uint32_t mask);
// The name of the first entry with exactly this mask; nothing when none.
void zuccWriteNamedBit(zpError& rError, zccWriter& writer, uint32_t mask);
// Appends the alphabet's letter of each set bit; 4 when the alphabet has none there.
void zuccEncodeBitLetters(zpError& rError, zpString& out, uint32_t mask, const char* alphabet);
// The mask of the run of alphabet letters at the cursor; 4 and 0 for a letter past bit 31.
uint32_t zuccDecodeBitLetters(zpError& rError, const char*& cursor, const char* alphabet);
