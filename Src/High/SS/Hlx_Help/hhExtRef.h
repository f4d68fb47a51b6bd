// hhExtRef: the values a pseudo-calc routine worked out for its help text.
//
// The help content names what it needs: external references (a routine's
// variable by id, index and flag) and external addresses (a field address
// the routine holds under an id). The engine evaluates them into these two
// lists; the addressed units and the text block read them while the text is
// built. Both lists own their elements and are sorted by their first look-up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"

class zccValue;

class zhhExternalReference : public zpBase {
public:
    // Takes over value (null allowed).
    zhhExternalReference(const uint16_t& id, zccValue* value, const uint16_t& index, int16_t flag);
    ~zhhExternalReference() override;
    zhhExternalReference(const zhhExternalReference&) = delete;
    zhhExternalReference& operator=(const zhhExternalReference&) = delete;

    uint16_t GetId() const noexcept { return mId; }
    zccValue* GetValue() const noexcept { return mValue.get(); }
    uint16_t GetIndex() const noexcept { return mIndex; }
    int16_t GetFlag() const noexcept { return mFlag; }
    // By id, then index, then flag (signed).
    int Compare(const zpBase& other) const override;

private:
    uint16_t mId;
    std::unique_ptr<zccValue> mValue;
    uint16_t mIndex;
    int16_t mFlag;
};

class zhhExternalAddress : public zpBase {
public:
    // Takes over value (null allowed).
    zhhExternalAddress(const uint16_t& id, zccValue* value, uint16_t stateFlags);
    ~zhhExternalAddress() override;
    zhhExternalAddress(const zhhExternalAddress&) = delete;
    zhhExternalAddress& operator=(const zhhExternalAddress&) = delete;

    uint16_t GetId() const noexcept { return mId; }
    zccValue* GetValue() const noexcept { return mValue.get(); }
    uint16_t GetStateFlags() const noexcept { return mStateFlags; }
    int Compare(const zpBase& other) const override;

private:
    uint16_t mId;
    std::unique_ptr<zccValue> mValue;
    uint16_t mStateFlags;
};

// An owning list kept in its elements' order once it has been looked into.
template <class Element>
class zhhSortedOwningList {
public:
    // Appends, or once sorted inserts in order; takes element over.
    void Add(Element* element);
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mElements.size()); }
    // Null outside the list.
    Element* GetAt(uint16_t index) const noexcept;
    bool IsSorted() const noexcept { return mSorted; }

protected:
    Element* FindEqual(const Element& probe);

private:
    void Sort();

    std::vector<std::unique_ptr<Element>> mElements;
    bool mSorted = false;
};

class zhhExtRefList : public zhhSortedOwningList<zhhExternalReference> {
public:
    // The element with that key, or null.
    zhhExternalReference* Find(const uint16_t& id, const uint16_t& index, int16_t flag);
};

class zhhExtAddrList : public zhhSortedOwningList<zhhExternalAddress> {
public:
    zhhExternalAddress* Find(const uint16_t& id);
};
