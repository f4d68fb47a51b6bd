// The resource compiler: the .rc lexer and parser, and the C++ tables it generates.

#include "Tools/ResourceCompiler/ResourceCompiler.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Platform/Win32/Win32Resource.h"

namespace fvrc {
namespace {

struct Token {
    enum Kind { kEnd, kIdent, kNumber, kString, kPunct } kind = kEnd;
    std::string text;
    long number = 0;
    int line = 0;
};

struct Failure {
    int line;
    std::string message;
};

[[noreturn]] void Fail(int line, const std::string& message) { throw Failure{line, message}; }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const std::pair<const char*, long> kBuiltins[] = {
    {"WS_OVERLAPPED", 0x00000000L}, {"WS_POPUP", 0x80000000L}, {"WS_CHILD", 0x40000000L},
    {"WS_MINIMIZE", 0x20000000L}, {"WS_VISIBLE", 0x10000000L}, {"WS_DISABLED", 0x08000000L},
    {"WS_CLIPSIBLINGS", 0x04000000L}, {"WS_CLIPCHILDREN", 0x02000000L}, {"WS_MAXIMIZE", 0x01000000L},
    {"WS_CAPTION", 0x00C00000L}, {"WS_BORDER", 0x00800000L}, {"WS_DLGFRAME", 0x00400000L},
    {"WS_VSCROLL", 0x00200000L}, {"WS_HSCROLL", 0x00100000L}, {"WS_SYSMENU", 0x00080000L},
    {"WS_THICKFRAME", 0x00040000L}, {"WS_GROUP", 0x00020000L}, {"WS_TABSTOP", 0x00010000L},
    {"WS_MINIMIZEBOX", 0x00020000L}, {"WS_MAXIMIZEBOX", 0x00010000L}, {"WS_OVERLAPPEDWINDOW", 0x00CF0000L},
    {"WS_POPUPWINDOW", 0x80880000L}, {"WS_EX_DLGMODALFRAME", 0x1L}, {"WS_EX_NOPARENTNOTIFY", 0x4L},
    {"WS_EX_TOPMOST", 0x8L}, {"WS_EX_TRANSPARENT", 0x20L}, {"WS_EX_TOOLWINDOW", 0x80L},
    {"WS_EX_WINDOWEDGE", 0x100L}, {"WS_EX_CLIENTEDGE", 0x200L}, {"WS_EX_CONTEXTHELP", 0x400L},
    {"WS_EX_CONTROLPARENT", 0x10000L}, {"WS_EX_STATICEDGE", 0x20000L}, {"WS_EX_APPWINDOW", 0x40000L},
    {"DS_ABSALIGN", 0x1L}, {"DS_SYSMODAL", 0x2L}, {"DS_LOCALEDIT", 0x20L}, {"DS_SETFONT", 0x40L},
    {"DS_MODALFRAME", 0x80L}, {"DS_NOIDLEMSG", 0x100L}, {"DS_SETFOREGROUND", 0x200L}, {"DS_3DLOOK", 0x4L},
    {"DS_FIXEDSYS", 0x8L}, {"DS_NOFAILCREATE", 0x10L}, {"DS_CONTROL", 0x400L}, {"DS_CENTER", 0x800L},
    {"DS_CENTERMOUSE", 0x1000L}, {"DS_CONTEXTHELP", 0x2000L}, {"DS_SHELLFONT", 0x48L},
    {"BS_PUSHBUTTON", 0x0L}, {"BS_DEFPUSHBUTTON", 0x1L}, {"BS_CHECKBOX", 0x2L}, {"BS_AUTOCHECKBOX", 0x3L},
    {"BS_RADIOBUTTON", 0x4L}, {"BS_3STATE", 0x5L}, {"BS_AUTO3STATE", 0x6L}, {"BS_GROUPBOX", 0x7L},
    {"BS_AUTORADIOBUTTON", 0x9L}, {"BS_OWNERDRAW", 0xBL}, {"BS_LEFTTEXT", 0x20L}, {"BS_BITMAP", 0x80L},
    {"BS_LEFT", 0x100L}, {"BS_RIGHT", 0x200L}, {"BS_CENTER", 0x300L}, {"BS_MULTILINE", 0x2000L},
    {"BS_NOTIFY", 0x4000L}, {"BS_FLAT", 0x8000L}, {"ES_LEFT", 0x0L}, {"ES_CENTER", 0x1L}, {"ES_RIGHT", 0x2L},
    {"ES_MULTILINE", 0x4L}, {"ES_UPPERCASE", 0x8L}, {"ES_LOWERCASE", 0x10L}, {"ES_PASSWORD", 0x20L},
    {"ES_AUTOVSCROLL", 0x40L}, {"ES_AUTOHSCROLL", 0x80L}, {"ES_NOHIDESEL", 0x100L}, {"ES_READONLY", 0x800L},
    {"ES_WANTRETURN", 0x1000L}, {"ES_NUMBER", 0x2000L}, {"SS_LEFT", 0x0L}, {"SS_CENTER", 0x1L},
    {"SS_RIGHT", 0x2L}, {"SS_ICON", 0x3L}, {"SS_BLACKRECT", 0x4L}, {"SS_GRAYRECT", 0x5L},
    {"SS_WHITERECT", 0x6L}, {"SS_BLACKFRAME", 0x7L}, {"SS_ETCHEDHORZ", 0x10L}, {"SS_ETCHEDFRAME", 0x12L},
    {"SS_BITMAP", 0xEL}, {"SS_LEFTNOWORDWRAP", 0xCL}, {"SS_NOPREFIX", 0x80L}, {"SS_NOTIFY", 0x100L},
    {"SS_CENTERIMAGE", 0x200L}, {"SS_SUNKEN", 0x1000L}, {"LBS_NOTIFY", 0x1L}, {"LBS_SORT", 0x2L},
    {"LBS_NOREDRAW", 0x4L}, {"LBS_MULTIPLESEL", 0x8L}, {"LBS_OWNERDRAWFIXED", 0x10L},
    {"LBS_HASSTRINGS", 0x40L}, {"LBS_USETABSTOPS", 0x80L}, {"LBS_NOINTEGRALHEIGHT", 0x100L},
    {"LBS_EXTENDEDSEL", 0x800L}, {"LBS_STANDARD", 0xA00003L}, {"CBS_SIMPLE", 0x1L}, {"CBS_DROPDOWN", 0x2L},
    {"CBS_DROPDOWNLIST", 0x3L}, {"CBS_OWNERDRAWFIXED", 0x10L}, {"CBS_AUTOHSCROLL", 0x40L},
    {"CBS_SORT", 0x100L}, {"CBS_HASSTRINGS", 0x200L}, {"CBS_NOINTEGRALHEIGHT", 0x400L},
    {"SBS_HORZ", 0x0L}, {"SBS_VERT", 0x1L}, {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4},
    {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7}, {"IDHELP", 9}, {"IDC_STATIC", -1}, {"VK_BACK", 0x08},
    {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_SHIFT", 0x10}, {"VK_CONTROL", 0x11}, {"VK_MENU", 0x12},
    {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22}, {"VK_END", 0x23},
    {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26}, {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28},
    {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_F1", 0x70}, {"VK_F2", 0x71}, {"VK_F3", 0x72},
    {"VK_F4", 0x73}, {"VK_F5", 0x74}, {"VK_F6", 0x75}, {"VK_F7", 0x76}, {"VK_F8", 0x77}, {"VK_F9", 0x78},
    {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B}, {"ID_FILE_NEW", 0xE100}, {"ID_FILE_OPEN", 0xE101},
    {"ID_FILE_CLOSE", 0xE102}, {"ID_FILE_SAVE", 0xE103}, {"ID_FILE_SAVE_AS", 0xE104},
    {"ID_FILE_PRINT", 0xE107}, {"ID_FILE_PRINT_SETUP", 0xE106}, {"ID_FILE_MRU_FILE1", 0xE110},
    {"ID_EDIT_COPY", 0xE122}, {"ID_EDIT_CUT", 0xE123}, {"ID_EDIT_PASTE", 0xE125}, {"ID_EDIT_UNDO", 0xE12B},
    {"ID_WINDOW_NEW", 0xE130}, {"ID_WINDOW_ARRANGE", 0xE131}, {"ID_WINDOW_CASCADE", 0xE132},
    {"ID_WINDOW_TILE_HORZ", 0xE133}, {"ID_WINDOW_TILE_VERT", 0xE134}, {"ID_APP_ABOUT", 0xE140},
    {"ID_APP_EXIT", 0xE141}, {"ID_HELP", 0xE146}, {"ID_CONTEXT_HELP", 0xE145}, {"ID_VIEW_TOOLBAR", 0xE800},
    {"ID_VIEW_STATUS_BAR", 0xE801}, {"AFX_IDS_APP_TITLE", 0xE000}, {"AFX_IDS_IDLEMESSAGE", 0xE001},
};

class Lexer {
public:
    Lexer(const std::string& text, int firstLine) : s_(text), line_(firstLine) {}
    std::vector<Token> All()
    {
        std::vector<Token> out;
        for (;;) {
            Token t = Next();
            out.push_back(t);
            if (t.kind == Token::kEnd)
                return out;
        }
    }

private:
    Token Next()
    {
        for (;;) {
            while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) {
                if (s_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            if (s_.compare(pos_, 2, "//") == 0) {
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
                continue;
            }
            if (s_.compare(pos_, 2, "/*") == 0) {
                size_t end = s_.find("*/", pos_ + 2);
                if (end == std::string::npos)
                    Fail(line_, "unterminated comment");
                for (size_t i = pos_; i < end; ++i)
                    line_ += s_[i] == '\n';
                pos_ = end + 2;
                continue;
            }
            break;
        }
        Token t;
        t.line = line_;
        if (pos_ >= s_.size())
            return t;
        char c = s_[pos_];
        if (c == '"') {
            t.kind = Token::kString;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size() || s_[pos_] == '\n')
                    Fail(t.line, "unterminated string");
                char d = s_[pos_++];
                if (d == '"') {
                    if (pos_ < s_.size() && s_[pos_] == '"') { // "" is a quote
                        t.text += '"';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                if (d == '\\' && pos_ < s_.size()) {
                    char e = s_[pos_++];
                    switch (e) {
                    case 'n': t.text += '\n'; break;
                    case 't': t.text += '\t'; break;
                    case 'r': t.text += '\r'; break;
                    case 'a': t.text += '\b'; break;
                    case '0': t.text += '\0'; break;
                    default: t.text += e; break;
                    }
                    continue;
                }
                t.text += d;
            }
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::kNumber;
            size_t start = pos_;
            while (pos_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
            t.text = s_.substr(start, pos_ - start);
            std::string digits = t.text;
            while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' ||
                                       digits.back() == 'u'))
                digits.pop_back();
            char* end = nullptr;
            unsigned long v = std::strtoul(digits.c_str(), &end, 0);
            if (digits.empty() || *end)
                Fail(t.line, "bad number '" + t.text + "'");
            t.number = static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(v)));
            return t;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = Token::kIdent;
            size_t start = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                ++pos_;
            t.text = s_.substr(start, pos_ - start);
            return t;
        }
        if (std::string(",|+-~(){}").find(c) != std::string::npos) {
            t.kind = Token::kPunct;
            t.text = std::string(1, c);
            ++pos_;
            return t;
        }
        Fail(line_, std::string("unexpected character '") + c + "'");
    }

    const std::string& s_;
    size_t pos_ = 0;
    int line_;
};

class Parser {
public:
    Parser(std::vector<Token> tokens, std::map<std::string, long>& symbols, const std::string& baseDir,
           CompiledResources& out)
        : t_(std::move(tokens)), symbols_(symbols), baseDir_(baseDir), out_(out)
    {
    }

    void Run()
    {
        while (Peek().kind != Token::kEnd)
            Statement();
    }

private:
    const Token& Peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    Token Take()
    {
        Token t = Peek();
        if (i_ < t_.size() - 1)
            ++i_;
        return t;
    }
    bool IsIdent(const char* word, size_t ahead = 0) const
    {
        return Peek(ahead).kind == Token::kIdent && Upper(Peek(ahead).text) == word;
    }
    bool IsPunct(const char* p) const { return Peek().kind == Token::kPunct && Peek().text == p; }
    void Comma()
    {
        if (IsPunct(","))
            Take();
    }
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            Fail(Peek().line, std::string("expected '") + p + "'");
        Take();
    }
    bool IsBegin() const { return IsIdent("BEGIN") || IsPunct("{"); }
    bool IsEndBlock() const { return IsIdent("END") || IsPunct("}"); }
    void Begin()
    {
        if (!IsBegin())
            Fail(Peek().line, "expected BEGIN");
        Take();
    }

    long Primary()
    {
        Token t = Take();
        if (t.kind == Token::kNumber)
            return t.number;
        if (t.kind == Token::kIdent) {
            auto it = symbols_.find(t.text);
            if (it == symbols_.end())
                Fail(t.line, "undefined symbol '" + t.text + "'");
            return it->second;
        }
        if (t.kind == Token::kPunct && t.text == "(") {
            long v = Expression();
            Expect(")");
            return v;
        }
        if (t.kind == Token::kPunct && t.text == "-")
            return -Primary();
        if (t.kind == Token::kPunct && t.text == "~")
            return ~Primary();
        Fail(t.line, "expected a number");
    }

    long Expression()
    {
        long v = Primary();
        for (;;) {
            if (IsPunct("|")) {
                Take();
                v |= Primary();
            } else if (IsPunct("+")) {
                Take();
                v += Primary();
            } else if (IsPunct("-")) {
                Take();
                v -= Primary();
            } else {
                return v;
            }
        }
    }

    // A style: items joined by '|'; "NOT item" clears bits of the defaults.
    DWORD Style(DWORD defaults)
    {
        DWORD v = defaults;
        bool first = true;
        for (;;) {
            if (!first) {
                if (!IsPunct("|"))
                    return v;
                Take();
            }
            first = false;
            if (IsIdent("NOT")) {
                Take();
                v &= ~static_cast<DWORD>(Primary());
            } else {
                long item = Primary();
                while (IsPunct("+") || IsPunct("-")) {
                    bool plus = Take().text == "+";
                    long n = Primary();
                    item = plus ? item + n : item - n;
                }
                v |= static_cast<DWORD>(item);
            }
        }
    }

    std::string String()
    {
        if (Peek().kind != Token::kString)
            Fail(Peek().line, "expected a string");
        std::string s = Take().text;
        while (Peek().kind == Token::kString) // adjacent strings join
            s += Take().text;
        return s;
    }

    // A resource name: an ordinal (number or defined symbol) or a name.
    void Name(CompiledResource& r)
    {
        Token t = Take();
        if (t.kind == Token::kNumber) {
            r.id = static_cast<int>(t.number);
        } else if (t.kind == Token::kIdent) {
            auto it = symbols_.find(t.text);
            if (it != symbols_.end())
                r.id = static_cast<int>(it->second);
            else
                r.name = Upper(t.text);
        } else if (t.kind == Token::kString) {
            r.name = Upper(t.text);
        } else {
            Fail(t.line, "expected a resource name");
        }
        if (r.name.empty() && (r.id < 0 || r.id > 0xFFFF))
            Fail(t.line, "resource id out of range");
    }

    void SkipMemoryOptions()
    {
        while (IsIdent("DISCARDABLE") || IsIdent("MOVEABLE") || IsIdent("PURE") || IsIdent("IMPURE") ||
               IsIdent("PRELOAD") || IsIdent("LOADONCALL") || IsIdent("FIXED") || IsIdent("SHARED"))
            Take();
    }

    void Statement()
    {
        if (IsIdent("STRINGTABLE")) {
            Take();
            SkipMemoryOptions();
            while (IsIdent("LANGUAGE") || IsIdent("CHARACTERISTICS") || IsIdent("VERSION"))
                SkipOption();
            Begin();
            while (!IsEndBlock()) {
                if (Peek().kind == Token::kEnd)
                    Fail(Peek().line, "STRINGTABLE without END");
                int line = Peek().line;
                long id = Expression();
                Comma();
                if (id < 0 || id > 0xFFFF)
                    Fail(line, "string id out of range");
                out_.strings[static_cast<UINT>(id)] = String();
            }
            Take();
            return;
        }
        if (IsIdent("LANGUAGE")) {
            SkipOption();
            return;
        }
        CompiledResource r;
        int line = Peek().line;
        Name(r);
        std::string type = Peek().kind == Token::kIdent ? Upper(Peek().text) : std::string();
        Take();
        SkipMemoryOptions();
        if (type == "DIALOG" || type == "DIALOGEX")
            Dialog(r, type == "DIALOGEX");
        else if (type == "MENU")
            Menu(r);
        else if (type == "ACCELERATORS")
            Accelerators(r);
        else if (type == "TOOLBAR")
            ToolBar(r);
        else if (type == "BITMAP" || type == "ICON" || type == "CURSOR")
            File(r, type);
        else if (type == "RCDATA")
            RawData(r);
        else
            Fail(line, "unsupported resource type '" + type + "'");
        out_.resources.push_back(r);
    }

    void SkipOption()
    {
        Take();
        Expression();
        while (IsPunct(",")) {
            Take();
            Expression();
        }
    }

    void Dialog(CompiledResource& r, bool extended)
    {
        r.typeOrdinal = 5;
        fvplatform::DialogSpec d;
        d.x = static_cast<short>(Expression());
        Comma();
        d.y = static_cast<short>(Expression());
        Comma();
        d.cx = static_cast<short>(Expression());
        Comma();
        d.cy = static_cast<short>(Expression());
        if (extended && IsPunct(",")) { // help id
            Take();
            Expression();
        }
        DWORD style = 0x80880000u; // WS_POPUP | WS_BORDER | WS_SYSMENU
        bool styleGiven = false, caption = false;
        while (!IsBegin()) {
            int line = Peek().line;
            if (IsIdent("STYLE")) {
                Take();
                style = Style(0);
                styleGiven = true;
            } else if (IsIdent("EXSTYLE")) {
                Take();
                d.exStyle = Style(0);
            } else if (IsIdent("CAPTION")) {
                Take();
                d.caption = String();
                caption = true;
            } else if (IsIdent("FONT")) {
                Take();
                d.fontSize = static_cast<WORD>(Expression());
                Comma();
                d.fontName = String();
                while (IsPunct(",")) { // weight, italic, character set
                    Take();
                    Expression();
                }
            } else if (IsIdent("LANGUAGE") || IsIdent("CHARACTERISTICS") || IsIdent("VERSION")) {
                SkipOption();
            } else if (IsIdent("MENU") || IsIdent("CLASS")) {
                Fail(line, "dialog menus and classes are not supported");
            } else {
                Fail(line, "expected BEGIN or a dialog option");
            }
        }
        if (caption && !styleGiven)
            style |= 0x00C00000u; // WS_CAPTION
        d.style = style;
        Begin();
        while (!IsEndBlock()) {
            if (Peek().kind == Token::kEnd)
                Fail(Peek().line, "DIALOG without END");
            d.items.push_back(Control());
        }
        Take();
        auto bytes = fvplatform::BuildDialogTemplate(d);
        r.data.assign(bytes.begin(), bytes.end());
    }

    fvplatform::DialogItemSpec Control()
    {
        const DWORD kChildVisible = 0x50000000u; // WS_CHILD | WS_VISIBLE
        const DWORD kTab = 0x00010000u, kGroup = 0x00020000u, kBorder = 0x00800000u;
        Token kw = Take();
        if (kw.kind != Token::kIdent)
            Fail(kw.line, "expected a control statement");
        std::string k = Upper(kw.text);
        fvplatform::DialogItemSpec item;
        auto coords = [&] {
            item.x = static_cast<short>(Expression());
            Comma();
            item.y = static_cast<short>(Expression());
            Comma();
            item.cx = static_cast<short>(Expression());
            Comma();
            item.cy = static_cast<short>(Expression());
        };
        auto text = [&] {
            if (Peek().kind == Token::kString)
                item.text = String();
            else
                item.text = "#" + std::to_string(Expression());
            Comma();
        };
        auto tail = [&](DWORD defaults) {
            item.style = defaults;
            if (IsPunct(",")) {
                Take();
                item.style = Style(defaults);
                if (IsPunct(",")) {
                    Take();
                    item.exStyle = Style(0);
                }
            }
        };
        struct Kind { const char* keyword; const char* cls; DWORD style; bool hasText; };
        static const Kind kinds[] = {
            {"LTEXT", "STATIC", 0x0u | kGroup, true},          {"RTEXT", "STATIC", 0x2u | kGroup, true},
            {"CTEXT", "STATIC", 0x1u | kGroup, true},          {"PUSHBUTTON", "BUTTON", 0x0u | kTab, true},
            {"DEFPUSHBUTTON", "BUTTON", 0x1u | kTab, true},    {"CHECKBOX", "BUTTON", 0x2u | kTab, true},
            {"AUTOCHECKBOX", "BUTTON", 0x3u | kTab, true},     {"RADIOBUTTON", "BUTTON", 0x4u, true},
            {"AUTORADIOBUTTON", "BUTTON", 0x9u, true},         {"STATE3", "BUTTON", 0x5u | kTab, true},
            {"AUTO3STATE", "BUTTON", 0x6u | kTab, true},       {"GROUPBOX", "BUTTON", 0x7u, true},
            {"EDITTEXT", "EDIT", kBorder | kTab, false},       {"LISTBOX", "LISTBOX", 0x1u | kBorder, false},
            {"COMBOBOX", "COMBOBOX", 0x1u | kTab, false},      {"SCROLLBAR", "SCROLLBAR", 0x0u, false},
        };
        if (k == "CONTROL") {
            text();
            item.id = static_cast<WORD>(Expression());
            Comma();
            if (Peek().kind == Token::kString)
                item.className = Upper(String());
            else
                item.className = Upper(Take().text);
            Comma();
            item.style = Style(kChildVisible);
            Comma();
            coords();
            if (IsPunct(",")) {
                Take();
                item.exStyle = Style(0);
            }
            return item;
        }
        if (k == "ICON") {
            text();
            item.id = static_cast<WORD>(Expression());
            Comma();
            item.x = static_cast<short>(Expression());
            Comma();
            item.y = static_cast<short>(Expression());
            item.className = "STATIC";
            item.style = kChildVisible | 0x3u;
            while (IsPunct(",")) { // size and styles
                Take();
                Expression();
            }
            return item;
        }
        for (const Kind& kind : kinds) {
            if (k != kind.keyword)
                continue;
            item.className = kind.cls;
            if (kind.hasText)
                text();
            item.id = static_cast<WORD>(Expression());
            Comma();
            coords();
            tail(kChildVisible | kind.style);
            return item;
        }
        Fail(kw.line, "unknown control statement '" + kw.text + "'");
    }

    void Menu(CompiledResource& r)
    {
        r.typeOrdinal = 4;
        std::vector<fvplatform::MenuItemSpec> items;
        MenuItems(items, 0);
        if (items.empty())
            Fail(Peek().line, "empty menu");
        auto bytes = fvplatform::BuildMenuTemplate(items);
        r.data.assign(bytes.begin(), bytes.end());
    }

    WORD MenuOptions()
    {
        WORD flags = 0;
        for (;;) {
            if (IsPunct(","))
                Take();
            if (IsIdent("GRAYED"))
                flags |= 0x1;
            else if (IsIdent("INACTIVE"))
                flags |= 0x2;
            else if (IsIdent("CHECKED"))
                flags |= 0x8;
            else if (IsIdent("MENUBARBREAK"))
                flags |= 0x20;
            else if (IsIdent("MENUBREAK"))
                flags |= 0x40;
            else if (IsIdent("HELP"))
                flags |= 0x4000;
            else
                return flags;
            Take();
        }
    }

    void MenuItems(std::vector<fvplatform::MenuItemSpec>& items, int depth)
    {
        if (depth > 16)
            Fail(Peek().line, "menus nested too deeply");
        Begin();
        while (!IsEndBlock()) {
            int line = Peek().line;
            fvplatform::MenuItemSpec item;
            if (IsIdent("POPUP")) {
                Take();
                item.text = String();
                item.flags = MenuOptions();
                MenuItems(item.popup, depth + 1);
                if (item.popup.empty())
                    Fail(line, "empty popup");
            } else if (IsIdent("MENUITEM")) {
                Take();
                if (IsIdent("SEPARATOR")) {
                    Take();
                    item.flags = 0x800;
                } else {
                    item.text = String();
                    Comma();
                    item.id = static_cast<WORD>(Expression());
                    item.flags = MenuOptions();
                }
            } else if (Peek().kind == Token::kEnd) {
                Fail(line, "MENU without END");
            } else {
                Fail(line, "expected POPUP or MENUITEM");
            }
            items.push_back(item);
        }
        Take();
    }

    void Accelerators(CompiledResource& r)
    {
        r.typeOrdinal = 9;
        std::vector<ACCEL> entries;
        Begin();
        while (!IsEndBlock()) {
            if (Peek().kind == Token::kEnd)
                Fail(Peek().line, "ACCELERATORS without END");
            int line = Peek().line;
            ACCEL a{0, 0, 0};
            bool control = false;
            if (Peek().kind == Token::kString) {
                std::string key = Take().text;
                if (key.size() == 2 && key[0] == '^') {
                    a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(key[1])) - '@');
                    control = true;
                } else if (key.size() == 1) {
                    a.key = static_cast<unsigned char>(key[0]);
                } else {
                    Fail(line, "bad accelerator key \"" + key + "\"");
                }
            } else {
                a.key = static_cast<WORD>(Expression());
            }
            Comma();
            a.cmd = static_cast<WORD>(Expression());
            bool virt = false;
            while (IsPunct(",")) {
                Take();
                std::string opt = Upper(Take().text);
                if (opt == "VIRTKEY")
                    virt = true;
                else if (opt == "ASCII")
                    virt = false;
                else if (opt == "NOINVERT")
                    a.fVirt |= 0x02;
                else if (opt == "SHIFT")
                    a.fVirt |= 0x04;
                else if (opt == "CONTROL")
                    a.fVirt |= 0x08;
                else if (opt == "ALT")
                    a.fVirt |= 0x10;
                else
                    Fail(line, "unknown accelerator option '" + opt + "'");
            }
            if (virt) {
                a.fVirt |= 0x01;
                if (control) { // "^C" with VIRTKEY means Ctrl+C
                    a.key = static_cast<WORD>(a.key + '@');
                    a.fVirt |= 0x08;
                } else if (a.key >= 'a' && a.key <= 'z') {
                    a.key = static_cast<WORD>(a.key - 'a' + 'A');
                }
            }
            entries.push_back(a);
        }
        Take();
        if (entries.empty())
            Fail(Peek().line, "empty accelerator table");
        auto bytes = fvplatform::BuildAcceleratorTable(entries);
        r.data.assign(bytes.begin(), bytes.end());
    }

    // TOOLBAR width, height BEGIN BUTTON id | SEPARATOR ... END
    void ToolBar(CompiledResource& r)
    {
        r.typeOrdinal = 241;
        int line = Peek().line;
        long width = Expression();
        Comma();
        long height = Expression();
        if (width <= 0 || width > 0xFFFF || height <= 0 || height > 0xFFFF)
            Fail(line, "bad toolbar image size");
        std::vector<WORD> ids;
        Begin();
        while (!IsEndBlock()) {
            if (Peek().kind == Token::kEnd)
                Fail(Peek().line, "TOOLBAR without END");
            int itemLine = Peek().line;
            if (IsIdent("BUTTON")) {
                Take();
                long id = Expression();
                if (id <= 0 || id > 0xFFFF)
                    Fail(itemLine, "toolbar button id out of range");
                ids.push_back(static_cast<WORD>(id));
            } else if (IsIdent("SEPARATOR")) {
                Take();
                ids.push_back(0);
            } else {
                Fail(itemLine, "expected BUTTON or SEPARATOR");
            }
        }
        Take();
        auto bytes = fvplatform::BuildToolBarResource(static_cast<WORD>(width), static_cast<WORD>(height), ids);
        r.data.assign(bytes.begin(), bytes.end());
    }

    // RCDATA BEGIN items END: each number a 16-bit word, each string UTF-16
    // with its terminator, as the frame's resource readers take them.
    void RawData(CompiledResource& r)
    {
        r.typeOrdinal = 10;
        fvplatform::ResourceWriter w;
        Begin();
        while (!IsEndBlock()) {
            if (Peek().kind == Token::kEnd)
                Fail(Peek().line, "RCDATA without END");
            if (Peek().kind == Token::kString) {
                w.Text(String());
            } else {
                int line = Peek().line;
                long v = Expression();
                if (v < -0x8000 || v > 0xFFFF)
                    Fail(line, "RCDATA number does not fit 16 bits");
                w.Word(static_cast<WORD>(v));
            }
            Comma();
        }
        Take();
        r.data = w.Bytes();
    }

    void File(CompiledResource& r, const std::string& type)
    {
        bool bitmap = type == "BITMAP";
        int line = Peek().line;
        std::string name = String();
        std::string path = name;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        if (!path.empty() && path[0] != '/' && !baseDir_.empty())
            path = baseDir_ + "/" + path;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            Fail(line, "cannot read '" + name + "'");
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bitmap) {
            // A bitmap resource is the file without its 14-byte file header.
            if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
                Fail(line, "'" + name + "' is not a bitmap file");
            r.typeOrdinal = 2;
            r.data.assign(bytes.begin() + 14, bytes.end());
        } else if (type == "CURSOR") {
            if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 2 || bytes[3] != 0)
                Fail(line, "'" + name + "' is not a cursor file");
            r.typeOrdinal = 12; // the whole cursor file, under the group type
            r.data.assign(bytes.begin(), bytes.end());
        } else {
            if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1 || bytes[3] != 0)
                Fail(line, "'" + name + "' is not an icon file");
            r.typeOrdinal = 14; // the whole icon file, under the group type
            r.data.assign(bytes.begin(), bytes.end());
        }
    }

    std::vector<Token> t_;
    size_t i_ = 0;
    std::map<std::string, long>& symbols_;
    std::string baseDir_;
    CompiledResources& out_;
};

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

void Compiler::Define(const std::string& name, long value) { symbols_[name] = value; }

bool Compiler::Compile(const std::string& source, const std::string& fileName, const std::string& baseDir,
                       CompiledResources& out, std::string& error)
{
    for (const auto& [name, value] : kBuiltins)
        symbols_.emplace(name, value);
    // Preprocessing by lines: directives, and conditional blocks skipped.
    std::string body;
    std::vector<bool> active{true};
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    try {
        while (std::getline(lines, line)) {
            ++number;
            std::string t = Trim(line);
            if (t.empty() || t[0] != '#') {
                body += active.back() ? line : std::string();
                body += '\n';
                continue;
            }
            body += '\n';
            std::istringstream d(t.substr(1));
            std::string directive;
            d >> directive;
            std::string rest;
            std::getline(d, rest);
            rest = Trim(rest);
            if (directive == "ifdef" || directive == "ifndef") {
                bool defined = symbols_.count(rest) != 0;
                active.push_back(active.back() && (directive == "ifdef" ? defined : !defined));
            } else if (directive == "if") {
                bool value = false;
                if (active.back()) {
                    Lexer lx(rest, number);
                    std::vector<Token> toks = lx.All();
                    value = toks.size() == 2 && toks[0].kind == Token::kNumber ? toks[0].number != 0
                            : toks.size() == 2 && toks[0].kind == Token::kIdent && symbols_.count(toks[0].text)
                                ? symbols_[toks[0].text] != 0
                                : false;
                }
                active.push_back(active.back() && value);
            } else if (directive == "else") {
                if (active.size() < 2)
                    Fail(number, "#else without #if");
                bool parent = active[active.size() - 2];
                active.back() = parent && !active.back();
            } else if (directive == "endif") {
                if (active.size() < 2)
                    Fail(number, "#endif without #if");
                active.pop_back();
            } else if (!active.back()) {
                continue;
            } else if (directive == "define") {
                std::istringstream dd(rest);
                std::string name;
                dd >> name;
                std::string value;
                std::getline(dd, value);
                value = Trim(value);
                if (name.empty())
                    Fail(number, "#define without a name");
                if (value.empty()) {
                    symbols_[name] = 1;
                    continue;
                }
                Lexer lx(value, number);
                std::vector<Token> toks = lx.All();
                std::map<std::string, long>& symbols = symbols_;
                // Evaluate with the statement parser's expression rules.
                struct Eval {
                    std::vector<Token> t;
                    size_t i = 0;
                    std::map<std::string, long>& s;
                    bool ok = true;
                    long Prim()
                    {
                        const Token& k = t[i];
                        if (k.kind == Token::kNumber) return ++i, k.number;
                        if (k.kind == Token::kIdent && s.count(k.text)) return ++i, s[k.text];
                        if (k.kind == Token::kPunct && k.text == "(") {
                            ++i;
                            long v = Expr();
                            if (t[i].kind == Token::kPunct && t[i].text == ")") ++i; else ok = false;
                            return v;
                        }
                        if (k.kind == Token::kPunct && (k.text == "-" || k.text == "~")) {
                            ++i;
                            long v = Prim();
                            return k.text == "-" ? -v : ~v;
                        }
                        ok = false;
                        return 0;
                    }
                    long Expr()
                    {
                        long v = Prim();
                        while (ok && t[i].kind == Token::kPunct && (t[i].text == "|" || t[i].text == "+" || t[i].text == "-")) {
                            std::string op = t[i++].text;
                            long n = Prim();
                            v = op == "|" ? (v | n) : op == "+" ? v + n : v - n;
                        }
                        return v;
                    }
                } eval{toks, 0, symbols};
                long v = eval.Expr();
                // Macros that are not numbers (text, function-like) are left out.
                if (eval.ok && toks[eval.i].kind == Token::kEnd)
                    symbols_[name] = v;
            } else if (directive == "undef") {
                symbols_.erase(rest);
            } else if (directive == "include") {
                std::string name = rest;
                if (name.size() >= 2 && (name[0] == '"' || name[0] == '<'))
                    name = name.substr(1, name.size() - 2);
                std::string path = name;
                for (char& c : path)
                    if (c == '\\')
                        c = '/';
                if (!baseDir.empty() && path[0] != '/')
                    path = baseDir + "/" + path;
                std::ifstream in(path);
                if (!in) {
                    // The platform's own headers are built in.
                    std::string lower = name;
                    for (char& c : lower)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (rest[0] == '<' || lower == "afxres.h" || lower == "windows.h" || lower == "winres.h")
                        continue;
                    Fail(number, "cannot include '" + name + "'");
                }
                if (++includeDepth_ > 8)
                    Fail(number, "includes nested too deeply");
                std::stringstream text;
                text << in.rdbuf();
                // Only the definitions of an included file count.
                std::string defines;
                std::istringstream included(text.str());
                std::string l;
                while (std::getline(included, l))
                    if (Trim(l).rfind('#', 0) == 0)
                        defines += l + "\n";
                CompiledResources ignored;
                std::string nested;
                bool ok = Compile(defines, name, baseDir, ignored, nested);
                --includeDepth_;
                if (!ok)
                    Fail(number, nested);
            } else if (directive == "pragma") {
                continue;
            } else {
                Fail(number, "unsupported directive #" + directive);
            }
        }
        if (active.size() != 1)
            Fail(number, "#if without #endif");
        Lexer lexer(body, 1);
        Parser parser(lexer.All(), symbols_, baseDir, out);
        parser.Run();
    } catch (const Failure& f) {
        error = fileName + ":" + std::to_string(f.line) + ": " + f.message;
        return false;
    }
    return true;
}

bool Compiler::CompileFile(const std::string& path, CompiledResources& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    return Compile(text.str(), path, dir, out, error);
}

namespace {

std::string CString(const std::string& s)
{
    std::string out = "\"";
    char buffer[8];
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

std::string GenerateCpp(const CompiledResources& resources, const std::string& registerFunction,
                        const std::string& sourceName)
{
    std::ostringstream o;
    o << "// Resources compiled from " << sourceName << " by the resource compiler; do not edit.\n";
    o << "#include \"Platform/Win32/Win32Resource.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < resources.resources.size(); ++i) {
        const CompiledResource& r = resources.resources[i];
        o << "const unsigned char kResource" << i << "[] = {";
        for (size_t k = 0; k < r.data.size(); ++k)
            o << (k % 16 == 0 ? "\n    " : " ") << static_cast<int>(r.data[k]) << ",";
        if (r.data.empty())
            o << "0";
        o << "\n};\n\n";
    }
    o << "} // namespace\n\nvoid " << registerFunction << "()\n{\n";
    for (size_t i = 0; i < resources.resources.size(); ++i) {
        const CompiledResource& r = resources.resources[i];
        o << "    fvplatform::RegisterResource(nullptr, MAKEINTRESOURCEA(" << r.typeOrdinal << "), ";
        if (r.name.empty())
            o << "MAKEINTRESOURCEA(" << r.id << ")";
        else
            o << CString(r.name);
        o << ", kResource" << i << ", " << r.data.size() << ");\n";
    }
    for (const auto& [id, text] : resources.strings)
        o << "    fvplatform::RegisterStringResource(nullptr, " << id << ", std::string(" << CString(text) << ", "
          << text.size() << "));\n";
    o << "}\n";
    return o.str();
}

void Register(const CompiledResources& resources)
{
    for (const CompiledResource& r : resources.resources)
        fvplatform::RegisterResource(nullptr, MAKEINTRESOURCEA(r.typeOrdinal),
                                     r.name.empty() ? MAKEINTRESOURCEA(r.id) : r.name.c_str(), r.data.data(),
                                     r.data.size());
    for (const auto& [id, text] : resources.strings)
        fvplatform::RegisterStringResource(nullptr, id, text);
}

} // namespace fvrc
