// The form engine's shared-forms check, asked by the entity list before it accepts a shared-data path.
//
// True when some form template of some form-set template keeps its data in
// the shared-data file (form flag 0x10 or 0x20). Without an installed check
// the templates are walked; tests may install a check of their own.
#pragma once

class zctFormSetList;

using zfeSharedFormsCheck = bool (*)(const zctFormSetList* templates);

bool zfeHasSharedForms(const zctFormSetList* templates);
// Installs a check and returns the previous one (null restores the default).
zfeSharedFormsCheck zfeSetSharedFormsCheck(zfeSharedFormsCheck check);
