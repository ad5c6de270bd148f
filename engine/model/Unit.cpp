#include "model/Unit.h"

#include <cmath>
#include <limits>

namespace Vantri {

namespace {

constexpr double c_twipsPerInch = 1440.0;

bool IsUsablePerTwip(double perTwip) {
    return std::isfinite(perTwip) && perTwip > 0.0;
}

} // namespace

int RoundHalfUp(double value) {
    if (std::isnan(value))
        return 0;
    double rounded = std::floor(value);
    // The fraction of a double is exact, so the comparison decides the half without rounding.
    if (value - rounded >= 0.5)
        rounded += 1.0;
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

CUnit::CUnit(double unitsPerInch) : m_perTwip(unitsPerInch / c_twipsPerInch) {
    if (!Verify(IsUsablePerTwip(m_perTwip), ".\\Unit", 0))
        m_perTwip = 1.0;
}

CArchive& operator<<(CArchive& ar, const CUnit& unit) {
    ar << unit.GetPerInch();
    return ar;
}

CArchive& operator>>(CArchive& ar, CUnit& unit) {
    double perInch = 0.0;
    ar >> perInch;
    if (!IsUsablePerTwip(perInch / c_twipsPerInch))
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    unit = CUnit(perInch);
    return ar;
}

} // namespace Vantri
