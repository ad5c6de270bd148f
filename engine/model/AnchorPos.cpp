/*
 * Keeps a paragraph's anchor list in step with the position held here. A change of m_position runs
 * in three steps: leave the list, change the position, join the list again. The order matters
 * because Register and Unregister both find the paragraph through m_position, so changing it first
 * would take the anchor off the wrong list. A position without a paragraph is on no list.
 */
#include "model/AnchorPos.h"

#include "model/Paragraph.h"

#include <algorithm>

namespace Vantri {

CAnchorPos::CAnchorPos(const CLogPos& position) : m_position(position) { Register(); }

CAnchorPos::~CAnchorPos() { Unregister(); }

void CAnchorPos::Register() {
    if (CParagraph* paragraph = m_position.GetParagraph())
        paragraph->Add(this);
}

void CAnchorPos::Unregister() {
    if (CParagraph* paragraph = m_position.GetParagraph())
        paragraph->Remove(this);
    m_next = nullptr;
}

CAnchorPos& CAnchorPos::operator=(const CAnchorPos& other) {
    // Unregistering first keeps a self-assignment registered exactly once.
    const CLogPos position = other.m_position;
    Unregister();
    m_position = position;
    Register();
    return *this;
}

CAnchorPos& CAnchorPos::operator=(const CLogPos& position) {
    if (position == m_position)
        return *this;
    Unregister();
    m_position = position;
    Register();
    return *this;
}

template <class Step>
CAnchorPos& CAnchorPos::Move(Step step) {
    Unregister();
    step(m_position);
    Register();
    return *this;
}

CAnchorPos& CAnchorPos::operator++() {
    return Move([](CLogPos& p) { ++p; });
}

CAnchorPos& CAnchorPos::operator--() {
    return Move([](CLogPos& p) { --p; });
}

CAnchorPos CAnchorPos::operator++(int) {
    // The copy registers as an anchor of its own, so later edits carry it along too.
    CAnchorPos old(m_position);
    ++*this;
    return old;
}

CAnchorPos CAnchorPos::operator--(int) {
    CAnchorPos old(m_position);
    --*this;
    return old;
}

CAnchorPos& CAnchorPos::operator+=(int n) {
    return Move([n](CLogPos& p) { p += n; });
}

void CAnchorPos::SetNoPosition() {
    Unregister();
    m_position.SetNoPosition();
}

void CAnchorPos::SetToGlyph(CParagraph* paragraph, const CGlyph* glyph) {
    if (paragraph == nullptr) {
        SetNoPosition();
        return;
    }
    const auto found = paragraph->Find(glyph);
    // A missing glyph gives index 4 in a paragraph of 5, and 0 in an empty one, where size() - 1
    // would be -1.
    const int index = found != paragraph->end() ? int(found - paragraph->begin()) : std::max(paragraph->size() - 1, 0);
    *this = CLogPos(paragraph, index);
}

} // namespace Vantri
