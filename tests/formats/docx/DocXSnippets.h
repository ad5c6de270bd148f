// Hand-written WordprocessingML snippets as property trees, the form in which the DOCX reader
// sees a package's parts.
#pragma once

#include "common/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DocXTest {

class CSnippets {
public:
    // The snippet's document element; it lives as long as this object.
    Platform::IClassProperty* Parse(std::string xml) {
        Platform::CString error;
        EXPECT_TRUE(Platform::ZKReadXmlText(xml, &m_root, Platform::ZKXmlPlacement::AsChild, {}, error))
            << error.ToUtf8();
        std::vector<Platform::IClassProperty*> children;
        m_root.GetChildren(children);
        return children.empty() ? nullptr : children.back();
    }

    // An element "e" with the one attribute, or none when the value is null.
    Platform::IClassProperty* Element(const char* attribute, const char* value) {
        if (value == nullptr)
            return Parse("<e/>");
        return Parse(std::string("<e ") + attribute + "=\"" + value + "\"/>");
    }

private:
    Kernel::CClassPropertyNode m_root{u"snippets"};
};

} // namespace DocXTest
