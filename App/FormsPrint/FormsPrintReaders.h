// The readers of the forms-print service's two inputs.
//
// PrintListML becomes the ordered list of form copies to print; FormML is
// read from its parsed tree straight into the job's scratch entity.
// Both meet bad input with a Velanor::Osk::Vmo::InvalidOperationException
// that names what was wrong, never a value of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _xmlDict;
class zccEntity;
class zpError;

struct PrintFormsListedForm {
    std::string mFormId;
    uint32_t mCopy = 0;
    uint32_t mPageCount = 0;
    uint32_t mDepth = 1;  // 1 for a top-level form; nested entries follow their parent
};

struct PrintFormsListedFormSet {
    std::string mId;
    std::vector<PrintFormsListedForm> mForms;
};

// The form sets and their forms in list order. Raises for text that is not
// PrintListML, for nesting deeper than 32 and for a list without forms.
std::vector<PrintFormsListedFormSet> PrintFormsReadPrintListML(const std::string& text);

// The FormML parsed by libxml2 in one SAX pass, without DTD, entities or
// network, into a light read-only tree that the read walks straight into the
// scratch entity. The tree holds elements and the texts that are not blank,
// every name, value and text in Windows-1252; names without their namespace
// prefix. Raises for text that is not well-formed XML (any error libxml2
// reports), carries a document type declaration, nests deeper than 256 or
// holds a text Windows-1252 cannot hold, or a "form" element names two attributes of one local name.
struct PrintFormsFormMLIndex;

// The storage blocks trees gave back, for the next tree: a service parses one job after another,
// and a block kept is memory already mapped, where a fresh one is written page fault by page fault
// (a job ends by handing its freed memory back to the system). At most kMaxKept are kept; the
// rest go when their tree does. A tree must not outlive the blocks it takes from.
class PrintFormsFormMLBlocks {
public:
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kMaxKept = 128;  // 8 MB

    std::unique_ptr<char[]> Take();
    void Give(std::unique_ptr<char[]> block);
    size_t GetKeptCount() const noexcept { return mKept.size(); }

private:
    std::vector<std::unique_ptr<char[]>> mKept;
};

class PrintFormsFormML {
public:
    struct Item;
    using Node = const Item*;  // null at the end

    explicit PrintFormsFormML(const std::string& text);
    // The same pass, besides noting where each top-level form lies in the text; without the
    // forms, the tree keeps only the root and its children, whatever lies below them unkept.
    PrintFormsFormML(const std::string& text, PrintFormsFormMLIndex& index, bool keepForms,
                     PrintFormsFormMLBlocks* blocks = nullptr);
    ~PrintFormsFormML();
    PrintFormsFormML(const PrintFormsFormML&) = delete;
    PrintFormsFormML& operator=(const PrintFormsFormML&) = delete;

    Node GetRoot() const noexcept { return mRoot; }
    // The elements named "form" in the whole document, nested ones too.
    uint32_t GetFormCount() const noexcept { return mForms; }

    // The children a read sees: elements and texts that are not blank.
    static Node FirstChild(Node element) noexcept;
    static Node NextSibling(Node node) noexcept;
    static bool IsElement(Node node, const char* name) noexcept;
    static bool IsText(Node node) noexcept;
    // An attribute's value, empty when the element lacks it.
    static std::string Attribute(Node element, const char* name);
    // A kept text as the read stores it: masked, trimmed.
    static std::string Text(Node text);
    // The elements named "form" at or below the element.
    static uint32_t FormsIn(Node element) noexcept;

    struct Attr {
        const char* mName;
        const char* mValue;
    };
    // The names a read asks for, as the tree holds them: every name of plain ASCII is held once,
    // so a name is one of these exactly when it is the same pointer. Null for a name the text
    // never uses.
    struct Names {
        const char* mFormSet = nullptr;
        const char* mForm = nullptr;
        const char* mField = nullptr;
        const char* mValue = nullptr;
        const char* mTable = nullptr;
        const char* mRow = nullptr;
        const char* mId = nullptr;
        const char* mVkrid = nullptr;
        const char* mCopy = nullptr;
        const char* mMask = nullptr;
        const char* mSource = nullptr;
        const char* mRounded = nullptr;
        const char* mStatus = nullptr;
    };
    const Names& GetNames() const noexcept { return mKnown; }
    struct Item {
        const char* mName = nullptr;   // an element's; null for a text
        const char* mValue = nullptr;  // a text's
        Item* mParent = nullptr;
        Item* mFirst = nullptr;
        Item* mLast = nullptr;
        Item* mNext = nullptr;
        const Attr* mAttributes = nullptr;
        uint32_t mAttributeCount = 0;
    };

private:
    struct Builder;
    friend struct Builder;

    PrintFormsFormML(const std::string& text, PrintFormsFormMLIndex* index, bool keepForms,
                     PrintFormsFormMLBlocks* blocks);

    // Storage that lives as long as the tree; nothing in it needs destroying.
    void* Allocate(size_t size, size_t alignment)
    {
        const size_t at = (mUsed + alignment - 1) & ~(alignment - 1);
        if (mBlock == nullptr || at + size > mBlockSize)
            return AllocateBlock(size);
        mUsed = at + size;
        return mBlock + at;
    }
    // The start of a new block of at least size bytes, taken.
    void* AllocateBlock(size_t size);
    const char* Keep(const char* text, size_t length);

    // The blocks in their own holder, so that a constructor that raises still gives them back.
    struct Blocks {
        PrintFormsFormMLBlocks* mSource = nullptr;
        std::vector<std::unique_ptr<char[]>> mHeld;   // of the common size, given back at the end
        std::vector<std::unique_ptr<char[]>> mLarger;  // for a text or list larger than that
        ~Blocks();
    };
    Blocks mBlocks;
    char* mBlock = nullptr;  // the last of them
    size_t mUsed = 0;
    size_t mBlockSize = 0;
    struct _xmlDict* mNames = nullptr;  // the parse's name dictionary, where the ASCII names lie
    Item* mRoot = nullptr;
    uint32_t mForms = 0;
    Names mKnown;
};

// Where the top-level forms (the "form" children of the root's "formset" children) lie in the
// text, by byte: a large job reads a few of them at a time, each time from a small document of
// the prolog, the root's and the form set's own tags and those forms, all bytes of the text.
struct PrintFormsFormMLIndex {
    struct Range {
        size_t mBegin = 0;
        size_t mEnd = 0;
    };
    struct FormSet {
        Range mStart;  // its start tag
        Range mEnd;    // its end tag
    };
    struct Form {
        uint32_t mFormSet = 0;  // in mFormSets
        std::string mId;        // as the attribute holds it
        uint32_t mCopy = 0;     // 0 without a copy number
        uint32_t mForms = 0;    // the "form" elements at or below it
        Range mText;
    };
    Range mRootStart;  // the text from its start to the end of the root's start tag
    Range mRootEnd;
    std::vector<FormSet> mFormSets;
    std::vector<Form> mForms;
    // False where the byte positions cannot be trusted (a text in an encoding other than UTF-8):
    // such a text is read whole.
    bool mUsable = true;
    // A form's copy number the form address refuses: such a text is read whole as well.
    bool mCopyRefused = false;
    // A form's id or copy the read refuses (one holding "[", "]" or ":"), at the top or below:
    // read whole as well.
    bool mIdRefused = false;

    // The small document of these forms, in this order: a run of forms of one form set goes
    // under one copy of its tags. A well-formed FormML of its own.
    std::string Excerpt(const std::string& text, const std::vector<uint32_t>& forms) const;
};

// What a read of a large job takes at a time: form-set elements, each with the
// forms to read from it in that order, and the copy numbers top-level forms are
// read under in place of their own.
struct PrintFormsFormMLPart {
    struct FormSet {
        PrintFormsFormML::Node mElement;
        std::vector<PrintFormsFormML::Node> mForms;
    };
    std::vector<FormSet> mFormSets;
    std::unordered_map<PrintFormsFormML::Node, uint32_t> mCopies;  // by the form element
};

// Reads the FormML (all of it, or the part) into the entity as the FormML
// script reader reads a document, every flag kept; the reader's coded error.
void PrintFormsReadFormMLInto(zpError& rError, zccEntity* entity, const PrintFormsFormML& formML,
                              const PrintFormsFormMLPart* part);

// The text as a masked personal value shows it: the last four letters or
// digits stay, every other letter or digit becomes "X".
std::string PrintFormsMaskValue(const std::string& maskType, const std::string& text);
