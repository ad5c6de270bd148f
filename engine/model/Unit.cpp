/*
 * Checks, saves and loads a measurement unit, which is archived per inch but held per twip;
 * construction and loading share one test.
 */
#include "base/Checks.h"
#include "base/Persist.h"
#include "model/Unit.h"

#include "model/Reports.h"

#include <cmath>
#include <limits>

namespace Vantri {

namespace {

constexpr double c_twipsPerInch = 1440.0;

bool IsUsablePerTwip(double perTwip) {
    return std::isfinite(perTwip) && perTwip > 0.0;
}

} // namespace

CUnit::CUnit(double unitsPerInch) : m_perTwip(unitsPerInch / c_twipsPerInch) {
    if (!Verify(IsUsablePerTwip(m_perTwip), c_unitNotUsable))
        m_perTwip = 1.0;
}

CArchive& operator<<(CArchive& ar, const CUnit& unit) {
    ar << unit.GetPerInch();
    return ar;
}

CArchive& operator>>(CArchive& ar, CUnit& unit) {
    double perInch = 0.0;
    ar >> perInch;
    // Tested before the constructor could replace the value by 1.0 per twip, so a refused load
    // leaves unit unchanged.
    if (!IsUsablePerTwip(perInch / c_twipsPerInch))
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    unit = CUnit(perInch);
    return ar;
}

} // namespace Vantri
