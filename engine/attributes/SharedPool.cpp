#include "attributes/SharedPool.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsRange.h"

namespace Vantri {
namespace {

// Static bytes, not members: they are read after the pools are destroyed.
constinit bool s_glyphAttsShuttingDown = false;
constinit bool s_glyphAttsDeltaShuttingDown = false;
constinit bool s_paraAttsShuttingDown = false;
constinit bool s_paraAttsDeltaShuttingDown = false;

// Members are built in declaration order and destroyed in the reverse order.
struct SharedPools {
    CSharedPool<CGlyphAtts> glyphAtts{&s_glyphAttsShuttingDown};
    CSharedPool<CGlyphAttsDelta> glyphAttsDelta{&s_glyphAttsDeltaShuttingDown};
    CSharedPool<CParaAtts> paraAtts{&s_paraAttsShuttingDown};
    CSharedPool<CParaAttsDelta> paraAttsDelta{&s_paraAttsDeltaShuttingDown};
};

SharedPools& Pools() {
    static SharedPools pools;
    return pools;
}

} // namespace

CSharedPool<CGlyphAtts>& GlyphAttsPool() { return Pools().glyphAtts; }
CSharedPool<CGlyphAttsDelta>& GlyphAttsDeltaPool() { return Pools().glyphAttsDelta; }
CSharedPool<CParaAtts>& ParaAttsPool() { return Pools().paraAtts; }
CSharedPool<CParaAttsDelta>& ParaAttsDeltaPool() { return Pools().paraAttsDelta; }

bool IsGlyphAttsPoolShuttingDown() { return s_glyphAttsShuttingDown; }
bool IsGlyphAttsDeltaPoolShuttingDown() { return s_glyphAttsDeltaShuttingDown; }
bool IsParaAttsPoolShuttingDown() { return s_paraAttsShuttingDown; }
bool IsParaAttsDeltaPoolShuttingDown() { return s_paraAttsDeltaShuttingDown; }

void RegisterSharedAttributeClasses() {
    for (const CRuntimeClass* runtimeClass : {RuntimeClassOf<CGlyphAtts>(), RuntimeClassOf<CParaAtts>(),
                                              RuntimeClassOf<CGlyphAttsRange>(), RuntimeClassOf<CParaAttsRange>()})
        RegisterRuntimeClass(*runtimeClass);
    // The pools exist before the first set is made.
    Pools();
}

} // namespace Vantri
