// Intermediate conversion files: forms with their field values, written by
// another program, read line by line for prior-year conversion.
//
// zcxFileReaderBase reads a whole file (or a stream the caller keeps) into
// memory and hands the forms and their fields out one by one; the line format
// is zcxIntermediateFileReader's. Lines are taken by character position:
//   H  form ids and numbers at 1-8/11-13, 14-21/24-26, 27-34/37-39
//      (the form, its parent, its grandparent)
//   D  field id 1-8, index 11-13, value 14-93 (the field belongs to the last form)
//   S  state code 1-3 (the forms after it are the state part)
//   E  code 1-20, description 21-70 (a message for the caller)
// Every other line kind is a message too. Lines of any length are read; what
// lies past position 93 is not used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// A field line: id, index and value text.
class zFRBFieldInfo : public zpBase {
public:
    zpString fieldID;
    uint16_t index = 0;
    zpString value;
};

// A form line: (id, number) of the form, its parent and its grandparent, and
// the fields that followed it.
class zFRBFormInfo : public zpBase {
public:
    zpString formID1;
    uint16_t number1 = 0;
    zpString formID2;
    uint16_t number2 = 0;
    zpString formID3;
    uint16_t number3 = 0;
    std::vector<std::unique_ptr<zFRBFieldInfo>> fields;
};

class zFRBStateInfo : public zpBase {
public:
    zpString state;
};

class zcxFileReaderBase : public zpBase {
public:
    // A field line before any form line.
    static constexpr Error_t_t kErrFieldBeforeForm = 1;

    zcxFileReaderBase();
    ~zcxFileReaderBase() override;
    zcxFileReaderBase(const zcxFileReaderBase&) = delete;
    zcxFileReaderBase& operator=(const zcxFileReaderBase&) = delete;

    // Reads the stream from where it stands; the stream stays the caller's.
    virtual void ReadStream(zpError& rError, zosStream& stream);
    // Opens, parses and closes the file.
    virtual void ReadFile(zpError& rError, const char* pathText);
    // The next form; false once the last was passed. stateStarts is 1 for the
    // first form after the state line.
    virtual bool NextForm(zpString& formID1, uint16_t& number1, zpString& formID2, uint16_t& number2,
                          zpString& formID3, uint16_t& number3, uint16_t& stateStarts);
    // The next field of the current form; false at its end or without a form.
    virtual bool NextField(zpString& fieldID, uint16_t& index, zpString& value);
    virtual zpString GetState() const;
    // Forgets the file and everything read from it.
    virtual void Reset();

    // Where Parse appends its messages (not owned); null keeps none.
    void SetMessageList(std::vector<std::string>* messages) { mMessages = messages; }
    int16_t GetLastFormIndex() const { return mLastFormIndex; }
    int16_t GetStateStart() const { return mStateStart; }
    uint16_t GetFormCount() const { return uint16_t(mForms.size()); }
    const zosPath& GetPath() const { return mPath; }

protected:
    virtual void OpenFile(zpError& rError);
    virtual void Parse(zpError& rError) = 0;
    virtual void CloseFile();

    // "File:<name.ext>; Line#<n>; <description>; <<code>>" into the message list.
    void AddMessage(zpError& rError, uint32_t line, const std::string& description, const std::string& code);
    // A new last form.
    zFRBFormInfo* AppendForm(zpError& rError);
    // A field of the last form; error 1 without one.
    zFRBFieldInfo* AppendField(zpError& rError);
    void SetState(zpError& rError, const std::string& code);
    // The walk starts before the first form again (a read adds forms).
    void RestartWalk();

    zosPath mPath;
    zosStream* mStream = nullptr;
    bool mOwnsStream = false;
    int16_t mLastFormIndex = -1;
    int16_t mStateStart = -100;
    int16_t mCurrentForm = -1;
    int16_t mCurrentField = -1;
    zFRBFormInfo* mCurrentFieldList = nullptr;  // the form of the walk
    std::vector<std::unique_ptr<zFRBFormInfo>> mForms;
    zpString mState;
    zFRBFormInfo* mLastFieldList = nullptr;  // where field lines go
    std::vector<std::string>* mMessages = nullptr;
};

class zcxIntermediateFileReader : public zcxFileReaderBase {
public:
    zcxIntermediateFileReader() = default;
    ~zcxIntermediateFileReader() override;

protected:
    void Parse(zpError& rError) override;

private:
    void ParseLine(zpError& rError, const std::string& line, uint32_t number);
};

// A field's value as a message may show it: with 5 or more digits (an SSN, an
// EIN, an account) every digit but the last four becomes "X".
std::string zcxMaskedText(const std::string& text);
// A message text of a file as the reader's messages show it: SSNs, EINs, card
// and account numbers keep their last four digits, other numbers stay.
std::string zcxMaskedMessageText(const std::string& text);
