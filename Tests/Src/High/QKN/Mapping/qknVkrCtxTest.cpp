// The entity context: VKR addresses resolved against one entity's form data,
// values with their attributes, links, instance lists and the two rewrites
// between copy numbers and UUIDs, over a repeating W-2 with an itemization
// child that holds a table.
#include "Src/High/QKN/Mapping/qknVkrCtx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using qkn::EntityVkrContext;
using qkn::data::Instance;
using qkn::data::InstanceValue;

// W2 fields: 1 WAGES (money), 2 NAME (text), 3 LNK (link), 4 CODE (a table of 4 rows), 5 HIRED (date).
// ITEMD fields: 1 AMT (money, a table of 5 rows), 2 DESC (text).
constexpr uint16_t kWages = 1, kName = 2, kLink = 3, kHired = 5, kAmt = 1;

std::string Strings(const std::string& code)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

std::vector<std::string> Paths(const std::vector<Instance>& instances)
{
    std::vector<std::string> paths;
    for (const Instance& i : instances)
        paths.push_back(i.GetXPath());
    return paths;
}

class VkrContextTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        EntityVkrContext::ClearTemplateCaches();
        using fvtest::FormHome;
        const std::string toItem = "49 54 45 4d 44 20 20 20 41 4d 54 20 20 20 20 20";
        const std::string w2 =
            R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="NAME" kind="7"/>
               <field id="LNK" kind="22"/><field id="CODE" kind="7" arrayed="1"/>
               <field id="HIRED" kind="4"/></fields>
               <tables id="2000"><table id="B12" first="4" last="4" rows="4" label="1"/></tables>
               <fieldRecords id="2150"><entry field="3">)" +
            toItem + R"(</entry></fieldRecords>)";
        const std::string item = R"(<fields id="1900"><field id="AMT" kind="11" arrayed="1"/>
               <field id="DESC" kind="7"/></fields>
               <tables id="2000"><table id="AMTS" first="1" last="1" rows="5" label="1"/></tables>)";
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, Strings("W2SET")) +
                                         FormHome(2, "W2", "QS", 1, 1, w2, "copyType=\"2\" maxCopies=\"9\"") +
                                         FormHome(3, "ITEMD", "QS", 2, 1, item,
                                                  "copyType=\"4\" string11=\"W2\" maxCopies=\"9\"")));
        // Another form set whose template also has a W2 with a WAGES field, of another type.
        Write("qo.tpl", fvtest::Template(fvtest::HeaderHome(1, "QO", 1, Strings("OTHER")) +
                                         FormHome(2, "W2", "QO", 1, 1,
                                                  R"(<fields id="1900"><field id="WAGES" kind="7"/></fields>)",
                                                  "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        first = Top("W2", 1);
        second = Top("W2", 2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        item1 = Child(second, "ITEMD", 1);
        ASSERT_NE(item1, nullptr);
        Set(first, kWages, 0, Money(5000000));
        // Computed and imported, estimated.
        Set(second, kWages, 0, Money(123456, 0x10), 0x0002 | 0x0040, 0x10);
        Set(second, kName, 0, Text("Pat Doe"));
        Set(item1, kAmt, 1, Money(100));
        Set(item1, kAmt, 2, Money(250));
        Set(item1, kAmt, 3, Money(300));
        zpError err(0);
        const zpDate hired(err, 3, 1, 2017);
        Set(second, kHired, 0, new zccValue(err, 4, hired, 0));
        second->SetLink(err, kLink, 0, item1);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    void TearDown() override
    {
        EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }

    static void Set(zccForm* form, uint16_t field, uint16_t index, zccValue* value, uint16_t state = 0,
                    uint8_t flags = 0)
    {
        zpError err(0);
        form->SetValue(err, field, index, value, state, nullptr, flags, 0xFFFF, 0xFF);
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    static zccValue* Money(uint32_t cents, uint8_t flags = 0)
    {
        zpError err(0);
        return new zccValue(err, 11, cents, flags);
    }
    static zccValue* Text(const char* text)
    {
        zpError err(0);
        return new zccValue(err, 7, text, 0);
    }
    std::string W2(zccForm* form) const { return "W2[" + form->GetUUIDText() + "]"; }

    zccValueForm* first = nullptr;
    zccValueForm* second = nullptr;
    zccValueForm* item1 = nullptr;
};

TEST_F(VkrContextTest, AnAddressWithAFormUuidACopyAndARowResolves)
{
    ASSERT_GE(second->GetUUIDText().size(), 32u);
    EntityVkrContext context(mEntity.get());
    const InstanceValue value = context.GetValueFor("W2SET$" + W2(second) + ":ITEMD[1].AMT[2]");
    ASSERT_TRUE(value.IsValid()) << value.GetErrorMessage();
    EXPECT_TRUE(value.HasValue());
    EXPECT_EQ(value.GetValue(), "2.50");
    EXPECT_EQ(context.GetValueFor("W2SET$W2[2]:ITEMD[1].AMT[3]").GetValue(), "3.00");
    EXPECT_EQ(context.GetValueFor("W2SET$W2[1].WAGES").GetValue(), "50000.00");
    // Without "$" the address still reads.
    EXPECT_EQ(context.GetValueFor("W2SET.W2[1].WAGES").GetValue(), "50000.00");
    EXPECT_EQ(context.GetEntity(), mEntity.get());
}

TEST_F(VkrContextTest, ThirtyTwoCharactersAreAUuidAndThirtyOneANumber)
{
    const std::string uuid = "0123456789abcdef0123456789abcdef";
    second->SetUUIDText(uuid);
    EntityVkrContext context(mEntity.get());
    EXPECT_EQ(context.GetValueFor("W2SET$W2[" + uuid + "].WAGES").GetValue(), "1234.56");
    // 31 characters beginning with a digit: a copy number (read as far as it goes), which no form has.
    const InstanceValue number = context.GetValueFor("W2SET$W2[" + uuid.substr(1) + "].WAGES");
    EXPECT_FALSE(number.IsValid());
    EXPECT_EQ(number.GetErrorMessage().rfind("Cannot find form: W2[", 0), 0u) << number.GetErrorMessage();
}

TEST_F(VkrContextTest, ALetterIndexIsRefused)
{
    EntityVkrContext context(mEntity.get());
    try {
        (void)context.GetValueFor("W2SET$W2[B].WAGES");
        FAIL() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Primary Tool alpha indices not supported: B\n");
    }
    const InstanceValue row = context.GetValueFor("W2SET$W2[2]:ITEMD[1].AMT[X]");
    EXPECT_EQ(row.GetErrorMessage(),
              "Primary Tool alpha indices not supported: X: W2SET$W2[2]:ITEMD[1].AMT[X]\n");
}

TEST_F(VkrContextTest, AResolvedFormIsKeptAndAFailedOneIsTriedAgain)
{
    const std::string original = second->GetUUIDText();
    const std::string moved = "fedcba9876543210fedcba9876543210";
    EntityVkrContext context(mEntity.get());
    ASSERT_TRUE(context.GetValueFor("W2SET$W2[" + original + "].WAGES").IsValid());
    const InstanceValue missing = context.GetValueFor("W2SET$W2[" + moved + "].WAGES");
    EXPECT_FALSE(missing.IsValid());
    second->SetUUIDText(moved);
    // The same levels again: from the cache, without reading the form data.
    EXPECT_EQ(context.GetValueFor("W2SET$W2[" + original + "].NAME").GetValue(), "Pat Doe");
    // The failed levels are read again, and now found.
    EXPECT_EQ(context.GetValueFor("W2SET$W2[" + moved + "].NAME").GetValue(), "Pat Doe");
    EntityVkrContext fresh(mEntity.get());
    EXPECT_FALSE(fresh.GetValueFor("W2SET$W2[" + original + "].NAME").IsValid());
    context.ClearFormCache();
    EXPECT_EQ(context.GetValueFor("W2SET$W2[" + original + "].NAME").GetValue(), "Pat Doe"); // value cache
    context.ClearValueCache();
    EXPECT_FALSE(context.GetValueFor("W2SET$W2[" + original + "].NAME").IsValid());
}

TEST_F(VkrContextTest, TheFormJustFoundIsFoundAgainOnlyUntilTheCacheIsCleared)
{
    const std::string original = second->GetUUIDText();
    EntityVkrContext context(mEntity.get());
    ASSERT_TRUE(context.GetValueFor("W2SET$W2[" + original + "].WAGES").IsValid());
    second->SetUUIDText("fedcba9876543210fedcba9876543210");
    // The levels just resolved, asked again at once: the same form.
    EXPECT_EQ(context.GetValueFor("W2SET$W2[" + original + "].NAME").GetValue(), "Pat Doe");
    context.ClearFormCache();
    context.ClearValueCache();
    EXPECT_FALSE(context.GetValueFor("W2SET$W2[" + original + "].NAME").IsValid());
    EXPECT_FALSE(context.GetValueFor("W2SET$W2[" + original + "].WAGES").IsValid());
}

TEST_F(VkrContextTest, ValuesAreCachedAndCarryTheirAttributes)
{
    EntityVkrContext context(mEntity.get());
    const InstanceValue wages = context.GetValueFor("W2SET$W2[2].WAGES");
    ASSERT_TRUE(wages.IsValid()) << wages.GetErrorMessage();
    EXPECT_EQ(wages.GetValue(), "1234.56");
    const qkn::data::ValueAttributes attributes = wages.GetValueAttributes();
    EXPECT_TRUE(attributes.IsSet());
    EXPECT_TRUE(attributes.IsComputed());
    EXPECT_TRUE(attributes.IsImported());
    EXPECT_TRUE(attributes.IsEstimated());
    EXPECT_FALSE(attributes.IsOverridden());
    EXPECT_FALSE(attributes.IsInError());
    EXPECT_FALSE(attributes.IsConverted());
    EXPECT_EQ(context.GetFieldStateFlags("W2SET$W2[2].WAGES") & 0x0042, 0x0042);
    EXPECT_EQ(context.GetValueFlags("W2SET$W2[2].WAGES"), 0x10);

    Set(second, kWages, 0, Money(1));
    EXPECT_EQ(context.GetValueFor("W2SET$W2[2].WAGES").GetValue(), "1234.56");
    EXPECT_EQ(EntityVkrContext(mEntity.get()).GetValueFor("W2SET$W2[2].WAGES").GetValue(), "0.01");
    // Issue #234: the value just read answers a second ask at once only until the cache is emptied.
    context.ClearValueCache();
    EXPECT_EQ(context.GetValueFor("W2SET$W2[2].WAGES").GetValue(), "0.01");
    Set(second, kWages, 0, Money(2));
    EXPECT_EQ(context.GetValueFor("W2SET$W2[2].WAGES").GetValue(), "0.01");
    context.ClearValueCache();
    EXPECT_EQ(context.GetValueFor("W2SET$W2[2].WAGES").GetValue(), "0.02");
}

// Issue #234: the cached values keep their paths in the context's own text blocks once a read
// has asked for many, and within a form read only the value read last is kept. Generated asks
// (repeated, failing, by number and by UUID, with clears between, before and after the blocks
// are taken, in and out of form reads) answer as a fresh context answers each one, and values
// taken before a clear stay whole after it.
TEST_F(VkrContextTest, CachedValuesAnswerAsFreshReadsOverGeneratedAsks)
{
    const std::vector<std::string> addresses = {
        "W2SET$W2[1].WAGES", "W2SET$W2[2].WAGES", "W2SET$W2[2].NAME", "W2SET$W2[1].NAME",
        "W2SET$W2[2].HIRED", "W2SET$W2[2].LNK", "W2SET$W2[2]:ITEMD[1].AMT[1]", "W2SET$W2[2]:ITEMD[1].AMT[3]",
        "W2SET$W2[2]:ITEMD[1].AMT[X]", "W2SET$W2[2]:ITEMD[1]!UUID", "W2SET$W2[7].WAGES",
        "W2SET$W2", "NOPE$W2[1].WAGES", "W2SET$" + W2(second) + ".WAGES", "W2SET$" + W2(second) + ".NAME",
        "W2SET$" + W2(first) + ".WAGES"};
    const auto text = [](const InstanceValue& value) {
        return value.GetXPath() + "|" + value.GetValue() + "|" + value.GetErrorMessage() + "|" +
               (value.HasValue() ? "v" : "-") + std::to_string(value.GetValueAttributes().GetBits()) +
               (value.GetValueAttributes().IsSet() ? "s" : "-");
    };
    std::vector<std::string> fresh;
    for (const std::string& address : addresses)
        fresh.push_back(text(EntityVkrContext(mEntity.get()).GetValueFor(address)));
    for (unsigned seed = 1; seed <= 18; ++seed) {
        EntityVkrContext context(mEntity.get());
        std::vector<std::pair<size_t, InstanceValue>> kept;
        unsigned state = seed * 2654435761u;
        // Seeds past 12 open and close form reads (nested too) as they ask.
        int reads = 0;
        // Odd seeds clear all along; even ones first ask long enough, uncleared, to take the blocks.
        for (int ask = 0; ask < 6000; ++ask) {
            state = state * 1103515245u + 12345u;
            if (seed > 12 && (state >> 16) % 37 == 0) {
                if (reads < 2 && (state >> 24) % 2 == 0) {
                    context.BeginFormRead();
                    ++reads;
                } else if (reads > 0) {
                    context.EndFormRead();
                    --reads;
                }
            }
            const size_t at = (state >> 8) % addresses.size();
            const InstanceValue value = context.GetValueFor(addresses[at]);
            ASSERT_EQ(text(value), fresh[at]) << "seed " << seed << " ask " << ask;
            // A mapping asks again at once for the value it has just read.
            if ((state >> 20) % 3 == 0) {
                ASSERT_EQ(text(context.GetValueFor(addresses[at])), fresh[at]) << "seed " << seed << " ask " << ask;
            }
            if ((state >> 4) % 61 == 0)
                kept.emplace_back(at, value);
            if ((seed % 2 == 1 || ask > 4500) && (state >> 12) % 23 == 0)
                context.ClearValueCache();
        }
        for (; reads > 0; --reads)
            context.EndFormRead();
        context.ClearValueCache();
        for (const auto& [at, value] : kept)
            EXPECT_EQ(text(value), fresh[at]) << "seed " << seed;
    }
}

// Issue #234: within a form read the context keeps each form query's copies and each address's
// QKN form. Two contexts over one entity, one keeping and one asking afresh, take the same
// generated asks (form queries, fields, failures and throws, the paths found) in reads that
// nest and throw half way, with copies and children added, deleted, renumbered and given new
// UUIDs between reads, with and without the caches cleared as a write does; every answer agrees.
TEST_F(VkrContextTest, KeptFormReadsAnswerAsThePlainWayOverGeneratedChanges)
{
    const auto listed = [](const std::vector<Instance>& instances) {
        std::string out;
        for (const Instance& i : instances)
            out += i.GetXPath() + (i.IsValid() ? "|" : "!" + i.GetErrorMessage() + "|");
        return out;
    };
    const auto qkn = [](EntityVkrContext& context, const std::string& address) {
        try {
            return context.ToQknAddress(address);
        } catch (const std::exception& e) {
            return "throw " + std::string(e.what());
        }
    };
    // Forms this test made (the fixture's own stay), kept from seed to seed.
    std::vector<zccValueForm*> tops;
    std::vector<zccValueForm*> items;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EntityVkrContext kept(mEntity.get());
        EntityVkrContext plain(mEntity.get());
        plain.SetKeepFormReads(false);
        unsigned state = seed * 2654435761u;
        const auto next = [&state](unsigned range) {
            state = state * 1103515245u + 12345u;
            return (state >> 8) % range;
        };
        std::vector<std::string> seen = {"W2SET$W2[1]", "W2SET$W2[2]:ITEMD[1]"};
        const auto unusedCopy = [&](const std::vector<uint16_t>& used) -> uint16_t {
            for (uint16_t copy = 3; copy <= 9; ++copy)
                if (std::find(used.begin(), used.end(), copy) == used.end())
                    return copy;
            return 0;
        };
        const auto topCopies = [&] {
            std::vector<uint16_t> used = {first->GetCopyNumber(), second->GetCopyNumber()};
            for (zccValueForm* top : tops)
                used.push_back(top->GetCopyNumber());
            return used;
        };
        size_t depth = 0;
        for (int ask = 0; ask < 700; ++ask) {
            const unsigned what = next(100);
            if (what < 8 && depth < 3) {
                kept.BeginFormRead();
                plain.BeginFormRead();
                ++depth;
                continue;
            }
            if (what < 16 && depth > 0) {
                kept.EndFormRead();
                plain.EndFormRead();
                --depth;
                continue;
            }
            if (what < 30 && depth == 0) {
                // A change of the forms, never inside a read.
                zpError err(0);
                const unsigned change = next(6);
                bool deleted = false;
                if (change == 0) {
                    if (const uint16_t copy = unusedCopy(topCopies()); copy != 0)
                        if (zccValueForm* made = Top("W2", copy))
                            tops.push_back(made);
                } else if (change == 1 && !tops.empty()) {
                    zccValueForm* parent = tops[next(unsigned(tops.size()))];
                    std::vector<uint16_t> used;
                    for (zccValueForm* item : items)
                        if (item->GetParentForm() == parent)
                            used.push_back(item->GetCopyNumber());
                    if (const uint16_t copy = unusedCopy(used); copy != 0)
                        if (zccValueForm* made = Child(parent, "ITEMD", copy))
                            items.push_back(made);
                } else if (change == 2 && !items.empty()) {
                    const size_t at = next(unsigned(items.size()));
                    items[at]->Delete(err);
                    items.erase(items.begin() + long(at));
                    deleted = true;
                } else if (change == 3 && !tops.empty()) {
                    const size_t at = next(unsigned(tops.size()));
                    const bool hasItems = std::any_of(items.begin(), items.end(), [&](zccValueForm* item) {
                        return item->GetParentForm() == tops[at];
                    });
                    if (!hasItems) {
                        tops[at]->Delete(err);
                        tops.erase(tops.begin() + long(at));
                        deleted = true;
                    }
                } else if (change == 4 && !tops.empty()) {
                    if (const uint16_t copy = unusedCopy(topCopies()); copy != 0)
                        tops[next(unsigned(tops.size()))]->SetCopyNumber(err, copy);
                } else if (change == 5) {
                    // A new UUID, another form's (two copies alike) or none.
                    std::vector<zccValueForm*> all = {first, second, item1};
                    all.insert(all.end(), tops.begin(), tops.end());
                    all.insert(all.end(), items.begin(), items.end());
                    zccValueForm* form = all[next(unsigned(all.size()))];
                    const unsigned how = next(4);
                    form->SetUUIDText(how == 0   ? std::string()
                                      : how == 1 ? all[next(unsigned(all.size()))]->GetUUIDText()
                                                 : zccEntity::MakeRandomUUIDText());
                }
                EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
                // A deleted form's place may not be read again; a write clears the caches in any case.
                if (deleted || next(2) == 0) {
                    for (EntityVkrContext* context : {&kept, &plain}) {
                        context->ClearFormCache();
                        if (next(2) == 0)
                            context->ClearValueCache();
                    }
                }
                continue;
            }
            std::vector<std::string> asks = {"W2SET$W2", "W2SET$W2:ITEMD", "W2SET$ITEMD", "NOPE$W2", "W2SET",
                                             "W2SET$W2[x]", "W2SET$W2[2]:ITEMD[1].AMT", "W2SET$W2[3]:ITEMD",
                                             "W2SET$W2[2]:ITEMD[1].AMT[2]", "W2SET$W2[4]:ITEMD[3].AMT[1]",
                                             "W2SET$W2[2]:ITEMD[1].AMT[X]", "W2SET$W2[2]:ITEMD[1].AMT[9]"};
            asks.push_back("W2SET$" + W2(second) + ":ITEMD");
            if (!tops.empty())
                asks.push_back("W2SET$" + W2(tops[next(unsigned(tops.size()))]) + ":ITEMD");
            asks.push_back(seen[next(unsigned(seen.size()))]);
            const std::string& address = asks[next(unsigned(asks.size()))];
            const unsigned kind = next(3);
            if (kind == 2) {
                ASSERT_EQ(qkn(kept, address), qkn(plain, address)) << "ask " << ask << ": " << address;
                continue;
            }
            const std::vector<Instance> a = kind == 0 ? kept.FindInstances(address) : kept.FindInstancesOrDefault(address);
            const std::vector<Instance> b =
                kind == 0 ? plain.FindInstances(address) : plain.FindInstancesOrDefault(address);
            ASSERT_EQ(listed(a), listed(b)) << "ask " << ask << ": " << address;
            for (const Instance& found : a) {
                ASSERT_EQ(qkn(kept, found.GetXPath()), qkn(plain, found.GetXPath())) << "ask " << ask;
                if (seen.size() < 64)
                    seen.push_back(found.GetXPath());
                else
                    seen[next(64)] = found.GetXPath();
            }
        }
        for (; depth > 0; --depth) {
            kept.EndFormRead();
            plain.EndFormRead();
        }
    }
}

// Issue #234: a read walking many copies one field at a time has the forms ahead of it and the
// slot its value lay in asked for early. Those hints are kept with each form found and may go
// stale: values added after the form was found move its slots, and copies deleted behind a
// context that was not told leave it pointers to forms that are gone (never asked for again).
// Every value still answers as a fresh context's.
TEST_F(VkrContextTest, ValuesReadAheadOfManyCopiesAnswerAsFreshReads)
{
    constexpr uint16_t kDesc = 2;
    std::vector<zccValueForm*> tops = {first, second};
    for (uint16_t copy = 3; copy <= 9; ++copy) {
        tops.push_back(Top("W2", copy));
        ASSERT_NE(tops.back(), nullptr);
    }
    std::vector<std::pair<zccValueForm*, std::vector<zccValueForm*>>> forms;
    for (zccValueForm* top : tops) {
        std::vector<zccValueForm*> children;
        for (uint16_t copy = 1; copy <= 9; ++copy) {
            zccValueForm* item = top == second && copy == 1 ? item1 : Child(top, "ITEMD", copy);
            ASSERT_NE(item, nullptr);
            if (copy % 3 != 0)
                Set(item, kDesc, 0, Text(("item " + std::to_string(copy)).c_str()));
            if (copy % 2 == 0)
                Set(item, kAmt, 1, Money(copy * 100u));
            children.push_back(item);
        }
        Set(top, kWages, 0, Money(top->GetCopyNumber() * 1000u));
        forms.emplace_back(top, children);
    }
    const auto text = [](const InstanceValue& value) {
        return value.GetXPath() + "|" + value.GetValue() + "|" + value.GetErrorMessage() + "|" +
               std::to_string(value.GetValueAttributes().GetBits());
    };
    EntityVkrContext context(mEntity.get());
    // Field by field over every copy in turn, as a read of a mapping asks.
    const auto readAll = [&](size_t topsLeft) {
        const qkn::FormReadScope read(&context);
        const std::vector<std::string> fields = {".DESC", ".AMT[1]", ".AMT[2]", ".AMT[5]", "!UUID", ".NOPE"};
        for (const std::string& field : fields)
            for (size_t t = 0; t < topsLeft; ++t) {
                const std::string top = "W2SET$W2[" + std::to_string(forms[t].first->GetCopyNumber()) + "]";
                for (const std::string& address : {top + ".WAGES", top + ".NAME"})
                    ASSERT_EQ(text(context.GetValueFor(address)),
                              text(EntityVkrContext(mEntity.get()).GetValueFor(address)));
                for (zccValueForm* item : forms[t].second) {
                    const std::string address = top + ":ITEMD[" + std::to_string(item->GetCopyNumber()) + "]" + field;
                    ASSERT_EQ(text(context.GetValueFor(address)),
                              text(EntityVkrContext(mEntity.get()).GetValueFor(address)))
                        << address;
                }
            }
    };
    readAll(forms.size());
    // More values in every item than its slots had room for: the slots move.
    for (auto& [top, children] : forms)
        for (zccValueForm* item : children)
            for (uint16_t row = 1; row <= 5; ++row)
                Set(item, kAmt, row, Money(row * 7u + item->GetCopyNumber()));
    context.ClearValueCache();
    readAll(forms.size());
    // The last copies deleted without the context's form cache cleared; only the others are asked for.
    for (size_t t = forms.size(); t-- > 5;) {
        zpError err(0);
        for (zccValueForm* item : forms[t].second)
            item->Delete(err);
        forms[t].first->Delete(err);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    context.ClearValueCache();
    readAll(5);
}

TEST_F(VkrContextTest, ADateGivesItsStoredText)
{
    EntityVkrContext context(mEntity.get());
    const InstanceValue hired = context.GetValueFor("W2SET$W2[2].HIRED");
    ASSERT_TRUE(hired.IsValid()) << hired.GetErrorMessage();
    EXPECT_EQ(hired.GetValue(), "03/01/2017");
}

TEST_F(VkrContextTest, AnEmptyFieldGivesNoValueAndNoError)
{
    EntityVkrContext context(mEntity.get());
    const InstanceValue empty = context.GetValueFor("W2SET$W2[1].NAME");
    EXPECT_TRUE(empty.IsValid()) << empty.GetErrorMessage();
    EXPECT_FALSE(empty.HasValue());
    EXPECT_EQ(empty.GetValue(), "");
    EXPECT_FALSE(empty.GetValueAttributes().IsSet());
    EXPECT_EQ(context.GetFieldStateFlags("W2SET$W2[1].NAME"), 0);
    EXPECT_EQ(context.GetValueFlags("W2SET$W2[1].NAME"), 0);
}

TEST_F(VkrContextTest, ALinkGivesItsDataWordAndTheLinkedFormsUuid)
{
    EntityVkrContext context(mEntity.get());
    const InstanceValue link = context.GetValueFor("W2SET$W2[2].LNK");
    ASSERT_TRUE(link.IsValid()) << link.GetErrorMessage();
    zpError err(0);
    second->LockValues(err);
    const uint32_t word = second->GetValue(err, kLink, 0, false)->GetData();
    second->UnlockValues();
    EXPECT_EQ(link.GetValue(), std::to_string(int32_t(word)));
    std::string data, uuid;
    context.GetLinkFieldValues("W2SET$W2[2].LNK", data, uuid);
    EXPECT_EQ(data, link.GetValue());
    EXPECT_EQ(uuid, item1->GetUUIDText());
    std::string untouched = "x", alsoUntouched = "y";
    context.GetLinkFieldValues("W2SET$W2[1].LNK", untouched, alsoUntouched);
    EXPECT_EQ(untouched, "x");
    EXPECT_EQ(alsoUntouched, "y");
}

TEST_F(VkrContextTest, TheBangAsksForTheFormsUuid)
{
    EntityVkrContext context(mEntity.get());
    const InstanceValue uuid = context.GetValueFor("W2SET$W2[2]:ITEMD[1]!UUID");
    ASSERT_TRUE(uuid.IsValid()) << uuid.GetErrorMessage();
    EXPECT_TRUE(uuid.HasValue());
    EXPECT_EQ(uuid.GetValue(), item1->GetUUIDText());
}

TEST_F(VkrContextTest, IncompleteAndUnknownAddressesReportTheirErrors)
{
    EntityVkrContext context(mEntity.get());
    EXPECT_EQ(context.GetValueFor("W2SET$W2").GetErrorMessage(),
              "Incomplete address in GetValueFor(), need a formset, form, and field: W2SET$W2\n");
    EXPECT_EQ(context.GetValueFor("NOPE$W2[1].WAGES").GetErrorMessage(), "Cannot find formset: NOPE");
    EXPECT_EQ(context.GetValueFor("W2SET$W2[7].WAGES").GetErrorMessage(), "Cannot find form: W2[7]  (W2[7])\n");
    EXPECT_THROW(context.GetFieldStateFlags("W2SET$W2[7].WAGES"), qkn::MappingException);
    EXPECT_FALSE(EntityVkrContext(nullptr).GetValueFor("W2SET$W2[1].WAGES").IsValid());
    try {
        (void)context.GetPiiMaskType("W2SET$W2");
        FAIL() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Incomplete address (need a formset, form and field): W2SET$W2\n");
    }
    EXPECT_EQ(context.GetPiiMaskType("W2SET$W2.NAME"), "");
}

TEST_F(VkrContextTest, TableFieldsListTheirUsedRows)
{
    EntityVkrContext context(mEntity.get());
    const std::string amt = "W2SET$W2[2]:ITEMD[1].AMT";
    EXPECT_EQ(Paths(context.FindInstances(amt)), (std::vector<std::string>{amt + "[1]", amt + "[2]", amt + "[3]"}));
    const std::string code = "W2SET$W2[2].CODE";
    EXPECT_TRUE(context.FindInstances(code).empty());
    EXPECT_EQ(Paths(context.FindInstancesOrDefault(code)), (std::vector<std::string>{code, code + "[0]"}));
    // A field outside any table: no instances and no error.
    EXPECT_TRUE(context.FindInstances("W2SET$W2[2].NAME").empty());
}

TEST_F(VkrContextTest, FormAddressesListTheCopiesAndAFormSetAloneIsRefused)
{
    EntityVkrContext context(mEntity.get());
    const std::vector<Instance> only = context.FindInstances("W2SET");
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].GetErrorMessage().rfind("Formset-only address not supported for FindInstances(): ", 0), 0u);
    EXPECT_EQ(Paths(context.FindInstances("W2SET$W2")),
              (std::vector<std::string>{"W2SET$" + W2(first), "W2SET$" + W2(second)}));
    EXPECT_EQ(Paths(context.FindInstances("W2SET$" + W2(second))), (std::vector<std::string>{"W2SET$" + W2(second)}));
    EXPECT_EQ(Paths(context.FindInstances("W2SET$W2:ITEMD")),
              (std::vector<std::string>{"W2SET$" + W2(second) + ":ITEMD[" + item1->GetUUIDText() + "]"}));
}

TEST_F(VkrContextTest, AddressesConvertBetweenNumbersAndUuids)
{
    EntityVkrContext context(mEntity.get());
    const std::string byNumber = "W2SET$W2[2]:ITEMD[1].AMT[2]";
    zpError err(0);
    const std::string row2 = item1->GetRecordUUID(err, 1, 2);
    const std::string qkn = context.ToQknAddress(byNumber);
    ASSERT_FALSE(row2.empty()) << fvtest::ErrorText(err);
    EXPECT_EQ(qkn, "W2SET$" + W2(second) + ":ITEMD[" + item1->GetUUIDText() + "].AMT[" + row2 + "]");
    EXPECT_EQ(context.ToVkrAddress(qkn), byNumber);
    EXPECT_EQ(context.GetValueFor(qkn).GetValue(), "2.50");
    // Row 0 and rows past the last used one have no record UUID.
    EXPECT_EQ(context.ToQknAddress("W2SET$W2[2]:ITEMD[1].AMT[0]"),
              "W2SET$" + W2(second) + ":ITEMD[" + item1->GetUUIDText() + "].AMT[]");
    EXPECT_EQ(context.ToQknAddress("W2SET$W2[2]:ITEMD[1].AMT[5]"),
              "W2SET$" + W2(second) + ":ITEMD[" + item1->GetUUIDText() + "].AMT[]");
    EXPECT_EQ(context.ToQknAddress("W2SET$W2[2]:ITEMD[1]!X"), "W2SET$" + W2(second) + ":ITEMD[" + item1->GetUUIDText() + "]");
    // Without "$", and for forms not found, the address comes back as it was.
    for (const char* unchanged : {"W2SET.W2[2].WAGES", "W2SET$W2[8].WAGES", "NOPE$W2[1].WAGES"}) {
        EXPECT_EQ(context.ToVkrAddress(unchanged), unchanged);
        EXPECT_EQ(context.ToQknAddress(unchanged), unchanged);
    }
    EXPECT_THROW(context.ToVkrAddress("W2SET$W2[2].CODE[Q]"), qkn::MappingException);
}

TEST_F(VkrContextTest, TwoFormSetsWithTheSameLevelsKeepTheirOwnForms)
{
    zpError err(0);
    zctFormSet* otherTemplate = mEntity->GetFormSetTemplateList()->FindFormSet("QO");
    ASSERT_NE(otherTemplate, nullptr);
    auto* other = new zccValueFormSet(err, mEntity.get(), otherTemplate);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zccForm* w2 = other->CreateForm(err, zctFormID("W2"), 1, 0, otherTemplate->FindForm(zctFormID("W2")));
    ASSERT_NE(w2, nullptr) << fvtest::ErrorText(err);
    Set(w2, kWages, 0, Text("elsewhere"));
    EntityVkrContext context(mEntity.get());
    EXPECT_EQ(context.GetValueFor("W2SET$W2[1].WAGES").GetValue(), "50000.00");
    EXPECT_EQ(context.GetValueFor("OTHER$W2[1].WAGES").GetValue(), "elsewhere");
}

TEST_F(VkrContextTest, FieldTypesComeFromTheTemplateAndAreSharedByFormId)
{
    EntityVkrContext context(mEntity.get());
    EXPECT_EQ(context.GetFieldType("W2SET$W2[9].WAGES"), 11);
    EXPECT_EQ(context.GetFieldType("W2SET$W2.LNK"), 22);
    EXPECT_EQ(context.GetFieldType("W2SET$W2.NOSUCH"), 0);
    // The other form set's W2 types WAGES as text, but the cache is keyed by form id.
    EXPECT_EQ(context.GetFieldType("OTHER$W2.WAGES"), 11);
    EXPECT_THROW(context.GetFieldType("W2SET$NOFORM.WAGES"), qkn::MappingException);
    EXPECT_THROW(context.GetFieldType("NOPE$W2.WAGES"), qkn::MappingException);
}


// Field types kept by address (issue #234) answer as the plain look-up over generated addresses:
// good ones, incomplete ones, unknown form sets, forms and fields, indexes and UUIDs varied, with
// the template caches dropped between some asks.
TEST_F(VkrContextTest, KeptFieldTypesAnswerAsThePlainWayOverGeneratedAddresses)
{
    const auto typed = [](EntityVkrContext& context, const std::string& address) {
        try {
            return "type " + std::to_string(context.GetFieldType(address));
        } catch (const std::exception& e) {
            return "throw " + std::string(e.what());
        }
    };
    const std::vector<std::string> sets = {"W2SET", "OTHER", "NOPE", "", "W2SET[1]", "W2"};
    const std::vector<std::string> forms = {"W2",
                                            "W2[1]",
                                            "W2[9]",
                                            "W2[" + first->GetUUIDText() + "]",
                                            "W2[" + second->GetUUIDText() + "]",
                                            "W2[1]:ITEMD[2]",
                                            "W2[2].ITEMD",
                                            "ITEMD",
                                            "NOFORM",
                                            "W2[]",
                                            "[3]",
                                            "",
                                            "W2LONGERID",
                                            "W2 X"};
    const std::vector<std::string> fields = {"WAGES", "WAGES[2]", "LNK", "CODE[3]", "AMT[1]", "AMT",
                                             "DESC", "NOSUCH", "", "[WAGES]", "NAME", "HIRED"};
    const std::string separators = "$:.!";
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EntityVkrContext::ClearTemplateCaches();
        EntityVkrContext kept(mEntity.get());
        EntityVkrContext plain(mEntity.get());
        plain.SetKeepFormReads(false);
        unsigned state = seed * 2654435761u;
        const auto next = [&state](size_t range) {
            state = state * 1103515245u + 12345u;
            return size_t((state >> 8) % range);
        };
        for (int ask = 0; ask < 400; ++ask) {
            std::string address;
            const size_t shape = next(10);
            if (shape == 0) {
                // Fewer than three pieces, or separators at the ends and in a row.
                const std::vector<std::string> short_ = {"W2SET$W2", "W2SET", "", "W2SET..WAGES", ".W2.WAGES",
                                                         "W2SET$W2.WAGES.", "$W2SET$W2.WAGES", "W2SET$.WAGES",
                                                         "W2.WAGES", "W2SET$$W2.WAGES"};
                address = short_[next(short_.size())];
            } else {
                address = sets[next(sets.size())] + separators[next(2)] + forms[next(forms.size())] +
                          separators[shape == 1 ? next(4) : 2] + fields[next(fields.size())];
            }
            if (next(40) == 0)
                EntityVkrContext::ClearTemplateCaches();
            SCOPED_TRACE(address);
            // Either may ask first: both stand on the same process-wide template caches.
            if (next(2) == 0) {
                const std::string fromKept = typed(kept, address);
                EXPECT_EQ(fromKept, typed(plain, address));
            } else {
                const std::string fromPlain = typed(plain, address);
                EXPECT_EQ(typed(kept, address), fromPlain);
            }
        }
    }
}

} // namespace
