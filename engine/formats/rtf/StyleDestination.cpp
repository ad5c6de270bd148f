/*
 * Turns the groups of an RTF style sheet into entries of the style table. Open clears the entry
 * and merges the RTF defaults into the importer's attributes, keywords then change the entry or
 * those attributes, and Write collects the name until a semicolon makes Store take both together.
 * The style sheet is itself a paragraph definition, holds one nested destination for each kind,
 * and tells the importer when it opens and closes.
 */
#include "formats/rtf/StyleDestination.h"

#include "attributes/StyleSheet.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfLimits.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"

namespace Vantri::RtfImport {

namespace {

CFactory* FactoryOf(const CImportFormatRtf& importer) {
    CFactory* factory = importer.GetFactory();
    return factory != nullptr ? factory : CFactory::GetDefault();
}

} // namespace

// The keywords keep the addresses of fields of m_entry, so the entry must stay in place; Open
// resets it by assignment for that reason.
CStyleDestination::CStyleDestination(CRtfStyleTable* table, bool paragraph) : m_table(table) {
    m_entry.isParagraph = paragraph;
    AddKeyword(u"sbasedon", new CGetParam(&m_entry.basedOn, 0));
    AddKeyword(u"snext", new CGetParam(&m_entry.next, -1));
    AddKeyword(u"additive", new CGetParam(&m_entry.additive, 1));
}

CStyleDestination::~CStyleDestination() = default;

void CStyleDestination::Open(int param) {
    CImportFormatRtf* importer = GetImporter();
    if (!m_defaultParaDelta) {
        CFactory* factory = FactoryOf(*importer);
        const CStyleSheet* sheet = importer->GetStyleSheet();
        const Kernel::CPtr<CParaAttsDelta> para(factory->NewParaAttsDelta());
        para->SetToRtfDefault(sheet != nullptr ? sheet->GetDefaultParaName() : CString(), importer->GetSink()->GetUnit());
        m_defaultParaDelta = para->GetShared();
        const Kernel::CPtr<CGlyphAttsDelta> glyph(factory->NewGlyphAttsDelta());
        m_defaultGlyphDelta = glyph->GetShared();
    }
    const bool paragraph = m_entry.isParagraph;
    // Clears the name and deltas of the definition read before. The kind is fixed at construction
    // and has to be carried across.
    m_entry = CRtfStyle();
    m_entry.isParagraph = paragraph;
    m_entry.number = param;
    // A style follows itself unless \snext says otherwise: \s5 alone gives 5.
    m_entry.next = param;
    importer->MergeGlyphAtts(m_defaultGlyphDelta.get());
    importer->MergeParaAtts(m_defaultParaDelta.get());
}

void CStyleDestination::Write(WCHAR character) {
    if (character == u';')
        Store();
    else if (m_entry.name.GetLength() < c_maxNameLength)
        m_entry.name += character;
}

void CStyleDestination::Store() {
    if (m_entry.number < 0 || m_entry.name.IsEmpty())
        return;
    const CImportFormatRtf* importer = GetImporter();
    const CParaAttsDelta* para = importer->GetParaDelta();
    m_entry.paraDelta = para != nullptr ? para->GetShared() : nullptr;

    const CGlyphAttsDelta* current = importer->GetGlyphDelta();
    Kernel::CPtr<CGlyphAttsDelta> glyph;
    if (!m_entry.isParagraph && m_entry.additive == 0) {
        glyph = FactoryOf(*importer)->NewGlyphAttsDelta();
        if (current != nullptr)
            current->AddTo(glyph.get());
    } else {
        glyph = current != nullptr ? current->GetMutable() : FactoryOf(*importer)->NewGlyphAttsDelta();
    }
    // The character style a definition's text runs in is not part of the definition.
    glyph->Remove(GlyphString::Style);
    m_entry.glyphDelta = glyph->GetShared();

    // A definition such as \s3\sbasedon3 would be its own base, so it is stored with none. Longer
    // loops are left to the table's walks.
    if (m_entry.basedOn == m_entry.number)
        m_entry.basedOn = -1;
    m_table->Set(m_entry);
}

CStyleSheetDestination::CStyleSheetDestination(CRtfStyleTable* table) : CStyleDestination(table, true) {
    AddDestination(u"s", new CStyleDestination(table, true));
    AddDestination(u"cs", new CStyleDestination(table, false));
}

CStyleSheetDestination::~CStyleSheetDestination() = default;

void CStyleSheetDestination::Open(int param) {
    // The importer is told first, so that it counts the style sheet as open by the time the base
    // class merges the defaults.
    GetImporter()->OnStyleSheetOpen();
    CStyleDestination::Open(param);
}

void CStyleSheetDestination::Close() { GetImporter()->OnStyleSheetClose(); }

} // namespace Vantri::RtfImport
