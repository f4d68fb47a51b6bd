// Auto-fill groups: reading the group and membership attributes, and the
// group data manager's fetch and remember rules with a manager that keeps
// the data in memory.
#include "Src/High/SS/Edit/zedGroupDataManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/Edit/edAFGrp.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Tests/Src/High/SS/Edit/editFixture.h"

namespace {

// Remembers per group and key; logs every call.
class MemoryGroupData : public zedGroupDataManager {
public:
    // An unknown group or key is not an error: indexing creates an empty entry, the loop adds
    // nothing, and values stays as the caller passed it.
    void FetchGroupData(const std::string& group, const std::string& key, MemberValues& values) override
    {
        log.push_back("fetch " + group + " " + key);
        for (const auto& [member, value] : store[group][key])
            values[member] = value;
    }
    // Replaces everything held under the key and does not merge, so a member missing from values
    // is forgotten.
    void RememberGroupData(const std::string& group, const std::string& key, const MemberValues& values) override
    {
        log.push_back("remember " + group + " " + key);
        store[group][key] = values;
    }
    // Group name, then key value, then member text to value. Tests fill it in advance to give a
    // fetch something to find.
    std::map<std::string, std::map<std::string, MemberValues>> store;
    // One line per call, as verb, group and key. Tests compare the order and also rely on an empty
    // log to prove that no call was made.
    std::vector<std::string> log;
};

// Form AF: 1 EIN (the key of EMPLOYER), 2 ENAME, 3 ECITY, 4 NOTE (the key of NOTES,
// which is never remembered), 5 OTHER (in no group). ECITY lies in both groups.
std::string Blocks(int employerKind, const std::string& groupName = "EMPLOYER", const std::string& membership = "")
{
    // Fields are numbered from 1 by their place in the list, groups from 0, so "0 1" for field 3
    // means EMPLOYER and NOTES. The first member of a group is its key. EMPLOYER's third member
    // has no field, so the group counts four members but only three fields. A membership text
    // passed in replaces the whole default block, which lets a test supply damaged records.
    return R"(<fields id="1900"><field id="EIN" kind="7"/><field id="ENAME" kind="7"/>
        <field id="ECITY" kind="7"/><field id="NOTE" kind="7"/><field id="OTHER" kind="7"/></fields>
      <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/>
        <entry field="4" table="0"/><entry field="5" table="0"/></tabOrder>
      <autoFillGroups id="2117"><group kind=")" +
           std::to_string(employerKind) + R"(" name=")" + groupName + R"(">
          <member form="AF" field="EIN" text="ein"/><member form="AF" field="ENAME" text="name"/>
          <member form="AF" field="" text="none"/><member form="AF" field="ECITY" text="city"/></group>
        <group kind="1" name="NOTES"><member form="AF" field="NOTE" text="note"/>
          <member form="AF" field="ECITY" text="city"/></group></autoFillGroups>)" +
           (membership.empty() ? R"(<autoFillMembership id="2113"><entry field="1" groups="0"/>
        <entry field="2" groups="0"/><entry field="3" groups="0 1"/><entry field="4" groups="1"/>
        <entry field="5" groups=""/></autoFillMembership>)"
                               : membership);
}

// A test calls Build first and then works on the form with Put, Type and At. Build replaces the
// template, set and form pointers, so a test that builds more than once closes the entity between
// rounds.
class AutoFillTest : public fvtest::EntityFixture {
protected:
    void Build(int employerKind, const std::string& groupName = "EMPLOYER", const std::string& membership = "")
    {
        zpError registered(0);
        // Put makes its values against the default table, so the table is registered before a form
        // is used.
        zccValue::RegisterDefaultTable(registered);
        Write("af.tpl", fvtest::Template(fvtest::HeaderHome(1, "AFS", 1) +
                                         fvtest::FormHome(2, "AF", "AFS", 1, 1,
                                                          Blocks(employerKind, groupName, membership),
                                                          "copyType=\"1\"")));
        OpenForm();
        model.SetForm(form, nullptr);
        // Type commits through the model, and that is how a stored text comes to the manager's
        // fetch and remember calls.
        model.SetGroupDataManager(&manager);
    }
    // Opens the entity over the templates written and makes form AF of set AFS.
    void OpenForm()
    {
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        // The template comes from the opened entity, and both the value set and the form are made
        // from it, so this order cannot change.
        templates = mEntities->GetFormSetTemplateList()->FindFormSet("AFS");
        ASSERT_NE(templates, nullptr);
        set = new zccValueFormSet(err, mEntity.get(), templates);
        form = static_cast<zccValueForm*>(
            set->CreateForm(err, zctFormID("AF"), 0, 0, templates->FindForm(zctFormID("AF"))));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    void TearDown() override
    {
        // The entity is closed before the base teardown runs. Tests that build in a loop have
        // already closed it after their last round, so CloseEntity must accept a second call.
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // Writes straight into the form's value table without a commit, so no group is touched and the
    // manager's log stays empty. The default state marks a value as typed; adding
    // kedStateDropAssign marks it as auto-filled.
    void Put(uint16_t field, const char* text, uint16_t state = zccFormValue::kStateHasValue, uint16_t row = 0)
    {
        zpError err(0);
        zccValue value;
        value.Set(err, zccValue::kText, text, 0, zccValue::kDefaultTable);
        form->LockValues(err);
        zccFormValue* entry =
            form->GetHashTable(err)->SetValue(err, field, row, &value, 0, nullptr, form->GetStringTableNumber());
        ASSERT_TRUE(err.IsOK());
        entry->SetStateWord(state);
        form->UnlockValues();
    }
    // Reads row 0. A field with no stored value gives an empty text and state 0, so by the text
    // alone it looks the same as a stored empty value.
    std::string At(uint16_t field, uint16_t* state = nullptr)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* value = form->GetValue(err, field, 0, false);
        std::string out;
        if (state)
            *state = value ? value->GetStateFlags() : 0;
        if (value) {
            zpString text;
            static_cast<const zccValue*>(value)->GetText(err, text, 3);
            out = text.GetText();
        }
        form->UnlockValues();
        return out;
    }
    // Types text into the field and commits it, as the field editor does.
    void Type(uint16_t field, const char* text)
    {
        zpError err(0);
        zpString shown;
        // The control edits one field of the model's form. Committing through it starts the
        // auto-fill that Put avoids.
        zedFieldEditControl control(err, shown, &model, field, 0, 0, 0);
        ASSERT_TRUE(err.IsOK());
        uint16_t status = 0;
        ASSERT_TRUE(control.CommitText(zpString(text), status).IsOK());
    }
    zctForm* Template() { return templates->FindForm(zctFormID("AF")); }

    zctFormSet* templates = nullptr;
    zccValueFormSet* set = nullptr;
    zccValueForm* form = nullptr;
    zedForm model;
    MemoryGroupData manager;
};

TEST_F(AutoFillTest, TheAttributesNameTheGroupsAndEachFieldsMembership)
{
    Build(0);
    zedAttAutoFillFieldGroupList groups(Template());
    ASSERT_TRUE(groups.Load().IsOK());
    ASSERT_EQ(groups.GetCount(), 2);
    zedAttAutoFillFieldGroup group;
    ASSERT_TRUE(groups.GetAt(0, group).IsOK());
    EXPECT_EQ(group.GetKind(), 0);
    EXPECT_EQ(group.GetName(), "EMPLOYER");
    std::vector<zedAutoFillMember> members;
    ASSERT_TRUE(group.GetMembers(members).IsOK());
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].fieldID, zctFormID("EIN"));
    EXPECT_EQ(members[3].text, "city");
    groups.Unload();
    // The copies outlive the attribute's data.
    EXPECT_EQ(members[1].text, "name");

    zedAutoFillFieldGroupMemberList membership(Template());
    ASSERT_TRUE(membership.Load().IsOK());
    zedAutoFillMembershipInfo info;
    // The 9 is there to be lost: GetGroups must replace the vector's contents, not append to them.
    // The same vector then has to come back empty for field 5.
    std::vector<uint16_t> numbers{9};
    ASSERT_TRUE(membership.GetFieldData(3, info).IsOK());
    info.GetGroups(numbers);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{0, 1}));
    ASSERT_TRUE(membership.GetFieldData(5, info).IsOK());
    info.GetGroups(numbers);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(membership.GetFieldData(4, info).GetCode(), 0);
    membership.Unload();

    zedAttAutoFillFieldGroup unbound;
    EXPECT_EQ(unbound.GetKind(), 1);
    // A group not bound to data still has the size of an empty record: one byte of kind, one byte
    // for the length of an empty name and two for the member count.
    EXPECT_EQ(unbound.GetSize(), 1u + 1u + 2u);
    EXPECT_TRUE(zedGroupDataManager::HasAutoFillGroups(Template()));
}

TEST_F(AutoFillTest, AGroupNameOf300BytesIsReadInTheLongForm)
{
    // 300 does not fit a one-byte length, so the name needs the longer form: the marker byte, two
    // length bytes and the text, 303 in all.
    const std::string name(300, 'N');
    Build(0, name);
    zedAttAutoFillFieldGroupList groups(Template());
    ASSERT_TRUE(groups.Load().IsOK());
    zedAttAutoFillFieldGroup group;
    ASSERT_TRUE(groups.GetAt(0, group).IsOK());
    EXPECT_EQ(group.GetName(), name);
    // The 16-bit length follows the byte 255; the member list is a count and four
    // members of an address and a short text each.
    const uint32_t members = 2 + (16 + 4) + 3 * (16 + 5);
    // The members come to 2 + 20 + 63 = 85 bytes, "ein" being one character shorter than the other
    // three texts. The whole record is 1 + 303 + 85 = 389.
    EXPECT_EQ(group.GetSize(), 1u + 303u + members);
    groups.Unload();
}

TEST_F(AutoFillTest, DamagedRecordsAreRefusedNotOverrun)
{
    // A record claiming more groups than its size holds, and one larger than the block.
    for (const char* entry : {R"(<entry field="1" groups="0 1" size="8"/>)", R"(<entry field="1" groups="0" size="4000"/>)"}) {
        SCOPED_TRACE(entry);
        // Swaps the membership block for one bad entry on field 1, the key of EMPLOYER.
        Build(0, "EMPLOYER", std::string(R"(<autoFillMembership id="2113">)") + entry + "</autoFillMembership>");
        zedAutoFillFieldGroupMemberList membership(Template());
        // Loading still succeeds, because the damage only shows when the field's record is read
        // below, with code 120.
        ASSERT_TRUE(membership.Load().IsOK());
        zedAutoFillMembershipInfo info;
        EXPECT_EQ(membership.GetFieldData(1, info).GetCode(), 120);
        membership.Unload();
        // The store itself is untouched by the failed auto-fill.
        Type(1, "12-3");
        EXPECT_EQ(At(1), "12-3");
        EXPECT_TRUE(manager.log.empty());
        CloseEntity();
    }
}

TEST_F(AutoFillTest, StoringTheKeyWithNothingAutoFilledRemembersUnderTheNewKey)
{
    Build(0);
    // Both members are put in as typed, so no member of the group is in the auto-filled state when
    // the key arrives.
    Put(2, "Acme");
    Put(3, "Springfield");
    Type(1, "11-1111111");
    EXPECT_EQ(manager.log, (std::vector<std::string>{"remember EMPLOYER 11-1111111"}));
    const auto& kept = manager.store["EMPLOYER"]["11-1111111"];
    // The map is keyed by member text and includes the key's own value. The member without a field
    // adds no entry, which leaves three out of four.
    EXPECT_EQ(kept, (zedGroupDataManager::MemberValues{{"city", "Springfield"}, {"ein", "11-1111111"}, {"name", "Acme"}}));
    EXPECT_EQ(At(2), "Acme");
    EXPECT_EQ(At(3), "Springfield");
}

TEST_F(AutoFillTest, AnotherKeyFetchesIntoEmptyAndAutoFilledMembersAndLeavesTypedOnes)
{
    // Kind 0 leaves the typed city alone; kind 2 lets the fetched value replace it.
    struct Case {
        int kind;
        const char* typedCity;
    } cases[] = {{0, "Typed"}, {2, "Shelbyville"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Build(c.kind);
        manager.store["EMPLOYER"]["22"] = {{"ein", "22"}, {"name", "Globex"}, {"city", "Shelbyville"}};
        Put(1, "11");
        // ENAME starts out auto-filled and ECITY typed, so the two members show both sides of the
        // rule in one fetch.
        Put(2, "Acme", kedStateHasValue | kedStateDropAssign);
        Put(3, "Typed");
        Type(1, "22");
        ASSERT_FALSE(manager.log.empty());
        // Only the first entry is compared, since the order matters here: the fetch for the new
        // key has to come before anything else the commit logs.
        EXPECT_EQ(manager.log[0], "fetch EMPLOYER 22");
        uint16_t state = 0;
        EXPECT_EQ(At(2, &state), "Globex");
        // A fetched value keeps the auto-filled state, so the next change of key may replace it
        // again.
        EXPECT_EQ(state & kedStateDropAssign, kedStateDropAssign);
        EXPECT_EQ(At(3), c.typedCity);
        EXPECT_EQ(At(1), "22");
        // The manager lives through both rounds, so its log and store are emptied to keep the
        // first round out of the second.
        manager.log.clear();
        manager.store.clear();
        CloseEntity();
    }
}

TEST_F(AutoFillTest, ANonKeyMemberRemembersUnderTheKeysValue)
{
    Build(0);
    // The key is put in without a commit, so the one log entry expected below can come only from
    // typing ENAME.
    Put(1, "33");
    Type(2, "Initech");
    // ENAME is only in EMPLOYER; the key is not empty, so the values are remembered.
    EXPECT_EQ(manager.log, (std::vector<std::string>{"remember EMPLOYER 33"}));
    EXPECT_EQ(manager.store["EMPLOYER"]["33"]["name"], "Initech");

    // Without a key value nothing is remembered.
    manager.log.clear();
    // The key's entry still exists and is marked as having a value, but its text is empty, and
    // that counts as no key.
    Put(1, "");
    Type(2, "Other");
    EXPECT_TRUE(manager.log.empty());
}

TEST_F(AutoFillTest, AGroupWithKindBit0IsNeverRemembered)
{
    Build(1);
    // NOTES gets a key value so that its silence comes from its kind and not from a missing key.
    // EMPLOYER gets its key when 44 is typed below.
    Put(4, "n1");
    // ECITY lies in EMPLOYER (kind 1 here) and in NOTES (kind 1): neither remembers.
    Type(3, "Ogdenville");
    Type(1, "44");
    EXPECT_TRUE(manager.log.empty());
    EXPECT_EQ(At(3), "Ogdenville");
}

TEST_F(AutoFillTest, RefreshAllGroupsOnlyRemembers)
{
    Build(0);
    // A bait: ENAME is auto-filled, so a fetch would be allowed to turn Acme into Fetched. Acme
    // still standing at the end shows that no fetched value was applied.
    manager.store["EMPLOYER"]["55"] = {{"name", "Fetched"}};
    Put(1, "55");
    Put(2, "Acme", kedStateHasValue | kedStateDropAssign);
    ASSERT_TRUE(manager.RefreshAllGroups(form).IsOK());
    ASSERT_FALSE(manager.log.empty());
    // The number of calls is left open; each must be a remember for this group and key.
    for (const std::string& line : manager.log)
        EXPECT_EQ(line.rfind("remember EMPLOYER 55", 0), 0u) << line;
    EXPECT_EQ(At(2), "Acme");
}

TEST_F(AutoFillTest, AFailingMemberEndsTheRunSilentlyAndTheStoredValueStays)
{
    // The second member names a field the form does not have.
    std::string blocks = Blocks(0);
    const std::string from = R"(field="ENAME" text="name")";
    // Only the member entry in the group changes; the field list still has ENAME. Build takes no
    // ready-made blocks, so the template is written here by hand.
    blocks.replace(blocks.find(from), from.size(), R"(field="MISSING" text="name")");
    zpError err(0);
    zccValue::RegisterDefaultTable(err);
    Write("af.tpl", fvtest::Template(fvtest::HeaderHome(1, "AFS", 1) +
                                     fvtest::FormHome(2, "AF", "AFS", 1, 1, blocks, "copyType=\"1\"")));
    OpenForm();
    model.SetForm(form, nullptr);

    Type(1, "66");
    EXPECT_EQ(At(1), "66");
    EXPECT_TRUE(manager.log.empty());
    zedGroupDataManager::MemberValues values;
    // Called directly, the manager reports the member it cannot resolve by throwing.
    EXPECT_ANY_THROW(manager.GetGroupValues("EMPLOYER", form, 1, 0, values));
}

TEST_F(AutoFillTest, GroupValuesAndGroupFieldsWalkTheNamedGroup)
{
    Build(0);
    Put(1, "77");
    Put(2, "Acme");
    zedGroupDataManager::MemberValues values;
    // Field 3 lies in both groups, so the name decides which one is read. ECITY was never stored,
    // yet it appears with an empty value and is not left out.
    manager.GetGroupValues("EMPLOYER", form, 3, 0, values);
    EXPECT_EQ(values, (zedGroupDataManager::MemberValues{{"city", ""}, {"ein", "77"}, {"name", "Acme"}}));

    // ECITY is empty and takes its value; ENAME is not replaced.
    manager.SetGroupValues("EMPLOYER", form, 3, 0, {{"city", "Capital"}, {"name", "Ignored"}});
    EXPECT_EQ(At(3), "Capital");
    EXPECT_EQ(At(2), "Acme");  // typed, and the group does not force

    std::vector<std::vector<uint16_t>> lists;
    manager.GetGroupFields("EMPLOYER", form, lists);
    // Reached through EIN, ENAME and ECITY, the group adds its fields once.
    EXPECT_EQ(lists, (std::vector<std::vector<uint16_t>>{{1, 2, 3}}));
    lists.clear();
    manager.GetGroupFields("NOTES", form, lists);
    // The fields come in the group's member order with the key first, so 4 stands before 3.
    EXPECT_EQ(lists, (std::vector<std::vector<uint16_t>>{{4, 3}}));
}

TEST_F(AutoFillTest, MembersOutsideATableAreReadAtTheGivenRow)
{
    Build(0);
    Put(1, "row0");
    Put(2, "Acme");
    // Gives ENAME a second value at row 1, while EIN has one only at row 0.
    Put(2, "Initech", zccFormValue::kStateHasValue, 1);
    zedGroupDataManager::MemberValues values;
    manager.GetGroupValues("EMPLOYER", form, 3, 1, values);
    // The lookup at row 1 does not fall back to row 0: EIN comes back empty although row 0 holds a
    // value.
    EXPECT_EQ(values, (zedGroupDataManager::MemberValues{{"city", ""}, {"ein", ""}, {"name", "Initech"}}));
}

// A form of a referring set whose fields no form of the referenced set carries:
// nothing resolves, and the named group has no fields.
TEST_F(AutoFillTest, GroupFieldsOfAFormThatResolvesToNothingAreNone)
{
    zpError err(0);
    zccValue::RegisterDefaultTable(err);
    // Set AFS refers to set REF through its string entry. Its form still carries the usual groups,
    // so an empty result below cannot come from a missing EMPLOYER.
    Write("af.tpl", fvtest::Template(fvtest::HeaderHome(1, "AFS", 1, R"(<strings id="1400"><s>REF</s></strings>)",
                                                        R"(flags="2048")") +
                                     fvtest::FormHome(2, "AF", "AFS", 1, 1, Blocks(0), R"(copyType="1" flags="4096")")));
    Write("ref.tpl", fvtest::Template(fvtest::HeaderHome(1, "REF", 1) +
                                      fvtest::FormHome(2, "RF", "REF", 1, 1,
                                                       R"(<fields id="1900"><field id="ZZZ" kind="7"/></fields>)",
                                                       R"(copyType="1")")));
    OpenForm();
    // The form flag 4096 is bit 12. Without it the form would not be treated as a referring one
    // and the empty list would prove nothing about resolving.
    ASSERT_TRUE(Template()->TestFlag12());
    std::vector<std::vector<uint16_t>> lists;
    // Unlike GetGroupValues with a missing member, finding no fields here is not an error: the
    // call returns normally and the list stays empty.
    EXPECT_NO_THROW(manager.GetGroupFields("EMPLOYER", form, lists));
    EXPECT_TRUE(lists.empty());
}

}  // namespace
