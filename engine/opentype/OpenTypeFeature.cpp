/*
 * Converts feature tags between their 32-bit value and the forms used elsewhere: text, numbered
 * names, localized descriptions and property values. The tables are built with MakeTag at compile
 * time and searched linearly by comparing integers. Tags beginning with "ss" or "cv" are described
 * by one format string per family and never reach the description table. ToVariant and FromVariant
 * form a pair, so a change to the text that one writes must be matched in what the other accepts.
 */
#include "opentype/OpenTypeFeature.h"

#include "base/Persist.h"
#include "base/Scan.h"
#include "resources/ResourceModule.h"
#include "win/Format.h"

#include <algorithm>
#include <iterator>

namespace Vantri::OpenTypeFeature {

namespace {

struct Description {
    Type tag;
    UINT stringId;
};

// The ids skip 94 and 116, which belong to the two numbered families. The search stops at the
// first match, so a tag entered twice would keep its earlier text.
constexpr Description c_descriptions[] = {
    {MakeTag("aalt"), 86},  {MakeTag("afrc"), 87},  {MakeTag("c2sc"), 88},  {MakeTag("c2pc"), 89},
    {MakeTag("case"), 90},  {MakeTag("calt"), 91},  {MakeTag("ccmp"), 92},  {MakeTag("clig"), 93},
    {MakeTag("dlig"), 95},  {MakeTag("dnom"), 96},  {MakeTag("falt"), 97},  {MakeTag("fina"), 98},
    {MakeTag("frac"), 99},  {MakeTag("init"), 100}, {MakeTag("isol"), 101}, {MakeTag("liga"), 102},
    {MakeTag("lnum"), 103}, {MakeTag("locl"), 104}, {MakeTag("medi"), 105}, {MakeTag("mgrk"), 106},
    {MakeTag("numr"), 107}, {MakeTag("onum"), 108}, {MakeTag("ordn"), 109}, {MakeTag("pcap"), 110},
    {MakeTag("pnum"), 111}, {MakeTag("rand"), 112}, {MakeTag("salt"), 113}, {MakeTag("sinf"), 114},
    {MakeTag("smcp"), 115}, {MakeTag("subs"), 117}, {MakeTag("sups"), 118}, {MakeTag("swsh"), 119},
    {MakeTag("tnum"), 120}, {MakeTag("titl"), 121}, {MakeTag("unic"), 122}, {MakeTag("zero"), 123},
    {MakeTag("hist"), 131}, {MakeTag("hlig"), 132}, {MakeTag("cswh"), 133}, {MakeTag("nalt"), 134},
    {MakeTag("rlig"), 135},
};

constexpr UINT c_characterVariantId = 94;
constexpr UINT c_stylisticSetId = 116;
constexpr UINT c_unknownId = 124;

// Searched for membership alone; the order has no effect.
constexpr Type c_defaultFeatures[] = {
    MakeTag("ccmp"), MakeTag("locl"), MakeTag("rand"), MakeTag("calt"),
    MakeTag("init"), MakeTag("medi"), MakeTag("fina"), MakeTag("isol"),
};

constexpr bool IsDigit(WCHAR ch) { return ch >= u'0' && ch <= u'9'; }

bool HasPrefix(Type tag, char first, char second) {
    return GetTagChar(tag, 0) == WCHAR(first) && GetTagChar(tag, 1) == WCHAR(second);
}

// Every byte of the tag can stand in its text form.
bool IsPrintableTag(Type tag) {
    for (int i = 0; i < 4; ++i) {
        const WCHAR ch = GetTagChar(tag, i);
        // Keeping 33, the "!", out of the printable range lets a leading "!" mark the hexadecimal
        // form without doubt.
        if (ch < 34 || ch > 122)
            return false;
    }
    return true;
}

} // namespace

CString GetName(Type tag) {
    CString name;
    for (int i = 0; i < 4; ++i)
        name += GetTagChar(tag, i);
    return name;
}

CString GetName(ULONG tag) { return GetName(Type(int(tag))); }

void GetName(WCHAR* buffer, int size, Type tag) {
    if (buffer == nullptr || size <= 0)
        return;
    if (size < 4) {
        buffer[0] = 0;
        return;
    }
    for (int i = 0; i < 4; ++i)
        buffer[i] = GetTagChar(tag, i);
    // With a size of exactly 4 no terminator is written, so the caller must go by the length.
    if (size >= 5)
        buffer[4] = 0;
}

Type GetFeature(const CString& prefix, int n) {
    const auto at = [&](int i) { return i < prefix.GetLength() ? char(prefix[i]) : char(0); };
    // n has to lie in 0..99: 42 gives '4' and '2', while 100 would give ':' and '0', which
    // GetFeatureIndex answers with -1.
    return MakeTag(at(0), at(1), char('0' + n / 10), char('0' + n % 10));
}

int GetFeatureIndex(Type tag) {
    const WCHAR tens = GetTagChar(tag, 2);
    const WCHAR units = GetTagChar(tag, 3);
    // The first two characters are not looked at, so "ab12" gives 12 just as "ss12" does.
    if (!IsDigit(tens) || !IsDigit(units))
        return -1;
    return 10 * (tens - u'0') + (units - u'0');
}

CString GetFeaturePrefix(Type tag) {
    if (HasPrefix(tag, 's', 's'))
        return CString(u"ss");
    if (HasPrefix(tag, 'c', 'v'))
        return CString(u"cv");
    return CString();
}

CString GetDescription(Type tag, const CString& defaultText) {
    if (HasPrefix(tag, 's', 's'))
        return ZKFormatString(LoadResourceString(c_stylisticSetId), GetFeatureIndex(tag));
    if (HasPrefix(tag, 'c', 'v'))
        return ZKFormatString(LoadResourceString(c_characterVariantId), GetFeatureIndex(tag));
    const auto found = std::find_if(std::begin(c_descriptions), std::end(c_descriptions),
                                    [tag](const Description& d) { return d.tag == tag; });
    return found != std::end(c_descriptions) ? LoadResourceString(found->stringId) : defaultText;
}

CString GetDescription(Type tag) { return GetDescription(tag, LoadResourceString(c_unknownId)); }

bool IsVantriFeature(Type tag) { return tag == VantriLigatures || tag == VantriFractions; }

bool IsDefaultFeature(Type tag) {
    return std::find(std::begin(c_defaultFeatures), std::end(c_defaultFeatures), tag) != std::end(c_defaultFeatures);
}

CVariant ToVariant(Type tag) {
    if (IsPrintableTag(tag))
        return CVariant(GetName(tag));
    // The digits are not padded, so tag 0x123 becomes "!123" and tag 0 becomes "!0".
    return CVariant(CString(FormatString(u"!%x", DWORD(tag))));
}

bool FromVariant(Type& tag, const CVariant& value) {
    const CString text = value.AsString();
    // The length alone does not decide: "!123" also has four characters but is a hexadecimal form,
    // so it must fall through to the scan.
    if (text.GetLength() == 4 && text[0] != u'!') {
        tag = MakeTag(char(text[0]), char(text[1]), char(text[2]), char(text[3]));
        return true;
    }
    DWORD scanned = 0;
    if (ScanHexAfterBang(text, scanned) == 1) {
        tag = Type(int(scanned));
        return true;
    }
    tag = Type(0);
    return false;
}

} // namespace Vantri::OpenTypeFeature
