// Shared by the glyph tests: every class registered by name, the factory's glyphs, archive bytes,
// and character sets measured in the fixed-metrics faces.
#pragma once

#include "attributes/AttributeSetTestUtil.h"
#include "attributes/BareStyleSheets.h"
#include "attributes/GlyphAtts.h"
#include "attributes/SharedPool.h"
#include "attributes/StyleSheet.h"
#include "model/glyphs/GlyphClasses.h"
#include "model/glyphs/GlyphFactory.h"
#include "win/FixedFontBackend.h"

#include <gtest/gtest.h>

namespace GlyphTest {

using TestSupport::Bytes;
using TestSupport::Load;
using TestSupport::Store;
using Vantri::CArchive;
using Vantri::CGlyph;
using Vantri::CGlyphAtts;
using Vantri::CGlyphAttsDelta;
using Vantri::CGlyphFactory;
using Vantri::CObject;
using Vantri::CString;
using Vantri::RuntimeClassOf;
using Vantri::WCHAR;

inline CGlyphFactory& Factory() { return *CGlyphFactory::GetInstance(); }
inline CGlyph* Char(WCHAR c) { return Factory().GetChar(c); }
inline CGlyph* BreakGlyph(Vantri::Break::Type kind) { return Factory().GetBreak(kind); }

using GlyphFixture = testing::Test;

// The faces every measuring test uses, always the same so that the process-wide caches of sets
// and font metrics agree from one test to the next: "Vantri Fixed" has every character (and,
// being first, stands in for "Arial" and "Symbol"); "Vantri Latin" only U+0020 to U+007E.
inline std::vector<Platform::FixedFaceParams> TestFaces() {
    Platform::FixedFaceParams full;
    Platform::FixedFaceParams latin;
    latin.family = u"Vantri Latin";
    latin.lastChar = 0x7E;
    return {full, latin};
}

struct SetSpec {
    const char16_t* face = u"Vantri Fixed";
    int height = 20;
    bool allCaps = false;
    bool smallCaps = false;
    bool substituted = false;
};

class MeasuredFixture : public SharedAttsTest::BareSheetTest {
protected:

    // The shared set of the spec, measured in the test faces.
    static Kernel::CValuePtr<CGlyphAtts> Atts(const SetSpec& spec = {}) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(Vantri::GlyphString::FontFace, CString(spec.face));
        delta->Add(Vantri::GlyphFloat::RelWidth, 1.0);
        delta->Add(Vantri::GlyphInt::Height, spec.height);
        delta->Add(Vantri::GlyphBool::IsAllCaps, spec.allCaps);
        delta->Add(Vantri::GlyphBool::IsSmallCaps, spec.smallCaps);
        delta->Add(Vantri::GlyphBool::IsLaySubstituted, spec.substituted);
        const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(delta.get());
        atts->SetStyleSheet(SharedAttsTest::BareSheet(0));
        return atts->GetShared();
    }

    Platform::ScopedFontBackend m_backend{std::make_shared<Platform::FixedFontBackend>(TestFaces())};
};

} // namespace GlyphTest

namespace GlyphTest {

inline Bytes StoreObject(const CObject* object) {
    return Store([&](CArchive& ar) { ar.WriteObject(object); });
}

// The object the bytes hold, as a T, adopted before the archive lets go of it.
template <class T = CGlyph>
Kernel::CPtr<T> LoadGlyph(const Bytes& bytes) {
    Kernel::CPtr<T> read;
    Load(bytes, [&](CArchive& ar) { read = static_cast<T*>(ar.ReadObject(RuntimeClassOf<T>())); });
    return read;
}

template <class T = CGlyph>
bool RefusedAsUnknownSchema(const Bytes& bytes) {
    return TestSupport::RefusedAsUnknownSchema(bytes, [](CArchive& ar) {
        // A counted object read is the archive's to release.
        CObject* read = ar.ReadObject(RuntimeClassOf<T>());
        if constexpr (!std::is_base_of_v<Kernel::CRefCount, T>)
            delete read;
    });
}

} // namespace GlyphTest
