// Shared by the tests of note settings, styles and style sheets: small styles, and a host's
// separator rule known by name.
#pragma once

#include "AttributeSetTestUtil.h"
#include "attributes/NoteAtts.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Style.h"
#include "attributes/StyleResolution.h"
#include "attributes/StyleSheet.h"
#include "common/FontMap.h"
#include "model/Factory.h"
#include "model/Unit.h"
#include "support/RecordingAssertHandler.h"

namespace StyleTest {

using SetTest::NewGlyphDelta;
using SetTest::NewParaDelta;
using Vantri::CArchive;
using Vantri::CAtt;
using Vantri::CFactory;
using Vantri::CGlyphAttsDelta;
using Vantri::CLineAtt;
using Vantri::CParaAttsDelta;
using Vantri::CRuntimeClass;
using Vantri::CString;
using Vantri::CStyle;
using Vantri::CStyleSheet;
using Vantri::CUnit;
using Vantri::CreateAtt;
using Vantri::DynamicDownCast;
using Vantri::IClassProperty;
using Vantri::MakeRuntimeClass;
using Vantri::ReadIntProperty;
using Vantri::RegisterRuntimeClass;
using Vantri::VERSIONABLE_SCHEMA;
using Vantri::WriteIntProperty;

// A host's separator rule: the rule part, then its space.
class CTestRule : public CLineAtt {
public:
    // Shared by every CTestRule: GetRuntimeClass hands out its address, and the fixture registers
    // the same object.
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CTestRule() = default;
    explicit CTestRule(int space) : m_space(space) {}

    int GetSpaceNeeded() const override { return m_space; }
    // DynamicDownCast yields null for another kind of attribute, so such a comparison is false
    // instead of reading a foreign object's space.
    bool operator==(const CAtt& other) const override {
        const auto* rule = DynamicDownCast<CTestRule>(&other);
        return rule != nullptr && rule->m_space == m_space;
    }
    // The copy is built from m_space alone, so a field added to this class has to be passed on
    // here as well as in operator==, Serialize and the two property methods.
    CIsImmutable* BaseGetMutable() const override { return new CTestRule(m_space); }
    // The base part goes first in both directions; loading must read in exactly the order that
    // storing wrote.
    void Serialize(CArchive& ar) override {
        CLineAtt::Serialize(ar);
        // The cast fixes the stored width at 32 bits, whatever type the member has.
        if (ar.IsStoring())
            ar << std::int32_t(m_space);
        else
            ar >> m_space;
    }
    bool GetProperties(IClassProperty* node) const override {
        WriteIntProperty(node, u"space", m_space);
        return true;
    }
    bool SetProperties(IClassProperty* node) override { return ReadIntProperty(node, u"space", m_space); }

private:
    int m_space = 0;
};

// Being inline, this definition can sit in a header that several test files include and still
// yield one object. With constinit it is ready before any dynamic initialisation runs.
inline constinit const CRuntimeClass CTestRule::s_runtimeClass =
    MakeRuntimeClass<CTestRule, CLineAtt>("Test::CTestRule", 10 | VERSIONABLE_SCHEMA, &CreateAtt<CTestRule>);

class StyleFixture : public testing::Test {
protected:
    // googletest runs this once for each suite built on the fixture, before that suite's first
    // test, so one program may register the class several times.
    static void SetUpTestSuite() { RegisterRuntimeClass(CTestRule::s_runtimeClass); }
};

// A character delta with ints set, shared.
inline Kernel::CValuePtr<CGlyphAttsDelta>
GlyphInts(std::initializer_list<std::pair<Vantri::GlyphInt::Type, int>> ints) {
    // The delta is filled while it is still private to this function, and only then turned into
    // the shared form that callers get.
    const auto delta = NewGlyphDelta();
    for (const auto& [type, value] : ints)
        delta->Add(type, value);
    return delta->GetShared();
}

inline Kernel::CValuePtr<CParaAttsDelta> ParaInts(std::initializer_list<std::pair<Vantri::ParaInt::Type, int>> ints) {
    const auto delta = NewParaDelta();
    for (const auto& [type, value] : ints)
        delta->Add(type, value);
    return delta->GetShared();
}

// A style of the factory's making, with its own character entries.
inline Kernel::CPtr<CStyle> MakeStyle(const CString& name, const CString& base, bool para,
                                      std::initializer_list<std::pair<Vantri::GlyphInt::Type, int>> ints = {}) {
    Kernel::CPtr<CStyle> style = CFactory::GetDefault()->NewStyle(name, base, para);
    // The temporary delta lives until the end of this statement, which keeps the raw pointer valid
    // during Add. With no ints given, an empty delta is added.
    style->Add(GlyphInts(ints).get());
    return style;
}

// The names of the sheet's styles, in order.
inline std::vector<CString> Names(const CStyleSheet& sheet) {
    std::vector<CString> names;
    for (const auto& style : sheet)
        names.push_back(style->GetName());
    return names;
}

// A sheet with its two default styles and default attribute sets.
inline Kernel::CPtr<CStyleSheet> DefaultSheet() {
    Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(CFactory::GetDefault());
    sheet->SetToDefault(nullptr, CUnit());
    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    return sheet;
}

} // namespace StyleTest
