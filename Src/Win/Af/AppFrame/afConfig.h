// Configuration strings: a string whose value lives under a section and a key
// of an INI file, read at construction and written, removed or re-read on
// request. String-resource ids of 65535 keep the current text.
#pragma once
#include <cstdint>
#include "Src/Win/Af/AppFrame/afString.h"

class zafConfigString : public zafString {
public:
    // Completes the file name and reads the value; without a file name and
    // without an application object nothing is read.
    zafConfigString(zafString fileName, zafString section, zafString key, uint16_t defaultId = kafNoStringId);
    ~zafConfigString() override;

    zafConfigString& operator=(const char* text)
    {
        zafString::operator=(text);
        return *this;
    }

    zpError ReadValue(zafString key, uint16_t defaultId);
    zpError Read(uint16_t keyId = kafNoStringId, uint16_t defaultId = kafNoStringId);
    // 1 when the profile writer succeeds, else 0; the members stay.
    uint16_t WriteEntry(const zafString& key, const zafString& section);
    // The same under a caller's key and section; false when the write fails.
    bool WriteValueAs(zafString key, zafString section) noexcept;
    // The same write, leaving the file as it is where it already holds what the write would give.
    void WriteValueUnlessSame(zafString key, zafString section) noexcept;
    uint16_t Write(uint16_t keyId = kafNoStringId, uint16_t sectionId = kafNoStringId);
    uint16_t RemoveEntry(uint16_t keyId = kafNoStringId, uint16_t sectionId = kafNoStringId);
    int Flush();

    // The number is stored as text; the text read back is returned.
    int16_t operator=(int16_t value);
    uint16_t operator=(uint16_t value);
    int32_t operator=(int32_t value);
    int operator=(uint32_t value);
    explicit operator int16_t() const { return ToShort(); }
    explicit operator uint16_t() const { return ToUShort(); }
    explicit operator int32_t() const { return ToLong(); }
    int AsInt() const { return ToInt(); }

    const zafString& GetFileName() const { return mFileName; }
    const zafString& GetSection() const { return mSection; }
    const zafString& GetKey() const { return mKey; }

protected:
    zpError ReadCurrent(uint16_t defaultId);
    void Replace(zafString& member, uint16_t id);
    zafString& KeyMember() { return mKey; }

private:
    void CompleteFileName();

    zafString mFileName;
    zafString mSection;
    zafString mKey;
};

// Tries the key followed by each process-wide suffix before the plain key.
class zafEnumeratedConfigString : public zafConfigString {
public:
    zafEnumeratedConfigString(zafString fileName, zafString section, zafString key,
                              uint16_t defaultId = kafNoStringId);
    ~zafEnumeratedConfigString() override;

    zpError ReadEnumerated(zafString key, uint16_t defaultId);
    zpError Read(uint16_t keyId = kafNoStringId, uint16_t defaultId = kafNoStringId);
    // Appends the suffix unless an equal one is in the list.
    static void AddSuffix(const char* suffix);
    static void ClearSuffixes();
};
