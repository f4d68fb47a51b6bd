// zfeFieldAddr: a form set, a form and a field named by one line of text.
//
// "SET$FORM[2]:CHILD.FIELD[3]" names form set SET, the child form under copy 2
// of FORM, and element 3 of FIELD; "SET$@EF[\"name\"]" names a field through
// the form set's named-field list. Code outside the form-data model (the
// form-to-PDF printing, the PDF printer facade) builds one from a request's
// text and then finds, creates, reads and writes what it names in an entity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccForm;
class zccFormSet;
class zctForm;
class zctFormSet;

inline constexpr Error_t_t kfeFieldAddrSyntax = 6;
inline constexpr Error_t_t kfeFieldAddrBracket = 531;

class zfeFieldAddr {
public:
    zfeFieldAddr() = default;
    // Both parse the text; a syntax fault is thrown (codes 6 and 531).
    explicit zfeFieldAddr(const std::string& text);
    zfeFieldAddr(zccEntity* entity, const std::string& text);

    void Parse(const std::string& text);
    // form part, ".", field part.
    void Parse(const std::string& formPart, const std::string& fieldPart);
    void SetEntity(zccEntity* entity) { mEntity = entity; }

    std::string GetFormSetName() const { return mFormSetName; }
    std::string GetFormPath() const { return mFormPath; }
    std::string GetFieldId() const { return mFieldId; }
    uint32_t GetIndex() const { return mIndex; }
    // Form-set name, "$" and the path when there is one.
    std::string GetFormText() const;
    // Field id, "[" index "]" when the index is not 0.
    std::string GetFieldText() const;

    // left, then ":" (left holds "$") or "$", then right, when right is not empty.
    static std::string JoinFormText(const std::string& left, const std::string& right);
    static std::string JoinFormText(const std::string& left, uint32_t number);
    std::vector<std::string> SplitFormPath() const;
    // Every "[...]" group removed; a "[" without a later "]" is thrown as 531.
    static std::string StripCopySuffixes(const std::string& text);

    // --- in the entity ---
    // An empty name is the entity's current form set.
    zccFormSet* FindFormSet() const;
    zccFormSet* FindOrCreateFormSet();
    zctFormSet* GetFormSetTemplate() const;
    zccForm* FindForm(zccFormSet* formSet = nullptr);
    zccForm* FindOrCreateForm(zccFormSet* formSet, bool create);
    zctForm* GetFormTemplate(zctFormSet* formSetTemplate = nullptr);
    // Missing form: 6.
    uint16_t GetFieldNumber(zccForm* form) const;

    // --- values ---
    // Creates what is missing; 213 for an unknown field.
    void GetValue(std::string& text, uint16_t formatFlags = 1, uint8_t* valueFlags = nullptr,
                  uint16_t* stateFlags = nullptr, uint8_t* typeCode = nullptr, uint8_t* recordFlags = nullptr);
    void SetValueText(const std::string& text, uint16_t setFlags = 0);
    void ClearValue(uint16_t setFlags = 0);

private:
    void Clear();
    void ParseNamedField(const std::string& rest);
    zccForm* FindDirect(zccFormSet* formSet);
    zccForm* FormForValue(uint16_t& fieldNumber);

    std::string mFormSetName;
    std::string mFormPath;
    std::string mFieldId;
    uint32_t mIndex = 0;
    zccEntity* mEntity = nullptr;
};
