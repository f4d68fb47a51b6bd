// The print helper's form-set look-ups for printing and the tax-data component.
#pragma once

#include <string>

class zccEntity;
class zccFormSet;

class zfeQDVPrintHelper {
public:
    // The entity's form set of that id, already loaded or made now from its
    // template, made current; null when there is no entity, id or template.
    static zccFormSet* FindOrLoadFormSet(zccEntity* entity, const std::string& formSetId);
};

// Takes out of the entity's list the alias form sets whose template refers to
// another form set; the objects are not destroyed and no event is raised.
void RemoveReferencingFormSetAliases(zccEntity* entity);
