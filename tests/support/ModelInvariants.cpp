/*
 * Walks the whole text model and stops at the first broken rule, answering with a message that
 * names the place. ModelIsWhole goes through the paragraphs and then the layouts; CheckParagraph
 * tests a paragraph's own links before it hands each glyph state to CheckState and follows the
 * anchor chain. Cheap structural checks come first because later ones dereference what they have
 * established. The model is only read.
 */
#include "support/ModelInvariants.h"

#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "layout/Layout.h"
#include "model/AnchorPos.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/glyphs/GlyphEop.h"

#include <string>

namespace TestSupport {

using namespace Vantri;

namespace {

// A negative glyph leaves that part out: Where(2) gives "paragraph 2: " and Where(2, 5) gives
// "paragraph 2, glyph 5: ".
std::string Where(int paragraph, int glyph = -1) {
    std::string where = "paragraph " + std::to_string(paragraph);
    if (glyph >= 0)
        where += ", glyph " + std::to_string(glyph);
    return where + ": ";
}

testing::AssertionResult CheckState(const CParagraph& paragraph, int i, int g, const CStyleSheet* sheet) {
    const CLogGlyphState& state = paragraph.GetState(g);
    // Has to come first, since the checks below dereference both pointers.
    if (state.GetGlyph() == nullptr || state.GetAtts() == nullptr)
        return testing::AssertionFailure() << Where(i, g) << "state without glyph or set";
    if (state.GetGlyph()->GetRefCount() <= 0 || state.GetAtts()->GetRefCount() <= 0)
        return testing::AssertionFailure() << Where(i, g) << "state holds no reference";
    if (!state.GetAtts()->IsImmutable())
        return testing::AssertionFailure() << Where(i, g) << "set not immutable";
    // The style name is held twice, by the paragraph and by each glyph's attribute set, so a
    // change of paragraph style must reach every set, that of the paragraph end included.
    if (state.GetAtts()->GetParaStyleName() != paragraph.GetStyleName())
        return testing::AssertionFailure() << Where(i, g) << "set names paragraph style \""
                                           << state.GetAtts()->GetParaStyleName().ToUtf8() << "\", not \""
                                           << paragraph.GetStyleName().ToUtf8() << "\"";
    // A model without a style sheet passes null, which skips this comparison.
    if (sheet != nullptr && state.GetAtts()->GetStyleSheet() != sheet)
        return testing::AssertionFailure() << Where(i, g) << "set of another style sheet";
    // Comparing the two flags catches both faults at once: a last glyph that is no paragraph end,
    // and a paragraph end before the last place.
    const bool last = g == paragraph.size() - 1;
    if (state.IsParagraphEnd() != last)
        return testing::AssertionFailure() << Where(i, g) << (last ? "no paragraph end last" : "paragraph end inside");
    return testing::AssertionSuccess();
}

testing::AssertionResult CheckParagraph(const CVantri& vantri, int i) {
    const CParagraph* paragraph = vantri.GetParagraph(i);
    if (paragraph->GetIndex() != i || paragraph->GetVantri() != &vantri)
        return testing::AssertionFailure() << Where(i) << "index " << paragraph->GetIndex() << " or owner wrong";
    // Must precede the calls to GetLastGlyph below, which need a glyph to look at.
    if (paragraph->empty())
        return testing::AssertionFailure() << Where(i) << "empty";
    // The last paragraph is the sentinel: it holds exactly one glyph, the end of text, and no
    // other paragraph may finish with that glyph.
    const bool sentinel = i == vantri.size() - 1;
    if (sentinel && (paragraph->size() != 1 || !paragraph->GetLastGlyph()->IsVantriEnd()))
        return testing::AssertionFailure() << Where(i) << "sentinel holds more than the end of text";
    if (!sentinel && paragraph->GetLastGlyph()->IsVantriEnd())
        return testing::AssertionFailure() << Where(i) << "end of text before the sentinel";
    // The paragraph end points back to its paragraph and carries the paragraph's attributes, so
    // code that moves or copies an end must update both. The sentinel's end of text has to pass
    // this too.
    const auto* eop = DynamicDownCast<CGlyphEop>(paragraph->GetLastGlyph());
    if (eop == nullptr || eop->GetParagraph() != paragraph || !eop->GetAtts())
        return testing::AssertionFailure() << Where(i) << "paragraph end detached or without attributes";
    const CStyleSheet* sheet = vantri.GetStyleSheet();
    if (sheet != nullptr && eop->GetAtts()->GetStyleSheet() != sheet)
        return testing::AssertionFailure() << Where(i) << "paragraph attributes of another style sheet";
    for (int g = 0; g < paragraph->size(); ++g) {
        if (auto result = CheckState(*paragraph, i, g, sheet); !result)
            return result;
    }
    for (const CAnchorPos* anchor = paragraph->GetFirstAnchor(); anchor != nullptr; anchor = anchor->GetNextAnchor()) {
        const CLogPos& at = anchor->GetLogPos();
        // An index equal to size() is allowed, as the position after the last glyph: a paragraph
        // of 4 glyphs accepts 0 to 4.
        if (at.GetParagraph() != paragraph || at.GetIGlyph() < 0 || at.GetIGlyph() > paragraph->size())
            return testing::AssertionFailure() << Where(i) << "anchor registered here points to glyph "
                                               << at.GetIGlyph();
    }
    return testing::AssertionSuccess();
}

} // namespace

testing::AssertionResult ModelIsWhole(const CVantri& vantri) {
    // The smallest whole model is one ordinary paragraph followed by the sentinel.
    if (vantri.size() < 2)
        return testing::AssertionFailure() << "fewer than two paragraphs";
    for (int i = 0; i < vantri.size(); ++i) {
        if (auto result = CheckParagraph(vantri, i); !result)
            return result;
    }
    for (auto layout = vantri.layout_begin(); layout != vantri.layout_end(); ++layout) {
        if ((*layout)->GetVantri() != &vantri)
            return testing::AssertionFailure() << "a layout owned elsewhere";
    }
    return testing::AssertionSuccess();
}

} // namespace TestSupport
