// What a gist sees of one input in one role: the input's id, the role, its
// value in this calculation and a few facts about its node. A copy of a
// multi-copy input has its own id and value and shares the rest. Immutable
// once built and held through shared pointers.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class ISerializerWriter;
class SerializerReader;

class InputNodeData {
public:
    using MultiCopyKeys = std::vector<std::pair<std::string, std::string>>;

    virtual ~InputNodeData();
    virtual const std::string& GetID() const = 0;
    virtual ValuePtr GetValue() const = 0;
    virtual uint32_t GetNodeKind() const = 0;
    virtual const std::string& GetRole() const = 0;
    virtual MultiCopyKeys GetMultiCopyKeys() const = 0;
    virtual const MultiCopyKeys& GetMultiCopyKeysRef() const = 0;
    virtual bool HasSubExplanations() const = 0;
    // Value, role, id, node kind and sub-explanations; keys and data kind are not compared.
    virtual bool Equals(const InputNodeData& other) const = 0;
    virtual bool NotEquals(const InputNodeData& other) const { return !Equals(other); }
    // 1 for a whole input, 2 for one copy.
    virtual int32_t GetDataKind() const = 0;
};

using InputNodeDataPtr = std::shared_ptr<InputNodeData>;

class InputNodeDataImpl : public InputNodeData {
public:
    InputNodeDataImpl() = default;
    InputNodeDataImpl(std::string id, std::string role, ValuePtr value, uint32_t nodeKind, MultiCopyKeys keys,
                      bool subExplanations);

    const std::string& GetID() const override { return mId; }
    ValuePtr GetValue() const override { return mValue; }
    uint32_t GetNodeKind() const override { return mNodeKind; }
    const std::string& GetRole() const override { return mRole; }
    MultiCopyKeys GetMultiCopyKeys() const override { return mKeys; }
    const MultiCopyKeys& GetMultiCopyKeysRef() const override { return mKeys; }
    bool HasSubExplanations() const override { return mSubExplanations; }
    bool Equals(const InputNodeData& other) const override;
    int32_t GetDataKind() const override { return 1; }

    // What a copy's boundary record carries of the input it narrows.
    void SetSharedFields(std::string role, uint32_t nodeKind, bool subExplanations, MultiCopyKeys keys);

private:
    std::string mRole;
    std::string mId;
    ValuePtr mValue;
    uint32_t mNodeKind = 0;
    bool mSubExplanations = false;
    MultiCopyKeys mKeys;
};

// An input under its own id with one copy's value: what a field-by-field InputNodeDataImpl of it
// holds, its texts and levels read from the input instead of copied for every copy of a run.
class InputCopyView : public InputNodeData {
public:
    InputCopyView(InputNodeDataPtr whole, ValuePtr value);

    const std::string& GetID() const override { return mWhole->GetID(); }
    ValuePtr GetValue() const override { return mValue; }
    uint32_t GetNodeKind() const override { return mWhole->GetNodeKind(); }
    const std::string& GetRole() const override { return mWhole->GetRole(); }
    MultiCopyKeys GetMultiCopyKeys() const override { return mWhole->GetMultiCopyKeysRef(); }
    const MultiCopyKeys& GetMultiCopyKeysRef() const override { return mWhole->GetMultiCopyKeysRef(); }
    bool HasSubExplanations() const override { return mWhole->HasSubExplanations(); }
    bool Equals(const InputNodeData& other) const override;
    int32_t GetDataKind() const override { return 1; }

private:
    InputNodeDataPtr mWhole;
    ValuePtr mValue;
};

class MultiCopyInputNodeData : public InputNodeData {
public:
    MultiCopyInputNodeData() = default;
    MultiCopyInputNodeData(std::string copyId, InputNodeDataPtr shared, ValuePtr value);

    const std::string& GetID() const override { return mCopyId; }
    ValuePtr GetValue() const override { return mValue; }
    uint32_t GetNodeKind() const override;
    const std::string& GetRole() const override;
    MultiCopyKeys GetMultiCopyKeys() const override;
    const MultiCopyKeys& GetMultiCopyKeysRef() const override;
    bool HasSubExplanations() const override;
    bool Equals(const InputNodeData& other) const override;
    int32_t GetDataKind() const override { return 2; }

    // The boundary record: copy id, value, then the shared role, node kind, sub-explanations flag and keys.
    // Reading fills the shared data, made first when there is none; a truncated record throws.
    void Write(ISerializerWriter& writer) const;
    void Read(SerializerReader& reader);

private:
    std::string mCopyId;
    InputNodeDataPtr mShared;
    ValuePtr mValue;
};

} // namespace qkn
