// CGsrAttsCache: the sets that substitution derives, made once per source set while lookups
// apply to a line part. Shared sets are immutable and pooled, so one delta on one set always gives
// the same set: deriving it anew for every substitute and every replaced state only paid a copy
// and a pool look-up each time. The cache is per thread and lives while a scope is open; it holds
// the source sets too, so an address cannot come back as another set while it is in use.
#pragma once

#include "attributes/GlyphAtts.h"
#include "kernel/ValuePtr.h"

namespace Vantri {

class CGlyphAttsDelta;

class CGsrAttsCache {
public:
    // The first scope opened on a thread starts the cache; the last one closed empties it.
    class CScope {
    public:
        CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;
        ~CScope();
    };

    // The set of a substitute inserted at a state in `atts`; only within a scope.
    static const CGlyphAtts* GetSubstitution(const CGlyphAtts* atts);
    // The set of a state in `atts` once replaced; only within a scope.
    static const CGlyphAtts* GetSubstituted(const CGlyphAtts* atts);
};

} // namespace Vantri
