/*
 * Finds where a word may be hyphenated by running libhyphen over a loaded dictionary, and answers
 * a line breaker's questions about that word. PrepareWord analyses one word and keeps the result,
 * and the position queries compare against it, so it must run first. IsPossibleAlternateHyphen
 * also records the alternate it finds, which the getters for the replacement read afterwards.
 */
#include "composition/LibHyphenHyphenator.h"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace CompositionTest {

using namespace Vantri;

CLibHyphenHyphenator::CLibHyphenHyphenator(const std::string& path) : m_dict(hnj_hyphen_load(path.c_str())) {
    if (m_dict == nullptr)
        throw std::runtime_error("no hyphenation patterns in " + path);
}

CLibHyphenHyphenator::~CLibHyphenHyphenator() { hnj_hyphen_free(m_dict); }

// libhyphen marks a point after a character at the character's last byte; replacements count
// characters.
CLibHyphenHyphenator::CAnalysis CLibHyphenHyphenator::Analyse(std::u16string_view word) const {
    CAnalysis analysis;
    std::string bytes;
    std::vector<int> lastByte;
    for (const char16_t unit : word) {
        const icu::UnicodeString lower(UChar32(u_tolower(unit)));
        lower.toUTF8String(bytes);
        lastByte.push_back(int(bytes.size()) - 1);
    }
    const int size = int(bytes.size());
    if (size == 0 || size >= MAX_CHARS)
        return analysis;
    // libhyphen requires five bytes of room beyond the word.
    std::vector<char> hyphens(std::size_t(size) + 5);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate2(m_dict, bytes.data(), size, hyphens.data(), nullptr, &rep, &pos, &cut);
    const int count = int(word.size());
    // The last character is left out: a break after it would leave nothing for the next line.
    for (int k = 0; k + 1 < count; ++k) {
        const int at = lastByte[std::size_t(k)];
        // Odd values allow a break, even ones forbid it.
        if ((hyphens[std::size_t(at)] & 1) == 0)
            continue;
        if (rep == nullptr || rep[at] == nullptr) {
            analysis.points.push_back(k + 1);
            continue;
        }
        const std::u16string change = icu::UnicodeString::fromUTF8(rep[at]).getTerminatedBuffer();
        CAlternate alternate;
        alternate.point = k + 1;
        // In "schiffahrt" the point follows k = 4 with pos 1 and cut 2, so the "ff" at [4, 6) is
        // replaced; "ff=f" gives offset 2 and text "fff".
        alternate.oldBegin = std::clamp(k - pos[at] + 1, 0, count);
        alternate.oldEnd = std::clamp(alternate.oldBegin + cut[at], alternate.oldBegin, count);
        alternate.offset = int(change.find(u'='));
        alternate.text = change;
        alternate.text.erase(std::remove(alternate.text.begin(), alternate.text.end(), u'='), alternate.text.end());
        // Without an '=' the search result turns into -1, and the alternate is dropped.
        if (alternate.offset >= 0)
            analysis.alternates.push_back(alternate);
    }
    if (rep != nullptr) {
        for (int i = 0; i < size; ++i)
            free(rep[i]);
        free(rep);
        free(pos);
        free(cut);
    }
    return analysis;
}

void CLibHyphenHyphenator::PrepareWord(CLinePart*, iterator begin, iterator end) {
    std::u16string word;
    for (iterator it = begin; it != end; ++it)
        word.push_back(it->GetGlyph()->GetUnicode());
    m_begin = begin;
    m_word = Analyse(word);
    // The old pointer led into the alternates just replaced.
    m_asked = nullptr;
}

bool CLibHyphenHyphenator::IsPossibleHyphen(iterator at) const {
    // The search needs ascending points, which Analyse delivers by scanning left to right.
    return std::binary_search(m_word.points.begin(), m_word.points.end(), int(at - m_begin));
}

bool CLibHyphenHyphenator::IsPossibleAlternateHyphen(iterator at) const {
    const auto found = std::find_if(m_word.alternates.begin(), m_word.alternates.end(),
                                    [&](const CAlternate& a) { return a.point == int(at - m_begin); });
    // A miss clears the earlier answer, leaving an empty old range and offset 0.
    m_asked = found != m_word.alternates.end() ? &*found : nullptr;
    m_text = m_asked != nullptr ? CGlyphString(m_asked->text.c_str()) : CGlyphString();
    return m_asked != nullptr;
}

} // namespace CompositionTest
