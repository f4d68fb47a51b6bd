// hbViewer: the help text layout. It turns a help text block into text
// elements (pieces of the units' texts, each with its rectangle) and jump
// phrases, wrapping at blanks within a width, setting the pieces of a line on
// a common baseline, laying goto lines out as two columns and table
// references as percentage columns; and it answers what drawing and the mouse
// ask: the elements visible in a rectangle, the element and phrase under a
// point, where a numbered line begins.
//
// Fonts are not known here: the screen and print images measure through the
// two virtual operations. Coordinates are device units of the measuring
// device, x from the left edge, y from the top of the text, downwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbJump.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zhbTextBlock;
class zhbContentUnit;

// A placed piece of a unit's text.
struct zhbTextElement {
    const zpString* text = nullptr; // not owned: the unit's, a value's, a label's or a cell's string
    zhbJumpPhrase* phrase = nullptr;
    uint16_t start = 0;
    uint16_t length = 0;
    uint32_t key = 0; // numbered line x 1000 + sequence in that line (1, 2, ...)
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t style = 0;

    char CharAt(uint32_t i) const { return text != nullptr ? text->GetAt(start + i) : '\0'; }
};

// A walk over the elements visible in a region; all 0 to start (current is
// then the next index to look at, plus one).
struct zhbElementCursor {
    uint16_t current = 0;
    uint16_t first = 0;
    uint16_t count = 0;
};

class zhbViewerBase : public zpBase {
public:
    zhbViewerBase();
    explicit zhbViewerBase(int32_t width);
    ~zhbViewerBase() override;
    zhbViewerBase(const zhbViewerBase&) = delete;
    zhbViewerBase& operator=(const zhbViewerBase&) = delete;

    // --- virtual operations, after those of zpBase ---
    virtual void MeasureElement(const zhbTextElement& element, int32_t& width, int32_t& ascent, int32_t& height) = 0;
    // How many leading characters of the element fit in width.
    virtual void GetFitCount(const zhbTextElement& element, int32_t width, uint16_t& count) = 0;
    virtual void Layout(zpError& rError);

    // Forgets block, elements, phrases, height and cursor.
    void Reset();
    // Takes block over (null allowed) and lays it out when the width is set.
    void SetTextBlock(zpError& rError, zhbTextBlock* block);
    // Lays out again unless every line still fits and the width only narrows.
    void SetWidth(zpError& rError, int32_t width);

    zhbTextBlock* GetTextBlock() const noexcept { return mBlock.get(); }
    int32_t GetHeight() const noexcept { return mHeight; }
    int32_t GetWidth() const noexcept { return mWidth; }
    int32_t GetContentWidth() const noexcept { return mContentWidth; }
    uint16_t GetElementCount() const noexcept { return static_cast<uint16_t>(mElements.size()); }
    const zhbTextElement* GetElement(uint16_t index) const noexcept;
    zhbJumpPhrase* GetPhrase(uint16_t index) const noexcept;
    uint16_t GetPhraseCount() const noexcept { return static_cast<uint16_t>(mPhrases.size()); }
    // -1 when the phrase is not this layout's.
    int GetPhraseIndex(const zhbJumpPhrase* phrase) const noexcept;
    // Binary search by key; without a match null when exact, else the last element probed.
    const zhbTextElement* FindElementByKey(uint32_t key, bool exact, uint16_t& index) const;
    // The first element of numbered line n (key n x 1000 + 1), or null.
    const zhbTextElement* FindLineStart(uint16_t line) const;
    // Mode 0: the element under the point; without one, mode 1 answers
    // whether the search ended past the first element and mode 2 whether an
    // element follows the search position (index is then that position).
    bool HitTest(int32_t x, int32_t y, int mode, uint16_t& index) const;
    zhbJumpPhrase* GetPhraseAt(int32_t x, int32_t y) const;
    // The numbered line under the point and the character column in it, counted from the line's start;
    // false when no element is there.
    bool GetLineAndColumn(int32_t x, int32_t y, uint16_t& line, uint16_t& column);
    // The element of numbered line line that holds character column column, with the column's offset in it;
    // null past the line's end.
    const zhbTextElement* FindElementAtColumn(uint16_t line, uint16_t column, uint16_t& offset) const;
    // The next element meeting the region, or null at the end.
    const zhbTextElement* NextVisibleElement(zhbElementCursor& cursor, int32_t top, int32_t bottom, int32_t left,
                                             int32_t right) const;

private:
    struct Piece {
        const zpString* text;
        uint16_t start;
        uint16_t length;
        zhbJumpPhrase* phrase;
        uint32_t style;
    };
    struct Cursor {
        uint16_t lineStart = 0;
        uint16_t lineNumber = 0;
        uint32_t key = 0;
        bool atLineStart = true;
    };

    void Clear();
    void LayoutBlock(zpError& rError, int32_t left, int32_t right, zhbTextBlock* block, Cursor& cursor);
    zhbJumpPhrase* MakePhrase(zpError& rError, zhbContentUnit& unit);
    void FlushPieces(int32_t left, int32_t right, std::vector<Piece>& pieces, Cursor& cursor);
    void LayoutGotoLine(zpError& rError, int32_t left, int32_t right, zhbContentUnit& unit, Cursor& cursor);
    void LayoutTable(int32_t left, int32_t right, zhbContentUnit& unit, Cursor& cursor);
    uint16_t FindLineBreak(const zhbTextElement& element, int32_t room);
    void PlaceElement(zhbTextElement element, Cursor& cursor);
    void NewLine(int32_t left, Cursor& cursor);
    void NewNumberedLine(int32_t left, Cursor& cursor);
    zhbTextElement MakeElement(const Piece& piece) const;
    int32_t Measure(const zhbTextElement& element);

    std::unique_ptr<zhbTextBlock> mBlock;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mContentWidth = 0;
    int32_t mX = 0;
    int32_t mLineTop = 0;
    int32_t mLineAscent = 0;
    int32_t mLineHeight = 0;
    std::vector<zhbTextElement> mElements;
    std::vector<std::unique_ptr<zhbJumpPhrase>> mPhrases;
};
