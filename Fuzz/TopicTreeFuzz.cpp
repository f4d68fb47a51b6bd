// Walks random bytes as the chunks of a compiled interview: the first byte
// picks the layout (header chunk, body chunk, name-index chunk, handles-index
// chunk, multi-copy index, or the data of a topic-tree attribute with its
// chunk-list elements, or a dialog statement), the rest is the block. Every accessor must answer a
// value or a coded error, never read outside the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Calls the header's accessors one after another, reusing the same text and value objects for the
// results. Nested lists are opened only when their getter reports them present, while the counted
// parts are also asked for one index past the end.
void WalkHeader(const zinAttTopicHeader& h)
{
    zpString text;
    h.GetName(text);
    h.GetParentName(text);
    h.GetText2(text);
    h.GetRelocationAddress(text);
    zpError e(0);
    // The caller owns what these three getters return; deleting a null result does nothing.
    delete h.GetLinkText(e);
    delete h.GetText4(e);
    delete h.GetRoutineName(e);
    zpcAttValue value;
    h.GetDescription(value);
    zctAttVarListPartBase list(0, 0, 0);
    for (bool present : {h.GetInclusionList(list), h.GetExclusionList(list), h.GetMoveList(list), h.GetKeepList(list)})
        if (present)
            for (uint16_t i = 0; i < list.GetCount(); ++i)
                list.GetAt(i, value);
    zpcAttTableAddress table;
    h.GetTableAddress(table);
    zinAttHandlesList handles;
    if (h.GetHandlesList(handles)) {
        zinAttHandlesForm form;
        for (uint16_t i = 0; i < handles.GetCount(); ++i)
            if (handles.GetAt(i, form).IsOK())
                form.FindField(uint16_t(i));
        zinAttHandlesForm::FindFieldInList(handles, "W2", 1);
    }
    // The bound is inclusive on purpose for this walk: with 2 clauses, indexes 0, 1 and 2 are
    // asked for, and a refused index is skipped before the clause is used.
    for (uint16_t i = 0; i <= h.GetTitleClauseCount(); ++i) {
        zinAttTopicTitleClause clause;
        if (h.GetTitleClause(i, clause).IsError())
            continue;
        clause.GetCondition(value);
        zinAttTopicNamePart part;
        for (uint16_t p = 0; p <= clause.GetNamePartCount(); ++p)
            if (clause.GetNamePart(p, part).IsOK())
                part.GetText(text);
    }
    for (uint16_t i = 0; i <= h.GetChildCount(); ++i)
        h.GetChild(i, text);
    for (uint16_t i = 0; i <= h.GetTextBCount(); ++i)
        h.GetTextB(i, text);
    zctFormID form;
    for (uint16_t i = 0; i <= h.GetContextFormCount(); ++i)
        h.GetContextForm(i, form);
}

// Declared ahead because WalkControl and WalkControls call each other.
void WalkControls(const zinAttDlgControlCollectionBase& container, int depth);

// Reads a control's own parts first, then treats the same bytes as a container and follows its
// children and else branch.
void WalkControl(const zinAttDialogControlBase& control, int depth)
{
    zctAttString text;
    control.GetLabel(text);
    control.GetName(text);
    zpcAttValue value;
    for (uint8_t p = 0; p < control.GetPartCount(); ++p) {
        control.GetNumber(p);
        control.BindAt(p, value);
    }
    control.GetListSource();
    // Controls at depths 0 to 7 are opened as containers; one at depth 8 has only its own parts
    // read. Without this limit, nested data could drive the recursion as deep as the block allows.
    if (depth < 8) {
        zinAttDlgIfControl container;
        // The control's kind is not consulted, so the container accessors must also cope with
        // bytes of a control that is no container.
        container.SetData(control.GetData(), control.GetAvail());
        WalkControls(container, depth + 1);
        container.GetCondition(value);
        zinAttDialogControlBase child;
        for (uint16_t i = 0; i < container.GetElseCount() && i < 256; ++i)
            if (container.GetElseAt(child, i))
                WalkControl(child, depth + 1);
    }
}

// Hands the depth on unchanged, since WalkControl has already added one for this level.
void WalkControls(const zinAttDlgControlCollectionBase& container, int depth)
{
    zinAttDialogControlBase child;
    for (uint16_t i = 0; i <= container.GetChildCount() && i < 256; ++i)
        if (container.GetChildAt(child, i))
            WalkControl(child, depth);
}

void WalkDialog(const uint8_t* data, uint32_t size)
{
    zinAttDialogStatement s;
    s.SetData(data, size);
    // Nothing else is asked of a statement whose size cannot be worked out.
    if (s.GetSize() == kAttElemUnreadable)
        return;
    zpString text;
    zpError e(0);
    s.GetTag(e, text);
    // Starts the next call with a clean error, so a failed tag does not carry over into the
    // routine name.
    e = zpError(0);
    delete s.NewRoutineName(e);
    zpcAttValue value;
    s.GetTitle(value);
    s.GetHideContinue(value);
    zpcAttFormFieldAddress address;
    // Address and condition get an error object each, so a failure in one affects neither the
    // other nor the next index.
    for (uint16_t i = 0; i <= s.GetStartFieldCount() && i < 256; ++i) {
        zpError e2(0);
        s.GetStartFieldAddressAt(e2, i, address);
        zpError e3(0);
        s.GetStartFieldConditionAt(e3, i, value);
    }
    zinAttDialogControlBase control;
    for (uint16_t i = 0; i <= s.GetControlCount() && i < 256; ++i) {
        s.GetControlKindAt(i);
        if (s.GetControlAt(control, i))
            WalkControl(control, 0);
    }
}

// Binds the block as a list of the given kind and hands up to 512 readable elements to the walk;
// unreadable ones are skipped. One element object is bound again for each index, so a walk must
// not keep a reference to it.
template <class Element, class Walk>
void WalkList(const uint8_t* data, uint32_t size, uint8_t kind, Walk walk)
{
    zctAttVarListPartBase list(kind, 1, 0);
    list.SetData(data, size);
    Element element;
    for (uint16_t i = 0; i < list.GetCount() && i < 512; ++i)
        if (list.GetAt(i, element).IsOK())
            walk(element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The copy has exactly the payload's length, which lets a memory checker notice a read past
    // its end.
    std::vector<uint8_t> bytes(data + 1, data + size);
    const uint8_t* block = bytes.data();
    const uint32_t n = uint32_t(bytes.size());
    // Remainders 0 to 4 pick a list of elements, 6 the dialog statement and 5 the default branch;
    // a first byte of 13 gives 6, and 12 gives 5.
    switch (data[0] % 7) {
    case 0:
        WalkList<zinAttTopicHeader>(block, n, 2, [](const zinAttTopicHeader& h) { WalkHeader(h); });
        break;
    case 1:
        WalkList<zinAttTopicBody>(block, n, 2, [](const zinAttTopicBody& b) {
            zpcAttRoutine routine;
            // The statement list is taken only from a routine that was found and passed its own
            // check.
            if (b.GetRoutine(routine).IsOK() && routine.Check().IsOK()) {
                zpcAttStatementList statements;
                routine.GetStatementList(statements);
            }
        });
        break;
    case 2:
        WalkList<zinAttNameIndexEntry>(block, n, 2, [](const zinAttNameIndexEntry& e) {
            (void)(e.GetHeaderChunk() + e.GetHeaderElement() + e.GetBodyChunk() + e.GetBodyElement());
        });
        break;
    case 3:
        WalkList<zinAttHandlesIndexEntry>(block, n, 2, [](const zinAttHandlesIndexEntry& e) {
            uint16_t c = 0, el = 0;
            e.FindPair(7, c, el);
        });
        break;
    case 4:
        WalkList<zinAttMCTopicIndexEntry>(block, n, 1, [](const zinAttMCTopicIndexEntry& e) {
            char id[8];
            e.GetFormB(id);
            uint16_t c = 0, el = 0;
            for (uint16_t i = 0; i <= e.GetPairCount() && i < 512; ++i)
                e.GetPair(i, c, el);
        });
        break;
    case 6:
        WalkDialog(block, n);
        break;
    default: {
        // The chunk-list elements of a tree's data, one after the other; no chunk loads without an owner.
        zinAttLockChunkList headers(nullptr, 1, 0, 3300), bodies(nullptr, 4, 0, 3300);
        zinAttNameIndexChunkList names(nullptr, 2, 0, 3300);
        zinAttHandlesChunkList handles(nullptr, 3, 0, 3300);
        uint32_t at = 0;
        // The order matters: each element starts where the one before it ended. The casts give the
        // four different types one common pointer type, which the braced list needs.
        for (zctAttVarElemBase* element : {static_cast<zctAttVarElemBase*>(&headers), static_cast<zctAttVarElemBase*>(&bodies),
                                           static_cast<zctAttVarElemBase*>(&names),
                                           static_cast<zctAttVarElemBase*>(&handles)}) {
            if (at >= n)
                break;
            element->SetData(block + at, n - at);
            uint32_t s = element->GetSize();
            // Comparing with what is left cannot wrap, because the offset never exceeds n. With n
            // = 100 and an offset of 60, a size of 50 is more than the 40 left and ends the loop,
            // leaving later elements without data.
            if (s == kAttElemUnreadable || s > n - at)
                break;
            at += s;
        }
        zpError e(0);
        zinAttNameIndexEntry entry;
        uint16_t chunk = 0, c = 0, el = 0;
        // Both lookups run even if the loop stopped early, so they must also cope with a list that
        // was never given data.
        names.Find(e, "Employee", entry, chunk);
        zpError e2(0);
        handles.Find(e2, "W2", 3, c, el, chunk);
        break;
    }
    }
    return 0;
}
