// Runtime classes, CObject and the exceptions of the class library, with their throw functions.

#include "Platform/Mfc/AfxCore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Win32/Win32Resource.h"

// ---- Runtime classes ----

namespace {

// Keeps a table from class name to runtime class, and implements class checks, exceptions, CString
// and rectangle normalizing. A class's GetThisClass builds its record on the first call and
// registers it here; IsKindOf then walks from record to record through the base functions, while
// FromName searches the table. The table and its lock are function-local statics, so they are
// ready even when a static initializer in another source file registers a class first. Exceptions
// travel as heap pointers and end in Delete. CString holds its text in one std::string, and uses a
// second buffer between GetBuffer and ReleaseBuffer.
std::map<std::string, CRuntimeClass*>& RuntimeClasses()
{
    static std::map<std::string, CRuntimeClass*> classes;
    return classes;
}

std::mutex& RuntimeLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// Stores the pointer itself, so the record must stay alive as long as FromName may return it; the
// macros allocate it with new and keep it. A second class of the same name replaces the first in
// the table.
CRuntimeClass* AfxRegisterRuntimeClass(CRuntimeClass* rc)
{
    std::lock_guard<std::mutex> guard(RuntimeLock());
    RuntimeClasses()[rc->m_lpszClassName] = rc;
    return rc;
}

CObject* CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject)
        return nullptr;
    // Only std::bad_alloc becomes null here; anything else a constructor throws, including a
    // CException pointer, reaches the caller.
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Compares record addresses, which works because each class has a single record. For
    // CMemoryException the walk visits CMemoryException, CException and CObject, then stops, as
    // CObject has no base function. A class counts as derived from itself, and a null base gives
    // FALSE.
    for (const CRuntimeClass* rc = this; rc; rc = rc->m_pfnGetBaseClass ? rc->m_pfnGetBaseClass() : nullptr)
        if (rc == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    std::lock_guard<std::mutex> guard(RuntimeLock());
    auto it = RuntimeClasses().find(className);
    return it == RuntimeClasses().end() ? nullptr : it->second;
}

CRuntimeClass* CObject::GetThisClass()
{
    // Written by hand because the macros need a base class; the null base function is what ends
    // the walk in IsDerivedFrom.
    static CRuntimeClass* rc =
        AfxRegisterRuntimeClass(new CRuntimeClass{"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr});
    return rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return CObject::GetThisClass(); }

// GetRuntimeClass is virtual, so the test starts from the object's real class and not from the
// type of the pointer.
BOOL CObject::IsKindOf(const CRuntimeClass* rc) const { return GetRuntimeClass()->IsDerivedFrom(rc); }

// ---- Exceptions ----

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

namespace {

BOOL CopyMessage(const char* text, LPSTR buffer, UINT maxChars)
{
    if (!buffer || maxChars == 0)
        return FALSE;
    // snprintf cuts the text to fit and still ends it with a zero: with maxChars 5, "Out of
    // memory." becomes "Out ". A cut message also counts as success.
    std::snprintf(buffer, maxChars, "%s", text);
    return TRUE;
}

} // namespace

BOOL CException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // Leaves an empty string behind, so a caller that ignores the FALSE does not read an
    // uninitialized buffer. CUserException inherits this version.
    if (buffer && maxChars)
        buffer[0] = '\0';
    return FALSE;
}

void CException::Delete()
{
    // The object must come from new when m_bAutoDelete is set, and the pointer is dead after the
    // call. The virtual destructor of CObject makes deleting through a base pointer work.
    if (m_bAutoDelete)
        delete this;
}

int CException::ReportError(UINT type, UINT) const
{
    char text[512];
    // Classes without a description of their own, such as CUserException, get this general text.
    if (!GetErrorMessage(text, sizeof text))
        std::snprintf(text, sizeof text, "An unsupported operation was attempted.");
    return MessageBoxA(nullptr, text, nullptr, type);
}

BOOL CMemoryException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return CopyMessage("Out of memory.", buffer, maxChars);
}

BOOL CResourceException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return CopyMessage("A required resource was unavailable.", buffer, maxChars);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return CopyMessage("An unsupported operation was attempted.", buffer, maxChars);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return CopyMessage("Encountered an improper argument.", buffer, maxChars);
}

// What is thrown is a pointer, so handlers must catch by pointer; a handler for CException*
// receives these too. The handler that finishes with the exception calls Delete, but one that
// rethrows must not.
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }

// ---- CString ----

char CString::GetAt(int index) const
{
    // An index equal to the length is already out of range and yields a zero character, as do
    // negative ones.
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator=(LPCSTR text)
{
    // A resource id packed into a pointer is not readable memory, so it gives an empty string, as
    // null does.
    m_text = text && !IS_INTRESOURCE(text) ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

int CString::Compare(LPCSTR text) const { return std::strcmp(m_text.c_str(), text ? text : ""); }

int CString::CompareNoCase(LPCSTR text) const
{
    const char* a = m_text.c_str();
    const char* b = text ? text : "";
    for (;; ++a, ++b) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes from 0x80 up have where char is signed. "Ab" against "aC" passes the first
        // pair and returns 'b' - 'c', that is -1.
        int x = std::tolower(static_cast<unsigned char>(*a)), y = std::tolower(static_cast<unsigned char>(*b));
        // Equal zeros mean both strings ended together, so the result is 0.
        if (x != y || !x)
            return x - y;
    }
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // first is clamped before count because the limit of count depends on it; substr would throw
    // for a start past the end. On "abcdef", Mid(4, 10) becomes first 4 and count 2, giving "ef".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const
{
    // A start equal to the length is allowed and simply has no characters left to search.
    if (start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text, int start) const
{
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(LPCSTR from, LPCSTR to)
{
    // An empty search text would match at every position, and the loop below might never end.
    if (!from || !*from)
        return 0;
    std::string replacement = to ? to : "";
    size_t n = std::strlen(from);
    int count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not replaced again: "a" to "aa" in "aab" gives "aaaab" and a count of 2.
    for (size_t at = m_text.find(from); at != std::string::npos; at = m_text.find(from, at + replacement.size())) {
        m_text.replace(at, n, replacement);
        ++count;
    }
    return count;
}

int CString::Replace(char from, char to)
{
    int count = 0;
    for (char& c : m_text)
        if (c == from) {
            c = to;
            ++count;
        }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, LPCSTR text)
{
    // A negative index inserts at the front and one past the end appends. The return value is the
    // resulting length, also when text is null.
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_text.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // An index out of range changes nothing, while a count that runs past the end is cut by erase.
    if (index >= 0 && index < GetLength() && count > 0)
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (char& c : m_text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[i])))
        ++i;
    m_text.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && std::isspace(static_cast<unsigned char>(m_text.back())))
        m_text.pop_back();
    return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args)
{
    if (!format) {
        m_text.clear();
        return;
    }
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It works on a copy because vsnprintf uses up the argument
    // list, which the second pass still needs.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        m_text.clear();
        return;
    }
    // n leaves out the closing zero, hence the extra byte: "%d-%s" with 42 and "ok" measures 5 and
    // needs 6. As the result is built apart from m_text, an argument may point into this string's
    // own text.
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), static_cast<size_t>(n));
}

BOOL CString::LoadString(UINT id)
{
    std::string text;
    if (!fvplatform::FindStringResource(nullptr, id, text)) {
        m_text.clear();
        return FALSE;
    }
    m_text = text;
    return TRUE;
}

LPSTR CString::GetBuffer(int minLength)
{
    // The caller edits a copy, so the other methods see the old text until ReleaseBuffer. Calling
    // GetBuffer again first discards the edits and may invalidate the earlier pointer.
    m_buffer = m_text;
    if (minLength > GetLength())
        m_buffer.resize(static_cast<size_t>(minLength));
    // Added after the resize, so the closing zero comes on top of minLength: 10 for "abc" gives 11
    // bytes.
    m_buffer.push_back('\0');
    m_buffered = true;
    return m_buffer.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (!m_buffered)
        return;
    size_t capacity = m_buffer.size() - 1;
    // The capacity leaves out the closing zero, and a larger newLength is cut to it. A negative
    // one measures up to the first zero, so text with embedded zeros needs an explicit length.
    size_t length = newLength < 0 ? std::strlen(m_buffer.c_str()) : std::min<size_t>(static_cast<size_t>(newLength), capacity);
    m_text.assign(m_buffer.data(), length);
    m_buffer.clear();
    m_buffered = false;
}

void CRect::NormalizeRect()
{
    // Makes width and height non-negative, as for a rectangle dragged leftwards: left 10 and right
    // 2 become 2 and 10. The axes are handled separately.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
