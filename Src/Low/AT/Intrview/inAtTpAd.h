// zinAttTopicAddress: a compiled topic address, the element of script values of kind 51.
//
// A kind byte, then by kind: 1 a local reference; 2 an expression whose
// operands are a local reference and an element; 3 and 4 a name; 5, 6 and 7 a
// name and a list of copy-number expressions. Views over the bytes, no copies.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

class zpString;

inline constexpr uint8_t kinTopicAddressValueKind = 51;

class zinAttTopicAddress : public zpcAttElem {
public:
    enum : uint8_t { kRefVar = 1, kRefVarAt = 2, kCurrent = 3, kAncestor = 4, kBelow = 5, kAbsolute = 6, kAbsolute2 = 7 };

    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint8_t GetKind() const { return mData && mAvail ? mData[0] : 0; }
    // Bind the part after the kind byte; error 4 when it passes its block.
    zpError GetLocal(zpcAttLocal& local) const;
    zpError GetExpression(zpcAttExpression& expression) const;
    zpError GetName(zpString& out) const;
    // Kinds 5 to 7; 0 for the others.
    uint16_t GetIndexCount() const;
    bool GetIndex(uint16_t index, zpcAttValue& value) const;

private:
    zctAttVarListPartBase mList{1, 0, 0};
    uint32_t mListAt = 0;  // 0: no list
};

// Sizes at data (the topic address from its kind byte; a counted list of values); kAttElemUnreadable past avail.
uint32_t zinTopicAddressSize(const uint8_t* data, uint32_t avail);
uint32_t zinValueListSize(const uint8_t* data, uint32_t avail);

// Lets script values of kind 51 be measured (idempotent).
void zinRegisterTopicAddressValueKind();
