// The XML text form of a property tree (pugixml).
//
// One element per node, under the node's name as it stands (qualified names such as "w:p" are
// kept); named values are attributes in their order, written as CVariant::ToText(); text nodes
// are character data. No indentation is added, so every character between tags is content. The
// document is UTF-8 with a declaration.
//
// Text nodes keep their boundaries: an empty text node is an empty CDATA section, and an empty
// comment separates two adjacent text nodes, which XML would otherwise join.
//
// Characters that XML 1.0 forbids (controls other than tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF) and the carriage return (which XML turns into a line feed) are
// written as hexadecimal character references, "&#x1;" or "&#xD800;", one per UTF-16 unit. The
// reader decodes every character reference to the code point it names, these included, so they
// come back unchanged; documents from elsewhere never hold such references, so they read as
// any XML reader reads them.
//
// A root whose mode hint (IClassProperty::GetMode) is c_xmlModeXhtml is written as the element
// "html" in the XHTML namespace, whatever its own name, for readers other than ours: the
// characters that XML 1.0 forbids are then written as U+FFFD (the carriage return stays "&#xD;"),
// so that the document is well-formed.
//
// Reading refuses a document type declaration (and with it every entity but the five predefined
// ones), references it cannot decode, malformed UTF-8, repeated attributes, nesting deeper than
// maxDepth and more than maxItems elements, attributes and text nodes together; a refused
// document adds nothing to the tree.
#pragma once

#include "kernel/ClassProperty.h"
#include "win/String.h"

#include <cstddef>
#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

namespace Platform {

inline constexpr std::size_t c_xmlMaxBytes = std::size_t(64) << 20;
inline constexpr int c_xmlMaxDepth = 256;
inline constexpr std::size_t c_xmlMaxItems = 4'000'000;
inline constexpr int c_xmlModeXhtml = 3;

struct ZKXmlReadOptions {
    // False drops text nodes of white space only, except under xml:space="preserve".
    bool keepBlankText = true;
    std::size_t maxBytes = c_xmlMaxBytes;
    int maxDepth = c_xmlMaxDepth;
    std::size_t maxItems = c_xmlMaxItems;
};

enum class ZKXmlPlacement {
    IntoNode,  // the document element's values and children go into the node itself
    AsChild,   // the document element becomes a new child of the node
};

// The tree under node as a document whose element is named after the node. False, with the
// reason in error, when a name cannot be an XML name or the tree is deeper than c_xmlMaxDepth
// (what the reader would refuse is not written).
bool ZKWriteXmlText(IClassProperty* node, std::string& out, CString& error);

// A document read and checked in full, ready to be put into a tree.
class ZKXmlDocument {
public:
    ZKXmlDocument();
    ZKXmlDocument(const ZKXmlDocument&) = delete;
    ZKXmlDocument& operator=(const ZKXmlDocument&) = delete;
    ~ZKXmlDocument();

    // The text is parsed in place: it is changed, and must outlive the document.
    bool Parse(std::string& text, const ZKXmlReadOptions& options, CString& error);
    // Puts the parsed document into node; false when nothing was parsed.
    bool Fill(IClassProperty* node, ZKXmlPlacement placement) const;
    // The elements, attributes and text nodes of the parsed document (0 when none was parsed).
    std::size_t GetItemCount() const { return m_items; }

private:
    std::unique_ptr<pugi::xml_document> m_document;
    ZKXmlReadOptions m_options;
    std::size_t m_items = 0;
};

// Parse, then Fill.
bool ZKReadXmlText(std::string& text, IClassProperty* node, ZKXmlPlacement placement, const ZKXmlReadOptions& options,
                   CString& error);

} // namespace Platform
