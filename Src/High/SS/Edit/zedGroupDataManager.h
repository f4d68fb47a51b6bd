// zedGroupDataManager: fills the members of auto-fill groups from data
// remembered under the group's key.
//
// When a value is stored in a field, the manager looks at each auto-fill
// group of the field (attributes 2117 and 2113): storing a new key value while
// some member still holds an auto-filled value fetches what was remembered
// for that key into the members; anything else hands the members' current
// values over to be remembered. Where the data is kept is the deriving
// application's business: the two storage operations are pure. Values the
// manager writes carry the drop-assign state (0x0020), which marks them as
// auto-filled; a value the user typed is replaced only in groups whose kind
// says so.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zctForm;
class zedAttAutoFillFieldGroup;
struct zedAutoFillMember;

class zedGroupDataManager : public zpBase {
public:
    // Member text -> value text.
    using MemberValues = std::map<std::string, std::string>;

    ~zedGroupDataManager() override;

    // Replaces entries of values with what was remembered for this group and key.
    virtual void FetchGroupData(const std::string& group, const std::string& key, MemberValues& values) = 0;
    virtual void RememberGroupData(const std::string& group, const std::string& key, const MemberValues& values) = 0;

    // After a store into (field, row) of form; every error ends it silently.
    void ApplyAutoFill(zccForm* form, uint16_t field, uint16_t row, bool rememberOnly);
    // Raises its errors.
    void ApplyGroup(const zedAttAutoFillFieldGroup& group, zccForm* form, uint16_t field, uint16_t row,
                    bool rememberOnly);
    // Remembers the groups of every field and row in tab order; the iterator's first error is the result.
    zpError RefreshAllGroups(zccForm* form);

    // The members of the field's groups named group; errors are raised.
    void GetGroupValues(const std::string& group, zccForm* form, uint16_t field, uint16_t row, MemberValues& out);
    void SetGroupValues(const std::string& group, zccForm* form, uint16_t field, uint16_t row,
                        const MemberValues& values);
    // The field numbers (in form) of each occurrence of the group, one list per
    // occurrence; a field number stands in one list only. Errors are raised.
    void GetGroupFields(const std::string& group, zccForm* form, std::vector<std::vector<uint16_t>>& out);
    static bool HasAutoFillGroups(zctForm* formTemplate);

protected:
    struct MemberRecord {
        zctFormID formID;
        zctFormID fieldID;
        std::string text;
        std::string value;
        bool autoFilled = false;
    };

    // The template that carries the field's groups, the field's index in it and its id.
    void ResolveSourceField(zccForm* form, uint16_t field, zctForm*& formTemplate, uint16_t& templateField,
                            zctFormID& fieldID);
    // The form whose template carries the field's groups; null when nothing resolves.
    zccForm* ResolveForm(zccForm* form, uint16_t field);
    // False for an entry that is no member.
    static bool DecodeMember(const zedAutoFillMember& member, zctFormID& formID, zctFormID& fieldID,
                             std::string& text);
    // The member's form and field number; 501 when the form cannot be found.
    zccForm* LocateMember(zccForm* form, const zctFormID& formID, const zctFormID& fieldID, uint16_t& field);
    void ReadMember(zccForm* form, const zctFormID& formID, const zctFormID& fieldID, uint16_t row,
                    std::string& value, bool& autoFilled);
    void WriteMember(zccForm* form, const zctFormID& formID, const zctFormID& fieldID, uint16_t row,
                     const std::string& value, bool force);
    uint16_t FindFieldInForm(zccForm* form, const zctFormID& formID, const zctFormID& fieldID);

private:
    // The groups of the source field, in the membership record's order.
    template <class Visit>
    void ForEachGroup(zccForm* form, uint16_t field, bool quietWithoutGroups, Visit visit);
};
