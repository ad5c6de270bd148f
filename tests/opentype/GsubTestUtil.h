// Shared by the GSUB tests: reading a built table with the reports it makes, the records written
// as short texts, and the descriptions of fonts the tests select.
#pragma once

#include "base/Fonts.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/GsubBuilder.h"
#include "opentype/OpenTypeGSubParser.h"
#include "support/RecordingAssertHandler.h"

#include <string>
#include <vector>

namespace GsubTest {

using Vantri::CGlyphSubstitutionRules;
using Vantri::COpenTypeGSubParser;
using Vantri::CString;
using Vantri::LF_FACESIZE;
using Vantri::LOGFONTW;
using Vantri::LONG;
using Vantri::ZKTrueTypeUnicodeCMap;

struct CParsed {
    CGlyphSubstitutionRules rules;
    std::vector<Platform::RecordingAssertHandler::Report> reports;
};

// Parses the bytes with the map (none: every glyph made by index) for the face "Test".
inline CParsed ParseBytes(const Bytes& bytes, const ZKTrueTypeUnicodeCMap& map = ZKTrueTypeUnicodeCMap()) {
    CParsed parsed;
    Platform::RecordingAssertHandler handler;
    COpenTypeGSubParser parser(&parsed.rules, map, CString(u"Test"));
    parser.Parse(bytes.data(), bytes.size());
    parsed.reports = handler.GetReports();
    return parsed;
}

inline std::string TagText(Vantri::OpenTypeFeature::Type tag) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = char(Vantri::OpenTypeFeature::GetTagChar(tag, i));
        if (c != 0)
            text += c;
    }
    return text.empty() ? "-" : text;
}

// "script/language/feature:lookup indexes", the zero language tag as "-".
inline std::vector<std::string> RecordTexts(const CGlyphSubstitutionRules& rules) {
    std::vector<std::string> texts;
    for (const CGlyphSubstitutionRules::CRecord& record : rules.GetRecords()) {
        std::string text = TagText(record.script) + "/" + TagText(record.language) + "/" + TagText(record.feature) + ":";
        for (std::size_t i = 0; i < record.lookups.size(); ++i)
            text += (i > 0 ? "," : "") + std::to_string(record.lookups[i]->GetIndex());
        texts.push_back(text);
    }
    return texts;
}

inline LOGFONTW FontOf(const char16_t* face, LONG height = -20) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

} // namespace GsubTest
