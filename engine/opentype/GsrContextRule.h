// CGsrContextRule and CGsrSubstitution: one rule of a context or chaining context subtable, by
// glyph ids or by classes: backtrack (table order, so the glyph just before the input first),
// input (its first value included) and lookahead, and the substitution records that apply nested
// lookups inside the matched input. A context of type 5 is a rule without backtrack and lookahead.
//
// MatchContext is the one walk every contextual kind matches with: replaced glyph states are
// passed over; the input must lie in the run, backtrack and lookahead may reach into
// neighbouring runs of the same line part.
#pragma once

#include "layout/LinePart.h"
#include "kernel/Ptr.h"

#include <utility>
#include <vector>

namespace Vantri {

class CGsrLookup;

struct CGsrSubstitution {
    WORD sequenceIndex = 0;
    Kernel::CPtr<CGsrLookup> lookup;
};

struct CGsrContextRule {
    std::vector<WORD> backtrack;
    std::vector<WORD> input;
    std::vector<WORD> lookahead;
    std::vector<CGsrSubstitution> records;

    // The product of the three lengths, each at least 1; 0 without records.
    double GetCost() const;
};

namespace GsrContext {

enum Segment : int { Backtrack, Input, Lookahead };

// Whether the context matches with its first input glyph at `it`: test(segment, k, glyph id) for
// each value of each segment. Answers the last input glyph's state, or the line part's end.
template <class Test>
CLinePart::iterator Match(CLinePart& line, CLinePart::iterator it, CLinePart::iterator runEnd, int backtrackCount,
                          int inputCount, int lookaheadCount, Test&& test) {
    const auto substituted = [](const CLayGlyphState& state) { return state.Get(GlyphBool::IsLaySubstituted); };
    const CLinePart::iterator none = line.end();
    CLinePart::iterator back = it;
    for (int k = 0; k < backtrackCount; ++k) {
        do {
            if (back == line.begin())
                return none;
            --back;
        } while (substituted(*back));
        if (!test(Backtrack, k, back->GetGlyphIndex()))
            return none;
    }
    CLinePart::iterator at = it;
    for (int i = 0; i < inputCount; ++i) {
        if (i > 0) {
            do
                ++at;
            while (at != runEnd && substituted(*at));
        }
        if (at == runEnd || !test(Input, i, at->GetGlyphIndex()))
            return none;
    }
    const CLinePart::iterator lastInput = at;
    for (int k = 0; k < lookaheadCount; ++k) {
        do
            ++at;
        while (at != line.end() && substituted(*at));
        if (at == line.end() || !test(Lookahead, k, at->GetGlyphIndex()))
            return none;
    }
    return lastInput;
}

// The same over plain glyph ids in [first, end), nothing passed over: answers the last input id
// of the match, or null.
template <class Test>
const WORD* MatchIds(const WORD* first, const WORD* end, const WORD* position, int backtrackCount, int inputCount,
                     int lookaheadCount, Test&& test) {
    if (inputCount < 1 || position - first < backtrackCount ||
        end - position < std::ptrdiff_t(inputCount) + lookaheadCount)
        return nullptr;
    for (int k = 0; k < backtrackCount; ++k) {
        if (!test(Backtrack, k, int(position[-1 - k])))
            return nullptr;
    }
    for (int i = 0; i < inputCount + lookaheadCount; ++i) {
        const bool input = i < inputCount;
        if (!test(input ? Input : Lookahead, input ? i : i - inputCount, int(position[i])))
            return nullptr;
    }
    return position + (inputCount - 1);
}

// The first of the rules whose context matches with its first input glyph at `it`, and that match's
// last input glyph's state; no rule (and the line part's end) when none matches. testOf(rule)
// gives the test Match takes for the rule.
template <class TestOf>
std::pair<const CGsrContextRule*, CLinePart::iterator> FirstMatch(const std::vector<CGsrContextRule>* rules,
                                                                  CLinePart& line, CLinePart::iterator it,
                                                                  CLinePart::iterator runEnd, TestOf&& testOf) {
    if (rules != nullptr) {
        for (const CGsrContextRule& rule : *rules) {
            const CLinePart::iterator lastInput = Match(line, it, runEnd, int(rule.backtrack.size()),
                                                        int(rule.input.size()), int(rule.lookahead.size()), testOf(rule));
            if (lastInput != line.end())
                return {&rule, lastInput};
        }
    }
    return {nullptr, line.end()};
}

// The same over plain glyph ids: the rule and its last input id, or no rule and null.
template <class TestOf>
std::pair<const CGsrContextRule*, const WORD*> FirstMatchIds(const std::vector<CGsrContextRule>* rules,
                                                            const WORD* first, const WORD* end, const WORD* position,
                                                            TestOf&& testOf) {
    if (rules != nullptr) {
        for (const CGsrContextRule& rule : *rules) {
            const WORD* last = MatchIds(first, end, position, int(rule.backtrack.size()), int(rule.input.size()),
                                        int(rule.lookahead.size()), testOf(rule));
            if (last != nullptr)
                return {&rule, last};
        }
    }
    return {nullptr, nullptr};
}

// Each record's nested lookup counted over the ids from the match's first input id. Records fan
// out at every level, so the outermost call opens a budget as an application does: nesting and
// nested lookups asked are bounded by CGsrApplyBudget's limits (the ids counting as the states);
// past them counting stops, reported once per outermost call.
void ApplyRecordsToGlyphIds(const std::vector<CGsrSubstitution>& records, int& counter, const WORD* first,
                            const WORD* end, const WORD* position);

} // namespace GsrContext

} // namespace Vantri
