// The enumerations whose values int attributes hold. They are stored as plain ints, so every
// value of the underlying type is kept, also those without a name here; composition and the
// formats give the further values their meaning. Align::Type has a name table; so has
// ParaList::Type, which a list level holds.
#pragma once

#include "kernel/EnumTraits.h"

namespace Vantri {

// GlyphInt WidthType: 0 takes the width as Height × RelWidth, any other value as AbsWidth.
namespace Width {
enum Type : int {
    Relative = 0,
    Absolute = 1,
};
}

// GlyphInt UnderlineType; only Single counts as the pseudo bool IsUnderline.
namespace Underline {
enum Type : int {
    None = 0,
    Single = 1,
    Dash = 2,
    Dotted = 3,
    DashDot = 4,
    DashDotDot = 5,
    WordsOnly = 6,
    Double = 7,
    Thick = 8,
    Wave = 9,
};
}

// GlyphInt SuperSubType.
namespace SuperSub {
enum Type : int {
    None = 0,
    Subscript = 1,
    Superscript = 2,
};
}

// GlyphInt LanguageCode: a Windows language identifier, or one of these.
namespace LanguageCode {
enum Type : int {
    None = 0,
    Unknown = 1024,
    GermanPreReform = 0x1000001,
};
}

// GlyphInt SpellStatus.
namespace SpellStatus {
enum Type : int {
    // New text, and every glyph after loading: needs checking.
    NotChecked = 0,
    // Correct, or not part of a word.
    Correct = 1,
    Misspelt = 2,
    // Never checked again until reset; survives loading and ClearFormatting.
    Skipped = 3,
};
}

// GlyphInt DirectionOverride.
namespace DirectionOverride {
enum Type : int {
    None = 0,
    LeftToRight = 1,
    RightToLeft = 2,
};
}

// GlyphInt KeyboardDirection, Elongation: values given meaning by composition and the formats.
namespace KeyboardDirection {
enum Type : int {};
}
namespace Elongation {
enum Type : int {};
}

// GlyphInt Digits: 1 lets digits take the paragraph's direction.
namespace Digits {
enum Type : int {
    LeftToRight = 0,
    ParagraphDirection = 1,
};
}

// ParaInt AlignType, persisted by name.
namespace Align {
enum Type : int {
    Left = 0,
    Center = 1,
    Right = 2,
    Justify = 3,
    ForceJustify = 4,
};
}

// ParaInt LeadingType.
namespace Leading {
enum Type : int {
    // RelLeading times the natural height.
    Proportional = 0,
    // At least AbsLeading.
    AtLeast = 1,
    // Exactly AbsLeading.
    Exactly = 2,
    // Proportional, measured on the line's height alone.
    ProportionalHeight = 3,
};
}

// ParaInt DropCapType.
namespace DropCap {
enum Type : int {
    None = 0,
    // Dropped over several lines.
    Dropped = 1,
    // Beside the first line only.
    FirstLine = 2,
};
}

// ParaInt PlaceHoldersBreakType: bit flags for line breaks around placeholders.
namespace PlaceHoldersBreak {
enum Type : int {
    None = 0,
    After = 1,
    Before = 2,
    BeforeAndAfter = 3,
};
}

// ParaInt Compositor: other values act as Original.
namespace ParagraphCompositor {
enum Type : int {
    Original = 0,
    ME = 1,
    Test = 2,
};
}

// ParaInt Direction.
namespace ParagraphDirection {
enum Type : int {
    LeftToRight = 0,
    RightToLeft = 1,
};
}

// ParaInt JustificationMethod: values given meaning by composition.
namespace JustificationMethod {
enum Type : int {};
}

// The kind of a list level, persisted by name.
namespace ParaList {
enum Type : int {
    None = 0,
    Bullet = 1,
    Number = 2,
};
}

} // namespace Vantri

// "Left", "Center", "Right", "Justify", "ForceJustify", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::Align::Type> {
    static const Platform::CString c_names[];
};

// "None", "Bullet", "Number", ended by an empty name.
template <>
struct Kernel::EnumTraits<Vantri::ParaList::Type> {
    static const Platform::CString* Names();
};
