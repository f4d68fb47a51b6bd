// The read's look-up tables beside plain ordered maps: the tables split by key shape, the
// table that keeps its entry order, and the mapped values' once-only rule built on them
// (issue #234: an employer's read kept linear by structure, every answer unchanged).
#include "Src/High/QKN/Mapping/qknLookupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Src/High/QKN/Mapping/qknMappingMgr.h"

namespace {

using qkn::FlatHashPlaces;
using qkn::FlatTextTable;
using qkn::KeptOrderTable;
using qkn::ShapeHash;
using qkn::ShapeTables;
using qkn::data::InstanceValue;

// Keys of many shapes: form addresses and instance paths with copy numbers, UUIDs, rows,
// empty and unclosed brackets, and keys without any.
std::vector<std::string> Keys(std::mt19937& random, size_t copies, size_t fields)
{
    std::vector<std::string> keys;
    const std::vector<std::string> forms = {"S$W2[", "S$W3[", "S$W2[1]:ITEM[", "/Return/IRSW2[", "", "S$X["};
    for (size_t f = 0; f < fields; ++f)
        for (size_t c = 0; c < copies; ++c) {
            const std::string& form = forms[(f + c) % forms.size()];
            std::string index = random() % 3 == 0 ? std::to_string(c) : std::to_string(random() % 1000000) + "-uuid";
            if (random() % 17 == 0)
                index.clear();
            std::string key = form.empty() ? "S$PLAIN" + std::to_string(f) : form + index + "]";
            key += random() % 5 == 0 ? ".F" + std::to_string(f) + "[" + std::to_string(c % 4) + "]"
                                     : ".F" + std::to_string(f);
            if (random() % 29 == 0)
                key += "[unclosed";
            keys.push_back(key);
        }
    return keys;
}

// The orders a read asks in: passes in the order entered, reversed, shuffled, one key
// again and again, and keys never entered among them.
std::vector<std::string> Asks(std::mt19937& random, const std::vector<std::string>& keys, int shape)
{
    std::vector<std::string> asks;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<std::string> order = keys;
        if (shape == 1)
            std::reverse(order.begin(), order.end());
        if (shape == 2)
            std::shuffle(order.begin(), order.end(), random);
        for (const std::string& key : order) {
            asks.push_back(key);
            if (shape == 3)
                asks.push_back(key);
            if (random() % 11 == 0)
                asks.push_back(key + "#missing");
        }
    }
    return asks;
}

TEST(KeptOrderTable, FindsWhatAPlainMapFindsInEveryOrder)
{
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 random(seed);
        std::vector<std::string> keys = Keys(random, 1 + seed * 7, 1 + seed % 4);
        // Keys longer than a quarter of a text block, the empty key, and enough keys to fill blocks.
        keys.push_back(std::string(20000 + seed, 'L'));
        keys.push_back(std::string());
        if (seed % 6 == 0)
            for (size_t k = 0; k < 3000; ++k)
                keys.push_back("S$W2[" + std::to_string(k * 7919 + seed) + "].FIELD" + std::string(k % 40, 'x'));
        const int shape = int(seed % 4);
        KeptOrderTable<int> table;
        std::map<std::string, int> plain;
        // The keys in the order entered and the place of the one found or entered last, for
        // what Ahead gives (issue #234: the forms a read asks for next).
        std::vector<std::string> entered;
        std::map<std::string, size_t> placeOf;
        size_t last = 0;
        size_t asked = 0;
        for (const std::string& key : Asks(random, keys, shape)) {
            const int* found = table.Find(key);
            const auto hit = plain.find(key);
            ASSERT_EQ(found != nullptr, hit != plain.end()) << "seed " << seed << " ask " << asked << ": " << key;
            if (found != nullptr) {
                ASSERT_EQ(*found, hit->second) << "seed " << seed << " ask " << asked << ": " << key;
                last = placeOf.at(key);
            } else if (key.find("#missing") == std::string::npos) {
                // A first look-up misses and enters the key; some are entered twice.
                const int value = int(random() % 1000);
                table.Enter(key, value);
                plain.emplace(key, value);
                placeOf.emplace(key, entered.size());
                entered.push_back(key);
                last = entered.size() - 1;
                if (random() % 7 == 0)
                    table.Enter(key, value + 1);
            }
            ASSERT_EQ(table.Size(), plain.size());
            for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(7), size_t(8), size_t(16), size_t(40)}) {
                const int* ahead = table.Ahead(n);
                const bool within = last + n < entered.size();
                ASSERT_EQ(ahead != nullptr, within) << "seed " << seed << " ask " << asked << " ahead " << n;
                if (within) {
                    ASSERT_EQ(*ahead, plain.at(entered[last + n])) << "seed " << seed << " ask " << asked << " ahead " << n;
                }
            }
            if (random() % 997 == 0) {
                table.Clear();
                plain.clear();
                entered.clear();
                placeOf.clear();
                last = 0;
            }
            ++asked;
        }
    }
}

// Issue #234: an erased entry's place holds an empty key; an empty key asked for in turn right
// after the entry before it is not found there once erased, and is found again once entered.
TEST(FlatTextTable, AnEmptyKeyErasedIsNotFoundInTurn)
{
    FlatTextTable<std::string, int> table;
    table.Emplace(std::string("a"), 1);
    table.Emplace(std::string(), 2);
    table.Emplace(std::string("b"), 3);
    ASSERT_EQ(*table.FindInTurn("a"), 1);
    ASSERT_EQ(*table.FindInTurn(""), 2);
    ASSERT_EQ(*table.FindInTurn("a"), 1);
    ASSERT_TRUE(table.Erase(""));
    EXPECT_EQ(table.FindInTurn(""), nullptr);
    ASSERT_EQ(*table.FindInTurn("a"), 1);
    table.Emplace(std::string(), 4);
    ASSERT_EQ(*table.FindInTurn("a"), 1);
    EXPECT_EQ(*table.FindInTurn(""), 4);
    EXPECT_EQ(*table.FindInTurn("b"), 3);
}

// The value cache's tables, flat ones within the shapes.
// The flat table beside a plain ordered map over entries, replacements, erasures (which shift
// later slots back), copies, moves and clears, with a second table viewing the first's texts
// as the instance map's reverse index does: every answer and every entry compared.
TEST(FlatTextTable, AnswersAsAPlainMapOverGeneratedEditsAndErasures)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed * 7919);
        // Few keys erased often keep chains of displaced slots; many keys make it grow.
        const std::vector<std::string> keys = Keys(random, 1 + (seed % 8) * (seed % 8) * 6, 1 + seed % 4);
        FlatTextTable<std::string, int> table;
        FlatTextTable<std::string_view, std::string_view> views;
        std::map<std::string, int> plain;
        std::optional<FlatTextTable<std::string, int>> copy;
        std::map<std::string, int> plainCopy;
        const auto check = [&](const char* step) {
            ASSERT_EQ(table.size(), plain.size()) << "seed " << seed << " " << step;
            std::map<std::string, int> listed;
            table.ForEach([&listed](const auto& entry) { listed.emplace(entry.first, entry.second); });
            ASSERT_EQ(listed, plain) << "seed " << seed << " " << step;
            ASSERT_EQ(views.size(), plain.size()) << "seed " << seed << " " << step;
            for (const auto& [key, value] : plain) {
                const std::string_view* view = views.Find(key);
                ASSERT_NE(view, nullptr) << "seed " << seed << " " << step << ": " << key;
                ASSERT_EQ(*view, key);
            }
            // Issue #234: the entries in their places, each found in turn in that order (twice, so
            // that the second walk starts from the last entry found), and in a shuffled order.
            std::vector<std::string> placed;
            table.ForEachInPlace([&placed](const auto& entry) { placed.push_back(entry.first); });
            ASSERT_EQ(placed.size(), plain.size()) << "seed " << seed << " " << step;
            for (int walk = 0; walk < 3; ++walk) {
                if (walk == 2)
                    std::shuffle(placed.begin(), placed.end(), random);
                for (const std::string& key : placed) {
                    const int* found = table.FindInTurn(key);
                    ASSERT_NE(found, nullptr) << "seed " << seed << " " << step << ": " << key;
                    ASSERT_EQ(*found, plain.at(key)) << "seed " << seed << " " << step << ": " << key;
                    ASSERT_EQ(table.FindInTurn(key + "#missing"), nullptr);
                }
            }
        };
        for (size_t step = 0; step < keys.size() * 6; ++step) {
            const std::string& key = keys[random() % keys.size()];
            const auto hit = plain.find(key);
            const int* found = table.Find(key);
            ASSERT_EQ(found != nullptr, hit != plain.end()) << "seed " << seed << " step " << step << ": " << key;
            if (found != nullptr) {
                ASSERT_EQ(*found, hit->second);
            }
            ASSERT_EQ(table.FindInTurn(key), found) << "seed " << seed << " step " << step << ": " << key;
            ASSERT_FALSE(table.Contains(key + "#missing"));
            const int value = int(random() % 1000);
            switch (random() % 8) {
            case 0:
            case 1: {
                const auto [entry, made] = table.Emplace(key, value);
                ASSERT_EQ(made, hit == plain.end()) << "seed " << seed << ": " << key;
                ASSERT_EQ(entry->first, key);
                if (made) {
                    plain.emplace(key, value);
                    views.Emplace(std::string_view(entry->first), std::string_view(entry->first));
                }
                ASSERT_EQ(entry->second, plain[key]);
                break;
            }
            case 2:
                table.Assign(key, value);
                if (hit == plain.end()) {
                    const std::string_view text(table.Emplace(key, 0).first->first);
                    views.Emplace(text, text);
                }
                plain[key] = value;
                ASSERT_EQ(*table.Find(key), value);
                break;
            case 3:
            case 4:
            case 5:
                ASSERT_EQ(views.Erase(key), hit != plain.end());
                ASSERT_EQ(table.Erase(key), hit != plain.end()) << "seed " << seed << ": " << key;
                plain.erase(key);
                ASSERT_EQ(table.Find(key), nullptr);
                break;
            case 6:
                if (random() % 40 == 0) {
                    copy.emplace(table);
                    plainCopy = plain;
                } else if (copy && random() % 20 == 0) {
                    FlatTextTable<std::string, int> moved(std::move(*copy));
                    std::map<std::string, int> listed;
                    moved.ForEach([&listed](const auto& entry) { listed.emplace(entry.first, entry.second); });
                    ASSERT_EQ(listed, plainCopy) << "seed " << seed;
                    copy.reset();
                }
                break;
            default:
                if (random() % 60 == 0) {
                    table.clear();
                    views.clear();
                    plain.clear();
                }
                break;
            }
            if (step % 17 == 0)
                check("step");
        }
        check("end");
    }
}

// Tables whose entries' storage is made on their first entry (issue #234: a context made for
// a few values allocates nothing for its empty tables): asked, erased, cleared, copied and
// moved before anything is entered, then filled, each answers as an empty and a plain map do.
TEST(FlatTextTable, AnEmptyTableAnswersAndFillsAfterCopiesMovesAndClears)
{
    FlatTextTable<std::string, int> table;
    EXPECT_EQ(table.Find("S$W2[1].F"), nullptr);
    EXPECT_FALSE(table.Erase("S$W2[1].F"));
    table.clear();
    FlatTextTable<std::string, int> copied(table);
    FlatTextTable<std::string, int> moved(std::move(copied));
    size_t listed = 0;
    moved.ForEach([&listed](const auto&) { ++listed; });
    EXPECT_EQ(listed, 0u);
    for (FlatTextTable<std::string, int>* filled : {&table, &copied, &moved}) {
        std::map<std::string, int> plain;
        for (int i = 0; i < 40; ++i) {
            const std::string key = "S$W2[" + std::to_string(i % 25) + "].F";
            filled->Assign(key, i);
            plain[key] = i;
        }
        ASSERT_EQ(filled->size(), plain.size());
        for (const auto& [key, value] : plain) {
            ASSERT_NE(filled->Find(key), nullptr) << key;
            EXPECT_EQ(*filled->Find(key), value);
        }
    }
    KeptOrderTable<int> kept;
    EXPECT_EQ(kept.Find("S$W2[1]"), nullptr);
    kept.Clear();
    EXPECT_EQ(kept.Size(), 0u);
    kept.Enter("S$W2[1]", 7);
    kept.Enter("S$W2[2]", 8);
    ASSERT_NE(kept.Find("S$W2[2]"), nullptr);
    EXPECT_EQ(*kept.Find("S$W2[2]"), 8);
    EXPECT_EQ(*kept.Find("S$W2[1]"), 7);
    EXPECT_EQ(kept.Size(), 2u);
}

using ValueTables = ShapeTables<FlatTextTable<std::string, int>>;

std::optional<int> Find(ValueTables& tables, const std::string& key)
{
    const auto* table = tables.Find(ShapeHash(key));
    if (table == nullptr)
        return std::nullopt;
    const int* hit = table->Find(key);
    return hit == nullptr ? std::nullopt : std::optional<int>(*hit);
}

TEST(ShapeTables, FindWhatAPlainMapFindsAlsoInCopiesAndAfterMoves)
{
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 random(seed * 31);
        const std::vector<std::string> keys = Keys(random, 1 + seed * 5, 1 + seed % 5);
        ValueTables tables;
        std::map<std::string, int> plain;
        std::optional<ValueTables> copy;
        std::map<std::string, int> plainCopy;
        size_t asked = 0;
        for (const std::string& key : Asks(random, keys, int(seed % 4))) {
            const std::optional<int> found = Find(tables, key);
            const auto hit = plain.find(key);
            ASSERT_EQ(found.has_value(), hit != plain.end()) << "seed " << seed << " ask " << asked << ": " << key;
            if (found) {
                ASSERT_EQ(*found, hit->second) << "seed " << seed << ": " << key;
            }
            if (random() % 3 != 0) {
                const int value = int(random() % 1000);
                tables.For(ShapeHash(key)).Assign(key, value);
                plain[key] = value;
            }
            switch (random() % 300) {
            case 0: // a copy goes its own way
                copy.emplace(tables);
                plainCopy = plain;
                break;
            case 1: { // moved out and back
                ValueTables moved(std::move(tables));
                tables = std::move(moved);
                break;
            }
            case 2:
                tables.Clear();
                plain.clear();
                break;
            case 3:
                if (copy) {
                    tables = *copy;
                    plain = plainCopy;
                }
                break;
            default:
                break;
            }
            if (copy && random() % 5 == 0) {
                const std::string& other = keys[random() % keys.size()];
                const std::optional<int> inCopy = Find(*copy, other);
                const auto inPlain = plainCopy.find(other);
                ASSERT_EQ(inCopy.has_value(), inPlain != plainCopy.end()) << "seed " << seed << ": " << other;
                if (inCopy) {
                    ASSERT_EQ(*inCopy, inPlain->second);
                }
                copy->For(ShapeHash(other)).Assign(other, int(asked));
                plainCopy[other] = int(asked);
            }
            ++asked;
        }
    }
}

TEST(ShapeTables, KeysThatDifferOnlyInTheirIndexesShareATable)
{
    ValueTables tables;
    tables.For(ShapeHash("S$W2[1].WAGES")).Assign(std::string("S$W2[1].WAGES"), 1);
    auto* table = tables.Find(ShapeHash("S$W2[0123456789abcdef0123456789abcdef].WAGES"));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Contains("S$W2[1].WAGES"));
    EXPECT_EQ(tables.Find(ShapeHash("S$W2[1].NAME")), nullptr);
    EXPECT_EQ(tables.Find(ShapeHash("S$W21.WAGES")), nullptr);
}

// Hashes drawn from few values, many of them equal and many equal in their low bits, so that
// probes run over long stretches of other hashes' slots; every hash's places, and a search that
// stops at one place, beside a plain multimap, also in copies taken on the way.
TEST(FlatHashPlaces, FindsThePlacesAPlainMultimapHolds)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed * 104729);
        const size_t kinds = 1 + random() % (seed * 8);
        std::vector<size_t> hashes;
        for (size_t k = 0; k < kinds; ++k)
            hashes.push_back(random() % 3 == 0 ? (size_t(random()) << 20) : size_t(random() % 64));
        FlatHashPlaces table;
        std::unordered_multimap<size_t, size_t> plain;
        std::optional<FlatHashPlaces> copy;
        std::unordered_multimap<size_t, size_t> plainCopy;
        if (seed % 3 == 0)
            table.reserve(random() % 100);
        const size_t inserts = 1 + random() % (seed * 25);
        for (size_t i = 0; i < inserts; ++i) {
            const size_t hash = hashes[random() % hashes.size()];
            table.Insert(hash, i);
            plain.emplace(hash, i);
            ASSERT_EQ(table.size(), plain.size());
            if (i % 37 == 5) {
                copy = table;
                plainCopy = plain;
            }
            const auto check = [&](const FlatHashPlaces& flat, const std::unordered_multimap<size_t, size_t>& map,
                                   size_t asked) {
                std::multiset<size_t> found;
                EXPECT_FALSE(flat.FindPlace(asked, [&](size_t place) {
                    found.insert(place);
                    return false;
                }));
                std::multiset<size_t> expected;
                for (auto [at, end] = map.equal_range(asked); at != end; ++at)
                    expected.insert(at->second);
                EXPECT_EQ(found, expected) << "seed " << seed << " hash " << asked;
                const size_t wanted = random() % (inserts + 1);
                size_t visits = 0;
                const bool stopped = flat.FindPlace(asked, [&](size_t place) {
                    ++visits;
                    return place == wanted;
                });
                EXPECT_EQ(stopped, expected.count(wanted) != 0) << "seed " << seed;
                EXPECT_LE(visits, expected.size());
            };
            check(table, plain, hashes[random() % hashes.size()]);
            check(table, plain, random() % 2 == 0 ? hash : size_t(random()));
            if (copy)
                check(*copy, plainCopy, hashes[random() % hashes.size()]);
        }
    }
}

// The plain rule: a value is taken when no value taken before has its path, value and error.
struct PlainOnce {
    std::vector<InstanceValue> values;
    std::vector<InstanceValue> errors;
    std::set<std::tuple<std::string, std::string, std::string>> keys;
    void Add(const InstanceValue& value)
    {
        if (!keys.emplace(value.GetXPath(), value.GetValue(), value.GetErrorMessage()).second)
            return;
        (value.IsValid() ? values : errors).push_back(value);
    }
};

std::vector<std::string> Texts(const std::vector<InstanceValue>& list)
{
    std::vector<std::string> out;
    for (const InstanceValue& value : list)
        out.push_back(value.GetXPath() + "|" + value.GetValue() + "|" + value.GetErrorMessage() + "|" +
                      (value.HasValue() ? "v" : "-"));
    return out;
}

TEST(MappedInstanceValuesOnce, TakesWhatThePlainRuleTakesInTheSameOrder)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed * 7919);
        const size_t copies = 1 + seed * 9;
        std::vector<std::string> uuids;
        for (size_t c = 0; c < copies; ++c)
            uuids.push_back(random() % 4 == 0 ? std::to_string(c) : std::to_string(random()) + "-uuid");
        qkn::MappedInstanceValues mapped;
        PlainOnce plain;
        // Mapping after mapping over every copy, as a read adds them; some mappings give the
        // paths of an earlier one again (the same or another value, or an error).
        const size_t mappings = 3 + seed % 6;
        for (size_t m = 0; m < mappings; ++m) {
            const size_t field = random() % 4 == 0 && m > 0 ? random() % m : m;
            std::vector<InstanceValue> list;
            for (size_t c = 0; c < copies; ++c) {
                const bool group = (field + c) % 5 == 0;
                InstanceValue value("/Return/ReturnData/IRSW2[" + uuids[c] + "]" + (group ? "/Grp[" + uuids[(c * 3) % copies] + "]" : "") +
                                    "/F" + std::to_string(field));
                switch (random() % 6) {
                case 0:
                    value.SetError("Cannot find form: " + uuids[c] + "\n");
                    break;
                case 1:
                    break; // no value
                default:
                    value.SetValue(std::to_string(random() % 3));
                    break;
                }
                list.push_back(value);
                if (random() % 13 == 0)
                    list.push_back(value);
            }
            switch (random() % 4) {
            case 0:
                mapped.Add(list);
                break;
            case 1:
                mapped.Add(std::vector<InstanceValue>(list));
                break;
            case 2:
                for (const InstanceValue& value : list)
                    mapped.Add(value);
                break;
            default:
                for (const InstanceValue& value : list)
                    mapped.Add(InstanceValue(value));
                break;
            }
            for (const InstanceValue& value : list)
                plain.Add(value);
            ASSERT_EQ(Texts(mapped.values), Texts(plain.values)) << "seed " << seed << " mapping " << m;
            ASSERT_EQ(Texts(mapped.errors), Texts(plain.errors)) << "seed " << seed << " mapping " << m;
            ASSERT_EQ(mapped.KeyCount(), plain.keys.size()) << "seed " << seed << " mapping " << m;
        }
        // A copy and a moved result go on by the same rule.
        qkn::MappedInstanceValues copied = mapped;
        qkn::MappedInstanceValues moved = std::move(mapped);
        for (qkn::MappedInstanceValues* result : {&copied, &moved}) {
            PlainOnce again = plain;
            for (size_t c = 0; c < copies; c += 3) {
                InstanceValue value("/Return/ReturnData/IRSW2[" + uuids[c] + "]/F0");
                value.SetValue(std::to_string(c % 3));
                result->Add(value);
                again.Add(value);
            }
            EXPECT_EQ(Texts(result->values), Texts(again.values)) << "seed " << seed;
            EXPECT_EQ(result->KeyCount(), again.keys.size()) << "seed " << seed;
        }
    }
}

// Issue #234: a read's answers, mapping after mapping, taken all at once (the values list grown
// once for them) take what they take list by list, in the same order, and later records after
// them go on by the same rule: no lists, empty ones, a first list with repeats and errors,
// lists that give earlier paths again.
TEST(MappedInstanceValuesOnce, AllListsAtOnceTakeWhatTheyTakeOneByOne)
{
    std::mt19937 random(2341);
    for (int n = 0; n < 300; ++n) {
        const size_t copies = random() % 3 == 0 ? random() % 3 : 1 + random() % 60;
        const size_t fields = 1 + random() % 6;
        std::vector<std::vector<InstanceValue>> lists(random() % 5 == 0 ? random() % 2 : 1 + random() % 8);
        for (std::vector<InstanceValue>& list : lists) {
            if (random() % 7 == 0)
                continue;
            const size_t field = random() % fields;
            for (size_t c = 0; c < copies; ++c) {
                InstanceValue value("/R/W2[u-" + std::to_string(random() % 4 == 0 ? random() % 5 : c) + "]/F" +
                                    std::to_string(field));
                if (random() % 6 == 0)
                    value.SetError("Cannot find form\n");
                else if (random() % 5 != 0)
                    value.SetValue(std::to_string(random() % 3));
                list.push_back(value);
                if (random() % 11 == 0)
                    list.push_back(value);
            }
        }
        qkn::MappedInstanceValues one;
        for (const std::vector<InstanceValue>& list : lists)
            one.Add(std::vector<InstanceValue>(list));
        qkn::MappedInstanceValues all;
        all.AddAll(std::vector<std::vector<InstanceValue>>(lists));
        ASSERT_EQ(Texts(all.values), Texts(one.values)) << n;
        ASSERT_EQ(Texts(all.errors), Texts(one.errors)) << n;
        ASSERT_EQ(all.KeyCount(), one.KeyCount()) << n;
        for (int more = 0; more < 5; ++more) {
            InstanceValue value("/R/W2[u-" + std::to_string(random() % 6) + "]/F" + std::to_string(random() % fields));
            if (random() % 2 == 0)
                value.SetValue(std::to_string(random() % 3));
            one.Add(value);
            all.Add(value);
        }
        EXPECT_EQ(Texts(all.values), Texts(one.values)) << n;
        EXPECT_EQ(Texts(all.errors), Texts(one.errors)) << n;
        EXPECT_EQ(all.KeyCount(), one.KeyCount()) << n;
    }
}

// Issue #234: the first record is entered only when a second comes; a read of one to four
// records (repeats, errors first, a copy or a move taken between them) takes what the plain rule takes.
TEST(MappedInstanceValuesOnce, AFewRecordsAreTakenAsThePlainRuleTakesThem)
{
    std::mt19937 random(234);
    const std::vector<std::string> paths = {"/R/W2[u-1]/F", "/R/W2[u-2]/F", "/R/W2[u-1]/G", "/R/F"};
    for (int n = 0; n < 3000; ++n) {
        std::optional<qkn::MappedInstanceValues> mapped(std::in_place);
        PlainOnce plain;
        const size_t count = 1 + random() % 4;
        for (size_t i = 0; i < count; ++i) {
            InstanceValue value(paths[random() % paths.size()]);
            if (random() % 3 == 0)
                value.SetError("Cannot find form\n");
            else if (random() % 2 == 0)
                value.SetValue(std::to_string(random() % 2));
            switch (random() % 4) {
            case 0:
                mapped->Add(value);
                break;
            case 1:
                mapped->Add(InstanceValue(value));
                break;
            case 2:
                mapped->Add(std::vector<InstanceValue>{value});
                break;
            default: {
                qkn::MappedInstanceValues copy = *mapped;
                mapped.emplace(random() % 2 == 0 ? std::move(copy) : copy);
                mapped->Add(value);
                break;
            }
            }
            plain.Add(value);
            ASSERT_EQ(Texts(mapped->values), Texts(plain.values)) << n;
            ASSERT_EQ(Texts(mapped->errors), Texts(plain.errors)) << n;
            ASSERT_EQ(mapped->KeyCount(), plain.keys.size()) << n;
        }
    }
}

// Issue #234: a read's list kept in place (each record asked in order, some changed, some
// dropped) holds what a plain second list built from it holds, in the same order, and a first
// list taken whole by the mapped values takes what the plain rule takes.
TEST(KeepInPlace, KeepsWhatAPlainSecondListKeeps)
{
    std::mt19937 random(234);
    for (int n = 0; n < 400; ++n) {
        const size_t size = random() % 3 == 0 ? random() % 4 : random() % 200;
        const unsigned dropOneIn = 1 + random() % 5;
        std::vector<InstanceValue> list;
        for (size_t i = 0; i < size; ++i) {
            InstanceValue value("/R/W2[" + std::to_string(random() % 50) + "]/F" + std::to_string(i % 7));
            if (random() % 4 != 0)
                value.SetValue(std::to_string(random() % 5));
            if (random() % 9 == 0)
                value.SetError("Cannot find form\n");
            list.push_back(value);
        }
        std::vector<bool> drop;
        for (size_t i = 0; i < size; ++i)
            drop.push_back(random() % dropOneIn == 0);
        const auto change = [](InstanceValue& value, size_t at) {
            if (at % 3 == 0)
                value.SetValue("changed " + std::to_string(at));
        };
        std::vector<InstanceValue> plain;
        for (size_t at = 0; at < size; ++at) {
            InstanceValue value = list[at];
            change(value, at);
            if (!drop[at])
                plain.push_back(value);
        }
        std::vector<InstanceValue> kept = list;
        std::vector<std::string> asked;
        size_t at = 0;
        qkn::KeepInPlace(kept, [&](InstanceValue& value) {
            asked.push_back(value.GetXPath());
            change(value, at);
            return !drop[at++];
        });
        ASSERT_EQ(Texts(kept), Texts(plain)) << n;
        ASSERT_EQ(asked.size(), size) << n;
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(asked[i], list[i].GetXPath()) << n << " " << i;

        qkn::MappedInstanceValues whole;
        whole.Add(std::vector<InstanceValue>(list));
        PlainOnce once;
        for (const InstanceValue& value : list)
            once.Add(value);
        ASSERT_EQ(Texts(whole.values), Texts(once.values)) << n;
        ASSERT_EQ(Texts(whole.errors), Texts(once.errors)) << n;
        ASSERT_EQ(whole.KeyCount(), once.keys.size()) << n;
    }
}

} // namespace
