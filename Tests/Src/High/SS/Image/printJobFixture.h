// Test support for the ways into the print-forms driver: a form set V of
// three forms whose pages say who they are, with the e-file print details the
// test gives, and the printed pages read back from the recording painter.
//
//   A  multi-copy, part-of-return field "__POR__" and a text field NOTE; one page
//   B  single, a text field BF; page 1 of placement code 1, page 2 of code 3
//   C  single, a text field CF and a check box CHK; one page of placement code 4
//
// Every form prints in the print order when it holds data.
#pragma once

#include <string>
#include <vector>

#include "Tests/Src/High/SS/Image/printFixture.h"

namespace prttest {

class PrintJobWorld : public PrintWorld {
protected:
    enum : uint16_t { kAPor = 1, kANote = 2, kBField = 1, kCField = 1, kCCheck = 2 };

    // setExtra: blocks of the form-set header (the e-file print details, say).
    void BuildSet(const std::string& setExtra = "")
    {
        const std::string print = " print=\"CWFP02LC33333.\"";
        const std::string fieldsA = R"(<fields id="1900"><field id="__POR__" kind="10"/><field id="NOTE" kind="7"/>
            </fields><tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
        PrintedPage fixed, alignment, code4;
        fixed.placement = 1;
        alignment.placement = 3;
        code4.placement = 4;
        const std::string imageA = Image({{792, 0, Caption("A1")}}, {{}});
        const std::string imageB =
            Image({{792, 0, Caption("B1")}, {792, 0, Caption("B2") + R"(<field ref="BF"/>)"}}, {fixed, alignment},
                  R"(<fieldImage field="BF" x="100" y="300" width="200" height="10" style="1"/>)");
        const std::string imageC = Image({{792, 0, Caption("C1")}}, {code4});
        std::string all = fvtest::HeaderHome(1, "V", 1, SetStrings() + setExtra);
        all += fvtest::FormHome(2, "A", "V", 1, 1, fieldsA + imageA,
                                "copyType=\"2\" number9=\"10\" sname=\"Form A\"" + print);
        all += fvtest::FormHome(3, "B", "V", 2, 1, OneField("BF") + imageB,
                                "copyType=\"1\" number9=\"20\" sname=\"Form B\"" + print);
        const std::string fieldsC = R"(<fields id="1900"><field id="CF" kind="7"/><field id="CHK" kind="3"/>
            </fields><tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
        all += fvtest::FormHome(4, "C", "V", 3, 1, fieldsC + imageC,
                                "copyType=\"1\" number9=\"30\" sname=\"Form C\"" + print);
        Write("v.tpl", fvtest::Template(all));
        Open("V");
    }
    static std::string OneField(const char* id)
    {
        return std::string(R"(<fields id="1900"><field id=")") + id +
               R"(" kind="7"/></fields><tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    }
    static std::string Details(const std::string& entries)
    {
        return "<efPrintDetails id=\"4159\">" + entries + "</efPrintDetails>";
    }

    // Copy copy of A, part of the return or not, its NOTE set when given.
    zccValueForm* MakeA(uint16_t copy, bool partOfReturn, const char* note = nullptr)
    {
        zccValueForm* a = Top("A", copy);
        if (partOfReturn) {
            EXPECT_EQ(Set(a, kAPor, 0, Number(1)), 0);
        }
        if (note != nullptr) {
            EXPECT_EQ(Set(a, kANote, 0, Text(note)), 0);
        }
        return a;
    }
    zccValueForm* Filled(const char* id, const char* text = "x")
    {
        zccValueForm* form = Top(id);
        EXPECT_EQ(Set(form, 1, 0, Text(text)), 0);
        return form;
    }

    // "id/copy" words of a form list.
    static std::string Ids(const zpMoveableArrayList& forms)
    {
        std::string out;
        for (uint16_t i = 0; i < forms.GetCount(); ++i) {
            auto* f = dynamic_cast<zccForm*>(forms.GetAt(i));
            if (f == nullptr) {
                out += " ?";
                continue;
            }
            char id[9];
            f->GetFormID().GetText(id);
            out += std::string(out.empty() ? "" : " ") + id + "/" + std::to_string(f->GetCopyNumber());
        }
        return out;
    }

    // Each printed page as its captions and field texts ("B2 hello"), in order.
    std::vector<std::string> Pages() const
    {
        std::vector<std::string> pages;
        bool open = false;
        for (const std::string& line : mPainter.log) {
            if (line.rfind("StartPage", 0) == 0) {
                pages.emplace_back();
                open = true;
                continue;
            }
            if (line == "EndPage") {
                open = false;
                continue;
            }
            if (!open)
                continue;
            std::string text;
            if (line.rfind("FieldText ", 0) == 0)
                text = line.substr(line.rfind(' ') + 1);
            else if (line.rfind("Text ", 0) == 0 && line.find(" a") != std::string::npos)
                text = line.substr(line.find(' ', line.find(" a") + 1) + 1);
            if (text.empty())
                continue;
            pages.back() += (pages.back().empty() ? "" : " ") + text;
        }
        return pages;
    }
};

}  // namespace prttest
