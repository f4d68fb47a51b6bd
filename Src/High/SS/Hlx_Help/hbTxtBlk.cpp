// zhbTextBlock: content units appended, formatted and their line breaks normalized.

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"

#include <new>
#include <utility>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Holds a help text as an ordered list of owned content units. AddContentUnit is the way in for
// new text: it joins runs of the same style and splits text at line feeds, so that a line break
// becomes the line end of a unit. Append adds a unit as it is, which cloning and loading use to
// keep the units exactly as they were. Reading the text goes through UnitText, which evaluates
// goto lines and references against the form or form set held, so reading can change the units.
// Store and Load write and read the whole list, each unit led by its class id.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbTxtBlk";

// UnitText casts units with these ids to zhbStringContent and takes their text as it stands, with
// no evaluation.
bool IsTextBearing(uint16_t id)
{
    return id == khbTextRunID || id == khbHyperToID || id == khbHyperToUrlID || id == khbHyperToHelpID;
}

// UnitText takes the last of these, the table, in its final else branch; an id added here needs
// its own branch there.
bool IsReference(uint16_t id)
{
    return id == khbValueReferenceID || id == khbDataSourceRefID || id == khbTableReferenceID;
}

} // namespace

zhbTextBlock::zhbTextBlock() = default;
zhbTextBlock::~zhbTextBlock() = default;

// The form-set id is cleared too, since SetFormSet fills it only while it is empty.
void zhbTextBlock::Clear()
{
    mUnits.clear();
    mFormSet = nullptr;
    mForm = nullptr;
    mFormSetId.Clear();
}

zhbContentUnit* zhbTextBlock::GetContentUnit(uint16_t index) const noexcept
{
    return index < mUnits.size() ? mUnits[index].get() : nullptr;
}

void zhbTextBlock::SetFormSet(zccFormSet* formSet)
{
    mFormSet = formSet;
    // The id of the first form set given stays when another form set, or null, is set later.
    if (formSet != nullptr && mFormSetId.IsEmpty())
        mFormSetId = formSet->GetFormSetID();
}

zpError zhbTextBlock::FormatAmount(zpString& text, uint32_t mode)
{
    return zhhFormatAmount(text, mode);
}

zpError zhbTextBlock::NormalizeLineBreaks(zpString& text)
{
    if (text.CountChar('\r') != 0)
        text.ReplaceChar('\r', '\n');
    return zpError(0);
}

void zhbTextBlock::Append(zpError& rError, std::unique_ptr<zhbContentUnit> unit)
{
    if (rError.IsError())
        return;
    // The number of units is stored as a 16-bit value, so 65535 units is the most a block takes by
    // this way. A refused unit is destroyed, because the parameter owns it.
    if (mUnits.size() >= 0xFFFF) {
        rError = zhhError(2, kThisFile, __LINE__);
        return;
    }
    try {
        mUnits.push_back(std::move(unit));
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

// Takes the unit over on every path, errors included. The caller must not use the pointer
// afterwards: the unit may be freed at once when its text is split into new runs.
void zhbTextBlock::AddContentUnit(zpError& rError, zhbContentUnit* unit)
{
    std::unique_ptr<zhbContentUnit> owned(unit);
    if (rError.IsError() || !owned)
        return;
    if (owned->GetClassID() != khbTextRunID) {
        if (owned->GetClassID() == khbHyperToID) {
            auto* link = static_cast<zhbHyperTo*>(owned.get());
            // A link that names no form set gets the one of this block, so it still leads to the
            // right place after being copied to a block of another form set.
            if (link->GetTargetFormSet().IsEmpty())
                link->SetTargetFormSet(rError, mFormSetId);
        }
        Append(rError, std::move(owned));
        return;
    }
    auto* run = static_cast<zhbTextRun*>(owned.get());
    zhbContentUnit* last = mUnits.empty() ? nullptr : mUnits.back().get();
    // Joins plain runs when the last one does not end its line and both have the same style: "Hel"
    // and "lo" become one run "Hello". The new run takes the joined text, so its own line end
    // counts for the result.
    if (last != nullptr && last->GetClassID() == khbTextRunID && last->GetLineEnd() == 0 &&
        last->GetStyle() == run->GetStyle()) {
        zpString joined = static_cast<zhbTextRun*>(last)->GetText();
        rError = joined.Append(run->GetText());
        if (rError.IsError())
            return;
        run->SetText(rError, joined);
        if (rError.IsError())
            return;
        // The old run goes after the new one holds the joined text; removing it earlier would lose
        // its text if the joining failed.
        mUnits.pop_back();
    }
    zpString text = run->GetText();
    rError = NormalizeLineBreaks(text);
    if (rError.IsError())
        return;
    zpError ignored(0);
    run->SetText(ignored, text);
    if (text.CountChar('\n') != 0) {
        // The pieces are added as new runs, and the unit passed in is freed on return.
        AddTextLines(rError, text, run->GetLineEnd(), run->GetStyle());
        return;
    }
    Append(rError, std::move(owned));
}

// Makes one run per line. "a\nb" gives "a" with a line end and "b" with one only if lineEnd is not
// 0. Empty text with lineEnd 0 adds nothing.
void zhbTextBlock::AddTextLines(zpError& rError, const zpString& source, uint16_t lineEnd, uint32_t style)
{
    if (rError.IsError())
        return;
    zpString text = source;
    rError = NormalizeLineBreaks(text);
    if (rError.IsError())
        return;
    // Goes to Append and not to AddContentUnit, so a piece is neither joined to the run before it
    // nor split again.
    auto add = [&](const char* chars, size_t count, uint32_t runStyle, uint16_t runLineEnd) {
        zpString piece;
        if (rError.IsOK())
            rError = piece.Assign(chars, count);
        if (rError.IsError())
            return;
        std::unique_ptr<zhbContentUnit> run(new (std::nothrow) zhbTextRun(piece, runStyle, runLineEnd));
        if (!run) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        Append(rError, std::move(run));
    };
    const char* chars = text.GetText();
    const size_t length = text.GetLength();
    size_t start = 0;
    for (size_t i = 0; i < length && rError.IsOK(); ++i) {
        if (chars[i] != '\n')
            continue;
        // For two line feeds in a row the count is 0, and the empty run keeps the blank line.
        add(chars + start, i - start, style, 1);
        start = i + 1;
    }
    bool used = false;
    if (start < length) {
        add(chars + start, length - start, style, lineEnd != 0 ? 1 : 0);
        used = true;
    }
    // Text that is empty or ends in a line feed has no last piece to carry the line end asked for,
    // so an empty run carries it: "a\n" with lineEnd 1 gives "a" and "", both with line ends.
    if (lineEnd != 0 && !used)
        add("", 0, 0, 1);
}

// Puts the unit in front as it is, without joining or splitting, and takes it over even on an
// error.
void zhbTextBlock::InsertContentUnitFirst(zpError& rError, zhbContentUnit* unit)
{
    std::unique_ptr<zhbContentUnit> owned(unit);
    if (rError.IsError() || !owned)
        return;
    try {
        mUnits.insert(mUnits.begin(), std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

void zhbTextBlock::AppendTextBlock(zpError& rError, const zhbTextBlock& other, uint16_t join)
{
    // Appending a block to itself would grow the list the loop below walks through and invalidate
    // its iterators.
    if (rError.IsError() || &other == this)
        return;
    // A join of 1 lets the added text go on in the last line: with the line end gone,
    // AddContentUnit can also join the two runs. A goto line keeps its line end.
    if (join == 1 && !mUnits.empty() && mUnits.back()->GetClassID() != khbGotoLineID)
        mUnits.back()->SetLineEnd(0);
    for (const auto& unit : other.mUnits) {
        zhbContentUnit* copy = unit->Clone();
        if (copy == nullptr) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        // The other block keeps its units, as copies are added. After a failure the copies added
        // so far stay in this block.
        AddContentUnit(rError, copy);
        if (rError.IsError())
            return;
    }
    if (mFormSet == nullptr)
        SetFormSet(other.mFormSet);
}

// The units are copied, but the form and form set are the same objects as here. Append keeps the
// unit boundaries, which AddContentUnit might change by joining runs.
zhbTextBlock* zhbTextBlock::Clone() const
{
    std::unique_ptr<zhbTextBlock> copy(new (std::nothrow) zhbTextBlock());
    if (!copy)
        return nullptr;
    copy->mFormSetId = mFormSetId;
    copy->mFormSet = mFormSet;
    copy->mForm = mForm;
    zpError error(0);
    for (const auto& unit : mUnits) {
        std::unique_ptr<zhbContentUnit> unitCopy(unit->Clone());
        if (!unitCopy)
            return nullptr;
        copy->Append(error, std::move(unitCopy));
        if (error.IsError())
            return nullptr;
    }
    return copy.release();
}

// Sets text to what the unit shows and hasText to whether it is of a kind that has text, so an
// empty text differs from none. The line end of the unit is left to the caller.
void zhbTextBlock::UnitText(zpError& rError, zhbContentUnit& unit, zpString& text, bool& hasText)
{
    text.Clear();
    hasText = false;
    const uint16_t id = unit.GetClassID();
    if (IsTextBearing(id)) {
        text = static_cast<zhbStringContent&>(unit).GetText();
        hasText = true;
        return;
    }
    if (id == khbGotoLineID) {
        auto& line = static_cast<zhbGotoLine&>(unit);
        // The form comes before the form set. With neither, the labels the line already holds are
        // used.
        if (mForm != nullptr)
            line.EvaluateInForm(rError, mForm);
        else if (mFormSet != nullptr)
            line.EvaluateInFormSet(rError, mFormSet);
        // Each label gets its own line feed: the labels A and B give "A\nB\n".
        for (uint16_t i = 0; i < line.GetLineCount() && rError.IsOK(); ++i) {
            rError = text.Append(*line.GetLabel(i));
            text.AppendChar(rError, '\n');
        }
        hasText = true;
        return;
    }
    if (!IsReference(id))
        return;
    hasText = true;
    if (id == khbValueReferenceID) {
        auto& value = static_cast<zhbValueReference&>(unit);
        // Without a form set nothing is evaluated and the text from before is taken; the same
        // holds for the two other references below.
        if (mFormSet != nullptr)
            value.Evaluate(rError, mFormSet);
        text = value.GetValueText();
    } else if (id == khbDataSourceRefID) {
        auto& source = static_cast<zhbDataSourceRef&>(unit);
        if (mFormSet != nullptr)
            source.Evaluate(rError, mFormSet);
        text = source.GetSourceText();
    } else {
        auto& table = static_cast<zhbTableReference&>(unit);
        if (mFormSet != nullptr)
            table.Evaluate(rError, mFormSet);
        text = table.GetPlainText();
    }
}

void zhbTextBlock::GetPlainText(zpError& rError, zpString& text)
{
    if (rError.IsError())
        return;
    text.Clear();
    for (const auto& unit : mUnits) {
        zpString piece;
        bool hasText = false;
        UnitText(rError, *unit, piece, hasText);
        if (rError.IsOK() && hasText)
            rError = text.Append(piece);
        // Comes after the text and does not depend on hasText, so a unit without text still ends
        // its line.
        if (rError.IsOK() && unit->GetLineEnd() != 0)
            text.AppendChar(rError, '\n');
        if (rError.IsError())
            return;
    }
}

// Turns links into plain runs and goto lines and references into the text they have now, so the
// target no longer follows later changes of the form. A block given itself as target is left
// alone, as the loop would add to the list it walks through.
zpError zhbTextBlock::AppendAsTextTo(zhbTextBlock& target)
{
    zpError error(0);
    if (&target == this)
        return error;
    for (const auto& unit : mUnits) {
        zpString piece;
        bool hasText = false;
        UnitText(error, *unit, piece, hasText);
        if (error.IsError() || !hasText)
            continue;
        const uint16_t id = unit->GetClassID();
        if (IsTextBearing(id)) {
            zhbTextRun* run = new (std::nothrow) zhbTextRun(piece, unit->GetStyle(), unit->GetLineEnd());
            if (run == nullptr)
                return zhhError(khhErrNoMemory, kThisFile, __LINE__);
            target.AddContentUnit(error, run);
        } else {
            // The line end is put into the text as a line feed, and 0 is passed below. The value
            // "5" with a line end becomes "5\n" and then one run "5" with a line end; passing the
            // line end as well would add an empty line.
            if (unit->GetLineEnd() != 0)
                piece.AppendChar(error, '\n');
            target.AddTextLines(error, piece, 0, unit->GetStyle());
        }
        if (error.IsError())
            break;
    }
    return error;
}

void zhbTextBlock::ResolveReferences(zpError& rError)
{
    for (const auto& unit : mUnits) {
        if (rError.IsError())
            return;
        const uint16_t id = unit->GetClassID();
        if (id == khbGotoLineID || IsReference(id)) {
            zpString ignored;
            bool hasText = false;
            // Called for its effect on the unit, which keeps the evaluated result; the text
            // returned is dropped.
            UnitText(rError, *unit, ignored, hasText);
        }
    }
}

uint16_t zhbTextBlock::CountLineEnds() const
{
    uint16_t count = 0;
    for (const auto& unit : mUnits)
        if (unit->GetLineEnd() != 0)
            ++count;
    // Counts the breaks between ended lines, so three units with a line end give 2, and one or
    // none gives 0.
    return count != 0 ? static_cast<uint16_t>(count - 1) : 0;
}

// Makes the empty unit that Load then fills; the caller owns it. A unit type that Store can write
// needs a case here, or blocks that contain it cannot be loaded.
zhbContentUnit* zhbTextBlock::CreateContentUnit(zpError& rError, uint16_t classId)
{
    if (rError.IsError())
        return nullptr;
    zhbContentUnit* unit = nullptr;
    switch (classId) {
    case khbTextRunID: unit = new (std::nothrow) zhbTextRun(); break;
    case khbHyperToID: unit = new (std::nothrow) zhbHyperTo(); break;
    case khbGotoLineID: unit = new (std::nothrow) zhbGotoLine(); break;
    case khbValueReferenceID: unit = new (std::nothrow) zhbValueReference(); break;
    case khbHyperToUrlID: unit = new (std::nothrow) zhbHyperToUrl(); break;
    case khbQuestionContentID: unit = new (std::nothrow) zhbQuestionContent(); break;
    case khbHyperToHelpID: unit = new (std::nothrow) zhbHyperToHelp(); break;
    case khbDataSourceRefID: unit = new (std::nothrow) zhbDataSourceRef(); break;
    case khbTableReferenceID: unit = new (std::nothrow) zhbTableReference(); break;
    default: break;
    }
    if (unit == nullptr)
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    return unit;
}

zpError zhbTextBlock::Store(zpError& rError, zosStream& out) const
{
    zhhWriteNumber(rError, out, kRecordTag);
    zhhWriteNumber(rError, out, kRecordVersion);
    zpString formAddress;
    if (mForm != nullptr && rError.IsOK()) {
        zccFormAddress address(rError, mForm);
        formAddress = address.GetText();
    }
    // Written even when there is no form, as an empty text, so that the unit count stays at its
    // place in the record.
    zhhWriteText(rError, out, formAddress);
    zhhWriteNumber(rError, out, GetContentUnitCount());
    for (const auto& unit : mUnits) {
        // The class id stands before the unit's own data, because Load must know which unit to
        // make before it can read it.
        zhhWriteNumber(rError, out, unit->GetClassID());
        unit->Store(rError, out);
        if (rError.IsError())
            break;
    }
    return rError;
}

zpError zhbTextBlock::Load(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    if (rError.IsError())
        return rError;
    // Clearing comes first, so that SetFormSet finds the id empty and takes the one of the new
    // form set.
    Clear();
    SetFormSet(formSet);
    uint16_t tag = 0;
    uint16_t version = 0;
    zhhReadNumber(rError, in, tag);
    if (rError.IsOK() && tag != kRecordTag)
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
    zhhReadNumber(rError, in, version);
    zpString formAddress;
    zhhReadText(rError, in, formAddress);
    if (rError.IsOK() && !formAddress.IsEmpty() && formSet != nullptr) {
        // A form that is gone (or an address that no longer parses) leaves the block without one.
        zpError found(0);
        zccFormAddress address(found, formSet, formAddress.GetText(), 0, 0);
        zccForm* form = address.FindForm(found);
        if (found.IsOK())
            mForm = form;
    }
    uint16_t count = 0;
    zhhReadNumber(rError, in, count);
    // Unit by unit: a damaged count ends at the end of the stream.
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        uint16_t classId = 0;
        zhhReadNumber(rError, in, classId);
        std::unique_ptr<zhbContentUnit> unit(CreateContentUnit(rError, classId));
        if (rError.IsError())
            break;
        unit->Load(rError, in);
        // Append keeps the stored units one for one; if the unit's Load failed, it adds nothing
        // and the unit is freed.
        Append(rError, std::move(unit));
    }
    // A damaged record leaves no half-read text behind.
    if (rError.IsError())
        mUnits.clear();
    return rError;
}
