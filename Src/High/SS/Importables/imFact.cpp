// The importable factory and the import error log.
#include "Src/High/SS/Importables/imFact.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/AT/Import/imAtImp.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Collects the messages of an import run and holds what its objects share: the importable index,
// the mapping indexes and the calculation queue. Calls that take a zpError do no work of their own
// once it holds an error, so a chain of them stops at the first failure. The factory's constructor
// makes the importable index and then one mapping index per usable template; SetKeepMappings and
// FindMappingIndex later walk that list. Calculations put off during a run are only noted by a
// flag, which RunDeferredCalculations turns into one pass over the queue.
static const char kThisFile[] = "imFact.cpp";

namespace {

// The one error of a mapping index's Init that BuildMappingIndexes takes as "skip this template"
// instead of a failure.
constexpr Error_t_t kNoAttribute = 202;
// AddFormatted counts on exactly three characters here when it shortens a text by 3 to make room
// for the mark.
const char kCut[] = "...";

}  // namespace

// ------------------------------------------------------------ error log

void zimErrorLog::AddMessage(zpError& rError, const zpString& message)
{
    if (rError.IsError())
        return;
    try {
        mMessages.push_back(message);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an import message");
    }
}

// The format must hold one "%s" for each text, since two characters per text are subtracted from
// its length. The vector comes by value, so null texts can be replaced by "" without touching the
// caller's list.
void zimErrorLog::AddFormatted(zpError& rError, const char* format, std::vector<const char*> texts)
{
    if (rError.IsError())
        return;
    try {
        // The fixed part is the format without its placeholders.
        size_t fixed = std::strlen(format) - 2 * texts.size();
        std::vector<size_t> lengths;
        size_t total = fixed;
        for (const char*& t : texts) {
            if (t == nullptr)
                t = "";
            lengths.push_back(std::strlen(t));
            total += lengths.back();
        }
        std::vector<size_t> keep = lengths;
        if (total > kMaxMessage) {
            // Share the room left fairly: short texts stay whole, the long ones are cut alike.
            size_t room = kMaxMessage > fixed ? kMaxMessage - fixed : 0;
            std::vector<size_t> order(texts.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            // Shortest first, so that room a short text does not use passes on to the longer ones.
            // With 47 fixed characters the room is 511 - 47 = 464; texts of 600 and 20 characters
            // start with a share of 232 each, the short one keeps its 20, and the long one then
            // gets all 444 left.
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lengths[a] < lengths[b]; });
            size_t left = order.size();
            for (size_t i : order) {
                // The divisor cannot be zero: it starts at the number of texts and drops by one
                // only after each is served.
                const size_t share = room / left;
                keep[i] = std::min(lengths[i], share);
                room -= keep[i];
                --left;
            }
        }
        std::string out;
        size_t next = 0;
        for (const char* p = format; *p != '\0'; ++p) {
            if (p[0] == '%' && p[1] == 's' && next < texts.size()) {
                if (keep[next] == lengths[next]) {
                    out.append(texts[next], lengths[next]);
                } else if (keep[next] > 3) {
                    // The mark counts towards the kept length: a text allowed 444 characters gives
                    // 441 of its own and the three dots.
                    out.append(texts[next], keep[next] - 3);
                    out.append(kCut);
                } else {
                    // With room for three characters or fewer no text fits beside the mark, so
                    // only that many dots are written, possibly none.
                    out.append(kCut, keep[next]);
                }
                ++next;
                // Steps over the "s"; the loop's own increment steps over the "%".
                ++p;
            } else {
                out.push_back(*p);
            }
        }
        mMessages.emplace_back(out);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an import message");
    }
}

void zimErrorLog::AddValueError(zpError& rError, const char* valueText, const char* targetText)
{
    AddFormatted(rError, "The import value \"%s\" cannot be imported into \"%s\".", {valueText, targetText});
}

void zimErrorLog::AddInstanceError(zpError& rError, uint16_t reason, const char* nameText, const char* reasonText)
{
    if (rError.IsError())
        return;
    switch (reason) {
    case 0: AddFormatted(rError, "\"%s\" is missing a required value and cannot be imported.", {nameText}); break;
    case 1: AddFormatted(rError, "The maximum number of copies of \"%s\" already exists.", {nameText}); break;
    case 2:
        AddFormatted(rError, "The import value \"%s\" cannot be imported because %s.", {nameText, reasonText});
        break;
    // An unknown reason adds no message to the log and comes back as an error to the caller.
    default: rError = zpCodedError(3, kThisFile, __LINE__, "an import message of an unknown reason"); break;
    }
}

void zimErrorLog::GetMessage(uint16_t index, zpString& out) const
{
    if (index < mMessages.size())
        out = mMessages[index];
    else
        out.Clear();
}

// ------------------------------------------------------------ factory

zimImportableFactory::zimImportableFactory(zpError& rError, zctFormSetList* templates, zCalcQueue* calcQueue,
                                           zimImportCollisionCallback* collision, zimImportStatusCallback* status)
    : mTemplates(templates), mCalcQueue(calcQueue), mCollision(collision), mStatus(status)
{
    mIndex.reset(new (std::nothrow) zimImportableIndex(rError, templates));
    // Only a failed allocation shows as null. An error met while the index is being built arrives
    // in rError, and BuildMappingIndexes then returns at once.
    if (mIndex == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the importable index");
        return;
    }
    BuildMappingIndexes(rError);
}

zimImportableFactory::~zimImportableFactory() = default;

void zimImportableFactory::SetKeepMappings(bool on)
{
    // Reaches only indexes that already exist, which is enough because the constructor builds them
    // all.
    for (const auto& index : mMappingIndexes)
        if (index != nullptr)
            index->SetKeepMappings(on);
}

void zimImportableFactory::RunDeferredCalculations(zpError& rError)
{
    if (rError.IsError() || !mDeferredPending || mCalcQueue == nullptr)
        return;
    // Cleared before the calculation, so a second call does nothing, even when this pass fails. An
    // error already present on entry leaves the flag set.
    mDeferredPending = false;
    zccForm* completed = nullptr;
    mCalcQueue->CalculateAll(rError, completed, 1, 0);
}

void zimImportableFactory::BuildMappingIndexes(zpError& rError)
{
    if (rError.IsError() || mTemplates == nullptr)
        return;
    for (zctFormSet* formSet : mTemplates->GetFormSets()) {
        std::unique_ptr<zimImportableMappingIndex> index(new (std::nothrow) zimImportableMappingIndex);
        if (index == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable mapping index");
            return;
        }
        index->Init(rError, formSet);
        if (rError.GetCode() == kNoAttribute) {
            // The template is passed over: the error is cleared so that the next one can be tried,
            // and the unused index is freed as its pointer goes out of scope.
            rError = 0;
            continue;
        }
        if (rError.IsError())
            return;
        try {
            mMappingIndexes.push_back(std::move(index));
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable mapping index");
            return;
        }
    }
}

zimImportableInstance* zimImportableFactory::CreateInstance(zpError& rError, const char* name,
                                                            zimUniqueInstanceTag* tag)
{
    if (rError.IsError()) {
        // The tag belongs to this method from the call on, so it is freed even when no instance is
        // attempted.
        delete tag;
        return nullptr;
    }
    std::unique_ptr<zimImportableInstance> instance(
        new (std::nothrow) zimImportableInstance(rError, this, nullptr, name, tag, mUsesAccrualBasis));
    if (instance == nullptr) {
        // Without memory the instance's constructor never ran and could not take the tag over, so
        // it is freed here.
        delete tag;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable instance");
        return nullptr;
    }
    // An undeclared name is an ordinary outcome: the instance just made is destroyed and the
    // caller sees null with rError clear. Null with an error means a real failure.
    if (rError.GetCode() == kimErrNoImportable) {
        rError = 0;
        return nullptr;
    }
    return rError.IsOK() ? instance.release() : nullptr;
}

zimImportableMappingIndex* zimImportableFactory::FindMappingIndex(const zctFormSet* formSetTemplate) const
{
    // Matches by the template's address, not its content, so the caller must pass the same object
    // the index was built from.
    for (const auto& index : mMappingIndexes)
        if (index->GetFormSetTemplate() == formSetTemplate)
            return index.get();
    return nullptr;
}
