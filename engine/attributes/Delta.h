// Vantri::Delta: one-step makers of shared immutable deltas. Each takes a new delta, applies one
// operation and answers it in immutable form; callers hold it through the value pointer.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"

namespace Vantri {

class CGlyphAttsFlat;
class COpenTypeAtt;
class CParaAttsFlat;
class CRtfFont;
class CTabStop;
class CTabStops;

// ---- character deltas ----------------------------------------------------------------------

// Every type with the set's value.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(const CGlyphAttsFlat& flat);
// The values in which the newer set differs from the older.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(const CGlyphAttsFlat& newer, const CGlyphAttsFlat& older);
// The pseudo bools set Weight and UnderlineType.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphBool::Type type, bool value);
Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphInt::Type type, int value);
Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphFloat::Type type, double value);
// Style sets the clear-old-formatting flag.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphString::Type type, const CString& value);
// The flag as given, after the entry.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphString::Type type, const CString& value, bool clearOldFormatting);
Kernel::CValuePtr<CGlyphAttsDelta> Delta(GlyphAtt::Type type, const CAtt* value);
Kernel::CValuePtr<CGlyphAttsDelta> Delta(const CRtfFont& font);
// One of four shared deltas that set SpellStatus 0 to 3, made once and kept to the end.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(SpellStatus::Type status);
// The OpenType feature changes that turn the old settings into the new.
Kernel::CValuePtr<CGlyphAttsDelta> Delta(const COpenTypeAtt* newer, const COpenTypeAtt* older);

// ---- paragraph deltas ----------------------------------------------------------------------

Kernel::CValuePtr<CParaAttsDelta> Delta(const CParaAttsFlat& flat);
Kernel::CValuePtr<CParaAttsDelta> Delta(const CParaAttsFlat& newer, const CParaAttsFlat& older);
Kernel::CValuePtr<CParaAttsDelta> Delta(const CTabStops& newer, const CTabStops& older);
Kernel::CValuePtr<CParaAttsDelta> Delta(ParaBool::Type type, bool value);
Kernel::CValuePtr<CParaAttsDelta> Delta(ParaInt::Type type, int value);
Kernel::CValuePtr<CParaAttsDelta> Delta(ParaFloat::Type type, double value);
Kernel::CValuePtr<CParaAttsDelta> Delta(ParaString::Type type, const CString& value);
Kernel::CValuePtr<CParaAttsDelta> Delta(ParaString::Type type, const CString& value, bool clearOldFormatting);
Kernel::CValuePtr<CParaAttsDelta> Delta(ParaAtt::Type type, const CAtt* value);
Kernel::CValuePtr<CParaAttsDelta> Delta(Align::Type align);
Kernel::CValuePtr<CParaAttsDelta> Delta(DropCap::Type dropCap);
Kernel::CValuePtr<CParaAttsDelta> Delta(const CTabStop& stop);

// Registers the run-time classes of the deltas and complete sets, so that archives create them
// by name, and makes archives hold what they read until they close. Run once at module start.
void RegisterAttributeSetClasses();

} // namespace Vantri
