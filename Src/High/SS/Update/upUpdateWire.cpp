// The update servers' requests built and their replies and manifests unpacked.

#include "Src/High/SS/Update/upUpdateWire.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Src/High/SS/Update/upInetLib.h"
#include "Src/High/SS/Update/upUpdate.h"

namespace {

constexpr size_t kMaxReplyBytes = 1 << 20;
constexpr size_t kMaxEntries = 1000;
constexpr size_t kMaxResumeBytes = 64 * 1024;
constexpr const char* kManifestHeader = "FVUPD 1";

void Encode(std::string& out, const char* key, const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (!out.empty())
        out += '&';
    out += key;
    out += '=';
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

std::string Base64(const std::string& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

bool ReadSmallFile(const char* path, size_t cap, std::string& out)
{
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    out.clear();
    char buffer[8192];
    size_t n = 0;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (out.size() + n > cap) {
            ok = false;
            break;
        }
        out.append(buffer, n);
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    return ok;
}

char* Finish(const std::string& text, uint32_t* errorCell, uint32_t* lengthCell)
{
    char* request = new (std::nothrow) char[text.size() + 1];
    if (!request) {
        if (errorCell)
            *errorCell = kupStatusNoInstance;
        return nullptr;
    }
    std::memcpy(request, text.c_str(), text.size() + 1);
    if (lengthCell)
        *lengthCell = static_cast<uint32_t>(text.size());
    if (errorCell)
        *errorCell = 0;
    return request;
}

void AddHeader(std::string& text, const upRequestHeader& header)
{
    Encode(text, "product", std::to_string(header.product));
    Encode(text, "format", std::to_string(header.two));
    Encode(text, "year", std::to_string(header.year));
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The manifest's entry lines; false when the file is unreadable or not a manifest.
bool ReadManifest(const char* path, std::vector<std::vector<std::string>>& lines, size_t fieldCount)
{
    std::string text;
    if (!ReadSmallFile(path, kMaxReplyBytes, text) || text.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            if (line != kManifestHeader)
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        std::vector<std::string> fields = SplitTabs(line);
        if (fields.size() != fieldCount || lines.size() >= kMaxEntries)
            return false;
        lines.push_back(std::move(fields));
    }
    return !first;
}

bool Number(const std::string& text, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= max;
}

// A location: an https address without blanks or controls, or a bare name.
bool ValidLocation(const std::string& text, size_t size)
{
    if (text.empty() || text.size() >= size)
        return false;
    if (text.rfind("https://", 0) == 0) {
        for (unsigned char c : text)
            if (c <= ' ' || c >= 127)
                return false;
        return true;
    }
    return upIsBareName(text, size - 1);
}

// The decoded signature kept in storage, or an empty one for "-".
bool Signature(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text == "-")
        return true;
    if (text.size() != 88)
        return false;
    unsigned char decoded[66];
    if (EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(text.data()), 88) != 66)
        return false;
    out.assign(decoded, decoded + kupSignatureBytes);
    return true;
}

// A reply and the storage its signatures point into, freed together.
template <class Reply, class Entry>
struct Holder {
    Reply reply{};
    std::vector<Entry> entries;
    std::vector<std::vector<uint8_t>> signatures;
};

template <class Reply, class Entry>
Holder<Reply, Entry>* HolderOf(Reply* reply)
{
    return static_cast<Holder<Reply, Entry>*>(reply->storage);
}

void Refuse(uint32_t* errorCell, uint32_t status)
{
    if (errorCell)
        *errorCell = status;
}

} // namespace

char* upBuildDDRequest(uint32_t* errorCell, uint32_t* lengthCell, uint32_t count, const upDownloadRecord* records,
                       const upRequestHeader* header, const char* resumePath)
{
    if (!header || (count && !records) || count > kMaxEntries) {
        Refuse(errorCell, kupStatusNullArgument);
        return nullptr;
    }
    std::string text;
    AddHeader(text, *header);
    Encode(text, "count", std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        const upDownloadRecord& r = records[i];
        std::string n = std::to_string(i);
        Encode(text, ("kind" + n).c_str(), std::to_string(r.kind));
        Encode(text, ("name" + n).c_str(), std::string(r.name, strnlen(r.name, sizeof r.name)));
        Encode(text, ("patch" + n).c_str(), std::to_string(r.patch));
        Encode(text, ("version" + n).c_str(), std::to_string(r.version));
        Encode(text, ("index" + n).c_str(), std::to_string(r.index));
    }
    if (resumePath && *resumePath) {
        std::string resume;
        if (!ReadSmallFile(resumePath, kMaxResumeBytes, resume)) {
            Refuse(errorCell, kupStatusFileUnreadable);
            return nullptr;
        }
        Encode(text, "resume", Base64(resume));
    }
    return Finish(text, errorCell, lengthCell);
}

char* upBuildUDRequest(uint32_t* errorCell, uint32_t* lengthCell, const upFileDigest* digests, uint32_t count,
                       const char* typeName, uint32_t, uint32_t, const upRequestHeader* header, uint32_t)
{
    if (!header || !typeName || (count && !digests) || count > kMaxEntries) {
        Refuse(errorCell, kupStatusNullArgument);
        return nullptr;
    }
    std::string text;
    AddHeader(text, *header);
    Encode(text, "type", typeName);
    Encode(text, "count", std::to_string(count));
    static const char kHex[] = "0123456789abcdef";
    for (uint32_t i = 0; i < count; ++i) {
        const upFileDigest& d = digests[i];
        std::string n = std::to_string(i);
        std::string hex;
        for (uint8_t b : d.sha256) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        Encode(text, ("file" + n).c_str(), std::string(d.name, strnlen(d.name, sizeof d.name)));
        uint32_t size = d.size[0] | d.size[1] << 8 | d.size[2] << 16 | static_cast<uint32_t>(d.size[3]) << 24;
        Encode(text, ("size" + n).c_str(), std::to_string(size));
        Encode(text, ("digest" + n).c_str(), hex);
    }
    return Finish(text, errorCell, lengthCell);
}

namespace {

// A reply manifest of lines of `fields` fields into its entries; read checks and fills an entry
// from a line (and the line's signature field into its bytes) and refuses a bad one.
template <class Reply, class Entry, class Read>
Reply* UnpackReply(uint32_t* errorCell, const char* replyPath, size_t fields, Read read)
{
    std::vector<std::vector<std::string>> lines;
    if (!replyPath) {
        Refuse(errorCell, kupStatusNullArgument);
        return nullptr;
    }
    if (!ReadManifest(replyPath, lines, fields)) {
        Refuse(errorCell, kupStatusBadReply);
        return nullptr;
    }
    auto* holder = new (std::nothrow) Holder<Reply, Entry>;
    if (!holder) {
        Refuse(errorCell, kupStatusNoInstance);
        return nullptr;
    }
    holder->entries.resize(lines.size());
    holder->signatures.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Entry& e = holder->entries[i];
        e = Entry{};
        if (!read(lines[i], e, holder->signatures[i])) {
            delete holder;
            Refuse(errorCell, kupStatusBadReply);
            return nullptr;
        }
        if (!holder->signatures[i].empty()) {
            e.signaturePresent = 1;
            e.signature = holder->signatures[i].data();
            e.signatureLength = static_cast<uint32_t>(holder->signatures[i].size());
        }
    }
    holder->reply.storage = holder;
    holder->reply.count = static_cast<uint16_t>(lines.size());
    holder->reply.entries = holder->entries.empty() ? nullptr : holder->entries.data();
    Refuse(errorCell, 0);
    return &holder->reply;
}

} // namespace

upDDReply* upUnpackDDReply(uint32_t* errorCell, const char* replyPath, const char*, const char*, uint32_t,
                           uint32_t*)
{
    return UnpackReply<upDDReply, upDDEntry>(
        errorCell, replyPath, 6,
        [](const std::vector<std::string>& f, upDDEntry& e, std::vector<uint8_t>& signature) {
            uint64_t status = 0, number = 0, index = 0;
            if (!Number(f[0], 0xFFFFFFFFu, status) || !Number(f[1], 0xFFFF, number) ||
                !Number(f[2], 0xFFFF, index) || !upIsBareName(f[3], sizeof e.name - 1) ||
                !ValidLocation(f[4], sizeof e.location) || !Signature(f[5], signature))
                return false;
            e.status = static_cast<uint32_t>(status);
            e.number = static_cast<uint16_t>(number);
            e.index = static_cast<uint16_t>(index);
            std::memcpy(e.name, f[3].c_str(), f[3].size() + 1);
            std::memcpy(e.location, f[4].c_str(), f[4].size() + 1);
            return true;
        });
}

upUDReply* upUnpackUDReply(uint32_t* errorCell, const char* replyPath, const char*, const char*, uint32_t,
                           uint32_t*)
{
    return UnpackReply<upUDReply, upUDEntry>(
        errorCell, replyPath, 4,
        [](const std::vector<std::string>& f, upUDEntry& e, std::vector<uint8_t>& signature) {
            const bool stateOk = f[0].size() == 1 && std::strchr("unds", f[0][0]) != nullptr;
            if (!stateOk || !upIsBareName(f[1], sizeof e.name - 1) || !ValidLocation(f[2], sizeof e.location) ||
                !Signature(f[3], signature))
                return false;
            e.state = static_cast<uint8_t>(f[0][0]);
            std::memcpy(e.name, f[1].c_str(), f[1].size() + 1);
            std::memcpy(e.location, f[2].c_str(), f[2].size() + 1);
            return true;
        });
}

void upFreeRequest(char* request) { delete[] request; }

void upFreeDDReply(upDDReply* reply)
{
    if (reply)
        delete HolderOf<upDDReply, upDDEntry>(reply);
}

void upFreeUDReply(upUDReply* reply)
{
    if (reply)
        delete HolderOf<upUDReply, upUDEntry>(reply);
}

uint32_t upCalcFileDigest(const char* path, upFileDigest* digest)
{
    if (!path || !digest)
        return kupStatusNullArgument;
    std::memset(digest, 0, sizeof *digest);
    std::string name = path;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.empty() || name.size() >= sizeof digest->name)
        return kupStatusTextTooLong;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return kupStatusFileUnreadable;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    uint64_t size = 0;
    char buffer[65536];
    size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        ok = EVP_DigestUpdate(ctx, buffer, n) == 1;
        size += n;
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    unsigned char full[32];
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, full, &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return kupStatusFileUnreadable;
    std::memcpy(digest->sha256, full, sizeof digest->sha256);
    uint32_t saturated = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        digest->size[i] = static_cast<uint8_t>(saturated >> (8 * i));
    std::memcpy(digest->name, name.c_str(), name.size() + 1);
    return 0;
}
