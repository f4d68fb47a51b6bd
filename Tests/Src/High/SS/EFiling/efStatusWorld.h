// Test support for the e-file status manager: a federal form set "FED" and a
// state form set "ST" (tax-knowledge name "CAQKN") in one entity.
//
//   FED/SUM     EFILE (the e-file box), CLASS, EIN, STATUS, XMIT, DCN, ACC,
//               POSTMK, CSM, ACK, VENDOR, FEE, and the first extension group's
//               EXDCN, EXACC, EXST and postmark EXPM (second group)
//   FED/STATES  the state assignment table ST: KEY, ACC3, ACC5, ACC8, STAT10-12,
//               XMIT13-15, and the amendments' named columns A1ST31, A1XM32,
//               A1AC33, A2ST35, A2XM36, A2AC37
//   FED/REJ     the reject table RJ of ten columns R0-R9, three rows
//   ST/CAF      EFILE, CLASS, ACC, POSTMK, DCN
//   ST/SEFPAYMT the payment table STATEEF: SEF, STTRDATE, EFECLASS
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFiling/efStaMgr.h"
#include "Src/High/SS/EFiling/zovtReplyFactory.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"
#include "Tests/Src/High/SS/EFiling/ovtTestSupport.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace eftest {

// Builds a two-form-set entity from hand-written template XML and makes the server answers that
// tests feed to the status manager. StatusTemplates assembles the XML with the help of TextFields;
// StatusWorld writes it to a file, opens the entity on it, creates both form sets, seeds the state
// table and puts its own time behind the status manager's clock. Tests then set and read fields
// through Put, Get and Cell. Replies come in two shapes: MakeReply and AddReject fill a reply
// object directly, while StatusText sends reply records through the product's reply-set writer and
// returns the text it wrote.
inline std::string TextFields(std::initializer_list<const char*> ids, bool arrayed = false)
{
    // The order of the ids matters: the tables in StatusTemplates name their columns by position
    // in this list, counted from 1. Callers pass arrayed as true for forms whose fields are table
    // columns, which marks every field of the list.
    std::string out = R"(<fields id="1900">)";
    for (const char* id : ids)
        out += std::string("<field id=\"") + id + "\" kind=\"7\"" + (arrayed ? " arrayed=\"1\"" : "") + "/>";
    return out + "</fields>";
}

// Joins the blocks that tie numeric ids to a form and field with the forms that declare those
// fields. A field named in a block has to be declared in the matching form's TextFields list as
// well, so a rename or removal must be made in both places.
inline std::string StatusTemplates()
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    // Most lists give explicit entry numbers, so gaps are allowed and the order of the lines is
    // free there. Lists without them depend on position: id 4266 opens with the table ST and then
    // its KEY column, id 4241 runs from R0 to R9, and in id 4100 the eight empty strings keep EIN
    // at index 9, counting from 0. XMIT of SUM is reached both through id 2210 and as entry 0 of
    // id 4258.
    const std::string federalBlocks =
        R"(<elfIds id="4180" form="SUM" field="EFILE"/>
           <efAddress id="2192" form="SUM" field="CLASS"/>
           <efAddress id="2194" form="SUM" field="STATUS"/>
           <efAddress id="2210" form="SUM" field="XMIT"/>
           <efAddress id="4181" form="SUM" field="DCN"/>
           <efAddress id="4183" form="SUM" field="ACC"/>
           <address id="4248" form="SUM" field="POSTMK"/>
           <address id="4242" form="SUM" field="CSM"/>
           <namedAddresses id="4195"><address form="SUM" field="ACK" name="1OVTACKTIME"/>
               <address form="STATES" field="A1ST31" name="1EF_AMEND1_STATUS"/>
               <address form="STATES" field="A1XM32" name="1EF_AMEND1_TRANSMITDATE"/>
               <address form="STATES" field="A1AC33" name="1EF_AMEND1_ACCEPTDATE"/>
               <address form="STATES" field="A2ST35" name="1EF_AMEND2_STATUS"/>
               <address form="STATES" field="A2XM36" name="1EF_AMEND2_TRANSMITDATE"/>
               <address form="STATES" field="A2AC37" name="1EF_AMEND2_ACCEPTDATE"/></namedAddresses>
           <efAddressList id="4254"><address entry="45" form="SUM" field="VENDOR"/>
                                    <address entry="46" form="SUM" field="FEE"/></efAddressList>
           <efAddressList id="4258"><address entry="0" form="SUM" field="XMIT"/>
                                    <address entry="1" form="SUM" field="EXDCN"/>
                                    <address entry="4" form="SUM" field="EXACC"/>
                                    <address entry="15" form="SUM" field="EXST"/>
                                    <address entry="19" form="SUM" field="EXPM"/></efAddressList>
           <efAddressList id="4266"><address form="STATES" field="ST"/><address form="STATES" field="KEY"/>
               <address entry="3" form="STATES" field="ACC3"/><address entry="10" form="STATES" field="STAT10"/>
               <address entry="5" form="STATES" field="ACC5"/><address entry="8" form="STATES" field="ACC8"/>
               <address entry="11" form="STATES" field="STAT11"/><address entry="12" form="STATES" field="STAT12"/>
               <address entry="13" form="STATES" field="XMIT13"/><address entry="14" form="STATES" field="XMIT14"/>
               <address entry="15" form="STATES" field="XMIT15"/></efAddressList>
           <addressList id="4241"><address form="REJ" field="R0"/><address form="REJ" field="R1"/>
               <address form="REJ" field="R2"/><address form="REJ" field="R3"/><address form="REJ" field="R4"/>
               <address form="REJ" field="R5"/><address form="REJ" field="R6"/><address form="REJ" field="R7"/>
               <address form="REJ" field="R8"/><address form="REJ" field="R9"/></addressList>
           <strings id="4100"><s>SUM</s><s/><s/><s/><s/><s/><s/><s/><s/><s>EIN</s></strings>)";
    // The state set answers to a subset of the federal ids: it has no STATUS or XMIT address, no
    // named addresses, no extension group and no state table. Its rejects go to the form SREJ, so
    // the two sets' rejects stay apart.
    const std::string stateBlocks =
        R"(<elfIds id="4180" form="CAF" field="EFILE"/>
           <efAddress id="2192" form="CAF" field="CLASS"/>
           <efAddress id="4181" form="CAF" field="DCN"/>
           <efAddress id="4183" form="CAF" field="ACC"/>
           <address id="4248" form="CAF" field="POSTMK"/>
           <efAddressList id="4254"><address entry="45" form="CAF" field="VENDOR"/>
                                    <address entry="46" form="CAF" field="FEE"/></efAddressList>
           <addressList id="4241"><address form="SREJ" field="R0"/><address form="SREJ" field="R1"/>
               <address form="SREJ" field="R2"/><address form="SREJ" field="R3"/><address form="SREJ" field="R4"/>
               <address form="SREJ" field="R5"/><address form="SREJ" field="R6"/><address form="SREJ" field="R7"/>
               <address form="SREJ" field="R8"/><address form="SREJ" field="R9"/></addressList>)";
    const char table[] = R"(<tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    // A reject table of three rows over ten columns R0 to R9.
    auto rejects = [&table](uint16_t group, const char* form, const char* set, int setNumber) {
        // The 3 is the form's number within its set, after SUM and STATES in FED and after CAF and
        // SEFPAYMT in ST. A third form added to either set would have to take another number. The
        // ten arrayed fields match first 1 and last 10 of the table.
        return FormHome(group, form, set, 3, setNumber,
                        TextFields({"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}, true) +
                            R"(<tables id="2000"><table id="RJ" first="1" last="10" rows="3" label="1"/></tables>
                               <words id="1510">1 1</words>)" +
                            table,
                        "copyType=\"1\"");
    };
    // Group numbers run from 1 to 8 through both sets, while form numbers start again at 1 in each
    // set. A table's last number equals the length of its field list: ST has 16 columns and
    // STATEEF has 3. A column appended to STATES therefore needs last raised to 17, or it falls
    // outside the table.
    return fvtest::Template(
        HeaderHome(1, "FED", 1, Strings7000(19, 18, "FEDQKN") + federalBlocks, "flags=\"65536\"") +
        FormHome(2, "SUM", "FED", 1, 1,
                 TextFields({"EFILE", "CLASS", "EIN", "STATUS", "XMIT", "DCN", "ACC", "POSTMK", "CSM", "ACK",
                             "VENDOR", "FEE", "EXPM", "EXDCN", "EXACC", "EXST"}) +
                     table,
                 "copyType=\"1\"") +
        FormHome(3, "STATES", "FED", 2, 1,
                 TextFields({"KEY", "ACC3", "STAT10", "XMIT13", "A1ST31", "A1XM32", "A1AC33", "A2ST35", "A2XM36",
                             "A2AC37", "ACC5", "ACC8", "STAT11", "STAT12", "XMIT14", "XMIT15"},
                            true) +
                     R"(<tables id="2000"><table id="ST" first="1" last="16" rows="5" label="1"/></tables>
                        <words id="1510">1 1</words>)" +
                     table,
                 "copyType=\"1\"") +
        rejects(4, "REJ", "FED", 1) +
        HeaderHome(5, "ST", 2, Strings7000(19, 18, "CAQKN") + stateBlocks, "flags=\"131072\"") +
        FormHome(6, "CAF", "ST", 1, 2, TextFields({"EFILE", "CLASS", "ACC", "POSTMK", "DCN", "VENDOR", "FEE"}) + table,
                 "copyType=\"1\"") +
        FormHome(7, "SEFPAYMT", "ST", 2, 2,
                 TextFields({"SEF", "STTRDATE", "EFECLASS"}, true) +
                     R"(<tables id="2000"><table id="STATEEF" first="1" last="3" rows="4" label="1"/></tables>
                        <words id="1510">1 1</words>)" +
                     table,
                 "copyType=\"1\"") +
        rejects(8, "SREJ", "ST", 2));
}

// Fixture with both form sets open, the state's key in row 1 of the state table and the federal
// e-file box ticked. A derived fixture can change the templates or leave out the state's class
// form by overriding the two virtual methods, which SetUp calls.
class StatusWorld : public fvtest::EntityFixture {
protected:
    // An ASSERT that fails here leaves SetUp at once, and GoogleTest then skips the test body but
    // still runs TearDown, so TearDown has to cope with a half-built world.
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zefRegisterEntityConversionListClass();
        // Registration reports into an error of its own, so its outcome does not reach the checks
        // on err below.
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zpError err(0);
        // The template file must exist before OpenEntity, since the form sets are then looked up
        // by name in the list the entity framework loaded.
        Write("status.tpl", Templates());
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zctFormSetList* list = mEntities->GetFormSetTemplateList();
        mFed = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mState = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("ST"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // Row 1 is the row that Cell reads, so this key is what makes Cell report on the state
        // CAQKN.
        zccTableRowAccessor rows(mFed, zctFormID("STATES"), zctFormID("ST"));
        rows.SetKeyCell(err, 1, zpString("CAQKN"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        Put(mFed, "SUM", "EFILE", "X");
        // Each form set holds the form of its class-id field, as a filed one does.
        if (MakeClassForms()) {
            mState->CreateForm(err, zctFormID("CAF"), 0, 0, nullptr);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
        // The lambda reads mNow through this on every call, so a test moves time by assigning
        // mNow, with no need to set the clock again.
        zefStatusMgr::SetClock([this] { return mNow; });
    }
    virtual std::string Templates() const { return StatusTemplates(); }
    virtual bool MakeClassForms() const { return true; }
    void TearDown() override
    {
        // The clock goes first because its lambda holds a pointer to this fixture, which is
        // destroyed after the test. The entity is closed before the folders' own teardown runs.
        zefStatusMgr::SetClock(nullptr);
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // Writes as a loader would, with row 0 for a plain field and 1 upwards for table rows. A
    // failed ASSERT ends this call but not the calling test, which runs on with the failure
    // recorded.
    static void Put(zccFormSet* set, const char* form, const char* field, const char* text, uint16_t row = 0)
    {
        zpError err(0);
        zccValueLoader loader(set);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    static std::string Get(zccFormSet* set, const char* form, const char* field, uint16_t row = 0)
    {
        zpError err(0);
        zpString text;
        zccValueLoader loader(set);
        loader.GetFieldText(err, zctFormID(form), zctFormID(field), row, text);
        return text.GetText();
    }
    // A cell of the state's row (row 1) of the state table.
    std::string Cell(const char* column) { return Get(mFed, "STATES", column, 1); }
    // Looks the status up afresh on each call, so tests need not hold a pointer across operations
    // that may replace it.
    zefEntityStatus* Status() { return zefStatusMgr::FindEntityStatus(mEntity.get()); }

    zccValueFormSet* mFed = nullptr;
    zccValueFormSet* mState = nullptr;
    uint32_t mNow = 1767225600;  // 2026-01-01 00:00 UTC
};

// A reply built field by field.
inline zefOVTReply* MakeReply(uint32_t kind, const char* formSet, uint16_t classID, uint16_t code = 250,
                              uint32_t codeType = 0, const char* codeText = "Received")
{
    // The caller receives a bare pointer from new and must delete it or hand it to an owner. The
    // authority date is set from 0 here; a test that needs a real one sets it afterwards, for
    // instance with Day.
    auto* reply = new zefOVTReply();
    reply->mReplyKind = kind;
    reply->SetFormSet(zpString(formSet));
    reply->mClassID = classID;
    reply->SetAuthorityDate(zpDate(0));
    zpError ignored(0);
    reply->AddCodeDescription(ignored, code, codeType, zpString(codeText));
    return reply;
}

// Adds one reject whose twelve texts are the tag plus a suffix, so a test can tell which text
// landed in which column. With the tag "1" the first three are "1E", "1F" and "1C".
inline void AddReject(zefOVTReply& reply, const std::string& tag)
{
    zpError ignored(0);
    auto t = [&tag](const char* what) { return zpString((tag + what).c_str()); };
    reply.AddReject(ignored, t("E"), t("F"), t("C"), t("D"), t("FT"), t("DT"), t("ED"), t("SO"), t("PD"), t("PF"),
                    t("OC"), t("TY"));
    // The count is raised by hand, one for each call, next to the reject itself.
    reply.SetRejectCount(uint16_t(reply.GetRejectCount() + 1));
}

// One status reply of a status text.
struct StatusReplyFields {
    // The form set and SSN have no defaults and must be given. Brace initialisation fills the
    // members in this order, so reordering them would silently change the meaning of existing
    // calls.
    const char* formSet;
    const char* ssn;
    uint16_t code = 250;
    int32_t codeType = 4;
    const char* text = "Accepted";
    const char* dcn = "";
    const char* date = "";
    uint16_t classID = 0;
};

// A reply set of status replies, as the server sends it, written by the reply-set writer.
inline zpString StatusText(std::initializer_list<StatusReplyFields> replies, uint16_t contingency = 0)
{
    // The replies are chained through SetNext in the order of the list; first keeps the head for
    // the writer and for the deletion, last the place to append.
    zovtReply* first = nullptr;
    zovtReply* last = nullptr;
    for (const StatusReplyFields& fields : replies) {
        auto* reply = new zovtStatusReply();
        uint16_t status = 0;
        reply->SetSSN(fields.ssn);
        reply->SetFormset(fields.formSet);
        reply->SetDCNDLN(fields.dcn);
        reply->SetReplyCode(fields.code);
        reply->SetReplyCodeType(fields.codeType);
        reply->SetClassID(fields.classID);
        reply->SetReplyString(fields.text, int32_t(std::strlen(fields.text)), &status);
        // An empty date leaves the authority date unset. The texts are dereferenced or measured,
        // so they must be non-null.
        if (*fields.date)
            reply->SetTaxAuthDate(fields.date, int32_t(std::strlen(fields.date)), &status);
        if (last != nullptr)
            last->SetNext(reply);
        else
            first = reply;
        last = reply;
    }
    zovtReplyFactory factory;
    factory.SetTotalReplyCount(uint16_t(replies.size()));
    factory.SetFileBasedContingencyMode(contingency);
    ovttest::SinkIO sink;
    uint16_t status = 0;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value,
    // and the chain must be deleted even when writing fails.
    EXPECT_TRUE(factory.WriteReplySet(&sink, first, false, false, &status)) << status;
    zovtReplyFactory::DeleteReplies(first);
    zpString text;
    text.Assign(sink.mText.c_str(), uint32_t(sink.mText.size()));
    return text;
}

// Arguments go month, day, year: Day(3, 9, 2026) is 9 March 2026.
inline zpDate Day(uint16_t month, uint16_t day, uint16_t year)
{
    zpError ignored(0);
    return zpDate(ignored, month, day, year);
}

}  // namespace eftest
