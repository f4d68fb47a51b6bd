// Test support for outlines: an entity to keep saved states, an event recorder and item makers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/SS/Outline/ouOutlSL.h"
#include "Src/High/SS/Outline/ouOutlin.h"

namespace outlinetest {

// One event as the recorder copied it. The path is held by value, while item is the bare pointer
// the event gave.
struct Heard {
    uint32_t kind;
    zouOutlineItem* item;
    uint16_t index;
    int selection;  // -1 none
    std::vector<uint16_t> path;
};

// Copies every event into a list the test keeps.
class Recorder : public zouOutlineEventInfoBase {
public:
    explicit Recorder(std::vector<Heard>* heard) : mHeard(heard) {}
    void Notify(zpError&) override
    {
        // GetSelection returns whether the event carries a selection at all and puts its state in
        // selected, so the two flags fold into -1, 0 or 1.
        bool selected = false;
        const bool has = GetSelection(selected);
        uint16_t length = 0;
        const uint16_t* path = GetFlagPath(length);
        mHeard->push_back({GetKind(), GetItem(), GetIndex(), has ? (selected ? 1 : 0) : -1,
                           std::vector<uint16_t>(path, path + length)});
    }

private:
    std::vector<Heard>* mHeard;
};

// Stops forward movement at one item.
class StopAt : public zouOutlineNavigationStrategy {
public:
    explicit StopAt(const zouOutlineItem* item) : mItem(item) {}
    bool MayLeave(const zouOutlineItem* item) const override { return item != mItem; }

private:
    const zouOutlineItem* mItem;
};

// The signature is measured up to its terminating NUL, which is not counted, so it cannot hold a
// zero byte. Without one the default constructor is used.
inline zouOutlineItem* Item(const char* title, const char* signature = nullptr)
{
    zpError err(0);
    auto* item = signature != nullptr
                     ? new zouOutlineItem(err, static_cast<uint16_t>(std::string(signature).size()),
                                          reinterpret_cast<const uint8_t*>(signature))
                     : new zouOutlineItem();
    item->SetTitleQuiet(zpString(title));
    return item;
}

class OutlineWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The classes are registered before the entity is made, and the entity before the outline
        // that is built on it.
        zccRegisterPersistentClasses();
        mEntity = std::make_unique<zccEntity>(mErr, &mList, nullptr);
        ASSERT_TRUE(mErr.IsOK());
        mOutline = std::make_unique<zouOutline>(mErr, mEntity.get());
        ASSERT_TRUE(mErr.IsOK());
    }
    void TearDown() override
    {
        // The outline goes first, because it was made with a pointer to the entity.
        mOutline.reset();
        mEntity.reset();
    }
    void Listen()
    {
        // mHeard fills from here on, so a test can build its tree first and then call this to
        // record just its own steps.
        mOutline->SetObserver(new Recorder(&mHeard));
        mOutline->EnableNotifications();
    }
    // item under parent (the root when null).
    zouOutlineItem* Add(zouOutlineItem* item, zouOutlineItem* parent = nullptr, uint16_t position = kouNoPosition)
    {
        // A local error keeps mErr untouched. A failed insert marks the test as failed, but the
        // item is still returned.
        zpError err(0);
        (parent != nullptr ? parent : mOutline->GetRoot())->InsertChild(err, item, position);
        EXPECT_TRUE(err.IsOK());
        return item;
    }
    static std::vector<std::string> Titles(const zouOutlineItem* parent)
    {
        std::vector<std::string> titles;
        for (uint16_t i = 0; i < parent->CountChildren(); ++i)
            titles.push_back(parent->GetChildAt(i)->GetTitle().GetText());
        return titles;
    }

    // The order of these members matters: mList is initialized with mErr, so mErr has to stand
    // above it.
    zpError mErr{0};
    zccEntityList mList{mErr, nullptr, nullptr};
    std::unique_ptr<zccEntity> mEntity;
    std::unique_ptr<zouOutline> mOutline;
    std::vector<Heard> mHeard;
};

} // namespace outlinetest
