// qkn::FieldError: one error an error check raised: the field it is shown
// on, its identity, level, texts, flags and metadata, and for an error in
// one copy of a repeating value the copy's key path (outermost first).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

enum FieldErrorLevel : int32_t { Informational = 0, Warning = 1, Fatal = 2, Trace = 3, Unknown = 4 };

class FieldError {
public:
    FieldError() = default;

    std::string GetErrorId() const { return mErrorId; }
    std::string GetFieldToReportErrorOn() const { return mFieldToReportErrorOn; }
    std::string GetFormCd() const { return mFormCd; }
    std::string GetSource() const { return mSource; }
    std::string GetEntity() const { return mEntity; }
    std::string GetCategory() const { return mCategory; }
    FieldErrorLevel GetLevel() const { return mLevel; }
    std::string GetMessage() const { return mMessage; }
    std::map<std::string, std::string> GetMetaData() const { return mMetaData; }
    std::vector<std::string> GetKeys() const { return mKeys; }
    bool IsInteractive() const { return mInteractive; }
    bool IsOnlyBlockEF() const { return mOnlyBlockEF; }

    void SetErrorId(const std::string& text) { mErrorId = text; }
    void SetFieldToReportErrorOn(const std::string& text) { mFieldToReportErrorOn = text; }
    void SetFormCd(const std::string& text) { mFormCd = text; }
    void SetSource(const std::string& text) { mSource = text; }
    void SetEntity(const std::string& text) { mEntity = text; }
    void SetCategory(const std::string& text) { mCategory = text; }
    void SetMessage(const std::string& text) { mMessage = text; }
    void SetInteractive(bool on) { mInteractive = on; }
    void SetOnlyBlockEF(bool on) { mOnlyBlockEF = on; }
    void SetKeys(const std::vector<std::string>& keys) { mKeys = keys; }
    void SetMetaData(const std::string& name, const std::string& text) { mMetaData[name] = text; }
    // By exact name; an unknown name sets Unknown.
    void SetLevel(const std::string& name);

    // An "Error" element, tab-indented, without a declaration; the keys are not written.
    std::string ToXML() const;
    // The texts and the metadata; level, keys and flags take no part.
    bool operator==(const FieldError& other) const;
    bool operator!=(const FieldError& other) const { return !(*this == other); }

private:
    std::string mErrorId;
    std::string mFieldToReportErrorOn;
    std::string mFormCd;
    std::string mSource;
    std::string mEntity;
    std::string mCategory;
    FieldErrorLevel mLevel = Unknown;
    std::string mMessage;
    std::map<std::string, std::string> mMetaData;
    std::vector<std::string> mKeys;
    bool mInteractive = true;
    bool mOnlyBlockEF = false;
};

using FieldErrorPtr = std::shared_ptr<FieldError>;
using FieldErrorList = std::vector<FieldErrorPtr>;

const char* FieldErrorLevelName(FieldErrorLevel level);

} // namespace qkn
