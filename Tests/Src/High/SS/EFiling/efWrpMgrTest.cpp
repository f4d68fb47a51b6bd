// The wrapper manager: the process-wide width its kind sets, the counts
// record and the order in which a wrapper is written, the kind-5 entity key
// and machine identifier, and the escaping of wrapper text.
#include "Src/High/SS/EFiling/efWrpMgr.h"

#include "Src/High/SS/EFConv/efConv.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efBnkR.h"
#include "Src/High/SS/EFiling/efTrnInf.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

// Writes one record naming itself, without its data when asked.
class NamedTransaction : public zefTransactionInfo {
public:
    // The name is held as a std::string, so a caller can pass a literal such as "T1" and Write can
    // join to it without caring about the pointer's lifetime.
    explicit NamedTransaction(const char* name) : zefTransactionInfo(1, 0), mName(name) {}
    zpError Write(zpError, zosStream& out) override
    {
        // A non-zero omit flag drops "|data" but keeps the name and the "[]\r\n" terminator. "T1"
        // therefore gives "T1|data[]\r\n" or "T1[]\r\n", and a missing flag shows up as a plain
        // text difference.
        const std::string text = mName + (GetOmitData() != 0 ? "" : "|data") + "[]\r\n";
        return out.RawWrite(text.data(), uint32_t(text.size()));
    }
    std::string mName;
};

// Runs one of the manager's two write methods into a memory stream and returns the bytes as text.
// Failures are reported with EXPECT because the function returns a value, and gtest's ASSERT
// macros work only in functions returning void.
std::string Written(zefWrapperMgr& manager, bool withoutPayload = false)
{
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    if (withoutPayload)
        manager.WriteWrapperWithoutPayload(err, out);
    else
        manager.WriteWrapper(err, out);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // The result is read from the stream's target buffer, so the stream is flushed first.
    // Otherwise the end of the wrapper could still be held back in the stream.
    out.Flush();
    // The length is passed along with the pointer because the target is a byte buffer, not a
    // string with a terminating zero to rely on.
    return std::string(reinterpret_cast<const char*>(out.GetTarget()->GetData()), out.GetTarget()->GetLength());
}

TEST(WrapperManager, TheLatestKindSetsTheTaxReturnWidth)
{
    // The constructor takes the second ID before the first: "B" comes back from GetSecondID and
    // "A" from GetFirstID. Each manager built in these tests uses this argument order.
    zefWrapperMgr shortKind(10, zpString("B"), zpString("A"), nullptr, 0);
    EXPECT_EQ(zefWrapperMgr::GetTaxReturnNameLimit(), 33);
    // Building this manager replaces the static width, 33 becoming 128, although shortKind is
    // still alive. The kind itself stays with each object, so shortKind still answers 10
    // afterwards. Code that depends on the width has to run before another manager is made.
    zefWrapperMgr longKind(5, zpString("B"), zpString("A"), nullptr, 0);
    EXPECT_EQ(zefWrapperMgr::GetTaxReturnNameLimit(), 128);
    EXPECT_EQ(shortKind.GetKind(), 10u);
    EXPECT_EQ(std::string(longKind.GetFirstID().GetText()), "A");
    EXPECT_EQ(std::string(longKind.GetSecondID().GetText()), "B");
}

TEST(WrapperManager, NoTransactionsGiveTheCountsRecordAndOneEmptyRecord)
{
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    // The fourth field of the counts record is the number of transactions and the fifth the length
    // of the header record. Both are 0 here, and the empty record still follows, so a reader finds
    // two terminators even with nothing to send.
    EXPECT_EQ(Written(manager), "||1|0|0|0[]\r\n[]\r\n");
}

TEST(WrapperManager, TransactionsFollowInOrderAndCanLeaveTheirDataOut)
{
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    // The transactions are made with new and handed over; the test keeps no pointer and deletes
    // nothing itself.
    ASSERT_TRUE(manager.AddTransaction(err, new NamedTransaction("T1")).IsOK());
    ASSERT_TRUE(manager.AddTransaction(err, new NamedTransaction("T2")).IsOK());
    // A null transaction is refused with error 3 and is not counted: the counts record checked
    // next still says 2.
    EXPECT_EQ(manager.AddTransaction(err, nullptr).GetCode(), 3);
    EXPECT_EQ(Written(manager), "||1|2|0|0[]\r\n[]\r\nT1|data[]\r\nT2|data[]\r\n");
    // Leaving the data out changes neither the count nor the order of the records. The same
    // manager is written twice, so this also shows that the first write used nothing up.
    EXPECT_EQ(Written(manager, true), "||1|2|0|0[]\r\n[]\r\nT1[]\r\nT2[]\r\n");
    // WriteWrapperWithoutPayload works by setting the omit flag on the transactions. If it did not
    // put the flag back, a later full write of the same manager would lose its data too.
    EXPECT_EQ(manager.GetTransactionAt(0)->GetOmitData(), 0) << "the flags are set back";
}

TEST(WrapperManager, EscapingKeepsTextsApartFromTheSeparators)
{
    // "%" is escaped as well as "|", so that a text which already contains "%7C" stays different
    // from an escaped bar: it becomes "%257C". In "%|" the percent sign brought in by "%7C" is not
    // escaped a second time, giving "%25%7C" and not "%25%257C".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"%|", "%25%7C"}, {"%7C", "%257C"}, {"plain", "plain"}, {"", ""}, {"a|b|", "a%7Cb%7C"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(zefWrapperMgr::EscapeWrapperText(zpString(c.in)).GetText()), c.out) << c.in;
}

// A federal form set with the application and e-file header forms.
class MachineIdTest : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        // The value 65536 is 0x10000, the flag bit that the later fixtures write in hexadecimal
        // for their federal form set. FAPPDATA supplies the application name and FEFHDSUM the four
        // texts from which the key and the machine identifier are made.
        Write("mid.tpl",
              fvtest::Template(HeaderHome(1, "FED", 1, "", "flags=\"65536\"") +
                               FormHome(2, "FAPPDATA", "FED", 1, 1, eftest::TextFields({"APPID"}), "copyType=\"1\"") +
                               FormHome(3, "FEFHDSUM", "FED", 2, 1,
                                        eftest::TextFields({"ENTKEY", "ENTKEYVE", "DEVICEID", "VISITRID"}),
                                        "copyType=\"1\"")));
        // The template file has to be written before the entity is opened, because the lookup of
        // "FED" just below goes through the form-set templates that the open entity knows.
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // Constructing the form set with the entity is enough to attach it: the manager is later
        // given the entity alone and still finds these values. The pointer is kept so that Put can
        // load fields into the set.
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // Stores one text through a loader made for this call. The ASSERT leaves Put itself and not
    // the calling test, so after a failed load the test goes on with the field unset.
    void Put(const char* form, const char* field, const std::string& text)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text.c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The kind and machine id after the preparation; the request's key text.
    struct Outcome {
        uint32_t kind;
        std::string machine;
        std::string key;
    };
    // Loads the five fields, runs the preparation on a fresh kind-5 manager with one request, and
    // returns what changed. Each call overwrites the same fields, so one test can call it several
    // times without an earlier case leaking into the next.
    Outcome Prepare(const std::string& application, const std::string& device, const std::string& visitor)
    {
        Put("FAPPDATA", "APPID", application);
        Put("FEFHDSUM", "ENTKEY", "K1");
        Put("FEFHDSUM", "ENTKEYVE", "3");
        Put("FEFHDSUM", "DEVICEID", device);
        Put("FEFHDSUM", "VISITRID", visitor);
        zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
        zefWrapperMgr::RequestList requests(true);
        // One request is needed to see the key, since the preparation leaves it in the request's
        // mTexts8[1] and not in the manager.
        requests.Add(new zefWrapperRequest());
        manager.PrepareEntityKeyAndMachineId(mEntity.get(), requests);
        // The texts are copied into std::string members here, while the manager and the request
        // still exist. DeleteAll on the next line would leave a pointer taken from the request
        // dangling.
        Outcome out{manager.GetKind(), manager.GetMachineId().GetText(), requests.GetAt(0)->mTexts8[1].GetText()};
        requests.DeleteAll();
        return out;
    }
    zccValueFormSet* mSet = nullptr;
};

TEST_F(MachineIdTest, TheEntityKeyAndTheMachineIdOfTheTaxPrepApplication)
{
    const Outcome made = Prepare("TAXPREP", "SHOPPER2_A1_b", "V9");
    // The kind moves from 5 to 20 once the application is recognised. The machine identifier is
    // the visitor, a colon and the device; the key joins ENTKEY and ENTKEYVE as
    // "entityKey=K1&version=3".
    EXPECT_EQ(made.kind, 20u);
    EXPECT_EQ(made.machine, "V9:SHOPPER2_A1_b");
    EXPECT_EQ(made.key, "entityKey=K1&version=3");
}

TEST_F(MachineIdTest, OtherApplicationsAndOddIdsAreNotTaken)
{
    // The application name is compared with regard to case, so "TaxPrep" leaves the kind at 5 and
    // both texts empty, although the device and visitor would have been accepted.
    const Outcome otherCase = Prepare("TaxPrep", "SHOPPER2_A1", "V9");
    EXPECT_EQ(otherCase.kind, 5u);
    EXPECT_EQ(otherCase.machine, "");
    EXPECT_EQ(otherCase.key, "");
    // A hyphen makes the device identifier unacceptable, while letters, digits and underscores
    // passed in "SHOPPER2_A1_b". The visitor is kept and the device alone is replaced by its
    // fallback text.
    EXPECT_EQ(Prepare("TAXPREP", "SHOPPER2_A-1", "V9").machine, "V9:UnknownDeviceId");
    // SHOPPER2_ has to stand at the very start of the device identifier; one extra character in
    // front of it is enough for the fallback.
    EXPECT_EQ(Prepare("TAXPREP", "XSHOPPER2_A", "V9").machine, "V9:UnknownDeviceId");
    // An empty visitor gives "UnknownVistorId" and keeps the device. A 300-character visitor gives
    // "UnknownVisitorId" and drops the device as well. The two fallback texts are spelled
    // differently and are compared exactly, so they cannot be merged into one constant without
    // changing the output.
    EXPECT_EQ(Prepare("TAXPREP", "SHOPPER2_A", "").machine, "UnknownVistorId:SHOPPER2_A");
    EXPECT_EQ(Prepare("TAXPREP", "SHOPPER2_A", std::string(300, 'v')).machine, "UnknownVisitorId:UnknownDeviceId");
}

TEST_F(MachineIdTest, OtherKindsAreLeftAlone)
{
    // The application name is the one that is accepted for kind 5, so that the kind alone can
    // explain why nothing is changed here.
    Put("FAPPDATA", "APPID", "TAXPREP");
    Put("FEFHDSUM", "ENTKEY", "K1");
    zefWrapperMgr manager(10, zpString("B"), zpString("A"), nullptr, 0);
    zefWrapperMgr::RequestList requests(true);
    manager.PrepareEntityKeyAndMachineId(mEntity.get(), requests);
    EXPECT_EQ(manager.GetKind(), 10u);
    EXPECT_TRUE(manager.GetMachineId().IsEmpty());
}

// ---- the customer-information header ----

// The fields of a record, split at "|" after its terminator is taken off.
std::vector<std::string> Fields(const zpString& record)
{
    // Splits without dropping empty fields: "a||b" followed by the terminator gives "a", "" and
    // "b". A record with 26 bars thus gives 27 fields, and an index into the result is the
    // position in the record.
    std::string text(record.GetText(), record.GetLength());
    EXPECT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), "[]\r\n");
    text.resize(text.size() - 4);
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t bar = text.find('|', from);
        // After the last bar there is no further one to stop at, so the rest of the text is taken
        // whole, even when it is empty.
        out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            return out;
        from = bar + 1;
    }
}

TEST(CustomerInfoHeader, FromAHeaderObject)
{
    zefCustomerInfoHeader header;
    // Every field is given its own number as text, so a value found in the record tells which
    // field it came from: "h7" can come from field 7 alone.
    for (uint16_t k = 0; k < zefCustomerInfoHeader::kFieldCount; ++k)
        header.SetField(k, zpString(("h" + std::to_string(k)).c_str()));
    // Field 0 drops everything but digits when it is set, turning "12-34|56" into "123456". The
    // bar inside it therefore cannot shift the fields that follow.
    header.SetField(0, zpString("12-34|56"));
    // Longer than the limit of field 11, so that the cut to 320 characters can be seen at position
    // 16.
    header.SetField(11, zpString(std::string(400, 'm').c_str()));
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    ASSERT_TRUE(manager.WriteCustomerInfoHeader(err, header).IsOK());
    std::vector<std::string> fields = Fields(manager.GetHeaderRecord());
    // Field k of the header object goes to position 5 + k, after five leading fields: field 7 is
    // at 12 and field 20 at 25. Position 26, where field 21 would go, is present but empty, which
    // keeps the record at 27 fields.
    ASSERT_EQ(fields.size(), 27u);
    EXPECT_EQ(fields[0], "OVT_V12.01");
    EXPECT_EQ(fields[1], "5");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[5], "123456") << "field 0 keeps its digits";
    EXPECT_EQ(fields[16], std::string(320, 'm'));
    EXPECT_EQ(fields[12], "h7");
    EXPECT_EQ(fields[25], "h20");
    EXPECT_EQ(fields[26], "") << "field 21 is never written";

    // Kind 12 writes the same header in a narrower form. Position 2 holds "00001" where kind 5
    // leaves it empty, field 6 still reaches position 11 and field 11 position 16, but positions
    // 12 and 17 to 25 are blank. The number of fields stays 27, so positions do not move between
    // the kinds.
    zefWrapperMgr shortKind(12, zpString("B"), zpString("A"), nullptr, 0);
    ASSERT_TRUE(shortKind.WriteCustomerInfoHeader(err, header).IsOK());
    fields = Fields(shortKind.GetHeaderRecord());
    ASSERT_EQ(fields.size(), 27u);
    EXPECT_EQ(fields[2], "00001");
    EXPECT_EQ(fields[11], "h6");
    EXPECT_EQ(fields[12], "");
    EXPECT_EQ(fields[16], std::string(320, 'm'));
    for (size_t p = 17; p <= 25; ++p)
        EXPECT_EQ(fields[p], "") << p;
    // The counts record gives the header's length without its terminator.
    ASSERT_TRUE(shortKind.BuildCountsRecord(err).IsOK());
    // Four is the length of the terminator "[]\r\n". The transaction count before it is still 0,
    // so writing a header record does not count as adding a transaction.
    EXPECT_EQ(std::string(shortKind.GetCountsRecord().GetText()),
              "||1|0|" + std::to_string(shortKind.GetHeaderRecord().GetLength() - 4) + "|0[]\r\n");
}

TEST(CustomerInfoHeader, EachNamedPairIsItsFieldAndWritesAtItsPosition)
{
    // Two member-function pointers, which let one loop run the same checks over all the named
    // getters and setters.
    struct Pair {
        const zpString& (zefCustomerInfoHeader::*get)() const;
        void (zefCustomerInfoHeader::*set)(const zpString&);
    };
    // Row k must hold the accessors of field k, because the loop uses the row number both for
    // GetField and for the expected position 5 + k. A swapped row would look like a faulty
    // accessor.
    const Pair pairs[zefCustomerInfoHeader::kFieldCount] = {
        {&zefCustomerInfoHeader::GetHeaderField0, &zefCustomerInfoHeader::SetHeaderField0},
        {&zefCustomerInfoHeader::GetHeaderField1, &zefCustomerInfoHeader::SetHeaderField1},
        {&zefCustomerInfoHeader::GetHeaderField2, &zefCustomerInfoHeader::SetHeaderField2},
        {&zefCustomerInfoHeader::GetHeaderField3, &zefCustomerInfoHeader::SetHeaderField3},
        {&zefCustomerInfoHeader::GetHeaderField4, &zefCustomerInfoHeader::SetHeaderField4},
        {&zefCustomerInfoHeader::GetHeaderField5, &zefCustomerInfoHeader::SetHeaderField5},
        {&zefCustomerInfoHeader::GetHeaderField6, &zefCustomerInfoHeader::SetHeaderField6},
        {&zefCustomerInfoHeader::GetHeaderField7, &zefCustomerInfoHeader::SetHeaderField7},
        {&zefCustomerInfoHeader::GetHeaderField8, &zefCustomerInfoHeader::SetHeaderField8},
        {&zefCustomerInfoHeader::GetHeaderField9, &zefCustomerInfoHeader::SetHeaderField9},
        {&zefCustomerInfoHeader::GetHeaderField10, &zefCustomerInfoHeader::SetHeaderField10},
        {&zefCustomerInfoHeader::GetHeaderField11, &zefCustomerInfoHeader::SetHeaderField11},
        {&zefCustomerInfoHeader::GetHeaderField12, &zefCustomerInfoHeader::SetHeaderField12},
        {&zefCustomerInfoHeader::GetHeaderField13, &zefCustomerInfoHeader::SetHeaderField13},
        {&zefCustomerInfoHeader::GetHeaderField14, &zefCustomerInfoHeader::SetHeaderField14},
        {&zefCustomerInfoHeader::GetHeaderField15, &zefCustomerInfoHeader::SetHeaderField15},
        {&zefCustomerInfoHeader::GetHeaderField16, &zefCustomerInfoHeader::SetHeaderField16},
        {&zefCustomerInfoHeader::GetHeaderField17, &zefCustomerInfoHeader::SetHeaderField17},
        {&zefCustomerInfoHeader::GetHeaderField18, &zefCustomerInfoHeader::SetHeaderField18},
        {&zefCustomerInfoHeader::GetHeaderField19, &zefCustomerInfoHeader::SetHeaderField19},
        {&zefCustomerInfoHeader::GetHeaderField20, &zefCustomerInfoHeader::SetHeaderField20},
        {&zefCustomerInfoHeader::GetHeaderField21, &zefCustomerInfoHeader::SetHeaderField21},
    };
    for (uint16_t k = 0; k < zefCustomerInfoHeader::kFieldCount; ++k) {
        SCOPED_TRACE(k);
        // A new header for each turn, so that the field just set is the only one that can be
        // non-empty.
        zefCustomerInfoHeader header;
        // Two characters fit every limit; fields 0, 8 and 9 keep their digits only.
        (header.*pairs[k].set)(zpString("7-"));
        // The hyphen makes the digit filter visible: fields 0, 8 and 9 store "7" where the others
        // store "7-".
        const std::string stored = k == 0 || k == 8 || k == 9 ? "7" : "7-";
        EXPECT_EQ(std::string((header.*pairs[k].get)().GetText()), stored);
        // Looking at every field, and not just field k, catches a setter that writes to its
        // neighbour even when the matching getter reads from the same wrong place.
        for (uint16_t other = 0; other < zefCustomerInfoHeader::kFieldCount; ++other)
            EXPECT_EQ(header.GetField(other).IsEmpty(), other != k) << other;
        zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
        zpError err(0);
        ASSERT_TRUE(manager.WriteCustomerInfoHeader(err, header).IsOK());
        const std::vector<std::string> fields = Fields(manager.GetHeaderRecord());
        ASSERT_EQ(fields.size(), 27u);
        // For k = 8 the text "7" is expected at position 13 and nowhere else from 5 on. For k = 21
        // all of these positions are empty, although the getter has just returned the value.
        for (size_t p = 5; p < 27; ++p)
            EXPECT_EQ(fields[p], k < 21 && p == size_t(5 + k) ? stored : "") << p;
    }
}

// Opens up the machine identifier of the manager, which the tests outside the class cannot set.
// The inherited constructors keep it usable exactly like the manager itself.
class HeaderManager : public zefWrapperMgr {
public:
    using zefWrapperMgr::zefWrapperMgr;
    // Sets the identifier directly, so that a header test needs neither the application fields nor
    // the preparation that normally produces it.
    void SetMachineId(const char* text) { mMachineId = zpString(text); }
};

class HeaderFromFormSet : public fvtest::EntityFixture {
protected:
    // FED with the form HDR of fields H0..H21, its header list naming the first count of them.
    void Open(int count)
    {
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        std::vector<std::string> names;
        // List 4161 names the fields that make up the customer header; the place of an address in
        // the list decides its place in the record.
        std::string list = R"(<addressList id="4161">)";
        // The form gets 22 fields whatever the count; the count shortens the list alone. A short
        // list can then be told apart from a form that lacks the field.
        for (int i = 0; i < 22; ++i) {
            names.push_back("H" + std::to_string(i));
            if (i < count)
                list += R"(<address form="HDR" field="H)" + std::to_string(i) + R"("/>)";
        }
        list += "</addressList>";
        std::string fields = R"(<fields id="1900">)";
        for (const std::string& name : names)
            fields += "<field id=\"" + name + "\" kind=\"7\"/>";
        fields += "</fields>";
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        Write("hdr.tpl", fvtest::Template(HeaderHome(1, "FED", 1, list, "flags=\"65536\"") +
                                          FormHome(2, "HDR", "FED", 1, 1, fields, "copyType=\"1\"")));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zccValueLoader loader(mSet);
        // Fields beyond the count are filled too. When "v21" is missing from the record, the
        // reason is therefore the list and not an empty value.
        for (int i = 0; i < 22; ++i)
            loader.SetFieldText(err, zctFormID("HDR"), zctFormID(names[size_t(i)].c_str()),
                                zpString(("v" + std::to_string(i)).c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    zccValueFormSet* mSet = nullptr;
};

TEST_F(HeaderFromFormSet, TheListNamesEveryField)
{
    Open(22);
    HeaderManager manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    ASSERT_TRUE(manager.WriteCustomerInfoHeaderFromFormSet(err, mEntity.get(), zpString("FED")).IsOK())
        << fvtest::ErrorText(err);
    std::vector<std::string> fields = Fields(manager.GetHeaderRecord());
    ASSERT_EQ(fields.size(), 27u);
    // Entry i of the list is written at position 5 + i, as for a header object. Entry 21 differs:
    // it is written here when the list names it, while the header object leaves position 26 empty.
    EXPECT_EQ(fields[5], "v0");
    EXPECT_EQ(fields[19], "v14");
    EXPECT_EQ(fields[20], "v15");
    EXPECT_EQ(fields[26], "v21");
    // A machine identifier takes positions 19 and 20; a preset text position 5.
    manager.SetMachineId("V|1:SHOPPER2_%");
    // The preset text replaces the list's own "v0" at position 5, and the identifier and a "1"
    // replace "v14" and "v15". The identifier is escaped on the way, so its bar becomes "%7C" and
    // its percent sign "%25", and the record still splits correctly.
    manager.SetPresetHeaderField(zpString("PRESET"));
    ASSERT_TRUE(manager.WriteCustomerInfoHeaderFromFormSet(err, mEntity.get(), zpString("FED")).IsOK());
    fields = Fields(manager.GetHeaderRecord());
    EXPECT_EQ(fields[5], "PRESET");
    EXPECT_EQ(fields[19], "V%7C1:SHOPPER2_%25");
    EXPECT_EQ(fields[20], "1");
    const zpError missing = manager.WriteCustomerInfoHeaderFromFormSet(err, mEntity.get(), zpString("NONE"));
    EXPECT_TRUE(missing.IsError()) << "the lookup's error (no stored directory here)";
}

TEST_F(HeaderFromFormSet, AShortListEndsAfterItsLastField)
{
    // With 21 entries the record has 5 + 21 = 26 fields and stops after "v20". It is not filled up
    // to 27, so a reader cannot count on position 26 being there.
    Open(21);
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    ASSERT_TRUE(manager.WriteCustomerInfoHeaderFromFormSet(err, mEntity.get(), zpString("FED")).IsOK());
    const std::vector<std::string> fields = Fields(manager.GetHeaderRecord());
    ASSERT_EQ(fields.size(), 26u);
    EXPECT_EQ(fields[25], "v20");
}

// ---- the tax-return record ----

class TaxReturnRecord : public fvtest::EntityFixture {
protected:
    // FED (federal, flags as given) with the form RET of fields R0..R37 named by its return list.
    void Open(uint32_t flags, const std::string& headerBlocks = "")
    {
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        // List 4162 names the fields of the tax-return record, in the order of its entries. The
        // extra header blocks are put after it in the same form-set header, which lets a test add
        // extension information or named addresses.
        std::string list = R"(<addressList id="4162">)";
        std::string fields = R"(<fields id="1900">)";
        for (int i = 0; i < 38; ++i) {
            list += R"(<address form="RET" field="R)" + std::to_string(i) + R"("/>)";
            fields += "<field id=\"R" + std::to_string(i) + "\" kind=\"7\"/>";
        }
        list += "</addressList>";
        fields += "</fields>";
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        Write("ret.tpl", fvtest::Template(HeaderHome(1, "FED", 1, list + headerBlocks,
                                                     "flags=\"" + std::to_string(flags) + "\"") +
                                          FormHome(2, "RET", "FED", 1, 1, fields, "copyType=\"1\"")));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zccValueLoader loader(mSet);
        // Starts at 1, so R0 stays empty. The tests give R0 a meaning of their own: the text
        // before the UUID, the check mark for listing documents, or the linked ID of a payment.
        for (int i = 1; i < 38; ++i)
            loader.SetFieldText(err, zctFormID("RET"), zctFormID(("R" + std::to_string(i)).c_str()),
                                zpString(("v" + std::to_string(i)).c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    void Put(const char* field, const std::string& text)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldText(err, zctFormID("RET"), zctFormID(field), zpString(text.c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The record's fields as handed to the transaction record.
    std::vector<std::string> Record(zefWrapperRequest& request, uint32_t kind = 1)
    {
        // The manager is made inside the call, so the width its kind sets is the one in force when
        // this record is written.
        zefWrapperMgr manager(kind, zpString("SECOND"), zpString("FIRST"), nullptr, 0);
        zefTaxReturnTransactionInfo transaction(1, 0);
        zpError err(0);
        EXPECT_TRUE(manager.WriteTaxReturnRecord(err, mEntity.get(), request, transaction, nullptr).IsOK())
            << fvtest::ErrorText(err);
        // Without a wrapper an empty list is returned. The callers check for 43 fields with ASSERT
        // before they index into the list, so such a case stops the test there.
        if (transaction.GetWrapperCount() == 0)
            return {};
        std::string text(transaction.GetWrapper(0)->GetRecord().GetText(),
                         transaction.GetWrapper(0)->GetRecord().GetLength());
        // The record kept in the wrapper has no terminator yet. One is added so that Fields, which
        // expects and removes it, can be used for this record as well.
        return Fields(zpString((text + "[]\r\n").c_str()));
    }
    // A record that fails: its error; nothing reaches the transaction record.
    zpError RefusedRecord(zefWrapperRequest& request)
    {
        zefWrapperMgr manager(1, zpString("SECOND"), zpString("FIRST"), nullptr, 0);
        zefTaxReturnTransactionInfo transaction(1, 0);
        zpError err(0);
        // The failure is checked on the returned status, while the callers look at err.
        // WriteTaxReturnRecord reports the same failure in both, and the code and text are read
        // from err.
        EXPECT_TRUE(manager.WriteTaxReturnRecord(err, mEntity.get(), request, transaction, nullptr).IsError());
        EXPECT_EQ(transaction.GetWrapperCount(), 0u);
        return err;
    }
    // The smallest request that gives a normal record. Class 21 has no fixed values of its own, so
    // the positions show the list's fields; tests for 22 and 322 change the class afterwards.
    static void Fill(zefWrapperRequest& request)
    {
        request.mName = zpString("FED");
        request.mSecondName = zpString("FED");
        request.mClassID = 21;
    }
    zccValueFormSet* mSet = nullptr;
};

TEST_F(TaxReturnRecord, ThirtyEightEntriesWithoutEntry36)
{
    Open(0x10000);
    zefWrapperRequest request;
    Fill(request);
    request.mTexts8[1] = zpString("entityKey=K");
    const std::vector<std::string> fields = Record(request);
    // Five leading fields, 37 of the 38 entries and the document list make 43. Entries 0 to 35 are
    // at position 5 + i, entry 36 is left out, and so entry 37 moves up to position 41.
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[0], "FIRST");
    EXPECT_EQ(fields[1], "SECOND");
    EXPECT_EQ(fields[2], "FED");
    // A request that brings no version still gets "1" here, while the entity key from mTexts8[1]
    // goes to position 4.
    EXPECT_EQ(fields[3], "1") << "no version";
    EXPECT_EQ(fields[4], "entityKey=K");
    EXPECT_EQ(fields[6], "v1");
    EXPECT_EQ(fields[40], "v35");
    EXPECT_EQ(fields[41], "v37");
    EXPECT_EQ(fields[42], "") << "no document list";
    // Writing the record also changes the request: the values of entries 1 and 3 are left in
    // mTexts13[2] and mTexts13[4]. A request that has been written once is therefore no longer as
    // it was filled.
    EXPECT_EQ(std::string(request.mTexts13[2].GetText()), "v1");
    EXPECT_EQ(std::string(request.mTexts13[4].GetText()), "v3");
}

TEST_F(TaxReturnRecord, ClassTwentyTwoWritesItsFixedValues)
{
    Open(0x10000);
    zefWrapperRequest request;
    Fill(request);
    request.mClassID = 22;
    const std::vector<std::string> fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    // Class 22 overrides single positions whatever the form holds: "4" in place of "v12", "0" in
    // place of "v5" and an empty text in place of "v7". Position 20 shows that its neighbours
    // still come from the list.
    EXPECT_EQ(fields[17], "4");
    EXPECT_EQ(fields[10], "0");
    EXPECT_EQ(fields[12], "");
    EXPECT_EQ(fields[20], "v15") << "not a fixed position";
}

TEST_F(TaxReturnRecord, LimitsAndTheUUID)
{
    Open(0x10000);
    // Entry 7 is written at position 12, which takes 11 characters; the twelfth letter is cut off
    // and no error is raised.
    Put("R7", "ABCDEFGHIJKL");
    zefWrapperRequest request;
    Fill(request);
    request.mTexts15[1] = zpString("u-1");
    const std::vector<std::string> fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[12], "ABCDEFGHIJK");
    // R0 is empty at this point, so the UUID stands alone at position 5. Once R0 has a value the
    // two are joined with "&", and an empty R0 must not leave a leading "&" behind.
    EXPECT_EQ(fields[5], "UUID=u-1");
    Put("R0", "X");
    EXPECT_EQ(Record(request)[5], "X&UUID=u-1");
    // The width of position 4 follows the latest manager's kind.
    request.mTexts8[1] = zpString(std::string(40, 'k').c_str());
    // The 40-character text is cut to 33 under kind 10 and fits under kind 5, whose width is 128.
    // The second call gets all 40 back, so the cut is made in the record and not in the request's
    // own text.
    EXPECT_EQ(Record(request, 10)[4].size(), 33u);
    EXPECT_EQ(Record(request, 5)[4].size(), 40u);
}

TEST_F(TaxReturnRecord, AStateOnlyReturnTakesPosition37FromItsExtensionInformation)
{
    // Entry 0 makes the information present; entry 17 names the state-only field (R10 holds "v10").
    Open(0x10000, R"(<efAddressList id="4258"><address entry="0" form="RET" field="R1"/>
                     <address entry="17" form="RET" field="R10"/></efAddressList>)");
    zefWrapperRequest request;
    Fill(request);
    // Class 322 is the state-only return. It shares the fixed values "4" and "0" with class 22,
    // but position 37, normally entry 32, is taken from the extension information.
    request.mClassID = 322;
    std::vector<std::string> fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[37], "v10") << "entry 32 gives way to the extension field";
    EXPECT_EQ(fields[17], "4");
    EXPECT_EQ(fields[10], "0");
    EXPECT_EQ(fields[20], "v15") << "not a fixed position";
    // An empty extension field sets nothing: the list's own field stands.
    Put("R10", "");
    fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[37], "v32");
    // Starts as true so that the call has to clear it. For position 37 with an empty extension
    // field the answer is "not set" without an error, which makes the caller keep the list's
    // value.
    bool set = true;
    zpString value("kept");
    EXPECT_TRUE(zefWrapperMgr::GetStateOnlyFieldValue(mSet, 322, 37, set, value).IsOK());
    EXPECT_FALSE(set);
    // A fixed position needs no field: position 17 is set to "4" from the class alone.
    EXPECT_TRUE(zefWrapperMgr::GetStateOnlyFieldValue(mSet, 322, 17, set, value).IsOK());
    EXPECT_TRUE(set);
    EXPECT_EQ(std::string(value.GetText()), "4");
}

TEST_F(TaxReturnRecord, AStateOnlyReturnWithoutExtensionInformationIs181)
{
    Open(0x10000);
    zefWrapperRequest request;
    Fill(request);
    request.mClassID = 322;
    // The template has no extension list, so position 37 cannot be decided and the whole record
    // fails with 181. The message names the form set, and the transaction is left without a
    // wrapper.
    const zpError err = RefusedRecord(request);
    EXPECT_EQ(err.GetCode(), 181);
    EXPECT_NE(fvtest::ErrorText(err).find("FED"), std::string::npos) << fvtest::ErrorText(err);
    // Other positions do not need it.
    bool set = false;
    zpString value;
    // Position 10 has a fixed value for this class, so the missing extension information does not
    // matter for it.
    EXPECT_TRUE(zefWrapperMgr::GetStateOnlyFieldValue(mSet, 322, 10, set, value).IsOK());
    EXPECT_TRUE(set);
}

TEST_F(TaxReturnRecord, AReturnMarkedPaidWithListsItsDocuments)
{
    // XML e-filing chosen by the check box (bits 22 and 25): only a marked box lists the documents.
    Open(0x10000 | (1u << 22) | (1u << 25), R"(<efAddress id="2199" form="RET" field="R0"/>)");
    const std::string path = mFolder + "/data.bin";
    // The temporary stream is destroyed at the end of this statement, which closes the file. Its
    // 700 bytes are therefore on disk before the record asks for the length.
    std::ofstream(path, std::ios::binary) << std::string(700, 'd');
    zefWrapperRequest request;
    Fill(request);
    request.mText4 = zpString(path.c_str());
    std::vector<std::string> fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[42], "") << "not marked";
    // A lower-case "x" counts as a mark, and the document list appears with the length of the data
    // file. The "Y" tried further down does not count, so a non-empty box is not enough.
    Put("R0", "x");
    EXPECT_TRUE(zefIsReturnPaidWithMarked(mSet));
    fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[42], "/xml/submission.xml:700");
    Put("R0", "Y");
    EXPECT_FALSE(zefIsReturnPaidWithMarked(mSet));
    // A null form set is answered with false, so the function can be called without checking the
    // pointer first.
    EXPECT_FALSE(zefIsReturnPaidWithMarked(nullptr));
}

// The payment link's two fields, named in the template.
const char kPaymentLinkNames[] =
    R"(<namedAddresses id="4195"><address form="RET" field="R30" name="0XMLPAYMENT_FILINGPERIOD"/>
       <address form="RET" field="R0" name="0XMLPAYMENT_LINKEDID"/></namedAddresses>)";

TEST_F(TaxReturnRecord, APaymentLinkFillsPositionsEightAndNine)
{
    // The template spells the names in capitals with a leading "0", while they are asked for
    // without it and in mixed case, as "XMLPayment_LinkedID". The lookup has to bridge both
    // differences.
    Open(0x10000, kPaymentLinkNames);
    Put("R30", "2026Q3");
    Put("R0", "L07");
    zefWrapperRequest request;
    Fill(request);
    request.mTexts13[1] = zpString("sec");
    std::vector<std::string> fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    // With the link off, position 8 holds the list's entry 3, and position 9 holds the request's
    // second payment text in place of entry 4.
    EXPECT_EQ(fields[8], "v3");
    EXPECT_EQ(fields[9], "sec");
    // Switches the payment link on. Both positions then come from the named addresses, R30 and R0,
    // ahead of the list's fields and of "sec".
    request.mWord9 = 1;
    fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[8], "2026Q3");
    EXPECT_EQ(fields[9], "L07") << "the link wins over the second payment text";
    // A linked field without a value is written empty.
    Put("R0", "");
    // An empty linked field still wins over "sec": position 9 is left empty and does not fall back
    // to the request's text.
    EXPECT_EQ(Record(request)[9], "");
}

TEST_F(TaxReturnRecord, AnUnresolvedPaymentLinkEndsTheRecord)
{
    Open(0x10000);
    zefWrapperRequest request;
    Fill(request);
    // The link is asked for, but this template names no payment fields. The record then fails as a
    // whole, and the message holds the name that could not be resolved, so that the missing
    // template entry can be found.
    request.mWord9 = 1;
    zpError err = RefusedRecord(request);
    EXPECT_NE(fvtest::ErrorText(err).find("XMLPayment_FilingPeriod"), std::string::npos);
    zpString value;
    EXPECT_EQ(zefWrapperMgr::GetPaymentLinkValue(err, mSet, 7, value).GetCode(), 202);
}

TEST_F(TaxReturnRecord, ValuesByAddressText)
{
    Open(0x10000, kPaymentLinkNames);
    Put("R0", "named");
    // Error and found are kept apart because there are three outcomes: a value, no value with an
    // error, and no value without an error. The table covers the first two, and the empty R0 after
    // the loop covers the third.
    struct Case {
        const char* text;
        bool error;
        bool found;
        const char* value;
    } cases[] = {
        {"RET.R5", false, true, "v5"},
        {"XMLPayment_LinkedID", false, true, "named"},
        {"xmlpayment_filingperiod", false, true, "v30"},
        {"RET.R5[2]", true, false, ""},   // no table field
        {"RET.NOPE", true, false, ""},
        {"NOFORM.R1", true, false, ""},
        {"NoSuchName", true, false, ""},
        {"", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Error and value are new for each case, so a failed address cannot colour the one after
        // it.
        zpError err(0);
        zccValue value;
        const bool found = mSet->GetValueByAddressText(err, c.text, value);
        EXPECT_EQ(err.IsError(), c.error) << fvtest::ErrorText(err);
        EXPECT_EQ(found, c.found);
        zpString text;
        zpError read(0);
        // The value is read even when nothing was found; it then has to give an empty text, which
        // shows that a failed lookup leaves nothing behind in it.
        value.GetText(read, text, 1);
        EXPECT_EQ(std::string(text.GetText(), text.GetLength()), c.value);
    }
    // A field that holds no value, on a form that exists: no value, no error.
    Put("R0", "");
    zpError err(0);
    zccValue value;
    // RET.R0 is a valid address whose field is empty. A caller that tests the return value alone
    // cannot tell this from a bad address and has to look at err too.
    EXPECT_FALSE(mSet->GetValueByAddressText(err, "RET.R0", value));
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
}

TEST_F(TaxReturnRecord, TheDataFilesLengthIsListed)
{
    // Bit 22 is set without bit 25, so the check box has no say: R0 is empty and the document is
    // listed all the same.
    Open(0x10000 | (1u << 22));
    const std::string path = mFolder + "/data.bin";
    std::ofstream(path, std::ios::binary) << std::string(1500, 'd');
    zefWrapperRequest request;
    Fill(request);
    request.mText4 = zpString(path.c_str());
    const std::vector<std::string> fields = Record(request);
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[42], "/xml/submission.xml:1500");
    // The length is also left in the request, where it can be used after the record has been
    // written without reading the file again.
    EXPECT_EQ(request.mWord7, 1500u);
}

// A file attachment whose bytes were read in is listed only when they are a PDF.
TEST(WrapperDocumentList, AFileAttachmentReadInMustBeAPdf)
{
    // The first text begins with the PDF signature "%PDF-" and is accepted; the second has no such
    // start and gives 11685. The name ends in ".pdf" in both cases, so the bytes decide and not
    // the name.
    const std::pair<const char*, Error_t_t> cases[] = {{"%PDF-1.4 x", 0}, {"hello", 11685}};
    for (const auto& [bytes, code] : cases) {
        zefWrapperRequest request;
        request.mPayloadLength = 10;
        // The request does not own its attachment list.
        zefWrapperRequest::AttachmentList attachments(true);
        request.mAttachments = &attachments;
        auto* item = new zefAttachmentItem(zpString("/att/a.pdf"), zpString(""), zpString(""), zpString("a.pdf"), 1);
        // Copies the characters without the closing zero. The first text has ten of them, which
        // matches the "a.pdf:10" expected in the list.
        item->mBytes.assign(bytes, bytes + std::strlen(bytes));
        ASSERT_TRUE(attachments.Add(item).IsOK());
        zpError err(0);
        zpString text;
        zefWrapperMgr::WriteDocumentList(err, text, request, false, nullptr);
        EXPECT_EQ(err.GetCode(), code) << bytes;
        if (code == 0) {
            EXPECT_NE(std::string(text.GetText()).find("a.pdf:10"), std::string::npos) << text.GetText();
        }
        // The item was made with new and has to be deleted through the list before the list goes
        // out of scope at the end of the turn.
        attachments.DeleteAll();
    }
}

// ---- payload assembly ----

class PayloadAssembly : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        // Builds one form set with a single form, named after the set with an "F" added. KEY is
        // the only entry of both the header list and the return list, and address 2192 points to
        // CLS, from which a class ID can be taken. The form uses the group after its header's, so
        // callers pass 1, 3, 5 and 7.
        auto home = [](uint16_t group, const std::string& set, int number, uint32_t flags) {
            const std::string form = set + "F";
            const std::string lists = R"(<addressList id="4161"><address form=")" + form +
                                      R"(" field="KEY"/></addressList><addressList id="4162"><address form=")" +
                                      form + R"(" field="KEY"/></addressList><address id="2192" form=")" + form +
                                      R"(" field="CLS"/>)";
            return HeaderHome(group, set, number, lists, "flags=\"" + std::to_string(flags) + "\"") +
                   FormHome(uint16_t(group + 1), form, set, 1, number, eftest::TextFields({"KEY", "CLS"}),
                            "copyType=\"1\"");
        };
        // S3 is a state-only return's form set (flag bit 14).
        Write("pay.tpl", fvtest::Template(home(1, "FED", 1, 0x10000) + home(3, "S1", 2, 0) + home(5, "S2", 3, 0) +
                                          home(7, "S3", 4, 0x4000)));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (const char* set : {"FED", "S1", "S2", "S3"}) {
            // The pointer is dropped after loading. The entity still finds the set when a wrapper
            // is built, because constructing the set with the entity attaches it.
            auto* formSet =
                new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(set));
            zccValueLoader loader(formSet);
            // The key text carries the set's name, so that "key-FED" in a header record shows
            // which form set the header was taken from.
            loader.SetFieldText(err, zctFormID((std::string(set) + "F").c_str()), zctFormID("KEY"),
                                zpString((std::string("key-") + set).c_str()), 0, 1, 0);
            loader.SetFieldText(err, zctFormID((std::string(set) + "F").c_str()), zctFormID("CLS"), zpString("44"), 0,
                                1, 0);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
    }
    // Deletes the requests still in the list, closes the entity, and then goes straight to
    // FormSetFolders::TearDown. CloseEntity is called here because the teardown of EntityFixture
    // itself is not run.
    void TearDown() override
    {
        mRequests.DeleteAll();
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // The list holds the request until TearDown deletes it. The returned pointer is for adjusting
    // the request and must not be deleted by the test.
    zefWrapperRequest* Add(const char* name, uint16_t classID)
    {
        auto* request = new zefWrapperRequest();
        request->mName = zpString(name);
        request->mSecondName = zpString(name);
        request->mClassID = classID;
        mRequests.Add(request);
        return request;
    }
    // A state-only return with data of its own, alone in the list.
    zefWrapperRequest* AddLoneStateReturn()
    {
        // The path does not exist and the length is a made-up 7, so both values can be recognised
        // when they are handed back after the build.
        zefWrapperRequest* state = Add("S1", 22);
        state->mText4 = zpString("/nonexistent/payload.dat");
        state->mPayloadLength = 7;
        return state;
    }
    // The lone state-only return is alone again and has its data back.
    void ExpectDataHandedBack(const zefWrapperRequest* state) const
    {
        // The build puts a federal request in front and moves the data to it. Afterwards the list
        // must hold the one original request again, with path and length restored, or the caller's
        // list would have changed under its hands.
        ASSERT_EQ(mRequests.GetCount(), 1) << "the proxy is gone again";
        EXPECT_EQ(mRequests.GetAt(0), state);
        EXPECT_EQ(std::string(state->mText4.GetText()), "/nonexistent/payload.dat");
        EXPECT_EQ(state->mPayloadLength, 7u);
    }
    // Hands a new order to the request. The orders differ in their code alone, so their sequence
    // in a wrapper can be put down to the rank of the code.
    void Order(zefWrapperRequest* request, const char* code)
    {
        zpError err(0);
        auto* order = new zefOrderPlacementRequest(err, 0, 100, zpString("P"), zpString("D"), nullptr, nullptr);
        order->mOrderCode = zpString(code);
        request->mOPRs.Add(order);
    }
    zefWrapperMgr::RequestList mRequests{true};
};

TEST_F(PayloadAssembly, ReturnsEachInTheirTransactionWithTheOrdersAfterTheFirst)
{
    zefWrapperRequest* federal = Add("FED", 21);
    Add("S1", 30);
    Add("S2", 31);
    // The codes are added out of rank on purpose. If the manager kept the order of arrival, GC
    // would come first in the wrapper.
    for (const char* code : {"GC", "RT", "XX", "US", ""})
        Order(federal, code);
    zefWrapperMgr manager(1, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    ASSERT_TRUE(manager.BuildWrapper(err, mEntity.get(), mRequests).IsOK()) << fvtest::ErrorText(err);
    // BuildWrapper takes the orders out of the request, so the request cannot be used for a second
    // build with the same orders. BuildCombinedWrapper, tested below, leaves them where they are.
    EXPECT_EQ(federal->mOPRs.GetCount(), 0) << "the OPRs went to the manager";
    // Three returns with a transaction each and five orders make eight. The order without a code
    // counts like the others.
    ASSERT_EQ(manager.GetTransactionCount(), 8);
    std::string kinds;
    for (uint16_t i = 0; i < manager.GetTransactionCount(); ++i)
        kinds += dynamic_cast<zefTaxReturnTransactionInfo*>(manager.GetTransactionAt(i)) != nullptr ? "T" : "O";
    // The federal return comes first, its five orders directly after it, and the two state returns
    // at the end.
    EXPECT_EQ(kinds, "TOOOOOTT");
    EXPECT_FALSE(manager.GetHeaderRecord().IsEmpty());
    EXPECT_NE(std::string(manager.GetHeaderRecord().GetText()).find("key-FED"), std::string::npos);

    const std::string wrapper = Written(manager);
    // Searching backwards from position 0 finds a match at the start or none at all, which makes
    // this a check that the wrapper begins with a count of eight.
    EXPECT_EQ(wrapper.rfind("||1|8|", 0), 0u);
    size_t last = 0;
    // Each code has to appear further on than the one before. The order with the empty code is
    // left out, since "||" occurs in other records and would prove nothing.
    for (const char* code : {"|RT|", "|US|", "|XX|", "|GC|"}) {
        const size_t at = wrapper.find(code);
        ASSERT_NE(at, std::string::npos) << code;
        EXPECT_GT(at, last) << code;
        last = at;
    }
}

TEST_F(PayloadAssembly, OrderRanksAndSums)
{
    zpError err(0);
    auto make = [&](const char* code) {
        auto order = std::make_unique<zefOrderPlacementRequest>(err, 0, 100, zpString("P"), zpString("D"), nullptr,
                                                                nullptr);
        order->mOrderCode = zpString(code);
        return order;
    };
    // The ranks run RT, US, unlisted codes, DY, GC and at last the empty code. XX stands for the
    // unlisted codes and ties with ZZ, so their order among themselves is not decided by this
    // comparison.
    auto rt = make("RT"), us = make("US"), xx = make("XX"), dy = make("DY"), gc = make("GC"), none = make("");
    EXPECT_LT(zefWrapperMgr::CompareOrderCategory(*rt, *us), 0);
    EXPECT_LT(zefWrapperMgr::CompareOrderCategory(*us, *xx), 0);
    EXPECT_LT(zefWrapperMgr::CompareOrderCategory(*xx, *dy), 0);
    EXPECT_LT(zefWrapperMgr::CompareOrderCategory(*dy, *gc), 0);
    EXPECT_LT(zefWrapperMgr::CompareOrderCategory(*gc, *none), 0);
    EXPECT_EQ(zefWrapperMgr::CompareOrderCategory(*xx, *make("ZZ")), 0);

    // An amount of -1 means that none is given and counts as 0. With the price and the first extra
    // amount both -1, the share is 0 + 0 - 5 = -5.
    rt->mPrice = -1;
    rt->mExtraAmount1 = -1;
    rt->mExtraAmount3 = 5;
    EXPECT_EQ(zefWrapperMgr::RefundTransferShare(*rt), -5);
    us->mPlacementKind = 1;
    us->mExtraAmount1 = 7;
    us->mExtraAmount3 = 10;
    xx->mPlacementKind = 2;
    xx->mPrice = 3;
    xx->mExtraAmount3 = 9;
    // The first order adds up to 100 + 7 - 10 = 97 and goes to the federal total; its 7 is also
    // the fee sum. The second has placement kind 2 and goes to the state total, where 3 - 9 is
    // below 0 and is counted as 0, so it cannot lower another sum.
    const zefWrapperMgr::OrderSums sums = zefWrapperMgr::SumOrderAmounts({us.get(), xx.get()});
    EXPECT_EQ(sums.firstFees, 7);
    EXPECT_EQ(sums.federalTotal, 97);
    EXPECT_EQ(sums.stateTotal, 0) << "a total not above 0 counts 0";
}

TEST_F(PayloadAssembly, NoRequestsIs103)
{
    zefWrapperMgr manager(1, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    // An empty request list is an error for BuildWrapper and leaves the manager without
    // transactions. BuildCombinedWrapper accepts the same list without an error, so the two cannot
    // be swapped freely.
    EXPECT_EQ(manager.BuildWrapper(err, mEntity.get(), mRequests).GetCode(), 103);
    EXPECT_EQ(manager.GetTransactionCount(), 0);
}

TEST_F(PayloadAssembly, ClassIdsResolvedFromTheFormSets)
{
    zefWrapperRequest* zero = Add("FED", 0);
    zefWrapperRequest* own = Add("S1", 30);
    zpError err(0);
    EXPECT_TRUE(zefWrapperMgr::ResolveRequestClassIds(err, mEntity.get(), mRequests).IsOK()) << fvtest::ErrorText(err);
    // A class ID of 0 means that it is still to be found, and it is filled from the form set's CLS
    // field, which holds 44. S1 holds 44 as well, but its request already has 30, and that is
    // kept.
    EXPECT_EQ(zero->mClassID, 44);
    EXPECT_EQ(own->mClassID, 30);
}

// ---- combined wrapper ----

TEST_F(PayloadAssembly, CombinedPutsTheReturnsInOneTransactionWithTheOrdersAfterIt)
{
    zefWrapperRequest* federal = Add("FED", 21);
    Add("S1", 30);
    Add("S2", 31);
    for (const char* code : {"GC", "RT", "", "US"})
        Order(federal, code);
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    // A transaction that is already there shows that the combined build adds to the end and clears
    // nothing.
    ASSERT_TRUE(manager.AddTransaction(err, new NamedTransaction("EARLIER")).IsOK());
    ASSERT_TRUE(manager.BuildCombinedWrapper(err, mEntity.get(), mRequests).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(federal->mOPRs.GetCount(), 4) << "the OPRs stay with their request";
    std::string kinds;
    for (uint16_t i = 0; i < manager.GetTransactionCount(); ++i) {
        zefTransactionInfo* t = manager.GetTransactionAt(i);
        // Marks each transaction by its class: E for the earlier one, T for a tax return, O for
        // the rest. The one T with four O behind it shows that the state returns got no
        // transaction of their own.
        kinds += dynamic_cast<NamedTransaction*>(t) != nullptr             ? "E"
                 : dynamic_cast<zefTaxReturnTransactionInfo*>(t) != nullptr ? "T"
                                                                           : "O";
    }
    EXPECT_EQ(kinds, "ETOOOO");
    auto* combined = dynamic_cast<zefTaxReturnTransactionInfo*>(manager.GetTransactionAt(1));
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->GetWrapperCount(), 3) << "federal and both others";
    const std::string wrapper = Written(manager);
    EXPECT_LT(wrapper.find("|RT|"), wrapper.find("|US|"));
    EXPECT_LT(wrapper.find("|US|"), wrapper.find("|GC|"));
}

TEST_F(PayloadAssembly, CombinedWithoutAFederalReturnOpensTheFirstTransactionForTheFirstOtherReturn)
{
    // Kind 7 gives each other return a transaction of its own, but with no
    // federal return the first one goes into the first transaction.
    Add("S3", 22);
    Add("S1", 30);
    Add("S2", 31);
    zefWrapperMgr manager(7, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    ASSERT_TRUE(manager.BuildCombinedWrapper(err, mEntity.get(), mRequests).IsOK()) << fvtest::ErrorText(err);
    // S3 and S1 share the first transaction, and S2 gets the second. Had the first other return
    // also been given its own, there would be three.
    ASSERT_EQ(manager.GetTransactionCount(), 2);
    auto* first = dynamic_cast<zefTaxReturnTransactionInfo*>(manager.GetTransactionAt(0));
    auto* second = dynamic_cast<zefTaxReturnTransactionInfo*>(manager.GetTransactionAt(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetWrapperCount(), 2) << "the state-only return and the first other return";
    EXPECT_EQ(second->GetWrapperCount(), 1);
}

TEST_F(PayloadAssembly, CombinedWithoutTemplatesMissesTheRequestsTemplateAndHandsTheDataBack)
{
    zefWrapperRequest* state = AddLoneStateReturn();
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    // Without an entity no form-set template can be found, and the build gives 539. By then the
    // data has already been moved to the proxy, so the way out through an error has to undo that
    // as well.
    EXPECT_EQ(manager.BuildCombinedWrapper(err, nullptr, mRequests).GetCode(), 539);
    ExpectDataHandedBack(state);
    EXPECT_EQ(manager.GetTransactionCount(), 0);
}

TEST_F(PayloadAssembly, CombinedWithoutRequestsAddsNothing)
{
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    EXPECT_TRUE(manager.BuildCombinedWrapper(err, mEntity.get(), mRequests).IsOK());
    EXPECT_EQ(manager.GetTransactionCount(), 0);
    // Not even a header record is made for an empty list, so the manager is left as it was.
    EXPECT_TRUE(manager.GetHeaderRecord().IsEmpty());
}

// ---- bank products ----

// FED (federal) with the e-file header form holding the bank-product
// indicators, an R record list whose entry 18 is the state code and an O
// and a WI list of blanks; ST (a state) whose string 7 is "CA" with SEFOVT1/PROREF;
// SB, also "CA", whose PROREF is a check box.
class BankProducts : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        // The position of an address in the list matters, so the unused ones are written as
        // blanks. Entry 18 is the one place that points to a field, the state code, and shifting
        // it by one blank would lose the state.
        std::string r = R"(<efBankTrans id="4260" form="FEFHDSUM" field="BANK">)";
        for (int i = 0; i < 50; ++i)
            r += i == 18 ? R"(<address form="FEFHDSUM" field="STATE"/>)" : "<address/>";
        std::string o = R"(<efAddressList id="4261">)";
        for (int i = 0; i < 36; ++i)
            o += "<address/>";
        std::string wi = R"(<efAddressList id="4262">)";
        for (int i = 0; i < 80; ++i)
            wi += "<address/>";
        // Entry 33, the last of this list, is the indicator that asks for the WI record. The
        // blanks in front of it hold its place.
        std::string misc = R"(<addressList id="4254">)";
        for (int i = 0; i < 34; ++i)
            misc += i == 33 ? R"(<address form="FEFHDSUM" field="WANTWI"/>)" : "<address/>";
        const std::string lists =
            R"(<addressList id="4161"><address form="FEFHDSUM" field="KEY"/></addressList>
               <efBankProduct id="4253" formA="FEFHDSUM"><address form="FEFHDSUM" field="WANT"/>
               <address form="FEFHDSUM" field="TWOR"/><address/><address/></efBankProduct>)" +
            r + "</efBankTrans>" + o + "</efAddressList>" + wi + "</efAddressList>" + misc + "</addressList>";
        // The state code is string 7 of a state's form set. That is how a return's state code is
        // matched to the form set whose PROREF field is read.
        std::string strings = R"(<strings id="7000">)";
        for (int i = 0; i < 8; ++i)
            strings += i == 7 ? "<s>CA</s>" : "<s></s>";
        strings += "</strings>";
        Write("bank.tpl",
              fvtest::Template(
                  HeaderHome(1, "FED", 1, lists, "flags=\"65536\"") +
                  FormHome(2, "FEFHDSUM", "FED", 1, 1,
                           eftest::TextFields({"KEY", "WANT", "TWOR", "USRT", "USREFBNS", "RBGFTCD", "RBPERCNT",
                                               "BANK", "STATE", "WANTWI"}),
                           "copyType=\"1\"") +
                  HeaderHome(3, "ST", 2, strings) +
                  FormHome(4, "SEFOVT1", "ST", 1, 2, eftest::TextFields({"PROREF"}), "copyType=\"1\"") +
                  HeaderHome(5, "SB", 3, strings) +
                  FormHome(6, "SEFOVT1", "SB", 1, 3, R"(<fields id="1900"><field id="PROREF" kind="3"/></fields>)",
                           "copyType=\"1\"")));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mFed = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("FED"));
        mState = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("ST"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mFederal.mName = zpString("FED");
        mFederal.mSecondName = zpString("FED");
        Put(mFed, "FEFHDSUM", "KEY", "k");
    }
    // The federal request is a plain member here and is not in a list, so there is nothing to
    // delete before the entity is closed.
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    void Put(zccValueFormSet* set, const char* form, const char* field, const std::string& text)
    {
        zpError err(0);
        zccValueLoader loader(set);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text.c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // Each transaction after the first: its program code and record.
    struct Added {
        std::string program;
        std::string record;
    };
    // Puts a named transaction in first, adds the bank products behind it, and writes each added
    // transaction on its own to take its records apart. The numbers 11 to 15 are amounts, chosen
    // to be different so that a test can tell which one landed where.
    std::vector<Added> Run(uint32_t kind, int32_t reduction = 0)
    {
        zefWrapperMgr manager(kind, zpString("B"), zpString("A"), nullptr, 0);
        zpError err(0);
        EXPECT_TRUE(manager.AddTransaction(err, new NamedTransaction("FIRST")).IsOK());
        EXPECT_TRUE(manager.AddBankProductTransactions(err, mEntity.get(), mFederal, 11, 12, 13, 14, 1, 15,
                                                       reduction, 0, 0, nullptr)
                        .IsOK())
            << fvtest::ErrorText(err);
        std::vector<Added> out;
        // Starts at 1 to pass over the named transaction, whose single record would not split the
        // way the others do.
        for (uint16_t i = 1; i < manager.GetTransactionCount(); ++i) {
            zpError made(0);
            zosOMStream stream(made, 1024, zosStream::kBinary | zosStream::kOutput);
            manager.GetTransactionAt(i)->Write(zpError(0), stream);
            stream.Flush();
            const std::string text(reinterpret_cast<const char*>(stream.GetTarget()->GetData()),
                                   stream.GetTarget()->GetLength());
            // A written transaction has several records, each ended by "[]\r\n". The first is
            // skipped, the second holds the program code in its field 6, and the rest without its
            // last four characters is the bank record.
            const size_t body = text.find("[]\r\n") + 4;
            const size_t record = text.find("[]\r\n", body) + 4;
            const std::vector<std::string> fields = Fields(zpString(text.substr(body, record - body).c_str()));
            out.push_back({fields.size() > 6 ? fields[6] : "", text.substr(record, text.size() - record - 4)});
        }
        return out;
    }
    // Positions are counted from 1.
    static std::string At(const std::string& record, size_t position, size_t width)
    {
        // Position 492 with width 6 takes the characters at index 491 to 496. A record that is too
        // short gives an empty text, which fails the comparison without an exception from substr.
        return record.size() >= position - 1 + width ? record.substr(position - 1, width) : "";
    }
    zccValueFormSet* mFed = nullptr;
    zccValueFormSet* mState = nullptr;
    zefWrapperRequest mFederal;
};

TEST_F(BankProducts, NoIndicatorNoTransactions)
{
    EXPECT_TRUE(Run(1).empty());
    // The field is no longer empty, but "0" still means no. A check for an empty text alone would
    // add transactions here.
    Put(mFed, "FEFHDSUM", "USRT", "0");
    EXPECT_TRUE(Run(1).empty()) << "\"0\" is no indicator";
}

TEST_F(BankProducts, RefundTransferAloneGivesOAndRWithTheAmounts)
{
    Put(mFed, "FEFHDSUM", "USRT", "1");
    const std::vector<Added> added = Run(1);
    // The O record comes before the R record, which has type T because refund transfer is the only
    // product chosen.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].record.substr(0, 2), "O ");
    EXPECT_EQ(added[1].record.substr(0, 2), "RT");
    EXPECT_EQ(added[0].program, "SB");
    const std::string& r = added[1].record;
    // The amounts 11 and 12 are at 492 and 498, and 13, 14 and 15 at 250, 256 and 262. Each is
    // filled with zeros to six digits, so the fields after it keep their fixed places.
    EXPECT_EQ(At(r, 492, 6), "000011");
    EXPECT_EQ(At(r, 498, 6), "000012");
    EXPECT_EQ(At(r, 250, 6), "000013");
    EXPECT_EQ(At(r, 256, 6), "000014");
    EXPECT_EQ(At(r, 262, 6), "000015");
}

TEST_F(BankProducts, TheSecondAddressAsksForTwoRRecords)
{
    Put(mFed, "FEFHDSUM", "USRT", "1");
    // With the second address marked, the single RT record is replaced by an RC and an RL record
    // in that order, still behind the O record.
    Put(mFed, "FEFHDSUM", "TWOR", "x");
    const std::vector<Added> added = Run(1);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].record.substr(0, 2), "O ");
    EXPECT_EQ(added[1].record.substr(0, 2), "RC");
    EXPECT_EQ(added[2].record.substr(0, 2), "RL");
}

TEST_F(BankProducts, TheRefundBonusPadsItsCodesAndEmptiesTheAmounts)
{
    Put(mFed, "FEFHDSUM", "WANT", "1");
    Put(mFed, "FEFHDSUM", "USREFBNS", "1");
    const struct {
        const char* gift;
        const char* written;
    } cases[] = {{"12", "000012"}, {"123456", "123456"}};
    for (const auto& c : cases) {
        // The same form set is used for each turn, so both fields are simply overwritten. The
        // second code already has six characters and shows that the filling with zeros stops
        // there.
        Put(mFed, "FEFHDSUM", "RBGFTCD", c.gift);
        Put(mFed, "FEFHDSUM", "RBPERCNT", "7");
        const std::vector<Added> added = Run(1);
        ASSERT_EQ(added.size(), 2u);
        const std::string& r = added[1].record;
        EXPECT_EQ(At(r, 244, 6), c.written);
        EXPECT_EQ(At(r, 415, 16), "0000000000000007");
        // The amount 11 passed by Run would be here as "000011"; with the refund bonus it is not
        // written, and the place is filled with zeros.
        EXPECT_EQ(At(r, 492, 6), "000000") << "the amounts are empty";
    }
}

TEST_F(BankProducts, ShortKindsTakeTheStateReferenceAndTheWIRecord)
{
    Put(mFed, "FEFHDSUM", "USRT", "1");
    // Lower case on purpose: the state form set holds "CA", so the match must not depend on case.
    Put(mFed, "FEFHDSUM", "STATE", "ca");
    Put(mFed, "FEFHDSUM", "WANTWI", "X");
    Put(mState, "SEFOVT1", "PROREF", "123-45");
    const std::vector<Added> added = Run(10);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].record.substr(0, 2), "WI");
    EXPECT_EQ(added[2].record.substr(0, 2), "RT");
    // The digits of "123-45" are taken and "00" is added, giving "1234500". The record's field is
    // eight wide, so a zero is put in front.
    EXPECT_EQ(At(added[2].record, 193, 8), "01234500");
}

TEST_F(BankProducts, AStateReferenceIsTheFieldsOwnTextNotItsWrapperZero)
{
    // Neither state form set holds a reference: the empty check box of SB
    // gives no "0" (and so no "000"), the field keeps its value.
    zefWrapperMgr manager(10, zpString("B"), zpString("A"), nullptr, 0);
    zefRRecord record('T');
    // Field 201 holds the state code that SetStateReference uses to find the form set, so it has
    // to be set before the call.
    record.SetField201(zpString("ca"));
    manager.SetStateReference(record, mEntity.get());
    EXPECT_STREQ(record.GetField193().GetText(), "");
    Put(mState, "SEFOVT1", "PROREF", "9-8");
    manager.SetStateReference(record, mEntity.get());
    // The reference in the record object is "9800": the digits 98 with "00" added. The zeros that
    // fill it to eight places come later, when the record is written.
    EXPECT_STREQ(record.GetField193().GetText(), "9800");
}

TEST_F(BankProducts, AnotherBanksApplication)
{
    Put(mFed, "FEFHDSUM", "USRT", "1");
    mFederal.mText18 = zpString("/nonexistent/app.dat");
    mFederal.mWord17 = 4;
    // Nothing is added although the refund transfer is marked. An application file together with
    // bank number 4 ends the matter before the system's own products are looked at.
    EXPECT_TRUE(Run(10).empty()) << "a bank this system does not know";
    mFederal.mWord17 = 2;
    {
        // Calls the manager directly, because Run expects success and this path is meant to fail.
        // The failure leaves no transaction behind.
        zefWrapperMgr manager(10, zpString("B"), zpString("A"), nullptr, 0);
        zpError err(0);
        EXPECT_TRUE(manager.AddBankProductTransactions(err, mEntity.get(), mFederal, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                                       nullptr)
                        .IsError())
            << "the application file is read through its folder rules";
        EXPECT_EQ(manager.GetTransactionCount(), 0);
    }
    // A file in the bank-application folder: one transaction of the second bank, nothing else.
    const std::string folder = Sub("bankapp");
    const std::string file = folder + "/app.dat";
    std::ofstream(file) << "the bank's own application";
    // Names the folder from which application files may be read. The same call that failed for a
    // path elsewhere now succeeds with a file inside it.
    setenv("FV_EFILE_BANKAPP_DIR", folder.c_str(), 1);
    mFederal.mText18 = zpString(file.c_str());
    const std::vector<Added> added = Run(10);
    // Unset before the first ASSERT, which would leave the test at once. The variable belongs to
    // the whole process and would otherwise be seen by later tests.
    unsetenv("FV_EFILE_BANKAPP_DIR");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].program, "RB");
    ASSERT_FALSE(added[0].record.empty());
    // A zlib stream usually begins with 0x78. The cast to unsigned char keeps the comparison
    // independent of whether plain char is signed.
    EXPECT_EQ(static_cast<unsigned char>(added[0].record[0]), 0x78u) << "the deflated application, no R, O or WI record";
}

TEST_F(PayloadAssembly, ALoneStateReturnIsFiledBehindAFederalProxy)
{
    zefWrapperRequest* state = AddLoneStateReturn();
    zefWrapperMgr manager(5, zpString("B"), zpString("A"), nullptr, 0);
    zpError err(0);
    manager.BuildCombinedWrapper(err, mEntity.get(), mRequests);
    ExpectDataHandedBack(state);
    // ASSERT, because the transaction at index 0 is fetched next and has to exist.
    ASSERT_GE(manager.GetTransactionCount(), 1);
    auto* combined = dynamic_cast<zefTaxReturnTransactionInfo*>(manager.GetTransactionAt(0));
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(manager.GetTransactionCount(), 1) << "no bank products for a state return";
}

TEST(BankRecordAmounts, ReducedNotBelowZero)
{
    zefRRecord record('T');
    record.SetFieldAt(232, zpString("50"));
    // 50 less 20 leaves 30. The second call takes 40 from that and stops at 0, so a reduction
    // never makes the amount negative. Field 238 is empty and stays so, which keeps "no amount"
    // apart from an amount of zero.
    zefWrapperMgr::ReduceRecordAmounts(record, 20);
    EXPECT_EQ(std::string(record.GetFieldAt(232).GetText()), "30");
    EXPECT_TRUE(record.GetFieldAt(238).IsEmpty()) << "an empty amount stays empty";
    zefWrapperMgr::ReduceRecordAmounts(record, 40);
    EXPECT_EQ(std::string(record.GetFieldAt(232).GetText()), "0");
}

TEST(BankProductList, CopiedOrTakenRecordsFollowTheHeader)
{
    zefWrapperMgr manager(1, zpString("B"), zpString("A"), nullptr, 0);
    zefBankProductDescription copied, taken;
    copied.mRecord = new zefRRecord('C');
    taken.mRecord = new zefRRecord('C');
    zefCustomerInfoHeader header;
    zpError err(0);
    // The last argument decides what happens to the record: 0 copies it, and 1 takes it out of the
    // description and leaves null there. After taking, the record has a single owner, and the
    // description must not be used for a second call.
    manager.AddBankProductTransactionsFromList(err, header, {&copied}, 0, 0);
    manager.AddBankProductTransactionsFromList(err, header, {&taken}, 0, 1);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // One transaction for each description. The header record is written as well, even from a
    // header with no fields set, but is not part of the count.
    EXPECT_EQ(manager.GetTransactionCount(), 2);
    EXPECT_NE(copied.mRecord, nullptr) << "a copy leaves the description its record";
    EXPECT_EQ(taken.mRecord, nullptr);
    EXPECT_FALSE(manager.GetHeaderRecord().IsEmpty());
}

} // namespace
