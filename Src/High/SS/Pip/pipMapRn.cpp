// Running the statements of an XML or OFX mapping.
#include "Src/High/SS/Pip/pipMapRn.h"

#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Executes mapping statements on the instance in mInstance. RunStatement finds or decodes a
// statement and passes it to RunAssignment, RunIf or RunList; the last two call RunStatement again
// for nested statements. An assignment evaluates its expression and gives the text to Store, which
// walks the target path with StepInto and ends in StoreValue. The evaluator's occurrence number
// ties these together: at 0 a statement counts its own passes, otherwise it runs once for the
// number given. mDecoded, when set, keeps decoded statements so that later records need not decode
// them again.
static const char kThisFile[] = "Src/High/SS/Pip/pipMapRn";

namespace {

std::string Name(const zimAttRefPart& part) { return std::string(part.GetName().GetText(), part.GetName().GetLength()); }

// The child of that name tagged with copy's text, looked for with a tag on the stack: a
// store into an existing row then makes no tag only to throw it away. Else add (a
// GetOrAdd) is given a new tag.
template <class Node, class Add>
Node* GetOrAddCopy(zpError& rError, const zimImportableInstance& node, const std::string& name, uint16_t copy,
                   bool wantValue, Add add)
{
    // The tag's text is the copy number in decimal, so copy 3 is always the child tagged "3",
    // whichever statement asks first.
    const std::string text = std::to_string(copy);
    zimUniqueInstanceTag probe;
    if (probe.CopyBytes(uint16_t(text.size()), reinterpret_cast<const uint8_t*>(text.data())).IsOK())
        if (zimImportableOrValueBase* found = node.FindChild(name.c_str(), &probe, wantValue))
            return static_cast<Node*>(found);
    zimUniqueInstanceTag* tag = zpipMappingStatementRunner::MakeTag(rError, text);
    return tag != nullptr ? add(tag) : nullptr;
}

}  // namespace

// The caller gets a new tag, or null with rError set. The length is passed in 16 bits, so the text
// must stay below 65536 bytes.
zimUniqueInstanceTag* zpipMappingStatementRunner::MakeTag(zpError& rError, const std::string& text)
{
    auto* tag = new (std::nothrow) zimUniqueInstanceTag;
    if (tag == nullptr || tag->CopyBytes(uint16_t(text.size()), reinterpret_cast<const uint8_t*>(text.data())).IsError()) {
        delete tag;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a unique-instance tag");
        return nullptr;
    }
    return tag;
}

// A statement is recognised by the address of its body together with size and kind. The bytes are
// not compared, so the bodies must stay in place and unchanged while the entries are in use.
zpipDecodedStatements::Statement* zpipDecodedStatements::Find(const zimAttOFXMappingStatementWrapper& wrapper)
{
    if (wrapper.GetBody() == nullptr)
        return nullptr;
    const auto at = mStatements.find(wrapper.GetBody());
    if (at == mStatements.end() || at->second.size != wrapper.GetBodySize() || at->second.kind != wrapper.GetKind())
        return nullptr;
    return &at->second;
}

// Takes the statement over only when it returns an entry. On null the caller's pointer is
// untouched and still owns it, which RunStatement relies on to run the statement uncached.
zpipDecodedStatements::Statement* zpipDecodedStatements::Keep(const zimAttOFXMappingStatementWrapper& wrapper,
                                                              std::unique_ptr<zimAttOFXMappingStatement>& statement)
{
    if (wrapper.GetBody() == nullptr || statement == nullptr || !statement->IsBound())
        return nullptr;
    try {
        Statement& kept = mStatements[wrapper.GetBody()];
        if (kept.statement != nullptr)
            return nullptr;  // the same place with other bytes: left to the plain road
        kept.size = wrapper.GetBodySize();
        kept.kind = wrapper.GetKind();
        kept.statement = std::move(statement);
        return &kept;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

zpipDecodedStatements::Lists::List* zpipDecodedStatements::ListOf(const zimAttOFXMappingStatementList& list)
{
    return mLists.Of(list.GetStatements());
}

// Matches by address and both sizes, as a guard against another reference at the same address.
const std::vector<zpString>* zpipDecodedStatements::FindPath(const zimAttOFXTagRef& reference) const
{
    if (reference.GetDataAddress() == nullptr)
        return nullptr;
    const auto at = mPaths.find(reference.GetDataAddress());
    if (at == mPaths.end() || at->second.size != reference.GetDataSize() || at->second.refSize != reference.GetSize())
        return nullptr;
    return &at->second.names;
}

// The first path kept for an address stays; later calls do not replace it.
void zpipDecodedStatements::KeepPath(const zimAttOFXTagRef& reference, const std::vector<zpString>& names)
{
    if (reference.GetDataAddress() == nullptr)
        return;
    try {
        const auto made = mPaths.try_emplace(reference.GetDataAddress());
        if (!made.second)
            return;
        Path& path = made.first->second;
        path.size = reference.GetDataSize();
        path.refSize = reference.GetSize();
        path.names = names;
    } catch (const std::bad_alloc&) {
        // The sizes are set before the names are copied, so an entry left behind by a failed copy
        // would match in FindPath with an empty path. Erasing a key that was never inserted does
        // nothing.
        mPaths.erase(reference.GetDataAddress());
    }
}

// The slot, when given, belongs to one place in a kept list and remembers the entry, so the next
// run skips the lookup by address. Without a slot the entry is looked up in mDecoded, and without
// mDecoded the statement is decoded for this call only.
void zpipMappingStatementRunner::RunStatement(zpError& rError, const zimAttOFXMappingStatementWrapper& wrapper,
                                              zpipDecodedStatements::Statement** slot)
{
    if (rError.IsError())
        return;
    zpipDecodedStatements::Statement* kept = slot != nullptr ? *slot : nullptr;
    if (kept == nullptr && mDecoded != nullptr)
        kept = mDecoded->Find(wrapper);
    // Holds the statement for the length of this call when it is not kept; after a successful Keep
    // it is empty and kept owns the statement.
    std::unique_ptr<zimAttOFXMappingStatement> own;
    const zimAttOFXMappingStatement* statement = kept != nullptr ? kept->statement.get() : nullptr;
    if (statement == nullptr) {
        own = wrapper.NewStatement(rError);
        if (rError.IsError())
            return;
        if (own == nullptr || !own->IsBound()) {
            rError = zpCodedError(3, kThisFile, __LINE__, "a mapping statement of an unknown kind");
            return;
        }
        if (mDecoded != nullptr)
            kept = mDecoded->Keep(wrapper, own);
        statement = kept != nullptr ? kept->statement.get() : own.get();
    }
    // Null is stored too when nothing could be kept; the next run then looks it up again.
    if (slot != nullptr)
        *slot = kept;
    // A result left by the statement before must not decide whether this one repeats.
    mEvaluator->ResetLookupState();
    switch (statement->GetKind()) {
    case zimAttOFXMappingStatement::kAssign:
        RunAssignment(rError, static_cast<const zimAttOFXMappingAssignmentStatement&>(*statement), kept);
        break;
    case zimAttOFXMappingStatement::kIf:
        RunIf(rError, static_cast<const zimAttOFXMappingIfStatement&>(*statement), kept);
        break;
    case zimAttOFXMappingStatement::kList:
        RunList(rError, static_cast<const zimAttOFXMappingStatementList&>(*statement));
        break;
    default: rError = zpCodedError(3, kThisFile, __LINE__, "a mapping statement of an unknown kind");
    }
}

// Runs the statements in order and stops at the first error. Lists can nest through RunStatement,
// and mListDepth tells the outermost one from the others.
void zpipMappingStatementRunner::RunList(zpError& rError, const zimAttOFXMappingStatementList& list)
{
    const zctAttVarListPartBase& statements = list.GetStatements();
    const bool top = mListDepth++ == 0;
    // Only the outermost list sets and advances the counters, so a nested list does not restart
    // them.
    if (top) {
        mStatementCount = statements.GetCount();
        mStatementsDone = 0;
    }
    // A statement that failed still counts as done, but progress is no longer reported after it.
    auto ran = [&] {
        if (top)
            ++mStatementsDone;
        if (rError.IsOK())
            Pace();
    };
    // A kept list brings its wrappers already read and one slot for each, so repeated runs neither
    // walk the list nor search for the statements.
    if (auto* kept = mDecoded != nullptr ? mDecoded->ListOf(list) : nullptr) {
        for (size_t i = 0; rError.IsOK() && i < kept->wrappers.size(); ++i) {
            RunStatement(rError, kept->wrappers[i], &kept->slots[i]);
            ran();
        }
    } else {
        zimAttOFXMappingStatementWrapper wrapper;
        uint32_t place = 0;
        for (uint16_t i = 0; rError.IsOK() && i < statements.GetCount(); ++i) {
            // An error here needs no test of its own: RunStatement returns at once when rError is
            // set, and the loop condition ends the loop.
            rError = statements.GetInOrder(i, wrapper, place);
            RunStatement(rError, wrapper);
            ran();
        }
    }
    --mListDepth;
}

// The result is owned by kept when there is an entry, otherwise by own, which the caller must hold
// for as long as it uses the expression. Null can come back without an error; the callers then do
// nothing.
const zimAttExpression* zpipMappingStatementRunner::ExpressionOf(zpError& rError, const zimAttExpressionWrapper& wrapper,
                                                                zpipDecodedStatements::Statement* kept,
                                                                std::unique_ptr<zimAttExpression>& own)
{
    if (kept != nullptr && kept->expression != nullptr)
        return kept->expression.get();
    own = mEvaluator->CreateExpression(rError, wrapper);
    if (rError.IsError() || own == nullptr)
        return nullptr;
    if (kept == nullptr)
        return own.get();
    kept->expression = std::move(own);
    return kept->expression.get();
}

// Evaluates and stores once for each repeated element. For an element present three times, passes
// 1 to 3 store copies 1 to 3 and pass 4 ends the loop with kNotFound.
void zpipMappingStatementRunner::RunAssignment(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement,
                                               zpipDecodedStatements::Statement* kept)
{
    std::unique_ptr<zimAttExpression> own;
    const zimAttExpression* expression = ExpressionOf(rError, statement.GetExpression(), kept, own);
    if (rError.IsError() || expression == nullptr)
        return;
    // A number already set comes from outside, such as an enclosing if-statement. It is then left
    // as it is, and the loop body runs once.
    const bool given = mEvaluator->GetOccurrence() != 0;
    for (uint32_t pass = 1; pass <= kMaxPasses; ++pass) {
        if (!given)
            mEvaluator->SetOccurrence(uint16_t(pass));
        std::unique_ptr<zccValue> value(mEvaluator->Evaluate(rError, *expression));
        if (rError.IsError())
            break;
        const int32_t state = mEvaluator->GetLookupState();
        if (state == zpipXMLDataExtractor::kNotFound)
            break;
        // An empty result is skipped without ending the loop, so a blank second element does not
        // hide the third.
        if (zpipExpressionEvaluator::HasValue(rError, value.get())) {
            zpString text;
            value->GetText(rError, text, 3);
            if (rError.IsOK())
                Store(rError, statement, text.GetText(), kept);
        }
        // Only kFound asks for another pass. An expression whose state is neither kFound nor
        // kNotFound would give the same value each time, so it is stored once.
        if (rError.IsError() || given || state != zpipXMLDataExtractor::kFound)
            break;
        Pace();
    }
    // Back to 0, so that the next statement counts its own passes instead of taking this number as
    // given.
    if (!given && rError.IsOK())
        mEvaluator->SetOccurrence(0);
}

// Repeats as an assignment does, but the condition drives the passes. In pass 2 the branch sees
// occurrence 2 as given, so an assignment in it reads and stores the second copy only.
void zpipMappingStatementRunner::RunIf(zpError& rError, const zimAttOFXMappingIfStatement& statement,
                                       zpipDecodedStatements::Statement* kept)
{
    std::unique_ptr<zimAttExpression> own;
    const zimAttExpression* condition = ExpressionOf(rError, statement.GetCondition(), kept, own);
    if (rError.IsError() || condition == nullptr)
        return;
    const bool given = mEvaluator->GetOccurrence() != 0;
    for (uint32_t pass = 1; pass <= kMaxPasses; ++pass) {
        if (!given)
            mEvaluator->SetOccurrence(uint16_t(pass));
        const uint16_t holds = mEvaluator->EvaluateCondition(rError, *condition);
        if (rError.IsError())
            break;
        // The condition's lookup decides the repetition, whatever its branch reads.
        const int32_t state = mEvaluator->GetLookupState();
        if (state == zpipXMLDataExtractor::kNotFound)
            break;
        // Runs the branch without a slot, so a kept branch statement is found through mDecoded by
        // its address. A missing branch is no error, and the passes go on.
        if (holds && statement.HasThen())
            RunStatement(rError, statement.GetThen());
        else if (!holds && statement.HasElse())
            RunStatement(rError, statement.GetElse());
        if (rError.IsError() || given || state != zpipXMLDataExtractor::kFound)
            break;
        Pace();
    }
    if (!given && rError.IsOK())
        mEvaluator->SetOccurrence(0);
}

// Reads path, limits and value part once, so that later stores need not decode them. False leaves
// kept as it was, and Store takes the undecoded way, which also reports the errors this method
// keeps to itself.
bool zpipMappingStatementRunner::ReadTarget(const zimAttOFXMappingAssignmentStatement& statement,
                                            zpipDecodedStatements::Statement& kept)
{
    try {
        const zimAttImportableValueRef& target = statement.GetTarget();
        const zctAttVarListPartBase& path = target.GetPath();
        std::vector<zpipDecodedStatements::Statement::Part> parts(path.GetCount());
        zimAttRefPart part;
        uint32_t place = 0;
        for (uint16_t i = 0; i < path.GetCount(); ++i) {
            if (path.GetInOrder(i, part, place).IsError())
                return false;
            parts[i].name = Name(part);
            parts[i].repeating = part.IsRepeating() != 0;
            if (parts[i].repeating) {
                zpError error(0);
                // The limit comes from the mapping now in mMapping and stays with the statement,
                // so a kept statement has to be run under that same mapping.
                parts[i].limited = mMapping->FindLimit(error, parts[i].name.c_str(), parts[i].limit);
                if (error.IsError())
                    return false;
            }
        }
        if (!target.BindValuePart(part))
            return false;
        kept.value.name = Name(part);
        kept.value.repeating = part.IsRepeating() != 0;
        kept.path = std::move(parts);
        // Set last, when path and value are complete, because Store trusts this flag and does not
        // look at the parts.
        kept.targetRead = true;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Does the same as the second half of Store from the parts that ReadTarget kept; a change to one
// has to be made to the other.
void zpipMappingStatementRunner::StoreKept(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement,
                                         const char* text, const zpipDecodedStatements::Statement& kept)
{
    // A first-occurrence target always goes to copy 1, so later passes overwrite that copy instead
    // of adding new ones.
    const uint16_t copy = statement.GetFirstOccurrence() ? 1 : mEvaluator->GetOccurrence();
    zimImportableInstance* node = mInstance;
    for (const zpipDecodedStatements::Statement::Part& part : kept.path) {
        // With a limit of 5, copy 6 ends the store without an error. Steps taken before this part
        // have already created their instances. The limit is tested for path parts, not for the
        // value part.
        if (part.repeating && part.limited && copy > part.limit)
            return;  // past the mapping's limit: nothing stored, by design
        node = StepInto(rError, *node, part.name, part.repeating, copy);
        if (rError.IsError() || node == nullptr)
            return;
        Pace();
    }
    StoreValue(rError, *node, kept.value.name, kept.value.repeating, copy, text);
}

void zpipMappingStatementRunner::Store(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement,
                                     const char* text, zpipDecodedStatements::Statement* kept)
{
    // ReadTarget runs on the first store only, as targetRead then stays set; after a failure it is
    // tried again next time.
    if (kept != nullptr && (kept->targetRead || ReadTarget(statement, *kept))) {
        StoreKept(rError, statement, text, *kept);
        return;
    }
    const zimAttImportableValueRef& target = statement.GetTarget();
    const uint16_t copy = statement.GetFirstOccurrence() ? 1 : mEvaluator->GetOccurrence();
    zimImportableInstance* node = mInstance;
    const zctAttVarListPartBase& path = target.GetPath();
    zimAttRefPart part;
    // GetInOrder is given the same place variable for each step, so the path has to be read from 0
    // upwards without skipping.
    uint32_t place = 0;
    for (uint16_t i = 0; i < path.GetCount(); ++i) {
        rError = path.GetInOrder(i, part, place);
        if (rError.IsError())
            return;
        const std::string name = Name(part);
        if (part.IsRepeating()) {
            uint16_t limit = 0;
            // FindLimit is false when the name has no limit, and then any copy is accepted.
            if (mMapping->FindLimit(rError, name.c_str(), limit) && copy > limit)
                return;  // past the mapping's limit: nothing stored, by design
            if (rError.IsError())
                return;
        }
        node = StepInto(rError, *node, name, part.IsRepeating() != 0, copy);
        if (rError.IsError() || node == nullptr)
            return;
        Pace();
    }
    if (!target.BindValuePart(part))
        return;
    StoreValue(rError, *node, Name(part), part.IsRepeating() != 0, copy, text);
}

// A part that does not repeat has one untagged child, shared by all passes. For a repeating part
// each copy number has its own child, so several statements with the same number fill the same
// row.
zimImportableInstance* zpipMappingStatementRunner::StepInto(zpError& rError, zimImportableInstance& node,
                                                           const std::string& name, bool repeating, uint16_t copy)
{
    if (!repeating)
        return node.GetOrAddInstance(rError, name.c_str(), nullptr);
    return GetOrAddCopy<zimImportableInstance>(rError, node, name, copy, false, [&](zimUniqueInstanceTag* tag) {
        return node.GetOrAddInstance(rError, name.c_str(), tag);
    });
}

// Looks the value up like a path step, tagged by copy only when it repeats. Without repetition
// each pass writes to the same value, and the last text stays.
void zpipMappingStatementRunner::StoreValue(zpError& rError, zimImportableInstance& node, const std::string& name,
                                          bool repeating, uint16_t copy, const char* text)
{
    zimImportableValue* value = nullptr;
    if (repeating) {
        value = GetOrAddCopy<zimImportableValue>(rError, node, name, copy, true, [&](zimUniqueInstanceTag* tag) {
            return node.GetOrAddValue(rError, name.c_str(), tag);
        });
    } else {
        value = node.GetOrAddValue(rError, name.c_str(), nullptr);
    }
    if (rError.IsError() || value == nullptr)
        return;
    // A text the value cannot take costs only this value: those two codes are cleared below and
    // the run continues, while any other error stops the statements.
    value->SetText(rError, text, 0);
    // Both are in the error log already; the value stays unset.
    if (rError.GetCode() == kimErrValueText || rError.GetCode() == 9)
        rError = 0;
}
