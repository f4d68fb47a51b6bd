// zfeFormEngine: the program's one form engine, as far as the data model needs it now.
//
// The engine owns the entity list and, while it is initialised, the handler
// that hears the deletion of every form set of every entity (registered on the
// entity list for type 14). The rest of the engine comes with its own
// subsystem.
#pragma once

#include <memory>

#include "Src/Low/P/Primary/pError.h"

class zccEntityList;
class zccDeleteFormSetEventHandler;
class zfeFormEngine;

// The single form engine; null before it exists.
extern zfeFormEngine* gFormEngine;

class zfeFormEngine {
public:
    zfeFormEngine();
    ~zfeFormEngine();
    zfeFormEngine(const zfeFormEngine&) = delete;
    zfeFormEngine& operator=(const zfeFormEngine&) = delete;

    // Null until an entity list is given.
    zccEntityList* GetEntityList() const noexcept { return mEntityList.get(); }
    // Takes the list over (the previous one is deleted).
    void SetEntityList(zccEntityList* list);

    // Registers the stored classes and the value form set as the class of every form set read,
    // then creates the form-set deletion handler and registers it on the entity list for type 14.
    void Initialize(zpError& rError);
    // Removes that handler and deletes it.
    void Terminate(zpError& rError);

private:
    std::unique_ptr<zccEntityList> mEntityList;
    std::unique_ptr<zccDeleteFormSetEventHandler> mDeleteFormSetHandler;
};
