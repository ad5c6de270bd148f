/*
 * Carries out control words on the importer they are bound to: text and glyphs are written to it,
 * while formatting is packed into a delta and merged into its current character or paragraph
 * attributes. SetImporter must come before the first dispatch, since the actions use the importer
 * without checking it. The tab words share one pending tab stop held by the importer: kind and
 * leader words fill it in, and the position word adds it and resets it. Line spacing depends on
 * order too, since the multiple is worked out from the absolute leading already merged.
 */
#include "formats/rtf/RtfKeywords.h"

#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfLimits.h"
#include "model/Factory.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/GlyphFactory.h"
#include "win/Arithmetic.h"

#include <cstdint>
#include <cmath>

namespace Vantri::RtfImport {

namespace {

// A parameter scaled to twips, in document units.
int ScaledTwips(const CImportFormatRtf* importer, int param, int factor) {
    // The product is formed in 64 bits, where two ints cannot overflow, and only then cut to the
    // int range: 2000000000 times 20 becomes 2147483647 twips, not a wrapped number.
    return importer->FromTwip(SaturateToInt(std::int64_t(param) * factor));
}

} // namespace

void CSetDestination::SetImporter(CImportFormatRtf* importer) {
    CKeyword::SetImporter(importer);
    // The check also ends a destination that can be entered from within itself.
    if (m_destination && m_destination->GetImporter() != importer)
        m_destination->SetImporter(importer);
}

void CSetDestination::Apply(int param) { GetImporter()->SetDestination(m_destination, param); }

void CAction0::ApplyDefault() {
    // An empty std::function throws when called, so a keyword made without an action does nothing
    // instead.
    if (m_action)
        m_action(*GetImporter());
}

void CAction1::Apply(int param) {
    if (m_action)
        m_action(*GetImporter(), param);
}

// The mask turns a negative 16-bit parameter back into its code unit: -3913 becomes 0xF0B7.
void CAddChar::Apply(int param) { GetImporter()->Write(WCHAR(unsigned(param) & 0xFFFF)); }

void CAddBreak::ApplyDefault() {
    GetImporter()->Write(Kernel::CPtr<CGlyph>(CGlyphFactory::GetInstance()->GetBreak(m_type)));
}

void CAddEop::ApplyDefault() {
    CImportFormatRtf* importer = GetImporter();
    // The paragraph end takes the formatting in force at this moment, so paragraph words must be
    // applied before it to count for this paragraph.
    importer->Write(Kernel::CPtr<CGlyph>(CGlyphFactory::GetInstance()->NewEop(importer->GetState()->paraAtts.get())));
}

void CSetGlyphStyle::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    importer->OnStyleUsed(param);
    importer->MergeGlyphAtts(Delta(GlyphString::Style, importer->GetStyleName(param)).get());
}

void CSetGlyphBool::Apply(int param) { GetImporter()->MergeGlyphAtts(Delta(m_type, param != 0).get()); }

// A pure virtual destructor still needs a body, because the destructors of the derived classes
// call it.
CSetGlyphIntBool::~CSetGlyphIntBool() = default;

void CSetGlyphIntBool::Apply(int param) {
    GetImporter()->MergeGlyphAtts(Delta(m_type, param != 0 ? m_value : 0).get());
}

void CSetGlyphTwip::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    importer->MergeGlyphAtts(Delta(m_type, ScaledTwips(importer, param, m_factor)).get());
}

void CSetGlyphColor::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    CFactory* factory = importer->GetFactory();
    // Without a factory no colour object can be made, so the word is dropped and the current
    // colour stays.
    if (factory == nullptr)
        return;
    const Kernel::CPtr<CColorAtt> color = factory->NewColorAtt(importer->GetColor(param));
    importer->MergeGlyphAtts(Delta(m_type, color.get()).get());
}

// Overrides Dispatch because the fallback belongs to the importer and is read when the word is
// met; a default parameter would be fixed when the keyword is built.
void CSetGlyphLanguage::Dispatch(int param, bool hasParam) {
    CImportFormatRtf* importer = GetImporter();
    const int language = hasParam ? param : importer->GetDefaultLanguage();
    importer->MergeGlyphAtts(Delta(GlyphInt::LanguageCode, language).get());
}

void CGlyphScaleX::Apply(int param) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    // The width type travels in the same delta as the ratio, so the two change together. 150 gives
    // 1.5, while 0 and -20 both give 0.01.
    delta->Add(GlyphInt::WidthType, int(Width::Relative));
    // A width of nothing or less would make the text vanish or run backwards.
    delta->Add(GlyphFloat::RelWidth, (param > 0 ? param : 1) / 100.0);
    GetImporter()->MergeGlyphAtts(delta.get());
}

void CGlyphExpand::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    // Clears a relative setting left by earlier formatting, which would contradict the absolute
    // spacing added next.
    delta->Add(GlyphBool::IsLetterSpaceRelative, false);
    delta->Add(GlyphInt::AbsLetterSpace, ScaledTwips(importer, param, m_factor));
    importer->MergeGlyphAtts(delta.get());
}

void CSetParaStyle::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    importer->OnStyleUsed(param);
    importer->MergeParaAtts(Delta(ParaString::Style, importer->GetStyleName(param)).get());
}

void CSetParaBool::Apply(int param) { GetImporter()->MergeParaAtts(Delta(m_type, param != 0).get()); }

void CSetParaInt::Apply(int param) {
    // A bad alignment leaves the current one in place and keeps undefined numbers out of the
    // attribute. Other types pass any number on.
    if (m_type == ParaInt::AlignType && (param < int(Align::Left) || param > int(Align::ForceJustify)))
        return;
    Merge(param);
}

void CSetParaInt::Merge(int value) { GetImporter()->MergeParaAtts(Delta(m_type, value).get()); }

// Goes straight to Merge, past the alignment check, which has no meaning for a length.
void CSetParaTwip::Apply(int param) { Merge(GetImporter()->FromTwip(param)); }

void CSetParaLeading::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    if (param == 1000) {
        delta->Add(ParaInt::LeadingType, int(Leading::Proportional));
        delta->Add(ParaFloat::RelLeading, 1.0);
    } else {
        // Zero counts as at least, and -240 gives exactly 240 twips. The sign is removed in
        // double, since the lowest int has no positive counterpart.
        delta->Add(ParaInt::LeadingType, int(param >= 0 ? Leading::AtLeast : Leading::Exactly));
        delta->Add(ParaInt::AbsLeading, importer->FromTwip(std::fabs(double(param))));
    }
    importer->MergeParaAtts(delta.get());
}

void CSetParaLeadingMult::Apply(int param) {
    if (param == 0)
        return;
    CImportFormatRtf* importer = GetImporter();
    const CParaAtts* atts = importer->GetState()->paraAtts.get();
    const int leading = atts != nullptr ? atts->Get(ParaInt::AbsLeading) : 0;
    const int single = importer->FromTwip(240.0);
    // A leading of 480 twips gives 2.0, one of 360 gives 1.5, apart from rounding in FromTwip.
    // Missing or zero leading means single spacing, and the test of single guards the division.
    const float ratio = leading == 0 || single == 0 ? 1.0f : float(double(leading) / double(single));
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::LeadingType, int(Leading::Proportional));
    delta->Add(ParaFloat::RelLeading, double(ratio));
    importer->MergeParaAtts(delta.get());
}

void CTabType::ApplyDefault() { GetImporter()->GetPendingTabStop().SetType(m_type); }

void CTabLeader::ApplyDefault() { GetImporter()->GetPendingTabStop().SetLeader(m_type, m_leaderChar); }

void CAddTab::Apply(int param) {
    CImportFormatRtf* importer = GetImporter();
    CTabStop& pending = importer->GetPendingTabStop();
    const CParaAtts* atts = importer->GetState()->paraAtts.get();
    const CParaAttsDelta* own = atts != nullptr ? atts->GetDelta() : nullptr;
    // Two lists are bounded: the stops the attributes report and those added by their own delta.
    // With 255 in each, one more is accepted; with 256 in either, it is dropped.
    const bool full = (atts != nullptr && atts->GetTabStops().size() >= c_maxTabStops) ||
                      (own != nullptr && own->GetTabStopsDelta().added_size() >= c_maxTabStops);
    if (!full) {
        pending.SetPosition(importer->FromTwip(param));
        importer->MergeParaAtts(Delta(pending).get());
    }
    // The reference is to the importer's own stop, so this resets it. It happens for a dropped
    // stop too, or its kind and leader would pass to the next one.
    pending = CTabStop();
}

void CAddBarTab::Apply(int param) {
    // The kind must be set before the base call, which adds the stop and then resets it.
    GetImporter()->GetPendingTabStop().SetType(Tab::Bar);
    CAddTab::Apply(param);
}

} // namespace Vantri::RtfImport
