// The program's resources: strings, dialog templates, menus, accelerators, bitmaps and icons.

#include "Platform/Win32/Win32Resource.h"

#include <algorithm>
#include <tuple>

#include "Platform/Gdi/Win32Gdi.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace fvplatform {
namespace {

// A resource name or type: an ordinal or an upper-case name.
std::string Key(LPCSTR name)
{
    // A pointer value that fits in 16 bits is an ordinal, so MAKEINTRESOURCEA(101) and the text
    // "#101" both become "#101". A null name is also a small value and becomes "#0", so it is
    // handled before any character is read.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string s = name ? name : "";
    // The digits are parsed and printed again so that different spellings of one ordinal meet:
    // "#0101" becomes "#101". Text after the digits is dropped.
    if (!s.empty() && s[0] == '#')
        return "#" + std::to_string(std::strtoul(s.c_str() + 1, nullptr, 10));
    // Only ASCII letters are folded, so the result does not depend on the locale. Bytes above 127
    // must match exactly.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

struct Resource {
    std::vector<BYTE> data;
};

// Everything registered by the program, behind one lock. Resources are keyed by module, type and
// name, strings by module and 16-bit id. The map owns each Resource through a unique_ptr, so the
// object keeps its address while other entries come and go; the resource handles rely on that.
struct Store {
    std::mutex lock;
    std::map<std::tuple<HMODULE, std::string, std::string>, std::unique_ptr<Resource>> resources;
    std::map<std::pair<HMODULE, UINT>, std::string> strings;
};

Store& S()
{
    static Store store;
    return store;
}

// Searches the given module first and then the entries registered under a null module, which act
// as shared defaults. The returned pointer outlives the lock: it holds until RegisterResource
// replaces that entry or ClearResources removes it.
Resource* Lookup(HMODULE module, LPCSTR name, LPCSTR type)
{
    Store& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    for (HMODULE m : {module, static_cast<HMODULE>(nullptr)}) {
        // The key order is module, type, name, although the parameters come as name, type.
        // RegisterResource must build its key in the same order.
        auto it = s.resources.find({m, Key(type), Key(name)});
        if (it != s.resources.end())
            return it->second.get();
        // With a null module the second pass would repeat the same search.
        if (!module)
            break;
    }
    return nullptr;
}

// A bounds-checked reader of little-endian template words.
class Reader {
public:
    // Null data gives a size of zero, so the first read fails instead of touching the pointer.
    // This is how the callers that accept a template pointer reject null.
    Reader(const void* data, size_t size) : p_(static_cast<const BYTE*>(data)), size_(data ? size : 0) {}
    bool Word(WORD& v)
    {
        // On failure the output is left unset, so callers must test the result before they use the
        // value.
        if (pos_ + 2 > size_)
            return ok_ = false;
        v = static_cast<WORD>(p_[pos_] | (p_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Dword(DWORD& v)
    {
        WORD lo, hi;
        // The low word comes first: the words 0x0080 and 0x90C8 give 0x90C80080.
        if (!Word(lo) || !Word(hi))
            return false;
        v = lo | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    // A zero-terminated UTF-16 text, kept as Latin-1 ("?" beyond it).
    bool Text(std::string& out)
    {
        out.clear();
        for (;;) {
            WORD c;
            if (!Word(c))
                return false;
            if (!c)
                return true;
            // Each UTF-16 unit is converted by itself, so a character stored as a surrogate pair
            // gives two question marks.
            out += c < 256 ? static_cast<char>(c) : '?';
        }
    }
    // 0 = none, 0xFFFF + ordinal, or a text.
    bool TextOrOrdinal(std::string& text, int& ordinal)
    {
        // An ordinal of -1 means that none was given, which keeps it apart from a real ordinal 0.
        // When both outputs stay at their defaults, the field was absent.
        ordinal = -1;
        text.clear();
        WORD first;
        if (!Word(first))
            return false;
        if (first == 0)
            return true;
        if (first == 0xFFFF) {
            WORD v;
            if (!Word(v))
                return false;
            ordinal = v;
            return true;
        }
        // The word just read is the first character of a text, so the position goes back two bytes
        // for Text to read it again.
        pos_ -= 2;
        return Text(text);
    }
    bool Align()
    {
        // Rounds up to a multiple of four counted from the start of the data, not from its memory
        // address: position 18 becomes 20, and 20 stays 20.
        pos_ = (pos_ + 3) & ~static_cast<size_t>(3);
        if (pos_ > size_)
            return ok_ = false;
        return true;
    }
    bool Skip(size_t n)
    {
        if (pos_ + n > size_)
            return ok_ = false;
        pos_ += n;
        return true;
    }
    size_t Pos() const { return pos_; }
    bool Ok() const { return ok_; }

private:
    const BYTE* p_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

struct ParsedItem {
    DWORD style, exStyle;
    short x, y, cx, cy;
    WORD id;
    std::string className;
    std::string text;
};

// A dialog template decoded into its own strings and numbers, independent of the template's bytes.
// Positions and sizes are still in dialog units; CreateFromParsed turns them into pixels once the
// font is known. The font defaults matter for the standard layout, which stores no weight or
// italic flag.
struct ParsedDialog {
    DWORD style, exStyle;
    short x, y, cx, cy;
    std::string menu, className, caption, font;
    int menuOrdinal = -1, classOrdinal = -1;
    WORD fontSize = 0;
    WORD fontWeight = 400;
    bool fontItalic = false;
    bool extended = false;
    std::vector<ParsedItem> items;
};

// The predefined class ordinals of dialog items. BuildDialogTemplate holds the reverse table, so a
// change here needs the same change there.
const char* ControlClass(int ordinal)
{
    switch (ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
    }
}

// Decodes the header and then each item in strict stream order; every field has to be read, even
// an unused one, or all later ones shift. Any short read or unknown class ordinal rejects the
// whole template, and d may then be partly filled.
bool ParseDialog(const void* data, size_t size, ParsedDialog& d)
{
    Reader r(data, size);
    WORD first, second;
    if (!r.Word(first) || !r.Word(second))
        return false;
    // The extended layout starts with version 1 and 0xFFFF.
    d.extended = first == 1 && second == 0xFFFF;
    WORD count, x, y, cx, cy;
    if (d.extended) {
        DWORD help;
        if (!r.Dword(help) || !r.Dword(d.exStyle) || !r.Dword(d.style))
            return false;
    } else {
        // In the standard layout the two words already read for the version test are the style
        // itself, so they are joined here and not read again. The extended layout also stores the
        // two style fields in the opposite order.
        d.style = first | (static_cast<DWORD>(second) << 16);
        if (!r.Dword(d.exStyle))
            return false;
    }
    if (!r.Word(count) || !r.Word(x) || !r.Word(y) || !r.Word(cx) || !r.Word(cy))
        return false;
    // Coordinates are signed: the word 0xFFF6 is -10.
    d.x = static_cast<short>(x), d.y = static_cast<short>(y), d.cx = static_cast<short>(cx), d.cy = static_cast<short>(cy);
    if (!r.TextOrOrdinal(d.menu, d.menuOrdinal) || !r.TextOrOrdinal(d.className, d.classOrdinal) || !r.Text(d.caption))
        return false;
    // The font block is present only when this style bit is set. Reading it without the bit would
    // consume the first item's bytes.
    if (d.style & DS_SETFONT) {
        if (!r.Word(d.fontSize))
            return false;
        if (d.extended) {
            WORD weight, italicCharset;
            if (!r.Word(weight) || !r.Word(italicCharset))
                return false;
            d.fontWeight = weight;
            // The low byte of this word is the italic flag and the high byte is the character set,
            // which is not kept.
            d.fontItalic = (italicCharset & 0xFF) != 0;
        }
        if (!r.Text(d.font))
            return false;
    }
    for (WORD i = 0; i < count; ++i) {
        ParsedItem item;
        WORD ix, iy, icx, icy;
        int classOrdinal, textOrdinal;
        WORD extra;
        // Items start on four-byte boundaries. Aligning before an item, not after it, means the
        // template may end right after its last item without padding.
        bool ok = r.Align();
        if (ok && d.extended) {
            DWORD help = 0, id = 0;
            ok = r.Dword(help) && r.Dword(item.exStyle) && r.Dword(item.style) && r.Word(ix) && r.Word(iy) &&
                 r.Word(icx) && r.Word(icy) && r.Dword(id);
            // The extended layout stores a 32-bit id, of which the low 16 bits are kept.
            item.id = static_cast<WORD>(id);
        } else if (ok) {
            ok = r.Dword(item.style) && r.Dword(item.exStyle) && r.Word(ix) && r.Word(iy) && r.Word(icx) &&
                 r.Word(icy) && r.Word(item.id);
        }
        // The creation data that ends an item is skipped, not passed on. Its length must still be
        // honoured, since the next item is found from there.
        if (!ok || !r.TextOrOrdinal(item.className, classOrdinal) || !r.TextOrOrdinal(item.text, textOrdinal) ||
            !r.Word(extra) || !r.Skip(extra))
            return false;
        if (classOrdinal >= 0) {
            const char* name = ControlClass(classOrdinal);
            if (!name)
                return false;
            item.className = name;
        }
        // A text given as an ordinal is kept in "#n" form, so ordinal 5 becomes "#5".
        if (textOrdinal >= 0)
            item.text = "#" + std::to_string(textOrdinal);
        item.x = static_cast<short>(ix), item.y = static_cast<short>(iy);
        item.cx = static_cast<short>(icx), item.cy = static_cast<short>(icy);
        d.items.push_back(item);
    }
    return true;
}

// Reads one menu level up to the item that carries MF_END and calls itself for each popup, whose
// items follow directly after the popup's own text. With a null menu it checks the data without
// building a result, as ValidMenuTemplate needs. On failure the caller still owns menu and must
// destroy it.
bool ParseMenu(Reader& r, HMENU menu, int depth)
{
    // Bounds the recursion, so data made of endlessly nested popups is refused and cannot exhaust
    // the stack.
    if (depth > 16)
        return false;
    for (;;) {
        WORD flags;
        if (!r.Word(flags))
            return false;
        WORD id = 0;
        // A popup entry has no id word; reading one would take the first character of its text.
        if (!(flags & MF_POPUP) && !r.Word(id))
            return false;
        std::string text;
        if (!r.Text(text))
            return false;
        // MF_END describes the position in the template and is not a property of the item, so it
        // is not passed to the menu.
        UINT itemFlags = flags & ~static_cast<UINT>(MF_END);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            // A popup that fails is not attached to its parent yet, so it has to be destroyed
            // here. Once appended, it is destroyed together with the parent.
            if (!ParseMenu(r, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            if (menu)
                AppendMenuA(menu, itemFlags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            else
                DestroyMenu(sub);
        } else if (menu) {
            // A separator is stored as an item with no id, no text and no flags besides MF_END, so
            // it is recognised by those and given its flag back.
            if (id == 0 && text.empty() && !(flags & ~MF_END))
                itemFlags |= MF_SEPARATOR;
            AppendMenuA(menu, itemFlags, id, text.c_str());
        }
        if (flags & MF_END)
            return true;
    }
}

// The size of a template that lies in a registered resource; a template
// from elsewhere has no size to check, and is trusted as Windows trusts it.
size_t KnownSize(const void* p)
{
    Store& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    auto* b = static_cast<const BYTE*>(p);
    for (auto& [key, res] : s.resources) {
        const BYTE* begin = res->data.data();
        // Returns the bytes left from the pointer to the end of its resource, so a pointer 40
        // bytes into a 100-byte resource gives 60. An empty resource spans no bytes and cannot
        // match.
        if (b >= begin && b < begin + res->data.size())
            return static_cast<size_t>(begin + res->data.size() - b);
    }
    return 1u << 16;
}

// The dialog base units: the average character width and the height of the
// dialog's font, measured as Windows measures them; 6 by 13 for the default.
struct BaseUnits {
    int x = 6, y = 13;
    int X(int v) const { return Scale(v, x, 4); }
    int Y(int v) const { return Scale(v, y, 8); }
    // Horizontal units are quarters of the base width and vertical units eighths of the base
    // height. With 6 by 13, a width of 200 gives 200 * 6 / 4 = 300 and a height of 100 gives 100 *
    // 13 / 8 = 162, the fraction being cut. The product is formed in 64 bits and limited to a
    // million either way, so it cannot overflow an int.
    static int Scale(int v, int base, int divisor)
    {
        long long r = static_cast<long long>(v) * base / divisor;
        return static_cast<int>(std::max<long long>(-1000000, std::min<long long>(r, 1000000)));
    }
};

constexpr char kBaseProp[] = "FvDialogBaseUnits";

struct DialogFont {
    HFONT font = nullptr;
    BaseUnits units;
};

// Fonts of dialogs are shared by face, size and weight and live as long as the program.
DialogFont FontFor(const std::string& face, int points, int weight, bool italic)
{
    // Copies of the handle stay with the dialogs and their controls, so a cached font must not be
    // deleted when a dialog closes.
    static std::map<std::tuple<std::string, int, int, bool>, DialogFont> fonts;
    auto key = std::make_tuple(face, points, weight, italic);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    DialogFont f;
    // Converts points to pixels at 96 per inch, the 36 rounding to nearest: 8 points give (768 +
    // 36) / 72 = 11. The negative sign asks for a character height instead of a cell height.
    f.font = CreateFontA(-(points * 96 + 36) / 72, 0, 0, 0, weight, italic ? 1u : 0u, 0, 0, 1 /* DEFAULT_CHARSET */, 0, 0,
                         0, 0, face.c_str());
    if (f.font) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, f.font);
        SIZE size{};
        TEXTMETRICA tm{};
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        if (GetTextExtentPoint32A(dc, kLetters, 52, &size) && GetTextMetricsA(dc, &tm) && size.cx > 0 &&
            tm.tmHeight > 0) {
            // The width of 52 letters divided by 26 is twice the average; adding one before
            // halving rounds it. A width of 312 gives (12 + 1) / 2 = 6, and 338 gives (13 + 1) / 2
            // = 7.
            f.units.x = static_cast<int>((size.cx / 26 + 1) / 2);
            f.units.y = static_cast<int>(tm.tmHeight);
        }
        // The old object goes back before the device context is deleted, so the font is not left
        // selected in it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // A font that could not be created is remembered too, with the default units, so the same
    // request is not tried again.
    fonts[key] = f;
    return f;
}

// Reads back the units that CreateFromParsed packed into a window property, width in the low word
// and height in the high word; 6 by 13 is stored as 0x000D0006. A window without the property gets
// the defaults.
BaseUnits UnitsOf(HWND dialog)
{
    BaseUnits u;
    if (HANDLE packed = dialog ? GetPropA(dialog, kBaseProp) : nullptr) {
        u.x = LOWORD(reinterpret_cast<ULONG_PTR>(packed));
        u.y = HIWORD(reinterpret_cast<ULONG_PTR>(packed));
    }
    return u;
}

} // namespace

// Copies the bytes, so the caller may release its own afterwards. Registering the same module,
// type and name again destroys the earlier Resource, and handles obtained from it then dangle.
// Null or empty data still registers an entry, which FindResourceA finds but LockResource answers
// with null.
void RegisterResource(HMODULE module, LPCSTR type, LPCSTR name, const void* data, size_t size)
{
    auto res = std::make_unique<Resource>();
    if (data && size)
        res->data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    Store& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.resources[{module, Key(type), Key(name)}] = std::move(res);
}

void RegisterStringResource(HMODULE module, UINT id, const std::string& text)
{
    Store& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    // Ids are cut to 16 bits here and in FindStringResource alike, so 0x10001 and 1 name the same
    // string.
    s.strings[{module, id & 0xFFFF}] = text;
}

// Uses the same order as Lookup, the module first and then the shared entries. The text is copied
// out under the lock and left unchanged when nothing is found.
bool FindStringResource(HMODULE module, UINT id, std::string& text)
{
    Store& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    for (HMODULE m : {module, static_cast<HMODULE>(nullptr)}) {
        auto it = s.strings.find({m, id & 0xFFFF});
        if (it != s.strings.end()) {
            text = it->second;
            return true;
        }
        if (!module)
            break;
    }
    return false;
}

// Removes only entries registered under exactly this module; null clears the shared defaults, not
// everything. Resource handles and locked pointers of that module become invalid.
void ClearResources(HMODULE module)
{
    Store& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto it = s.resources.begin(); it != s.resources.end();)
        it = std::get<0>(it->first) == module ? s.resources.erase(it) : std::next(it);
    for (auto it = s.strings.begin(); it != s.strings.end();)
        it = it->first.first == module ? s.strings.erase(it) : std::next(it);
}

bool ValidMenuTemplate(const void* data, size_t size)
{
    Reader r(data, size);
    WORD version, offset;
    // The second word is the number of further header bytes before the first item.
    if (!r.Word(version) || !r.Word(offset) || version != 0 || !r.Skip(offset))
        return false;
    return ParseMenu(r, nullptr, 0);
}

bool ReadDialogTemplateHeader(const void* data, DialogTemplateHeader& header)
{
    return data && ReadDialogTemplateHeader(data, KnownSize(data), header);
}

// Parses the complete template, items included, so a damaged item makes the header unavailable
// too. The header is written only after success.
bool ReadDialogTemplateHeader(const void* data, size_t size, DialogTemplateHeader& header)
{
    ParsedDialog d;
    if (!ParseDialog(data, size, d))
        return false;
    header.style = d.style;
    header.cx = d.cx;
    header.cy = d.cy;
    header.caption = d.caption;
    return true;
}

bool ValidDialogTemplate(const void* data, size_t size)
{
    ParsedDialog d;
    return ParseDialog(data, size, d);
}

// Writes the low byte first, as Reader::Word expects: 0x1234 becomes 34 12.
void ResourceWriter::Word(WORD v)
{
    bytes_.push_back(static_cast<BYTE>(v & 0xFF));
    bytes_.push_back(static_cast<BYTE>(v >> 8));
}

void ResourceWriter::Dword(DWORD v)
{
    Word(static_cast<WORD>(v & 0xFFFF));
    Word(static_cast<WORD>(v >> 16));
}

void ResourceWriter::Text(const std::string& text)
{
    // The unsigned type matters: as a signed char, 0xE9 would widen to 0xFFE9 and not to the
    // Latin-1 character 0x00E9.
    for (unsigned char c : text)
        Word(c);
    Word(0);
}

// Text wins over an ordinal when both are given; an empty text with a negative ordinal writes the
// single zero word that means none.
void ResourceWriter::TextOrOrdinal(const std::string& text, int ordinal)
{
    if (text.empty() && ordinal >= 0) {
        Word(0xFFFF);
        Word(static_cast<WORD>(ordinal));
    } else if (text.empty()) {
        Word(0);
    } else {
        Text(text);
    }
}

void ResourceWriter::AlignDword()
{
    while (bytes_.size() % 4)
        bytes_.push_back(0);
}

// Writes the layout that ParseDialog reads, field for field, so the two must change together. The
// header fields, the alignment before each item and the class ordinals all have their counterpart
// there.
std::vector<BYTE> BuildDialogTemplate(const DialogSpec& spec)
{
    ResourceWriter w;
    // A font name turns on DS_SETFONT by itself, because a reader looks for the font block only
    // when the bit is set. If the caller sets the bit without a name, the block is still written
    // with an empty name, which keeps the stream in step.
    DWORD style = spec.style | (spec.fontName.empty() ? 0 : static_cast<DWORD>(DS_SETFONT));
    if (spec.extended) {
        w.Word(1);
        w.Word(0xFFFF);
        w.Dword(0); // help id
        w.Dword(spec.exStyle);
        w.Dword(style);
    } else {
        w.Dword(style);
        w.Dword(spec.exStyle);
    }
    w.Word(static_cast<WORD>(spec.items.size()));
    w.Short(spec.x), w.Short(spec.y), w.Short(spec.cx), w.Short(spec.cy);
    w.TextOrOrdinal(spec.menuName, spec.menuId); // empty: no menu
    w.Word(0); // the dialog class
    w.Text(spec.caption);
    if (style & DS_SETFONT) {
        w.Word(spec.fontSize);
        if (spec.extended) {
            w.Word(spec.fontWeight);
            w.Word(0); // not italic, default character set
        }
        w.Text(spec.fontName);
    }
    static const std::pair<const char*, int> kOrdinals[] = {{"BUTTON", 0x80}, {"EDIT", 0x81},      {"STATIC", 0x82},
                                                            {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    for (const DialogItemSpec& item : spec.items) {
        w.AlignDword();
        if (spec.extended) {
            w.Dword(0); // help id
            w.Dword(item.exStyle);
            w.Dword(item.style);
        } else {
            w.Dword(item.style);
            w.Dword(item.exStyle);
        }
        w.Short(item.x), w.Short(item.y), w.Short(item.cx), w.Short(item.cy);
        if (spec.extended)
            w.Dword(item.id);
        else
            w.Word(item.id);
        int ordinal = -1;
        // The comparison is exact, so "BUTTON" is stored as ordinal 0x80 while "Button" is stored
        // as text.
        for (auto& [name, value] : kOrdinals)
            if (item.className == name)
                ordinal = value;
        if (ordinal >= 0)
            w.TextOrOrdinal("", ordinal);
        else
            w.Text(item.className);
        w.Text(item.text);
        w.Word(0); // no creation data
    }
    return w.Bytes();
}

namespace {

// Writes one level depth first: a popup's items come right after its text and before its next
// sibling, the order in which ParseMenu recurses.
void WriteMenuItems(ResourceWriter& w, const std::vector<MenuItemSpec>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemSpec& item = items[i];
        // Both structural flags are derived from the tree and not taken from the caller, since a
        // stray MF_END would end the level early and a stray MF_POPUP would drop the id word.
        WORD flags = static_cast<WORD>(item.flags & ~(MF_POPUP | MF_END));
        if (!item.popup.empty())
            flags |= MF_POPUP;
        if (i + 1 == items.size())
            flags |= MF_END;
        if (item.flags & MF_SEPARATOR)
            flags = static_cast<WORD>(flags & ~MF_SEPARATOR); // a separator is an item with id 0 and no text
        w.Word(flags);
        if (item.popup.empty())
            w.Word(item.id);
        w.Text((item.flags & MF_SEPARATOR) ? std::string() : item.text);
        if (!item.popup.empty())
            WriteMenuItems(w, item.popup);
    }
}

} // namespace

std::vector<BYTE> BuildMenuTemplate(const std::vector<MenuItemSpec>& items)
{
    ResourceWriter w;
    w.Word(0); // version
    w.Word(0); // header size
    if (items.empty()) {
        // ParseMenu reads an item before it can see an end, so even an empty menu needs one item
        // marked MF_END.
        w.Word(MF_END);
        w.Word(0);
        w.Text("");
    } else {
        WriteMenuItems(w, items);
    }
    return w.Bytes();
}

// The layout is a version of 1, the image size, the number of ids and the ids, all as words; three
// ids give 14 bytes.
std::vector<BYTE> BuildToolBarResource(WORD imageWidth, WORD imageHeight, const std::vector<WORD>& ids)
{
    ResourceWriter w;
    w.Word(1);
    w.Word(imageWidth);
    w.Word(imageHeight);
    w.Word(static_cast<WORD>(ids.size()));
    for (WORD id : ids)
        w.Word(id);
    return w.Bytes();
}

std::vector<BYTE> BuildAcceleratorTable(const std::vector<ACCEL>& entries)
{
    ResourceWriter w;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Bit 0x80 marks the last entry, and LoadAcceleratorsA stops there. Each entry takes eight
        // bytes including the padding word. An empty list gives no bytes, which the loader
        // refuses.
        w.Word(static_cast<WORD>(entries[i].fVirt | (i + 1 == entries.size() ? 0x80 : 0)));
        w.Word(entries[i].key);
        w.Word(entries[i].cmd);
        w.Word(0);
    }
    return w.Bytes();
}

} // namespace fvplatform

using namespace fvplatform;

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect)
        return FALSE;
    BaseUnits u = UnitsOf(dialog);
    // Converts in place with the dialog's own units. At 6 by 13, a right edge of 50 becomes 75 and
    // a bottom of 14 becomes 22.
    rect->left = u.X(rect->left);
    rect->right = u.X(rect->right);
    rect->top = u.Y(rect->top);
    rect->bottom = u.Y(rect->bottom);
    return TRUE;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(6, 13)); }

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    // The handle is the address of the Resource itself. LoadResource passes it through, and
    // LockResource and SizeofResource cast it back, so a handle from any other source must not
    // reach them.
    return reinterpret_cast<HRSRC>(Lookup(module, name, type));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }

LPVOID LockResource(HGLOBAL data)
{
    auto* res = reinterpret_cast<Resource*>(data);
    return res && !res->data.empty() ? res->data.data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    auto* res = reinterpret_cast<Resource*>(resource);
    return res ? static_cast<DWORD>(res->data.size()) : 0;
}

// There is nothing to release, as the store owns the bytes; zero is also what Windows returns when
// this call succeeds.
BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    std::string text;
    if (!buffer || size <= 0)
        return 0;
    if (!FindStringResource(module, id, text)) {
        buffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator: "Hello" in a buffer of 4 becomes "Hel" and returns 3.
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

namespace {
// A menu made from the items that follow a template's header; nothing when they are bad.
HMENU BuildMenu(Reader& r)
{
    HMENU menu = CreateMenu();
    if (!ParseMenu(r, menu, 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}
} // namespace

HMENU LoadMenuIndirectA(const void* menuTemplate)
{
    Reader r(menuTemplate, KnownSize(menuTemplate));
    WORD version, offset;
    if (!r.Word(version) || !r.Word(offset) || version != 0 || !r.Skip(offset))
        return nullptr;
    return BuildMenu(r);
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name)
{
    Resource* res = Lookup(module, name, RT_MENU);
    // The whole template is checked before any result is built, which is why the header reads
    // below ignore their return values.
    if (!res || !ValidMenuTemplate(res->data.data(), res->data.size()))
        return nullptr;
    Reader r(res->data.data(), res->data.size());
    WORD version = 0, offset = 0;
    r.Word(version);
    r.Word(offset);
    r.Skip(offset);
    return BuildMenu(r);
}

HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name)
{
    Resource* res = Lookup(module, name, RT_ACCELERATOR);
    // Entries are eight bytes each, so any other multiple means a damaged table.
    if (!res || res->data.empty() || res->data.size() % 8)
        return nullptr;
    std::vector<ACCEL> entries;
    Reader r(res->data.data(), res->data.size());
    for (;;) {
        WORD flags, key, cmd, pad;
        if (!r.Word(flags) || !r.Word(key) || !r.Word(cmd) || !r.Word(pad))
            return nullptr; // no end marker
        entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), key, cmd});
        // The marker decides where the table ends, so entries after it are ignored.
        if (flags & 0x80)
            break;
    }
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

namespace {

// Creates the window, then its controls, then runs WM_INITDIALOG, for both modal and modeless
// dialogs. Null means that creation failed or that the dialog was destroyed on the way. With
// forceHidden the window stays hidden and gets no focus here, which RunDialog uses to hand it to
// RunModalDialog.
HWND CreateFromParsed(const ParsedDialog& d, HINSTANCE module, HWND parent, DLGPROC proc, LPARAM initParam,
                      bool forceHidden)
{
    DWORD style = d.style;
    bool visible = (style & WS_VISIBLE) && !forceHidden;
    // The window is created hidden and shown at the end, so the user does not see the controls
    // being added.
    style &= ~WS_VISIBLE;
    DialogFont font;
    // A size of 0 counts as 8 points, then the size is held to 1 to 96 and the weight to 0 to
    // 1000, which bounds what a template can ask of the font calls.
    if ((d.style & DS_SETFONT) && !d.font.empty())
        font = FontFor(d.font, std::max(1, std::min<int>(d.fontSize ? d.fontSize : 8, 96)),
                       std::max(0, std::min<int>(d.fontWeight, 1000)), d.fontItalic);
    const BaseUnits& u = font.units;
    // The template gives the size of the client area. AdjustWindowRectEx grows it by the frame and
    // may move left and top below zero, so the size passed on is taken from the differences.
    RECT r{0, 0, u.X(d.cx), u.Y(d.cy)};
    DWORD ex = d.exStyle | ((style & DS_MODALFRAME) ? static_cast<DWORD>(WS_EX_DLGMODALFRAME) : 0u);
    AdjustWindowRectEx(&r, style, FALSE, ex);
    int x = u.X(d.x), y = u.Y(d.y);
    // The position of a dialog that is not a child is relative to the top-level window of its
    // parent, so that window's screen position is added. A child keeps parent coordinates.
    if (parent && !(style & WS_CHILD)) {
        RECT pr;
        GetWindowRect(GetAncestor(parent, GA_ROOT), &pr);
        x += pr.left;
        y += pr.top;
    }
    const char* cls = d.className.empty() ? WC_DIALOG : d.className.c_str();
    HMENU menu = nullptr;
    if (d.menuOrdinal >= 0)
        menu = LoadMenuA(module, MAKEINTRESOURCEA(d.menuOrdinal));
    else if (!d.menu.empty())
        menu = LoadMenuA(module, d.menu.c_str());
    HWND dialog = CreateWindowExA(ex, cls, d.caption.c_str(), style, x, y, r.right - r.left, r.bottom - r.top,
                                  parent, menu, module, nullptr);
    if (!dialog)
        return nullptr;
    // The procedure is set after creation, so it does not receive the messages sent during
    // CreateWindowExA, but it is in place before the controls are made and WM_INITDIALOG is sent.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // Stored before WM_INITDIALOG, so MapDialogRect already uses this dialog's units when the
    // procedure calls it.
    SetPropA(dialog, kBaseProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(MAKELONG(static_cast<WORD>(u.x), static_cast<WORD>(u.y)))));
    if (font.font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
    for (const ParsedItem& item : d.items) {
        HWND control = CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                       u.X(item.x), u.Y(item.y), u.X(item.cx), u.Y(item.cy), dialog,
                                       reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), module, nullptr);
        // Creating a control can run code that destroys the dialog, so the dialog is tested as
        // well, and it is destroyed here only if it still exists.
        if (!control || !IsWindow(dialog)) {
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            return nullptr;
        }
        if (font.font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
        // The low style bits have other meanings in other classes, so the class is compared too; a
        // static text can carry the same value for its alignment.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className == "BUTTON")
            SendMessageA(dialog, DM_SETDEFID, item.id, 0);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A true answer asks for the default focus; false means that the procedure has set it. The
    // first tab item is looked up again because the procedure may have enabled, hidden or added
    // controls.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(dialog)) {
        HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (focus && visible)
            SetFocus(focus);
    }
    // The procedure may have destroyed the dialog during WM_INITDIALOG, and the handle must not be
    // returned then.
    if (!IsWindow(dialog))
        return nullptr;
    if (visible)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

} // namespace

HWND CreateDialogIndirectParamA(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam)
{
    ParsedDialog d;
    if (!ParseDialog(dialogTemplate, KnownSize(dialogTemplate), d))
        return nullptr;
    return CreateFromParsed(d, module, parent, proc, initParam, false);
}

HWND CreateDialogParamA(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam)
{
    Resource* res = Lookup(module, name, RT_DIALOG);
    ParsedDialog d;
    if (!res || !ParseDialog(res->data.data(), res->data.size(), d))
        return nullptr;
    return CreateFromParsed(d, module, parent, proc, initParam, false);
}

namespace {

// Creates the dialog hidden, lets RunModalDialog carry it to its result and then removes the
// window if it is still there. The owner is the top-level window, even when the caller passes a
// control inside it. A dialog that cannot be created gives -1.
INT_PTR RunDialog(const ParsedDialog& d, HINSTANCE module, HWND parent, DLGPROC proc, LPARAM initParam)
{
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    HWND dialog = CreateFromParsed(d, module, owner, proc, initParam, true);
    if (!dialog)
        return -1;
    INT_PTR result = RunModalDialog(dialog, owner);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

} // namespace

INT_PTR DialogBoxIndirectParamA(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam)
{
    ParsedDialog d;
    if (!ParseDialog(dialogTemplate, KnownSize(dialogTemplate), d))
        return -1;
    return RunDialog(d, module, parent, proc, initParam);
}

INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam)
{
    Resource* res = Lookup(module, name, RT_DIALOG);
    // The parsed copy owns its texts, so the resource may be replaced or cleared while the modal
    // dialog is running.
    ParsedDialog d;
    if (!res || !ParseDialog(res->data.data(), res->data.size(), d))
        return -1;
    return RunDialog(d, module, parent, proc, initParam);
}
