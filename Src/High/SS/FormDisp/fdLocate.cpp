// The form locator and its nodes: chains of choices, counts of copies, finding or creating the form.
#include "Src/High/SS/FormDisp/fdLocate.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/FormDisp/fdLink.h"
#include "Src/High/SS/FormDisp/fdUIView.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Finds the form a request means, or makes it, when the way there may involve choosing a copy or a
// form type. The Locate... entry methods turn the requested templates into a list of nodes, the
// front one nearest the wanted form and later ones further up its parents. The user's choices are
// stored in the nodes, while the current type index is shared by all of them through the locator.
// GetLocatedForm asks the front node, whose Locate calls on the following nodes for the parent and
// uses FindOrCreate for missing levels. The form set has to be set before templates are looked up,
// and Reset empties the locator for a new request.
static const char kThisFile[] = "fdLocate";

namespace {

// Parent chains of templates are short; a longer one is a loop in the templates.
constexpr int kMaxChain = 32;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

zctForm* Mutable(const zctForm* formTemplate) { return const_cast<zctForm*>(formTemplate); }
// Kinds as the code below treats them: 1 exists once, 2 has several copies in the form set, 4 is a
// sub-form hanging under a parent. A null template gives 0 and so falls into the default branches.
uint16_t KindOf(const zctForm* t) { return t != nullptr ? t->GetCopyType() : 0; }
// A limit of 0 is read as "no limit" by the counting methods; a null template gives 0 too.
uint16_t MaxOf(const zctForm* t) { return t != nullptr ? uint16_t(t->GetMaxCopies()) : 0; }
// Two template objects with the same form id count as the same. Two null pointers do not, so a
// missing parent matches nothing.
bool SameTemplate(const zctForm* a, const zctForm* b)
{
    return a != nullptr && b != nullptr && (a == b || a->GetFormID() == b->GetFormID());
}
bool IsFormOf(const zccForm* form, const zctForm* formTemplate)
{
    return form != nullptr && formTemplate != nullptr && form->GetFormID() == formTemplate->GetFormID();
}

// Where a form id stands among the forms of a tree entry: the type first offered.
uint16_t PositionInView(const zfdFormUIView* view, const zctFormID& id)
{
    const std::vector<zfdFormInfo*>& infos = view->GetFormInfos();
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i] != nullptr && infos[i]->GetFormID() == id)
            return uint16_t(i);
    // An id that is not in the view falls back to its first type.
    return 0;
}

// String 11 of a template holds the form id of its parent; blank means that it has none.
const zctForm* ParentTemplate(zccFormSet* formSet, const zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return nullptr;
    const zctFormID parent = Mutable(formTemplate)->GetString11();
    if (parent.IsBlank())
        return nullptr;
    zctFormSet* owner = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    // The template's own set stands in only when there is no form set or it has no template. It is
    // not a second try for an id the first set lacks.
    if (owner == nullptr)
        owner = formTemplate->GetFormSet();
    return owner != nullptr ? owner->FindForm(parent) : nullptr;
}

}  // namespace

// --- nodes ---

zfdFormLocatorNode::zfdFormLocatorNode(zfdFormLocator* locator, NodeList* nodes, zccFormSet* formSet, uint32_t kind)
    : mLocator(locator), mNodes(nodes), mFormSet(formSet), mKind(kind)
{
}

// Searched by address each time, because a node stores no index and BuildNodes and LocateForms
// insert and erase nodes. A node outside the list gets size_t(-1), which Next and Previous turn
// into null.
size_t zfdFormLocatorNode::Position() const
{
    if (mNodes != nullptr)
        for (size_t i = 0; i < mNodes->size(); ++i)
            if ((*mNodes)[i].get() == this)
                return i;
    return size_t(-1);
}

zfdFormLocatorNode* zfdFormLocatorNode::Next() const
{
    const size_t at = Position();
    return at != size_t(-1) && at + 1 < mNodes->size() ? (*mNodes)[at + 1].get() : nullptr;
}

zfdFormLocatorNode* zfdFormLocatorNode::Previous() const
{
    const size_t at = Position();
    return at != size_t(-1) && at > 0 ? (*mNodes)[at - 1].get() : nullptr;
}

zfdFormLocatorNode* zfdFormLocatorNode::GetPrevNonTypeNode() const
{
    // Kind 4 is the choice of a form type, which stands between nodes that deal with copies; one
    // such node is stepped over.
    zfdFormLocatorNode* previous = Previous();
    return previous != nullptr && previous->mKind == 4 ? previous->Previous() : previous;
}

void zfdFormLocatorNode::AddCandidate(zpError& rError, zctForm* display, zctForm* candidate)
{
    if (rError.IsError())
        return;
    try {
        // A type node with another node before it shows the candidate instead of the requested
        // form. Both lists grow together, so one index means the same form type in each of them.
        mDisplay.push_back(mKind == 4 && Previous() != nullptr ? candidate : display);
        mCandidates.push_back(candidate);
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for a locator choice");
    }
    Forget();
}

void zfdFormLocatorNode::GetDescription(zpString& out) const
{
    out.Assign("");
    // A negative index means that no type is chosen yet; the first entry is shown then.
    const int16_t i = mLocator->GetCurrentTypeIndex();
    const size_t at = i < 0 ? 0 : size_t(i);
    if (at < mDisplay.size() && mDisplay[at] != nullptr)
        Mutable(mDisplay[at])->GetDescription(out);
}

void zfdFormLocatorNode::GetDisplayLongName(zpString& out) const
{
    out.Assign("");
    const int16_t i = mLocator->GetCurrentTypeIndex();
    const size_t at = i < 0 ? 0 : size_t(i);
    if (at < mDisplay.size() && mDisplay[at] != nullptr)
        Mutable(mDisplay[at])->GetLongName(out);
}

bool zfdFormLocatorNode::GetCandidateShortName(uint16_t index, zpString& out) const
{
    if (index >= mCandidates.size() || mCandidates[index] == nullptr)
        return false;
    return mCandidates[index]->GetShortName(out).IsOK();
}

bool zfdFormLocatorNode::GetRequestedShortName(uint16_t index, zpString& out) const
{
    const std::vector<zctForm*>& requested = mLocator->GetRequestedTemplates();
    if (index >= requested.size() || requested[index] == nullptr)
        return false;
    return requested[index]->GetShortName(out).IsOK();
}

void zfdFormLocatorNode::GetCopyPrompt(zpString& out) const
{
    out.Assign("");
    const int16_t i = mLocator->GetCurrentTypeIndex();
    // Only a kind 5 node follows the chosen type here; the others take the prompt, string 13, from
    // their first candidate.
    const size_t at = mKind == 5 && i >= 0 ? size_t(i) : 0;
    if (at < mCandidates.size() && mCandidates[at] != nullptr)
        mCandidates[at]->GetTemplateString(13, out);
}

std::vector<zccForm*> zfdFormLocatorNode::FormsOf(const zctForm* formTemplate) const
{
    std::vector<zccForm*> forms;
    if (mFormSet == nullptr || formTemplate == nullptr)
        return forms;
    const zpMoveableArrayList& list = mFormSet->GetFormList();
    // The list may hold objects that are not zccForm; the cast drops them. Forms are matched by
    // form id, wherever they hang.
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        if (auto* form = dynamic_cast<zccForm*>(list.GetAt(i)))
            if (IsFormOf(form, formTemplate))
                forms.push_back(form);
    return forms;
}

// Multiplies the limits up the parent chain: a sub-form with a maximum of 3 under a kind 2 form
// with a maximum of 4 gives 12. The result 0 means that no limit is known, because some level has
// none or the chain breaks off. Kinds other than 1, 2 and 4 give 0xFFFF.
uint16_t zfdFormLocatorNode::MaxCopies(const zctForm* formTemplate) const
{
    const zctForm* t = formTemplate;
    uint32_t product = 1;
    for (int depth = 0; depth < kMaxChain; ++depth) {
        switch (KindOf(t)) {
        case 1: return uint16_t(product);
        case 2: return uint16_t(product * MaxOf(t));
        case 4:
            if (MaxOf(t) == 0)
                return 0;
            product *= MaxOf(t);
            t = ParentTemplate(mFormSet, t);
            if (t == nullptr)
                return 0;
            break;
        default: return 0xFFFF;
        }
    }
    return 0;
}

bool zfdFormLocatorNode::CountCopies(uint16_t& existing, uint16_t& remaining, const zctForm* formTemplate) const
{
    existing = remaining = 0;
    if (mFormSet == nullptr || formTemplate == nullptr)
        return false;
    const size_t count = FormsOf(formTemplate).size();
    existing = uint16_t(std::min<size_t>(count, 0xFFFF));
    // Stops at 0 when more copies exist than the limit allows, where a plain unsigned subtraction
    // would wrap to a huge number.
    auto less = [existing](uint32_t limit) { return uint16_t(limit > existing ? limit - existing : 0); };
    switch (KindOf(formTemplate)) {
    case 1: remaining = less(1); break;
    // With a maximum of 5 and 3 existing copies, 2 remain; with a maximum of 0 the answer is
    // 0xFFFF.
    case 2: remaining = MaxOf(formTemplate) == 0 ? 0xFFFF : less(MaxOf(formTemplate)); break;
    case 4: {
        const uint16_t limit = MaxCopies(formTemplate);
        remaining = limit == 0 ? 0xFFFF : less(limit);
        break;
    }
    default: remaining = less(0xFFFF); break;
    }
    return true;
}

bool zfdFormLocatorNode::CountAll(uint16_t& existing, uint16_t& remaining)
{
    // Answers from the stored counts while they are valid, which saves walking the form list for
    // each candidate again.
    if (mCountsKnown != 0) {
        existing = mExisting;
        remaining = mRemaining;
        return true;
    }
    existing = remaining = 0;
    // In copy mode 1 only the copies directly under mInitialForm count, against the limit of that
    // one template. A null mInitialForm counts the forms that have no parent.
    if (mCopyMode == 1) {
        const uint16_t initial = mLocator->GetInitialTypeIndex();
        const zctForm* shown = initial < mDisplay.size() ? mDisplay[initial] : nullptr;
        if (shown == nullptr)
            return false;
        uint32_t n = 0;
        for (zccForm* form : FormsOf(shown))
            if (form->GetParentForm() == mInitialForm)
                ++n;
        existing = uint16_t(std::min<uint32_t>(n, 0xFFFF));
        remaining = MaxOf(shown) == 0 ? 0xFFFF : uint16_t(MaxOf(shown) > existing ? MaxOf(shown) - existing : 0);
    } else {
        uint32_t total = 0;
        bool unlimited = false;
        for (size_t i = 0; i < mDisplay.size(); ++i) {
            // A kind 5 node counts the chosen type alone. With no type chosen nothing matches, and
            // both counts come out as 0.
            if (mKind == 5 && int16_t(i) != mLocator->GetCurrentTypeIndex())
                continue;
            uint16_t e = 0, r = 0;
            if (!CountCopies(e, r, mDisplay[i]))
                return false;
            existing = uint16_t(existing + e);
            if (unlimited)
                continue;
            // A value with the top bit set is taken as unlimited and kept as the total; later
            // types add to the existing copies only. Types with 3 and 0xFFFF remaining thus give
            // 0xFFFF.
            if ((r & 0x8000) != 0) {
                unlimited = true;
                total = r;
            } else {
                total += r;
            }
        }
        remaining = uint16_t(std::min<uint32_t>(total, 0xFFFF));
    }
    mExisting = existing;
    mRemaining = remaining;
    mCountsKnown = 1;
    return true;
}

// Returns the lowest unused number from 1 to the maximum, or 0 when all are taken or the template
// has no maximum. With copies 1 and 3 present and a maximum of 4 the result is 2. Numbers are
// looked up among the parent's children, or in the whole form set when there is no parent, in
// which case mFormSet must be set.
uint16_t zfdFormLocatorNode::FirstFreeCopy(const zctForm* formTemplate, const zccForm* parent) const
{
    const uint16_t max = MaxOf(formTemplate);
    for (uint16_t c = 1; c <= max && max != 0; ++c) {
        const bool taken = parent != nullptr ? parent->FindChildFormByTemplate(formTemplate, c) != nullptr
                                             : mFormSet->FindFormByTemplate(formTemplate, c) != nullptr;
        if (!taken)
            return c;
    }
    return 0;
}

bool zfdFormLocatorNode::CanMakeNew()
{
    // The flag is read from the first candidate and holds for the whole node.
    if (mCandidates.empty() || TemplateHasFlag(kfdFlagNoNewCopies))
        return false;
    uint16_t e = 0, r = 0;
    // Here a type has to be chosen first, and only that type needs room. For the other kinds
    // below, one candidate with room is enough.
    if (mKind == 5) {
        const int16_t i = mLocator->GetCurrentTypeIndex();
        if (!ValidType(i))
            return false;
        return MaxOf(mCandidates[size_t(i)]) == 0 || (CountCopies(e, r, mCandidates[size_t(i)]) && r != 0);
    }
    for (const zctForm* candidate : mCandidates)
        if (MaxOf(candidate) == 0 || (CountCopies(e, r, candidate) && r != 0))
            return true;
    return false;
}

// Checks whether the form type at index can still get new copies at the nodes in front of this
// one. A node with no candidate at that index, or whose copies cannot be counted, raises no
// objection.
bool zfdFormLocatorNode::HasRoomBefore(uint16_t index) const
{
    for (const zfdFormLocatorNode* node = Previous(); node != nullptr; node = node->Previous()) {
        uint16_t e = 0, r = 0;
        if (index < node->mCandidates.size() && node->CountCopies(e, r, node->mCandidates[index]) && r == 0)
            return false;
    }
    return true;
}

// Tells whether another copy of the node's candidate still fits under form. True is also the
// answer when there is no limit or no form yet for it to hang under.
bool zfdFormLocatorNode::RoomBelow(const zfdFormLocatorNode& node, size_t index, zccForm* form) const
{
    if (index >= node.mCandidates.size())
        return true;
    const zctForm* below = node.mCandidates[index];
    if (MaxOf(below) == 0)
        return true;
    // hang becomes the form that would be the direct parent of the new copy. If form is not that
    // parent itself, it is looked for below form.
    zccForm* hang = form;
    const zctForm* parent = ParentTemplate(mFormSet, below);
    if (!IsFormOf(form, parent)) {
        // The templates from just below the form's down to the one the sub-form hangs under.
        std::vector<const zctForm*> chain;
        const zctForm* up = parent;
        while (up != nullptr && !IsFormOf(form, up) && chain.size() < size_t(kMaxChain)) {
            chain.push_back(up);
            up = ParentTemplate(mFormSet, up);
        }
        // form is not among the ancestors of the sub-form, so the parent is only looked for
        // directly below it.
        if (up == nullptr || !IsFormOf(form, up)) {
            hang = parent != nullptr ? form->FindChildFormByTemplate(parent, 0) : nullptr;
        } else {
            // The chain was collected upward and is walked downward from form: for levels C under
            // B under form it holds C, B and visits B, then C. A level that does not exist makes
            // hang null, which means there is room.
            for (auto step = chain.rbegin(); step != chain.rend() && hang != nullptr; ++step)
                hang = hang->FindChildFormByTemplate(*step, 0);
        }
    }
    if (hang == nullptr)
        return true;
    // Numbered copies can have gaps, so a free number is searched for. Otherwise the presence of
    // the last copy means full: with a maximum of 5, finding copy 5 leaves no room.
    if ((below->GetFlags() & kfdFlagCopyNumbers) != 0)
        return FirstFreeCopy(below, hang) != 0;
    return hang->FindChildFormByTemplate(below, MaxOf(below) == 1 ? 0 : MaxOf(below)) == nullptr;
}

// Decides whether an existing form may be picked at this node, going by what the node before it
// still has to place below that form. The front node has nothing to place, so it accepts all its
// copies.
bool zfdFormLocatorNode::IsSelectable(zccForm* form)
{
    if (form == nullptr)
        return false;
    size_t index = mCandidates.size();
    for (size_t i = 0; i < mCandidates.size(); ++i)
        if (IsFormOf(form, mCandidates[i])) {
            index = i;
            break;
        }
    // A form that belongs to none of the candidates is not judged here and passes.
    if (index == mCandidates.size())
        return true;
    const zfdFormLocatorNode* previous = Previous();
    if (previous == nullptr)
        return true;
    const bool copyKinds = (mKind == 2 || mKind == 5);
    switch (previous->mKind) {
    case 2:
    case 5: return !copyKinds || RoomBelow(*previous, index, form);
    // The single sub-form wanted by the kind 3 node must not exist yet below this copy.
    case 3:
        return !(index < previous->mDisplay.size() &&
                 form->FindChildFormByTemplate(previous->mDisplay[index], 0) != nullptr);
    case 4: {
        // A copy of another type than the chosen one is refused. Beyond that, the node in front of
        // the type choice decides whether there is room.
        if (!previous->ValidType(previous->mTypeIndex) ||
            !IsFormOf(form, previous->mCandidates[size_t(previous->mTypeIndex)]))
            return false;
        const zfdFormLocatorNode* before = previous->Previous();
        const int16_t current = mLocator->GetCurrentTypeIndex();
        // With no current type, the position at which the form matched stands in for it.
        const size_t at = current < 0 ? index : size_t(current);
        return before == nullptr || (before->mKind != 2 && before->mKind != 5) || RoomBelow(*before, at, form);
    }
    default: return true;
    }
}

// 1 means that this node is settled, 0 that it is settled but depends on the next node for the
// parent form, and the node's own kind that a choice is still open. Locate goes on for 0 and 1
// only.
uint32_t zfdFormLocatorNode::GetState()
{
    uint16_t e = 0, r = 0;
    switch (mKind) {
    case 2:
    case 5:
        if (mCreateNew == 0 && mSelectedCopy != nullptr && IsSelectable(mSelectedCopy))
            return 1;
        // A new copy without a chosen parent: as last node there is nothing above to ask,
        // otherwise the next node has to supply the parent. Room is counted only once a parent is
        // chosen.
        if (mCreateNew != 0 && mChosenForm == nullptr)
            return IsLast() ? 1 : 0;
        if (mCreateNew != 0 && CountAll(e, r) && r != 0)
            return 1;
        return mKind;
    case 3:
        if (mCreateNew == 0 && mSelectedCopy != nullptr && IsSelectable(mSelectedCopy))
            return 1;
        if (mCreateNew != 0)
            return mChosenForm != nullptr || IsLast() ? 1 : 0;
        return mKind;
    case 4:
        // The type has to be valid and still have room at the nodes in front. A kind 1 type exists
        // once, so no choice of copy has to follow.
        if (ValidType(mTypeIndex) && HasRoomBefore(uint16_t(mTypeIndex)))
            return KindOf(mCandidates[size_t(mTypeIndex)]) == 1 || IsLast() ? 1 : 0;
        return mKind;
    default: return mKind;
    }
}

void zfdFormLocatorNode::ListCopies(zpError& rError, std::vector<zccForm*>& out)
{
    if (rError.IsError())
        return;
    const int16_t current = mLocator->GetCurrentTypeIndex();
    // The list is kept per type index. -2 marks an empty cache, because -1 already stands for "no
    // type chosen" and has a list of its own.
    if (mCachedType == current && mCachedType != -2) {
        out = mCopies;
        return;
    }
    try {
        std::vector<zccForm*> copies;
        const zpMoveableArrayList& list = mFormSet->GetFormList();
        const uint16_t initial = mLocator->GetInitialTypeIndex();
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            auto* form = dynamic_cast<zccForm*>(list.GetAt(i));
            if (form == nullptr)
                continue;
            bool match = false;
            // Copy mode 1 limits the list to forms of the initial type directly under
            // mInitialForm. Otherwise kind 5 lists the chosen type and the other kinds list the
            // forms of every candidate.
            if (mCopyMode == 1)
                match = form->GetParentForm() == mInitialForm && initial < mDisplay.size() &&
                        IsFormOf(form, mDisplay[initial]);
            else if (mKind == 5)
                match = ValidType(current) && IsFormOf(form, mCandidates[size_t(current)]);
            else
                match = std::any_of(mCandidates.begin(), mCandidates.end(),
                                    [form](const zctForm* t) { return IsFormOf(form, t); });
            if (match)
                copies.push_back(form);
        }
        mCopies = copies;
        // Set only after the list has been copied, so that a failed allocation does not mark the
        // new type as cached.
        mCachedType = current;
        out = std::move(copies);
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the list of copies");
    }
}

// Returns the form of formTemplate that belongs with form, making missing levels on the way. For a
// sub-form with form null, its parent is found or made first by the same method, then the sub-form
// is looked up under that parent and created if absent. Copy 0 takes the first one found.
zccForm* zfdFormLocatorNode::FindOrCreate(zpError& rError, zccFormSet* formSet, const zctForm* formTemplate,
                                          zccForm* form, uint16_t copyNumber)
{
    if (rError.IsError() || formSet == nullptr || formTemplate == nullptr)
        return nullptr;
    if (form != nullptr && IsFormOf(form, formTemplate))
        return form;
    // Counts nested calls per thread, so a loop in the parent templates ends in an error instead
    // of exhausting the stack.
    static thread_local int depth = 0;
    if (depth >= kMaxChain) {
        rError = Coded(3, __LINE__, "the parent chain of a form has no end");
        return nullptr;
    }
    ++depth;
    zccForm* base = form;
    const zctForm* parent = ParentTemplate(formSet, formTemplate);
    // A sub-form needs a form to hang under, so with none given the parent chain is built from the
    // top down.
    if (base == nullptr && KindOf(formTemplate) == 4 && parent != nullptr)
        base = FindOrCreate(rError, formSet, parent, nullptr, copyNumber);
    zccForm* result = nullptr;
    zpError made(0);
    if (rError.IsOK()) {
        if (base != nullptr) {
            // The given form is not the direct parent, for example a grandparent. The recursion
            // starts from it and fills in the levels between.
            if (parent != nullptr && !IsFormOf(base, parent))
                base = FindOrCreate(made, formSet, parent, base, copyNumber);
            if (base != nullptr && made.IsOK()) {
                // Copy 0 asks for no particular copy: the first one (a new multi-copy form gets a number).
                result = copyNumber == 0 ? base->FindChildFormByID(formTemplate->GetFormID())
                                         : base->FindChildFormByTemplate(formTemplate, copyNumber);
                if (result == nullptr)
                    result = base->CreateChildFormFromTemplate(made, Mutable(formTemplate), copyNumber, 0, 0);
            }
        } else {
            result = dynamic_cast<zccForm*>(copyNumber == 0 ? formSet->FindFormByFormID(formTemplate->GetFormID())
                                                            : formSet->FindFormByTemplate(formTemplate, copyNumber));
            if (result == nullptr)
                result = formSet->CreateFormFromTemplate(made, formTemplate, copyNumber);
        }
    }
    // No return stands between the increment and this line; one added there would leave the count
    // too high for later calls on the thread.
    --depth;
    if (rError.IsError())
        return nullptr;
    if (made.IsError() || result == nullptr) {
        // A form that came back along with an error is deleted, so that no half-made form stays
        // behind. The failure of the deletion itself is ignored, and the caller gets code 3 either
        // way.
        if (result != nullptr) {
            zpError ignored(0);
            result->Delete(ignored);
        }
        rError = Coded(3, __LINE__, "the located form could not be found or made");
        return nullptr;
    }
    return result;
}

// Yields the form this node stands for: the picked copy, the parent passed on by a type node, or a
// new copy made under the form that the following nodes deliver. Null with no error means that a
// choice is still open.
zccForm* zfdFormLocatorNode::Locate(zpError& rError, uint16_t copyNumber)
{
    if (rError.IsError())
        return nullptr;
    const uint32_t state = GetState();
    if (state != 0 && state != 1)
        return nullptr;
    const int16_t i = mLocator->GetCurrentTypeIndex();
    if ((mKind == 2 || mKind == 3 || mKind == 5) && mCreateNew == 0) {
        // The type on display can be a sub-form of the picked copy. FindOrCreate then goes down
        // from the copy to that sub-form, creating it if needed.
        if (ValidType(i) && i < int16_t(mDisplay.size()) && mSelectedCopy != nullptr &&
            !IsFormOf(mSelectedCopy, mDisplay[size_t(i)]))
            return FindOrCreate(rError, mFormSet, mDisplay[size_t(i)], mSelectedCopy, 0);
        return mSelectedCopy;
    }
    zccForm* base = mChosenForm;
    // Without a chosen parent the next node is asked, and it may ask the one after it in turn. The
    // copy number belongs to the front node, so the others get 0.
    if (base == nullptr)
        if (zfdFormLocatorNode* next = Next())
            base = next->Locate(rError, 0);
    if (rError.IsError() || !ValidType(i))
        return nullptr;
    const zctForm* candidate = mCandidates[size_t(i)];
    if (mKind == 4)
        return base;
    // A kind 3 node stands for a single sub-form, so an existing one is used before a new one is
    // made.
    if (mKind == 3 && base != nullptr)
        if (zccForm* child = base->FindChildFormByTemplate(candidate, 0))
            return child;
    zccForm* created = nullptr;
    zpError made(0);
    const bool numbered = (candidate->GetFlags() & kfdFlagCopyNumbers) != 0;
    if (mKind == 2 || mKind == 3) {
        // base may lie further up than the direct parent; this fills in the levels down to it
        // before the new copy is attached.
        zccForm* parent = FindOrCreate(rError, mFormSet, ParentTemplate(mFormSet, candidate), base, 0);
        if (rError.IsError() || parent == nullptr)
            return nullptr;
        // An explicit number wins. Otherwise a numbered template gets the lowest free number, and
        // 0 leaves the number open.
        const uint16_t copy = copyNumber != 0 ? copyNumber : (numbered ? FirstFreeCopy(candidate, parent) : 0);
        created = parent->CreateChildFormFromTemplate(made, Mutable(candidate), copy, 0, 0);
    } else if (mKind == 5) {
        const uint16_t copy = copyNumber != 0 ? copyNumber : (numbered ? FirstFreeCopy(candidate, nullptr) : 0);
        created = mFormSet->CreateFormFromTemplate(made, candidate, copy);
    }
    // If the name cannot be set, made carries the error and the new copy is deleted again below
    // instead of staying without its name.
    if (made.IsOK() && created != nullptr && (mKind == 2 || mKind == 5) && !mNewCopyName.IsEmpty())
        created->SetIDField(made, mNewCopyName.GetText(), false);
    if (made.IsError() || created == nullptr) {
        if (created != nullptr) {
            zpError ignored(0);
            created->Delete(ignored);
        }
        rError = made.IsError() ? made : Coded(3, __LINE__, "the new copy could not be made");
        return nullptr;
    }
    // The candidate just created can be a parent of the form on display, so the last step goes
    // down to that one.
    return i < int16_t(mDisplay.size()) ? FindOrCreate(rError, mFormSet, mDisplay[size_t(i)], created, 0) : created;
}

// Brings the shared type index in line after the chosen parent has changed. With a parent it
// returns to the initial type, where 0xFFFF becomes -1, "none". With several choices and no parent
// it is cleared, and with a single choice it stays.
void zfdFormLocatorNode::CommonTail()
{
    if (mChosenForm != nullptr)
        mLocator->SetCurrentTypeIndex(int16_t(mLocator->GetInitialTypeIndex()));
    else if (GetChoiceCount() >= 2)
        mLocator->SetCurrentTypeIndex(-1);
    Forget();
}

// Fixes the parent under which copies are listed and counted, and makes it the chosen one. The
// locator's initial type must be set before, since CommonTail copies it to the current index.
void zfdFormLocatorNode::SetInitialForm(zccForm* form)
{
    mInitialForm = form;
    mCopyMode = 1;
    mChosenForm = form;
    CommonTail();
}

void zfdFormLocatorNode::SetCopyMode(uint32_t mode)
{
    mCopyMode = mode;
    // mInitialForm is kept when another mode drops the chosen form, so going back to mode 1
    // restores it.
    mChosenForm = mode == 1 ? mInitialForm : nullptr;
    CommonTail();
}

void zfdFormLocatorNode::SetFormType(uint16_t type)
{
    // The type is held twice: in this node, where GetState and IsSelectable read it, and in the
    // locator, where all nodes see it. Both have to change together.
    mTypeIndex = int16_t(type);
    mLocator->SetCurrentTypeIndex(int16_t(type));
    Forget();
}

void zfdFormLocatorNode::ClearFormType()
{
    mTypeIndex = -1;
    mLocator->SetCurrentTypeIndex(-1);
    Forget();
}

bool zfdFormLocatorNode::TemplateHasFlag(uint32_t bit) const
{
    return !mCandidates.empty() && mCandidates[0] != nullptr && (mCandidates[0]->GetFlags() & bit) != 0;
}

// Takes form as the chosen parent if the next node lists a copy that matches it. LocateForm tries
// the nodes from the front and stops at the first one that returns true.
bool zfdFormLocatorNode::SelectByNextTemplate(zccForm* form)
{
    zfdFormLocatorNode* next = Next();
    if (next == nullptr || form == nullptr)
        return false;
    // The next node's candidates are chain tops, so the form is compared by its chain top; a form
    // below a copy (a single sub-form of it) then stands for that copy's place in the chain.
    const zctForm* top = mLocator->GetChainTop(form->GetFormTemplate());
    if (top == nullptr)
        return false;
    zpError error(0);
    std::vector<zccForm*> copies;
    next->ListCopies(error, copies);
    if (error.IsError())
        return false;
    for (zccForm* copy : copies) {
        // A kind 3 node stands for a single sub-form, so the copy is raised to its own chain top
        // before the comparison.
        const zctForm* copyTemplate = copy->GetFormTemplate();
        if (mKind == 3)
            copyTemplate = mLocator->GetChainTop(copyTemplate);
        if (!SameTemplate(copyTemplate, top))
            continue;
        // The form passed in is stored, not the copy that matched it, because it may lie below
        // that copy.
        mChosenForm = form;
        for (size_t i = 0; i < next->mCandidates.size(); ++i)
            if (SameTemplate(next->mCandidates[i], top)) {
                mLocator->SetCurrentTypeIndex(int16_t(i));
                break;
            }
        Forget();
        return true;
    }
    return false;
}

// --- the locator ---

void zfdFormLocator::Reset()
{
    mNodes.reset();
    mCandidates.clear();
    mRequested.clear();
    mBaseForm = nullptr;
    mFormSet = nullptr;
    mCopyNumber = 0;
    mLinkSource = nullptr;
    mLinkTarget = nullptr;
    mSourceForm = nullptr;
    mSourceField = mSourceRow = 0;
    // Index 0 suits a request for one form; BuildNodes changes it to -1 when there are several to
    // choose from.
    mCurrentType = 0;
    // Larger than the index of any candidate, so the range checks in CountAll and ListCopies fail
    // until LocateFromForm or LocateLink sets a real position.
    mInitialType = 0xFFFF;
}

void zfdFormLocator::Begin(zccFormSet* formSet) { mFormSet = formSet; }

const zctForm* zfdFormLocator::GetParentTemplate(const zctForm* formTemplate) const
{
    return ParentTemplate(mFormSet, formTemplate);
}

// Climbs from the template to the first level where there are copies to choose from: a kind 2
// form, or a sub-form whose maximum is not 1. A sub-form with a maximum of 1 under a kind 2 form
// gives that kind 2 form. Null means that there is nothing to choose, as under a kind 1 form.
const zctForm* zfdFormLocator::GetChainTop(const zctForm* formTemplate) const
{
    const zctForm* t = formTemplate;
    for (int depth = 0; t != nullptr && depth < kMaxChain; ++depth) {
        const uint16_t kind = KindOf(t);
        if (kind == 1)
            return nullptr;
        if (kind == 2 || (kind == 4 && MaxOf(t) != 1))
            return t;
        t = GetParentTemplate(t);
    }
    return nullptr;
}

const zctForm* zfdFormLocator::GetNearestNonSubForm(const zctForm* formTemplate) const
{
    const zctForm* t = formTemplate;
    for (int depth = 0; t != nullptr && KindOf(t) == 4 && depth < kMaxChain; ++depth)
        t = GetParentTemplate(t);
    return t;
}

// Looks strictly above the template, so a template does not descend from itself. The climb goes on
// only through kind 4 levels, but the first form above them is still compared.
bool zfdFormLocator::DescendsFrom(const zctForm* formTemplate, const zctForm* from) const
{
    const zctForm* t = formTemplate;
    for (int depth = 0; t != nullptr && KindOf(t) == 4 && depth < kMaxChain; ++depth) {
        t = GetParentTemplate(t);
        if (SameTemplate(t, from))
            return true;
    }
    return false;
}

zctForm* zfdFormLocator::GetCurrentRequestedTemplate() const
{
    if (mCurrentType >= 0 && size_t(mCurrentType) < mRequested.size())
        return mRequested[size_t(mCurrentType)];
    // With no type chosen, the copy picked at the front node tells which requested form is meant.
    zccForm* copy = mNodes && !mNodes->empty() ? mNodes->front()->GetSelectedCopy() : nullptr;
    if (copy == nullptr)
        return nullptr;
    for (zctForm* requested : mRequested)
        if (IsFormOf(copy, requested))
            return requested;
    return nullptr;
}

bool zfdFormLocator::IsFieldLinkSubForm(zccForm* form, uint16_t field)
{
    if (form == nullptr)
        return false;
    zpError error(0);
    uint16_t targetField = 0;
    zctForm* target = zfdLinkForm::GetFieldLinkTemplate(error, form, field, targetField);
    // True when the linked form names this form as its parent, so that following the link leads to
    // one of its own sub-forms.
    return error.IsOK() && target != nullptr && target->GetString11() == form->GetFormID();
}

bool zfdFormLocator::IsSubFormKind(const zctForm* formTemplate)
{
    return KindOf(formTemplate) == 4;
}

zctForm* zfdFormLocator::TemplateOf(const zctFormID& id) const
{
    // Null until Begin has set the form set, which is why the callers run Begin first.
    zctFormSet* owner = mFormSet != nullptr ? mFormSet->GetFormSetTemplate() : nullptr;
    return owner != nullptr ? owner->FindForm(id) : nullptr;
}

zfdFormLocatorNode* zfdFormLocator::AppendNode(zpError& rError, uint32_t kind)
{
    if (rError.IsError())
        return nullptr;
    try {
        if (!mNodes)
            mNodes = std::make_unique<zfdFormLocatorNode::NodeList>();
        // Each node gets the list itself, not its position, and finds its neighbours through it.
        // The list stays at the same address while nodes are added or removed.
        mNodes->push_back(std::make_unique<zfdFormLocatorNode>(this, mNodes.get(), mFormSet, kind));
        return mNodes->back().get();
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for a locator node");
        return nullptr;
    }
}

// Adds one requested template to the nodes, level by level upward. A negative step appends new
// nodes; otherwise the template joins the existing nodes from that position on. For a sub-form S
// with a maximum of 1 under a sub-form C with a maximum of 5 under a kind 2 form P, the nodes are
// kind 3 for S, kind 2 for C and kind 5 for P.
void zfdFormLocator::AddChain(zpError& rError, const zctForm* formTemplate, int step)
{
    for (int depth = 0; rError.IsOK() && depth < kMaxChain; ++depth) {
        const zctForm* top = GetChainTop(formTemplate);
        if (top == nullptr)
            return;
        if (!mNodes) {
            try {
                mNodes = std::make_unique<zfdFormLocatorNode::NodeList>();
            } catch (const std::bad_alloc&) {
                rError = Coded(3, __LINE__, "no memory for the locator's nodes");
                return;
            }
        }
        const zctForm* t = formTemplate;
        if (!SameTemplate(t, top)) {
            // Only the front of the list gets a kind 3 node. Single sub-forms further up the chain
            // need no choice and are made on the way by FindOrCreate.
            if (step < 0 && mNodes->empty()) {
                if (zfdFormLocatorNode* node = AppendNode(rError, 3))
                    node->AddCandidate(rError, Mutable(t), Mutable(t));
            } else if (step == 0) {
                // A later template below its chain top needs a kind 3 node at the front, as the
                // first chain made one only if it had such a level. The shapes must agree because
                // one type index serves all nodes.
                if (mNodes->empty() || (*mNodes)[0]->GetKind() != 3) {
                    rError = Coded(kfdErrChainShape, __LINE__, "the requested forms lie in chains of other shapes");
                    return;
                }
                (*mNodes)[0]->AddCandidate(rError, Mutable(t), Mutable(t));
                // The front node is used up, so the copy node for this template is looked for at
                // position 1.
                step = 1;
            }
            // From here t is the level just above the requested form, used for display, while top
            // is the level whose copies are chosen. The two differ when more than one single level
            // lies between.
            t = GetParentTemplate(t);
        }
        const uint32_t kind = KindOf(top) == 4 ? 2 : 5;
        zfdFormLocatorNode* node = nullptr;
        if (step < 0) {
            node = AppendNode(rError, kind);
        } else if (size_t(step) < mNodes->size() && (*mNodes)[size_t(step)]->GetKind() == kind) {
            node = (*mNodes)[size_t(step)].get();
        } else {
            rError = Coded(kfdErrChainShape, __LINE__, "the requested forms lie in chains of other shapes");
            return;
        }
        if (node == nullptr)
            return;
        node->AddCandidate(rError, Mutable(t), Mutable(top));
        // A kind 5 node ends the chain, as its forms hang under no other; a sub-form goes on with
        // its parent.
        if (kind != 2)
            return;
        formTemplate = GetParentTemplate(top);
        step = step < 0 ? -1 : step + 1;
    }
}

void zfdFormLocator::LocateForm(zpError& rError, zccFormSet* formSet, zctForm* formTemplate, zccForm* baseForm,
                                uint16_t copyNumber)
{
    if (rError.IsError())
        return;
    try {
        // Kept even if nodes follow, because GetLocatedForm falls back on it when the front node
        // yields no form.
        mCandidates.push_back(formTemplate);
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the locator's candidates");
        return;
    }
    Begin(formSet);
    bool found = false;
    // The number counts only for templates with numbered copies. If that copy already exists there
    // is nothing to choose: no nodes are built, and GetLocatedForm fetches it directly by number.
    if (copyNumber != 0 && formTemplate != nullptr && (formTemplate->GetFlags() & kfdFlagCopyNumbers) != 0) {
        mCopyNumber = copyNumber;
        if (KindOf(formTemplate) == 2)
            found = formSet->FindFormByTemplate(formTemplate, copyNumber) != nullptr;
        else if (KindOf(formTemplate) == 4 && baseForm != nullptr &&
                 SameTemplate(baseForm->GetFormTemplate(), GetParentTemplate(formTemplate)))
            found = baseForm->FindChildFormByTemplate(formTemplate, copyNumber) != nullptr;
    }
    if (!found)
        AddChain(rError, formTemplate, -1);
    if (mNodes && !mNodes->empty()) {
        // The given form is offered to the nodes from the front, and the first one that can use it
        // as parent keeps it. Without nodes it becomes the base for FindOrCreate.
        if (baseForm != nullptr)
            for (const auto& node : *mNodes)
                if (node->SelectByNextTemplate(baseForm))
                    break;
    } else {
        mBaseForm = baseForm;
    }
    if (rError.IsError())
        mFormSet = nullptr;
}

// Builds one common list of nodes for all the ids. Each node holds one candidate per id, in the
// order of the ids, and for more than one id a type node is added that lets the user choose among
// them.
void zfdFormLocator::BuildNodes(zpError& rError, const std::vector<zctFormID>& ids)
{
    if (rError.IsError())
        return;
    const bool several = ids.size() > 1;
    mCurrentType = several ? -1 : 0;
    std::vector<zctForm*> templates;
    for (const zctFormID& id : ids)
        templates.push_back(TemplateOf(id));
    // If no form has copies to choose from, no copy nodes are needed and the type choice alone is
    // enough.
    const bool anyTop =
        std::any_of(templates.begin(), templates.end(), [this](const zctForm* t) { return GetChainTop(t) != nullptr; });
    int step = -1;
    zfdFormLocatorNode* kind3 = nullptr;
    zfdFormLocatorNode* kind5 = nullptr;
    for (zctForm* t : templates) {
        if (rError.IsError())
            return;
        AddChain(rError, t, step);
        if (!anyTop || rError.IsError())
            continue;
        const zctForm* p = KindOf(t) == 4 ? GetNearestNonSubForm(t) : t;
        if (KindOf(p) == 1 && several) {
            // A form under a kind 1 form has no chain of its own, yet it needs an entry in each
            // node so that the indexes stay aligned. Its sub-form goes into the kind 3 node and
            // the kind 1 form into the kind 5 node.
            if (KindOf(t) == 4 && MaxOf(t) == 1 && GetChainTop(t) == nullptr) {
                if (kind3 == nullptr)
                    kind3 = AppendNode(rError, 3);
                if (kind3 != nullptr)
                    kind3->AddCandidate(rError, t, t);
            }
            if (kind5 == nullptr)
                kind5 = AppendNode(rError, 5);
            if (kind5 != nullptr)
                kind5->AddCandidate(rError, Mutable(p), Mutable(p));
            step = 0;
        } else if (step < 0 && mNodes && !mNodes->empty()) {
            // The first chain has made the nodes; they are noted here so that kind 1 forms later
            // in the list join them. From now on step 0 makes AddChain join nodes instead of
            // appending.
            kind5 = mNodes->back().get();
            if ((*mNodes)[0]->GetKind() == 3)
                kind3 = (*mNodes)[0].get();
            step = 0;
        }
    }
    if (rError.IsError())
        return;
    if (mNodes)
        for (const auto& node : *mNodes)
            if (node->GetCandidateTemplates().size() != ids.size()) {
                rError = Coded(kfdErrChainShape, __LINE__, "the requested forms lie in chains of other shapes");
                return;
            }
    try {
        if (!several) {
            mCandidates.assign(templates.begin(), templates.end());
            return;
        }
        if (!mNodes)
            mNodes = std::make_unique<zfdFormLocatorNode::NodeList>();
        auto typeNode = std::make_unique<zfdFormLocatorNode>(this, mNodes.get(), mFormSet, 4);
        zfdFormLocatorNode* type = typeNode.get();
        auto at = mNodes->end();
        // The type is chosen just before the kind 5 node, whose copies depend on it: nodes of
        // kinds 3 and 5 become 3, 4, 5. Without a kind 5 node at the end the type node goes last.
        if (!mNodes->empty() && mNodes->back()->GetKind() == 5)
            at = mNodes->end() - 1;
        // Inserted before its candidates are added, because AddCandidate asks for the node's
        // predecessor to decide what to display.
        mNodes->insert(at, std::move(typeNode));
        for (zctForm* t : templates) {
            mCandidates.push_back(t);
            type->AddCandidate(rError, t, KindOf(t) == 4 ? Mutable(GetNearestNonSubForm(t)) : t);
        }
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the form-type choice");
    }
}

void zfdFormLocator::LocateView(zpError& rError, zccFormSet* formSet, const zfdFormUIView* view)
{
    if (rError.IsError())
        return;
    Begin(formSet);
    // A null view leaves the list empty; no nodes or candidates arise, and GetLocatedForm returns
    // null.
    std::vector<zctFormID> ids;
    if (view != nullptr)
        view->CollectFormIDs(rError, ids);
    BuildNodes(rError, ids);
    if (rError.IsError())
        mFormSet = nullptr;
}

void zfdFormLocator::LocateForms(zpError& rError, zccFormSet* formSet, const std::vector<zctFormID>& ids)
{
    if (rError.IsError())
        return;
    Begin(formSet);
    for (const zctFormID& id : ids)
        mRequested.push_back(TemplateOf(id));
    BuildNodes(rError, ids);
    if (rError.IsOK() && mNodes && !mNodes->empty()) {
        // The front node is dropped and the next one's display templates become the candidates.
        // The requested templates remain in mRequested, where GetCurrentRequestedTemplate looks
        // them up.
        mNodes->erase(mNodes->begin());
        if (!mNodes->empty())
            mCandidates = mNodes->front()->GetDisplayTemplates();
    }
    if (rError.IsError())
        mFormSet = nullptr;
}

void zfdFormLocator::LocateFromForm(zpError& rError, zccFormSet* formSet, zccForm* form,
                                    zfdFormSelectList* selectList)
{
    if (rError.IsError() || form == nullptr)
        return;
    // Set before SetInitialForm is called below, which copies it into the current type index when
    // the form has a parent.
    mInitialType = 0;
    const zfdFormUIView* view = selectList != nullptr ? selectList->FindViewOfForm(form->GetFormTemplate()) : nullptr;
    if (view != nullptr) {
        LocateView(rError, formSet, view);
        mInitialType = PositionInView(view, form->GetFormID());
    } else {
        LocateForm(rError, formSet, form->GetFormTemplate(), nullptr, 0);
    }
    // The parent of the given form is preset, so that the choice starts among the copies beside
    // it. A form without a parent passes null.
    if (rError.IsOK() && mNodes && !mNodes->empty())
        mNodes->front()->SetInitialForm(form->GetParentForm());
}

void zfdFormLocator::LocateLink(zpError& rError, zccFormSet* formSet, zccForm* source, zctForm* target,
                                zfdFormSelectList* selectList, uint16_t row)
{
    if (rError.IsError())
        return;
    mLinkSource = source;
    mLinkTarget = target;
    // Set ahead of Begin because GetParentTemplate and DescendsFrom look up templates through it.
    mFormSet = formSet;
    const zctForm* parent = GetParentTemplate(target);
    zccForm* holder = nullptr;
    // Goes up from the source to the nearest form that is the target's parent or lies higher in
    // its ancestry. A link between sub-forms of the same copy thereby stays in that copy.
    for (zccForm* f = source; f != nullptr; f = f->GetParentForm())
        if (SameTemplate(f->GetFormTemplate(), parent) || DescendsFrom(target, f->GetFormTemplate())) {
            holder = f;
            break;
        }
    mInitialType = 0;
    if (holder != nullptr && SameTemplate(holder->GetFormTemplate(), parent)) {
        // The direct parent is known, but several copies can hang under it. The view of the select
        // list is preferred, as it also offers the other form types of that entry.
        if (MaxOf(target) != 1) {
            const zfdFormUIView* view = selectList != nullptr ? selectList->FindViewOfForm(target) : nullptr;
            if (view != nullptr) {
                LocateView(rError, formSet, view);
                mInitialType = PositionInView(view, target->GetFormID());
            } else {
                LocateForm(rError, formSet, target, holder, row);
            }
            if (rError.IsOK() && mNodes && !mNodes->empty())
                mNodes->front()->SetInitialForm(holder);
        } else {
            // A single sub-form under a known parent leaves nothing to choose: no nodes are made,
            // and GetLocatedForm finds or creates it under the holder.
            mCandidates.assign(1, target);
            mBaseForm = holder;
        }
        return;
    }
    LocateForm(rError, formSet, target, holder, row);
}

void zfdFormLocator::LocateDynamicLink(zpError& rError, zccFormSet* formSet, zctForm* target, zccForm* source,
                                       uint16_t field, uint16_t row)
{
    if (rError.IsError())
        return;
    // Also catches a null target, whose kind is 0.
    if (KindOf(target) != 2) {
        rError = Coded(kfdErrDynamicLinkKind, __LINE__, "a dynamic link leads to a form that is not multi-copy");
        return;
    }
    // The link is looked up in the form set behind an alias, unless the target's template is
    // flagged to stay in the alias itself.
    if (zccFormSetAlias* alias = zccFormSetAlias::DynamicCast(formSet))
        if ((target->GetFlags() & kfdFlagAliasDynamicLink) == 0 && alias->GetTarget() != nullptr)
            formSet = alias->GetTarget();
    LocateForm(rError, formSet, target, source, 0);
    if (rError.IsError())
        return;
    // Remembered only after the location has succeeded; IsSourceLinked and SetSourceLink work on
    // this field and row.
    mSourceForm = source;
    mSourceField = field;
    mSourceRow = row;
    zpError linked(0);
    zccForm* current = source != nullptr ? source->GetLinkedForm(linked, field, row) : nullptr;
    // The form linked at present is preselected. If the link cannot be read, nothing is selected
    // and no error is passed on.
    if (mNodes && !mNodes->empty())
        mNodes->front()->SetSelectedCopy(linked.IsOK() ? current : nullptr);
}

bool zfdFormLocator::IsSourceLinked() const
{
    if (mSourceForm == nullptr)
        return false;
    zpError e(0);
    zccForm* linked = mSourceForm->GetLinkedForm(e, mSourceField, mSourceRow);
    return e.IsOK() && linked != nullptr;
}

zpError zfdFormLocator::SetSourceLink(zpError& rError, zccForm* form)
{
    // Does nothing without a source form, as after an ordinary link; the returned error is a copy
    // of rError in either case.
    if (rError.IsOK() && mSourceForm != nullptr)
        mSourceForm->SetLink(rError, mSourceField, mSourceRow, form);
    return rError;
}

zccForm* zfdFormLocator::GetLocatedForm(zpError& rError)
{
    if (rError.IsError() || mFormSet == nullptr)
        return nullptr;
    if (mNodes && !mNodes->empty()) {
        zccForm* form = mNodes->front()->Locate(rError, mCopyNumber);
        // The front node gave no form and no error, so a choice is still open there. With a valid
        // type index, the candidate of that type is found or made without a given parent; with -1
        // the result stays null.
        if (form == nullptr && rError.IsOK() && mCurrentType >= 0 && size_t(mCurrentType) < mCandidates.size())
            form = zfdFormLocatorNode::FindOrCreate(rError, mFormSet, mCandidates[size_t(mCurrentType)], nullptr, 0);
        return form;
    }
    if (mCandidates.empty())
        return nullptr;
    // No nodes means no choices: the form comes straight from the base form and the copy number.
    return zfdFormLocatorNode::FindOrCreate(rError, mFormSet, mCandidates.front(), mBaseForm, mCopyNumber);
}
