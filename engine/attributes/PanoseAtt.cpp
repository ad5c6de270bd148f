/*
 * Hashes, compares and stores the ten digits of a font classification. DigitsOf lists their
 * addresses once, and the hash, the equality test and the archive code all walk that list, so
 * equal digits give equal hashes. The property tree takes the whole structure instead.
 */
#include "attributes/PanoseAtt.h"

#include "attributes/Persistence.h"
#include "kernel/Hash.h"

#include <array>

namespace Vantri {

namespace {

// The digits in the order of the standard, from the family kind to the x-height.
template <class Panose>
auto DigitsOf(Panose& p) {
    // The element type follows the argument: a const structure gives pointers to const, a mutable
    // one lets Serialize load through them. They point into p, so they must not outlive it.
    return std::array{&p.bFamilyType, &p.bSerifStyle,      &p.bWeight,   &p.bProportion, &p.bContrast,
                      &p.bStrokeVariation, &p.bArmStyle, &p.bLetterform, &p.bMidline,    &p.bXHeight};
}

} // namespace

// Serialize passes this as both the lowest and the highest schema, so raising it alone would turn
// away archives written with the old value.
constexpr int c_panoseAttSchema = 10;

constinit const CRuntimeClass CPanoseAtt::s_runtimeClass =
    MakeRuntimeClass<CPanoseAtt, CAtt>("Vantri::CPanoseAtt", c_panoseAttSchema | VERSIONABLE_SCHEMA,
                                       &CreateAtt<CPanoseAtt>);

CPanoseAtt::~CPanoseAtt() = default;

DWORD CPanoseAtt::GetHash() const {
    DWORD hash = 0;
    for (const BYTE* digit : DigitsOf(m_panose))
        Kernel::HashCombine(hash, *digit);
    return hash;
}

bool CPanoseAtt::operator==(const CAtt& other) const {
    const auto* panose = DynamicDownCast<CPanoseAtt>(&other);
    return panose != nullptr && *this == *panose;
}

bool CPanoseAtt::operator==(const CPanoseAtt& other) const {
    if (this == &other)
        return true;
    const auto mine = DigitsOf(m_panose);
    const auto theirs = DigitsOf(other.m_panose);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (*mine[i] != *theirs[i])
            return false;
    }
    return true;
}

void CPanoseAtt::Serialize(CArchive& ar) {
    SerializeSchema(ar, c_panoseAttSchema, c_panoseAttSchema);
    CAtt::Serialize(ar);
    for (BYTE* digit : DigitsOf(m_panose)) {
        if (ar.IsStoring())
            ar << *digit;
        else
            ar >> *digit;
    }
}

bool CPanoseAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node != nullptr)
        node->WriteClass(nullptr, m_panose);
    return true;
}

bool CPanoseAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    if (node != nullptr)
        node->ReadClass(nullptr, m_panose);
    return true;
}

} // namespace Vantri
