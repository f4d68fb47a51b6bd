// The e-file conversion driver: classifies the entries, converts plain form
// sets one by one and each linked state form set together with the federal
// form set, and hands back one status per entry.
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/EFilingCommon.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFConv/efIntrp.h"
#include "Src/High/SS/EFConv/efMscVal.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/XMLConv/zxmlconvConversion.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/EFConv/efConv";

namespace {

// Returns the error for functions that report through zpError; Throw below serves those that
// return a pointer and have no other way to report.
zpError Raise(Error_t_t code, uint32_t line, const char* context = nullptr)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (context)
        error.AddContext(zpCStringContext(kThisFile, line, context));
    return error;
}

// An empty result means the path could not be resolved, which is why ConvertEntries tests both
// names before it renames anything.
std::string FullPath(const zosPath& path)
{
    zpString text;
    if (path.GetFullPath(text).IsError())
        return std::string();
    return text.GetText();
}

// Output files are private; an exclusive one (the federal ".tmp") must not exist yet.
bool CreatePrivateFile(const std::string& path, bool exclusive)
{
    // O_EXCL makes the open fail if the name exists, even as a symbolic link; O_TRUNC empties a
    // file that is already there.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    // The mode given to open applies only to a newly created file. An existing one with 0644 would
    // keep it after truncation, so the mode is set again on the descriptor.
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

// The callers in this class catch zpExceptionBase and turn it back into a zpError, so the code
// survives.
[[noreturn]] void Throw(Error_t_t code, uint32_t line, const char* context = nullptr)
{
    zpExceptionBase exception(code, kThisFile, line, true);
    if (context)
        exception.AddContext(zpCStringContext(kThisFile, line, context));
    throw exception;
}

}  // namespace

// Called only once a conversion has failed, so there is no success case: 11654 gives 10, and a
// code not listed, whatever it is, gives 21.
uint32_t zefConversion::KindOfStopCode(Error_t_t code)
{
    switch (code) {
    case 11651: return 15;
    case 11654: return 10;
    case 11655: return 11;
    case 11656: return 16;
    case 11657: return 17;
    case 11658: return 18;
    case 11659: return 13;
    case 11678: return 19;
    default: return 21;
    }
}

// The holder may point at a form set that was open before and still belongs to the entity; mOwns
// tells the two cases apart.
zefFormSetHolder::~zefFormSetHolder()
{
    if (mOwns)
        delete mFormSet;
}

// Mode 1 works on the caller's entity. StreamEntity then does nothing, neither setting mEntity nor
// clearing it.
zefConversion::zefConversion(zccEntityList* entities, zccEntity* entity, uint16_t compressPayload,
                             uint16_t xmlOption, uint16_t skipDualPayload)
    : mEntities(entities), mCompressPayload(compressPayload), mXmlOption(xmlOption),
      mSkipDualPayload(skipDualPayload), mEntity(entity), mMode(1)
{
}

// Mode 0 starts without an entity: mEntity stays null outside the lifetime of a StreamEntity, and
// methods that need it must run within one.
zefConversion::zefConversion(zccEntityList* entities, zosStream* input, uint16_t compressPayload, uint16_t xmlOption,
                             uint16_t skipDualPayload)
    : mEntities(entities), mInput(input), mCompressPayload(compressPayload), mXmlOption(xmlOption),
      mSkipDualPayload(skipDualPayload), mEntity(nullptr), mMode(0)
{
}

// Scope guard that lends the converter an entity read from its input stream. owner.mEntity is set
// only after the attach has worked, so a failed construction leaves it null and the caller just
// has to test rError.
zefConversion::StreamEntity::StreamEntity(zpError& rError, zefConversion& owner) : mOwner(owner)
{
    if (owner.mMode != 0 || rError.IsError())
        return;
    if (!owner.mEntities || !owner.mInput) {
        rError = Raise(6, __LINE__, "no stored return to convert");
        return;
    }
    mEntity = std::make_unique<zccEntity>(rError, owner.mEntities, nullptr);
    // Only read: a conversion never calculates the stored return.
    mEntity->SetCalculable(false);
    if (rError.IsOK())
        mEntity->AttachStream(rError, owner.mInput);
    // Form sets are loaded from the stream as the pass needs them.
    if (rError.IsOK()) {
        // Kept apart from mEntity because the entity can exist without an attached stream; the
        // destructor detaches only what was attached.
        mAttached = true;
        owner.mEntity = mEntity.get();
    }
}

zefConversion::StreamEntity::~StreamEntity()
{
    // No entity of its own means mode 1 or an early failure. Returning here keeps the caller's
    // entity pointer in the converter.
    if (!mEntity)
        return;
    mOwner.mEntity = nullptr;
    // What the pass loaded goes before the stream is handed back.
    while (mEntity->GetFormSetCount() != 0) {
        zccFormSetBase* formSet = mEntity->GetFormSetAt(static_cast<uint16_t>(mEntity->GetFormSetCount() - 1));
        const uint16_t before = mEntity->GetFormSetCount();
        delete formSet;
        if (mEntity->GetFormSetCount() == before)
            mEntity->RemoveFormSet(formSet);
    }
    // The member that owns the entity is destroyed after this body, so the entity still exists for
    // the detach.
    if (mAttached)
        mEntity->DetachStream();
}

// formSetTemplate may be null, as it is for a name without a template. Statuses are appended in
// call order, and later steps find them by index.
void zefConversion::AddStatus(const zpString& name, zctFormSet* formSetTemplate, uint32_t kind, const zpString& text,
                              StatusList& statuses, const zpError& error)
{
    auto status = std::make_unique<zefStatus>();
    status->mFormSetID = name;
    status->mFormSetTemplate = formSetTemplate;
    status->mStatus = kind;
    status->mMessage = text;
    status->mError = error;
    statuses.push_back(std::move(status));
}

void zefConversion::AddStatusNoText(const zpString& name, zctFormSet* formSetTemplate, uint32_t kind,
                                    StatusList& statuses, const zpError& error)
{
    AddStatus(name, formSetTemplate, kind, zpString(), statuses, error);
}

bool zefConversion::HasErrors(const StatusList& statuses)
{
    return std::any_of(statuses.begin(), statuses.end(), [](const auto& s) { return s->IsError(); });
}

// Restores the caller's order, with produced[i] taken as the status of processed[i]. For entries
// A, B, C with B linked, processed is A, C, B and the statuses come out as A, B, C. An entry that
// was not reached gets no status.
void zefConversion::OrderStatuses(StatusList& statuses, const EntryList& entries, StatusList& produced,
                                  EntryList& processed)
{
    for (zefConversionListEntry* entry : entries) {
        auto at = std::find(processed.begin(), processed.end(), entry);
        size_t position = size_t(at - processed.begin());
        // An early stop can leave fewer statuses than processed entries, hence the size test. A
        // moved slot is null, so an entry listed twice gets one status.
        if (at != processed.end() && position < produced.size() && produced[position])
            statuses.push_back(std::move(produced[position]));
    }
    produced.clear();
    processed.clear();
}

// The temporary file lies beside the state's file: "state.dat" gives "state.dat.tmp". Without a
// state path the federal entry has none either, and its conversion goes to memory.
zpError zefConversion::SetFederalTempPath(zefConversionListEntry& federal, const zefConversionListEntry& state)
{
    // The same federal entry serves one state after another, so the path of the previous one must
    // go first.
    federal.mOutputPath.reset();
    if (!state.mOutputPath)
        return zpError(0);
    federal.mOutputPath = std::make_unique<zosPath>(*state.mOutputPath);
    zpString name(state.mOutputPath->GetName());
    name.Append(".tmp");
    return federal.mOutputPath->SetFileName(name.GetText());
}

// Never returns null: a missing entity, a missing federal form set or lack of memory throws, and
// the caller must be ready to catch it. The output path is left for the caller to set.
std::unique_ptr<zefConversionListEntry> zefConversion::CreateFederalEntry()
{
    static const char kNoFederal[] = "Federal FormSet data is missing in data file. Notify VKR.";
    if (!mEntity)
        Throw(539, __LINE__, kNoFederal);
    zpError err(0);
    zccFormSetInfoList infos;
    mEntity->BuildFormSetInfoList(err, infos);
    if (err.IsError())
        throw zpExceptionBase(err.GetCode(), kThisFile, __LINE__, true);
    zccFormSetInfo* info = infos.GetNthKindBit0(0);
    if (!info)
        Throw(539, __LINE__, kNoFederal);
    std::unique_ptr<zefConversionListEntry> entry(new (std::nothrow) zefConversionListEntry(info->GetName()));
    if (!entry)
        Throw(3, __LINE__);
    // mImplicit changes the treatment further on: ConvertOne skips the selection test and demands
    // a new output file, and CheckEntries forces the review.
    entry->mImplicit = 1;
    entry->mFederal = 1;
    return entry;
}

std::unique_ptr<zefFormSetHolder> zefConversion::LoadFormSetByName(const zpString& name, zccEntity* entity)
{
    if (!entity)
        Throw(15, __LINE__, name.GetText());
    zpError err(0);
    zccFormSetInfoList infos;
    entity->BuildFormSetInfoList(err, infos);
    if (err.IsError())
        throw zpExceptionBase(err.GetCode(), kThisFile, __LINE__, true);
    zccFormSetInfo* info = infos.FindByName(name);
    if (!info)
        Throw(15, __LINE__, name.GetText());
    // Not open before: the form set is loaded for the holder alone.
    const bool attached = info->HasFormSet();
    // Whether the set was open had to be read before this call, because afterwards it is open in
    // either case and ownership could not be told.
    zccFormSet* set = efFindFormSet(err, entity, name);
    if (err.IsError())
        throw zpExceptionBase(err.GetCode(), kThisFile, __LINE__, true);
    if (!set)
        Throw(15, __LINE__, name.GetText());
    std::unique_ptr<zefFormSetHolder> holder(new (std::nothrow) zefFormSetHolder());
    // With no holder to take over, a set loaded by this call would stay behind, while one that was
    // open before must not be deleted.
    if (!holder) {
        if (!attached)
            delete set;
        Throw(3, __LINE__);
    }
    holder->mFormSet = set;
    holder->mOwns = attached ? 0 : 1;
    return holder;
}

// Sorts the entries into lists of plain pointers and also sets mFederal, mExtensionFiled and
// mLinkedExtension in them. CheckEntries and ConvertOne read those fields, so this has to run
// first. The caller keeps ownership of the entries.
zpError zefConversion::ClassifyEntries(EntryList& entries, EntryList& linked, EntryList& plain, EntryList* xml)
{
    zpError err(0);
    for (zefConversionListEntry* entry : entries) {
        zpError found(0);
        zccFormSet* set = efFindFormSet(found, mEntity, entry->mFormSetID);
        zctFormSet* formSetTemplate = set ? set->GetFormSetTemplate() : nullptr;
        // One entry without a form set or template ends the whole classification, and the callers
        // then process none of the lists.
        if (!formSetTemplate)
            return Raise(539, __LINE__, entry->mFormSetID.GetText());
        zefMiscFieldValues info(set);
        entry->mFederal = info.IsFederal(err);
        // Flag 22 alone is enough unless flag 25 is set too; then the check box decides. With both
        // flags set and the box clear, the entry goes to linked or plain.
        bool xmlSelected = info.GetFlag22(err) && (!info.TestFlag25(err) || IsEFileCheckBoxChecked(set));
        uint16_t stateType = 0;
        if (!entry->mFederal && !entry->mStateEstimated) {
            uint16_t ext0 = 0, ext2 = 0;
            if (info.HasExtensionInfo(err)) {
                info.GetMiscFieldFlag(err, 6, ext0);
                if (err.IsOK())
                    info.GetMiscFieldFlag(err, 7, ext2);
            } else if (err.GetCode() == 202) {
                err = zpError(0);  // no extension list
            }
            if (err.IsOK() && info.UsesStateEFType(err))
                info.GetMiscFieldFlag(err, 8, stateType);
            if (err.IsError())
                return err;
            // Field 6 set and field 7 clear make an extension: 1 and 0 give 1, 1 and 1 give 0, and
            // a clear field 6 gives 0. mLinkedExtension takes the value only for a linked state.
            const uint16_t extension = ext0 && !ext2 ? 1 : 0;
            if (stateType)
                entry->mLinkedExtension = extension;
            entry->mExtensionFiled = extension;
        }
        // XML comes first, so a state selected for XML is not linked even if its state type is
        // set. Without an XML list the entry falls through to the other two.
        if (xmlSelected && xml)
            xml->push_back(entry);
        else if (stateType)
            linked.push_back(entry);
        else
            plain.push_back(entry);
    }
    return err;
}

// Every outcome ends at the one AddStatus at the bottom. ConvertEntries relies on this when it
// finds an entry's status by its position. A failure is reported in that status and not returned.
void zefConversion::ConvertOne(zefConversionListEntry& entry, StatusList& statuses, uint16_t encode,
                               const zpString& codeText, uint32_t codeA, zefCancelCallback codeB, uint16_t linkedIndex,
                               bool& cancelled, bool& federalDone, size_t& federalPosition)
{
    zpError err(0);
    uint32_t kind = kKindOther;
    zpString text;
    zctFormSetList* templates = mEntity ? mEntity->GetFormSetTemplateList() : nullptr;
    zctFormSet* formSetTemplate = templates ? templates->FindFormSet(entry.mFormSetID.GetText()) : nullptr;
    zccFormSetInfoList infos;
    if (mEntity)
        mEntity->BuildFormSetInfoList(err, infos);
    zccFormSetInfo* info = err.IsOK() ? infos.FindByName(entry.mFormSetID) : nullptr;
    // A failed info list has already left info null, which is reported as kKindMissing below; its
    // error is not carried into the status.
    err = zpError(0);
    zefFormSetInfo elf(formSetTemplate);
    zccFormSet* set = nullptr;
    if (!formSetTemplate || !info) {
        kind = kKindMissing;
    } else if (!elf.HasElfIDs(err)) {
        kind = err.IsOK() ? kKindNotEFiled : kKindOther;
    } else if (!(set = efFindFormSet(err, mEntity, entry.mFormSetID))) {
        kind = err.IsOK() ? kKindMissing : kKindOther;
    } else {
        bool stop = false;
        if (!entry.mImplicit) {
            zpError selection(0);
            uint32_t result = GetFormSetSelection(selection, set);
            // Only a nonzero result that comes with an error stops the conversion; a nonzero
            // result by itself does not. Implicit entries skip the test.
            if (result != 0 && selection.IsError()) {
                kind = result;
                err = selection;
                stop = true;
            }
        }
        std::string path = entry.mOutputPath ? FullPath(*entry.mOutputPath) : std::string();
        // A federal ".tmp" beside a linked state's file must be new.
        if (!stop && !path.empty() && !CreatePrivateFile(path, entry.mImplicit != 0)) {
            kind = kKindNoStream;
            stop = true;
        }
        if (!stop) {
            // The file already exists with its private mode when the stream opens it by name.
            // Without a path the output is collected in memory.
            zpError made(0);
            std::unique_ptr<zefOFStream> stream(path.empty() ? new (std::nothrow) zefOFStream(made)
                                                             : new (std::nothrow) zefOFStream(made, path.c_str()));
            if (!stream || made.IsError()) {
                kind = kKindNoStream;
                stream.reset();
                if (!path.empty())
                    std::remove(path.c_str());
            } else {
                zpError built(0);
                zefCodeSection section(built, codeA, codeText, codeB);
                section.SetConversionFlag(entry.mImplicit);
                section.SetConversionOption(entry.mLinkedExtension);
                section.Convert(err, set, linkedIndex, stream.get(), nullptr, 0);
                bool failed = err.IsError();
                if (failed) {
                    kind = KindOfStopCode(err.GetCode());
                    if (err.GetCode() == kefErrFailure)
                        text = section.GetInterpreter().GetFailureText();
                    // Tells ConvertEntries to leave the remaining entries alone; other failures do
                    // not stop its loop.
                    cancelled = err.GetCode() == kefErrCancelled;
                }
                if (!failed && !mSkipDualPayload) {
                    // Flushed first so that the position takes in everything converted so far.
                    // wrote then tells the payload step whether any output precedes it.
                    stream->Flush();
                    zosStream* target = stream->GetTarget();
                    const bool wrote = target && target->GetPosition() > 0;
                    if (target)
                        AddDualPayload(err, kind, text, entry, set, section, *target, wrote);
                }
                // A write error may surface only when the last buffered bytes go out, so the
                // status is read after this flush. An error from an earlier step takes precedence.
                stream->Flush();
                zpError status = stream->GetStatus();
                if (status.IsError() && err.IsOK()) {
                    err = status;
                    failed = true;
                }
                std::unique_ptr<zosExpandableBuffer> buffer;
                // The buffer must be taken out before the stream that holds it is destroyed.
                if (path.empty() && err.IsOK())
                    buffer.reset(stream->DetachMemoryBuffer());
                // Closes the file before it is removed or, in EncodeFile, opened again by name.
                stream.reset();
                if (failed && !path.empty())
                    std::remove(path.c_str());
                if (err.IsOK()) {
                    if (encode) {
                        if (buffer)
                            EncodeBuffer(*buffer);
                        else if (!path.empty())
                            err = EncodeFile(path.c_str());
                    }
                    if (err.IsOK()) {
                        // Handed over only after encoding, so a failed conversion leaves no new
                        // memory result in the entry.
                        if (path.empty())
                            entry.mMemoryResult = std::move(buffer);
                        kind = kKindDone;
                    }
                }
            }
        }
    }
    // The info record, not the entry's mFederal, decides what counts as federal here. The size is
    // the index that the AddStatus below is about to fill.
    if (info && info->HasKindBit0()) {
        federalPosition = statuses.size();
        federalDone = err.IsOK();
    }
    AddStatus(entry.mFormSetID, formSetTemplate, kind, text, statuses, err);
}

// Picks the form set names for the payload: a dual state goes with the federal set, a set without
// a linked index goes alone and only if dual, and otherwise the set goes with its linked one. No
// names means no payload.
void zefConversion::AddDualPayload(zpError& rError, uint32_t& kind, zpString& text, zefConversionListEntry& entry,
                                   zccFormSet* set, zefCodeSection& section, zosStream& out, bool wrote)
{
    std::vector<zpString> names;
    std::unique_ptr<zefFormSetHolder> other;
    try {
        zccFormSetInfoList infos;
        mEntity->BuildFormSetInfoList(rError, infos);
        if (rError.IsError())
            return;
        const bool dual = zefDualPayload::IsTypeIndicatorF(set);
        if (!entry.mFederal && !entry.mImplicit && dual) {
            zccFormSetInfo* federal = infos.GetNthKindBit0(0);
            if (federal)
                names.push_back(federal->GetName());
            names.push_back(entry.mFormSetID);
        } else if (section.GetLinkedIndex() == 65535) {
            // 65535 is the value ConvertEntries passes when it found no linked state, so it must
            // not be used as an index.
            if (dual)
                names.push_back(entry.mFormSetID);
        } else {
            zpString linked = section.GetLinkedName();
            // The section may not have settled on a linked name; then the name comes from the info
            // list by index. An index out of range throws 15, which is caught below.
            if (linked.IsEmpty() || !section.GetLinkedFlag()) {
                zccFormSetInfo* info =
                    section.GetLinkedIndex() < infos.GetCount() ? infos.GetAt(section.GetLinkedIndex()) : nullptr;
                if (!info)
                    throw zpExceptionBase(15, kThisFile, __LINE__, true);
                linked = info->GetName();
            }
            names.push_back(entry.mFormSetID);
            names.push_back(linked);
        }
        // The other form set is open for the time of the step.
        if (names.size() > 1)
            other = LoadFormSetByName(names[0] == entry.mFormSetID ? names[1] : names[0], mEntity);
        // Sorted by name, so a pair reaches Build in the same order whichever of the two sets is
        // being converted.
        std::sort(names.begin(), names.end(),
                  [](const zpString& a, const zpString& b) { return std::string(a.GetText()) < b.GetText(); });
        if (!names.empty())
            zefDualPayload::Build(rError, mEntity, names, out, wrote, mCompressPayload != 0, &text);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        kind = kKindFailure;
        // kefErrNotReady adds no text of its own; other codes are appended, so code 15 ends the
        // message with "Error: 15".
        if (e.GetErrorCode() != kefErrNotReady) {
            text.Append("Error: ");
            text.Append(std::to_string(e.GetErrorCode()));
        }
    }
}

// Converts the entries in order, then joins a linked state with the federal form set: the federal
// output, converted with linkedIndex, takes the place of the state's own. mEntity must already be
// set.
zpError zefConversion::ConvertEntries(StatusList& statuses, EntryList& entries, uint16_t encode,
                                      const zpString& codeText, uint32_t codeA, zefCancelCallback codeB)
{
    zpError err(0);
    if (!mEntity)
        return Raise(6, __LINE__);
    zccFormSetInfoList infos;
    mEntity->BuildFormSetInfoList(err, infos);
    if (err.IsError())
        return err;
    zctFormSetList* templates = mEntity->GetFormSetTemplateList();
    // entries.size() means no linked state. Only the first one is looked for, and linkedIndex is
    // its place in the info list, not in entries.
    size_t linkedPosition = entries.size();
    uint16_t linkedIndex = 65535;
    for (size_t i = 0; i < entries.size() && linkedPosition == entries.size(); ++i) {
        zctFormSet* t = templates ? templates->FindFormSet(entries[i]->mFormSetID.GetText()) : nullptr;
        zpError bit(0);
        if (t && zefFormSetInfo(t).UsesStateEFType(bit)) {
            linkedPosition = i;
            for (uint16_t n = 0; n < infos.GetCount(); ++n)
                if (infos.GetAt(n)->GetName() == entries[i]->mFormSetID)
                    linkedIndex = n;
        }
    }
    // The list may already hold statuses, so entry i has its status at first + i.
    const size_t first = statuses.size();
    bool federalDone = false;
    size_t federalPosition = 0;
    size_t federalEntry = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        bool cancelled = false, wasDone = federalDone;
        size_t before = federalPosition;
        ConvertOne(*entries[i], statuses, encode, codeText, codeA, codeB, linkedIndex, cancelled, federalDone,
                   federalPosition);
        // ConvertOne reports the federal form set only through these two values, so a change in
        // either marks entry i as the federal one.
        if (federalDone != wasDone || federalPosition != before)
            federalEntry = i;
        if (cancelled)
            break;
    }
    // The join needs a federal conversion that succeeded and a linked state; otherwise the outputs
    // stay as ConvertOne left them.
    if (!federalDone || linkedPosition >= entries.size() || federalEntry >= entries.size())
        return err;
    zefConversionListEntry& federal = *entries[federalEntry];
    zefConversionListEntry& linked = *entries[linkedPosition];
    if (!federal.mOutputPath) {
        const size_t linkedStatus = first + linkedPosition;
        if (linkedStatus < statuses.size() && federalPosition < statuses.size()) {
            // In memory the state's result is the federal one, so its status must tell the federal
            // outcome too.
            zefStatus& to = *statuses[linkedStatus];
            const zefStatus& from = *statuses[federalPosition];
            to.mFlags = from.mFlags;
            to.mStatus = from.mStatus;
            to.mError = from.mError;
            to.mMessage = from.mMessage;
        }
        // An implicit federal entry is not one the caller listed, so its buffer goes to the state;
        // a listed one keeps its buffer.
        if (federal.mImplicit)
            linked.mMemoryResult = std::move(federal.mMemoryResult);
        return err;
    }
    const std::string from = FullPath(*federal.mOutputPath);
    const std::string to = linked.mOutputPath ? FullPath(*linked.mOutputPath) : std::string();
    if (from.empty() || to.empty())
        return Raise(6, __LINE__);
    // Clears the name for the rename; that the file may not exist does not matter. A failed rename
    // is returned and not put into a status.
    std::remove(to.c_str());
    return zosFile::Rename(zpString(from.c_str()), zpString(to.c_str()));
}

// A federal or estimated state entry in the list makes an added one needless. An empty list gives
// true, so the caller tests for that first.
bool zefConversion::NeedsImplicitFederal(const EntryList& xml)
{
    return std::none_of(xml.begin(), xml.end(),
                        [](const zefConversionListEntry* e) { return e->mFederal || e->mStateEstimated; });
}

// Runs plain, linked and XML entries in that order, each group only while err is OK. Statuses
// gather in produced alongside processed and are put into the caller's order at the end.
zpError zefConversion::ConvertSelection(StatusList& statuses, EntryList& entries, uint16_t encode,
                                        const zpString& codeText, uint32_t codeA, zefCancelCallback codeB)
{
    EntryList linked, plain, xml, processed;
    StatusList produced;
    zpError err(0);
    StreamEntity stored(err, *this);
    if (err.IsError())
        return err;
    try {
        err = ClassifyEntries(entries, linked, plain, &xml);
        if (err.IsError())
            return err;
        if (!plain.empty()) {
            err = ConvertEntries(produced, plain, encode, codeText, codeA, codeB);
            processed = plain;
        }
        if (err.IsOK() && !linked.empty()) {
            std::unique_ptr<zefConversionListEntry> federal = CreateFederalEntry();
            for (size_t i = 0; err.IsOK() && i < linked.size(); ++i) {
                zefConversionListEntry* state = linked[i];
                federal->mLinkedExtension = state->mLinkedExtension;
                if (state->mOutputPath) {
                    err = SetFederalTempPath(*federal, *state);
                    if (err.IsError())
                        break;
                    // A file already at the ".tmp" path is not ours to overwrite or delete.
                    struct stat existing {};
                    // lstat also finds a symbolic link whose target is gone. The state gets its
                    // own status and the next one goes on, with processed and produced still in
                    // step.
                    if (::lstat(FullPath(*federal->mOutputPath).c_str(), &existing) == 0) {
                        AddStatus(state->mFormSetID, nullptr, kKindNoStream, zpString(), produced, zpError(0));
                        federal->mOutputPath.reset();
                        processed.push_back(state);
                        continue;
                    }
                }
                // The federal entry goes first, so its status is at index 0 when the pair is taken
                // apart below.
                EntryList pair{federal.get(), state};
                StatusList pairStatuses;
                err = ConvertEntries(pairStatuses, pair, encode, codeText, codeA, codeB);
                if (pairStatuses.size() > 1) {
                    pairStatuses.erase(pairStatuses.begin());
                } else if (pairStatuses.size() == 1 && pairStatuses[0]->mFormSetID == federal->mFormSetID) {
                    // A single status means the pass was cancelled at the federal form set, before
                    // the state's turn. It is relabelled so that the state still gets an answer.
                    pairStatuses[0]->mFormSetID = state->mFormSetID;
                    pairStatuses[0]->mFlags = 1;
                    pairStatuses[0]->mFormSetTemplate = nullptr;
                }
                // The federal entry is used again, so a path or buffer left from this state must
                // not reach the next.
                federal->mOutputPath.reset();
                federal->mMemoryResult.reset();
                processed.push_back(state);
                for (auto& s : pairStatuses)
                    produced.push_back(std::move(s));
            }
        }
        if (err.IsOK() && !xml.empty()) {
            std::unique_ptr<zefConversionListEntry> federal;
            if (NeedsImplicitFederal(xml)) {
                federal = CreateFederalEntry();
                xml.push_back(federal.get());
            }
            StatusList xmlStatuses;
            if (err.IsOK())
                err = zxmlconvConvertEntity(xml, xmlStatuses, mEntity, mEntities, mCompressPayload, codeB,
                                            mXmlOption);
            // The added entry lives only in this block. Taking it out again keeps its pointer out
            // of processed, which is used after the block ends.
            if (federal)
                xml.pop_back();
            processed.insert(processed.end(), xml.begin(), xml.end());
            for (auto& s : xmlStatuses)
                produced.push_back(std::move(s));
        }
    } catch (const zpExceptionBase& e) {
        if (err.IsOK())
            err = zpError(e);
    }
    OrderStatuses(statuses, entries, produced, processed);
    return err;
}

// hasErrors is drawn from the statuses alone. A pass that fails before it has any returns an error
// with hasErrors 0, so both must be looked at.
zpError zefConversion::ConvertForEFile(StatusList& statuses, uint16_t& hasErrors, EntryList& entries, uint16_t encode,
                                       const zpString& codeText, uint32_t codeA, zefCancelCallback codeB)
{
    zpError err = ConvertSelection(statuses, entries, encode, codeText, codeA, codeB);
    hasErrors = HasErrors(statuses) ? 1 : 0;
    return err;
}

// Goes straight to ConvertEntries without opening the stream or classifying, so the entity must be
// there and the fields set by ClassifyEntries must already be right.
zpError zefConversion::ConvertEntriesReportErrors(StatusList& statuses, uint16_t& hasErrors, EntryList& entries,
                                                  uint16_t encode, const zpString& codeText, uint32_t codeA,
                                                  zefCancelCallback codeB)
{
    zpError err = ConvertEntries(statuses, entries, encode, codeText, codeA, codeB);
    hasErrors = HasErrors(statuses) ? 1 : 0;
    return err;
}

// Inverting is its own reverse: 0x41 becomes 0xBE, and a second pass gives 0x41 again. An output
// must therefore be encoded exactly once.
void zefConversion::EncodeBytes(unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

// Works in place; the length does not change. The cast is needed because the buffer hands out its
// data as const.
void zefConversion::EncodeBuffer(zosExpandableBuffer& buffer)
{
    EncodeBytes(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(buffer.GetData())),
                buffer.GetLength());
}

// Encodes the file in place, block by block. For 2500 bytes blockSizes receives 1024, 1024 and
// 452; an empty file adds nothing and is no error.
zpError zefConversion::EncodeFile(const char* path, std::vector<size_t>* blockSizes)
{
    std::FILE* file = path ? std::fopen(path, "r+b") : nullptr;
    if (!file)
        return Raise(113, __LINE__);
    unsigned char block[1024];
    zpError err(0);
    for (;;) {
        const long start = std::ftell(file);
        const size_t got = std::fread(block, 1, sizeof block, file);
        if (got == 0) {
            if (std::ferror(file))
                err = Raise(119, __LINE__);
            break;
        }
        if (blockSizes)
            blockSizes->push_back(got);
        EncodeBytes(block, got);
        // Goes back to overwrite the block just read. The last seek moves nowhere but is required:
        // on an update stream a read may not directly follow a write.
        if (std::fseek(file, start, SEEK_SET) != 0 || std::fwrite(block, 1, got, file) != got ||
            std::fseek(file, 0, SEEK_CUR) != 0) {
            err = Raise(119, __LINE__);
            break;
        }
    }
    // Closing writes out what is still buffered, so a full disk may show only here. An earlier
    // error is kept.
    if (std::fclose(file) != 0 && err.IsOK())
        err = Raise(119, __LINE__);
    return err;
}
