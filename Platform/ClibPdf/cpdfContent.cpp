// Content-stream pieces: PDF literal strings, shown text and placed images.

#include "Platform/ClibPdf/cpdfContent.h"

#include "Platform/ClibPdf/cpdfNumber.h"

void cpdf_AppendPdfString(std::string& out, const char* text, size_t length)
{
    out += '(';
    for (size_t i = 0; text && i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            char esc[5] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
            out += esc;
        } else {
            out += char(c);
        }
    }
    out += ')';
}

void cpdf_AppendShowText(std::string& out, const char* text, size_t length)
{
    cpdf_AppendPdfString(out, text, length);
    out += " Tj\n";
}

void cpdf_AppendPlaceImage(std::string& out, const char* name, double x, double y, double width,
                           double height)
{
    out += "q " + cpdf_Num(width) + " 0 0 " + cpdf_Num(height) + " " + cpdf_Num(x) + " " + cpdf_Num(y) +
           " cm /" + name + " Do Q\n";
}
