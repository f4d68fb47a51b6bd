// Storing and loading a document's OLE contents over a framework stream.
//
// The contents are what the document serializes: its items, each with its
// class record, the object's data and the item's position. Failures of the class library come back as
// the stream's own error when it has one (146 for contents cut short), else
// 3 (out of memory) or 140.
#pragma once

#include "Src/Low/P/Primary/pError.h"

class COleDocument;
class zosStream;

zpError zoleStoreDocument(COleDocument& document, zpError& status, zosStream& stream);
// The items read are added to the document; a damaged stream ends the loading
// with the items read so far.
zpError zoleLoadDocument(COleDocument& document, zpError& status, zosStream& stream);
