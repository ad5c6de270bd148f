/*
 * Converts between marked strings and a text object's paragraphs, so tests can state input,
 * positions and expected text as literals.
 */
#include "support/TextBuilder.h"

#include "model/Paragraph.h"

namespace TestSupport {

using namespace Vantri;

CMarkedText::CMarkedText(CVantri* vantri, std::u16string_view marked, std::u16string_view markers) {
    std::u16string text;
    std::map<char16_t, std::pair<int, int>> places;
    int paragraph = 0, glyph = 0;
    for (const char16_t c : marked) {
        if (markers.find(c) != std::u16string_view::npos) {
            // Markers do not advance the glyph count, and a repeated marker keeps its last place.
            places[c] = {paragraph, glyph};
            continue;
        }
        text += c;
        if (c == u'\n') {
            ++paragraph;
            glyph = 0;
        } else {
            ++glyph;
        }
    }
    // Positions refer to paragraphs of the new text, so they are made only after SetText.
    vantri->SetText(CString(text));
    for (const auto& [marker, place] : places)
        m_marks[marker] = CLogPos(vantri->GetParagraph(place.first), place.second);
}

std::u16string TextOf(const CVantri& vantri) {
    std::u16string text;
    // Both loops stop one short, skipping the final paragraph and each paragraph's last glyph.
    for (int i = 0; i + 1 < vantri.size(); ++i) {
        if (i > 0)
            text += u'\n';
        const CParagraph* paragraph = vantri.GetParagraph(i);
        for (int g = 0; g + 1 < paragraph->size(); ++g)
            text += paragraph->GetState(g).GetGlyph()->AsCString().view();
    }
    return text;
}

} // namespace TestSupport
