// What `vantri info` tells of a document: its size, its pictures, shapes and objects, the styles its text uses, and the fonts it
// uses with whether this machine has them.
#pragma once

#include <string>
#include <vector>

namespace Vantri {
class CRoot;
}

namespace Host {

struct CUsedFont {
    std::string face;
    int weight = 0;
    bool italic = false;
    bool installed = false;
};

struct CDocumentInfo {
    int objects = 0;
    int paragraphs = 0;
    long long glyphs = 0;
    // The host's picture glyphs; linked pictures and objects count with the embedded ones.
    int pictures = 0;
    int shapes = 0;
    int embeddedObjects = 0;
    std::vector<std::string> paragraphStyles;
    std::vector<std::string> characterStyles;
    std::vector<CUsedFont> fonts;
};

CDocumentInfo Describe(Vantri::CRoot& root);
std::string ToText(const CDocumentInfo& info);
std::string ToJson(const CDocumentInfo& info);

} // namespace Host
