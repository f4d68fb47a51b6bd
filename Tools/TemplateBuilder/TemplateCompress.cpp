// Compressed texts through the framework's own compressor.
#include "Tools/TemplateBuilder/TemplateBuilder.h"

#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"

zpError tbEncode::Compressed(const std::string& text, Bytes& out)
{
    zctAttCompressedStringPart part;
    Bytes compressed;
    zpError error = part.Compress(text, compressed);
    if (error.IsError())
        return error;
    // The caller's bytes are replaced only after compression has succeeded; the length put in
    // front counts the compressed bytes, not the characters of the text.
    out.clear();
    Put32(out, uint32_t(compressed.size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
    return 0;
}
