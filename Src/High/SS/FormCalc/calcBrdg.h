// The form calculation's side of the hand-over to the tax-knowledge engine.
//
// CalcBridge belongs to the calculation queue; a CalcBridgeTransaction is
// opened around one copy's run with the form set's two tax-knowledge names
// and executes the engine work the run requested. Until the engine is handed
// its work, nothing is ever requested, so a transaction answers success; the
// timing scope is silent until calculation logging is connected.
#pragma once

#include <string>

#include "Src/Low/P/Primary/pError.h"

class zccEntityList;
class zccFormSet;

class CalcBridge {
public:
    explicit CalcBridge(zccEntityList* entityList) : mEntityList(entityList) {}
    zccEntityList* GetEntityList() const { return mEntityList; }

    // A timed scope (operation, context).
    class Trace {
    public:
        Trace(const char* operation, const char* context) : mOperation(operation), mContext(context ? context : "")
        {
        }
        const std::string& GetOperation() const { return mOperation; }
        const std::string& GetContext() const { return mContext; }

    private:
        std::string mOperation;
        std::string mContext;
    };

private:
    zccEntityList* mEntityList;
};

class CalcBridgeTransaction {
public:
    CalcBridgeTransaction(CalcBridge* bridge, const char* formSetName, const char* secondName)
        : mBridge(bridge), mName(formSetName ? formSetName : ""), mSecondName(secondName ? secondName : "")
    {
    }
    // Runs the engine work requested for the form set; nothing requested is success.
    void Execute(zpError& rError, zccFormSet* formSet)
    {
        (void)formSet;
        if (mRequests == 0)
            rError = 0;
    }
    unsigned GetRequestCount() const { return mRequests; }

private:
    CalcBridge* mBridge;
    std::string mName;
    std::string mSecondName;
    unsigned mRequests = 0;
};

