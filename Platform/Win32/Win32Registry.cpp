// The registry calls over a file-backed store.

#include "Platform/Win32/Win32Registry.h"


#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Platform/Win32/Win32UserFolders.h"

namespace fvplatform {
namespace {

// A store file: the magic line, "[path]" lines of keys, "\"name\"=type:hex"
// lines of values. Version 2 ends in "#check <crc-32 of every byte before
// that line, 8 hex digits>", so that a changed byte is a damaged store and no
// silently different value; version 1 files, written before, still load.
const char kMagic[] = "FVREG 2";
const char kMagicUnchecked[] = "FVREG 1";
const char kCheckLine[] = "#check ";

std::string CheckText(const std::string& bytes)
{
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                              static_cast<uInt>(bytes.size()));
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFul));
    return text;
}

// The lines of a store file after its magic line, checked when its version
// has a check; false for a file that is not a whole store.
bool CheckedBody(const std::string& file, std::string& body)
{
    const std::string unchecked = std::string(kMagicUnchecked) + "\n";
    if (file.compare(0, unchecked.size(), unchecked) == 0) {
        body = file.substr(unchecked.size());
        return true;
    }
    const std::string magic = std::string(kMagic) + "\n";
    if (file.compare(0, magic.size(), magic) != 0)
        return false;
    const size_t lineLength = sizeof kCheckLine - 1 + 8 + 1;
    if (file.size() < magic.size() + lineLength || file.back() != '\n')
        return false;
    const size_t at = file.size() - lineLength;
    if (file.compare(at, sizeof kCheckLine - 1, kCheckLine) != 0 ||
        file.compare(at + sizeof kCheckLine - 1, 8, CheckText(file.substr(0, at))) != 0)
        return false;
    body = file.substr(magic.size(), at - magic.size());
    return true;
}
const char* const kRootFiles[] = {"HKEY_CLASSES_ROOT.reg", "HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg",
                                  "HKEY_USERS.reg"};

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
    bool damaged = false; // its stored length does not fit its type
};

struct Key {
    std::string path; // as first created, components joined by backslashes
    std::vector<Value> values;
};

// Keys by their lower-case path; the root is the empty path.
struct Store {
    std::map<std::string, Key> keys;
};

struct OpenKey {
    int root;
    std::string path; // lower case
};

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::string DefaultFolder()
{
    if (const char* env = std::getenv("FV_REGISTRY_FOLDER"); env && *env)
        return env;
    std::string config = UserConfigFolder();
    // Without a home folder there is no private place: writes fail.
    return config.empty() ? config : config + "/registry";
}

std::string& Folder()
{
    static std::string folder = DefaultFolder();
    return folder;
}

std::set<OpenKey*>& Handles()
{
    static std::set<OpenKey*> handles;
    return handles;
}

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool SameName(const std::string& a, const char* b) { return Lower(a) == Lower(b ? b : ""); }

std::string Hex(const std::string& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : data) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool Unhex(const std::string& text, std::string& out)
{
    if (text.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = text[j];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
    }
    return true;
}

std::string StorePath(int root) { return Folder().empty() ? std::string() : Folder() + "/" + kRootFiles[root]; }

// Whether data of that length can be a value of the type: numbers have their
// size, strings end in a zero and string lists in two (one for an empty list).
bool FitsType(DWORD type, const std::string& data)
{
    switch (type) {
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: return data.size() == 4;
    case REG_QWORD: return data.size() == 8;
    case REG_SZ:
    case REG_EXPAND_SZ: return !data.empty() && data.back() == '\0';
    case REG_MULTI_SZ:
        return data == std::string(1, '\0') ||
               (data.size() >= 2 && data[data.size() - 1] == '\0' && data[data.size() - 2] == '\0');
    default: return true;
    }
}

// Reads a root's store; false when the file exists but is damaged.
bool Load(int root, Store& store)
{
    store.keys.clear();
    store.keys[""] = Key{};
    std::ifstream file(StorePath(root), std::ios::binary);
    if (!file)
        return true;
    std::stringstream whole;
    whole << file.rdbuf();
    std::string body;
    if (file.bad() || !CheckedBody(whole.str(), body))
        return false;
    std::istringstream in(body);
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        // Every line is written with its line feed: one without was cut.
        const bool cut = in.eof();
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string path = line.substr(1, line.size() - 2);
            Key& key = store.keys[Lower(path)];
            key.path = path;
            current = &key;
            continue;
        }
        if (!current || line.front() != '"')
            return false;
        // "name"=type:hex, with \" and \\ escaped in the name.
        Value value;
        size_t i = 1;
        bool closed = false;
        for (; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.name += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                ++i;
                break;
            } else {
                value.name += line[i];
            }
        }
        if (!closed || i >= line.size() || line[i] != '=')
            return false;
        size_t colon = line.find(':', i + 1);
        if (colon == std::string::npos || colon == i + 1)
            return false;
        std::string typeText = line.substr(i + 1, colon - i - 1);
        if (typeText.find_first_not_of("0123456789") != std::string::npos || typeText.size() > 9)
            return false;
        value.type = static_cast<DWORD>(std::strtoul(typeText.c_str(), nullptr, 10));
        if (!Unhex(line.substr(colon + 1), value.data))
            return false;
        value.damaged = cut || !FitsType(value.type, value.data);
        current->values.push_back(value);
    }
    return true;
}

bool Save(SaveLock& lock, const Store& store)
{
    if (!MakePrivateFolder(Folder()))
        return false;
    std::string text = std::string(kMagic) + "\n";
    for (const auto& [lower, key] : store.keys) {
        if (lower.empty() && key.values.empty())
            continue;
        text += "[" + key.path + "]\n";
        for (const Value& v : key.values) {
            std::string name;
            for (char c : v.name) {
                if (c == '"' || c == '\\')
                    name += '\\';
                name += c;
            }
            text += "\"" + name + "\"=" + std::to_string(v.type) + ":" + Hex(v.data) + "\n";
        }
    }
    text += kCheckLine + CheckText(text) + "\n";
    return ReplaceLockedFileContents(lock, text);
}

// The root and lower-case path of an open or predefined key; false for a bad handle.
bool Resolve(HKEY key, int& root, std::string& path)
{
    ULONG_PTR raw = reinterpret_cast<ULONG_PTR>(key);
    if (raw >= 0x80000000u && raw <= 0x80000003u) {
        root = static_cast<int>(raw - 0x80000000u);
        path.clear();
        return true;
    }
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!Handles().count(open))
        return false;
    root = open->root;
    path = open->path;
    return true;
}

// Splits a subkey path into its components; empty ones (doubled or trailing
// backslashes) are skipped.
std::vector<std::string> Components(LPCSTR subKey)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = subKey ? subKey : ""; ; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
            if (!*p)
                break;
        } else {
            part += *p;
        }
    }
    return parts;
}

HKEY NewHandle(int root, const std::string& path)
{
    auto* open = new OpenKey{root, path};
    Handles().insert(open);
    return reinterpret_cast<HKEY>(open);
}

Value* FindValue(Key& key, LPCSTR name)
{
    for (Value& v : key.values)
        if (SameName(v.name, name))
            return &v;
    return nullptr;
}

// What a call on an open key works on: the key's root and lower-case path,
// the root's store as loaded, and the key in it.
struct Target {
    int root = 0;
    std::string path;
    Store store;
    Key* key = nullptr;
};

// Resolves the handle and loads its root's store: ERROR_SUCCESS, or the code
// the call answers.
LONG LoadTarget(HKEY handle, Target& target)
{
    if (!Resolve(handle, target.root, target.path))
        return ERROR_INVALID_HANDLE;
    if (!Load(target.root, target.store))
        return ERROR_BADDB;
    return ERROR_SUCCESS;
}

// LoadTarget, and the key itself, which may have been deleted while open.
LONG FindTarget(HKEY handle, Target& target)
{
    if (LONG result = LoadTarget(handle, target); result != ERROR_SUCCESS)
        return result;
    auto it = target.store.keys.find(target.path);
    if (it == target.store.keys.end())
        return ERROR_BADKEY;
    target.key = &it->second;
    return ERROR_SUCCESS;
}

// A change of the store of a key: loads it under the store file's save lock,
// lets change edit the target (its result is the call's; save says whether
// to write), and writes it back with the lock still held from the load, so
// that a writer in another process waits instead of losing this change.
template <class Change>
LONG Rewrite(HKEY handle, bool needKey, Change change)
{
    for (;;) {
        Target target;
        if (!Resolve(handle, target.root, target.path))
            return ERROR_INVALID_HANDLE;
        SaveLock lock;
        if (!lock.Acquire(StorePath(target.root), SaveLock::Wait::kYes))
            return GetLastError() == kErrorAccessDenied ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
        LONG found = needKey ? FindTarget(handle, target) : LoadTarget(handle, target);
        if (found != ERROR_SUCCESS)
            return found;
        bool save = false;
        LONG result = change(target, save);
        if (result != ERROR_SUCCESS || !save)
            return result;
        if (Save(lock, target.store))
            return ERROR_SUCCESS;
        // Another process made the file first: load what it wrote.
        if (!lock.LostCreation())
            return ERROR_WRITE_FAULT;
    }
}

// A name into the caller's buffer, terminated; nameSize becomes its length.
LONG CopyName(const std::string& text, LPSTR name, LPDWORD nameSize)
{
    if (text.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    std::memcpy(name, text.c_str(), text.size() + 1);
    *nameSize = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// Value data into the caller's buffer: without a size nothing is asked; a
// null buffer asks only the size; dataSize becomes the size of the data.
LONG CopyData(const std::string& bytes, LPBYTE data, LPDWORD dataSize)
{
    if (!dataSize)
        return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(bytes.size());
    if (data && *dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, bytes.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY key, LPCSTR subKey, bool create, PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> guard(Lock());
    auto open = [&](Target& target, bool& save) -> LONG {
        Store& store = target.store;
        std::string lower = target.path;
        std::string display = target.key->path;
        bool created = false;
        for (const std::string& part : Components(subKey)) {
            lower += (lower.empty() ? "" : "\\") + Lower(part);
            auto it = store.keys.find(lower);
            if (it == store.keys.end()) {
                if (part.find_first_of("\r\n") != std::string::npos)
                    return ERROR_INVALID_PARAMETER; // the store is line based
                if (!create)
                    return ERROR_FILE_NOT_FOUND;
                display += (display.empty() ? "" : "\\") + part;
                store.keys[lower].path = display;
                created = true;
            } else {
                display = it->second.path;
            }
        }
        save = created;
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        target.path = lower;
        return ERROR_SUCCESS;
    };
    Target opened;
    LONG answer;
    if (create) {
        answer = Rewrite(key, true, [&](Target& target, bool& save) {
            LONG r = open(target, save);
            opened.root = target.root;
            opened.path = target.path;
            return r;
        });
    } else {
        bool save = false;
        answer = FindTarget(key, opened);
        if (answer == ERROR_SUCCESS)
            answer = open(opened, save);
    }
    if (answer != ERROR_SUCCESS)
        return answer;
    *result = NewHandle(opened.root, opened.path);
    return ERROR_SUCCESS;
}

} // namespace

std::string SetRegistryFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(Lock());
    std::string previous = Folder();
    Folder() = folder;
    return previous;
}

std::string GetRegistryFolder()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Folder();
}

} // namespace fvplatform

using namespace fvplatform;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    return OpenOrCreate(key, subKey, false, result, nullptr);
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return OpenOrCreate(key, subKey, false, result, nullptr); }

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*, PHKEY result,
                     LPDWORD disposition)
{
    return OpenOrCreate(key, subKey, true, result, disposition);
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return OpenOrCreate(key, subKey, true, result, nullptr); }

LONG RegCloseKey(HKEY key)
{
    std::lock_guard<std::mutex> guard(Lock());
    ULONG_PTR raw = reinterpret_cast<ULONG_PTR>(key);
    if (raw >= 0x80000000u && raw <= 0x80000003u)
        return ERROR_SUCCESS;
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!Handles().erase(open))
        return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Lock());
    Target target;
    if (LONG found = FindTarget(key, target); found != ERROR_SUCCESS)
        return found;
    Value* value = FindValue(*target.key, valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (value->damaged)
        return ERROR_BADDB;
    if (type)
        *type = value->type;
    return CopyData(value->data, data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    if (valueName && std::strpbrk(valueName, "\r\n"))
        return ERROR_INVALID_PARAMETER; // the store is line based
    std::string bytes(reinterpret_cast<const char*>(data), dataSize);
    // A value that does not fit its type could not be told from a damaged one.
    if (!FitsType(type, bytes))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Lock());
    return Rewrite(key, true, [&](Target& target, bool& save) {
        if (Value* value = FindValue(*target.key, valueName)) {
            value->type = type;
            value->data = bytes;
            value->damaged = false;
        } else {
            target.key->values.push_back(Value{valueName ? valueName : "", type, bytes});
        }
        save = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    std::lock_guard<std::mutex> guard(Lock());
    return Rewrite(key, true, [&](Target& target, bool& save) -> LONG {
        auto& values = target.key->values;
        for (auto v = values.begin(); v != values.end(); ++v) {
            if (SameName(v->name, valueName)) {
                values.erase(v);
                save = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    std::lock_guard<std::mutex> guard(Lock());
    int root = 0;
    std::string path;
    // A bad handle is reported before a bad subkey, and that before the store.
    if (!Resolve(key, root, path))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts = Components(subKey);
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    return Rewrite(key, false, [&](Target& target, bool& save) -> LONG {
        std::string doomed = target.path;
        for (const std::string& part : parts)
            doomed += (doomed.empty() ? "" : "\\") + Lower(part);
        Store& store = target.store;
        auto it = store.keys.find(doomed);
        if (it == store.keys.end())
            return ERROR_FILE_NOT_FOUND;
        auto next = std::next(it);
        if (next != store.keys.end() && next->first.compare(0, doomed.size() + 1, doomed + "\\") == 0)
            return ERROR_ACCESS_DENIED;
        store.keys.erase(it);
        save = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR, LPDWORD, void*)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Lock());
    Target target;
    if (LONG loaded = LoadTarget(key, target); loaded != ERROR_SUCCESS)
        return loaded;
    std::string prefix = target.path.empty() ? "" : target.path + "\\";
    DWORD n = 0;
    for (const auto& [lower, k] : target.store.keys) {
        if (lower.empty() || lower.compare(0, prefix.size(), prefix) != 0 ||
            lower.find('\\', prefix.size()) != std::string::npos)
            continue;
        if (n++ != index)
            continue;
        std::string child = k.path.substr(k.path.rfind('\\') == std::string::npos ? 0 : k.path.rfind('\\') + 1);
        return CopyName(child, name, nameSize);
    }
    return ERROR_NO_MORE_ITEMS;
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize)
{
    if (!name || !nameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(Lock());
    Target target;
    if (LONG found = FindTarget(key, target); found != ERROR_SUCCESS)
        return found;
    if (index >= target.key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = target.key->values[index];
    if (LONG copied = CopyName(v.name, name, nameSize); copied != ERROR_SUCCESS)
        return copied;
    if (v.damaged)
        return ERROR_BADDB;
    if (type)
        *type = v.type;
    return CopyData(v.data, data, dataSize);
}
