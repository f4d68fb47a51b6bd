// Importable instances and values.
#include "Src/High/SS/Importables/imInst.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imGenVal.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/AT/Import/imAtImp.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Holds the tree an import fills: instance nodes own their children, value nodes carry one typed
// value. Constructing an instance looks its name up in the factory's index and builds the declared
// children that do not repeat, level by level; repeating ones are added later on request. SetText
// checks a text against the value's type, then stores, adds or joins it and clears the cached
// descriptions up to the root. Children stand in two lists, by position for walking and by name
// for look-up; Insert keeps both in step with the sibling links that the iterators follow.
static const char kThisFile[] = "imInst.cpp";

// The least growth of a child list once its declared children are in.
static constexpr size_t kChildStep = 4;

namespace {

// The text of one description: the parts of the first that applies, joined.
void EvaluateDescription(zpError& rError, zimExpressionEvaluator& evaluator,
                         const zimAttImportableDescription& description, bool& applies, zpString& out)
{
    // The parts are appended to out, so the caller clears it first. applies tells a description
    // whose condition failed from one that applies but yields no text; after an error neither
    // result counts.
    applies = false;
    if (rError.IsError())
        return;
    if (description.HasCondition()) {
        const zimAttExpression* condition = description.GetCondition();
        // A condition that is announced but cannot be fetched counts as not met.
        if (condition == nullptr || !evaluator.EvaluateCondition(rError, *condition))
            return;
    }
    applies = true;
    zimAttExpressionWrapper part;
    // GetInOrder gets the same place on each pass, so it has to live outside the loop.
    uint32_t place = 0;
    for (uint16_t i = 0; rError.IsOK() && i < description.GetParts().GetCount(); ++i) {
        rError = description.GetParts().GetInOrder(i, part, place);
        if (rError.IsError())
            return;
        // The evaluator's result is owned here. A part without a value adds nothing and the
        // remaining parts are still joined.
        std::unique_ptr<zccValue> value(evaluator.EvaluateWrapper(rError, part));
        if (value == nullptr)
            continue;
        zpString text;
        value->GetText(rError, text, 1);
        if (rError.IsOK())
            rError = out.Append(text);
    }
}

// A decimal number as strtod reads it, without hex, infinities or NaN: blanks, sign, digits, point, exponent.
bool IsDecimalNumber(const char* p, bool allowFraction)
{
    // Leading blanks are skipped but trailing ones are not: " 12" passes, while "12 " fails the
    // end test at the bottom.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    // Digits on both sides of the point share this count, so ".5" and "5." pass as fractions and
    // "." alone does not.
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        ++digits;
    }
    if (allowFraction) {
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                ++p;
                ++digits;
            }
        }
        if (digits > 0 && (*p == 'e' || *p == 'E')) {
            const char* e = p + 1;
            if (*e == '+' || *e == '-')
                ++e;
            // An exponent is consumed only when a digit follows. For "1e" p stays on the "e" and
            // the end test rejects the text; "1e3" and "1e-3" pass.
            if (std::isdigit(static_cast<unsigned char>(*e))) {
                while (std::isdigit(static_cast<unsigned char>(*e)))
                    ++e;
                p = e;
            }
        }
    }
    return digits > 0 && *p == '\0';
}

// Commas are dropped wherever they stand, without checking that they group thousands: "1,234.50"
// and "12,34.50" both become "1234.50".
std::string WithoutCommas(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != ',')
            out.push_back(*p);
    return out;
}

// Index of the last "^" that no backslash escapes; npos when none.
size_t LastSeparator(const std::string& text)
{
    // i-- > 0 tests before it decrements, so index 0 is examined and an empty text ends at once.
    // In "A^B\^C" the second "^" is escaped and the result is 1.
    for (size_t i = text.size(); i-- > 0;)
        if (text[i] == '^' && (i == 0 || text[i - 1] != '\\'))
            return i;
    return std::string::npos;
}

// Removes the backslash before a "^" and leaves other backslashes alone: "A\^B" becomes "A^B",
// "A\B" stays. It runs after the split at LastSeparator, which still needs the backslashes.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '^'))
            out.push_back(text[i]);
    return out;
}

}  // namespace

// ------------------------------------------------------------ base

zimImportableOrValueBase::zimImportableOrValueBase(zimImportableFactory* factory, zimImportableInstance* parent,
                                                   zimUniqueInstanceTag* tag)
    : mFactory(factory), mParent(parent), mTag(tag)
{
}

zimImportableOrValueBase::~zimImportableOrValueBase() = default;

// The static_casts between node kinds in this code rest on this test of the class ID.
bool zimImportableOrValueBase::IsValue() const { return GetClassID() == zimImportableValue::kClassID; }

// Takes the tag over and deletes the one held before.
void zimImportableOrValueBase::SetTag(zimUniqueInstanceTag* tag) { mTag.reset(tag); }

// Counts the parents, so the root has depth 0 and its children depth 1.
uint16_t zimImportableOrValueBase::GetDepth() const
{
    uint16_t depth = 0;
    for (const zimImportableInstance* at = mParent; at != nullptr; at = at->mParent)
        ++depth;
    return depth;
}

bool zimImportableOrValueBase::IsAncestor(const zimImportableOrValueBase* node) const
{
    for (const zimImportableInstance* at = mParent; at != nullptr; at = at->mParent)
        if (at == node)
            return true;
    return false;
}

// n counts down from the root: 0 is the root and GetDepth() is the node itself; a larger n gives
// null. At depth 3, n = 1 climbs two steps and ends at the root's child.
const zimImportableOrValueBase* zimImportableOrValueBase::GetAncestor(uint16_t n) const
{
    const uint16_t depth = GetDepth();
    if (n > depth)
        return nullptr;
    const zimImportableOrValueBase* at = this;
    for (uint16_t i = depth; i > n; --i)
        at = at->mParent;
    return at;
}

void zimImportableOrValueBase::GetAncestorName(uint16_t n, zpString& out) const
{
    const zimImportableOrValueBase* at = GetAncestor(n);
    if (at != nullptr)
        out = at->mName;
    else
        out.Clear();
}

bool zimImportableOrValueBase::IsAncestorRepeating(uint16_t n) const
{
    const zimImportableOrValueBase* at = GetAncestor(n);
    return at != nullptr && at->mRepeating != 0;
}

// Sibling order is the declared position first, then the sequence, so occurrences of one
// declaration stand together in the order they were made.
int zimImportableOrValueBase::CompareOrder(const zimImportableOrValueBase& other) const
{
    if (mPosition != other.mPosition)
        return mPosition < other.mPosition ? -1 : 1;
    if (mSequence != other.mSequence)
        return mSequence < other.mSequence ? -1 : 1;
    return 0;
}

int zimImportableOrValueBase::CompareName(const zimImportableOrValueBase& other) const
{
    // Both names are texts: compared as texts without asking what the other is.
    const int order = mName.Compare(other.mName.GetText());
    const int byName = order < 0 ? -1 : (order > 0 ? 1 : 0);
    if (byName != 0)
        return byName;
    // Under one name an untagged node sorts before the tagged ones, and two untagged nodes are
    // equal. The name has to stay the first key, because FindChild and FindOnlyChildNamed search
    // the sorted list by name alone.
    if (mTag == nullptr || other.mTag == nullptr)
        return mTag == nullptr ? (other.mTag == nullptr ? 0 : -1) : 1;
    return mTag->Compare(*other.mTag);
}

// One more than the highest sequence among the parent's present children, whatever their names; 1
// for the first child or without a parent. It is called while the new node is not yet in the list,
// so the node does not count itself.
uint16_t zimImportableOrValueBase::NextSequence() const
{
    uint16_t highest = 0;
    if (mParent != nullptr)
        for (uint16_t i = 0; i < mParent->GetChildCount(); ++i)
            highest = std::max(highest, mParent->GetChild(i)->mSequence);
    return uint16_t(highest + 1);
}

// Scope is judged relative to root. Mode 1 takes a node and what lies beneath it out; mode 2 lets
// only the first sibling of a name through.
bool zimImportableOrValueBase::IsInScope(const zimImportableOrValueBase* root, uint16_t level) const
{
    if (mScopeMode == 1)
        return false;
    // below is the number of steps down from root, 0 for root itself. With level 2, root and its
    // children pass and its grandchildren do not; level 0 sets no limit.
    uint16_t below = 0;
    for (const zimImportableOrValueBase* at = this; at != nullptr && at != root; at = at->mParent)
        ++below;
    if (level != 0 && below >= level)
        return false;
    // Only earlier siblings are looked at, so the first of a name finds no match and passes, while
    // later ones are out.
    if (mScopeMode == 2)
        for (const zimImportableOrValueBase* at = mPrevious; at != nullptr; at = at->mPrevious)
            if (at->mName == mName)
                return false;
    if (this == root || mParent == root)
        return true;
    // Only nodes strictly between this one and root are asked; root's own mode does not hide what
    // lies below it, so a walk can start at a mode 1 node.
    for (const zimImportableOrValueBase* at = mParent; at != nullptr && at != root; at = at->mParent)
        if (at->mScopeMode == 1)
            return false;
    return true;
}

// ------------------------------------------------------------ value

zimImportableValue::zimImportableValue(zpError& rError, zimImportableFactory* factory, zimImportableInstance* parent,
                                       const char* name, zimUniqueInstanceTag* tag)
    : zimImportableOrValueBase(factory, parent, tag)
{
    // A failed look-up is reported through rError and leaves a node that has its name but no type;
    // AddChild then discards it.
    Initialise(rError, name != nullptr ? name : "");
}

// g++ 12 takes a destroying delete for the partner of no allocation function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
zimImportableValue::~zimImportableValue() { SetValue(nullptr); }
#pragma GCC diagnostic pop

// A destroying delete runs the destructor itself, which lets a unique_ptr own both kinds of value.
// Those in the parent's mValueBlock are only destroyed, as their memory belongs to the block; the
// others are freed too.
void zimImportableValue::operator delete(zimImportableValue* value, std::destroying_delete_t)
{
    // Read before the destructor runs, because the member may not be read afterwards.
    const bool inBlock = value->mInBlock;
    value->~zimImportableValue();
    if (!inBlock)
        ::operator delete(value);
}

// Takes value over and deletes the one held, so value must not be the pointer already stored. Null
// empties the node. Cached descriptions are not touched here; SetText invalidates them itself.
void zimImportableValue::SetValue(zccValue* value)
{
    delete mValue;
    mValue = value;
}

void zimImportableValue::Initialise(zpError& rError, const char* name)
{
    zimImportableIndex::ValueFacts facts;
    if (rError.IsError() || mFactory == nullptr || mParent == nullptr ||
        !mFactory->GetImportableIndex().GetValueFacts(rError, mParent->GetName().GetText(), name, facts)) {
        // The node keeps the name asked for even when it fails. An error already present is left
        // as it is; otherwise kimErrNoValue is set, the code AddValue treats as an undeclared name
        // to skip.
        mName = name;
        if (rError.IsOK())
            rError = zpCodedError(kimErrNoValue, kThisFile, __LINE__, "the importable declares no such value");
        return;
    }
    // The facts' name is the one asked for, in a block every value of that name shares.
    mName = facts.name;
    mRepeating = facts.repeating;
    mScopeMode = facts.scopeMode;
    mPosition = facts.position;
    mSequence = NextSequence();
    mType = facts.flags;
    mIdentifying = facts.identifying;
    mDescribed = facts.described;
}

// Looks the value up under its parent's name, so a node without a parent or factory has no
// declaration to find.
bool zimImportableValue::FindDeclaration(zpError& rError, zimAttImportableValue& declaration,
                                         uint16_t& position) const
{
    if (rError.IsError() || mFactory == nullptr || mParent == nullptr)
        return false;
    return mFactory->GetImportableIndex().GetValue(rError, mParent->GetName().GetText(), mName.GetText(),
                                                   declaration, position);
}

// typeFlag must equal exactly one of the flags below; anything else, a combination of flags
// included, fails.
bool zimImportableValue::Validate(const char* text, uint32_t typeFlag)
{
    if (text == nullptr)
        text = "";
    switch (typeFlag) {
    case kimFlagBoolean:
        return std::strcmp(text, "X") == 0 || std::strcmp(text, "1") == 0 || std::strcmp(text, "0") == 0 ||
               *text == '\0';
    case kimFlagDate:
    case kimFlagDate2: {
        // The trimmed copy serves only to let a blank date pass; the date check gets the text as
        // given.
        zpString trimmed(text);
        trimmed.TrimLeft();
        trimmed.TrimRight();
        if (trimmed.IsEmpty())
            return true;
        zpError check(0);
        InputFormat_t layout = kPunctMDY;
        return zccValue::IsDateText(check, text, 4, layout, 0);
    }
    // An amount may have a fraction and an exponent, an integer neither: "1,200.5" passes here and
    // fails as an integer, as does "12.0".
    case kimFlagAmount: return IsDecimalNumber(WithoutCommas(text).c_str(), true);
    case kimFlagInteger: return IsDecimalNumber(WithoutCommas(text).c_str(), false);
    case kimFlagText: return true;
    default: return false;
    }
}

void zimImportableValue::ReportBadText(zpError& rError, const char* text)
{
    // The description is evaluated with an error of its own, so that a failure there still lets
    // the bad text reach the log, with whatever target text there is.
    zpError quiet(0);
    zpString target;
    GetDisplayText(quiet, target);
    if (mFactory != nullptr) {
        // A failure to log reaches the caller only when rError holds nothing yet, so it never
        // hides an earlier error.
        zpError logged(0);
        mFactory->GetErrorLog().AddValueError(logged, text, target.GetText());
        if (logged.IsError() && rError.IsOK())
            rError = logged;
    }
}

// replace decides what happens to a value already held: non-zero overwrites it; 0 adds amounts and
// integers, joins texts and keeps the first of the other types.
void zimImportableValue::SetText(zpError& rError, const char* text, uint16_t replace)
{
    if (rError.IsError())
        return;
    // An empty text clears the value when replacing. Otherwise it changes nothing, so an empty
    // source field does not wipe what an earlier one brought.
    if (text == nullptr || *text == '\0') {
        if (replace != 0) {
            SetValue(nullptr);
            if (mParent != nullptr)
                mParent->InvalidateDescriptions();
        }
        return;
    }
    if (!Validate(text, mType)) {
        ReportBadText(rError, text);
        // If logging the bad text failed, that error is already in rError and is kept instead of
        // this one.
        if (rError.IsOK())
            rError = zpCodedError(kimErrValueText, kThisFile, __LINE__, "an import text does not suit its value");
        return;
    }
    const uint16_t table = zimStringTableUtil::GetInstance().GetCurrentBufferId(rError);
    if (rError.IsError())
        return;
    // Amounts reach the value layer as their text: the commas go, nothing else changes.
    // Only a text that has commas to lose is copied.
    const bool numeric = mType == kimFlagAmount || mType == kimFlagInteger;
    const bool commas = numeric && std::strchr(text, ',') != nullptr;
    const std::string plain = commas ? WithoutCommas(text) : std::string();
    // given may point into plain, so plain has to live until Set has taken the text.
    const char* given = commas ? plain.c_str() : text;
    std::unique_ptr<zccValue> value(zimNewValue());
    if (value == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an imported value");
        return;
    }
    value->Set(rError, uint8_t(zimValueTypeFromFlags(mType)), given, 0, table);
    // Code 9 is handled as a text the value layer refuses although Validate let it pass. It is
    // logged like any bad text, then put back so the caller sees 9 whatever the logging did.
    if (rError.GetCode() == 9) {
        zpError kept = rError;
        rError = 0;
        ReportBadText(rError, text);
        rError = kept;
        return;
    }
    if (rError.IsError())
        return;
    // Holding "1,200" and given "300" without replace, an amount becomes 1500. The sum or joined
    // text is a new value, so SetValue can delete the old one.
    if (mValue != nullptr && replace == 0) {
        zccValue* combined = nullptr;
        if (mType == kimFlagAmount || mType == kimFlagInteger)
            combined = zimAddValues(rError, mValue, value.get());
        else if (mType == kimFlagText)
            combined = zimJoinTexts(rError, mValue, value.get());
        if (rError.IsError()) {
            delete combined;
            return;
        }
        // For a boolean or a date combined stays null: the first value remains and the new one is
        // freed with its unique_ptr.
        if (combined != nullptr)
            SetValue(combined);
    } else {
        SetValue(value.release());
    }
    if (mParent != nullptr)
        mParent->InvalidateDescriptions();
}

// A value node that holds nothing gives an empty text, also for a boolean; "No" means a value is
// there and is neither "1" nor "X".
void zimImportableValue::GetText(zpError& rError, zpString& text) const
{
    text.Clear();
    if (rError.IsError() || mValue == nullptr)
        return;
    mValue->GetText(rError, text, 1);
    if (rError.IsOK() && mType == kimFlagBoolean)
        text = (text == "1" || text == "X") ? "Yes" : "No";
}

void zimImportableValue::GetDisplayText(zpError& rError, zpString& text)
{
    text.Clear();
    // Every field write asks for the text; most declarations describe nothing.
    if (!mDescribed)
        return;
    zimAttImportableValue declaration;
    uint16_t position = 0;
    if (!FindDeclaration(rError, declaration, position))
        return;
    zimExpressionEvaluator evaluator(mFactory);
    // The description's expressions are evaluated against the parent instance, where this value's
    // siblings are.
    evaluator.SetInstance(mParent);
    bool applies = false;
    EvaluateDescription(rError, evaluator, declaration.GetDescription(), applies, text);
}

// A value node that holds nothing is out of scope, so a scoped walk passes over empty fields.
bool zimImportableValue::IsInScope(const zimImportableOrValueBase* root, uint16_t level) const
{
    return mValue != nullptr && zimImportableOrValueBase::IsInScope(root, level);
}

// ------------------------------------------------------------ instance

zimImportableInstance::zimImportableInstance(zpError& rError, zimImportableFactory* factory,
                                             zimImportableInstance* parent, const char* name,
                                             zimUniqueInstanceTag* tag, uint16_t usesAccrualBasis)
    : zimImportableOrValueBase(factory, parent, tag), mUsesAccrualBasis(usesAccrualBasis)
{
    Initialise(rError, name != nullptr ? name : "");
}

// mByName points at nodes that mChildren owns, so it goes first. The children are cleared here, in
// the destructor body, because some of them live in mValueBlock, which must still exist while they
// are destroyed.
zimImportableInstance::~zimImportableInstance()
{
    mByName.clear();
    mChildren.clear();
}

// Runs inside the constructor and recurses: each child instance made at the end initialises its
// own children before it is inserted here.
void zimImportableInstance::Initialise(zpError& rError, const char* name)
{
    if (rError.IsError()) {
        mName = name;
        return;
    }
    if (mFactory == nullptr) {
        mName = name;
        rError = zpCodedError(kimErrNoImportable, kThisFile, __LINE__, "an importable instance needs its factory");
        return;
    }
    // The children are kept apart from the declaration: a child's own look-up may rebind it.
    zimImportableIndex::ChildDeclarations children;
    {
        zimImportableIndex::ImportableFacts declaration;
        zimImportableIndex& index = mFactory->GetImportableIndex();
        index.GetImportableFacts(rError, name, declaration);
        if (rError.IsError()) {
            mName = name;
            return;
        }
        // The name asked for, in the block every instance of that name shares.
        mName = declaration.name;
        // AddInstance skips this error code as an undeclared name, so an importable asked for
        // under the wrong parent yields null and no error.
        if (mParent != nullptr && declaration.parentName != mParent->GetName()) {
            rError = zpCodedError(kimErrNoImportable, kThisFile, __LINE__,
                                  "the importable is declared under another parent");
            return;
        }
        mSecondValue = declaration.secondValue;
        // A root counts as repeating and takes position 0, whatever its declaration says.
        mRepeating = mParent == nullptr ? 1 : declaration.repeating;
        mScopeMode = declaration.scopeMode;
        mPosition = mParent == nullptr ? 0 : declaration.position;
        mSequence = NextSequence();
        mMaxTextLength = declaration.maxTextLength;
        children = index.GetChildDeclarations(rError, mName.GetText());
        if (rError.IsError())
            return;
    }
    // Room for the children made now, so that adding them reallocates nothing.
    size_t made = 0;
    size_t values = 0;
    size_t required = 0;
    // Children that do not repeat are made now; required names are counted for repeating values
    // too. A plain value, a repeating required value and a plain instance give made 2, values 1,
    // required 1.
    for (const zimImportableIndex::ChildDeclaration& child : *children) {
        const bool value = child.kind == zimAttImportableOrValueWrapper::kValue;
        made += child.repeating == 0;
        values += child.repeating == 0 && value;
        required += value && child.required;
    }
    try {
        mChildren.reserve(made);
        mByName.reserve(made);
        // One slot for each value made below. The block is not resized later, as the values are
        // built in place and both child lists point into it.
        if (values != 0)
            mValueBlock.reset(new ValueSlot[values]);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable node");
        return;
    }
    size_t slot = 0;
    for (const zimImportableIndex::ChildDeclaration& child : *children) {
        // An error from making one child stops the loop here, before the next.
        if (rError.IsError())
            return;
        if (child.kind == zimAttImportableOrValueWrapper::kValue) {
            // Uses the same test as the count above, so slot stays below values. A slot is used up
            // even when its value is skipped.
            if (child.repeating == 0)
                AddDeclaredValue(rError, child.name.GetText(), mValueBlock[slot++]);
            if (child.required) {
                // The list is created at the first required value; a null mRequired therefore
                // means that nothing is required.
                if (mRequired == nullptr) {
                    mRequired.reset(new (std::nothrow) std::vector<zpString>);
                    if (mRequired != nullptr)
                        mRequired->reserve(required);
                }
                if (mRequired == nullptr) {
                    rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the required values");
                    return;
                }
                mRequired->emplace_back(child.name);
            }
        } else if (child.repeating == 0) {
            AddInstance(rError, child.name.GetText(), nullptr);
        }
    }
}

// Expects spare capacity in both lists, which AddChild has reserved. upper_bound puts the node
// after its equals, so earlier nodes keep their order.
void zimImportableInstance::Insert(std::unique_ptr<zimImportableOrValueBase> child)
{
    zimImportableOrValueBase* node = child.get();
    auto order = std::upper_bound(mChildren.begin(), mChildren.end(), node,
                                  [](const zimImportableOrValueBase* a, const std::unique_ptr<zimImportableOrValueBase>& b) {
                                      return a->CompareOrder(*b) < 0;
                                  });
    // Taken before the insertion, which makes order unusable; LinkSiblings needs the place
    // afterwards.
    const auto index = uint16_t(order - mChildren.begin());
    auto named = std::upper_bound(mByName.begin(), mByName.end(), node,
                                  [](const zimImportableOrValueBase* a, const zimImportableOrValueBase* b) {
                                      return a->CompareName(*b) < 0;
                                  });
    mByName.insert(named, node);
    mChildren.insert(order, std::move(child));
    LinkSiblings(index);
    InvalidateDescriptions();
}

// Shared path of the Add methods: make builds the node, undeclared is the error code that means
// "no such name". The tag is taken over in every case: deleted here on an earlier error, otherwise
// owned by the node from its construction on. Returns null whenever nothing was added.
template <class Node, class Make>
Node* zimImportableInstance::AddChild(zpError& rError, zimUniqueInstanceTag* tag, Error_t_t undeclared, Make make)
{
    if (rError.IsError()) {
        delete tag;
        return nullptr;
    }
    try {
        std::unique_ptr<Node> child(make());
        // An undeclared name is skipped without a word.
        if (rError.GetCode() == undeclared) {
            rError = 0;
            return nullptr;
        }
        if (rError.IsError())
            return nullptr;
        Node* added = child.get();
        // Both lists get their room first, so that inserting into them cannot fail half-way;
        // past the declared children they grow by a step of an eighth, at least 4.
        if (mChildren.size() == mChildren.capacity())
            mChildren.reserve(mChildren.size() + std::max<size_t>(kChildStep, mChildren.size() / 8));
        // With 16 children the step is max(4, 2) = 4, with 80 it is max(4, 10) = 10.
        if (mByName.size() == mByName.capacity())
            mByName.reserve(mByName.size() + std::max<size_t>(kChildStep, mByName.size() / 8));
        Insert(std::move(child));
        return added;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable node");
        return nullptr;
    }
}

zimImportableInstance* zimImportableInstance::AddInstance(zpError& rError, const char* name,
                                                          zimUniqueInstanceTag* tag)
{
    return AddChild<zimImportableInstance>(rError, tag, kimErrNoImportable, [&] {
        return new zimImportableInstance(rError, mFactory, this, name, tag, mUsesAccrualBasis);
    });
}

zimImportableValue* zimImportableInstance::AddValue(zpError& rError, const char* name, zimUniqueInstanceTag* tag)
{
    return AddChild<zimImportableValue>(rError, tag, kimErrNoValue,
                                        [&] { return new zimImportableValue(rError, mFactory, this, name, tag); });
}

// Builds the value inside a slot of mValueBlock instead of on the heap. mInBlock must be set
// before the pointer reaches a unique_ptr, since operator delete reads it to decide whether to
// free the memory.
zimImportableValue* zimImportableInstance::AddDeclaredValue(zpError& rError, const char* name, ValueSlot& slot)
{
    return AddChild<zimImportableValue>(rError, nullptr, kimErrNoValue, [&] {
        auto* value = new (slot.bytes) zimImportableValue(rError, mFactory, this, name, nullptr);
        value->mInBlock = true;
        return value;
    });
}

// Takes the tag over in both cases. Without a tag a repeating child is not matched, so each such
// call adds a further occurrence.
zimImportableInstance* zimImportableInstance::GetOrAddInstance(zpError& rError, const char* name,
                                                               zimUniqueInstanceTag* tag)
{
    if (zimImportableOrValueBase* found = FindChild(name, tag, false)) {
        delete tag;
        return static_cast<zimImportableInstance*>(found);
    }
    return AddInstance(rError, name, tag);
}

zimImportableValue* zimImportableInstance::GetOrAddValue(zpError& rError, const char* name,
                                                         zimUniqueInstanceTag* tag)
{
    if (zimImportableOrValueBase* found = FindChild(name, tag, true)) {
        delete tag;
        return static_cast<zimImportableValue*>(found);
    }
    return AddValue(rError, name, tag);
}

// The name search finds the first of a run of equal names, and the run is scanned for kind and
// tag. With a tag only an equal tag matches; without one only a child that does not repeat.
zimImportableOrValueBase* zimImportableInstance::FindChild(const char* name, const zimUniqueInstanceTag* tag,
                                                           bool wantValue) const
{
    if (name == nullptr)
        return nullptr;
    auto at = std::lower_bound(mByName.begin(), mByName.end(), name,
                               [](const zimImportableOrValueBase* a, const char* key) {
                                   return a->GetName().Compare(key) < 0;
                               });
    for (; at != mByName.end() && (*at)->GetName().Compare(name) == 0; ++at) {
        const zimImportableOrValueBase* child = *at;
        if (child->IsValue() != wantValue)
            continue;
        if (tag != nullptr ? child->GetTag() != nullptr && child->GetTag()->IsEqual(*tag)
                           : child->GetRepeating() == 0)
            return *at;
    }
    return nullptr;
}

zimImportableOrValueBase* zimImportableInstance::FindOnlyChildNamed(const char* name, bool& several) const
{
    several = false;
    if (name == nullptr)
        return nullptr;
    auto at = std::lower_bound(mByName.begin(), mByName.end(), name,
                               [](const zimImportableOrValueBase* a, const char* key) {
                                   return a->GetName().Compare(key) < 0;
                               });
    if (at == mByName.end() || (*at)->GetName().Compare(name) != 0)
        return nullptr;
    // Equal names are neighbours in mByName, so one look at the next entry settles it. Values and
    // instances of the same name both count, and several tells "more than one" from "none", which
    // are both null.
    several = at + 1 != mByName.end() && (*(at + 1))->GetName().Compare(name) == 0;
    return several ? nullptr : *at;
}

// Called once the node is in place; it also redirects both neighbours, so the chain stays whole
// wherever the insertion happened.
void zimImportableInstance::LinkSiblings(uint16_t index)
{
    if (index >= mChildren.size())
        return;
    zimImportableOrValueBase* node = mChildren[index].get();
    node->mPrevious = index > 0 ? mChildren[index - 1].get() : nullptr;
    node->mNext = index + 1u < mChildren.size() ? mChildren[index + 1].get() : nullptr;
    if (node->mPrevious != nullptr)
        node->mPrevious->mNext = node;
    if (node->mNext != nullptr)
        node->mNext->mPrevious = node;
}

bool zimImportableInstance::HasValue(bool recursive) const
{
    for (const auto& child : mChildren) {
        if (child->IsValue()) {
            if (static_cast<const zimImportableValue&>(*child).GetValue() != nullptr)
                return true;
        } else if (recursive && static_cast<const zimImportableInstance&>(*child).HasValue(true)) {
            return true;
        }
    }
    return false;
}

// Counts value nodes that hold a value, not the nodes themselves; without recursive the child
// instances are ignored.
uint16_t zimImportableInstance::CountValues(bool recursive) const
{
    uint16_t count = 0;
    for (const auto& child : mChildren) {
        if (child->IsValue())
            count = uint16_t(count + (static_cast<const zimImportableValue&>(*child).GetValue() != nullptr));
        else if (recursive)
            count = uint16_t(count + static_cast<const zimImportableInstance&>(*child).CountValues(true));
    }
    return count;
}

zimImportableOrValueBase* zimImportableInstance::FindValueByName(const char* name, uint16_t occurrence) const
{
    for (const auto& child : mChildren)
        if (child->GetName() == name && occurrence-- == 0)
            return child.get();
    return nullptr;
}

// Searches depth first in sibling order and returns the first node declared as identifying,
// whether or not it holds a value.
zimImportableValue* zimImportableInstance::FindIdentifyingValue() const
{
    for (const auto& child : mChildren) {
        if (child->IsValue()) {
            auto* value = static_cast<zimImportableValue*>(child.get());
            if (value->IsIdentifying())
                return value;
        } else if (zimImportableValue* below = static_cast<zimImportableInstance&>(*child).FindIdentifyingValue()) {
            return below;
        }
    }
    return nullptr;
}

// A required name is met when at least one child of that name holds a value, so a repeating value
// needs just one filled occurrence. The child instances present are then checked the same way.
bool zimImportableInstance::IsMissingRequiredValue() const
{
    if (mRequired != nullptr)
        for (const zpString& name : *mRequired) {
            bool held = false;
            for (const auto& child : mChildren)
                if (child->IsValue() && child->GetName() == name &&
                    static_cast<const zimImportableValue&>(*child).GetValue() != nullptr)
                    held = true;
            if (!held)
                return true;
        }
    for (const auto& child : mChildren)
        if (!child->IsValue() && static_cast<const zimImportableInstance&>(*child).IsMissingRequiredValue())
            return true;
    return false;
}

// Goes up to the root, because an ancestor's description may be built from values further down.
void zimImportableInstance::InvalidateDescriptions()
{
    for (zimImportableInstance* at = this; at != nullptr; at = at->mParent) {
        at->mShort.Clear();
        at->mLong.Clear();
        at->mDescriptionsValid = 0;
    }
}

// The search starts at the parent, so the node's own state is not considered.
zimImportableInstance* zimImportableInstance::FindStateAncestor() const
{
    for (zimImportableInstance* at = mParent; at != nullptr; at = at->mParent)
        if (at->mImportState != 0)
            return at;
    return nullptr;
}

// Evaluates the text on the first call and serves the cached pair until InvalidateDescriptions
// runs. An error leaves the cache marked invalid, so the next call tries again.
void zimImportableInstance::GetDescription(zpError& rError, zpString& shortText, zpString& longText)
{
    if (rError.IsError())
        return;
    if (!mDescriptionsValid) {
        zpString text;
        {
            zimAttImportable declaration;
            mFactory->GetImportableIndex().GetImportable(rError, mName.GetText(), declaration);
            if (rError.IsError())
                return;
            zimExpressionEvaluator evaluator(mFactory);
            evaluator.SetInstance(this);
            zimAttImportableDescription description;
            const zctAttVarListPartBase& list = declaration.GetDescriptions();
            uint32_t place = 0;
            for (uint16_t i = 0; i < list.GetCount(); ++i) {
                rError = list.GetInOrder(i, description, place);
                if (rError.IsError())
                    return;
                bool applies = false;
                // Emptied for each candidate. The first description that applies ends the loop;
                // when none does, both texts are empty and are still cached.
                text.Clear();
                EvaluateDescription(rError, evaluator, description, applies, text);
                if (rError.IsError())
                    return;
                if (applies)
                    break;
            }
        }
        const std::string all = text.GetText();
        const size_t split = LastSeparator(all);
        // "Wages^Box 1" gives the short text "Wages" and the long text "Box 1". Without a
        // separator split is npos, so substr(0, npos) takes the whole text as the short one and
        // the long one stays empty.
        rError = mShort.Assign(Unescaped(all.substr(0, split)));
        if (rError.IsOK())
            rError = mLong.Assign(split == std::string::npos ? std::string() : Unescaped(all.substr(split + 1)));
        if (rError.IsError())
            return;
        mDescriptionsValid = 1;
    }
    shortText = mShort;
    longText = mLong;
}

void zimImportableInstance::GetDisplayText(zpError& rError, zpString& text)
{
    text.Clear();
    zpString shortText, longText;
    GetDescription(rError, shortText, longText);
    if (rError.IsError())
        return;
    std::string all = shortText.GetText();
    if (!longText.IsEmpty())
        all += std::string(" ") + longText.GetText();
    // A limit of 0 means no limit. With 8, "Wages Box 1" is cut to "Wages Bo"; the joining blank
    // counts.
    if (mMaxTextLength != 0 && all.size() > mMaxTextLength)
        all.resize(mMaxTextLength);
    rError = text.Assign(all);
}

// ------------------------------------------------------------ walks

uint16_t zimImportableOrValueIterator::sLevel = 0;

// Parent before children: first the node's first child, else the next sibling of the node or of
// its nearest ancestor that has one. The climb stops at root, so root's own siblings are never
// entered.
zimImportableOrValueBase* zimImportableOrValueIterator::Following(const zimImportableOrValueBase* root,
                                                                  zimImportableOrValueBase* node)
{
    if (node == nullptr)
        return nullptr;
    if (!node->IsValue()) {
        auto* instance = static_cast<zimImportableInstance*>(node);
        if (instance->GetChildCount() > 0)
            return instance->GetChild(0);
    }
    for (zimImportableOrValueBase* at = node; at != nullptr && at != root; at = at->GetParent())
        if (at->GetNextSibling() != nullptr)
            return at->GetNextSibling();
    return nullptr;
}

bool zimImportableOrValueIterator::Passes(const zimImportableOrValueBase* node) const
{
    // sLevel is static, so one level limit applies to every scoped walk at the same time.
    return !mScoped || node->IsInScope(mRoot, sLevel);
}

zimImportableOrValueBase* zimImportableOrValueIterator::First()
{
    mCurrent = mRoot;
    // Even when root does not pass, the walk goes on into its children, because Following moves
    // through nodes whether they pass or not.
    if (mCurrent != nullptr && !Passes(mCurrent))
        return Next();
    return mCurrent;
}

zimImportableOrValueBase* zimImportableOrValueIterator::Next()
{
    // Once the end is reached mCurrent is null, and further calls keep returning null.
    do
        mCurrent = Following(mRoot, mCurrent);
    while (mCurrent != nullptr && !Passes(mCurrent));
    return mCurrent;
}

bool zimImportableInstanceIterator::Passes(const zimImportableInstance* instance) const
{
    // Only mode 1 filters, letting through instances that report themselves mapped; any other mode
    // passes each instance.
    return mMode != 1 || const_cast<zimImportableInstance*>(instance)->IsMapped();
}

zimImportableInstance* zimImportableInstanceIterator::First()
{
    // The inner walk is set on the root directly, not through its First(), so the root is judged
    // by this iterator's Passes alone and the next step starts below it.
    mNodes.mCurrent = mRoot;
    mCurrent = mRoot;
    if (mRoot != nullptr && Passes(mRoot))
        return mRoot;
    return Next();
}

zimImportableInstance* zimImportableInstanceIterator::Next()
{
    if (mCurrent == nullptr && mNodes.mCurrent == nullptr)
        return nullptr;
    for (zimImportableOrValueBase* node = mNodes.Next(); node != nullptr; node = mNodes.Next()) {
        // Value nodes are stepped over here. An instance that does not pass is skipped too, but
        // its children are still visited.
        if (node->IsValue())
            continue;
        auto* instance = static_cast<zimImportableInstance*>(node);
        if (Passes(instance)) {
            mCurrent = instance;
            return instance;
        }
    }
    mCurrent = nullptr;
    return nullptr;
}
