// CUnit: the document's measurement unit, held as document units per twip (1/1440 inch). Every
// length the engine exchanges with the host in document units goes through it.
#pragma once

#include "base/Geometry.h"
#include "base/PersistFwd.h"
#include "win/Arithmetic.h"

namespace Vantri {

class CUnit {
public:
    // Twips as document units.
    CUnit() = default;
    // A value that is zero, negative or not finite is reported and replaced by 1440 (twips).
    explicit CUnit(double unitsPerInch);

    double GetPerTwip() const { return m_perTwip; }
    double GetPerInch() const { return m_perTwip * 1440.0; }
    double GetPerPoint() const { return m_perTwip * 20.0; }

    // Rounded half up, saturated to the int range.
    int ToTwip(double units) const { return RoundHalfUpToInt(units / m_perTwip); }
    int FromTwip(double twips) const { return RoundHalfUpToInt(twips * m_perTwip); }

    friend bool operator==(const CUnit&, const CUnit&) = default;

private:
    double m_perTwip = 1.0;
};

// The units per inch as one double. Loading refuses a unit that is zero, negative or not finite
// with the generic archive exception.
CArchive& operator<<(CArchive& ar, const CUnit& unit);
CArchive& operator>>(CArchive& ar, CUnit& unit);

} // namespace Vantri
