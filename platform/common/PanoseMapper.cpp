/*
 * Finds the PANOSE digits of a named font by selecting it into a context and reading its outline
 * metrics, and scores how unlike two sets of digits are. GetPanose keeps what Measure returns in
 * m_answers, failures included, until Forget or a full map clears it. Both work under m_lock.
 */
#include "common/PanoseMapper.h"

#include "common/Font.h"
#include "common/MappedFont.h"
#include "common/RecursiveLock.h"
#include "win/String.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace Platform {

namespace {

constexpr std::size_t kMaxAnswers = 1024;
// The weights sum to 25 and a step is at most 255, so one family's sum stays under 1,625,626, far
// below 1 << 28, and the total still fits an int.
constexpr int kOtherFamily = 1 << 28; // above any sum over one family's digits
constexpr BYTE kNoFit = 1;
constexpr int kNoFitPenalty = 64;

// Weights of digits 2 to 10 (serif style to x-height): the shape of the letters first.
constexpr std::array<int, 9> kDigitWeights = {4, 6, 6, 2, 1, 2, 2, 1, 1};

std::array<BYTE, 10> DigitsOf(const PANOSE& p) {
    return {p.bFamilyType, p.bSerifStyle, p.bWeight,   p.bProportion, p.bContrast,
            p.bStrokeVariation, p.bArmStyle, p.bLetterform, p.bMidline, p.bXHeight};
}

std::optional<PANOSE> Measure(const LOGFONTW& lf, const CString& face) {
    const ZKFontDC context(lf);
    if (!context.IsValid())
        return std::nullopt;
    WCHAR resolved[LF_FACESIZE] = {};
    GetTextFaceW(context.GetDC(), LF_FACESIZE, resolved);
    // GDI selects a substitute without an error when the name is missing, so the resolved name is
    // compared with the one asked for.
    if (face.CompareNoCase(resolved) != 0)
        return std::nullopt;
    const UINT size = GetOutlineTextMetricsW(context.GetDC(), 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICW))
        return std::nullopt;
    // The metrics are followed by name strings, so the buffer takes the size GDI reported, not the
    // struct's.
    std::vector<BYTE> buffer(size);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (GetOutlineTextMetricsW(context.GetDC(), size, otm) == 0 || otm->otmPanoseNumber.bFamilyType == 0)
        return std::nullopt;
    return otm->otmPanoseNumber;
}

} // namespace

ZKPanoseMapper& ZKPanoseMapper::Instance() {
    static ZKPanoseMapper mapper;
    return mapper;
}

std::optional<PANOSE> ZKPanoseMapper::GetPanose(const LOGFONTW& lf) {
    const CString face = ZKMappedFont::FaceOf(lf);
    if (face.IsEmpty())
        return std::nullopt;
    CString folded = face;
    folded.MakeLower();
    Key key{folded.str(), lf.lfWeight, lf.lfItalic != 0};
    ZKRecursiveLock lock(&m_lock, true);
    const auto known = m_answers.find(key);
    if (known != m_answers.end())
        return known->second;
    if (m_answers.size() >= kMaxAnswers)
        m_answers.clear();
    // Measured with the lock held, so other callers wait instead of measuring the same face twice.
    const std::optional<PANOSE> answer = Measure(lf, face);
    m_answers.emplace(std::move(key), answer);
    return answer;
}

void ZKPanoseMapper::Forget() {
    ZKRecursiveLock lock(&m_lock, true);
    m_answers.clear();
}

int ZKPanoseMapper::Distance(const PANOSE& a, const PANOSE& b) {
    const auto x = DigitsOf(a);
    const auto y = DigitsOf(b);
    int distance = (x[0] != 0 && y[0] != 0 && x[0] != y[0]) ? kOtherFamily : 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i] == 0 || y[i] == 0 || x[i] == y[i])
            continue;
        // A 1 is no point on the scale, so its numeric difference is not used. Weight digits 5 and
        // 8 give 6 * 3 * 3 = 54; 1 and 8 give 6 * 64 * 64 = 24576.
        const int step = (x[i] == kNoFit || y[i] == kNoFit) ? kNoFitPenalty : std::abs(int(x[i]) - int(y[i]));
        distance += kDigitWeights[i - 1] * step * step;
    }
    return distance;
}

} // namespace Platform
