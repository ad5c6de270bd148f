/*
 * Supplies the hyphenation hook that finds no points: IsEnabled answers false, which ends the line
 * breaker's questions before a word is prepared, and the other answers are neutral values for a
 * subclass to replace.
 */
#include "composition/Hyphenator.h"

#include "common/AssertFailed.h"
#include "composition/Reports.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

namespace {
}

constinit const CRuntimeClass CHyphenator::s_runtimeClass = MakeRuntimeClass<CHyphenator, CObject>("Vantri::CHyphenator");

CHyphenator::~CHyphenator() = default;

bool CHyphenator::IsEnabled(const CLinePart*) const { return false; }

bool CHyphenator::ContainsHyphens() const { return true; }

bool CHyphenator::IsPossibleHyphen(iterator) const { return false; }

bool CHyphenator::HasAlternateSpelling() const { return false; }

bool CHyphenator::IsPossibleAlternateHyphen(iterator) const { return false; }

const CGlyphString& CHyphenator::GetNewAltText() const {
    // Built on the first call and kept until the program ends, so the reference stays valid even
    // after the hook is gone.
    static const CGlyphString empty;
    return empty;
}

int CHyphenator::GetNewAltOffset() const { return 0; }

CHyphenator::iterator CHyphenator::GetOldTextBegin() const {
    Verify(false, c_hyphenatorNoOldTextBegin);
    return iterator();
}

CHyphenator::iterator CHyphenator::GetOldTextEnd() const {
    Verify(false, c_hyphenatorNoOldTextEnd);
    return iterator();
}

void CHyphenator::PrepareWord(CLinePart*, iterator, iterator) {}

} // namespace Vantri
