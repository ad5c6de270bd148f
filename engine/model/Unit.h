// CUnit: the document's measurement unit, held as document units per twip (1/1440 inch). Every
// length the engine exchanges with the host in document units goes through it.
#pragma once

#include "attributes/Platform.h"

namespace Vantri {

// floor(x + 0.5) without the carry error of that sum (0.49999999999999994 gives 0), saturated to
// the int range; a NaN gives 0. Document measures are rounded this way throughout.
int RoundHalfUp(double value);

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
    int ToTwip(double units) const { return RoundHalfUp(units / m_perTwip); }
    int FromTwip(double twips) const { return RoundHalfUp(twips * m_perTwip); }

    friend bool operator==(const CUnit&, const CUnit&) = default;

private:
    double m_perTwip = 1.0;
};

// The units per inch as one double. Loading refuses a unit that is zero, negative or not finite
// with the generic archive exception.
CArchive& operator<<(CArchive& ar, const CUnit& unit);
CArchive& operator>>(CArchive& ar, CUnit& unit);

} // namespace Vantri
