// The character delta that list levels, drop caps and first words carry: always held in its
// shared form, scaled as a copy, stored as an object in archives and as the child "delta" in
// property trees.
#pragma once

#include "attributes/GlyphAttsDelta.h"

namespace Vantri {

// The pool's instance of the delta; null for null.
Kernel::CValuePtr<CGlyphAttsDelta> SharedGlyphDelta(const CGlyphAttsDelta* delta);
// The shared form of an empty delta, made once.
Kernel::CValuePtr<CGlyphAttsDelta> SharedEmptyGlyphDelta();
// A copy scaled by the factors, in its shared form; null for null.
Kernel::CValuePtr<CGlyphAttsDelta> ScaledGlyphDelta(const CGlyphAttsDelta* delta, double x, double y);

// The same pointer (so null equals only null), or both set and equal.
bool SameGlyphDelta(const CGlyphAttsDelta* a, const CGlyphAttsDelta* b);

// Storing writes the object (null as MFC's null object); loading reads one, made immutable and
// kept in its shared form.
void SerializeGlyphDelta(CArchive& ar, Kernel::CValuePtr<CGlyphAttsDelta>& delta);
// The child "delta", left out for null unless the node asks for every value.
void WriteGlyphDeltaProperty(IClassProperty* node, const CGlyphAttsDelta* delta);
// The shared form of the character delta in the child "delta"; null when the child is absent or
// holds something else.
Kernel::CValuePtr<CGlyphAttsDelta> ReadGlyphDeltaProperty(IClassProperty* node);

} // namespace Vantri
