// CGsrLookups: the glyph substitution lookups that one shared character attribute set switches
// on, from its font's rule set and the engine's own lookups. Filled through AddLookup, then made
// complete once by OnComplete: ordered by lookup index with `falt` last, each index once. Only a
// complete collection is read, and then from any thread.
//
// Composition calls Apply over each freshly expanded line part; no line part is substituted yet,
// as text in a font without substitutions is not.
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

    // Substitutes in the part from the state on, run by run of equal attribute sets.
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
    std::vector<Kernel::CPtr<const CGsrLookup>> m_lookups;
    // Every feature added, duplicates included; few, so a plain list.
    std::vector<OpenTypeFeature::Type> m_features;
};

} // namespace Vantri
