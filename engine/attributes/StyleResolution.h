// How the shared attribute sets reach their style sheet. The sets hold a style sheet by address
// only and resolve through this interface, which the style sheet installs; without one, sets
// resolve against the defaults alone.
#pragma once

#include "base/Strings.h"

namespace Vantri {

class CGlyphAttsFlat;
class CParaAttsFlat;
class CStyleSheet;

class IStyleResolution {
public:
    virtual ~IStyleResolution() = default;
    // The paragraph style's chain, then the character style's chain.
    virtual void ApplyTo(const CStyleSheet* sheet, CGlyphAttsFlat* flat, const CString& paraStyleName,
                         const CString& glyphStyleName) const = 0;
    virtual void ApplyTo(const CStyleSheet* sheet, CParaAttsFlat* flat, const CString& paraStyleName) const = 0;
};

// Null removes it; the caller keeps the object alive while it is installed.
void SetStyleResolution(const IStyleResolution* resolution);
const IStyleResolution* GetStyleResolution();

} // namespace Vantri
