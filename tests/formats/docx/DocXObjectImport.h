// Pictures, shapes, text boxes and objects imported from whole packages through a host factory
// that records every record it is given and answers a named glyph for each; a text box gets a
// flowing-text object of the document's root. Every flowing-text object is checked whole when
// the import goes.
#pragma once

#include "formats/docx/ImportFormatDocX.h"

#include "DocXPackage.h"

#include "kernel/RefRawData.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/ObjectFactory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphAnchor.h"
#include "support/ModelInvariants.h"
#include "support/TextBuilder.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DocXTest {

class CRecordingFactory : public Vantri::ObjectFactory {
public:
    // What was asked for, in order, with the record given.
    enum class Call { LinkedImage, EmbeddedImage, LinkedObject, EmbeddedObject, Shape, Frame };
    struct CImage {
        Call call;
        Vantri::ImageProps props;
        // The link, or the bytes of the data given.
        Platform::CString link;
        Kernel::CPtr<Kernel::RefRawData> data;
    };
    struct CObject {
        Call call;
        Vantri::ObjectProps props;
        Platform::CString source;
        Kernel::CPtr<Kernel::RefRawData> data;
    };

    explicit CRecordingFactory(Vantri::CRoot& root) : m_root(root) {}
    ~CRecordingFactory() override {
        for (const Kernel::CPtr<Vantri::CVantri>& box : m_boxes) {
            EXPECT_TRUE(TestSupport::ModelIsWhole(*box));
            m_root.Remove(box.get());
        }
    }

    Vantri::CGlyph* CreateLinkedImage(const Platform::CString& link, const Vantri::ImageProps& props) const override {
        return Image({Call::LinkedImage, props, link, nullptr}, u"linked");
    }
    Vantri::CGlyph* CreateEmbeddedImage(const Kernel::RefRawData* data, const Vantri::ImageProps& props) const override {
        return Image({Call::EmbeddedImage, props, {}, Held(data)}, u"embedded");
    }
    Vantri::CGlyph* CreateShape(const Vantri::ImageProps& props) const override {
        return Image({Call::Shape, props, {}, nullptr}, u"shape");
    }
    Vantri::CGlyph* CreateLinkedObject(const Platform::CString& source, const Vantri::ObjectProps& props) const override {
        return Object({Call::LinkedObject, props, source, nullptr}, u"linked object");
    }
    Vantri::CGlyph* CreateEmbeddedObject(const Kernel::RefRawData* data, const Vantri::ObjectProps& props) const override {
        return Object({Call::EmbeddedObject, props, {}, Held(data)}, u"embedded object");
    }
    Vantri::CGlyph* CreateFrameObject(const Vantri::FrameProps& props, Vantri::CVantri*& text) const override {
        m_calls.push_back(Call::Frame);
        m_frames.push_back(props);
        const Kernel::CPtr<Vantri::CVantri> box = m_root.GetFactory()->NewVantri();
        m_root.Append(box.get());
        m_boxes.push_back(box);
        text = box.get();
        return new Vantri::CGlyphAnchor(Platform::CString(u"frame"));
    }
    void FinishFrameObject(const Vantri::FrameProps&, Vantri::CGlyph* glyph) const override { ++m_finished; }

    std::u16string BoxText(int box) const { return TestSupport::TextOf(*m_boxes[box]); }
    static std::string Bytes(const Kernel::CPtr<Kernel::RefRawData>& data) {
        return data ? std::string(reinterpret_cast<const char*>(data->GetData()), data->GetSize()) : std::string();
    }

    Vantri::CRoot& m_root;
    // Objects are refused when false: the importer may still ask for their preview picture.
    bool m_answerObjects = true;
    mutable std::vector<Call> m_calls;
    mutable std::vector<CImage> m_images;
    mutable std::vector<CObject> m_objects;
    mutable std::vector<Vantri::FrameProps> m_frames;
    mutable std::vector<Kernel::CPtr<Vantri::CVantri>> m_boxes;
    mutable int m_finished = 0;

private:
    static Kernel::CPtr<Kernel::RefRawData> Held(const Kernel::RefRawData* data) {
        return Kernel::CPtr<Kernel::RefRawData>(const_cast<Kernel::RefRawData*>(data));
    }
    Vantri::CGlyph* Image(CImage image, const char16_t* name) const {
        m_calls.push_back(image.call);
        m_images.push_back(std::move(image));
        return new Vantri::CGlyphAnchor(Platform::CString(name));
    }
    Vantri::CGlyph* Object(CObject object, const char16_t* name) const {
        m_calls.push_back(object.call);
        m_objects.push_back(std::move(object));
        return m_answerObjects ? new Vantri::CGlyphAnchor(Platform::CString(name)) : nullptr;
    }
};

// A body, its relationships and any further parts imported into the text of a fresh root whose
// own empty last paragraph follows what is read.
class CObjectImport {
public:
    explicit CObjectImport(double unitsPerInch = 72000.0)
        : m_root(std::make_unique<Vantri::CRoot>(nullptr, Vantri::CUnit(unitsPerInch))),
          m_text(m_root->GetFactory()->NewVantri()),
          m_factory(*m_root) {
        m_root->Append(m_text.get());
    }
    ~CObjectImport() { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_text)); }

    void Import(const std::string& body, const std::vector<CRelationship>& relationships = {},
                const CPackageParts& parts = {}, bool withFactory = true) {
        CPackageParts all = {{"word/document.xml", DocumentXml(body)}, {"word/styles.xml", StylesXml("")}};
        if (!relationships.empty())
            all.push_back({"word/_rels/document.xml.rels", RelationshipsXml(relationships)});
        all.insert(all.end(), parts.begin(), parts.end());
        ImportPackage(m_format, all, *m_text, withFactory ? &m_factory : nullptr);
    }

    int Imported() const { return m_text->size() - 2; }
    const Vantri::CParagraph& Paragraph(int i) const { return *m_text->GetParagraph(i); }
    // The paragraph's text without its end, each glyph of the host as its name in brackets.
    std::u16string Text(int i) const {
        std::u16string text;
        const Vantri::CParagraph& paragraph = Paragraph(i);
        for (int g = 0; g + 1 < paragraph.size(); ++g) {
            const Vantri::CGlyph* glyph = paragraph.GetState(g).GetGlyph();
            if (glyph->GetRuntimeClass() == &Vantri::CGlyphAnchor::s_runtimeClass)
                text += u"[" + std::u16string(static_cast<const Vantri::CGlyphAnchor*>(glyph)->GetAnchorName().view()) + u"]";
            else
                text += glyph->AsCString().view();
        }
        return text;
    }

    std::unique_ptr<Vantri::CRoot> m_root;
    Kernel::CPtr<Vantri::CVantri> m_text;
    CRecordingFactory m_factory;
    Vantri::CImportFormatDocX m_format;
};

// A paragraph of one run around the run's content.
inline std::string RunParagraph(const std::string& runContent) { return "<w:p><w:r>" + runContent + "</w:r></w:p>"; }

} // namespace DocXTest
