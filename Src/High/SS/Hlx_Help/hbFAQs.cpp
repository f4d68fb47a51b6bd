// The whole of the FAQ texts, questions, answers, FAQs and FAQ lists, saved and loaded.

#include "Src/High/SS/Hlx_Help/hbFAQs.h"

#include <cstring>
#include <new>

#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Help/hhFmSpec.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Builds FAQ lists from stored help elements or plain texts, saves and loads them as text records,
// and renders them into text blocks. A list owns its FAQs, an FAQ its question and answer, and
// each of those at most one text block. The form set context travels down the same chain on
// access, from GetFAQ through SetContext to GetBlock, so blocks should be fetched that way. Save
// and Load of each class must keep the same order of items, since the records carry no names. Once
// rError is set, loops end and Append drops what it is given.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbFAQs";
constexpr uint16_t kLineBuffer = 2000;

void WriteItem(zpError& rError, zosStream& out, const zpStringBase& text)
{
    zpcStreamReadLine(rError, out, kLineBuffer).WriteLine(rError, text.GetText());
}

void ReadItem(zpError& rError, zosStream& in, zpString& text)
{
    // The text is assigned whatever the read reports, so callers test rError before they use it.
    text = zpcStreamReadLine(rError, in, kLineBuffer).ReadLine(rError);
}

// Presence numbers: 1 when a record follows. Written by the 16-bit writer;
// in a text stream the digits are the same as the 32-bit writer's.
void WriteFlag(zpError& rError, zosStream& out, bool present) { zhhWriteNumber(rError, out, present ? 1 : 0); }

bool ReadFlag(zpError& rError, zosStream& in)
{
    uint16_t value = 0;
    zhhReadNumber(rError, in, value);
    // A presence number above 1, say 2, means the reader is out of step with the record. The
    // result is false both for an absent record and for a failure; only rError tells them apart.
    if (rError.IsOK() && value > 1)
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
    return rError.IsOK() && value == 1;
}

void AddLines(zpError& rError, zhbTextBlock& block, const char* text, uint32_t style)
{
    zpString lines;
    if (rError.IsOK())
        rError = lines.Assign(text);
    block.AddTextLines(rError, lines, 0, style);
}

// The content list consecutive FAQs share: loaded once for all of them.
class SharedList {
public:
    // Ends the life of the last loaded list when the building loop of zhbFAQList is done.
    ~SharedList() { Drop(); }
    // The list the question's texts lie in (null for an inline question).
    const zhhAttContentList* For(zpError& rError, const zhhAttQuestion& q)
    {
        if (q.IsInline() != 0) {
            Drop();
            return nullptr;
        }
        // Form set, list id and subfile together identify a list, and just the last one is kept:
        // questions in lists 5, 5, 7, 5 of one subfile cause three loads.
        if (mList && q.GetFormSet() == mFormSet && q.GetContentListId() == mListId &&
            q.GetSubfileIndex() == mSubfile)
            return mList.get();
        // The old list is unloaded before the next is made, so no two are held at once. The blocks
        // of the earlier FAQs have been built by then.
        Drop();
        mList.reset(new (std::nothrow) zhhAttContentList(q.GetFormSet(), q.GetContentListId(), q.GetSubfileIndex()));
        if (!mList) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return nullptr;
        }
        mFormSet = q.GetFormSet();
        mListId = q.GetContentListId();
        mSubfile = q.GetSubfileIndex();
        // After a failed load mList is empty, so the next question with the same ids fails the
        // test above and tries the load again.
        if (mList->Load().IsError()) {
            // The texts then come out empty; the FAQ is still listed.
            mList.reset();
            return nullptr;
        }
        return mList.get();
    }
    uint16_t ListId() const { return mList ? mListId : 0; }

private:
    void Drop()
    {
        if (mList)
            mList->Unload();
        mList.reset();
    }
    std::unique_ptr<zhhAttContentList> mList;
    zctFormSet* mFormSet = nullptr;
    uint16_t mListId = 0;
    uint16_t mSubfile = 0;
};

}  // namespace

// --- question and answer texts ---

zhbFAQText::zhbFAQText(const zpString& text)
{
    mBlock.reset(new (std::nothrow) zhbTextBlock());
    if (!mBlock)
        return;
    // The constructor has no way to report an error, so a failure while adding lines is dropped
    // here.
    zpError ignored(0);
    mBlock->AddTextLines(ignored, text, 0, 0);
}

zhbFAQText::zhbFAQText(zpError& rError, zhhAttQuestion& element, const zhhAttContentList* list, zhhExtRefList* refs,
                       zhhExtAddrList* addrs, const zhhAttCompression* compression)
{
    if (rError.IsError())
        return;
    // Failures in reading the content go into this local error and not into rError, so one
    // unreadable text does not stop the whole list from being built. Running out of memory for the
    // block does reach rError.
    zpError text(0);
    // An inline text, or one for which no shared list was handed in, fetches its content through
    // the element itself.
    const bool fromList = list != nullptr && element.IsInline() == 0;
    zhhAttContent* content =
        fromList ? element.GetContentFrom(text, list, compression) : element.GetContent(text, compression);
    if (content != nullptr && text.IsOK()) {
        std::unique_ptr<zhbTextBlock> block(new (std::nothrow) zhbTextBlock());
        if (!block) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        } else {
            zpString id;
            if (element.GetFormSet() != nullptr)
                element.GetFormSet()->GetIDString(id);
            block->SetFormSetId(id);
            block->AddAttributeElements(text, *content, refs, addrs, 1);
            // The block is attached only when it was filled completely; otherwise it is freed here
            // and mBlock stays null.
            if (text.IsOK())
                mBlock = std::move(block);
        }
    }
    // Done last, because the content used above may lie in the list the element loaded for itself.
    // A shared list belongs to SharedList and must stay loaded for the FAQs that follow.
    if (!fromList)
        element.ReleaseContentList();
    // A text that cannot be built leaves the FAQ without it.
}

zhbFAQText::~zhbFAQText() = default;

zhbTextBlock* zhbFAQText::GetBlock()
{
    // The context is handed on at each access, so a SetContext made after the block was built
    // still takes effect.
    if (mBlock)
        mBlock->SetFormSet(mContext);
    return mBlock.get();
}

zhbTextBlock* zhbFAQText::GetTextBlockCopy()
{
    // The caller owns the copy. Null can mean that there is no text or that the copy failed.
    zhbTextBlock* block = GetBlock();
    return block != nullptr ? block->Clone() : nullptr;
}

bool zhbFAQText::CopyFrom(const zhbFAQText& other)
{
    mContext = other.mContext;
    // Having no block to copy counts as success. This object's own block is then left alone, which
    // suits the Clone methods, as they call this on a new, empty object.
    if (!other.mBlock)
        return true;
    mBlock.reset(other.mBlock->Clone());
    return mBlock != nullptr;
}

void zhbFAQText::Save(zpError& rError, zosStream& out) const
{
    // The flag goes out even without a block; a text without one is the single number 0.
    WriteFlag(rError, out, mBlock != nullptr);
    if (mBlock && rError.IsOK())
        mBlock->Store(rError, out);
}

void zhbFAQText::Load(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    // Cleared before reading, so an absent or broken record leaves no text from earlier.
    mBlock.reset();
    mContext = formSet;
    if (!ReadFlag(rError, in))
        return;
    std::unique_ptr<zhbTextBlock> block(new (std::nothrow) zhbTextBlock());
    if (!block) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    // Loaded into a local block first, so that GetBlock never hands out a half-read one.
    block->Load(rError, in, formSet);
    if (rError.IsOK())
        mBlock = std::move(block);
}

zhbQuestion* zhbQuestion::Clone() const
{
    auto* copy = new (std::nothrow) zhbQuestion();
    // A copy that lost its text is deleted, so the caller gets a full copy or null.
    if (copy != nullptr && !copy->CopyFrom(*this)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

zhbAnswer* zhbAnswer::Clone() const
{
    auto* copy = new (std::nothrow) zhbAnswer();
    if (copy != nullptr && !copy->CopyFrom(*this)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// --- one FAQ ---

zhbFAQ::zhbFAQ(const zpString& question, const zpString& answer)
    : mQuestion(new (std::nothrow) zhbQuestion(question)), mAnswer(new (std::nothrow) zhbAnswer(answer))
{
}

zhbFAQ::zhbFAQ(zhbTextBlock* question, zhbTextBlock* answer)
{
    if (question != nullptr)
        mQuestion.reset(new (std::nothrow) zhbQuestion(question));
    if (answer != nullptr)
        mAnswer.reset(new (std::nothrow) zhbAnswer(answer));
}

zhbFAQ::zhbFAQ(zpError& rError, zhhAttFAQ& stored, const zhhAttContentList* list, zhhExtRefList* refs,
               zhhExtAddrList* addrs, const zhhAttCompression* compression)
{
    if (rError.IsError())
        return;
    if (zhhAttQuestion* q = stored.GetQuestion()) {
        mQuestion.reset(new (std::nothrow) zhbQuestion(rError, *q, list, refs, addrs, compression));
        if (!mQuestion)
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
    if (rError.IsError())
        return;
    if (zhhAttAnswer* a = stored.GetAnswer()) {
        // An answer in another list than its question's reads its own.
        const zhhAttContentList* own =
            list != nullptr && stored.GetQuestion() != nullptr && a->IsInline() == 0 &&
                    a->GetContentListId() == stored.GetQuestion()->GetContentListId()
                ? list
                : nullptr;
        mAnswer.reset(new (std::nothrow) zhbAnswer(rError, *a, own, refs, addrs, compression));
        if (!mAnswer)
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

zhbFAQ::~zhbFAQ() = default;

zhbFAQ* zhbFAQ::Clone() const
{
    std::unique_ptr<zhbFAQ> copy(new (std::nothrow) zhbFAQ());
    if (!copy)
        return nullptr;
    copy->mContext = mContext;
    // A part missing in the source stays missing in the copy. A part that exists but cannot be
    // copied fails the whole clone, and the unique pointer frees what was made so far.
    if (mQuestion) {
        copy->mQuestion.reset(mQuestion->Clone());
        if (!copy->mQuestion)
            return nullptr;
    }
    if (mAnswer) {
        copy->mAnswer.reset(mAnswer->Clone());
        if (!copy->mAnswer)
            return nullptr;
    }
    return copy.release();
}

void zhbFAQ::SetContext(zccFormSet* context)
{
    // Reaches the two texts at once, but their blocks only at the next GetBlock.
    mContext = context;
    if (mQuestion)
        mQuestion->SetContext(context);
    if (mAnswer)
        mAnswer->SetContext(context);
}

void zhbFAQ::Save(zpError& rError, zosStream& out) const
{
    WriteItem(rError, out, mHeading);
    // This flag tells whether the question object exists; the question then writes a second flag
    // for its block. A question without text is thus written as 1 and then 0.
    WriteFlag(rError, out, mQuestion != nullptr);
    if (mQuestion)
        mQuestion->Save(rError, out);
    WriteFlag(rError, out, mAnswer != nullptr);
    if (mAnswer)
        mAnswer->Save(rError, out);
}

void zhbFAQ::Load(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    mContext = formSet;
    ReadItem(rError, in, mHeading);
    // A zero flag leaves the member as it is, so this expects a new FAQ, which is what the list's
    // Load gives it.
    if (ReadFlag(rError, in)) {
        mQuestion.reset(new (std::nothrow) zhbQuestion());
        if (!mQuestion) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        mQuestion->Load(rError, in, formSet);
    }
    // ReadFlag returns false once rError is set, so a question that failed to load also skips the
    // answer.
    if (ReadFlag(rError, in)) {
        mAnswer.reset(new (std::nothrow) zhbAnswer());
        if (!mAnswer) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        mAnswer->Load(rError, in, formSet);
    }
}

// --- the list ---

zhbFAQList::zhbFAQList(zpError& rError, const zhhAttFAQList& stored, zhhExtRefList* refs, zhhExtAddrList* addrs,
                       const zhhAttCompression* compression)
{
    if (rError.IsError())
        return;
    mTitle = zpString(stored.GetTitle());
    // Declared outside the loop so that a loaded list survives from one FAQ to the next.
    SharedList shared;
    for (uint16_t i = 0; i < stored.GetCount() && rError.IsOK(); ++i) {
        zhhAttFAQ element;
        element.SetFormSet(stored.GetFormSet());
        element.SetSubfileIndex(stored.GetSubfileIndex());
        stored.GetFAQ(rError, i, element);
        if (rError.IsError())
            break;
        // Without a question there is no shared list, and the answer then fetches its own content.
        const zhhAttContentList* list =
            element.GetQuestion() != nullptr ? shared.For(rError, *element.GetQuestion()) : nullptr;
        std::unique_ptr<zhbFAQ> faq(new (std::nothrow) zhbFAQ(rError, element, list, refs, addrs, compression));
        if (!faq) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            break;
        }
        // If building the FAQ set rError, Append drops it and the loop ends; the FAQs added before
        // stay in the list.
        Append(rError, std::move(faq));
    }
}

zhbFAQList::~zhbFAQList() = default;

void zhbFAQList::Append(zpError& rError, std::unique_ptr<zhbFAQ> faq)
{
    if (rError.IsError())
        return;
    // A failed push_back leaves the vector unchanged, and the FAQ is freed with the parameter.
    try {
        mFAQs.push_back(std::move(faq));
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

zhbFAQ* zhbFAQList::GetFAQ(uint16_t n)
{
    if (n >= mFAQs.size())
        return nullptr;
    // Counting starts at 0 and the list keeps ownership. The context is renewed here because the
    // list's own may have changed since the FAQ was added.
    mFAQs[n]->SetContext(mContext);
    return mFAQs[n].get();
}

void zhbFAQList::AddFAQ(zpError& rError, const zpString& question, const zpString& answer)
{
    if (rError.IsError())
        return;
    std::unique_ptr<zhbFAQ> faq(new (std::nothrow) zhbFAQ(question, answer));
    // The FAQ constructor allocates both parts without reporting failure, so they have to be
    // tested here.
    if (!faq || !faq->GetQuestion() || !faq->GetAnswer()) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    Append(rError, std::move(faq));
}

void zhbFAQList::AddFAQ(zpError& rError, zhbTextBlock* question, zhbTextBlock* answer)
{
    // The caller gives up both blocks even when the call fails, so the early exits delete them, as
    // no FAQ has taken them over.
    if (rError.IsError()) {
        delete question;
        delete answer;
        return;
    }
    std::unique_ptr<zhbFAQ> faq(new (std::nothrow) zhbFAQ(question, answer));
    if (!faq) {
        delete question;
        delete answer;
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    Append(rError, std::move(faq));
}

zhbTextBlock* zhbFAQList::BuildQuestionBlock(zpError& rError, zhbQuestion* question, uint16_t index)
{
    std::unique_ptr<zhbTextBlock> result(new (std::nothrow) zhbTextBlock());
    if (!result) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return nullptr;
    }
    zhbTextBlock* source = question != nullptr ? question->GetBlock() : nullptr;
    // A question without text yields an empty block; null is kept for errors.
    if (source == nullptr)
        return result.release();
    // The question is flattened into a scratch block, so its own block keeps its units unchanged
    // while the links are made from the copy.
    zhbTextBlock scratch;
    source->AppendAsTextTo(scratch);
    for (uint16_t u = 0; u < scratch.GetContentUnitCount() && rError.IsOK(); ++u) {
        const auto* run = dynamic_cast<const zhbTextRun*>(scratch.GetContentUnit(u));
        if (run == nullptr)
            continue;
        // The link carries the FAQ's position in the list, so each run of one question leads to
        // the same entry.
        auto* link = new (std::nothrow) zhbQuestionContent(*run, index);
        if (link == nullptr) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            break;
        }
        // The line end is carried over by hand so that the links break where the question's text
        // did.
        link->SetLineEnd(run->GetLineEnd());
        result->AddContentUnit(rError, link);
    }
    if (rError.IsError())
        return nullptr;
    return result.release();
}

zhbTextBlock* zhbFAQList::BuildFAQBlock(zpError& rError, zhbFAQ& faq, uint16_t index, uint16_t flags)
{
    std::unique_ptr<zhbTextBlock> block(new (std::nothrow) zhbTextBlock());
    if (!block) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return nullptr;
    }
    if ((flags & khbFAQQuestions) != 0) {
        std::unique_ptr<zhbTextBlock> part;
        // An equality test, not a bit test: only a list of questions alone gets links. When
        // answers are shown too, the question is a plain copy of its text.
        if (flags == khbFAQQuestions) {
            part.reset(BuildQuestionBlock(rError, faq.GetQuestion(), index));
        } else {
            zhbTextBlock* q = faq.GetQuestion() != nullptr ? faq.GetQuestion()->GetBlock() : nullptr;
            part.reset(q != nullptr ? q->Clone() : new (std::nothrow) zhbTextBlock());
            if (!part)
                rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            // The heading goes straight into the result before the question is appended, so it
            // stands on top. "Dates" is added as "Dates" and two line breaks, in style 1.
            if (flags == khbFAQBoth && !faq.GetHeading().IsEmpty() && rError.IsOK()) {
                zpString heading = faq.GetHeading();
                rError = heading.Append("\n\n");
                block->AddTextLines(rError, heading, 0, 1);
            }
        }
        if (part && rError.IsOK())
            block->AppendTextBlock(rError, *part, 0);
        // Added even when the question has no text, so the spacing between entries does not depend
        // on it.
        AddLines(rError, *block, "\n", 0);
    }
    if ((flags & khbFAQAnswers) != 0 && rError.IsOK()) {
        zhbTextBlock* a = faq.GetAnswer() != nullptr ? faq.GetAnswer()->GetBlock() : nullptr;
        if (a != nullptr) {
            // A clone is appended, so the FAQ's own block stays as it was for the next rendering.
            std::unique_ptr<zhbTextBlock> part(a->Clone());
            if (!part)
                rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            else
                block->AppendTextBlock(rError, *part, 0);
        }
        AddLines(rError, *block, "\n", 0);
    }
    if (rError.IsError())
        return nullptr;
    return block.release();
}

zhbTextBlock* zhbFAQList::GetTextBlock(uint16_t flags, uint16_t selected, uint16_t& startLine)
{
    startLine = 0;
    std::unique_ptr<zhbTextBlock> block(new (std::nothrow) zhbTextBlock());
    if (!block)
        return nullptr;
    block->SetFormSet(mContext);
    zpError error(0);
    for (uint16_t i = 0; i < mFAQs.size() && error.IsOK(); ++i) {
        zhbFAQ& faq = *GetFAQ(i);
        if (i == selected) {
            // Counted before the selected FAQ is appended. With 4 line ends ahead of it the start
            // line is 5; with none it is 0, which is also the result when selected lies beyond the
            // list.
            const uint16_t ends = block->CountLineEnds();
            startLine = ends != 0 ? static_cast<uint16_t>(ends + 1) : 0;
        }
        std::unique_ptr<zhbTextBlock> part(BuildFAQBlock(error, faq, i, flags));
        if (part)
            block->AppendTextBlock(error, *part, 0);
    }
    // There is no error parameter, so null is the caller's only sign of failure.
    if (error.IsError())
        return nullptr;
    return block.release();
}

zhbTextBlock* zhbFAQList::GetTextBlock(uint16_t flags)
{
    uint16_t ignored = 0;
    return GetTextBlock(flags, 0, ignored);
}

int zhbFAQList::CompareFAQs(zhbFAQ& a, zhbFAQ& b)
{
    // Both sides are rendered in the context of a, so values filled in from different form sets do
    // not make equal FAQs differ. The texts of b keep that context afterwards. A missing part
    // counts as empty text.
    auto text = [&a](zhbFAQText* part, zpString& out) {
        out.Clear();
        if (part == nullptr)
            return;
        part->SetContext(a.GetContext());
        if (zhbTextBlock* block = part->GetBlock()) {
            zpError ignored(0);
            block->GetPlainText(ignored, out);
        }
    };
    zpString ta, tb;
    text(a.GetQuestion(), ta);
    text(b.GetQuestion(), tb);
    int result = ta.CompareNoCase(tb.GetText());
    // The answers decide only when the questions match without regard to case; the result is 0
    // when both agree.
    if (result != 0)
        return result;
    text(a.GetAnswer(), ta);
    text(b.GetAnswer(), tb);
    return ta.CompareNoCase(tb.GetText());
}

void zhbFAQList::AddFAQs(zpError& rError, zhbFAQList& other, const zpString& heading, uint16_t skipDuplicates)
{
    for (uint16_t i = 0; i < other.mFAQs.size() && rError.IsOK(); ++i) {
        zhbFAQ* source = other.GetFAQ(i);
        // Clones are added, so other keeps its FAQs.
        std::unique_ptr<zhbFAQ> copy(source->Clone());
        if (!copy) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            break;
        }
        bool duplicate = false;
        if (skipDuplicates != 0)
            for (auto& mine : mFAQs)
                if (CompareFAQs(*mine, *copy) == 0) {
                    duplicate = true;
                    break;
                }
        if (duplicate)
            continue;
        if (i == 0)
            copy->SetHeading(heading);
        Append(rError, std::move(copy));
    }
}

void zhbFAQList::AddFAQs(zpError& rError, zhbFAQList& other, uint16_t skipDuplicates)
{
    AddFAQs(rError, other, zpString(), skipDuplicates);
}

void zhbFAQList::CopyInto(zpError& rError, zhbFAQList& copy) const
{
    copy.mTitle = mTitle;
    copy.mContext = mContext;
    for (const auto& faq : mFAQs) {
        if (rError.IsError())
            return;
        // The context is set before cloning because the clone takes over the context its source
        // has at that moment.
        faq->SetContext(mContext);
        std::unique_ptr<zhbFAQ> clone(faq->Clone());
        if (!clone) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        copy.Append(rError, std::move(clone));
    }
}

zhbFAQList* zhbFAQList::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbFAQList> copy(new (std::nothrow) zhbFAQList());
    if (!copy) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return nullptr;
    }
    CopyInto(rError, *copy);
    // If any FAQ could not be copied, the partial list is freed and null returned.
    return rError.IsOK() ? copy.release() : nullptr;
}

void zhbFAQList::Save(zpError& rError, zosStream& out) const
{
    WriteItem(rError, out, mTitle);
    // Load depends on this count, as nothing marks the end of the list.
    zhhWriteNumber(rError, out, static_cast<uint16_t>(mFAQs.size()));
    for (const auto& faq : mFAQs)
        faq->Save(rError, out);
}

void zhbFAQList::Load(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    // Old FAQs go only after the error test above, so a call with rError already set leaves the
    // list untouched.
    mFAQs.clear();
    mContext = formSet;
    ReadItem(rError, in, mTitle);
    uint16_t count = 0;
    zhhReadNumber(rError, in, count);
    // Stops at the first record that fails; the FAQs read before it stay in the list and rError
    // tells the caller.
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        std::unique_ptr<zhbFAQ> faq(new (std::nothrow) zhbFAQ());
        if (!faq) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        faq->Load(rError, in, formSet);
        if (rError.IsOK())
            Append(rError, std::move(faq));
    }
}

// --- form and field lists ---

zhbFormFieldFAQList::zhbFormFieldFAQList()
{
    // The ids are eight characters padded with blanks and have no terminating zero, so every copy
    // must give the length 8.
    std::memset(mFormId, ' ', 8);
    std::memset(mFieldId, ' ', 8);
}

zhbFormFieldFAQList::zhbFormFieldFAQList(zpError& rError, const zhhAttFAQList& stored, zhhExtRefList* refs,
                                         zhhExtAddrList* addrs)
    : zhbFAQList(rError, stored, refs, addrs, nullptr)
{
    std::memset(mFormId, ' ', 8);
    std::memset(mFieldId, ' ', 8);
}

void zhbFormFieldFAQList::SetAddress(const char formId[8], const char* fieldId8)
{
    std::memcpy(mFormId, formId, 8);
    // A null field id means the list belongs to the form as a whole. The old bytes of mFieldId
    // then remain, so mHasField must be asked first.
    mHasField = fieldId8 != nullptr;
    if (fieldId8 != nullptr)
        std::memcpy(mFieldId, fieldId8, 8);
}

zhbFormFieldFAQList* zhbFormFieldFAQList::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbFormFieldFAQList> copy(new (std::nothrow) zhbFormFieldFAQList());
    if (!copy) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return nullptr;
    }
    CopyInto(rError, *copy);
    // CopyInto knows only the base list, so the address is added here.
    copy->SetAddress(mFormId, GetFieldId());
    return rError.IsOK() ? copy.release() : nullptr;
}

void zhbFormFieldFAQList::Save(zpError& rError, zosStream& out) const
{
    zhbFAQList::Save(rError, out);
    if (rError.IsError())
        return;
    // The marker is a raw byte of value 2 or 1, not a digit: 2 announces a form id and a field id,
    // 1 a form id alone. The line break after it is what SkipLine passes over in Load.
    out.PutByte(mHasField ? 2 : 1);
    out << '\n';
    rError = out.GetStatus();
    zpString id;
    if (rError.IsOK())
        rError = id.Assign(mFormId, 8);
    WriteItem(rError, out, id);
    if (mHasField && rError.IsOK()) {
        rError = id.Assign(mFieldId, 8);
        WriteItem(rError, out, id);
    }
}

void zhbFormFieldFAQList::Load(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    zhbFAQList::Load(rError, in, formSet);
    if (rError.IsError())
        return;
    unsigned char marker = 0;
    if (!zpcReadByte(in, marker) || (marker != 1 && marker != 2)) {
        // A stream error takes precedence; a byte other than 1 or 2 that was read without one is a
        // malformed record.
        rError = in.GetStatus().IsError() ? in.GetStatus() : zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        return;
    }
    in.SkipLine();
    zpString id;
    ReadItem(rError, in, id);
    // The copy below takes exactly eight bytes, so a shorter line such as "FORMA" without its
    // three blanks is refused.
    if (rError.IsOK() && id.GetLength() != 8)
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
    if (rError.IsError())
        return;
    std::memcpy(mFormId, id.GetText(), 8);
    mHasField = marker == 2;
    if (mHasField) {
        ReadItem(rError, in, id);
        if (rError.IsOK() && id.GetLength() != 8)
            rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        // The flag is withdrawn when the field id cannot be read, so the list does not claim a
        // field whose id was never filled in.
        if (rError.IsOK())
            std::memcpy(mFieldId, id.GetText(), 8);
        else
            mHasField = false;
    }
}

zpString JoinTitle(const zpString& first, const zpString& second)
{
    // Without a first part the result is empty even if the second has text. "Taxes" and "Dates"
    // give "Taxes - Dates"; "Taxes" and an empty second part give "Taxes" with no dash.
    if (first.IsEmpty())
        return zpString();
    if (second.IsEmpty())
        return first;
    zpString joined = first;
    joined.Append(" - ");
    joined.Append(second);
    return joined;
}
