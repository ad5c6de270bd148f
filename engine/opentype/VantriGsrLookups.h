// CVantriGsrLookups: the ligature and fraction lookups the engine builds itself from a font's
// character map, for runs that ask for ligatures or fractions in a font whose GSUB table has no
// such feature. The ligatures join f-ligatures and IJ out of the font's presentation forms; the
// fractions are built up around a slash when the font has the fraction slash, else the nine
// common fractions become the font's precomposed characters. Either lookup may be missing.
//
// Their indexes lie above every index a GSUB table can hold, so they sort after the font's own.
// Made once per font by its metrics object, read-only afterwards and read from any thread.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Types.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "opentype/GsrLookup.h"

#include <span>

namespace Vantri {

class CGlyphAttsFlat;
class CGsrLookups;

class CVantriGsrLookups : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    struct CLigature {
        const WCHAR* components;
        WCHAR result;
    };
    static constexpr ULONG c_ligatureIndex = 0x10000;
    static constexpr ULONG c_fractionIndex = 0x10001;

    // Loads the lookups of the font selected into the context.
    CVantriGsrLookups(HDC dc, const LOGFONTW& font);

    // Adds each lookup the values ask for and the collection's font does not cover itself.
    void GetLookups(CGsrLookups& lookups, const CGlyphAttsFlat& values) const;
    static bool NeedsLookups(const CGlyphAttsFlat& values);

    const CGsrLookup* GetLigatureLookup() const { return m_ligatures.get(); }
    const CGsrLookup* GetFractionLookup() const { return m_fractions.get(); }

    using ZKObject::Serialize;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CVantriGsrLookups() override;

private:
    void LoadLookups(HDC dc);
    // Each entry whose characters all have glyphs; missing when none has.
    static Kernel::CPtr<CGsrLookup> MakeLigatureLookup(std::span<const CLigature> table, ULONG index,
                                                       OpenTypeFeature::Type feature, const ZKTrueTypeUnicodeCMap& map);

    Kernel::CPtr<CGsrLookup> m_ligatures;
    Kernel::CPtr<CGsrLookup> m_fractions;
};

} // namespace Vantri
