// Shared by the tests of the pair lists, the deltas and the complete sets: little-endian value
// bytes and a few attribute objects.
#pragma once

#include "AttTestUtil.h"
#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "base/Translate.h"

#include <bit>
#include <cstdint>

namespace SetTest {

using AttTest::Concat;
using AttTest::NewClassRecord;
using TestSupport::Bytes;
using Vantri::BYTE;
using Vantri::CAtt;
using Vantri::CColorRGBAtt;
using Vantri::CGlyphAttsDelta;
using Vantri::COLORREF;
using Vantri::CParaAttsDelta;
using Vantri::ZKTranslate;

inline Bytes Int32(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    return {BYTE(bits), BYTE(bits >> 8), BYTE(bits >> 16), BYTE(bits >> 24)};
}

inline Bytes Double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(BYTE(bits >> (8 * i)));
    return bytes;
}

inline Bytes Single(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {BYTE(bits), BYTE(bits >> 8), BYTE(bits >> 16), BYTE(bits >> 24)};
}

// A colour object as an archive holds the first object of its class: the class record, the
// attribute base (schema byte 10) and the colour.
inline Bytes ColorObject(COLORREF color) {
    return Concat({NewClassRecord("Vantri::CColorRGBAtt"), Bytes{0x0A}, Int32(std::int32_t(color))});
}

inline Kernel::CValuePtr<CAtt> Color(COLORREF color) {
    const Kernel::CPtr<CColorRGBAtt> made = new CColorRGBAtt(color);
    return Kernel::CValuePtr<CAtt>(made->GetImmutable());
}

// An empty tab-stop change record: its schema, the added stops (schema, no stops), no deleted
// positions, delete-all off.
inline Bytes EmptyTabStopsDelta() {
    return Concat({Bytes{0x0B, 0x0A}, Int32(0), Int32(0), Bytes{0x00}});
}

// A list level object as an archive holds the first object of its class: schema 12, every default
// but the type, an empty text and no delta.
inline Bytes ListLevelObject(BYTE type) {
    return Concat({NewClassRecord("Vantri::CListAtt"), Bytes{0x0C, 0x0A, type, 0x00, 0x00}, Int32(0), Int32(0),
                   Int32(0), Int32(0), NewClassRecord("Vantri::CGlyphString"), Bytes{0x0A}, Int32(0), Int32(1),
                   Bytes{0x00, 0x00}});
}

// A mutable delta held by a counted pointer.
inline Kernel::CPtr<CGlyphAttsDelta> NewGlyphDelta() {
    return Kernel::CPtr<CGlyphAttsDelta>(CGlyphAttsDelta::Make());
}
inline Kernel::CPtr<CParaAttsDelta> NewParaDelta() {
    return Kernel::CPtr<CParaAttsDelta>(CParaAttsDelta::Make());
}

// Puts the identity translation and a cleared switch back when it goes.
class TranslateScope {
public:
    explicit TranslateScope(ZKTranslate::Hook hook, bool translateSwitch = false)
        : m_previous(ZKTranslate::SetHook(std::move(hook))) {
        ZKTranslate::m_bTranslate = translateSwitch;
    }
    ~TranslateScope() {
        ZKTranslate::SetHook(m_previous);
        ZKTranslate::m_bTranslate = false;
    }

private:
    ZKTranslate::Hook m_previous;
};

class SetFixture : public testing::Test {};

} // namespace SetTest
