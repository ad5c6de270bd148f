/*
 * Builds small immutable change sets for character and paragraph formatting, mostly a single
 * operation per call. Each overload wraps its operation in a lambda, and GlyphDelta or ParaDelta
 * passes it to MakeDelta, which creates the delta, runs the lambda on it and returns the immutable
 * form. The spelling-status overload differs in that it hands out entries of a static table
 * instead of building a delta per call. RegisterAttributeSetClasses stands apart and prepares
 * archives for the delta and complete-set classes.
 */
#include "attributes/Delta.h"

#include "attributes/GlyphAttsFlat.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/OpenTypeAttDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/RtfFont.h"
#include "attributes/TabStop.h"
#include "kernel/ArchiveMaps.h"

#include <array>

namespace Vantri {

namespace {

// A new delta, changed once, in its immutable form.
template <class D, class Change>
Kernel::CValuePtr<D> MakeDelta(Change change) {
    // The working delta is private to this call, so the change can write to it freely. The change
    // has to run before GetImmutable, because callers receive only the frozen form.
    const Kernel::CPtr<D> delta = D::Make();
    change(*delta);
    return Kernel::CValuePtr<D>(delta->GetImmutable());
}

// Fixes the delta class, so that each overload below names only its operation and the lambda's
// parameter type matches the object made.
template <class Change>
Kernel::CValuePtr<CGlyphAttsDelta> GlyphDelta(Change change) {
    return MakeDelta<CGlyphAttsDelta>(change);
}

template <class Change>
Kernel::CValuePtr<CParaAttsDelta> ParaDelta(Change change) {
    return MakeDelta<CParaAttsDelta>(change);
}

} // namespace

Kernel::CValuePtr<CGlyphAttsDelta> Delta(const CGlyphAttsFlat& flat) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.AddAll(flat); });
}

// The newer set comes first here and in the other two-set overloads. Swapping the arguments still
// compiles, but gives the delta that leads back to the older set.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(const CGlyphAttsFlat& newer, const CGlyphAttsFlat& older) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.AddDifferences(newer, older); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphBool::Type type, bool value) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphInt::Type type, int value) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphFloat::Type type, double value) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphString::Type type, const CString& value) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphString::Type type, const CString& value, bool clearOldFormatting) {
    return GlyphDelta([&](CGlyphAttsDelta& d) {
        d.Add(type, value);
        // Comes after Add, because adding a Style entry sets this flag itself. In the opposite
        // order the caller's false would be overwritten.
        d.SetIsClearOldFormatting(clearOldFormatting);
    });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphAtt::Type type, const CAtt* value) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(const CRtfFont& font) {
    return GlyphDelta([&](CGlyphAttsDelta& d) { d.Add(font); });
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(SpellStatus::Type status) {
    // Built on the first call through the GlyphInt overload and then shared by all callers. The
    // entries are found by position, so their order must follow the numeric values of the
    // statuses.
    static const std::array<Kernel::CValuePtr<CGlyphAttsDelta>, 4> s_deltas = {
        Delta(GlyphInt::SpellStatus, SpellStatus::NotChecked), Delta(GlyphInt::SpellStatus, SpellStatus::Correct),
        Delta(GlyphInt::SpellStatus, SpellStatus::Misspelt), Delta(GlyphInt::SpellStatus, SpellStatus::Skipped)};
    // Callers pass only the four statuses; anything else gets the delta of a status to check.
    const int index = int(status);
    // The range is tested on the signed value before the cast to size_t, so a negative status
    // cannot become a huge index. Status 2 picks the third entry, while -1 and 4 both pick the
    // first.
    return s_deltas[index >= 0 && index < int(s_deltas.size()) ? std::size_t(index) : 0];
}

Kernel::CValuePtr<CGlyphAttsDelta> Delta(const COpenTypeAtt* newer, const COpenTypeAtt* older) {
    return GlyphDelta([&](CGlyphAttsDelta& d) {
        // The OpenType slot receives a delta object of its own here, not a complete COpenTypeAtt,
        // so it carries only the feature changes.
        const Kernel::CPtr<COpenTypeAttDelta> changes = new COpenTypeAttDelta();
        changes->AddDifferences(newer, older);
        // Frozen before it is stored, since the outer delta that refers to it is about to be
        // shared as immutable.
        changes->MakeImmutable();
        d.Add(GlyphAtt::OpenType, changes.get());
    });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(const CParaAttsFlat& flat) {
    return ParaDelta([&](CParaAttsDelta& d) { d.AddAll(flat); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(const CParaAttsFlat& newer, const CParaAttsFlat& older) {
    return ParaDelta([&](CParaAttsDelta& d) { d.AddDifferences(newer, older); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(const CTabStops& newer, const CTabStops& older) {
    return ParaDelta([&](CParaAttsDelta& d) { d.AddDifferences(newer, older); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(ParaBool::Type type, bool value) {
    return ParaDelta([&](CParaAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(ParaInt::Type type, int value) {
    return ParaDelta([&](CParaAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(ParaFloat::Type type, double value) {
    return ParaDelta([&](CParaAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(ParaString::Type type, const CString& value) {
    return ParaDelta([&](CParaAttsDelta& d) { d.Add(type, value); });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(ParaString::Type type, const CString& value, bool clearOldFormatting) {
    return ParaDelta([&](CParaAttsDelta& d) {
        d.Add(type, value);
        d.SetIsClearOldFormatting(clearOldFormatting);
    });
}

Kernel::CValuePtr<CParaAttsDelta> Delta(ParaAtt::Type type, const CAtt* value) {
    return ParaDelta([&](CParaAttsDelta& d) { d.Add(type, value); });
}

// Alignment has no storage of its own: it is an ordinary integer entry, so this delta has the same
// content as one made with ParaInt::AlignType directly. The drop-cap overload works the same way.
Kernel::CValuePtr<CParaAttsDelta> Delta(Align::Type align) {
    return Delta(ParaInt::AlignType, int(align));
}

Kernel::CValuePtr<CParaAttsDelta> Delta(DropCap::Type dropCap) {
    return Delta(ParaInt::DropCapType, int(dropCap));
}

Kernel::CValuePtr<CParaAttsDelta> Delta(const CTabStop& stop) {
    return ParaDelta([&](CParaAttsDelta& d) { d.Add(stop); });
}

void RegisterAttributeSetClasses() {
    Persist::InstallArchiveLoadHold();
    // The deltas are needed here as well as the complete sets: CGlyphAtts::Serialize, for one,
    // reads its delta back through the run-time class of CGlyphAttsDelta.
    for (const CRuntimeClass* runtimeClass :
         {RuntimeClassOf<CGlyphAttsDelta>(), RuntimeClassOf<CParaAttsDelta>(), RuntimeClassOf<CGlyphAttsFlat>(),
          RuntimeClassOf<CParaAttsFlat>()})
        RegisterRuntimeClass(*runtimeClass);
}

} // namespace Vantri
