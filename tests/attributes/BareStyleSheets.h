// Distinct style sheets without styles or a font map, for tests of sets that need sheets but no
// styles; resolution through style sheets is switched off while such a test runs.
#pragma once

#include "attributes/StyleResolution.h"
#include "attributes/StyleSheet.h"

#include <gtest/gtest.h>

namespace SharedAttsTest {

// Never destroyed: shared sets in the process-wide pools refer to them by address.
inline const Vantri::CStyleSheet* BareSheet(int which) {
    static Vantri::CStyleSheet* const sheets[3] = {new Vantri::CStyleSheet(nullptr), new Vantri::CStyleSheet(nullptr),
                                                  new Vantri::CStyleSheet(nullptr)};
    return sheets[which];
}

class BareSheetTest : public testing::Test {
protected:
    BareSheetTest() : m_previous(Vantri::GetStyleResolution()) { Vantri::SetStyleResolution(nullptr); }
    ~BareSheetTest() override { Vantri::SetStyleResolution(m_previous); }

private:
    const Vantri::IStyleResolution* m_previous;
};

} // namespace SharedAttsTest
