/*
 * Keeps character deltas in one shared form whichever way they come in: a delta given by a caller,
 * a scaled copy, one read from an archive and one read from a property tree all pass through
 * BaseGetShared before they are handed out.
 */
#include "attributes/AttGlyphDelta.h"

#include "attributes/PropertyHelpers.h"

namespace Vantri {

namespace {
constexpr const WCHAR* c_deltaName = u"delta";
} // namespace

Kernel::CValuePtr<CGlyphAttsDelta> SharedGlyphDelta(const CGlyphAttsDelta* delta) {
    return delta != nullptr ? delta->BaseGetShared() : nullptr;
}

Kernel::CValuePtr<CGlyphAttsDelta> SharedEmptyGlyphDelta() {
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_empty = [] {
        const Kernel::CPtr<CGlyphAttsDelta> empty = CGlyphAttsDelta::Make();
        return empty->BaseGetShared();
    }();
    return s_empty;
}

Kernel::CValuePtr<CGlyphAttsDelta> ScaledGlyphDelta(const CGlyphAttsDelta* delta, double x, double y) {
    if (delta == nullptr)
        return nullptr;
    // Scaling works on a copy because the argument may be an instance that others hold. Sharing
    // comes last, since a shared value must not change.
    const Kernel::CPtr<CGlyphAttsDelta> scaled = CGlyphAttsDelta::Make(*delta);
    scaled->ScaleBy(x, y);
    return scaled->BaseGetShared();
}

bool SameGlyphDelta(const CGlyphAttsDelta* a, const CGlyphAttsDelta* b) {
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

void SerializeGlyphDelta(CArchive& ar, Kernel::CValuePtr<CGlyphAttsDelta>& delta) {
    if (ar.IsStoring()) {
        ar.WriteObject(delta.get());
        return;
    }
    CGlyphAttsDelta* read = nullptr;
    ar >> read;
    // A stored null object leaves read null, which clears whatever delta held before.
    delta = SharedGlyphDelta(read);
}

void WriteGlyphDeltaProperty(IClassProperty* node, const CGlyphAttsDelta* delta) {
    WriteObject(node, c_deltaName, delta);
}

Kernel::CValuePtr<CGlyphAttsDelta> ReadGlyphDeltaProperty(IClassProperty* node) {
    Kernel::CValuePtr<CGlyphAttsDelta> read;
    ReadObject(node, c_deltaName, read);
    return SharedGlyphDelta(read);
}

} // namespace Vantri
