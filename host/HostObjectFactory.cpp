/*
 * Turns what an import finds beside plain text into glyphs, then folds the text of tables and
 * frames into the document. A table or frame gets an anchor glyph for the import to place and
 * empty texts, appended to the root, for it to fill; both are kept in m_objects until the public
 * LayIn swaps the anchor for that text. Pictures, shapes and embedded or linked objects become
 * picture glyphs at once and are not recorded. SetRoot has to come before a table or frame is
 * made, and LayIn after the import has filled the texts.
 */
#include "HostObjectFactory.h"

#include "render/HostPicture.h"

#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphFactory.h"

#include <memory>

namespace Host {

using namespace Vantri;

namespace {

constexpr WCHAR c_tab = 9;

// Where the glyph stands in the text; no position when it is not there.
CLogPos Find(const CVantri& text, const CGlyph* glyph) {
    for (int p = 0; p < text.size(); ++p) {
        CParagraph* paragraph = text.GetParagraph(p);
        for (int g = 0; g < paragraph->size(); ++g)
            if (paragraph->GetState(g).GetGlyph() == glyph)
                return CLogPos(paragraph, g);
    }
    return CLogPos();
}

// The text's glyphs but its last paragraph end.
void AddContent(CGlyphSink& sink, CVantri& text) {
    // Stopping before the closing glyph lets the copied text join what surrounds it without a
    // paragraph break: from "a", "b", end, size 3, the range stops at index 2 and copies "ab".
    CParagraph* last = text.GetLastNonSentinalParagraph();
    sink.Add(text.gbegin(), CLogPos(last, last->size() - 1));
}

} // namespace

CVantri* CHostObjectFactory::NewText() const {
    const Kernel::CPtr<CVantri> text = m_root->GetFactory()->NewVantri();
    // Appending comes before the local reference ends, since the caller gets only a raw pointer.
    m_root->Append(text.get());
    return text.get();
}

CGlyph* CHostObjectFactory::NewPicture(int kind, const CString& name, const ImageProps& props,
                                       const Kernel::RefRawData* data) const {
    // Without a root 1440 units per inch are assumed, so a picture can be made where a table or
    // frame would be refused.
    const double perInch = m_root != nullptr ? m_root->GetUnit().GetPerInch() : 1440.0;
    return new CHostPicture(PictureKind::Type(kind), name, props.m_extent, perInch, data);
}

// A link is only named: nothing is fetched.
CGlyph* CHostObjectFactory::CreateLinkedImage(const CString& link, const ImageProps& props) const {
    return NewPicture(PictureKind::LinkedPicture, link, props);
}

CGlyph* CHostObjectFactory::CreateEmbeddedImage(const Kernel::RefRawData* data, const ImageProps& props) const {
    return NewPicture(PictureKind::Picture, props.m_embeddedPart, props, data);
}

CGlyph* CHostObjectFactory::CreateLinkedObject(const CString& source, const ObjectProps& props) const {
    return NewPicture(PictureKind::LinkedObject, source, props);
}

// The object's bytes are never run; it is named by its program and its part.
CGlyph* CHostObjectFactory::CreateEmbeddedObject(const Kernel::RefRawData*, const ObjectProps& props) const {
    CString name = props.m_programId;
    // The space goes in only when both parts exist, so either one alone has no stray blank.
    if (!name.IsEmpty() && !props.m_source.IsEmpty())
        name += u" ";
    name += props.m_source;
    return NewPicture(PictureKind::Object, name, props);
}

CGlyph* CHostObjectFactory::CreateShape(const ImageProps& props) const {
    return NewPicture(PictureKind::Shape, props.m_name, props);
}

CGlyph* CHostObjectFactory::CreateTableObject(const TableProps& props, std::vector<CVantri*>& cells) const {
    if (m_root == nullptr || props.m_columnCount <= 0 || props.m_rowCount <= 0)
        return nullptr;
    CObject table{new CGlyphAnchor(CString()), {}, props.m_columnCount};
    // Texts are made row by row, the layout LayIn indexes by: with 3 columns, row 1 starts at text
    // 3.
    for (int cell = 0; cell < props.m_rowCount * props.m_columnCount; ++cell) {
        cells.push_back(NewText());
        table.texts.emplace_back(cells.back());
    }
    CGlyph* glyph = table.glyph.get();
    m_objects.push_back(std::move(table));
    return glyph;
}

CGlyph* CHostObjectFactory::CreateFrameObject(const FrameProps& props, CVantri*& text) const {
    if (m_root == nullptr)
        return nullptr;
    text = NewText();
    // One text in one column makes LayIn see a single row, so no tab or row end is added.
    CObject frame{new CGlyphAnchor(CString()), {Kernel::CPtr<CVantri>(text)}, 1};
    CGlyph* glyph = frame.glyph.get();
    m_objects.push_back(std::move(frame));
    return glyph;
}

void CHostObjectFactory::LayIn(CVantri& text) {
    // In the order they were made: an object inside another one's text is copied with it.
    for (const CObject& object : m_objects)
        LayIn(text, object);
    // Texts leave the root only after the whole first pass, so none is taken out while content is
    // still to be copied.
    for (const CObject& object : m_objects)
        for (const Kernel::CPtr<CVantri>& part : object.texts)
            m_root->Remove(part.get());
    m_objects.clear();
}

void CHostObjectFactory::LayIn(CVantri& text, const CObject& object) {
    const CLogPos at = Find(text, object.glyph.get());
    if (!at.HasPosition())
        return;
    CParagraph* paragraph = at.GetParagraph();
    const int index = at.GetIGlyph();
    // The anchor goes first, then the sink opens at the same index, so the text lands exactly
    // where the glyph stood.
    paragraph->Delete(paragraph->At(index), paragraph->At(index + 1));
    const std::unique_ptr<CGlyphSink> sink(paragraph->NewSink(paragraph->At(index)));
    // The creators guarantee at least one column, so the division is valid: 6 texts in 3 columns
    // give 2 rows.
    const int rows = int(object.texts.size()) / object.columns;
    for (int row = 0; row < rows; ++row) {
        if (row > 0) {
            // Row ends stand only between rows and take the surrounding paragraph's attributes. A
            // 2 by 2 table reads a, tab, b, end, c, tab, d, and text after the anchor follows d.
            const Kernel::CPtr<CGlyph> end(CGlyphFactory::GetInstance()->NewEop(paragraph->GetAtts().get()));
            sink->Add(end.get());
        }
        for (int column = 0; column < object.columns; ++column) {
            if (column > 0)
                sink->Add(c_tab);
            AddContent(*sink, *object.texts[std::size_t(row * object.columns + column)]);
        }
    }
}

} // namespace Host
