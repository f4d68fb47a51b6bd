// Topic headers, topic bodies, title clauses and handled-forms lists of a compiled interview.
//
// All of them are views over the bytes of a chunk attribute (or of a topic
// tree's data): they copy nothing. An element measures as kAttElemUnreadable
// when any of its parts would reach past the bytes left in its block, and the
// accessors of such an element answer error 5 or absence, never a read past it.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zpString;

// Index, count or offset out of range.
inline constexpr Error_t_t kinOutOfRange = 5;

// One handled form: 8-byte form id, M, M ascending 16-bit field numbers.
class zinAttHandlesForm : public zpcAttElem {
public:
    zinAttHandlesForm() = default;
    // A search key for a form id (8 bytes, blank-padded).
    explicit zinAttHandlesForm(const char* formID);
    uint32_t GetSize() const override;
    int Compare(const zpBase& other) const override;
    // The stored eight characters as they are (blanks for a damaged element).
    void GetFormID(zctFormID& out) const;
    uint16_t GetFieldCount() const;
    bool GetField(uint16_t index, uint16_t& field) const;
    // 1-based position of field, 0 when absent.
    uint16_t FindField(uint16_t field) const;
    static uint16_t FindFieldInList(const zctAttVarListPartBase& list, const char* formID, uint16_t field);

protected:
    const uint8_t* FormBytes() const { return mData ? mData : reinterpret_cast<const uint8_t*>(mKey); }
    char mKey[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// The counted, offset-indexed, sorted list of handled forms.
class zinAttHandlesList : public zctAttVarListPartBase {
public:
    zinAttHandlesList() : zctAttVarListPartBase(1, 1, 0) {}
};

// A copy level (below 65535) or 65535 and a zero-terminated literal.
class zinAttTopicNamePart : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint16_t GetLevel() const { return Word(0); }
    zpError GetText(zpString& out) const;
};

// Condition flag, the condition (a compiled value) when flagged, a list of name parts.
class zinAttTopicTitleClause : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    bool GetCondition(zpcAttValue& value) const;
    uint16_t GetNamePartCount() const { return mParts.GetCount(); }
    zpError GetNamePart(uint16_t index, zinAttTopicNamePart& part) const;

private:
    zctAttVarListPartBase mParts{0, 0, 0};
    uint32_t mPartsAt = 0;  // 0: unreadable
};

// Elements of lock chunks begin with the number of their chunk.
class zinAttLockChunkElemBase : public zpcAttElem {
public:
    uint32_t GetSize() const override { return mData ? (mAvail >= 2 ? 2 : kAttElemUnreadable) : 2; }
    uint16_t GetChunkNumber() const { return Word(0); }
};

class zinAttTopicBody : public zinAttLockChunkElemBase {
public:
    uint32_t GetSize() const override;
    zpError GetRoutine(zpcAttRoutine& routine) const;
};

class zinAttTopicHeader : public zinAttLockChunkElemBase {
public:
    zinAttTopicHeader() = default;
    explicit zinAttTopicHeader(const char* key) : mKey(key) {}
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    // The names as unsigned bytes.
    int Compare(const zpBase& other) const override;

    const char* GetNameText() const;
    zpError GetName(zpString& out) const;
    uint8_t GetKind() const { return Fixed(0); }
    uint8_t GetChildOrder() const { return Fixed(1); }
    uint16_t GetValue3() const { return Fixed(2); }
    uint16_t GetValue4() const { return Fixed(3); }
    uint8_t GetItemMode() const { return Fixed(4); }
    uint16_t HandlesAllFields() const { return Fixed(5); }
    uint16_t GetValue7() const { return Fixed(6); }
    uint16_t GetValue21() const { return mFixed ? Fixed(20) : 1; }
    uint16_t GetValue22() const { return mFixed ? Word(mFixed + 21) : 65535; }
    uint16_t GetDefaultPosition() const { return mFixed ? Word(mFixed + 23) : 0; }

    // Texts: 1 and the text when present, else 0 and an empty text.
    bool GetParentName(zpString& out) const { return Text(kParent, out); }
    bool GetText2(zpString& out) const { return Text(kText2, out); }
    bool GetRelocationAddress(zpString& out) const { return Text(kRelocation, out); }
    // Owned by the caller; null when absent (error 3 when out of memory).
    zpString* GetLinkText(zpError& rError) const { return NewText(rError, kLinkText); }
    zpString* GetText4(zpError& rError) const { return NewText(rError, kText4); }
    zpString* GetRoutineName(zpError& rError) const { return NewText(rError, kRoutineName); }
    // The same texts inside the header's data (null when absent), for a caller that keeps one copy of each.
    const char* FindLinkText() const { return PartText(kLinkText); }
    const char* FindText4() const { return PartText(kText4); }
    const char* FindRoutineName() const { return PartText(kRoutineName); }

    bool GetDescription(zpcAttValue& value) const;
    bool GetInclusionList(zctAttVarListPartBase& list) const { return List(kInclusion, list); }
    bool GetExclusionList(zctAttVarListPartBase& list) const { return List(kExclusion, list); }
    bool GetMoveList(zctAttVarListPartBase& list) const { return List(kMove, list); }
    bool GetKeepList(zctAttVarListPartBase& list) const { return List(kKeep, list); }
    bool GetTableAddress(zpcAttTableAddress& address) const;
    bool GetHandlesList(zinAttHandlesList& list) const;

    uint16_t GetTitleClauseCount() const { return Count(kTitles); }
    zpError GetTitleClause(uint16_t index, zinAttTopicTitleClause& clause) const;
    uint16_t GetChildCount() const { return Count(kChildren); }
    zpError GetChild(uint16_t index, zpString& out) const { return StringAt(kChildren, index, out); }
    uint16_t GetTextBCount() const { return Count(kTextsB); }
    zpError GetTextB(uint16_t index, zpString& out) const { return StringAt(kTextsB, index, out); }
    uint16_t GetContextFormCount() const { return Count(kContextForms); }
    // The form id, blank-padded to 8 characters.
    zpError GetContextForm(uint16_t index, zctFormID& out) const;

private:
    // Parts in stored order; each flagged by the fixed byte at 7 + its number (lists always present).
    enum Part : uint8_t {
        kParent, kText2, kLinkText, kText4, kRelocation, kDescription, kInclusion, kExclusion, kMove, kKeep,
        kRoutineName, kTable, kHandles, kTitles, kChildren, kTextsB, kContextForms, kPartCount
    };
    uint8_t Fixed(uint32_t at) const { return mFixed ? Byte(mFixed + at) : 0; }
    bool Text(Part part, zpString& out) const;
    zpString* NewText(zpError& rError, Part part) const;
    const char* PartText(Part part) const
    {
        return mPart[part] ? reinterpret_cast<const char*>(mData + mPart[part]) : nullptr;
    }
    bool List(Part part, zctAttVarListPartBase& list) const;
    uint16_t Count(Part part) const;
    zpError StringAt(Part part, uint16_t index, zpString& out) const;

    const char* mKey = nullptr;
    uint32_t mFixed = 0;            // offset of the fixed block; 0 = unreadable
    uint32_t mPart[kPartCount] = {};  // offsets; 0 = absent
    uint32_t mEnd = 0;
};
