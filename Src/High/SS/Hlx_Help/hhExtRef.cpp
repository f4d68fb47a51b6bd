// The whole of the external references and addresses a routine works out for help.

#include "Src/High/SS/Hlx_Help/hhExtRef.h"

#include <algorithm>

#include "Src/High/CC/CoreIO/ccValue.h"

namespace {

// Stores evaluated values under small numeric keys and finds them again by binary search. ThreeWay
// supplies the ordering for both element types' Compare, which the shared list template uses to
// sort, insert and search. Elements collect in arrival order until the first Find sorts them;
// after that, Add keeps the order. A Find builds a temporary element with the wanted key and no
// value.
template <class T>
int ThreeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

zhhExternalReference::zhhExternalReference(const uint16_t& id, zccValue* value, const uint16_t& index, int16_t flag)
    : mId(id), mValue(value), mIndex(index), mFlag(flag)
{
}

zhhExternalReference::~zhhExternalReference() = default;

int zhhExternalReference::Compare(const zpBase& other) const
{
    // The cast is unchecked, so other must be a zhhExternalReference. The value takes no part in
    // the key.
    const auto& o = static_cast<const zhhExternalReference&>(other);
    if (int c = ThreeWay(mId, o.mId))
        return c;
    if (int c = ThreeWay(mIndex, o.mIndex))
        return c;
    return ThreeWay(mFlag, o.mFlag);
}

zhhExternalAddress::zhhExternalAddress(const uint16_t& id, zccValue* value, uint16_t stateFlags)
    : mId(id), mValue(value), mStateFlags(stateFlags)
{
}

zhhExternalAddress::~zhhExternalAddress() = default;

int zhhExternalAddress::Compare(const zpBase& other) const
{
    return ThreeWay(mId, static_cast<const zhhExternalAddress&>(other).mId);
}

template <class Element>
void zhhSortedOwningList<Element>::Add(Element* element)
{
    std::unique_ptr<Element> owned(element);
    if (!mSorted) {
        mElements.push_back(std::move(owned));
        return;
    }
    // upper_bound places a new element after its equals: adding 5 to 3, 5, 5, 8 puts it at index
    // 3.
    auto at = std::upper_bound(mElements.begin(), mElements.end(), owned,
                               [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
    mElements.insert(at, std::move(owned));
}

template <class Element>
Element* zhhSortedOwningList<Element>::GetAt(uint16_t index) const noexcept
{
    return index < mElements.size() ? mElements[index].get() : nullptr;
}

template <class Element>
void zhhSortedOwningList<Element>::Sort()
{
    // The stable sort keeps equal keys in arrival order, so FindEqual returns the one added first.
    std::stable_sort(mElements.begin(), mElements.end(),
                     [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
    mSorted = true;
}

template <class Element>
Element* zhhSortedOwningList<Element>::FindEqual(const Element& probe)
{
    // Sorting moves positions, so an index used with GetAt before the first look-up may name
    // another element afterwards.
    if (!mSorted)
        Sort();
    auto at = std::lower_bound(mElements.begin(), mElements.end(), probe,
                               [](const auto& a, const Element& key) { return a->Compare(key) < 0; });
    return at != mElements.end() && (*at)->Compare(probe) == 0 ? at->get() : nullptr;
}

// The template's members are defined in this source file, so each element type needs its
// instantiation here.
template class zhhSortedOwningList<zhhExternalReference>;
template class zhhSortedOwningList<zhhExternalAddress>;

zhhExternalReference* zhhExtRefList::Find(const uint16_t& id, const uint16_t& index, int16_t flag)
{
    const zhhExternalReference probe(id, nullptr, index, flag);
    return FindEqual(probe);
}

zhhExternalAddress* zhhExtAddrList::Find(const uint16_t& id)
{
    const zhhExternalAddress probe(id, nullptr, 0);
    return FindEqual(probe);
}
