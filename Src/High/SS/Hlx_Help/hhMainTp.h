// hhMainTp: help topics and the container that keeps them in name order.
//
// Name order compares the bytes of the names, upper-case letters lowered,
// as signed values with the terminating NUL taking part: bytes above 127
// sort before all others. Names equal in that order are one topic.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zhhInformation;

class zhhTopic : public zpBase {
public:
    zhhTopic() = default;
    zhhTopic(const zpString& name, const zpString& helpName) : mName(name), mHelpName(helpName) {}

    // --- virtual operations, after those of zpBase ---
    virtual void Load(zpError& rError, zosStream& in);
    virtual void Save(zpError& rError, zosStream& out) const;

    const zpString& GetName() const noexcept { return mName; }
    const zpString& GetHelpName() const noexcept { return mHelpName; }
    void SetHelpName(const zpString& helpName) { mHelpName = helpName; }
    zhhInformation* GetOwner() const noexcept { return mOwner; }
    void SetOwner(zhhInformation* owner) noexcept { mOwner = owner; }

private:
    zhhInformation* mOwner = nullptr;
    zpString mName;
    zpString mHelpName;
};

class zhhSubTopic : public zhhTopic {
public:
    using zhhTopic::zhhTopic;
};

class zhhTopicContainer : public zpBase {
public:
    static int CompareNames(const char* a, const char* b);
    // At most n bytes, and always the first.
    static int CompareNamesN(const char* a, const char* b, uint32_t n);

    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mTopics.size()); }
    zhhTopic* GetAt(uint16_t n) const noexcept { return n < mTopics.size() ? mTopics[n].get() : nullptr; }
    // The index of name (found 1) or where it would go (found 0), between low and high.
    uint16_t Search(const zpString& name, uint16_t low, uint16_t high, uint16_t& found) const;
    // Name's index, else the first after it, else the last (0 when empty).
    uint16_t FindNearest(const zpString& name) const;
    // The first topic whose first n characters do not sort before text, clamped to the last.
    uint16_t FindFirstWithPrefix(const zpString& text, uint32_t n) const;
    // The topic of name, or topic inserted at its place (taken over).
    zhhTopic* FindOrInsert(zpError& rError, const zpString& name, std::unique_ptr<zhhTopic> topic);
    void Append(zpError& rError, std::unique_ptr<zhhTopic> topic);
    void Clear() { mTopics.clear(); }

private:
    std::vector<std::unique_ptr<zhhTopic>> mTopics;
};

class zhhMainTopic : public zhhTopic {
public:
    using zhhTopic::zhhTopic;
    void Load(zpError& rError, zosStream& in) override;
    void Save(zpError& rError, zosStream& out) const override;

    // The existing sub-topic of name (help name unchanged) or a new one.
    zhhSubTopic* AddSubTopic(zpError& rError, const zpString& name, const zpString& helpName);
    uint16_t GetSubTopicCount() const noexcept { return mSubTopics.GetCount(); }
    zhhSubTopic* GetSubTopic(uint16_t n) const { return static_cast<zhhSubTopic*>(mSubTopics.GetAt(n)); }
    uint16_t FindNearestSubTopic(const zpString& name) const { return mSubTopics.FindNearest(name); }
    uint16_t FindSubTopicByPrefix(const zpString& text, uint32_t n) const
    {
        return mSubTopics.FindFirstWithPrefix(text, n);
    }
    void SetOwnerOfAll(zhhInformation* owner);

private:
    zhhTopicContainer mSubTopics;
};
