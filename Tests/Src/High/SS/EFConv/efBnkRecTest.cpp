// The bank-product record primitives, the factory, and the taxpayer, S and P
// records against golden texts spelt out from their layouts.
#include "Src/High/SS/EFConv/efBnkRec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/EFConv/efBnkR.h"
#include "Src/High/SS/EFConv/efBnkTP.h"
#include "Src/High/SS/EFConv/efBnkWI.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

// Writes with write into memory; the bytes, and the result in code.
template <class Write>
std::string Written(Write write, Error_t_t* code = nullptr)
{
    // The stream is built on this local status object, so it is declared first and outlives the
    // stream.
    zpError made(0);
    zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
    const zpError result = write(out);
    // Passing a code pointer means the caller expects a particular result and checks it itself.
    // Without one, any error fails the test here.
    if (code != nullptr)
        *code = result.GetCode();
    else
        EXPECT_TRUE(result.IsOK()) << result.GetCode();
    // Flushing comes before the buffer is examined, so bytes still held by the stream are counted.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    // The explicit length keeps zero bytes and stops the string from depending on a terminator.
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

// Runs read over an in-memory copy of bytes and returns its error code. The by-value parameter
// keeps the storage alive for as long as the stream uses it.
template <class Read>
Error_t_t ReadFrom(std::string bytes, Read read)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    return read(in).GetCode();
}

std::string Zeros(size_t n) { return std::string(n, '0'); }
std::string Blanks(size_t n) { return std::string(n, ' '); }

TEST(BankRecordFields, WidthsFillsAndJustification)
{
    // The field primitives are reached through a concrete record; none of its own fields matter
    // here.
    zefSRecord record;
    struct Case {
        const char* what;
        int kind;  // 0 numeric, 1 alpha, 2 zero-filled left
        const char* value;
        uint16_t width;
        std::string expected;
    };
    // Each value is shorter than, longer than or absent from its field. Overflow keeps the left
    // end: "1234567" in six places becomes "123456", losing the last digit without an error.
    // Zero-filled left pads on the right, so "12" in five places becomes "12000", not "00012".
    const Case cases[] = {
        {"leftmost digits kept", 0, "1234567", 6, "123456"},
        {"numeric right-justified", 0, "42", 6, "000042"},
        {"empty numeric", 0, "", 6, Zeros(6)},
        {"empty alpha", 1, "", 4, Blanks(4)},
        {"alpha left-justified", 1, "AB", 4, "AB  "},
        {"empty zero-filled left", 2, "", 5, Zeros(5)},
        {"zero-filled left", 2, "12", 5, "12000"},
        {"alpha cut", 1, "ABCDEF", 3, "ABC"},
    };
    for (const Case& c : cases) {
        const std::string bytes = Written([&](zosStream& out) {
            const zpString value(c.value);
            switch (c.kind) {
            case 0:
                return record.WriteNumeric(zpError(0), out, value, c.width);
            case 1:
                return record.WriteAlpha(zpError(0), out, value, c.width);
            default:
                return record.WriteZeroFilledLeft(zpError(0), out, value, c.width);
            }
        });
        EXPECT_EQ(bytes, c.expected) << c.what;
    }
    // A filler of width zero is a success that writes nothing, since Written also checks the
    // result when no code is passed.
    EXPECT_EQ(Written([&](zosStream& out) { return record.WriteFiller(zpError(0), out, 0, ' '); }), "");
    // A field asked for after an error writes nothing and passes the error on.
    Error_t_t code = 0;
    EXPECT_EQ(Written([&](zosStream& out) { return record.WriteNumeric(zpError(5), out, zpString("1"), 3); }, &code),
              "");
    EXPECT_EQ(code, 5);
}

TEST(BankRecordFields, ReadingStripsTheFill)
{
    zefSRecord record;
    struct Case {
        std::string bytes;
        bool numeric;
        uint16_t width;
        const char* expected;
        Error_t_t code;
    };
    // Only leading zeros are stripped, so "000120" gives "120", and an all-zero field reads as
    // empty. Four bytes for a width of six give 146, and a zero byte inside the field gives 119.
    // The literal is split after \0 because otherwise the digits that follow would join the octal
    // escape.
    const Case cases[] = {
        {"000120", true, 6, "120", 0},
        {"000000", true, 6, "", 0},
        {"AB  ", false, 4, "AB", 0},
        {"0012", true, 6, "", 146},
        {std::string("12\0" "456", 6), true, 6, "", 119},
    };
    for (const Case& c : cases) {
        // Starting from a non-empty value proves that a successful read replaces it, even when the
        // result is empty.
        zpString value("old");
        const Error_t_t code = ReadFrom(c.bytes, [&](zosStream& in) {
            return c.numeric ? record.ReadNumeric(zpError(0), in, value, c.width)
                             : record.ReadAlpha(zpError(0), in, value, c.width);
        });
        EXPECT_EQ(code, c.code) << c.bytes;
        // After an error only the code is checked; the value is left unspecified by this test.
        if (c.code == 0) {
            EXPECT_STREQ(value.GetText(), c.expected) << c.bytes;
        }
    }
}

TEST(BankRecordFactory, KindsWithoutARecordGiveNone)
{
    for (uint32_t kind : {10u, 14u, 99u})
        EXPECT_EQ(zefCreateBankRecord(kind), nullptr) << kind;
    // The factory returns a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<zefBankRecord> p(zefCreateBankRecord(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRecordType(), 'P');
    EXPECT_EQ(p->GetRecordSubType(), ' ');
    std::unique_ptr<zefBankRecord> s(zefCreateBankRecord(3));
    ASSERT_NE(s, nullptr);
    // Starting from an empty string makes + append characters; adding the two chars directly would
    // add their integer values.
    EXPECT_EQ(std::string() + s->GetRecordType() + s->GetRecordSubType(), "SR");
    EXPECT_EQ(s->GetDeclaredLength(), 512);
}

TEST(TaxpayerRecords, AnEmptySRecordIsItsLayoutOfZerosAndBlanks)
{
    zefSRecord record;
    // The widths are 2 for the type, 9 + 9, 6 + 6, 5 and four times 8, which makes 69; 443 blanks
    // bring it to 512.
    const std::string golden = "SR" + Zeros(9) + Zeros(9) + Zeros(6) + Zeros(6) + Zeros(5) + Zeros(8) + Zeros(8) +
                               Zeros(8) + Zeros(8) + Blanks(443);
    // Checks the expected text itself, so a miscounted width shows up here and not as a mismatch
    // with the record.
    ASSERT_EQ(golden.size(), 512u);
    EXPECT_EQ(Written([&](zosStream& out) { return record.Write(zpError(0), out, 0); }), golden);
}

TEST(TaxpayerRecords, FilledSAndPRecordsWriteTheirLayoutAndReadBack)
{
    zefPRecord p;
    // Hyphens are dropped when the value is set, not when it is written, as the getters below
    // show.
    p.SetTaxpayerField1(zpString("123-45-6789"));
    p.SetTaxpayerField2(zpString("987654321"));
    p.SetCommonField1(zpString("12"));
    p.SetCommonField2(zpString("3"));
    p.SetCommonField3(zpString("00001"));
    p.SetS1(zpString("100"));
    p.SetS2(zpString("2-0"));
    p.SetS3(zpString("30"));
    p.SetS4(zpString("4"));
    p.SetP5(zpString("55"));
    EXPECT_STREQ(p.GetTaxpayerField1().GetText(), "123456789");
    EXPECT_STREQ(p.GetS2().GetText(), "20");
    // P has one more eight-digit amount than S, so its data ends at 77 and the blank tail shrinks
    // to 435.
    const std::string golden = std::string("P ") + "123456789" + "987654321" + "000012" + "000003" + "00001" +
                               "00000100" + "00000020" + "00000030" + "00000004" + "00000055" + Blanks(435);
    ASSERT_EQ(golden.size(), 512u);
    const std::string bytes = Written([&](zosStream& out) { return p.Write(zpError(0), out, 0); });
    EXPECT_EQ(bytes, golden);

    zefPRecord back;
    EXPECT_EQ(ReadFrom(bytes, [&](zosStream& in) { return back.Read(zpError(0), in, 0); }), 0);
    EXPECT_STREQ(back.GetTaxpayerField1().GetText(), "123456789");
    EXPECT_STREQ(back.GetCommonField1().GetText(), "12");
    EXPECT_STREQ(back.GetS1().GetText(), "100");
    EXPECT_STREQ(back.GetP5().GetText(), "55");
    // A record cut short reads as an error.
    zefPRecord cut;
    // All the data fields lie in the first 77 bytes, so this cut falls in the blank tail: missing
    // filler alone must make the read fail.
    EXPECT_NE(ReadFrom(bytes.substr(0, 300), [&](zosStream& in) { return cut.Read(zpError(0), in, 0); }), 0);

    // A copy has every field.
    zefPRecord copy = p;
    // Comparing written bytes covers all the fields at once, including those without a getter
    // check above.
    EXPECT_EQ(Written([&](zosStream& out) { return copy.Write(zpError(0), out, 0); }), golden);
}

// Cut to nine digits a longer number would be another taxpayer's: every
// record that carries one refuses it and writes nothing (issue #233).
TEST(TaxpayerRecords, ATaxpayerNumberOfMoreThanNineDigitsIsRefused)
{
    zefSRecord s;
    zefPRecord p;
    zefRRecord r('T');
    zefWIRecord wi;
    // Base pointers to the locals above, not owned, so one loop drives all four record types.
    zefTaxpayerRecord* const records[] = {&s, &p, &r, &wi};
    for (zefTaxpayerRecord* record : records) {
        // Exactly one number is too long in each pass, so each field's check is tested alone. Both
        // are set every time because the record is reused. The hyphenated value still has ten
        // digits once its hyphens are gone.
        for (int field : {1, 2}) {
            record->SetTaxpayerField1(zpString(field == 1 ? "1234567890" : "123456789"));
            record->SetTaxpayerField2(zpString(field == 2 ? "123-45-67890" : "987654321"));
            Error_t_t code = 0;
            EXPECT_EQ(Written([&](zosStream& out) { return record->Write(zpError(0), out, 0); }, &code), "")
                << record->GetRecordType() << field;
            EXPECT_EQ(code, 107) << record->GetRecordType() << field;
        }
        // Nine digits are written as they are.
        record->SetTaxpayerField2(zpString("987654321"));
        const std::string written = Written([&](zosStream& out) { return record->Write(zpError(0), out, 0); });
        // Skips the two type characters and takes both nine-digit numbers.
        EXPECT_EQ(written.substr(2, 18), "123456789987654321") << record->GetRecordType();
    }
}

TEST(TaxpayerRecords, AReadThatFailsPartwayKeepsWhatItRead)
{
    zefSRecord record;
    // A value set beforehand shows whether the failing field is overwritten.
    record.SetCommonField2(zpString("77"));
    // The header stops inside its second common field.
    const std::string bytes = std::string("S ") + "111111111" + "222222222" + "000042" + "00";
    // The second common field needs six bytes but only two remain. Fields before it take the new
    // values, while it keeps the earlier "77".
    EXPECT_NE(ReadFrom(bytes, [&](zosStream& in) { return record.Read(zpError(0), in, 0); }), 0);
    EXPECT_EQ(record.GetRecordType(), 'S');
    EXPECT_STREQ(record.GetTaxpayerField2().GetText(), "222222222");
    EXPECT_STREQ(record.GetCommonField1().GetText(), "42");
    EXPECT_STREQ(record.GetCommonField2().GetText(), "77");
}

}  // namespace
