// qkn::data::Instance and qkn::data::InstanceValue: the records the engine,
// the data model, the mappings and the MeF contexts exchange.
//
// An instance names one node of the MeF data model by its instance path; it
// may carry an error in place of a result (a failure to map or read one
// instance travels in the data, callers test IsValid) and the value
// attributes of the form field behind it. An instance value adds the value
// text. Both are plain values, copied freely; other units derive their own
// records from them, so the operations stay virtual.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qkn {
namespace data {

// The eight value-source bits of a form field, with a flag that says they were filled in: the word an
// instance carries and the value-attribute metadata publishes, read and written as a whole.
class ValueAttributes {
public:
    ValueAttributes() = default;
    // Each set bit of the word sets isSet, as Set(position, true) does; bits above the eight are dropped.
    static ValueAttributes FromBits(uint32_t bits);

    enum Bit : size_t {
        COMPUTED = 0,
        IN_ERROR = 1,
        IMPORTED = 2,
        OVERRIDDEN = 3,
        ESTIMATED = 4,
        CONVERTED = 5,
        DEFAULT_ASSIGNED = 6,
        DROP_ASSIGNED = 7,
    };
    static constexpr size_t BIT_COUNT = 8;

    // Every setter sets isSet, also when it clears its bit.
    void SetComputed(bool on) { Set(COMPUTED, on); }
    void SetInError(bool on) { Set(IN_ERROR, on); }
    void SetImported(bool on) { Set(IMPORTED, on); }
    void SetOverridden(bool on) { Set(OVERRIDDEN, on); }
    void SetEstimated(bool on) { Set(ESTIMATED, on); }
    void SetConverted(bool on) { Set(CONVERTED, on); }
    void SetDefaultAssigned(bool on) { Set(DEFAULT_ASSIGNED, on); }
    void SetDropAssigned(bool on) { Set(DROP_ASSIGNED, on); }
    // std::out_of_range "invalid bitset<N> position" for a position of 8 or more.
    void Set(size_t position, bool on);
    bool Test(size_t position) const;

    bool IsComputed() const { return Test(COMPUTED); }
    bool IsInError() const { return Test(IN_ERROR); }
    bool IsImported() const { return Test(IMPORTED); }
    bool IsOverridden() const { return Test(OVERRIDDEN); }
    bool IsEstimated() const { return Test(ESTIMATED); }
    bool IsConverted() const { return Test(CONVERTED); }
    bool IsDefaultAssigned() const { return Test(DEFAULT_ASSIGNED); }
    bool IsDropAssigned() const { return Test(DROP_ASSIGNED); }

    uint32_t GetBits() const noexcept { return bits & ALL_BITS; }
    bool IsSet() const noexcept { return (bits & SET_MARK) != 0; }
    bool operator==(const ValueAttributes& other) const = default;

    // The names under which the value-attribute metadata publishes the bits, by bit.
    static const std::string NAMES[BIT_COUNT];

private:
    static constexpr uint32_t ALL_BITS = (uint32_t(1) << BIT_COUNT) - 1;
    // Beside the bits in one word, so that the attributes take four bytes of a record.
    static constexpr uint32_t SET_MARK = uint32_t(1) << 31;
    uint32_t bits = 0;
};

// The text of an instance path, a value or an error: up to SHORT_TEXT characters held
// in the record itself, a longer one a slice of a shared, immutable block. Copies
// share the block (no allocation), a long text made on its own owns a block of its
// size, and a reader that makes thousands of texts writes them into a few large
// blocks of a PathTextArena instead of allocating each one. Sixteen bytes, so that a
// record of a few of them stays small.
class PathText {
public:
    static constexpr size_t SHORT_TEXT = 12;

    PathText() noexcept = default;
    // std::length_error for a text of 4 GB or more.
    explicit PathText(std::string_view text);
    PathText(const PathText& other) noexcept : word(other.word) { CopyBytes(other), Retain(); }
    PathText(PathText&& other) noexcept : word(other.word)
    {
        CopyBytes(other);
        other.word = 0;
    }
    PathText& operator=(const PathText& other) noexcept
    {
        PathText copy(other);
        Swap(copy);
        return *this;
    }
    PathText& operator=(PathText&& other) noexcept
    {
        PathText taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~PathText() { Release(); }

    std::string_view View() const noexcept
    {
        if ((word & SHORT) != 0)
            return std::string_view(bytes, word & ~SHORT);
        if (word == 0)
            return std::string_view("", 0);
        return std::string_view(reinterpret_cast<const char*>(GetBlock() + 1) + GetOffset(), word);
    }
    std::string Str() const { return std::string(View()); }
    size_t Size() const noexcept { return word & ~SHORT; }

private:
    friend class PathTextArena;
    struct Block {
        std::atomic<size_t> references{1};
    };
    // Set in a block's count when the block is a large-page mapping of MAPPED_BLOCK bytes, its
    // header included (the count itself stays far below the bit); every text keeps its 8-byte header.
    static constexpr size_t MAPPED = size_t(1) << 63;
    static constexpr size_t MAPPED_BLOCK = size_t(4) << 20;
    static constexpr uint32_t SHORT = uint32_t(1) << 31;
    static Block* NewBlock(size_t capacity);
    // A block of large pages (MAPPED_BLOCK bytes); null when none can be mapped.
    static Block* NewMappedBlock() noexcept;
    // A text held in the record; length is at most SHORT_TEXT.
    static PathText Short(std::string_view text) noexcept
    {
        PathText made;
        std::memcpy(made.bytes, text.data(), text.size());
        made.word = SHORT | static_cast<uint32_t>(text.size());
        return made;
    }
    // A slice of block, which gives its reference to the text.
    static PathText Slice(Block* block, uint32_t offset, uint32_t size) noexcept
    {
        PathText made;
        std::memcpy(made.bytes, &block, sizeof block);
        std::memcpy(made.bytes + sizeof block, &offset, sizeof offset);
        made.word = size;
        return made;
    }
    // A long text (word neither 0 nor SHORT) has a block.
    bool HasBlock() const noexcept { return word != 0 && (word & SHORT) == 0; }
    Block* GetBlock() const noexcept
    {
        Block* block;
        std::memcpy(&block, bytes, sizeof block);
        return block;
    }
    uint32_t GetOffset() const noexcept
    {
        uint32_t offset;
        std::memcpy(&offset, bytes + sizeof(Block*), sizeof offset);
        return offset;
    }
    void CopyBytes(const PathText& other) noexcept { std::memcpy(bytes, other.bytes, sizeof bytes); }
    void Retain() const noexcept
    {
        if (HasBlock())
            GetBlock()->references.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept
    {
        if (HasBlock())
            Drop(GetBlock(), 1);
        word = 0;
    }
    // Gives up count references of block, freeing it with the last.
    static void Drop(Block* block, size_t count) noexcept;
    void Swap(PathText& other) noexcept
    {
        char keep[sizeof bytes];
        std::memcpy(keep, bytes, sizeof bytes);
        std::memcpy(bytes, other.bytes, sizeof bytes);
        std::memcpy(other.bytes, keep, sizeof bytes);
        std::swap(word, other.word);
    }

    // A short text, or the block pointer and the offset of the text in the block's characters.
    char bytes[SHORT_TEXT] = {};
    // The length; with SHORT set the text is in bytes. 0: the empty text.
    uint32_t word = 0;
};

// Texts written one after another into shared blocks; each block lives as long as a
// text in it. The arena takes many references of a block when it opens it and hands
// them out one by one, so a text made costs no atomic operation; the ones left are
// given back when the block is full or the arena ends. An arena of a large read takes
// its blocks in large pages, a few megabytes each (see LargePages.h), and falls back
// to the heap's blocks when none can be mapped.
class PathTextArena {
public:
    PathTextArena() = default;
    explicit PathTextArena(bool largePages) noexcept : large(largePages) {}
    PathTextArena(const PathTextArena&) = delete;
    PathTextArena& operator=(const PathTextArena&) = delete;
    ~PathTextArena();
    PathText Make(std::string_view text);

private:
    static constexpr size_t BLOCK_TEXT = 64 * 1024;
    // More than a block can hand out: each text in it takes more than SHORT_TEXT characters.
    static constexpr size_t BLOCK_REFERENCES = size_t(1) << 32;
    void Close() noexcept;
    void Open();
    bool large = false;
    PathText::Block* current = nullptr;
    char* start = nullptr;
    size_t capacity = 0;  // characters current holds
    size_t used = 0;
    size_t unused = 0;  // references of current not handed out yet
};

class Instance {
public:
    explicit Instance(const std::string& path = std::string());
    explicit Instance(PathText path) noexcept : xpath(std::move(path)) {}
    Instance(const Instance& other) = default;
    Instance& operator=(const Instance& other) = default;
    // Moves keep a growing list of records from copying every path again.
    Instance(Instance&& other) noexcept = default;
    Instance& operator=(Instance&& other) noexcept = default;
    virtual ~Instance();

    virtual std::string GetErrorMessage() const { return errorMessage.Str(); }
    virtual std::string GetXPath() const { return xpath.Str(); }
    // The same text without a copy, valid as long as this instance.
    std::string_view GetXPathView() const noexcept { return xpath.View(); }
    // The path's own text: an instance made from it shares its block instead of copying it.
    const PathText& GetXPathText() const noexcept { return xpath; }
    // The path of a node in a container element beside this instance: the
    // container step goes before the last step, the suffix (when not empty) after it.
    virtual std::string GetXPathInContainer(const std::string& container, const std::string& suffix) const;
    // In the "QKNMetaData" container: Line1 gives /QKNMetaData/Line1.
    virtual std::string GetMetaDataXPath(const std::string& suffix) const;
    virtual std::string GetMetaDataXPath() const;
    virtual bool HasError() const { return hasError; }
    // The path holds "@" between two other characters.
    virtual bool IsAttribute() const;
    virtual bool IsMetaData() const;
    virtual bool IsFieldAttributes() const;
    virtual bool IsMefInputValue() const;
    virtual bool IsAnyMetaData() const;
    virtual ValueAttributes GetValueAttributes() const { return valueAttributes; }
    virtual void SetError(const std::string& message);
    virtual void SetValueAttributes(const ValueAttributes& attributes) { valueAttributes = attributes; }
    virtual bool IsError() const { return HasError(); }
    virtual bool IsValid() const { return !IsError(); }

    explicit operator bool() const { return IsValid(); }
    friend void swap(Instance& a, Instance& b)
    {
        Instance keep(a);
        a = b;
        b = keep;
    }

protected:
    PathText xpath;
    PathText errorMessage;
    bool hasError = false;
    ValueAttributes valueAttributes;
};

class InstanceValue : public Instance {
public:
    explicit InstanceValue(const std::string& path = std::string()) : Instance(path) {}
    explicit InstanceValue(PathText path) noexcept : Instance(std::move(path)) {}
    // The instance part (error and attributes included); no value, no flags.
    explicit InstanceValue(const Instance& instance) : Instance(instance) {}
    InstanceValue(const InstanceValue& other) = default;
    InstanceValue& operator=(const InstanceValue& other) = default;
    InstanceValue(InstanceValue&& other) noexcept = default;
    InstanceValue& operator=(InstanceValue&& other) noexcept = default;
    ~InstanceValue() override;

    std::string GetValue() const { return value.Str(); }
    // The same text without a copy, valid as long as this instance.
    std::string_view GetValueView() const noexcept { return value.View(); }
    // An empty text is a value too.
    void SetValue(const std::string& text);
    // The same from a text of length characters that need not end in a zero.
    void SetValue(const char* text, size_t length);
    // The same from a text made in an arena (no copy).
    void SetValue(PathText text) noexcept
    {
        hasValue = true;
        value = std::move(text);
    }
    bool HasValue() const { return hasValue; }
    void SetUseMefInputValue(bool on) { useMefInputValue = on; }
    bool GetUseMefInputValue() const { return useMefInputValue; }
    void SetIsUuidValue(bool on) { isUuidValue = on; }
    bool IsUuidValue() const { return isUuidValue; }
    void SetIsSuppressed(bool on) { isSuppressed = on; }
    bool IsSuppressed() const { return isSuppressed; }
    // Set by the check-box transform for a boolean MeF element: a blank value reads as "false".
    void SetIsBlankBoolean(bool on) { isBlankBoolean = on; }
    bool IsBlankBoolean() const { return isBlankBoolean; }

    // The four flag bytes as one word, least significant first: has value, MeF input value,
    // instance only (UUID value), suppressed. The blank-boolean mark of the check-box transform is
    // not among them.
    uint32_t GetFlags() const noexcept;
    void SetFlags(uint32_t flags) noexcept;
    void SetHasValue(bool on) noexcept { hasValue = on; }

    // Stores a flags word into an instance value for a scope and puts the previous one back when the
    // scope ends, also when it ends by an exception.
    class SetFlagsScoped {
    public:
        SetFlagsScoped(InstanceValue& value, uint32_t flags) noexcept;
        ~SetFlagsScoped();
        SetFlagsScoped(const SetFlagsScoped&) = delete;
        SetFlagsScoped& operator=(const SetFlagsScoped&) = delete;

    private:
        InstanceValue& value;
        uint32_t previous;
    };

    friend void swap(InstanceValue& a, InstanceValue& b)
    {
        InstanceValue keep(a);
        a = b;
        b = keep;
    }

private:
    PathText value;
    bool hasValue = false;
    bool useMefInputValue = false;
    bool isUuidValue = false;
    bool isSuppressed = false;
    bool isBlankBoolean = false;
};

// A metadata path's instance value: the value-attribute path operations (qkn::ValueAttributePath) read
// its owner path and attribute name; the value text is the setting.
class MetaDataAttribute : public InstanceValue {
public:
    explicit MetaDataAttribute(const std::string& path) : InstanceValue(path) {}
    MetaDataAttribute(const MetaDataAttribute& other) = default;
    MetaDataAttribute& operator=(const MetaDataAttribute& other) = default;
    ~MetaDataAttribute() override;
};

} // namespace data
} // namespace qkn
