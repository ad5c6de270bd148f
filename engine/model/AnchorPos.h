// CAnchorPos: a logical position that registers with its paragraph, so that every edit of the
// paragraph carries it along (selections hold their caret and anchor so, placeholders their
// place). A paragraph heads a singly linked list of its anchors, newest first; only the paragraph
// writes the link, and a copy registers anew.
#pragma once

#include "model/LogPos.h"

namespace Vantri {

class CAnchorPos {
public:
    CAnchorPos() = default;
    explicit CAnchorPos(const CLogPos& position);
    CAnchorPos(CParagraph* paragraph, int index) : CAnchorPos(CLogPos(paragraph, index)) {}
    CAnchorPos(const CAnchorPos& other) : CAnchorPos(other.m_position) {}
    ~CAnchorPos();

    CAnchorPos& operator=(const CAnchorPos& other);
    // Nothing when the position does not change.
    CAnchorPos& operator=(const CLogPos& position);

    CAnchorPos& operator++();
    CAnchorPos& operator--();
    // A new anchored position at the old place.
    CAnchorPos operator++(int);
    CAnchorPos operator--(int);
    CAnchorPos& operator+=(int n);
    CAnchorPos& operator-=(int n) { return *this += -n; }

    void SetNoPosition();
    // The glyph's place in the paragraph, or the paragraph's last glyph when it lacks the glyph;
    // no position without a paragraph.
    void SetToGlyph(CParagraph* paragraph, const CGlyph* glyph);
    const CLogPos& GetLogPos() const { return m_position; }
    operator const CLogPos&() const { return m_position; }
    const CLogPos* operator->() const { return &m_position; }
    CAnchorPos* GetNextAnchor() const { return m_next; }

private:
    friend class CParagraph;

    void Register();
    void Unregister();
    // Steps as a plain position, moving its registration along.
    template <class Step>
    CAnchorPos& Move(Step step);

    CLogPos m_position;
    CAnchorPos* m_next = nullptr;
};

} // namespace Vantri
