// zhhHelpCache: the help cache file of one form-set template, "<id>.hefs" in
// the form engine's cache folder.
//
// The file is a 52-byte header (numbers least significant byte first: magic
// 577, format words 3 and 2, the header size, the form-set id text, the
// template's check sum and the start and end of each section), the content
// server's maps, the help menu and the topic list (written through a binary
// stream, numbers most significant byte first), and the 23 characters
// "Some Padding Characters". It is written in memory and saved in one step
// (an exclusive temporary file renamed into place, mode 0600); a file whose
// header or layout does not hold together is not valid and gets rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;
class zosIMStream;
class zosOMStream;
class zosStream;
class zhhContentServer;
class zhhMenu;
class zhhTopicList;

class zhhHelpCache : public zpBase {
public:
    static constexpr uint32_t kHeaderSize = 52;
    static constexpr uint16_t kMagic = 577;
    static constexpr uint16_t kFormat1 = 3;
    static constexpr uint16_t kFormat2 = 2;
    static constexpr const char* kPadding = "Some Padding Characters";
    static constexpr uint32_t kPaddingSize = 23;
    // A help cache file beyond this is no file of ours.
    static constexpr uint32_t kMaxFileSize = 64u << 20;
    static constexpr uint16_t kRead = 1;
    static constexpr uint16_t kWrite = 3;
    enum Section { kServer = 0, kMenu = 1, kTopics = 2 };

    zhhHelpCache(zpError& rError, const zosPath& folder, zctFormSet* formSet);
    ~zhhHelpCache() override;
    zhhHelpCache(const zhhHelpCache&) = delete;
    zhhHelpCache& operator=(const zhhHelpCache&) = delete;

    void SetFormSet(zctFormSet* formSet) noexcept { mFormSet = formSet; }
    // Composes the file path; the id text must be a bare file name (error 6).
    void Open(zpError& rError);
    // kRead reads the file (117 when missing, 146 when shorter than the
    // header); kWrite starts a fresh image in memory.
    void OpenStream(zpError& rError, uint16_t mode);
    // The header read matches the template and the layout holds together.
    uint16_t IsValid() const;

    void WriteServer(zpError& rError, const zhhContentServer& server);
    void WriteMenu(zpError& rError, const zhhMenu& menu);
    void WriteTopicList(zpError& rError, const zhhTopicList& topics);
    // Each reads its section and must end exactly at its end (11315 otherwise).
    void ReadServer(zpError& rError, zhhContentServer& server);
    void ReadMenu(zpError& rError, zhhMenu& menu);
    void ReadTopicList(zpError& rError, zhhTopicList& topics);
    // Written: padding and header added and the file saved. Read: forgotten.
    void Close(zpError& rError);

    const zosPath& GetFilePath() const noexcept { return mFilePath; }
    std::string GetHostPath() const;
    // The same with every name as given: where a file found there is the one GetHostPath names.
    std::string GetHostPathAsGiven() const;
    const uint8_t* GetHeader() const noexcept { return mHeader; }
    uint32_t GetOffset(Section section, bool end) const;

    // The file name of a form-set id: the id and ".hefs"; false when the id is no bare file name.
    static bool ComposeFileName(const char* id, std::string& name);

private:
    void FillHeader();
    void SetOffset(Section section, bool end, uint32_t value);
    template <class Read>
    void ReadSection(zpError& rError, Section section, Read read);
    template <class Write>
    void WriteSection(zpError& rError, Section section, Write write);

    zctFormSet* mFormSet;
    zosPath mFolder;
    zosPath mFilePath;
    uint16_t mOpened = 0;
    std::unique_ptr<zosIMStream> mIn;
    std::unique_ptr<zosOMStream> mOut;
    std::string mImage;
    uint8_t mHeader[kHeaderSize] = {};
    uint16_t mHeaderRead = 0;
};
