/*
 * Converts document units, given as a count per inch, to and from twips, of which an inch has
 * 1440, and stores them in an archive. The count per twip follows from the count per inch, so 72
 * per inch gives 0.05. An unusable count is met in two ways: the constructor reports it and falls
 * back to twips, while loading throws and leaves the unit as it was.
 */
#include "base/Checks.h"
#include "base/MemFiles.h"
#include "base/Persist.h"
#include "base/Types.h"
#include "model/Reports.h"
#include "model/Unit.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using Bytes = std::vector<BYTE>;

// Shifting the bits, instead of copying memory, puts the low byte first on any machine.
Bytes DoubleBytes(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(BYTE(bits >> (8 * i)));
    return bytes;
}

TEST(UnitTest, ConvertsBetweenDocumentUnitsAndTwips) {
    const CUnit twips(1440.0);
    EXPECT_EQ(twips.ToTwip(100), 100);
    // The half goes up to 0; rounding away from zero would give -1.
    EXPECT_EQ(twips.ToTwip(-0.5), 0);
    EXPECT_EQ(CUnit().GetPerTwip(), 1.0);

    const CUnit points(72.0);
    EXPECT_EQ(points.ToTwip(10), 200);
    EXPECT_EQ(points.FromTwip(200), 10);
    // 30 twips are 1.5 points, which round to 2.
    EXPECT_EQ(points.FromTwip(30), 2);
    EXPECT_EQ(points.GetPerInch(), 72.0);
    EXPECT_EQ(points.GetPerPoint(), 1.0);
    // The product, 2e13 twips, does not fit an int and is held at the largest one.
    EXPECT_EQ(points.ToTwip(1e12), std::numeric_limits<int>::max());
}

TEST(UnitTest, AnUnusableUnitIsReportedAndBecomesTwips) {
    // 1e-322 is positive and finite, but divided by 1440 it underflows to zero, so checking the
    // count per inch alone would let it through.
    for (const double perInch : {0.0, -72.0, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(), 1e-322}) {
        RecordingAssertHandler reports;
        const CUnit unit(perInch);
        EXPECT_EQ(unit.GetPerTwip(), 1.0) << perInch;
        EXPECT_TRUE(reports.HasReport(c_unitNotUsable)) << perInch;
    }
}

TEST(UnitTest, ArchiveHoldsTheUnitsPerInch) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << CUnit(72.0);
        ar.Close();
    }
    const auto data = file.GetData();
    EXPECT_EQ(Bytes(data.begin(), data.end()), DoubleBytes(72.0));

    Bytes stored = DoubleBytes(720.0);
    CMemFile in(stored.data(), UINT(stored.size()));
    CArchive ar(&in, CArchive::load);
    CUnit unit;
    ar >> unit;
    EXPECT_EQ(unit.GetPerTwip(), 0.5);
}

TEST(UnitTest, LoadingRefusesAnUnusableUnit) {
    for (const double perInch : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        Bytes stored = DoubleBytes(perInch);
        CMemFile in(stored.data(), UINT(stored.size()));
        CArchive ar(&in, CArchive::load);
        CUnit unit(72.0);
        try {
            ar >> unit;
            ADD_FAILURE() << perInch;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        }
        // The value must be checked before it is assigned, or the refused one would show here.
        EXPECT_EQ(unit.GetPerInch(), 72.0);
    }
}

} // namespace
