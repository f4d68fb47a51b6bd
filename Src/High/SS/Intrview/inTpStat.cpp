// The whole of zinTopicDialogState: a topic's dialog captured and shown again.

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Intrview/inTpStat.h"

#include <cstring>
#include <memory>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"

// Keeps a topic stage's dialog as the engine's text image, a script position and the stack text,
// and replays that image into a stage later. Capture fills these parts, Restore feeds the image
// back to the engine, and Read and Write stream them in one shared order. IsTopicWithin uses only
// the position, searching an item's subtree for the recorded topic.
static const char kThisFile[] = "inTpStat";

zinTopicDialogState::zinTopicDialogState(zpError& rError, const zinTopicItemResolver* manager)
    : zinDialogState(rError)
{
    mPosition.SetItemManager(manager);
}

void zinTopicDialogState::Capture(zpError& rError, zinTopicStage& stage)
{
    if (rError.IsError())
        return;
    {
        zouMemFileOStream out(rError, mImage, zosStream::kText | zosStream::kOutput);
        if (rError.IsError())
            return;
        stage.GetEngine().WriteState(rError, out);
        out.Flush();
    }
    if (rError.IsError())
        return;
    zinRoutineIP ip;
    if (stage.GetEngine().GetCurrentIP(ip)) {
        // The assignment below replaces the whole position, so the resolver held so far is
        // remembered and set again. When the engine has no current position, the earlier one
        // stays.
        const zinTopicItemResolver* manager = mPosition.GetItemManager();
        mPosition = ip;
        if (manager)
            mPosition.SetItemManager(manager);
    }
    stage.GetEngine().GetDialogDefinitionStackText(rError, mPositionText);
}

void zinTopicDialogState::Restore(zpError& rError, zinTopicStage& stage)
{
    if (rError.IsError())
        return;
    bool read = false;
    {
        zouMemFileIStream in(rError, mImage, zosStream::kText | zosStream::kInput);
        if (rError.IsError())
            return;
        // The engine's error goes into a local, so the caller sees 1106 whether ReadState returned
        // false or only reported an error.
        zpError local(0);
        read = stage.GetEngine().ReadState(local, stage.GetFormSet(), in);
        read = read && local.IsOK();
    }
    if (!read) {
        rError = zpCodedError(1106, kThisFile, __LINE__, "the recorded dialog no longer applies");
        return;
    }
    // The engine's read built the dialog again from its statement.
    stage.SetStatus(52);
    std::string text;
    // The stored stack text is renewed from the rebuilt dialog, but only when fetching it
    // succeeded.
    stage.GetEngine().GetDialogDefinitionStackText(rError, text);
    if (rError.IsOK())
        mPositionText = text;
}

namespace {

bool SamePath(zpError& rError, const zinInterviewItem* a, const zinInterviewItem* b)
{
    std::unique_ptr<zccCopyPath> pa(a->BuildCopyPath(rError));
    std::unique_ptr<zccCopyPath> pb(b->BuildCopyPath(rError));
    if (rError.IsError())
        return false;
    // Two items without a copy path count as the same; one with and one without do not.
    if (!pa || !pb)
        return !pa && !pb;
    return *pa == *pb;
}

// Depth-first search from item downwards. The address texts are compared first, which spares
// building two copy paths for items that differ anyway. An error also ends in false, so callers
// must look at rError to tell it from a miss.
bool Within(zpError& rError, const zinInterviewItem* topic, const zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return false;
    if (std::strcmp(topic->GetTopicAddress().GetText(), item->GetTopicAddress().GetText()) == 0 &&
        SamePath(rError, topic, item))
        return true;
    const uint16_t count = item->CountChildren(0);
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i)
        if (Within(rError, topic, zinInterviewItem::Cast(item->GetChildAt(i))))
            return true;
    return false;
}

} // namespace

bool zinTopicDialogState::IsTopicWithin(zpError& rError, const zinInterviewItem* item) const
{
    if (rError.IsError())
        return false;
    const zinInterviewItem* topic = zinInterviewItem::Cast(mPosition.GetTopicItem());
    return topic && item && Within(rError, topic, item);
}

bool zinTopicDialogState::Read(zpError& rError, zosStream& stream)
{
    if (!zinDialogState::Read(rError, stream))
        return false;
    mImage.LoadFromStream(rError, stream);
    if (rError.IsError())
        return false;
    mPosition.Load(rError, stream);
    if (rError.IsError())
        return false;
    zpString text;
    text = zpcStreamReadLine(rError, stream, kAnswerBuffer).ReadLine(rError);
    if (rError.IsError())
        return false;
    mPositionText = text.GetText();
    // A position without a topic item gives false with no error set, so callers must test the
    // result too.
    return mPosition.GetTopicItem() != nullptr;
}

void zinTopicDialogState::Write(zpError& rError, zosStream& stream) const
{
    // Read depends on this order: base, image, position, then the stack text as a line.
    zinDialogState::Write(rError, stream);
    if (rError.IsError())
        return;
    mImage.SaveToStream(rError, stream);
    mPosition.Store(rError, stream);
    zpcStreamReadLine(rError, stream, kAnswerBuffer).WriteLine(rError, mPositionText.c_str());
}
