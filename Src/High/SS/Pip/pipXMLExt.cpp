// The XML data extractor.
#include "Src/High/SS/Pip/pipXMLExt.h"

#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include <xercesc/util/XMLString.hpp>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imGenVal.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Src/Low/AT/Import/imExpr.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

// Follows a path of names from the parser's current record down the DOM tree and turns the text of
// the element it ends at into a new zccValue. GetValue drives this: plain steps go through Find,
// the repeating step through FindRepeating, which keeps that step's nodes so that the next
// occurrence needs no new search, and Convert makes the value. Both searches read the element list
// that WalkOf holds per parent. A null result alone does not say why: rError, the lookup state and
// TakeUnreadable carry the rest.
static const char kThisFile[] = "Src/High/SS/Pip/pipXMLExt";

namespace {

// Codes for the value layer, not the dataType numbers that Convert receives: an amount comes in as
// 4 and goes out as 14, while 4 in this list is a date.
constexpr uint8_t kBooleanType = 3;
constexpr uint8_t kDateType = 4;
constexpr uint8_t kTextType = 7;
constexpr uint8_t kIntegerType = 10;
constexpr uint8_t kAmountType = 14;

// Takes the caller's __LINE__ so that the error names the place that wanted the value. Null comes
// back together with an error in rError.
std::unique_ptr<zccValue> NewValue(zpError& rError, uint32_t line)
{
    std::unique_ptr<zccValue> value(zimNewValue());
    if (value == nullptr)
        rError = zpCodedError(3, kThisFile, line, "no memory for an extracted value");
    return value;
}

}  // namespace

bool zpipXMLDataExtractor::TakeUnreadable()
{
    const bool unreadable = mUnreadable;
    // GetValue sets this flag but does not reset it, so it outlasts later successful reads until
    // it is taken here.
    mUnreadable = false;
    return unreadable;
}

int32_t zpipXMLDataExtractor::GetProgressPercent() const
{
    // Occurrence 3 of 12 cached nodes gives 25. The empty test also keeps the division from a zero
    // divisor.
    return mCache.empty() ? -1 : int32_t(uint32_t(mOccurrence) * 100 / mCache.size());
}

// The walk is the DOM iterator's (document order, root first, elements by local name, entity references not
// entered) done by hand, once per parent of the current record: each value of a record searches the same few
// parents for another name, and a walk of the DOM per search cost a virtual call per node.
const std::vector<zpipXMLDataExtractor::Walked>& zpipXMLDataExtractor::WalkOf(xercesc::DOMNode* parent)
{
    // The lists hold bare node pointers, good for one record of one document. When either key
    // changes the count goes back to 0, while the vectors stay and lend their memory to the next
    // walks.
    const void* record = mParser != nullptr ? static_cast<const void*>(mParser->GetCurrentRecord()) : nullptr;
    const void* document = mParser != nullptr ? mParser->GetDocumentKey() : nullptr;
    if (record != mWalksRecord || document != mWalksDocument) {
        mWalksUsed = 0;
        mWalksRecord = record;
        mWalksDocument = document;
    }
    for (size_t i = 0; i < mWalksUsed; ++i)
        if (mWalks[i].parent == parent)
            return mWalks[i].elements;
    // A few parents a record (the record and its groups); past that the oldest walk is made again.
    constexpr size_t kParents = 8;
    // The lookup above stops at mWalksUsed, so going back to 0 forgets all eight walks, not just
    // the first.
    if (mWalksUsed == kParents)
        mWalksUsed = 0;
    if (mWalks.size() <= mWalksUsed)
        mWalks.resize(mWalksUsed + 1);
    // The resize above can move the entries, so a returned list may be used only until the next
    // call of WalkOf.
    WalkedParent& walked = mWalks[mWalksUsed++];
    walked.parent = parent;
    walked.elements.clear();
    std::vector<xercesc::DOMNode*>& up = mWalk;
    up.clear();
    xercesc::DOMNode* node = parent;
    for (;;) {
        const short type = node->getNodeType();
        if (type == xercesc::DOMNode::ELEMENT_NODE) {
            const XMLCh* own = node->getLocalName();
            if (own == nullptr)
                own = node->getNodeName();
            // up holds the ancestors from parent down: empty at parent itself, one entry at its
            // children, more below them. Size 1 therefore marks a direct child.
            if (own != nullptr)
                walked.elements.push_back(Walked{std::u16string_view(own), node, up.size() == 1});
        }
        xercesc::DOMNode* child = type != xercesc::DOMNode::ENTITY_REFERENCE_NODE ? node->getFirstChild() : nullptr;
        if (child != nullptr) {
            up.push_back(node);
            node = child;
            continue;
        }
        for (;;) {
            // Tested before the sibling step: with no ancestor left the node is parent itself, and
            // its siblings lie outside the walk.
            if (up.empty())
                return walked.elements;
            if (xercesc::DOMNode* sibling = node->getNextSibling()) {
                node = sibling;
                break;
            }
            node = up.back();
            up.pop_back();
        }
    }
}

xercesc::DOMNode* zpipXMLDataExtractor::Find(xercesc::DOMNode* parent, const zpString& name, uint16_t k,
                                             bool fillCache)
{
    if ((k == 0 && !fillCache) || parent == nullptr)
        return nullptr;
    const std::u16string_view tag(mParser->XmlName(name));
    uint32_t seen = 0;
    for (const Walked& element : WalkOf(parent)) {
        if (element.name != tag)
            continue;
        // A match deeper down, or parent itself bearing the name, ends the search. With the
        // matches child, grandchild, child in document order, k = 2 gives null and a cache fill
        // keeps one node.
        if (!element.child)
            return nullptr;
        if (fillCache)
            mCache.push_back(element.node);
        else if (++seen == k)
            return element.node;
    }
    return nullptr;
}

xercesc::DOMNode* zpipXMLDataExtractor::FindRepeating(xercesc::DOMNode* parent, const zpString& name, uint16_t k)
{
    // The cache serves one parent and name at a time. Another pair takes it over once the cached
    // run is exhausted; until then that pair is answered by a plain Find below and the cache stays
    // as it is.
    const bool mine = mCacheNode == parent && mCacheName == name;
    if (!mCache.empty() && mExhausted && !mine)
        mCache.clear();
    if (mCache.empty()) {
        mCacheNode = parent;
        mCacheName = name;
        mExhausted = 0;
        Find(parent, name, 0, true);
    }
    if (mCacheNode != parent || !(mCacheName == name))
        return Find(parent, name, k, false);
    if (k == 0)
        return nullptr;
    // With 3 nodes cached, occurrence 3 gives the last one and occurrence 4 marks the run
    // exhausted, which frees the cache for another pair.
    if (k > mCache.size()) {
        mExhausted = 1;
        return nullptr;
    }
    mExhausted = 0;
    return mCache[k - 1u];
}

zccValue* zpipXMLDataExtractor::GetValue(zpError& rError, std::vector<zpString>& path, uint32_t dataType,
                                         uint16_t sign)
{
    std::vector<zpString> names;
    names.swap(path);
    // Without as_const the call would choose this same overload and recurse without end.
    return GetValue(rError, std::as_const(names), dataType, sign);
}

zccValue* zpipXMLDataExtractor::GetValue(zpError& rError, const std::vector<zpString>& names, uint32_t dataType,
                                         uint16_t sign)
{
    if (rError.IsError() || mParser == nullptr || names.empty())
        return nullptr;
    // Reset before the record is fetched, so a missing record reads as "no repeat" and not as the
    // outcome of the previous path.
    mState = kNoRepeat;
    xercesc::DOMNode* node = mParser->GetCurrentRecord();
    if (node == nullptr)
        return nullptr;
    const size_t n = names.size();
    // A/B/C repeats at B (index 1), A/B at A, a lone name at itself. Under the one-name rule a
    // lone name other than DISTCODE gets an index the loop never reaches, so its first occurrence
    // is taken and the state stays kNoRepeat.
    size_t repeating = n > 1 ? n - 2 : 0;
    if (n == 1 && mOneNamePath && !(names[0] == "DISTCODE"))
        repeating = n;  // none
    bool found = false;
    try {
        for (size_t i = 0; i < n; ++i) {
            xercesc::DOMNode* next =
                i == repeating ? FindRepeating(node, names[i], mOccurrence) : Find(node, names[i], 1, false);
            found = next != nullptr;
            if (i == repeating)
                mState = found ? kFound : kNotFound;
            // Only a missing repeating step ends the path at once. After any other miss the next
            // name is sought below the same node, and the last step alone decides whether a value
            // was found.
            if (!found && i == repeating)
                return nullptr;
            if (found)
                node = next;
        }
    } catch (...) {
        rError = zpCodedError(kpipErrXml, kThisFile, __LINE__, "the XML walk failed");
        return nullptr;
    }
    if (!found)
        return nullptr;
    // Markup in place of a value: read as empty it would store nothing without a word.
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            // No error is set: the flag is what distinguishes this null from an element that is
            // absent.
            mUnreadable = true;
            return nullptr;
        }
    const zpString text = mParser->GetElementText(rError, node);
    return rError.IsOK() ? Convert(rError, text, dataType, sign) : nullptr;
}

zccValue* zpipXMLDataExtractor::ReadDate(zpError& rError, const zpString& text)
{
    zpDate date;
    // The text must fit mLayout; if it does not, the parse error goes to the caller, whereas an
    // unknown boolean gives null without an error.
    rError = date.Parse(text.GetText(), mLayout);
    if (rError.IsError())
        return nullptr;
    zpString formatted;
    rError = date.Format(formatted, "%m/%d/%Y");
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> value = NewValue(rError, __LINE__);
    if (value == nullptr)
        return nullptr;
    const uint16_t table = zimStringTableUtil::GetInstance().GetCurrentBufferId(rError);
    if (rError.IsOK())
        value->Set(rError, kDateType, date, 0, table);
    return rError.IsOK() ? value.release() : nullptr;
}

zccValue* zpipXMLDataExtractor::Convert(zpError& rError, const zpString& text, uint32_t dataType, uint16_t sign)
{
    switch (dataType) {
    case 1: {
        // The first letter decides, in either case: "Yes" gives 1, "false" gives 0, "maybe" gives
        // null. The cast is needed because toupper is undefined for negative char values.
        const char first = char(std::toupper(static_cast<unsigned char>(text.GetAt(0))));
        const bool on = first == 'T' || first == 'Y' || first == '1';
        if (!on && first != 'F' && first != 'N' && first != '0')
            return nullptr;
        std::unique_ptr<zccValue> value = NewValue(rError, __LINE__);
        if (value != nullptr)
            value->SetData(rError, kBooleanType, on ? 1 : 0, 0, 65535);
        return rError.IsOK() ? value.release() : nullptr;
    }
    case 2:
        // The layout is a member, so it stays in force for dates of type 32 read later through
        // this object.
        mLayout = kPunctYMD;
        return ReadDate(rError, text);
    case 32: return ReadDate(rError, text);
    default: break;
    }
    // The sign applies to integers as well as amounts and is flipped in the text: "12.50" becomes
    // "-12.50" and "-12.50" becomes "12.50". Text values ignore it.
    const bool number = dataType == 4 || dataType == 8;
    std::string plain(text.GetText(), text.GetLength());
    // An empty amount stays empty: its sign is not flipped into a lone "-".
    if (number && sign != 0 && !plain.empty())
        plain = plain[0] == '-' ? plain.substr(1) : "-" + plain;
    const uint16_t table = zimStringTableUtil::GetInstance().GetCurrentBufferId(rError);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> value = NewValue(rError, __LINE__);
    if (value == nullptr)
        return nullptr;
    const uint8_t type = dataType == 4 ? kAmountType : dataType == 8 ? kIntegerType : kTextType;
    // The value layer reads the number; its error, which names the text, is the caller's (the evaluator
    // turns only 9, an amount too large, into a message).
    value->Set(rError, type, plain.c_str(), 0, table);
    // On an error the unique_ptr frees the value; on success ownership passes to the caller.
    return rError.IsOK() ? value.release() : nullptr;
}
