// The Interview dialog of a runtime dialog: its controls laid out in grids and
// the button bar of the engine-placed buttons.
#pragma once

#include "Src/High/SS/InterviewDialog/ivDialog.h"

class zccFormSet;
class zinDialogInfo;

namespace Interview {

// A new dialog the caller owns; DialogInfoNullException without a dialog. Tables, charts,
// composites and the other kinds without an Interview control are left out with their contents.
Dialog* BuildInterviewDialog(zinDialogInfo* info, zccFormSet* formSet);

}  // namespace Interview
