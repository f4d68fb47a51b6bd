// Loaded form sets: deriving the form-selection tree, its cache block, the instance counts.
#include "Src/High/SS/FormDisp/fdLFSet.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdBytes.h"
#include "Src/Low/AT/EFiling/efFName.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a form-set template into display data: a list of form infos and a flat, pre-order list of
// tree entries. Build drives it: BuildNodes reads the forms, infos and nodes are sorted by form
// id, Link hangs the nodes under their parents, MergeDuplicates joins like siblings and AddUIViews
// flattens the result. The nodes last only for the build, while mInfos and mViews stay. Write and
// Read carry those two lists through a cache block, so loading one needs no build. RefreshCounts
// fills in the infos' counts from an open form set, finding each info by its id.
static const char kThisFile[] = "fdLFSet";

namespace {

// Consulted only while a form set is built. Labels already in mViews or in a cache block do not
// change when this is switched.
uint16_t gProfessionalNames = 0;
uint32_t gBuildCount = 0;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

// The C library's reading of a number, kept in 16 bits.
uint16_t Number(const zpString& text) { return uint16_t(std::atol(text.GetText())); }

// The form's display list: its strings, read once.
struct DisplayList {
    bool present = false;
    zpString strings[11];

    explicit DisplayList(zctForm* form)
    {
        // The strings are copied out, so the list can be unloaded at once. An unreadable string
        // turns into an empty one, while a list that does not load leaves present false and the
        // form without a tree entry.
        zctAttStringList list(form, kfdDisplayListAttribute);
        if (list.Load().IsError())
            return;
        present = true;
        for (uint16_t i = 0; i < 11; ++i)
            if (list.GetString(i, strings[i]).IsError())
                strings[i].Assign("");
        list.Unload();
    }
};

}  // namespace

uint16_t zfdLoadedFormSet::SetProfessionalNames(uint16_t on)
{
    const uint16_t previous = gProfessionalNames;
    gProfessionalNames = on;
    return previous;
}

uint16_t zfdLoadedFormSet::GetProfessionalNames() { return gProfessionalNames; }

uint32_t zfdLoadedFormSet::GetBuildCount() { return gBuildCount; }

void zfdLoadedFormSet::Clear()
{
    // The entries point at form infos that mInfos owns, so they are dropped before the infos.
    mViews.clear();
    mInfos.clear();
    mHasFlagged = 0;
}

void zfdLoadedFormSet::GetLabelPattern(zpError& rError, zpString& out, zctFormSet* formSetTemplate) const
{
    out.Assign("");
    if (rError.IsError() || formSetTemplate == nullptr)
        return;
    zctAttStringList list(formSetTemplate, kfdLabelPatternAttribute);
    if (list.Load().IsError())
        return;  // no pattern: every label comes from the display list
    // String 0 is preferred with the option on and string 1 with it off. If the preferred one is
    // unreadable or empty, 1 - first picks the other: option off and string 1 empty yields string
    // 0.
    const uint16_t first = gProfessionalNames != 0 ? 0 : 1;
    if (list.GetString(first, out).IsError() || out.IsEmpty())
        if (list.GetString(uint16_t(1 - first), out).IsError())
            out.Assign("");
    list.Unload();
}

void zfdLoadedFormSet::MakeNode(zpError& rError, zctForm* form, const zpString& pattern, zfdFormInfo* info,
                                std::vector<std::unique_ptr<zfdFormHierData>>& nodes)
{
    DisplayList display(form);
    if (!display.present || Number(display.strings[6]) != 0)
        return;  // the form keeps its form info but gets no tree entry
    std::unique_ptr<zfdFormHierData> node(new (std::nothrow) zfdFormHierData());
    if (!node) {
        rError = Coded(3, __LINE__, "no memory for a hierarchy node");
        return;
    }
    zpString shortName, longName, description;
    form->GetShortName(shortName);
    form->GetLongName(longName);
    form->GetDescription(description);

    zpString label;
    // Without a pattern the label is string 0. With one, the form's own string 7 (option on) or 8
    // (option off) wins, and the pattern is expanded only when that string is empty.
    if (pattern.IsEmpty()) {
        label.Assign(display.strings[0]);
    } else {
        label.Assign(display.strings[gProfessionalNames != 0 ? 7 : 8]);
        if (label.IsEmpty())
            ExpandFormTitleTemplate(rError, label, pattern.GetText(), shortName.GetText(), longName.GetText(),
                                  description.GetText());
    }
    // Long name "Wages" and description "Page 1" give "Wages: Page 1"; without a description the
    // title is the bare long name.
    zpString title;
    title.Assign(longName);
    if (!description.IsEmpty()) {
        title.Append(": ");
        title.Append(description);
    }
    node->SetFormID(form->GetFormID());
    node->SetKind(form->GetCopyType());
    node->SetLabel(label);
    node->SetTitle(title);
    node->SetKind4ParentID(form->GetString11());
    node->SetSortOrder(Number(display.strings[2]));
    node->SetExtraNumber(Number(display.strings[10]));
    node->SetFirstExtraText(display.strings[1]);
    node->SetSecondExtraText(display.strings[9]);
    node->SetParentID(zctFormID(display.strings[3]));
    node->SetPosition(Number(display.strings[4]));
    node->SetPositionedParentID(zctFormID(display.strings[5]));

    const uint16_t kind = form->GetCopyType();
    // Chooses where Link will put the node. A filled position string wins over the kind, even if
    // it reads as 0: at the top when string 5 is blank, else under that parent. Without it, kinds
    // 1 and 2 go to the root or under the parent in string 3, and kind 4 goes under the id from
    // GetString11. Another kind gets no flag, and Link reports kfdErrNoPlacement for it. The flags
    // also steer GetSortKey: position 7 with sort order 3 sorts as 7.
    if (!display.strings[4].IsEmpty()) {
        if (node->GetPositionedParentID().IsBlank())
            node->SetPositionedAtTop(1);
        else
            node->SetPositionedUnderParent(1);
    } else if (kind == 1 || kind == 2) {
        if (node->GetParentID().IsBlank())
            node->SetPlacedByKind(1);
        else
            node->SetUnderParent(1);
    } else if (kind == 4) {
        node->SetPlacedByKind(1);
    }
    node->AddFormInfo(info);
    if ((form->GetFlags() & kfdFlagFlaggedEntry) != 0) {
        node->SetFlagged(1);
        mHasFlagged = 1;
    }
    try {
        nodes.push_back(std::move(node));
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the node list");
    }
}

void zfdLoadedFormSet::BuildNodes(zpError& rError, zctFormSet* formSetTemplate,
                                  std::vector<std::unique_ptr<zfdFormHierData>>& nodes)
{
    if (rError.IsError())
        return;
    if (formSetTemplate == nullptr) {
        rError = Coded(103, __LINE__, "no form-set template to build");
        return;
    }
    zpString pattern;
    GetLabelPattern(rError, pattern, formSetTemplate);
    for (zctForm* form : formSetTemplate->GetFormList()) {
        if (rError.IsError())
            return;
        if (form == nullptr || (form->GetFlags() & kfdFlagNotOffered) != 0)
            continue;
        zfdFormInfo* kept = nullptr;
        try {
            // The info is made before MakeNode decides on a tree entry, so a form without one can
            // still be found and counted. The raw pointer stays good while mInfos grows or is
            // sorted, because only the unique_ptrs move.
            mInfos.push_back(std::make_unique<zfdFormInfo>(form->GetFormID(), form->GetCopyType()));
            kept = mInfos.back().get();
        } catch (const std::bad_alloc&) {
            rError = Coded(3, __LINE__, "no memory for a form info");
            return;
        }
        MakeNode(rError, form, pattern, kept, nodes);
    }
}

void zfdLoadedFormSet::Link(zpError& rError, zfdFormHierData& root,
                            const std::vector<std::unique_ptr<zfdFormHierData>>& nodes)
{
    // A binary search, so the nodes must already be sorted by form id, as Build does before
    // calling Link. If two nodes share an id, the first is taken.
    auto find = [&nodes](const zctFormID& id) -> zfdFormHierData* {
        auto at = std::lower_bound(nodes.begin(), nodes.end(), id,
                                   [](const std::unique_ptr<zfdFormHierData>& n, const zctFormID& key) {
                                       return n->GetFormID().Compare(key) < 0;
                                   });
        return at != nodes.end() && (*at)->GetFormID() == id ? at->get() : nullptr;
    };
    for (const std::unique_ptr<zfdFormHierData>& node : nodes) {
        zfdFormHierData* parent = nullptr;
        Error_t_t missing = kfdErrParentNotFound;
        if (node->GetPlacedByKind() != 0 && (node->GetKind() == 1 || node->GetKind() == 2))
            parent = &root;
        else if (node->GetPlacedByKind() != 0 && node->GetKind() == 4)
            parent = find(node->GetKind4ParentID());
        else if (node->GetUnderParent() != 0)
            parent = find(node->GetParentID());
        else if (node->GetPositionedAtTop() != 0)
            parent = &root;
        else if (node->GetPositionedUnderParent() != 0)
            parent = find(node->GetPositionedParentID());
        else
            missing = kfdErrNoPlacement;
        // A node that names itself as parent is refused as well; hung under itself it could not be
        // reached from the root.
        if (parent == nullptr || parent == node.get()) {
            // Left out of the tree; the linking goes on with the next node.
            rError = Coded(missing, __LINE__, missing == kfdErrNoPlacement ? "a form has no place in the form tree"
                                                                          : "the parent form of a tree entry is missing");
            continue;
        }
        zpError added(0);
        // Nodes are visited in id order and AddChild inserts after equals, so siblings with the
        // same sort key end up in id order.
        parent->AddChild(added, node.get());
        if (added.IsError())
            rError = added;
    }
}

void zfdLoadedFormSet::MergeDuplicates(zpError& rError, zfdFormHierData* node, uint16_t depth)
{
    if (rError.IsError() || node == nullptr)
        return;
    // The root counts as depth 0 here and a top entry as 1, while AddUIViews starts the same entry
    // at 0. This check therefore meets the limit first: an entry that would get view depth 25 is
    // at 26 here and fails the build.
    if (depth > kfdMaxTreeDepth) {
        rError = Coded(kfdErrTreeTooDeep, __LINE__, "the form tree is deeper than 25 levels");
        return;
    }
    const std::vector<zfdFormHierData*>& children = node->GetChildren();
    for (size_t kept = 0; kept < children.size() && rError.IsOK(); ++kept) {
        zfdFormHierData* earlier = children[kept];
        // Stays on one node until the next sibling differs, so a whole run folds into its first
        // member. With key 5 and labels "W", "W", "X", two entries remain, the first with both
        // form infos and both sets of children. Only neighbours are compared: "W", "X", "W" stays
        // three.
        while (kept + 1 < children.size()) {
            zfdFormHierData* next = children[kept + 1];
            if (next->GetSortKey() != earlier->GetSortKey() ||
                std::string(next->GetLabel().GetText()) != earlier->GetLabel().GetText())
                break;
            for (zfdFormHierData* grandChild : next->GetChildren())
                earlier->AddChild(rError, grandChild);
            for (zfdFormInfo* info : next->GetFormInfos())
                earlier->AddFormInfo(info);
            // Drops only the pointer. Build's vector still owns the node, and its children and
            // form infos were handed over just before. The reference held in children sees the
            // shorter list at once.
            node->RemoveChildAt(kept + 1);
        }
    }
    // Going down only after this level is merged lets the children collected from several merged
    // siblings be merged with each other in turn.
    for (size_t i = 0; i < children.size() && rError.IsOK(); ++i)
        MergeDuplicates(rError, children[i], uint16_t(depth + 1));
}

void zfdLoadedFormSet::AddUIViews(zpError& rError, zfdFormHierData* node, uint16_t& number, uint16_t depth)
{
    if (rError.IsError() || node == nullptr)
        return;
    if (depth > kfdMaxTreeDepth) {
        rError = Coded(kfdErrTreeTooDeep, __LINE__, "the form tree is deeper than 25 levels");
        return;
    }
    std::unique_ptr<zfdFormUIView> view;
    try {
        view = std::make_unique<zfdFormUIView>();
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for a tree entry");
        return;
    }
    view->SetDepth(uint8_t(depth));
    view->SetViewIndex(number);
    view->SetTitle(node->GetTitle());
    view->SetLabel(node->GetLabel());
    view->SetFirstExtraText(node->GetFirstExtraText());
    view->SetSecondExtraText(node->GetSecondExtraText());
    view->SetExtraNumber(node->GetExtraNumber());
    view->SetFlagged(node->GetFlagged());
    for (zfdFormInfo* info : node->GetFormInfos())
        view->AddFormInfo(rError, info);
    if (rError.IsError())
        return;
    // The number is shared by reference through the whole recursion and is taken before the
    // children are visited. A top entry A with children B and C, followed by a top entry D, gives
    // A 0, B 1, C 2 and D 3.
    ++number;
    try {
        // Pre-order numbers come in ascending order: appending keeps the view order.
        mViews.push_back(std::move(view));
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the tree entries");
        return;
    }
    for (zfdFormHierData* child : node->GetChildren()) {
        if (rError.IsError())
            return;
        AddUIViews(rError, child, number, uint16_t(depth + 1));
    }
}

void zfdLoadedFormSet::Build(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return;
    // Counts attempts, failed ones included; reading a block from the cache does not raise it.
    ++gBuildCount;
    Clear();
    mTemplate = formSetTemplate;
    std::vector<std::unique_ptr<zfdFormHierData>> nodes;  // owns every node, merged-away ones too
    BuildNodes(rError, formSetTemplate, nodes);
    if (rError.IsError()) {
        mInfos.clear();
        return;
    }
    // Sorted before the indexes are given out, so that an info's index is its position in mInfos.
    std::stable_sort(mInfos.begin(), mInfos.end(), [](const auto& a, const auto& b) {
        return zfdFormInfo::CompareInfos(a.get(), b.get()) < 0;
    });
    for (size_t i = 0; i < mInfos.size(); ++i)
        mInfos[i]->SetIndex(uint16_t(i));
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return zfdFormHierData::CompareByID(a.get(), b.get()) < 0;
    });
    zfdFormHierData root;
    Link(rError, root, nodes);
    // A node left out of the tree does not fail the build: the merge sets the status afresh.
    rError = 0;
    MergeDuplicates(rError, &root, 0);
    uint16_t number = 0;
    for (zfdFormHierData* child : root.GetChildren()) {
        if (rError.IsError())
            break;
        AddUIViews(rError, child, number, 0);
    }
    // A failure in the merge or the numbering leaves no partial tree: infos and entries are both
    // emptied.
    if (rError.IsError())
        Clear();
}

void zfdLoadedFormSet::Write(zpError& rError, zfdByteWriter& out) const
{
    if (rError.IsError())
        return;
    // Both counts are stored in 16 bits: 65535 entries still fit, while 65536 would be written as
    // 0 and are refused.
    if (mInfos.size() > 0xFFFF || mViews.size() > 0xFFFF) {
        rError = Coded(107, __LINE__, "too many entries for a display cache block");
        return;
    }
    out.Put16(uint16_t(mInfos.size()));
    out.Put16(uint16_t(mViews.size()));
    for (const std::unique_ptr<zfdFormInfo>& info : mInfos) {
        char text[9];
        info->GetFormID().GetText(text);
        out.PutText(text, std::char_traits<char>::length(text));
        out.Put16(info->GetKind());
        out.Put16(info->GetIndex());
    }
    for (const std::unique_ptr<zfdFormUIView>& view : mViews) {
        view->Write(rError, out);
        if (rError.IsError())
            return;
    }
}

void zfdLoadedFormSet::Read(zpError& rError, zfdByteReader& in)
{
    if (rError.IsError())
        return;
    Clear();
    uint16_t infoCount = 0, viewCount = 0;
    if (!in.Get16(rError, infoCount) || !in.Get16(rError, viewCount))
        return;
    try {
        // Counts are checked against the bytes as they are read; a reservation is bounded by them.
        const size_t room = in.GetLimit() - in.GetPosition();
        // A damaged count cannot force a huge reservation: with 70 bytes left, a count of 65535
        // reserves room for only 10 infos.
        mInfos.reserve(std::min<size_t>(infoCount, room / 7));
        mViews.reserve(std::min<size_t>(viewCount, room / 20));
        for (uint16_t i = 0; i < infoCount && rError.IsOK(); ++i) {
            std::string text;
            uint16_t kind = 0, index = 0;
            if (!in.GetText(rError, text) || !in.Get16(rError, kind) || !in.Get16(rError, index))
                break;
            if (text.size() > 8) {
                rError = Coded(kfdErrShortRead, __LINE__, "a form id of the display cache is too long");
                break;
            }
            auto info = std::make_unique<zfdFormInfo>(zctFormID(text.c_str()), kind);
            // The index is the record's position whatever was stored.
            (void)index;
            info->SetIndex(i);
            mInfos.push_back(std::move(info));
        }
        // The entries are read against this list of plain pointers, so it is made only after the
        // last info is in place.
        std::vector<zfdFormInfo*> infos;
        infos.reserve(mInfos.size());
        for (const auto& info : mInfos)
            infos.push_back(info.get());
        for (uint16_t i = 0; i < viewCount && rError.IsOK(); ++i) {
            auto view = std::make_unique<zfdFormUIView>();
            view->Read(rError, in, infos);
            if (rError.IsOK()) {
                // Write stores no such mark for the form set as a whole, so it is regained from
                // the entries.
                if (view->GetFlagged() != 0)
                    mHasFlagged = 1;
                mViews.push_back(std::move(view));
            }
        }
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the display data of a form set");
    }
    if (rError.IsError()) {
        Clear();
        return;
    }
    std::stable_sort(mViews.begin(), mViews.end(), [](const auto& a, const auto& b) {
        return zfdFormUIView::CompareByIndex(a.get(), b.get()) < 0;
    });
}

zfdFormInfo* zfdLoadedFormSet::FindFormInfo(const zctFormID& id) const
{
    // Needs mInfos in id order. Build sorts them, Write keeps that order, and Read takes them as
    // stored without sorting again.
    auto at = std::lower_bound(mInfos.begin(), mInfos.end(), id, [](const auto& info, const zctFormID& key) {
        return zfdFormInfo::CompareToID(info.get(), key) < 0;
    });
    return at != mInfos.end() && (*at)->GetFormID() == id ? at->get() : nullptr;
}

void zfdLoadedFormSet::RefreshCounts(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr) {
        rError = Coded(103, __LINE__, "no form set to count");
        return;
    }
    // Zeroed first, so a refresh does not add to the one before. An error midway leaves the counts
    // reached so far.
    for (const auto& info : mInfos)
        info->ClearCounts();
    zccFormIterator forms(rError, formSet, 1, 0, 0, 0, zctFormID(), 0, 0, 0, 0, zctFormID(), 0);
    if (rError.IsError())
        return;
    for (zpBase* element = forms.FirstMatch(); element != nullptr && rError.IsOK(); element = forms.NextMatch()) {
        auto* form = dynamic_cast<zccForm*>(element);
        if (form == nullptr) {
            rError = Coded(103, __LINE__, "a form of the form set is missing");
            return;
        }
        // Skips forms by the same flag that made BuildNodes leave them out; a form without a
        // template goes on to the lookup by id.
        zctForm* formTemplate = form->GetFormTemplate();
        if (formTemplate != nullptr && (formTemplate->GetFlags() & kfdFlagNotOffered) != 0)
            continue;
        zfdFormInfo* info = FindFormInfo(form->GetFormID());
        if (info == nullptr)
            continue;
        const bool data = form->HasEnteredData(rError);
        const bool marked = form->HasPORValue(rError);
        if (rError.IsError())
            return;
        // Only a copy with neither data nor a mark is asked whether it is exempt. Take three
        // copies of a form: one with data only, one only marked and free of estimates, one empty
        // and not exempt. The counts are 3 copies, 1 with data, 1 marked and 1 marked clean; were
        // the empty one exempt, there would be 2 copies.
        if (!data && !marked && form->IsCountExempt(rError))
            continue;
        info->SetCopyCount(uint16_t(info->GetCopyCount() + 1));
        if (data)
            info->SetDataCount(uint16_t(info->GetDataCount() + 1));
        if (marked) {
            info->SetMarkedCount(uint16_t(info->GetMarkedCount() + 1));
            if (form->HasNoEstimates(rError))
                info->SetMarkedCleanCount(uint16_t(info->GetMarkedCleanCount() + 1));
        }
    }
}

void zfdLoadedFormSet::GetKey(zpString& out) const
{
    out.Assign("");
    if (mTemplate != nullptr)
        mTemplate->GetIDString(out);
}

// The first entry in view order wins. outIndex keeps its old value when the result is false.
bool zfdLoadedFormSet::FindViewIndexOfForm(const zctFormID& id, uint16_t& outIndex) const
{
    for (const auto& view : mViews)
        for (const zfdFormInfo* info : view->GetFormInfos())
            if (info != nullptr && info->GetFormID() == id) {
                outIndex = view->GetViewIndex();
                return true;
            }
    return false;
}
