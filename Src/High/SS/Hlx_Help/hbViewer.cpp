// zhbViewerBase: a help text block laid out into text elements and jump phrases.

#include "Src/High/SS/Hlx_Help/hbViewer.h"

#include <algorithm>
#include <new>

#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"

namespace {

constexpr uint16_t kNoMemory = 3;
constexpr uint16_t kBadGotoRow = 11304;

// An empty line is as tall as a character of style 0.
const zpString& EmptyLineText()
{
    // Allocated once and not freed, so the reference stays valid even while other static objects
    // are being destroyed. NewLine measures only its first character.
    static const zpString* text = new zpString("abc");
    return *text;
}

bool HasBlank(const zhbTextElement& element)
{
    for (uint16_t i = 0; i < element.length; ++i)
        if (element.CharAt(i) == ' ')
            return true;
    return false;
}

} // namespace

zhbViewerBase::zhbViewerBase() = default;

zhbViewerBase::zhbViewerBase(int32_t width) : mWidth(width) {}

zhbViewerBase::~zhbViewerBase() = default;

// Elements hold raw pointers to the phrases that mPhrases owns, so both lists are emptied
// together. The block and the height are left alone; Reset drops those as well.
void zhbViewerBase::Clear()
{
    mElements.clear();
    mPhrases.clear();
    mElements.reserve(50);
    mPhrases.reserve(10);
    mX = mLineTop = mLineAscent = mLineHeight = 0;
}

void zhbViewerBase::Reset()
{
    Clear();
    mBlock.reset();
    mHeight = 0;
}

// Takes ownership of the block. If the block is the one already held, it is released first,
// because Reset would otherwise delete it before it is stored again. While the width is still 0
// nothing is laid out; the first SetWidth does that.
void zhbViewerBase::SetTextBlock(zpError& rError, zhbTextBlock* block)
{
    if (block == mBlock.get())
        (void)mBlock.release();
    Reset();
    mContentWidth = 0;
    mBlock.reset(block);
    if (mWidth != 0)
        Layout(rError);
}

// For example, with a layout width of 400 and a content width of 250, a change to 300 only stores
// the new width, while 200 or 500 starts a new layout. A content width of 0 also leads to a new
// layout.
void zhbViewerBase::SetWidth(zpError& rError, int32_t width)
{
    // Narrowing down to the widest line keeps every line as it is.
    if (mContentWidth != 0 && mContentWidth <= width && width <= mWidth) {
        mWidth = width;
        return;
    }
    mWidth = width;
    mContentWidth = 0;
    Layout(rError);
}

// LayoutBlock returns at once for a null block, an empty block or a zero width, so the zeroes set
// here are then the result. The cursor lives for one layout only, which restarts line numbers and
// keys each time.
void zhbViewerBase::Layout(zpError& rError)
{
    Clear();
    mHeight = 0;
    mContentWidth = 0;
    Cursor cursor;
    LayoutBlock(rError, 0, mWidth, mBlock.get(), cursor);
}

// The pointer leads into mElements and holds only until the next Clear or layout; an index past
// the end gives null.
const zhbTextElement* zhbViewerBase::GetElement(uint16_t index) const noexcept
{
    return index < mElements.size() ? &mElements[index] : nullptr;
}

zhbJumpPhrase* zhbViewerBase::GetPhrase(uint16_t index) const noexcept
{
    return index < mPhrases.size() ? mPhrases[index].get() : nullptr;
}

int zhbViewerBase::GetPhraseIndex(const zhbJumpPhrase* phrase) const noexcept
{
    for (size_t i = 0; i < mPhrases.size(); ++i)
        if (mPhrases[i].get() == phrase)
            return static_cast<int>(i);
    return -1;
}

// ------------------------------------------------------------------ layout

zhbTextElement zhbViewerBase::MakeElement(const Piece& piece) const
{
    zhbTextElement element;
    element.text = piece.text;
    element.start = piece.start;
    element.length = piece.length;
    element.phrase = piece.phrase;
    element.style = piece.style;
    return element;
}

int32_t zhbViewerBase::Measure(const zhbTextElement& element)
{
    int32_t width = 0, ascent = 0, height = 0;
    MeasureElement(element, width, ascent, height);
    return width;
}

// Creates the phrase for a link unit and hands it to mPhrases; the caller gets a borrowed pointer.
// Null without an error means the unit is no link, null with an error means the allocation failed.
// Errors from looking up a target are kept local, so a link whose target can't be resolved still
// gets a phrase and the layout goes on.
zhbJumpPhrase* zhbViewerBase::MakePhrase(zpError& rError, zhbContentUnit& unit)
{
    zhbJumpPhrase* phrase = nullptr;
    switch (unit.GetClassID()) {
    case khbHyperToID: {
        auto& link = static_cast<zhbHyperTo&>(unit);
        zpError ignored(0);
        zpString name;
        link.GetTargetName(ignored, name);
        phrase = new (std::nothrow) zhbHyperPhrase(this, name, link.GetTargetFormSet());
        break;
    }
    case khbHyperToUrlID: {
        zpError ignored(0);
        zpString url;
        static_cast<zhbHyperToUrl&>(unit).GetUrl(ignored, url);
        phrase = new (std::nothrow) zhbHyperToUrlPhrase(this, url);
        break;
    }
    case khbHyperToHelpID: {
        zpError ignored(0);
        zctFormID form;
        zctFormID* field = nullptr;
        static_cast<zhbHyperToHelp&>(unit).GetTarget(ignored, form, field);
        char formId[9] = {};
        char fieldId[9] = {};
        // Eight characters go into zeroed arrays of nine, so a terminating zero follows even an id
        // that uses all eight.
        std::copy_n(form.GetChars(), 8, formId);
        if (field != nullptr)
            std::copy_n(field->GetChars(), 8, fieldId);
        delete field;
        phrase = new (std::nothrow) zhbHyperToHelpPhrase(this, formId, field != nullptr ? fieldId : nullptr);
        break;
    }
    case khbQuestionContentID: {
        const uint16_t question = static_cast<zhbQuestionContent&>(unit).GetQuestion();
        // Consecutive links to one question share a phrase.
        if (!mPhrases.empty() && mPhrases.back()->GetClassID() == khbFAQPhraseID &&
            static_cast<zhbFAQPhrase*>(mPhrases.back().get())->GetQuestionNumber() == question)
            return mPhrases.back().get();
        phrase = new (std::nothrow) zhbFAQPhrase(this, question);
        break;
    }
    default:
        return nullptr;
    }
    if (phrase == nullptr) {
        rError = kNoMemory;
        return nullptr;
    }
    mPhrases.emplace_back(phrase);
    return phrase;
}

// Turns units into pieces and collects them in pending until a blank shows that a word is
// complete, because a word may run across several units of different style or link. FlushPieces
// then places the collected pieces. Line ends, goto lines and tables are handled between the
// pieces, and the height is worked out last.
void zhbViewerBase::LayoutBlock(zpError& rError, int32_t left, int32_t right, zhbTextBlock* block, Cursor& cursor)
{
    if (block == nullptr || right == 0 || block->GetContentUnitCount() == 0)
        return;
    std::vector<Piece> pending;
    cursor.atLineStart = true;
    const uint16_t count = block->GetContentUnitCount();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        // A unit's line end takes effect only when the next unit is reached; the last unit's is
        // handled after the loop. A goto line is excepted because LayoutGotoLine already ends each
        // of its rows, and one more new line would leave an empty one.
        if (i > 0) {
            zhbContentUnit* finished = block->GetContentUnit(static_cast<uint16_t>(i - 1));
            if (finished->GetLineEnd() != 0 && finished->GetClassID() != khbGotoLineID) {
                FlushPieces(left, right, pending, cursor);
                NewNumberedLine(left, cursor);
                cursor.atLineStart = true;
            }
        }
        zhbContentUnit* unit = block->GetContentUnit(i);
        zhbJumpPhrase* phrase = MakePhrase(rError, *unit);
        if (rError.IsError())
            break;
        // Pieces and elements keep pointers to these strings rather than copies. The block must
        // therefore stay alive and its texts unchanged as long as the elements are in use.
        const zpString* text = nullptr;
        switch (unit->GetClassID()) {
        case khbTextRunID:
        case khbHyperToID:
        case khbHyperToUrlID:
        case khbQuestionContentID:
        case khbHyperToHelpID:
            text = &static_cast<zhbStringContent*>(unit)->GetText();
            break;
        case khbValueReferenceID: {
            auto* value = static_cast<zhbValueReference*>(unit);
            zpError ignored(0);
            // The value is read again at each layout. Its error stays local, so a field that can't
            // be read yields an empty text, which is skipped below, and doesn't stop the rest of
            // the block.
            value->Evaluate(ignored, block->GetFormSet());
            text = &value->GetValueText();
            break;
        }
        case khbDataSourceRefID: {
            auto* source = static_cast<zhbDataSourceRef*>(unit);
            zpError ignored(0);
            source->Evaluate(ignored, block->GetFormSet());
            text = &source->GetSourceText();
            break;
        }
        case khbGotoLineID:
            // Pieces still pending are passed over: the reference waits for no flush.
            if (pending.empty())
                LayoutGotoLine(rError, left, right, *unit, cursor);
            continue;
        case khbTableReferenceID:
            if (pending.empty())
                LayoutTable(left, right, *unit, cursor);
            continue;
        default:
            continue;
        }
        // Starts and lengths of pieces are 16 bits wide, so at most 65535 characters of a unit are
        // laid out.
        const uint32_t length = std::min<uint32_t>(text->GetLength(), 0xFFFF);
        if (length == 0)
            continue;
        const uint32_t style = unit->GetStyle();
        uint32_t pos = 0;
        // Example: "inter" is followed by a unit "national law". The first text has no closing
        // blank and stays pending. From the second, "national " (9 characters, blank included)
        // joins it and both are flushed as one word; pos becomes 9, and "law" starts a new pending
        // piece.
        while (pos < length) {
            if (pending.empty()) {
                pending.push_back({text, static_cast<uint16_t>(pos), static_cast<uint16_t>(length - pos), phrase, style});
                // A text ending in a word stays pending: the next unit may go on with that word.
                if (text->GetAt(length - 1) == ' ')
                    FlushPieces(left, right, pending, cursor);
                break;
            }
            // A leading blank ends the pending word. After the flush pos is unchanged and pending
            // is empty, so the next pass takes the rest of the text, blank included, as a first
            // piece.
            if (text->GetAt(pos) == ' ') {
                FlushPieces(left, right, pending, cursor);
                continue;
            }
            uint32_t blank = pos;
            while (blank < length && text->GetAt(blank) != ' ')
                ++blank;
            // Without a blank the whole rest belongs to the pending word, which a further unit may
            // still continue.
            if (blank == length) {
                pending.push_back({text, static_cast<uint16_t>(pos), static_cast<uint16_t>(length - pos), phrase, style});
                break;
            }
            pending.push_back({text, static_cast<uint16_t>(pos), static_cast<uint16_t>(blank - pos + 1), phrase, style});
            FlushPieces(left, right, pending, cursor);
            pos = blank + 1;
        }
    }
    FlushPieces(left, right, pending, cursor);
    zhbContentUnit* last = block->GetContentUnit(static_cast<uint16_t>(count - 1));
    if (last->GetLineEnd() != 0 && last->GetClassID() != khbGotoLineID)
        NewNumberedLine(left, cursor);
    // Only a line that already holds something adds its height. Two lines of height 12 give 24 + 1
    // + 0 = 25 when both are ended, and 12 + 1 + 12 = 25 when the second is still open.
    mHeight = mLineTop + 1 + (mX != 0 ? mLineHeight : 0);
}

// Returns how many characters to put into the room so that the break falls at a blank, or 0 when
// no break fits. For "one two" with room for 5 characters the search goes back to the blank at 3
// and returns 4, "one ". With room for 3 the next character is the blank itself, so the result is
// 3.
uint16_t zhbViewerBase::FindLineBreak(const zhbTextElement& element, int32_t room)
{
    uint16_t fit = 0;
    GetFitCount(element, room, fit);
    if (fit >= element.length)
        return element.length;
    if (element.CharAt(fit) == ' ')
        return fit;
    for (int i = fit - 1; i >= 0; --i)
        if (element.CharAt(static_cast<uint32_t>(i)) == ' ')
            return static_cast<uint16_t>(i + 1);
    return 0;
}

// Only the first piece can hold several words and be broken over lines; the other pieces continue
// its last word. That last word and its continuations are gathered in group and placed together,
// so that no line break falls between units inside a word. The pieces are consumed: the vector is
// empty on return.
void zhbViewerBase::FlushPieces(int32_t left, int32_t right, std::vector<Piece>& pieces, Cursor& cursor)
{
    if (pieces.empty())
        return;
    std::vector<zhbTextElement> group;
    int32_t groupWidth = 0;
    bool fits = false;
    const Piece& first = pieces.front();
    const uint32_t end = static_cast<uint32_t>(first.start) + first.length;
    uint16_t pos = first.start;
    for (;;) {
        zhbTextElement element = MakeElement({first.text, pos, static_cast<uint16_t>(end - pos), first.phrase, first.style});
        // Either nothing stands on the line yet or the line is full; in both cases what comes next
        // begins a row. If only blanks remain there, nothing of this piece is left to place.
        if (mX == left || mX >= right) {
            // Leading blanks are kept only where a paragraph begins.
            if (!cursor.atLineStart) {
                while (element.length > 0 && element.CharAt(0) == ' ') {
                    ++element.start;
                    --element.length;
                }
                if (element.length == 0)
                    break;
            }
            pos = element.start;
            if (mX >= right)
                NewLine(left, cursor);
        }
        const uint16_t n = FindLineBreak(element, right - mX);
        if (n > 0) {
            element.length = n;
            // More text remains than fits, so the part up to the break is placed and the loop goes
            // on with the rest. With room for 9 characters, "one two three" places "one two "
            // first; "three" then finds no break that fits, a new line is started, and it is
            // placed there.
            if (static_cast<uint32_t>(element.start) + n < end) {
                PlaceElement(element, cursor);
                pos = static_cast<uint16_t>(pos + n);
                cursor.atLineStart = false;
                continue;
            }
            if (pieces.size() > 1 && HasBlank(element)) {
                // The last word goes with the pieces that continue it.
                uint16_t blank = element.length;
                while (element.CharAt(static_cast<uint32_t>(blank - 1)) != ' ')
                    --blank;
                zhbTextElement tail = element;
                tail.start = static_cast<uint16_t>(element.start + blank);
                tail.length = static_cast<uint16_t>(element.length - blank);
                element.length = blank;
                PlaceElement(element, cursor);
                if (tail.length > 0) {
                    groupWidth = Measure(tail);
                    group.push_back(tail);
                }
            } else {
                group.push_back(element);
            }
            cursor.atLineStart = false;
            fits = true;
            break;
        }
        // The line is partly used, so the same text is tried again on a fresh line. The element is
        // rebuilt from pos on the next pass.
        if (mX > left) {
            NewLine(left, cursor);
            continue;
        }
        // A word longer than the line stays at the left edge and overflows.
        if (HasBlank(element)) {
            uint16_t blank = 0;
            while (element.CharAt(blank) != ' ')
                ++blank;
            // The word is taken with its blank, which moves pos on by at least one character. The
            // loop therefore ends even if the line is too narrow for a single character.
            element.length = static_cast<uint16_t>(blank + 1);
            PlaceElement(element, cursor);
            pos = static_cast<uint16_t>(element.start + element.length);
            cursor.atLineStart = false;
            if (pos >= end)
                break;
            continue;
        }
        groupWidth = Measure(element);
        group.push_back(element);
        break;
    }
    for (size_t i = 1; i < pieces.size(); ++i) {
        const zhbTextElement element = MakeElement(pieces[i]);
        groupWidth += Measure(element);
        group.push_back(element);
        fits = mX + groupWidth <= right || FindLineBreak(element, right - mX - groupWidth) > 0;
    }
    // A group already at the left edge gains no room from another line, so it stays and may run
    // over the right edge.
    if (!fits && mX != left && !group.empty())
        NewLine(left, cursor);
    for (const zhbTextElement& element : group)
        PlaceElement(element, cursor);
    // The first line's width is recorded here while it is still open, since NewLine may never run
    // for a block of one line.
    if (mLineTop == 0)
        mContentWidth = mX - left;
    pieces.clear();
}

// Puts the element at mX on the current line and moves mX on. A piece that directly continues the
// last element, in the same text and phrase, extends that element instead of adding a new one, so
// a run flushed in parts still ends up as one element per row. A merged element keeps its key.
void zhbViewerBase::PlaceElement(zhbTextElement element, Cursor& cursor)
{
    zhbTextElement* target = &element;
    bool merged = false;
    if (!mElements.empty()) {
        zhbTextElement& last = mElements.back();
        if (last.y == mLineTop && mX > 0 && last.phrase == element.phrase && last.text == element.text &&
            static_cast<uint32_t>(last.start) + last.length == element.start) {
            // The old width must be taken off before the length grows. mX is then back at the
            // start of the run, and the joined run is measured as a whole below.
            mX -= Measure(last);
            last.length = static_cast<uint16_t>(last.length + element.length);
            target = &last;
            merged = true;
        }
    }
    const auto index = static_cast<uint16_t>(mElements.size());
    if (zhbJumpPhrase* phrase = target->phrase) {
        if (phrase->GetFirstElement() == zhbJumpPhrase::kNoElement)
            phrase->SetFirstElement(index);
        // A new element extends the phrase's range; a merged one is already inside it, because the
        // last element belongs to the same phrase.
        if (!merged)
            phrase->ExtendTo(index);
    }
    int32_t width = 0, ascent = 0, height = 0;
    MeasureElement(*target, width, ascent, height);
    mLineHeight = std::max(mLineHeight, height);
    if (ascent > mLineAscent) {
        // A taller piece moves the line's earlier pieces down onto its baseline.
        const int32_t drop = ascent - mLineAscent;
        // Example: the line's ascent is 10 and a piece with ascent 14 arrives. The earlier pieces
        // move down by 4 and the new one starts at the line top; a later piece with ascent 10 is
        // then placed 4 below the top, on the same baseline.
        for (size_t i = cursor.lineStart; i < mElements.size(); ++i)
            mElements[i].y += drop;
        mLineAscent = ascent;
        target->y = mLineTop;
    } else {
        target->y = mLineTop + (mLineAscent - ascent);
    }
    target->x = mX;
    target->width = width;
    target->height = height;
    mX += width;
    if (!merged) {
        // Keys grow in the order of placement, which the binary search of FindElementByKey depends
        // on.
        target->key = ++cursor.key;
        mElements.push_back(*target);
    }
}

// Closes the current row. Blanks at the end of its last element are cut off together with their
// width, so they don't count towards the content width. Height and ascent start again at 0, and
// lineStart marks the first element that a taller piece on the new row may move.
void zhbViewerBase::NewLine(int32_t left, Cursor& cursor)
{
    if (mElements.size() > cursor.lineStart) {
        zhbTextElement& last = mElements.back();
        while (last.length > 0 && last.CharAt(static_cast<uint32_t>(last.length - 1)) == ' ')
            --last.length;
        const int32_t width = Measure(last);
        if (width < last.width) {
            mX -= last.width - width;
            last.width = width;
        }
    }
    mContentWidth = std::max(mContentWidth, mX - left);
    mX = left;
    // Nothing with a height was placed on this row, so one probe character supplies the height;
    // otherwise empty lines would collapse onto each other.
    if (mLineHeight < 1) {
        zhbTextElement probe;
        probe.text = &EmptyLineText();
        probe.length = 1;
        int32_t width = 0, ascent = 0, height = 0;
        MeasureElement(probe, width, ascent, height);
        mLineTop += height;
    } else {
        mLineTop += mLineHeight;
    }
    mLineHeight = 0;
    mLineAscent = 0;
    cursor.lineStart = static_cast<uint16_t>(mElements.size());
}

void zhbViewerBase::NewNumberedLine(int32_t left, Cursor& cursor)
{
    NewLine(left, cursor);
    ++cursor.lineNumber;
    cursor.key = static_cast<uint32_t>(cursor.lineNumber) * 1000;
}

// Works in two passes: the first makes a phrase for each row and finds the widest value, the
// second places labels on the left and values against the right edge. The block's form is
// preferred for the evaluation, its form set is the fallback. If the evaluation fails, the unit is
// left out without an error; a row without a field address ends the layout with one.
void zhbViewerBase::LayoutGotoLine(zpError& rError, int32_t left, int32_t right, zhbContentUnit& unit, Cursor& cursor)
{
    auto& line = static_cast<zhbGotoLine&>(unit);
    zpError resolved(0);
    if (mBlock != nullptr && mBlock->GetForm() != nullptr)
        line.EvaluateInForm(resolved, mBlock->GetForm());
    else
        line.EvaluateInFormSet(resolved, mBlock != nullptr ? mBlock->GetFormSet() : nullptr);
    if (resolved.IsError())
        return;
    struct Row {
        zhbJumpPhrase* phrase;
        const zpString* label;
        const zpString* value;
    };
    std::vector<Row> rows;
    int32_t widest = 0;
    for (uint16_t i = 0; i < line.GetLineCount(); ++i) {
        const zccFormFieldAddress* target = line.GetFieldAddress(i);
        if (target == nullptr) {
            rError = kBadGotoRow;
            return;
        }
        auto* phrase = new (std::nothrow) zhbGotoPhrase(this, *target);
        if (phrase == nullptr) {
            rError = kNoMemory;
            return;
        }
        mPhrases.emplace_back(phrase);
        Row row{phrase, line.GetLabel(i), line.GetValueText(i)};
        if (row.value != nullptr)
            widest = std::max(widest, Measure(MakeElement({row.value, 0, static_cast<uint16_t>(std::min<uint32_t>(
                                                                                row.value->GetLength(), 0xFFFF)),
                                                           phrase, unit.GetStyle()})));
        rows.push_back(row);
    }
    // The value column is as wide as the widest value but at most half the space. For 400 units a
    // widest value of 260 gives a column of 200, and one of 90 gives 90, with the label's right
    // edge at 309.
    const int32_t column = std::min((right - left) / 2, widest);
    for (size_t i = 0; i < rows.size(); ++i) {
        cursor.atLineStart = i == 0;
        std::vector<Piece> pieces;
        const auto pieceOf = [&](const zpString* text) {
            return Piece{text, 0, static_cast<uint16_t>(std::min<uint32_t>(text->GetLength(), 0xFFFF)), rows[i].phrase,
                         unit.GetStyle()};
        };
        if (rows[i].label != nullptr && rows[i].label->GetLength() > 0) {
            pieces.push_back(pieceOf(rows[i].label));
            FlushPieces(left, right - column - 1, pieces, cursor);
        }
        if (rows[i].value != nullptr && rows[i].value->GetLength() > 0) {
            const Piece value = pieceOf(rows[i].value);
            const int32_t width = Measure(MakeElement(value));
            mX = right - std::min(width, column);
            pieces.push_back(value);
            // The value's own start is passed as the left edge, so a value that wraps continues
            // below itself and not under the label.
            FlushPieces(mX, right, pieces, cursor);
        }
        NewNumberedLine(left, cursor);
    }
}

void zhbViewerBase::LayoutTable(int32_t left, int32_t right, zhbContentUnit& unit, Cursor& cursor)
{
    // The rows the reference holds: it was resolved when the text was made.
    auto& table = static_cast<zhbTableReference&>(unit);
    std::vector<uint16_t> widths, alignments, styles;
    table.CollectColumnWidths(widths);
    table.CollectColumnAlignments(alignments);
    table.CollectColumnStyles(styles);
    NewNumberedLine(left, cursor);
    for (uint16_t r = 0; r < table.GetRowCount(); ++r) {
        const zhbTableRow* row = table.GetRow(r);
        if (row == nullptr)
            break;
        // The cells of a row share this top. A cell that wraps moves mLineTop down, so the deepest
        // position is kept in lowest and the top is restored before the next cell; the row is
        // closed from lowest.
        const int32_t rowTop = mLineTop;
        int32_t lowest = mLineTop;
        int32_t cellLeft = left;
        cursor.atLineStart = true;
        for (size_t c = 0; c < widths.size() && c < row->size(); ++c) {
            // Widths are percentages of the space. With 400 units from 0, widths of 25 and 50 put
            // the first cell at 0 to 100 and the second at 99 to 299, since the next cell starts
            // one unit before the previous right edge.
            const int32_t columnWidth = widths[c] * (right - left) / 100;
            const int32_t cellRight = std::min(cellLeft + columnWidth, right);
            const zpString& cell = (*row)[c];
            const Piece piece{&cell, 0, static_cast<uint16_t>(std::min<uint32_t>(cell.GetLength(), 0xFFFF)), nullptr,
                              c < styles.size() ? styles[c] : 0u};
            const uint16_t alignment = c < alignments.size() ? alignments[c] : 0;
            if (piece.length > 0) {
                const int32_t textWidth = Measure(MakeElement(piece));
                // Alignment 2 places the text against the right edge, 1 centres it, and other
                // values leave it at the cell's start. In a cell ending at 100 with width 100, a
                // text 40 wide is centred from 100 - 50 - 20 = 30. A text wider than the column
                // starts at the column's left edge and wraps.
                if (alignment == 2)
                    mX = cellRight - std::min(textWidth, columnWidth);
                else if (alignment == 1)
                    mX = textWidth > columnWidth ? cellRight - columnWidth
                                                 : cellRight - columnWidth / 2 - textWidth / 2;
                std::vector<Piece> pieces{piece};
                FlushPieces(mX, cellRight, pieces, cursor);
            }
            // Done for an empty cell too, so that it still takes up its column.
            mX = cellRight - 1;
            cellLeft = cellRight - 1;
            lowest = std::max(lowest, mLineTop);
            mLineTop = rowTop;
        }
        mLineTop = lowest;
        NewNumberedLine(left, cursor);
    }
}

// ----------------------------------------------------------------- queries

const zhbTextElement* zhbViewerBase::FindElementByKey(uint32_t key, bool exact, uint16_t& index) const
{
    if (mElements.empty())
        return nullptr;
    size_t low = 0, high = mElements.size();
    size_t probe = 0;
    while (low < high) {
        probe = low + (high - low) / 2;
        if (mElements[probe].key == key) {
            index = static_cast<uint16_t>(probe);
            return &mElements[probe];
        }
        if (mElements[probe].key < key)
            low = probe + 1;
        else
            high = probe;
    }
    if (exact)
        return nullptr;
    // Without an exact match the last element probed is returned, which may lie on either side of
    // the key. With keys 1, 2 and 1001, a search for 500 and one for 3000 both end at 1001.
    index = static_cast<uint16_t>(probe);
    return &mElements[probe];
}

// Takes the number of a text line, not of a wrapped row; a line without elements gives null.
const zhbTextElement* zhbViewerBase::FindLineStart(uint16_t line) const
{
    uint16_t index = 0;
    return FindElementByKey(static_cast<uint32_t>(line) * 1000 + 1, true, index);
}

// The column counts characters from the start of the numbered line, across its wrapped rows. With
// elements of 10 and 6 characters, a point two characters into the second gives column 12.
// FindElementAtColumn adds up the same lengths and turns 12 back into the second element with
// offset 2.
bool zhbViewerBase::GetLineAndColumn(int32_t x, int32_t y, uint16_t& line, uint16_t& column)
{
    uint16_t index = 0;
    if (!HitTest(x, y, 0, index))
        return false;
    const zhbTextElement& hit = mElements[index];
    const uint32_t numbered = hit.key / 1000;
    uint32_t before = 0;
    for (uint16_t i = index; i > 0 && mElements[i - 1].key / 1000 == numbered; --i)
        before += mElements[i - 1].length;
    uint16_t inside = 0;
    GetFitCount(hit, x - hit.x, inside);
    line = static_cast<uint16_t>(numbered);
    column = static_cast<uint16_t>(std::min<uint32_t>(before + std::min(inside, hit.length), 0xFFFF));
    return true;
}

// A column at or past the end of the line gives null and leaves offset unset.
const zhbTextElement* zhbViewerBase::FindElementAtColumn(uint16_t line, uint16_t column, uint16_t& offset) const
{
    uint16_t index = 0;
    if (FindElementByKey(static_cast<uint32_t>(line) * 1000 + 1, true, index) == nullptr)
        return nullptr;
    uint32_t at = 0;
    for (size_t i = index; i < mElements.size() && mElements[i].key / 1000 == line; ++i) {
        const zhbTextElement& e = mElements[i];
        if (column < at + e.length) {
            offset = static_cast<uint16_t>(column - at);
            return &e;
        }
        at += e.length;
    }
    return nullptr;
}

// A binary search that relies on elements standing in reading order. On a miss inside the area,
// index still receives the insertion point: mode 2 succeeds if an element stands there, mode 1 if
// at least one precedes it, mode 0 fails. A point outside the area fails in every mode and leaves
// index untouched.
bool zhbViewerBase::HitTest(int32_t x, int32_t y, int mode, uint16_t& index) const
{
    if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
        return false;
    size_t low = 0, high = mElements.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const zhbTextElement& e = mElements[mid];
        if (x >= e.x && x < e.x + e.width && y >= e.y && y < e.y + e.height) {
            index = static_cast<uint16_t>(mid);
            return true;
        }
        // The search goes to the earlier half when this element comes after the point: it lies
        // below it, or on the same height at or to the right of it.
        if (e.y + e.height > y && (e.y > y || e.x >= x))
            high = mid;
        else
            low = mid + 1;
    }
    index = static_cast<uint16_t>(low);
    if (mode == 1)
        return low > 0;
    if (mode == 2)
        return low < mElements.size();
    return false;
}

// Null covers both a point on no element and a point on plain text; the phrase remains owned by
// the viewer.
zhbJumpPhrase* zhbViewerBase::GetPhraseAt(int32_t x, int32_t y) const
{
    uint16_t index = 0;
    return HitTest(x, y, 0, index) ? mElements[index].phrase : nullptr;
}

// Walks through the elements touching a region, one per call; the caller passes the same cursor
// until null comes back. In the cursor, current is 0 before the first call and afterwards the next
// index plus one: a start at element 4 stores 5. A count of 0 stands for the number of elements.
const zhbTextElement* zhbViewerBase::NextVisibleElement(zhbElementCursor& cursor, int32_t top, int32_t bottom,
                                                        int32_t left, int32_t right) const
{
    if (mHeight == 0)
        return nullptr;
    top = std::min(top, mHeight - 1);
    bottom = std::min(bottom, mHeight - 1);
    left = std::min(left, mWidth);
    right = std::min(right, mWidth);
    if (cursor.current == 0) {
        if (cursor.count == 0)
            cursor.count = static_cast<uint16_t>(mElements.size());
        uint16_t index = 0;
        if (!HitTest(std::max(left, 0), std::max(top, 0), 2, index)) {
            // Puts the cursor past its range, so that further calls return null as well instead of
            // searching again.
            cursor.current = static_cast<uint16_t>(cursor.first + cursor.count + 1);
            return nullptr;
        }
        // The search lands on the line of the region's top; earlier pieces of that line may still show.
        while (index > cursor.first && mElements[index - 1].y + mElements[index - 1].height > top)
            --index;
        // If the search lands outside the cursor's range, the walk begins at the first element of
        // the range.
        const bool inRange = index >= cursor.first && index < cursor.first + cursor.count;
        cursor.current = static_cast<uint16_t>((inRange ? index : cursor.first) + 1);
    }
    const size_t end = std::min<size_t>(static_cast<size_t>(cursor.first) + cursor.count, mElements.size());
    while (static_cast<size_t>(cursor.current - 1) < end) {
        const zhbTextElement& e = mElements[cursor.current - 1];
        // Moved on before the test, so the next call continues behind an element that is returned
        // here.
        ++cursor.current;
        if (e.x + e.width > left && e.x <= right && e.y + e.height > top && e.y <= bottom)
            return &e;
    }
    return nullptr;
}
