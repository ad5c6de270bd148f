// CSelectionSinkHolder: owns the sink a selection makes for a change, for as long as it lives.
// Typing makes one sink a keystroke, in the paragraph its change has just uncomposed; that sink is
// built here in place, without a heap block. Any other sink is one made with new and handed over.
// A holder takes one sink.
#pragma once

#include "model/VantriGlyphSink.h"

#include <new>

namespace Vantri {

class CSelectionSinkHolder {
public:
    // The room stays uninitialized: clearing it would cost typing more than the heap block did.
    CSelectionSinkHolder() {}
    CSelectionSinkHolder(const CSelectionSinkHolder&) = delete;
    CSelectionSinkHolder& operator=(const CSelectionSinkHolder&) = delete;
    ~CSelectionSinkHolder() {
        if (m_inPlace)
            static_cast<CVantriGlyphSink*>(m_sink)->~CVantriGlyphSink();
        else
            delete m_sink;
    }

    CGlyphSink* get() const { return m_sink; }
    CGlyphSink* operator->() const { return m_sink; }
    explicit operator bool() const { return m_sink != nullptr; }

    // Takes a sink made with new; null leaves the holder empty.
    void Adopt(CGlyphSink* sink) { m_sink = sink; }
    CVantriGlyphSink* EmplaceVantriSink(CParagraph* paragraph, CLogPos::iterator position, bool uncompose) {
        CVantriGlyphSink* sink = new (m_room) CVantriGlyphSink(paragraph, position, uncompose);
        m_sink = sink;
        m_inPlace = true;
        return sink;
    }

private:
    CGlyphSink* m_sink = nullptr;
    bool m_inPlace = false;
    alignas(CVantriGlyphSink) unsigned char m_room[sizeof(CVantriGlyphSink)];
};

} // namespace Vantri
