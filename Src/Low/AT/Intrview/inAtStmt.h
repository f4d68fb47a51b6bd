// The interview's statement kinds 53 to 76: overlays of their compiled bytes.
//
// Each kind has a fixed sequence of parts (bytes, topic, form and table
// addresses, values, value lists, a delete header with an embedded statement);
// optional parts follow a flag byte. A statement whose parts pass its block
// measures as unreadable, and its accessors then answer absence.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"

class zpString;

// The parts of a statement kind, in stored order.
class zinAttLaidOutStatement : public zpcAttStatementBase {
public:
    static constexpr uint8_t kMaxParts = 18;
    explicit zinAttLaidOutStatement(uint8_t kind);
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    bool IsReadable() const { return mEnd != 0; }

protected:
    uint8_t ByteAt(uint8_t part, uint8_t absent = 0) const;
    // Binds part to the element; false when the part is not stored.
    bool Bind(uint8_t part, zctAttVarElemBase& element) const;
    uint32_t PartOffset(uint8_t part) const { return part < kMaxParts ? mAt[part] : 0; }

private:
    uint32_t mAt[kMaxParts] = {};  // offsets from the kind byte; 0: not stored
    uint32_t mEnd = 0;
};

// Kinds 56 (Done) and 58 (JumpDown): selection mode 0 any, 1 complete, 2 incomplete; JumpDown 3 a named topic.
class zinAttMarkAsDoneStatement : public zinAttLaidOutStatement {
public:
    zinAttMarkAsDoneStatement() : zinAttLaidOutStatement(53) {}
    bool GetTopicAddress(zinAttTopicAddress& address) const { return Bind(0, address); }
};
class zinAttFinishCalcsStatement : public zinAttLaidOutStatement {
public:
    zinAttFinishCalcsStatement() : zinAttLaidOutStatement(54) {}
};
class zinAttSaveFileStatement : public zinAttLaidOutStatement {
public:
    zinAttSaveFileStatement() : zinAttLaidOutStatement(55) {}
};
class zinAttDoneStatement : public zinAttLaidOutStatement {
public:
    zinAttDoneStatement() : zinAttLaidOutStatement(56) {}
    uint8_t GetMode() const { return ByteAt(0); }
};
// Kinds 57, 64, 65: a has-target flag and the target when it is set.
class zinAttTargetStatementBase : public zinAttLaidOutStatement {
public:
    using zinAttLaidOutStatement::zinAttLaidOutStatement;
    bool HasTarget() const { return ByteAt(0) != 0; }
    bool GetTopicAddress(zinAttTopicAddress& address) const { return Bind(1, address); }
};
class zinAttJumpUpStatement : public zinAttTargetStatementBase {
public:
    zinAttJumpUpStatement() : zinAttTargetStatementBase(57) {}
};
class zinAttClearSkipStateStatement : public zinAttTargetStatementBase {
public:
    zinAttClearSkipStateStatement() : zinAttTargetStatementBase(64) {}
};
class zinAttSkipStatement : public zinAttTargetStatementBase {
public:
    zinAttSkipStatement() : zinAttTargetStatementBase(65) {}
};
class zinAttJumpDownStatement : public zinAttLaidOutStatement {
public:
    zinAttJumpDownStatement() : zinAttLaidOutStatement(58) {}
    uint8_t GetMode() const { return ByteAt(0); }
    bool GetTopicAddress(zinAttTopicAddress& address) const { return Bind(1, address); }
};
// Kinds 59, 60, 62: ask-first flag, 32-bit little-endian length and that many bytes of an embedded statement.
class zinAttDeleteStatementBase : public zinAttLaidOutStatement {
public:
    using zinAttLaidOutStatement::zinAttLaidOutStatement;
    uint8_t GetAskFirst() const { return ByteAt(0); }
    uint32_t GetEmbeddedLength() const;
    // Null when the length is 0.
    const uint8_t* GetEmbeddedStatement() const;
};
class zinAttDeleteRecordStatement : public zinAttDeleteStatementBase {
public:
    zinAttDeleteRecordStatement() : zinAttDeleteStatementBase(59) {}
    bool GetTableAddress(zpcAttTableAddress& address) const { return Bind(1, address); }
};
class zinAttDeleteFormStatement : public zinAttDeleteStatementBase {
public:
    zinAttDeleteFormStatement() : zinAttDeleteStatementBase(60) {}
    bool GetFormAddress(zpcAttFormAddress& address) const { return Bind(1, address); }
};
class zinAttDeleteTopicDataStatement : public zinAttDeleteStatementBase {
public:
    zinAttDeleteTopicDataStatement() : zinAttDeleteStatementBase(62) {}
    bool GetTopicAddress(zinAttTopicAddress& address) const { return Bind(1, address); }
};
// Call flags: 1 call with return, 2 leave the current topic.
class zinAttCallTopicStatement : public zinAttLaidOutStatement {
public:
    zinAttCallTopicStatement() : zinAttLaidOutStatement(61) {}
    uint8_t GetInterviewKind() const { return ByteAt(0, 4); }
    uint8_t GetCallFlags() const { return ByteAt(1); }
    bool GetTopicAddress(zinAttTopicAddress& address) const { return Bind(2, address); }
};
class zinAttSetTopicRefStatement : public zinAttLaidOutStatement {
public:
    zinAttSetTopicRefStatement() : zinAttLaidOutStatement(63) {}
    bool GetTargetLocal(zinAttTopicAddress& address) const { return Bind(0, address); }
    bool GetTopicAddress(zinAttTopicAddress& address) const { return Bind(1, address); }
};
class zinAttOpenFormStatement : public zinAttLaidOutStatement {
public:
    zinAttOpenFormStatement() : zinAttLaidOutStatement(66) {}
    bool GetFormAddress(zpcAttFormAddress& address) const { return Bind(0, address); }
};
class zinAttDeleteEmptyFormsStatement : public zinAttLaidOutStatement {
public:
    zinAttDeleteEmptyFormsStatement() : zinAttLaidOutStatement(67) {}
    uint8_t GetOption() const { return ByteAt(0); }
    bool GetFormAddress(zpcAttFormAddress& address) const { return Bind(1, address); }
};
class zinAttOpenRecordStatement : public zinAttLaidOutStatement {
public:
    zinAttOpenRecordStatement() : zinAttLaidOutStatement(68) {}
    bool GetTableAddress(zpcAttTableAddress& address) const { return Bind(0, address); }
};
class zinAttDeleteEmptyRecordsStatement : public zinAttLaidOutStatement {
public:
    zinAttDeleteEmptyRecordsStatement() : zinAttLaidOutStatement(69) {}
    uint8_t GetOption() const { return ByteAt(0); }
    bool GetTableAddress(zpcAttTableAddress& address) const { return Bind(1, address); }
};
class zinAttImportStatement : public zinAttLaidOutStatement {
public:
    zinAttImportStatement() : zinAttLaidOutStatement(70) {}
    // list 0 or 1: the values of the text lists.
    uint16_t GetTextCount(uint8_t list) const;
    bool GetText(uint8_t list, uint16_t index, zpcAttValue& value) const;
    uint8_t GetImportCode() const { return ByteAt(2, 255); }
    bool HasValue() const { return ByteAt(3) != 0; }
    bool GetValue(zpcAttValue& value) const { return Bind(4, value); }
    uint16_t GetOption() const { return ByteAt(5); }
};
class zinAttImportToTargetStatement : public zinAttLaidOutStatement {
public:
    static constexpr uint8_t kExtras = 6;
    zinAttImportToTargetStatement() : zinAttLaidOutStatement(71) {}
    uint8_t GetTargetFlag() const { return ByteAt(0, 1); }
    // Flag set: a form address; else a table address.
    bool GetFormAddress(zpcAttFormAddress& address) const { return GetTargetFlag() != 0 && Bind(1, address); }
    bool GetTableAddress(zpcAttTableAddress& address) const { return GetTargetFlag() == 0 && Bind(1, address); }
    bool GetValue(zpcAttValue& value) const { return Bind(2, value); }
    uint8_t GetImportCode() const { return ByteAt(3, 255); }
    bool GetExtra(uint8_t index, zpcAttValue& value) const
    {
        return index < kExtras && Bind(uint8_t(5 + 2 * index), value);
    }
    uint16_t GetOption() const { return ByteAt(16); }
};
// Kinds 72-74: one value expression.
class zinAttValueStatementBase : public zinAttLaidOutStatement {
public:
    using zinAttLaidOutStatement::zinAttLaidOutStatement;
    bool GetValue(zpcAttValue& value) const { return Bind(0, value); }
};
class zinAttUpgradeProductStatement : public zinAttValueStatementBase {
public:
    zinAttUpgradeProductStatement() : zinAttValueStatementBase(72) {}
};
class zinAttTerminateIDEStatement : public zinAttValueStatementBase {
public:
    zinAttTerminateIDEStatement() : zinAttValueStatementBase(73) {}
};
class zinAttSetKeyValuePairsStatement : public zinAttValueStatementBase {
public:
    zinAttSetKeyValuePairsStatement() : zinAttValueStatementBase(74) {}
};
// Kinds 75 and 76 are laid out as calls.
class zinAttCallDialogDefinitionStatement : public zpcAttCallStatement {
public:
    zinAttCallDialogDefinitionStatement() : zpcAttCallStatement(75) {}
};
class zinAttCallFlowStatement : public zpcAttCallStatement {
public:
    zinAttCallFlowStatement() : zpcAttCallStatement(76) {}
};

// Lets statement lists measure kinds 53 to 76 (idempotent).
void zinRegisterInterviewStatementKinds();
// A new statement object for kinds 5 and 51 (calls), 52 to 76; null for the base language's kinds.
zpcAttStatementBase* zinCreateInterviewStatement(uint8_t kind);
// The statement name of kinds 51-74; null for others.
const char* zinInterviewStatementName(uint8_t kind);
