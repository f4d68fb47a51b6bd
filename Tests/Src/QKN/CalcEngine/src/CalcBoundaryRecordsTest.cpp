// Output elements, calculation inputs and explanation contexts in their
// boundary records: the exact bytes, round trips and damaged data.
#include "Src/QKN/CalcEngine/src/CalcBoundaryRecords.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/SerializerReader.h"
#include "Src/QKN/CalcEngine/src/SerializerWriter.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Src/QKN/CalcEngine/src/ValueSerialization.h"
#include "Tests/Fixtures/Qkn/BoundaryImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace qkn;
using Image = qkn::test::BoundaryImage;

// Hands a fresh writer to the callable and returns what it wrote, so each record starts at offset
// zero and can be compared with a hand-built image.
template <typename Write>
std::string Bytes(Write write)
{
    SerializerWriter writer;
    write(writer);
    return writer.GetBytes();
}

// Runs the read over the bytes; true when it consumed them all.
template <typename Read>
bool ReadAll(const std::string& bytes, Read read)
{
    // The reader is given a pointer and a length, so the string has to stay alive until the read
    // is over. A temporary passed as the argument does, because it lives until the end of the
    // calling expression.
    SerializerReader reader(bytes.data(), int32_t(bytes.size()));
    read(reader);
    // Both halves matter. The fail flag catches a read that ran out of data, and the position
    // catches one that stopped early and left bytes over, which would put the next record in a
    // stream out of step.
    return !reader.HasFailed() && reader.GetPosition() == int32_t(bytes.size());
}


// Writes a value and reads it back through the two helpers above. The check is an EXPECT because
// gtest's ASSERT macros work only in functions returning void; callers therefore test the result
// for null before they use it.
ValuePtr RoundTrip(const ValuePtr& value)
{
    const std::string bytes = Bytes([&](ISerializerWriter& w) { WriteValueRecord(w, value); });
    ValuePtr back;
    EXPECT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { back = ReadValueRecord(r); }));
    return back;
}

// Same path for a context. The result is a new object built from the bytes alone, so whatever the
// record leaves out comes back as its default.
NodeExplanationDLLContextPtr RoundTrip(const NodeExplanationDLLContextPtr& context)
{
    const std::string bytes = Bytes([&](ISerializerWriter& w) { WriteContextRecord(w, context); });
    NodeExplanationDLLContextPtr back;
    EXPECT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { back = ReadContextRecord(r); }));
    return back;
}

// Takes the input by reference rather than by pointer, so the tests can pass stack objects and
// either kind of input data. The kind word in the record decides which class comes back.
InputNodeDataPtr RoundTrip(const InputNodeData& input)
{
    const std::string bytes = Bytes([&](ISerializerWriter& w) { WriteInputRecord(w, input); });
    InputNodeDataPtr back;
    EXPECT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { back = ReadInputRecord(r); }));
    return back;
}

// Pins the layout against images built by hand. A round trip alone would still pass if writer and
// reader changed in the same wrong way, while these comparisons fail as soon as the written bytes
// move.
TEST(CalcBoundaryRecords, GoldenBytes)
{
    auto abc = std::make_shared<StringValue>("abc");
    // A string value is its kind word 1, one byte, the control bits as a word, then the text with
    // its length in front.
    EXPECT_EQ(Bytes([&](ISerializerWriter& w) { WriteValueRecord(w, abc); }),
              Image().Word(1).Byte(0).Word(0).Text("abc").Get());
    EXPECT_EQ(Bytes([](ISerializerWriter& w) {
                  WriteValueRecord(w, std::make_shared<BlankValueForOptionalIteration>());
              }),
              Image().Word(6).Get());
    // A null value has a kind of its own, 5, with nothing after it, so null and a blank value
    // remain distinct in the record. Contexts do the same with kind 0.
    EXPECT_EQ(Bytes([](ISerializerWriter& w) { WriteValueRecord(w, nullptr); }), Image().Word(5).Get());
    EXPECT_EQ(Bytes([](ISerializerWriter& w) { WriteContextRecord(w, NoExplanationDLLContext()); }),
              Image().Word(2).Get());
    // An empty context still writes two zero words after its kind. Leaving them out would make the
    // reader run past the record.
    EXPECT_EQ(Bytes([](ISerializerWriter& w) { WriteContextRecord(w, NodeExplanationContextDllImpl()); }),
              Image().Word(1).Word(0).Word(0).Get());
    EXPECT_EQ(Bytes([](ISerializerWriter& w) { WriteContextRecord(w, NodeExplanationDLLContextPtr()); }),
              Image().Word(0).Get());

    const std::string five = Image().Word(5).Get();
    // Starts out non-null, so the null check below proves that the read returned null and not that
    // the variable was never assigned.
    ValuePtr none = std::make_shared<StringValue>("x");
    EXPECT_TRUE(ReadAll(five, [&](SerializerReader& r) { none = ReadValueRecord(r); }));
    EXPECT_EQ(none, nullptr);
    const std::string six = Image().Word(6).Get();
    ValuePtr blank;
    EXPECT_TRUE(ReadAll(six, [&](SerializerReader& r) { blank = ReadValueRecord(r); }));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->GetType(), BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE);
    NodeExplanationDLLContextPtr context;
    EXPECT_TRUE(ReadAll(Image().Word(2).Get(), [&](SerializerReader& r) { context = ReadContextRecord(r); }));
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetContextType(), 2);
    // Kind 0 is the written form of null; the other three numbers are kinds the reader does not
    // know. Each gives null without setting the fail flag, and only the kind word is consumed, so
    // an unknown kind can't be told from null by its result.
    for (const uint32_t type : {0u, 3u, 7u, 0xFFFFFFFFu}) {
        // Reset on each pass, otherwise the null left by the previous kind would satisfy the
        // check.
        context = std::make_shared<NoExplanationDLLContext>();
        EXPECT_TRUE(ReadAll(Image().Word(type).Get(), [&](SerializerReader& r) { context = ReadContextRecord(r); }))
            << type;
        EXPECT_EQ(context, nullptr) << type;
    }
    // The same for inputs: kinds 1 and 2 are in use, so 3 is unknown and replaces the non-null
    // start value with null.
    InputNodeDataPtr input = std::make_shared<InputNodeDataImpl>();
    EXPECT_TRUE(ReadAll(Image().Word(3).Get(), [&](SerializerReader& r) { input = ReadInputRecord(r); }));
    EXPECT_EQ(input, nullptr);
}

// A copy writes and reads its own record; reading fills the input data it shares, or makes one.
TEST(CalcBoundaryRecords, ACopyReadsIntoItselfAndFillsTheDataItShares)
{
    const InputNodeData::MultiCopyKeys keys{{"/R/W2", "uuid"}};
    const MultiCopyInputNodeData copy("/R/W2[@uuid='u1']/A",
                                      std::make_shared<InputNodeDataImpl>("/R/W2/A", "Amounts", nullptr, 7, keys, true),
                                      std::make_shared<StringValue>("v"));
    const std::string bytes = Bytes([&](ISerializerWriter& w) { copy.Write(w); });
    // WriteInputRecord puts the kind word 2 in front and then the same bytes as the copy's own
    // Write. Read on the object expects the bytes without that word, which is why the reads below
    // use the shorter string.
    EXPECT_EQ(Bytes([&](ISerializerWriter& w) { WriteInputRecord(w, copy); }), Image().Word(2).Get() + bytes);

    // Differs from the written data in role, node kind, keys and flag, so each of the checks below
    // can only pass if the read replaced that field.
    auto shared = std::make_shared<InputNodeDataImpl>("/R/W2/A", "Old", nullptr, 1, InputNodeData::MultiCopyKeys(),
                                                      false);
    MultiCopyInputNodeData into("x", shared, nullptr);
    // The read goes through the copy, but the checks look at the shared object. Other holders of
    // that object see the new role and keys as well.
    EXPECT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { into.Read(r); }));
    EXPECT_EQ(into.GetID(), "/R/W2[@uuid='u1']/A");
    EXPECT_EQ(into.GetValue()->ToString(), "v");
    EXPECT_EQ(shared->GetRole(), "Amounts");
    EXPECT_EQ(shared->GetNodeKind(), 7u);
    EXPECT_TRUE(shared->HasSubExplanations());
    EXPECT_EQ(shared->GetMultiCopyKeysRef(), keys);

    // Default-constructed, with no input data handed in, so this read takes the other path and has
    // to create the object it fills.
    MultiCopyInputNodeData fresh;
    EXPECT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { fresh.Read(r); }));
    EXPECT_TRUE(fresh.Equals(copy));
    EXPECT_EQ(fresh.GetMultiCopyKeysRef(), keys);
    // Cut short: the fields before the cut are read, and the flag says so.
    MultiCopyInputNodeData cut;
    // One byte short is enough to set the flag. The ID is complete before the cut and is kept, so
    // a caller that ignores the flag would work with a partly filled copy.
    EXPECT_FALSE(ReadAll(bytes.substr(0, bytes.size() - 1), [&](SerializerReader& r) { cut.Read(r); }));
    EXPECT_EQ(cut.GetID(), "/R/W2[@uuid='u1']/A");
}

TEST(CalcBoundaryRecords, AFlagWordKeepsOnlyItsSixteenBits)
{
    // The control word 0xABCD0005 has 0xABCD in its upper half and 0x0005 in its lower half. The
    // read keeps only the lower half, so the bits come out as 5.
    const std::string bytes = Image().Word(1).Byte(0).Word(0xABCD0005u).Text("x").Get();
    ValuePtr value;
    ASSERT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { value = ReadValueRecord(r); }));
    EXPECT_EQ(value->GetControlBits().to_ulong(), 5u);
    // Writing the value again gives the word 5, not the original one. Reading and rewriting a
    // record is therefore not byte for byte the same when the upper bits were set.
    EXPECT_EQ(Bytes([&](ISerializerWriter& w) { WriteValueRecord(w, value); }),
              Image().Word(1).Byte(0).Word(5).Text("x").Get());
}

TEST(CalcBoundaryRecords, MapsKeepTheFirstValueAndListsAppend)
{
    // Three entries with a repeated key and a key the target already holds. "k" keeps "first" over
    // "second", and "held" keeps "old" over "new", so reading into a filled map never overwrites.
    const std::string map =
        Image().Word(3).Text("k").Text("first").Text("k").Text("second").Text("held").Text("new").Get();
    BoundaryTextMap texts{{"held", "old"}};
    ASSERT_TRUE(ReadAll(map, [&](SerializerReader& r) { ReadTextMap(r, texts); }));
    EXPECT_EQ(texts, (BoundaryTextMap{{"held", "old"}, {"k", "first"}}));

    // A pair list has no notion of a duplicate: both "a" pairs are added in their order, behind
    // the one already there.
    const std::string pairs = Image().Word(2).Text("a").Text("1").Text("a").Text("2").Get();
    BoundaryPairList list{{"x", "0"}};
    ASSERT_TRUE(ReadAll(pairs, [&](SerializerReader& r) { ReadPairList(r, list); }));
    EXPECT_EQ(list, (BoundaryPairList{{"x", "0"}, {"a", "1"}, {"a", "2"}}));

    // The second "v" loses to the first, but its value is still read in full. Skipping it without
    // reading would leave the position in the middle of the record and ReadAll would return false.
    const std::string values = Image().Word(2).Text("v").Word(6).Text("v").Word(1).Byte(0).Word(0).Text("s").Get();
    BoundaryValueMap read;
    ASSERT_TRUE(ReadAll(values, [&](SerializerReader& r) { ReadValueMapRecord(r, read); }));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.at("v")->GetType(), BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE);

    // The list starts with one element so that the size of 2 shows the read appended instead of
    // replacing. The record's own count is 1.
    std::vector<ElementPtr> elements{std::make_shared<ScalarElement>("held", nullptr)};
    const std::string list2 = Image().Word(1).Byte(7).Text("n").Word(5).Get();
    ASSERT_TRUE(ReadAll(list2, [&](SerializerReader& r) { ReadElementList(r, elements); }));
    ASSERT_EQ(elements.size(), 2u);
    // Any kind byte but 0 is a scalar.
    EXPECT_TRUE(elements[1]->IsScalar());
    EXPECT_EQ(elements[1]->GetName(), "n");
}

TEST(CalcBoundaryRecords, EveryValueKindRoundTrips)
{
    // Some values get a control bit set before the trip. With all bits clear, the comparison in
    // the loop could not tell a kept bit from a lost one.
    auto text = std::make_shared<StringValue>("two words");
    text->SetOverridden(true);
    auto number = std::make_shared<NumericValue>("-1234.567", 3);
    number->SetUnits(100);
    number->SetCalculated(true);
    auto flag = std::make_shared<BooleanValue>(true);
    flag->SetEstimated(true);
    // Default-constructed dates, texts and numbers stand next to filled ones to cover the blank
    // state. The order matters: the multi-copy value is fetched as values[7] after the loop, so a
    // new entry belongs behind it.
    const std::vector<ValuePtr> values = {
        std::make_shared<DateValue>(2026, 12, 30),
        std::make_shared<DateValue>(),
        text,
        std::make_shared<StringValue>(),
        number,
        std::make_shared<NumericValue>(),
        flag,
        std::make_shared<MultiCopyValue>(MultiCopyValue::Copies{{"JANUARY", std::make_shared<NumericValue>(5LL)},
                                                                {"FEBRUARY", std::make_shared<StringValue>("x")}}),
        std::make_shared<BlankValueForOptionalIteration>(),
    };
    for (const ValuePtr& value : values) {
        const ValuePtr back = RoundTrip(value);
        // An ASSERT, since the lines below dereference the result. The streamed text names the
        // value that failed.
        ASSERT_TRUE(back) << value->ToString();
        EXPECT_EQ(back->GetType(), value->GetType());
        EXPECT_EQ(back->IsBlank(), value->IsBlank()) << value->ToString();
        EXPECT_EQ(back->GetControlBits(), value->GetControlBits()) << value->ToString();
        EXPECT_EQ(back->ToString(), value->ToString());
    }
    // The copies are values of different kinds, a number and a string, so this record holds
    // further value records inside it. Equals compares them in depth, which the text comparison in
    // the loop need not do.
    const ValuePtr copies = RoundTrip(values[7]);
    EXPECT_EQ(copies->AsMultiCopy().GetCopies().size(), 2u);
    EXPECT_TRUE(copies->Equals(*values[7]));
}

TEST(CalcBoundaryRecords, ElementsRoundTrip)
{
    // Covers nesting, scalars beside structures on one level, and a structure with no name and no
    // children.
    const auto inner = std::make_shared<StructElement>(
        "Row", std::vector<ElementPtr>{std::make_shared<ScalarElement>("Amount", std::make_shared<NumericValue>(7LL)),
                                       std::make_shared<ScalarElement>("Text", std::make_shared<StringValue>("t"))});
    const StructElement outer("Table",
                              {inner, std::make_shared<ScalarElement>("Name", std::make_shared<StringValue>("n")),
                               std::make_shared<StructElement>()});
    const std::string bytes = Bytes([&](ISerializerWriter& w) { WriteElementRecord(w, outer); });
    // The first 14 bytes are the kind byte 0 (1), the length of the name (4), "Table" (5) and the
    // count of children (4). Only this header is pinned; the rest is checked through the
    // comparison after the read.
    EXPECT_EQ(bytes.substr(0, 14), Image().Byte(0).Text("Table").Word(3).Get());
    ElementPtr back;
    ASSERT_TRUE(ReadAll(bytes, [&](SerializerReader& r) { back = ReadElementRecord(r); }));
    EXPECT_TRUE(*back == outer);

    // A scalar without a value is legal and writes the null kind 5 after its name. It has to come
    // back as a scalar with a null value, not as a blank one.
    const ScalarElement none("None", nullptr);
    const std::string noneBytes = Bytes([&](ISerializerWriter& w) { WriteElementRecord(w, none); });
    EXPECT_EQ(noneBytes, Image().Byte(1).Text("None").Word(5).Get());
    ASSERT_TRUE(ReadAll(noneBytes, [&](SerializerReader& r) { back = ReadElementRecord(r); }));
    ASSERT_TRUE(back->IsScalar());
    EXPECT_EQ(back->GetName(), "None");
    EXPECT_EQ(back->AsScalar().GetValue(), nullptr);
}

TEST(CalcBoundaryRecords, InputsRoundTripWithTheirLevels)
{
    const InputNodeData::MultiCopyKeys levels{{"/R/F", "uuid"}, {"/R/F/L", "logicalKey"}};
    auto copies = std::make_shared<MultiCopyValue>(
        MultiCopyValue::Copies{{"a", std::make_shared<NumericValue>(1LL)}, {"b", std::make_shared<NumericValue>(2LL)}});
    // The whole input holds both copies as one multi-copy value, and its levels list the repeating
    // paths from the outside in with the attribute that tells the copies apart.
    auto whole = std::make_shared<InputNodeDataImpl>("/R/F/L/A", "Addends", copies, 2, levels, true);
    const InputNodeDataPtr back = RoundTrip(*whole);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDataKind(), 1);
    EXPECT_TRUE(back->Equals(*whole));
    EXPECT_EQ(back->GetMultiCopyKeys(), levels);
    EXPECT_TRUE(back->HasSubExplanations());

    // One copy of that input: its own ID and a single value, with the rest taken from the whole
    // input.
    MultiCopyInputNodeData copy("/R/F/L[@uuid='a']/A", whole, copies->GetValue("a"));
    const InputNodeDataPtr backCopy = RoundTrip(copy);
    ASSERT_TRUE(backCopy);
    EXPECT_EQ(backCopy->GetDataKind(), 2);
    EXPECT_EQ(backCopy->GetID(), "/R/F/L[@uuid='a']/A");
    EXPECT_TRUE(backCopy->GetValue()->Equals(NumericValue(1LL)));
    // The copy that was read has no link to the whole input, so role, node kind and levels must
    // have travelled in its own record.
    EXPECT_EQ(backCopy->GetRole(), "Addends");
    EXPECT_EQ(backCopy->GetNodeKind(), 2u);
    EXPECT_EQ(backCopy->GetMultiCopyKeys(), levels);

    // An input may have no value at all. The null has to survive, since it differs from a value
    // that is present but blank.
    const InputNodeDataImpl valueless("/R/B", "Other", nullptr, 0, {}, false);
    const InputNodeDataPtr backValueless = RoundTrip(valueless);
    ASSERT_TRUE(backValueless);
    EXPECT_EQ(backValueless->GetValue(), nullptr);
    EXPECT_EQ(backValueless->GetRole(), "Other");
}

TEST(CalcBoundaryRecords, AContextRoundTripsWithItsPertinentDataAndSkipTo)
{
    // The gist name is set on purpose although the record does not carry it; only then does the
    // empty name further down show that it was dropped.
    auto context = std::make_shared<NodeExplanationContextDllImpl>();
    context->SetScenario("Capped");
    context->SetGistName("Sum");
    context->AddPertinentData("Limit", "168600");
    context->SetExplanationSkipTo("/R/Other");
    const NodeExplanationDLLContextPtr back = RoundTrip(context);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetContextType(), 1);
    EXPECT_EQ(back->GetScenario(), "Capped");
    EXPECT_EQ(back->GetAllPertinentData(), context->GetAllPertinentData());
    std::string skipTo;
    // The skip target comes back through the argument, and the return value tells whether there is
    // one, so both are checked.
    EXPECT_TRUE(back->GetExplanationSkipTo(skipTo));
    EXPECT_EQ(skipTo, "/R/Other");
    // The record carries neither the gist name nor the id.
    EXPECT_EQ(back->GetGistName(), "");
    EXPECT_EQ(back->GetNodeID(), "");

    const NodeExplanationDLLContextPtr none = RoundTrip(std::make_shared<NoExplanationDLLContext>());
    // Null would also mean that nothing is explained, so the object itself is checked first. This
    // context must come back as a real one that reports explanation as off.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->IsExplanationEnabled());
}

// Whatever is cut off, the read is refused whole and the target stays as it was.
// Data that runs out is read to the end of the record with the defaults; the
// reader's fail flag tells the caller, and nothing is thrown.
TEST(CalcBoundaryRecords, DamagedDataReadsToTheEndWithTheFailFlag)
{
    const std::string map = Image().Word(2).Text("a").Text("1").Text("b").Text("2").Get();
    // Tries each proper prefix, from no bytes up to one byte short, so the data runs out inside
    // the count, inside a length and inside a text in turn.
    for (size_t cut = 0; cut < map.size(); ++cut) {
        const std::string part = map.substr(0, cut);
        SerializerReader reader(part.data(), int32_t(part.size()));
        BoundaryTextMap texts{{"held", "x"}};
        EXPECT_NO_THROW(ReadTextMap(reader, texts)) << cut;
        EXPECT_TRUE(reader.HasFailed()) << cut;
        // The entry held before must survive at each cut. at() throws when the key is gone, which
        // also fails the test.
        EXPECT_EQ(texts.at("held"), "x") << cut;
    }
    // Cut after the first entry: that entry, then the rest under one empty key.
    const std::string firstOnly = map.substr(0, 14);
    SerializerReader cut(firstOnly.data(), int32_t(firstOnly.size()));
    BoundaryTextMap texts{{"held", "x"}};
    ReadTextMap(cut, texts);
    EXPECT_TRUE(cut.HasFailed());
    EXPECT_EQ(texts, (BoundaryTextMap{{"held", "x"}, {"a", "1"}, {"", ""}}));

    auto context = std::make_shared<NodeExplanationContextDllImpl>();
    context->SetScenario("S");
    context->AddPertinentData("k", "v");
    const StructElement element("E", {std::make_shared<ScalarElement>("A", std::make_shared<StringValue>("x"))});
    const InputNodeDataImpl input("/A", "Role", std::make_shared<NumericValue>(3LL), 2, {{"/A", "uuid"}}, true);
    // Pairs the bytes of each record kind with the read that belongs to them. The lambdas all have
    // different types, so std::function is needed to keep them in one vector.
    const std::vector<std::pair<std::string, std::function<void(SerializerReader&)>>> records = {
        {Bytes([&](ISerializerWriter& w) { WriteContextRecord(w, context); }),
         [](SerializerReader& r) { (void)ReadContextRecord(r); }},
        {Bytes([&](ISerializerWriter& w) { WriteElementRecord(w, element); }),
         [](SerializerReader& r) { (void)ReadElementRecord(r); }},
        {Bytes([&](ISerializerWriter& w) { WriteInputRecord(w, input); }),
         [](SerializerReader& r) { (void)ReadInputRecord(r); }},
        {Bytes([&](ISerializerWriter& w) { WriteValueRecord(w, input.GetValue()); }),
         [](SerializerReader& r) { (void)ReadValueRecord(r); }},
    };
    for (const auto& record : records) {
        // Named, not bound: clang before 16 cannot capture a structured binding in a lambda.
        const std::string& bytes = record.first;
        const auto& read = record.second;
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::string part = bytes.substr(0, cut);
            SerializerReader reader(part.data(), int32_t(part.size()));
            EXPECT_NO_THROW(read(reader)) << cut;
            EXPECT_TRUE(reader.HasFailed()) << cut;
        }
        // The uncut bytes must read without the flag. Otherwise a reader that always failed would
        // pass the loop above.
        EXPECT_TRUE(ReadAll(bytes, read));
    }

    // An element cut after its kind is a scalar with its name and no value.
    const std::string scalar = Image().Byte(1).Text("Amount").Get();
    SerializerReader scalarReader(scalar.data(), int32_t(scalar.size()));
    // The value's kind can't be read any more, so it falls back to null while the name is kept.
    // The caller gets a usable looking element and has only the flag to tell that it is
    // incomplete.
    const ElementPtr read = ReadElementRecord(scalarReader);
    EXPECT_TRUE(scalarReader.HasFailed());
    ASSERT_TRUE(read && read->IsScalar());
    EXPECT_EQ(read->GetName(), "Amount");
    EXPECT_FALSE(read->AsScalar().GetValue());

    // The read is part of each case because the damage sits in different record kinds, and one of
    // them also checks what was read.
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(SerializerReader&)> read;
    };
    // In these cases the bytes promise more than they hold: a text of 1000 characters with 3
    // present, a count of 0x7FFFFFFF with one pair present, and a million elements with none. The
    // reader must not loop over or reserve space for the promised number.
    const std::vector<Case> cases = {
        {"a text length beyond the buffer", Image().Word(1).Word(1000).Bytes("abc").Get(),
         [](SerializerReader& r) { (void)ReadContextRecord(r); }},
        {"a count beyond the buffer", Image().Word(0x7FFFFFFF).Text("a").Text("b").Get(),
         [](SerializerReader& r) {
             BoundaryPairList pairs;
             ReadPairList(r, pairs);
             // The pair the bytes hold, then the one that ran out, empty.
             EXPECT_EQ(pairs, (BoundaryPairList{{"a", "b"}, {"", ""}}));
         }},
        {"an element list beyond the buffer", Image().Byte(0).Text("S").Word(1000000).Get(),
         [](SerializerReader& r) { (void)ReadElementRecord(r); }},
    };
    for (const Case& c : cases) {
        SerializerReader reader(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_NO_THROW(c.read(reader)) << c.what;
        EXPECT_TRUE(reader.HasFailed()) << c.what;
    }

    // Structures nested past the limit fail rather than run the stack down.
    Image deep;
    // Runs from 0 to the limit plus 1 inclusive, which makes kMaxSerializedNesting + 2 structures,
    // each announcing one child. The loop writes only the openings; the scalar added after it is
    // the innermost child.
    for (int level = 0; level <= kMaxSerializedNesting + 1; ++level)
        deep.Byte(0).Text("s").Word(1);
    deep.Byte(1).Text("leaf").Word(5);
    SerializerReader reader(deep.Get().data(), int32_t(deep.Get().size()));
    EXPECT_NO_THROW((void)ReadElementRecord(reader));
    EXPECT_TRUE(reader.HasFailed());
}

// Compares the stored seed files with what the writers produce now, so a change of layout shows up
// here until the seeds are written again.
TEST(CalcBoundaryRecords, TheFuzzSeedsAreTheWritersOwnRecords)
{
    // Fuzz/corpus/QknBoundaryRecordsFuzz holds our writer's image of each record kind.
    auto context = std::make_shared<NodeExplanationContextDllImpl>();
    context->SetScenario("Capped");
    context->AddPertinentData("Limit", "168600");
    context->SetExplanationSkipTo("/R/Other");
    const InputNodeData::MultiCopyKeys levels{{"/R/F", "uuid"}};
    auto copies = std::make_shared<MultiCopyValue>(MultiCopyValue::Copies{{"a", std::make_shared<NumericValue>(1LL)}});
    auto whole = std::make_shared<InputNodeDataImpl>("/R/F/A", "Addends", copies, 2, levels, true);
    const MultiCopyInputNodeData copy("/R/F[@uuid='a']/A", whole, copies->GetValue("a"));
    const StructElement element(
        "Table", {std::make_shared<ScalarElement>("Amount", std::make_shared<NumericValue>("12.50", 2)),
                  std::make_shared<StructElement>(
                      "Row", std::vector<ElementPtr>{std::make_shared<ScalarElement>(
                                 "When", std::make_shared<DateValue>(2026, 1, 31))})});
    // The first part of each pair is also the file name in the corpus folder, so renaming an entry
    // means renaming its file. The bytes are produced while the array is built, before any file is
    // opened.
    const std::pair<const char*, std::string> seeds[] = {
        {"context", Bytes([&](ISerializerWriter& w) { WriteContextRecord(w, context); })},
        {"no-explanation", Bytes([](ISerializerWriter& w) { WriteContextRecord(w, NoExplanationDLLContext()); })},
        {"input", Bytes([&](ISerializerWriter& w) { WriteInputRecord(w, *whole); })},
        {"input-copy", Bytes([&](ISerializerWriter& w) { WriteInputRecord(w, copy); })},
        {"element", Bytes([&](ISerializerWriter& w) { WriteElementRecord(w, element); })},
        {"element-list", Bytes([&](ISerializerWriter& w) { WriteElementList(w, element.GetElements()); })},
        {"pair-list", Bytes([&](ISerializerWriter& w) { WritePairList(w, levels); })},
        {"text-map", Bytes([&](ISerializerWriter& w) { WriteTextMap(w, context->GetAllPertinentData()); })},
        {"value-map", Bytes([&](ISerializerWriter& w) { WriteValueMap(w, copies->GetCopies()); })},
    };
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(FV_FIXTURES_DIR) + "/../../Fuzz/corpus/QknBoundaryRecordsFuzz/" + name;
        // With this variable set, the test writes the seeds and compares nothing. Run it once more
        // without the variable to check the result.
        if (std::getenv("FV_WRITE_FUZZ_SEEDS") != nullptr) {
            std::ofstream(path, std::ios::binary) << bytes;
            continue;
        }
        // Binary mode on both sides keeps bytes that look like line ends unchanged on platforms
        // that translate them. A file that can't be opened leaves the stored text empty, and the
        // comparison then fails with the seed's name.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream stored;
        stored << in.rdbuf();
        EXPECT_EQ(stored.str(), bytes) << name;
    }
}

} // namespace
