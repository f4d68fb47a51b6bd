// A compressed-block session for the length of a scope, when none is open.
//
// Data files written for printing hold compressed blocks, which can be read
// (and written compressed) only inside a session; a caller's own session is
// left alone.
#pragma once

#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"

namespace fefacade {

class BlockSession {
public:
    explicit BlockSession(const char* file)
    {
        if (zosCompressedBlock::IsSessionOpen())
            return;
        zpError begun = zosCompressedBlock::BeginSession();
        RaiseIfError(file, begun, __LINE__);
        mOwn = true;
    }
    ~BlockSession()
    {
        if (mOwn)
            zosCompressedBlock::EndSession();
    }
    BlockSession(const BlockSession&) = delete;
    BlockSession& operator=(const BlockSession&) = delete;

private:
    bool mOwn = false;
};

} // namespace fefacade
