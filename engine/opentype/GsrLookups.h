// CGsrLookups: the glyph substitution lookups that one shared character attribute set switches
// on, from its font's rule set and the engine's own lookups. Filled through AddLookup, then made
// complete once by OnComplete: ordered by lookup index with `falt` last, each index once. Only a
// complete collection is read, and then from any thread.
//
// Composition calls Apply over each freshly expanded line part and over what re-expansion adds:
// it cuts the part into runs that shape alike and offers each run's lookups every state of the
// run once. It only inserts, marks and reorders glyph states; the text stays as it is.
#pragma once

#include "layout/LinePart.h"
#include "opentype/GsrLookup.h"

#include <vector>

namespace Vantri {

class CGsrLookups : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGsrLookups() = default;

    void AddLookup(const CGsrLookup* lookup);
    // Sorts stably and drops repeated lookup indexes. Called once, after the last AddLookup.
    void OnComplete();
    // Asked over every lookup added, so a feature whose lookup another feature's duplicate
    // replaced still answers.
    bool Contains(OpenTypeFeature::Type feature) const;
    bool empty() const { return m_lookups.empty(); }
    const std::vector<Kernel::CPtr<const CGsrLookup>>& GetLookups() const { return m_lookups; }

    // Substitutes in the part from the state on, run by run of sets that shape alike (a drop cap
    // as one run), then moves zero-width substitutes behind the glyphs they replaced, over the
    // whole part.
    static void Apply(CLinePart* line, CLinePart::iterator from);

    using ZKObject::Serialize;
    // "Lookups", each lookup as an object.
    bool GetProperties(IClassProperty* node) const override;
    // Never read: reports and answers true.
    bool SetProperties(IClassProperty* node) override;

protected:
    CGsrLookups(const CGsrLookups&) = default;
    ~CGsrLookups() override;

private:
    // Each lookup in order over [begin, end); answers the run's end after the changes.
    CLinePart::iterator ApplyToRun(CLinePart* line, CLinePart::iterator begin, CLinePart::iterator end) const;

    std::vector<Kernel::CPtr<const CGsrLookup>> m_lookups;
    // Every feature added, duplicates included; few, so a plain list.
    std::vector<OpenTypeFeature::Type> m_features;
};

} // namespace Vantri
