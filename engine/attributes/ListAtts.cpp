/*
 * Keeps one entry per list level and turns the entries into numbers, default texts and stored
 * forms. An entry is either empty or a shared immutable level: SetAt, MakeScaled and the readers
 * exchange what they are given for its immutable form, so lists can share levels by pointer. GetAt
 * hides empty entries behind the default level, which is why the type queries and Renumber need no
 * null checks. Both readers empty the vector and refill it in order, so an entry's index is its
 * level.
 */
#include "attributes/ListAtts.h"

#include "attributes/AttGlyphDelta.h"
#include "attributes/AttsVisitor.h"
#include "attributes/Delta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "attributes/RtfFont.h"
#include "composition/FieldExpander.h"
#include "composition/Numberer.h"
#include "layout/Layout.h"
#include "kernel/Hash.h"
#include "model/glyphs/GlyphListNum.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cstdint>

namespace Vantri {

constexpr int c_listAttsSchema = 10;

constinit const CRuntimeClass CListAtts::s_runtimeClass =
    MakeRuntimeClass<CListAtts, CAtt>("Vantri::CListAtts", c_listAttsSchema | VERSIONABLE_SCHEMA,
                                      &CreateAtt<CListAtts>);

namespace {

// The bullet of a default level, by level modulo their number.
constexpr WCHAR c_bullets[] = {0xF0B7, 0xF071, 0xF0FC, 0xF06E, 0xF076, 0xF077, 0xF0AD, 0xF0AE, 0xF0A8};
constexpr int c_bulletCount = int(std::size(c_bullets));

Kernel::CValuePtr<CGlyphAttsDelta> BulletFontDelta(const WCHAR* face) {
    return SharedGlyphDelta(Delta(CRtfFont(CString(face), 2, 0)).get());
}

// Level 0 draws its bullet in Symbol, every deeper level in Wingdings.
Kernel::CValuePtr<CGlyphAttsDelta> BulletDelta(int level) {
    // Both deltas are built on the first call, whatever its level, and shared by each later call.
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_symbol = BulletFontDelta(u"Symbol");
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_wingdings = BulletFontDelta(u"Wingdings");
    return level == 0 ? s_symbol : s_wingdings;
}

const CListAtt* ImmutableLevel(const CListAtt* level) {
    return level != nullptr ? static_cast<const CListAtt*>(level->GetImmutable()) : nullptr;
}

// "1.2.3 ": the number of every numbered level above, then this level's, then a space.
void AddNumberText(CGlyphString& text, const CListAtts& list, int level) {
    const auto addNumber = [&text](int of) {
        if (!text.empty())
            text.Add(WCHAR(u'.'));
        text.Add(new CGlyphListNum(of));
    };
    // Levels past the end would read as None and add nothing, so the loop stops at the list's
    // size. With level 0 numbered, level 1 a bullet and level 2 being made, the text is field 0, a
    // dot, field 2 and a space.
    const int above = std::min(level, list.GetSize());
    for (int i = 0; i < above; ++i) {
        if (list.GetAt(i)->IsNumber())
            addNumber(i);
    }
    // Added without asking the list: the level being made may not be stored yet, or may still have
    // another type.
    addNumber(level);
    text.Add(WCHAR(u' '));
}

} // namespace

CListAtts::CListAtts(const CListAtt* level) { SetAt(0, level); }

CListAtts::~CListAtts() = default;

// ---- value --------------------------------------------------------------------------------------

DWORD CListAtts::GetHash() const {
    DWORD seed = 0;
    for (const Kernel::CValuePtr<CListAtt>& level : m_levels)
        Kernel::HashCombine(seed, level ? level->GetHash() : 0u);
    return seed;
}

bool CListAtts::operator==(const CAtt& other) const {
    const auto* list = DynamicDownCast<CListAtts>(&other);
    return list != nullptr && *this == *list;
}

bool CListAtts::operator==(const CListAtts& other) const {
    return this == &other ||
           std::equal(m_levels.begin(), m_levels.end(), other.m_levels.begin(), other.m_levels.end(),
                      [](const Kernel::CValuePtr<CListAtt>& a, const Kernel::CValuePtr<CListAtt>& b) {
                          // With either pointer null, the pointer comparison is true just when
                          // both are. An empty entry therefore differs from a stored None level,
                          // though both read as type None through GetAt.
                          return a && b ? *a == *b : a == b;
                      });
}

CAtt* CListAtts::MakeScaled(double x, double y) const {
    auto* scaled = new CListAtts(*this);
    for (Kernel::CValuePtr<CListAtt>& level : scaled->m_levels) {
        if (level) {
            const Kernel::CPtr<CAtt> made = level->MakeScaled(x, y);
            level = ImmutableLevel(static_cast<const CListAtt*>(made.get()));
        }
    }
    return scaled;
}

// ---- levels -------------------------------------------------------------------------------------

const CListAtt* CListAtts::GetAt(int level) const {
    if (level >= 0 && level < GetSize() && m_levels[std::size_t(level)])
        return m_levels[std::size_t(level)].get();
    return CListAtt::GetDefault().get();
}

void CListAtts::SetAt(int level, const CListAtt* att) {
    if (!Verify(level >= 0 && level < c_maxLevels, c_listAttsLevelRefused))
        return;
    // Grows but never shrinks: storing level 3 in a list of one leaves entries 1 and 2 empty and
    // makes the size 4.
    if (level >= GetSize())
        m_levels.resize(std::size_t(level) + 1);
    m_levels[std::size_t(level)] = ImmutableLevel(att);
}

void CListAtts::Renumber(CFieldExpander* expander, int level, bool restart) const {
    CNumberer* numberer = expander->GetLayout()->GetNumberer();
    const CLogPos position = expander->GetLogPos();
    for (int i = 0; i < std::min(level, GetSize()); ++i) {
        const CListAtt* outer = GetAt(i);
        if (!outer->IsNumber())
            continue;
        // The lookup can yield an entry of another level; that counts as no number here. For a
        // paragraph at level 2 where level 0 has a number and level 1, also numbered, has none,
        // just level 1 is entered, at its own start value.
        const auto found = numberer->FindLower(position, i);
        if (found == numberer->end() || found->level != i)
            numberer->SetNumber(position, i, outer->GetStartAt(), outer);
    }
    const CListAtt* own = GetAt(level);
    if (own->IsNumber())
        numberer->Renumber(position, level, restart, own);
}

void CListAtts::Accept(CAttsVisitor* visitor) const {
    for (const auto& level : m_levels) {
        if (level)
            level->Accept(visitor);
    }
}

bool CListAtts::IsNone() const {
    // Only a list of one entry is looked into; two None levels give false here, and false in
    // IsMulti as well.
    return m_levels.empty() || (m_levels.size() == 1 && GetAt(0)->IsNone());
}

bool CListAtts::IsMulti() const {
    for (int i = 1; i < GetSize(); ++i) {
        if (!GetAt(i)->IsNone())
            return true;
    }
    return false;
}

// The new level takes its kind from the nearest level at or above it that exists (None becoming
// Number), its first-line indent from a level above it, and a text that fits its kind.
void CListAtts::SetDefaultAt(int level, int indent) {
    if (!Verify(level >= 0 && level < c_maxLevels, c_listAttsLevelRefused))
        return;
    // The level itself if it exists, else the last one, or -1 for an empty list, whose first level
    // thus stays None. With two levels, asking for level 5 gives 1.
    const int prior = std::min(level, GetSize() - 1);
    ParaList::Type type = ParaList::None;
    if (prior >= 0)
        type = GetAt(prior)->IsNone() ? ParaList::Number : GetAt(prior)->GetType();
    const Kernel::CPtr<CListAtt> made = new CListAtt(type);
    CGlyphString text;
    switch (type) {
    case ParaList::None:
        break;
    case ParaList::Bullet:
        made->SetGlyphAttsDelta(BulletDelta(level));
        text.Add(c_bullets[level % c_bulletCount]);
        break;
    case ParaList::Number:
        AddNumberText(text, *this, level);
        break;
    default:
        Verify(false, c_listAttsUnknownListType);
        break;
    }
    made->SetString(text);
    made->SetLeftIndent(indent);
    // A level that is being replaced, or the first of an empty list, gets a hanging first line:
    // indent 360 gives -360. The negation is done in 64 bits because the negative of the lowest
    // int does not fit an int.
    made->SetFirstIndent(prior >= 0 && prior < level ? GetAt(prior)->GetFirstIndent()
                                                     : SaturateToInt(-std::int64_t(indent)));
    // Must follow the setters, since the stored level is shared from here on.
    made->MakeImmutable();
    SetAt(level, made);
}

void CListAtts::Append(Kernel::CValuePtr<CListAtt> level) {
    if (Verify(GetSize() < c_maxLevels, c_listAttsLevelRefused))
        m_levels.push_back(std::move(level));
}

// ---- persistence --------------------------------------------------------------------------------

void CListAtts::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_listAttsSchema);
    CAtt::Serialize(ar);
    if (ar.IsStoring()) {
        int count = std::min(GetSize(), c_maxLevels);
        SerializeAsByte(ar, count);
        for (int i = 0; i < count; ++i)
            ar.WriteObject(m_levels[std::size_t(i)].get());
        return;
    }
    // The byte can say 255, one above c_maxLevels; each object is still read, so the archive stays
    // in step, and Append drops the surplus.
    int count = 0;
    SerializeAsByte(ar, count);
    m_levels.clear();
    for (int i = 0; i < count; ++i) {
        CListAtt* read = nullptr;
        ar >> read;
        Append(ImmutableLevel(read));
    }
}

bool CListAtts::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node == nullptr)
        return true;
    for (const Kernel::CValuePtr<CListAtt>& level : m_levels) {
        // Added for an empty entry too, since an item's place among its siblings is its level when
        // read back.
        IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG);
        if (level)
            Vantri::WriteObject(item, nullptr, level.get());
    }
    return true;
}

bool CListAtts::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    m_levels.clear();
    if (node == nullptr)
        return true;
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        Kernel::CValuePtr<CListAtt> level;
        try {
            Vantri::ReadObject(item, nullptr, level);
        } catch (const CException&) {
            // An item of an unknown class is an empty entry like any other foreign item.
            level = nullptr;
        }
        Append(ImmutableLevel(level.get()));
    }
    return true;
}

} // namespace Vantri
