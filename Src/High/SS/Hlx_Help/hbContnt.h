// hbContnt: help content units, the pieces of a help text.
//
// A help text is an ordered list of units: styled text runs, links, value,
// table and data-source references and goto lines. Every unit keeps a style
// (one of the twenty help styles) and a line-end word, copies itself, answers
// one visit operation of the visitor, and stores itself as a line-oriented
// record (no class id: the container writes it in front). The addressed units
// share zhbAddressContent: a compact address of form levels and a field part,
// turned into the framework's address text and completed from the values the
// pseudo-calc engine worked out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormAddress;
class zccFormSet;
class zccFormValue;
class zctForm;
class zosStream;
class zhhExtRefList;
class zhbContentUnitVisitor;

// Class ids of the content units.
enum : uint16_t {
    khbTextRunID = 1250,
    khbHyperToID = 1251,
    khbGotoLineID = 1252,
    khbValueReferenceID = 1253,
    khbHyperToUrlID = 1255,
    khbQuestionContentID = 1259,
    khbHyperToHelpID = 1260,
    khbDataSourceRefID = 1261,
    khbTableReferenceID = 1271,
};

class zhbContentUnit : public zpBase {
public:
    zhbContentUnit() = default;
    zhbContentUnit(const zhbContentUnit& other) = default;
    zhbContentUnit& operator=(const zhbContentUnit&) = delete;
    ~zhbContentUnit() override = default;

    // --- virtual operations, after those of zpBase ---
    virtual void Accept(zhbContentUnitVisitor& visitor) = 0;
    // A new unit of the same class and contents, owned by the caller; null
    // when it cannot be made.
    virtual zhbContentUnit* Clone() const = 0;
    virtual void SetLineEnd(uint16_t lineEnd) { mLineEnd = lineEnd; }
    virtual uint16_t GetLineEnd() const { return mLineEnd; }
    // The unit's record; the result is rError's code.
    virtual zpError Store(zpError& rError, zosStream& out) const;
    virtual zpError Load(zpError& rError, zosStream& in);

    uint32_t GetStyle() const noexcept { return mStyle; }
    zpError SetStyle(zpError& rError, uint32_t style);
    // "None" ... "Italic"; empty above 19.
    zpString GetStyleName() const;

protected:
    uint32_t mStyle = 0;
    uint16_t mLineEnd = 0;
};

// A unit that carries a visible text.
class zhbStringContent : public zhbContentUnit {
public:
    zhbStringContent() = default;
    zhbStringContent(const zhbStringContent& other) = default;

    void Accept(zhbContentUnitVisitor& visitor) override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    // Both share the text's block and always succeed.
    void GetText(zpError& rError, zpString& text) const;
    void SetText(zpError& rError, const zpString& text);
    const zpString& GetText() const noexcept { return mText; }

protected:
    zpString mText;
};

// A plain run of styled text.
class zhbTextRun : public zhbStringContent {
public:
    zhbTextRun() = default;
    zhbTextRun(const zpString& text, uint32_t style, uint16_t lineEnd);
    zhbTextRun(const zhbTextRun& other) = default;

    uint16_t GetClassID() const override { return khbTextRunID; }
    zhbContentUnit* Clone() const override;
};

// One level of a compact address: a form of the form set, or a child form
// of the form the level before names.
struct zhbAddressLevel {
    enum : uint8_t { kCopy = 0, kNoCopy = 1, kEveryCopy = 2, kExternalCopy = 3 };
    uint8_t kind = kCopy;
    char formId[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint16_t number = 0;

    // A level with the id text blank-padded (cut to eight characters).
    static zhbAddressLevel Make(uint8_t kind, const char* formId, uint16_t number);
};
using zhbLevelList = std::vector<zhbAddressLevel>;

// The field part of a compact address.
struct zhbFieldSpec {
    enum : uint8_t { kElement = 0, kNoIndex = 1, kExternalIndex = 2, kRowLetter = 3, kEveryRow = 4 };
    uint8_t indexKind = kElement;
    char fieldId[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint16_t index = 0;
    uint16_t externalAddressId = 0;

    static zhbFieldSpec Make(uint8_t indexKind, const char* fieldId, uint16_t index);
};

// The base of the units that point into the form data.
class zhhAttAddressBase;

class zhbAddressContent : public zhbContentUnit {
public:
    zhbAddressContent() = default;
    // Levels, field part and external address id of a stored unit; error 3 when the
    // level list cannot be made.
    zhbAddressContent(zpError& rError, const zhhAttAddressBase& element);
    // Style and line end only: no levels, a blank field id.
    zhbAddressContent(const zhbAddressContent& other);

    void Accept(zhbContentUnitVisitor& visitor) override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    // Takes over levels (null allowed) and copies the whole field part.
    void SetAddress(std::unique_ptr<zhbLevelList> levels, const zhbFieldSpec& field);
    // Copies of the level records; null without a list or when memory runs out.
    std::unique_ptr<zhbLevelList> CopyLevels() const;
    const zhbLevelList* GetLevels() const noexcept { return mLevels.get(); }
    const zhbFieldSpec& GetFieldSpec() const noexcept { return mField; }

    // "W2[3]:STATE.BOX16[b]"; 11303 without levels, 805 for a row character
    // that is neither letter nor digit.
    void GetAddressText(zpError& rError, zpString& text) const;
    // The array index the field part stands for in formTemplate.
    void GetFieldIndex(zpError& rError, zctForm* formTemplate, uint16_t& index) const;
    // Copy numbers and an index left open, from the pseudo-calc engine's values.
    void ResolveExternals(zpError& rError, zhhExtRefList* references);

protected:
    // Copies levels and field part of other; false when the levels cannot be copied.
    bool CopyAddressOf(const zhbAddressContent& other);
    // A copy of unit with its address; null when either cannot be made.
    template <class Unit>
    static zhbContentUnit* CloneWithAddress(const Unit& unit)
    {
        Unit* copy = new (std::nothrow) Unit(unit);
        if (copy != nullptr && !copy->CopyAddressOf(unit)) {
            delete copy;
            return nullptr;
        }
        return copy;
    }
    // The levels as a form address in formSet: a level of kind 0 with its
    // copy number, every other kind without one (the instance of copy 0).
    void BuildFormAddress(zpError& rError, zccFormSet* formSet, zccFormAddress& address) const;
    using ValueSink = std::function<void(zpError&, zccForm&, zccFormValue&)>;
    // Finds the field the address names and, when it has a value, hands it
    // to sink with its form locked; a missing form or value hands nothing.
    void WithFieldValue(zpError& rError, zccFormSet* formSet, const ValueSink& sink) const;

    std::unique_ptr<zhbLevelList> mLevels;
    zhbFieldSpec mField;
};

class zhbQuestionContent;
class zhbDataSourceRef;
class zhbGotoLine;
class zhbTableReference;
class zhbValueReference;
class zhbHyperToHelp;
class zhbHyperTo;
class zhbHyperToUrl;

// The walk over the units of a text: one operation per unit class; an
// implementation that ignores a kind leaves its body empty.
class zhbContentUnitVisitor {
public:
    virtual void Visit(zhbQuestionContent& unit) = 0;
    virtual void Visit(zhbDataSourceRef& unit) = 0;
    virtual void Visit(zhbGotoLine& unit) = 0;
    virtual void Visit(zhbAddressContent& unit) = 0;
    virtual void Visit(zhbTableReference& unit) = 0;
    virtual void Visit(zhbValueReference& unit) = 0;
    virtual void Visit(zhbHyperToHelp& unit) = 0;
    virtual void Visit(zhbHyperTo& unit) = 0;
    virtual void Visit(zhbStringContent& unit) = 0;
    virtual void Visit(zhbHyperToUrl& unit) = 0;
    virtual ~zhbContentUnitVisitor() = default;
};
