/*
 * Checks the property records of imported objects and tables: what copying and assignment carry
 * over, the values a new record starts with, and how a table merges cells, spreads widths and owns
 * its borders. The copy tests are driven by tables of fields, in which each entry can fill its
 * field from a seed, compare it between two records and say what assignment does to it. One
 * generic check then runs through such a table for each record type. The table tests build a small
 * grid, set the current cell or the merged areas that the method under test reads, and compare the
 * resulting lists and maps.
 */
#include "model/ImportedObjectProps.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace Vantri;

namespace {

// A value of each field type that differs between seeds 1 and 2.
int Seeded(int seed, int) { return seed; }
// The second parameter is never read; its type alone picks the overload, so a call passes the
// field itself. A new field type needs its own overload here, with results that differ between the
// two seeds.
bool Seeded(int seed, bool) { return seed == 1; }
double Seeded(int seed, double) { return seed * 1.5; }
CString Seeded(int seed, const CString&) { return seed == 1 ? CString(u"one") : CString(u"two"); }
CRect Seeded(int seed, const CRect&) { return CRect(seed, 2 * seed, 3 * seed, 4 * seed); }
CPoint Seeded(int seed, const CPoint&) { return CPoint(seed, -seed); }
CSize Seeded(int seed, const CSize&) { return CSize(seed, 5 * seed); }
BaseProps::Fill Seeded(int seed, const BaseProps::Fill&) {
    return {COLORREF(seed), COLORREF(seed + 1), seed, seed + 2, seed + 3};
}
// All four sides get the same border, so this seeding would not notice two sides being swapped.
BaseProps::Borders Seeded(int seed, const BaseProps::Borders&) {
    const BaseProps::Border border{seed, 10 * seed, COLORREF(seed)};
    return {border, border, border, border};
}
// The pattern flips completely between the seeds, {true, false, true, false} against {false, true,
// false, true}, so each element differs.
std::array<bool, 4> Seeded(int seed, const std::array<bool, 4>&) { return {seed == 1, seed == 2, seed == 1, seed == 2}; }
std::array<int, 4> Seeded(int seed, const std::array<int, 4>&) { return {seed, seed, -seed, -seed}; }
// Length and content both follow the seed: {1} for seed 1 and {2, 2} for seed 2.
std::vector<int> Seeded(int seed, const std::vector<int>&) { return std::vector<int>(seed, seed); }
std::vector<CRect> Seeded(int seed, const std::vector<CRect>&) { return {CRect(0, 0, seed, seed)}; }
std::map<int, COLORREF> Seeded(int seed, const std::map<int, COLORREF>&) { return {{seed, COLORREF(seed)}}; }
std::map<int, int> Seeded(int seed, const std::map<int, int>&) { return {{seed, seed}}; }

// What operator= does to a field: Copied means the target takes the source's value, Kept means it
// holds on to its own. Copy construction ignores this distinction and takes everything.
enum class OnAssignment { Copied, Kept };

template <class Props>
struct Field {
    std::string name;
    // Puts the seed's value into the field and leaves the rest of the record alone, so the fills
    // can run one after another on one record.
    std::function<void(Props&, int seed)> fill;
    std::function<bool(const Props&, const Props&)> same;
    OnAssignment onAssignment;
};

// Record is deduced as the class that declares the member, often a base of Props, which is why the
// tables can write &AnchorProps::m_name for any record derived from it.
template <class Props, class Record, class T>
Field<Props> Member(std::string name, T Record::*member, OnAssignment onAssignment) {
    // A pointer to a base's member converts implicitly to one into the derived class. After that,
    // both lambdas work on a whole Props.
    T Props::*const m = member;
    return {std::move(name), [m](Props& p, int seed) { p.*m = Seeded(seed, p.*m); },
            [m](const Props& a, const Props& b) { return a.*m == b.*m; }, onAssignment};
}

template <class Props>
std::vector<Field<Props>> AnchorAndBaseFields() {
    using O = OnAssignment;
    // The part that objects and tables have in common. Wrap side, object id, name and description
    // stay with the target; the other fields here follow the source. A field added to these base
    // records belongs in this list, or neither record type's copy is checked for it.
    return {
        Member<Props>("horizontal reference", &AnchorProps::m_horizontalReference, O::Copied),
        Member<Props>("vertical reference", &AnchorProps::m_verticalReference, O::Copied),
        Member<Props>("first placement flag", &AnchorProps::m_firstPlacementFlag, O::Copied),
        Member<Props>("second placement flag", &AnchorProps::m_secondPlacementFlag, O::Copied),
        Member<Props>("wrap type", &AnchorProps::m_wrapType, O::Copied),
        Member<Props>("wrap side", &AnchorProps::m_wrapSide, O::Kept),
        Member<Props>("distance from text", &AnchorProps::m_distanceFromText, O::Copied),
        Member<Props>("position", &AnchorProps::m_position, O::Copied),
        Member<Props>("anchored", &AnchorProps::m_anchored, O::Copied),
        Member<Props>("object id", &AnchorProps::m_objectId, O::Kept),
        Member<Props>("name", &AnchorProps::m_name, O::Kept),
        Member<Props>("description", &AnchorProps::m_description, O::Kept),
        Member<Props>("offset", &BaseProps::m_offset, O::Copied),
        Member<Props>("extent", &BaseProps::m_extent, O::Copied),
        Member<Props>("horizontal alignment set", &BaseProps::m_horizontalAlignmentSet, O::Copied),
        Member<Props>("vertical alignment set", &BaseProps::m_verticalAlignmentSet, O::Copied),
        Member<Props>("horizontal alignment", &BaseProps::m_horizontalAlignment, O::Copied),
        Member<Props>("vertical alignment", &BaseProps::m_verticalAlignment, O::Copied),
        Member<Props>("rotation", &BaseProps::m_rotation, O::Copied),
        Member<Props>("flip horizontally", &BaseProps::m_flipHorizontally, O::Copied),
        Member<Props>("flip vertically", &BaseProps::m_flipVertically, O::Copied),
        Member<Props>("shape kind", &BaseProps::m_shapeKind, O::Copied),
        Member<Props>("fill", &BaseProps::m_fill, O::Copied),
        Member<Props>("borders", &BaseProps::m_borders, O::Copied),
    };
}

std::vector<Field<ObjectProps>> ObjectFields() {
    using O = OnAssignment;
    auto fields = AnchorAndBaseFields<ObjectProps>();
    // Names and sources of the picture stay with the target. The adjustment flags are copied but
    // the adjustment values are kept, so after an assignment the target has the source's flags
    // beside its own values.
    fields.insert(fields.end(), {
        Member<ObjectProps>("effect extent", &ImageProps::m_effectExtent, O::Copied),
        Member<ObjectProps>("fill rectangle", &ImageProps::m_fillRect, O::Copied),
        Member<ObjectProps>("picture name", &ImageProps::m_pictureName, O::Kept),
        Member<ObjectProps>("picture description", &ImageProps::m_pictureDescription, O::Kept),
        Member<ObjectProps>("embedded part", &ImageProps::m_embeddedPart, O::Kept),
        Member<ObjectProps>("link", &ImageProps::m_link, O::Kept),
        Member<ObjectProps>("crop rectangle", &ImageProps::m_cropRect, O::Copied),
        Member<ObjectProps>("stretch", &ImageProps::m_stretch, O::Copied),
        Member<ObjectProps>("tile", &ImageProps::m_tile, O::Copied),
        Member<ObjectProps>("brightness", &ImageProps::m_brightness, O::Copied),
        Member<ObjectProps>("contrast", &ImageProps::m_contrast, O::Copied),
        Member<ObjectProps>("adjustment flags", &ImageProps::m_adjustmentFlags, O::Copied),
        Member<ObjectProps>("adjustment values", &ImageProps::m_adjustmentValues, O::Kept),
        Member<ObjectProps>("object type", &ObjectProps::m_objectType, O::Copied),
        Member<ObjectProps>("program identifier", &ObjectProps::m_programId, O::Copied),
        Member<ObjectProps>("source", &ObjectProps::m_source, O::Copied),
    });
    return fields;
}

// The map holds owning pointers, and comparing the maps directly would compare addresses, which
// differ in any two separate records. This compares the borders behind them instead. With the
// sizes equal, looking up each cell of one map in the other is enough. Each entry must hold a set,
// since both sides are dereferenced.
bool SameBorders(const TableProps& a, const TableProps& b) {
    if (a.m_cellBorders.size() != b.m_cellBorders.size())
        return false;
    for (const auto& [cell, borders] : a.m_cellBorders) {
        const auto other = b.m_cellBorders.find(cell);
        if (other == b.m_cellBorders.end() || *other->second != *borders)
            return false;
    }
    return true;
}

std::vector<Field<TableProps>> TableFields() {
    using O = OnAssignment;
    auto fields = AnchorAndBaseFields<TableProps>();
    // The row and column counts follow the source while the per-cell and per-column data stay with
    // the target. An assigned table can thus have a grid size that its own widths, merged areas
    // and borders were not made for.
    fields.insert(fields.end(), {
        Member<TableProps>("frame rectangle", &FrameProps::m_frameRect, O::Copied),
        Member<TableProps>("current cell", &TableProps::m_currentCell, O::Kept),
        Member<TableProps>("column count", &TableProps::m_columnCount, O::Copied),
        Member<TableProps>("row count", &TableProps::m_rowCount, O::Copied),
        Member<TableProps>("column widths", &TableProps::m_columnWidths, O::Kept),
        Member<TableProps>("row heights", &TableProps::m_rowHeights, O::Kept),
        Member<TableProps>("row height rules", &TableProps::m_rowHeightRules, O::Kept),
        Member<TableProps>("merged areas", &TableProps::m_mergedAreas, O::Kept),
        Member<TableProps>("merged area widths", &TableProps::m_mergedAreaWidths, O::Kept),
        Member<TableProps>("cell shading", &TableProps::m_cellShading, O::Kept),
        {"cell borders",
         [](TableProps& p, int seed) {
             // The seed is also the cell number, so seed 1 fills cell 1 and seed 2 fills cell 2,
             // and the two maps differ in key as well as content. Member cannot serve here because
             // the map's values are owning pointers.
             p.m_cellBorders[seed] = std::make_unique<BaseProps::Borders>(Seeded(seed, BaseProps::Borders{}));
         },
         SameBorders, O::Kept},
        Member<TableProps>("cell preferred widths", &TableProps::m_cellPreferredWidths, O::Kept),
        Member<TableProps>("automatic width", &TableProps::m_automaticWidth, O::Copied),
    });
    return fields;
}

template <class Props>
Props Filled(const std::vector<Field<Props>>& fields, int seed) {
    Props props;
    for (const auto& field : fields)
        field.fill(props, seed);
    return props;
}

// Seed 1 is assigned or copied onto seed 2; each field must end up as the table says.
template <class Props>
void CheckCopyAndAssignment(const std::vector<Field<Props>>& fields) {
    // A second record with seed 2 stays untouched, because the assignment overwrites the target
    // and the kept fields need something to be compared with.
    const Props source = Filled(fields, 1);
    const Props original = Filled(fields, 2);
    Props assigned = Filled(fields, 2);
    // The target already exists, so this runs operator=, while the line after it runs the copy
    // constructor. Both have to be tested, as they treat kept fields differently.
    assigned = source;
    const Props copied(source);
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        // Were both seeds to give the same value, a copied field could not be told from a kept one
        // and the checks below would prove nothing.
        ASSERT_FALSE(field.same(source, original)) << "the seeds must differ";
        EXPECT_TRUE(field.same(copied, source));
        // For the object id, the source holds 1 and the target 2: the copy must read 1, the
        // assigned record still 2.
        const Props& expected = field.onAssignment == OnAssignment::Kept ? original : source;
        EXPECT_TRUE(field.same(assigned, expected));
    }
}

TEST(ImportedObjectPropsTest, CopyTakesEveryFieldAssignmentKeepsTheTargetsIdentityAndData) {
    CheckCopyAndAssignment(ObjectFields());
    CheckCopyAndAssignment(TableFields());
}

// The text box of a shape becomes a frame by assigning its base part.
TEST(ImportedObjectPropsTest, AFrameTakesAShapesBasePartByAssignment) {
    BaseProps shape;
    shape.m_extent = CSize(100, 200);
    shape.m_name = u"Text Box 1";
    FrameProps frame;
    frame.m_frameRect = CRect(1, 2, 3, 4);
    // The cast selects the assignment of BaseProps, so the frame's own rectangle is out of reach.
    // The name is a kept field, which is why the frame's stays empty instead of becoming "Text Box
    // 1".
    static_cast<BaseProps&>(frame) = shape;
    EXPECT_EQ(frame.m_extent, CSize(100, 200));
    EXPECT_EQ(frame.m_name, CString());
    EXPECT_EQ(frame.m_frameRect, CRect(1, 2, 3, 4));
}

TEST(ImportedObjectPropsTest, EveryFieldStartsDefined) {
    const ObjectProps object;
    EXPECT_EQ(object.m_horizontalReference, AnchorReference::Character);
    EXPECT_EQ(object.m_verticalReference, AnchorReference::Character);
    // The two placement flags start true, unlike the other flags checked in this test, which start
    // false.
    EXPECT_TRUE(object.m_firstPlacementFlag);
    EXPECT_TRUE(object.m_secondPlacementFlag);
    EXPECT_EQ(object.m_wrapType, WrapType::None);
    EXPECT_EQ(object.m_wrapSide, WrapSide::BothSides);
    EXPECT_TRUE(object.m_distanceFromText.IsRectNull());
    EXPECT_TRUE(object.m_position.IsRectNull());
    EXPECT_FALSE(object.m_anchored);
    EXPECT_EQ(object.m_objectId, 0);
    EXPECT_TRUE(object.m_name.IsEmpty() && object.m_description.IsEmpty());

    EXPECT_EQ(object.m_offset, CPoint(0, 0));
    EXPECT_EQ(object.m_extent, CSize(0, 0));
    EXPECT_FALSE(object.m_horizontalAlignmentSet || object.m_verticalAlignmentSet);
    // The alignments start at 4 and 1 even though their "set" flags start false, so the numbers
    // alone do not show that an alignment was given.
    EXPECT_EQ(object.m_horizontalAlignment, 4);
    EXPECT_EQ(object.m_verticalAlignment, 1);
    EXPECT_EQ(object.m_rotation, 0.0);
    EXPECT_FALSE(object.m_flipHorizontally || object.m_flipVertically);
    EXPECT_EQ(object.m_shapeKind, ShapeKind::Rectangle);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separate macro arguments.
    EXPECT_EQ(object.m_fill, (BaseProps::Fill{0xFFFFFF, 0xFFFFFF, FillType::None, 50, 0}));
    EXPECT_EQ(object.m_borders, BaseProps::Borders{});
    EXPECT_EQ(object.m_borders.m_bottom, (BaseProps::Border{0, 0, 0}));

    EXPECT_TRUE(object.m_effectExtent.IsRectNull() && object.m_fillRect.IsRectNull() && object.m_cropRect.IsRectNull());
    EXPECT_TRUE(object.m_pictureName.IsEmpty() && object.m_pictureDescription.IsEmpty());
    EXPECT_TRUE(object.m_embeddedPart.IsEmpty() && object.m_link.IsEmpty());
    EXPECT_FALSE(object.m_stretch || object.m_tile);
    EXPECT_EQ(object.m_brightness, 0);
    EXPECT_EQ(object.m_contrast, 0);
    EXPECT_EQ(object.m_adjustmentFlags, (std::array<bool, 4>{}));
    EXPECT_EQ(object.m_adjustmentValues, (std::array<int, 4>{}));
    EXPECT_TRUE(object.m_objectType.IsEmpty() && object.m_programId.IsEmpty() && object.m_source.IsEmpty());

    // Covers just what a table adds to the fields checked above on the object.
    const TableProps table;
    EXPECT_TRUE(table.m_frameRect.IsRectNull());
    EXPECT_EQ(table.m_currentCell, 0);
    EXPECT_EQ(table.m_columnCount, 0);
    EXPECT_EQ(table.m_rowCount, 0);
    EXPECT_TRUE(table.m_columnWidths.empty() && table.m_rowHeights.empty() && table.m_rowHeightRules.empty());
    EXPECT_TRUE(table.m_mergedAreas.empty() && table.m_mergedAreaWidths.empty());
    EXPECT_TRUE(table.m_cellShading.empty() && table.m_cellBorders.empty() && table.m_cellPreferredWidths.empty());
    EXPECT_FALSE(table.m_automaticWidth);
}

// Sets the counts and nothing else; the current cell stays 0 and the maps stay empty until a test
// fills them.
TableProps Grid(int columns, int rows) {
    TableProps table;
    table.m_columnCount = columns;
    table.m_rowCount = rows;
    return table;
}

struct MergeCase {
    const char* what;
    int columns, rows, currentCell, count;
    bool horizontal;
    std::vector<CRect> expected;
};

TEST(TablePropsTest, MergeCellsFromTheCurrentCellStaysInTheGrid) {
    // Cells are numbered along the rows, so in a grid of 4 columns cell 5 is column 5 % 4 = 1, row
    // 5 / 4 = 1. Two cells along the row give CRect(1, 1, 3, 2), with right and bottom exclusive.
    // From cell 6 a count of 5 would reach column 7 and is trimmed to 4. A grid without columns
    // must be caught before that division, and a cell outside 0 to 11 adds no area.
    const MergeCase cases[] = {
        {"along the row", 4, 3, 5, 2, true, {CRect(1, 1, 3, 2)}},
        {"down the column", 4, 3, 2, 3, false, {CRect(2, 0, 3, 3)}},
        {"one cell", 4, 3, 11, 1, true, {CRect(3, 2, 4, 3)}},
        {"past the last column", 4, 3, 6, 5, true, {CRect(2, 1, 4, 2)}},
        {"past the last row", 4, 3, 5, 9, false, {CRect(1, 1, 2, 3)}},
        {"a huge count", 4, 3, 0, INT_MAX, true, {CRect(0, 0, 4, 1)}},
        {"no columns", 0, 3, 0, 2, true, {}},
        {"no rows", 4, 0, 0, 2, true, {}},
        {"count zero", 4, 3, 0, 0, true, {}},
        {"count negative", 4, 3, 0, -2, false, {}},
        {"current cell below the grid", 4, 3, 12, 2, true, {}},
        {"current cell negative", 4, 3, -1, 2, true, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TableProps table = Grid(c.columns, c.rows);
        table.m_currentCell = c.currentCell;
        table.MergeCells(c.count, c.horizontal);
        EXPECT_EQ(table.m_mergedAreas, c.expected);
    }
}

TEST(TablePropsTest, MergeCellsDownFromAPoint) {
    TableProps table = Grid(3, 4);
    // This overload takes a column and row instead of the current cell and always goes down. Three
    // rows from row 1 end exactly at 4, and ten rows from row 2 are trimmed to 4. The last three
    // calls add nothing: a zero count, column 3 of a grid with 0 to 2, and a row far below it,
    // where row plus count would overflow an int.
    table.MergeCells(CPoint(2, 1), 3);
    table.MergeCells(CPoint(0, 2), 10);
    table.MergeCells(CPoint(1, 0), 0);
    table.MergeCells(CPoint(3, 0), 2);
    table.MergeCells(CPoint(1, INT_MAX), INT_MAX);
    EXPECT_EQ(table.m_mergedAreas, (std::vector<CRect>{CRect(2, 1, 3, 4), CRect(0, 2, 1, 4)}));
}

TEST(TablePropsTest, MergePreferredWidthsSpreadsTheWidestRowOverTheColumns) {
    // A 2 × 3 area at column 1, row 1 of a 5 × 3 grid; one cell has no preferred width.
    TableProps table = Grid(5, 3);
    // Row times columns plus column gives cell 6 for the area's first row and cell 11 for its
    // second.
    const int first = 1 * 5 + 1, second = 2 * 5 + 1;
    table.m_cellPreferredWidths = {{first, 100}, {first + 1, 100}, {first + 2, 100},
                                   {second, 200}, {second + 2, 250}, {0, 77}, {first + 3, 88}};
    table.m_mergedAreas = {CRect(1, 1, 4, 3)};
    table.MergePreferredWidths();

    // The first row adds up to 300, the second to 200 + 0 + 250 = 450, the missing cell counting
    // as zero. The wider total over three columns gives 450 / 3 = 150.
    EXPECT_EQ(table.m_mergedAreaWidths, std::vector<int>{150});
    // The width now lives with the area, so its cells drop to 0. That includes cell 12, which had
    // no entry before; at() would throw if none had been made. Cells 0 and 9 lie outside the area
    // and keep theirs.
    for (const int cell : {first, first + 1, first + 2, second, second + 1, second + 2})
        EXPECT_EQ(table.m_cellPreferredWidths.at(cell), 0) << "cell " << cell;
    EXPECT_EQ(table.m_cellPreferredWidths.at(0), 77);
    EXPECT_EQ(table.m_cellPreferredWidths.at(first + 3), 88);
}

TEST(TablePropsTest, MergePreferredWidthsGivesEveryAreaOneWidth) {
    TableProps table = Grid(3, 2);
    table.m_cellPreferredWidths = {{0, INT_MAX}, {1, INT_MAX}, {2, INT_MAX}, {3, 9}, {4, -3}};
    // No columns; the full first row, whose total overflows 32 bits; the second row's start,
    // in which a negative width counts.
    table.m_mergedAreas = {CRect(1, 0, 1, 2), CRect(0, 0, 3, 1), CRect(0, 1, 2, 2)};
    // The results run parallel to the areas, one width for each, so the area without columns still
    // gets an entry of 0 and must not lead to a division by zero. The full row sums to three times
    // INT_MAX, which needs a wider type before dividing by 3. The last area gives (9 - 3) / 2 = 3.
    table.MergePreferredWidths();
    EXPECT_EQ(table.m_mergedAreaWidths, (std::vector<int>{0, INT_MAX, 3}));

    // Without columns no cell number can be formed, so the area gets width 0 and no cell entries
    // appear.
    TableProps noGrid;
    noGrid.m_mergedAreas = {CRect(0, 0, 2, 2)};
    noGrid.MergePreferredWidths();
    EXPECT_EQ(noGrid.m_mergedAreaWidths, std::vector<int>{0});
    EXPECT_TRUE(noGrid.m_cellPreferredWidths.empty());
}

TEST(TablePropsTest, PreferredWidthAndBordersGoToTheCurrentCell) {
    TableProps table = Grid(2, 2);
    table.m_currentCell = 3;
    table.SetPreferredWidth(1440);
    EXPECT_EQ(table.m_cellPreferredWidths, (std::map<int, int>{{3, 1440}}));

    // SetBorders takes over the plain pointer, so the test never deletes it. Passing the held
    // pointer again must not free it, as resetting a unique_ptr to its own pointer would.
    auto* first = new BaseProps::Borders;
    table.SetBorders(first);
    table.SetBorders(first);  // the same set again stays held
    EXPECT_EQ(table.m_cellBorders.at(3).get(), first);
    auto* second = new BaseProps::Borders;
    second->m_top.m_width = 8;
    table.SetBorders(second);  // the first is freed, which the leak checker confirms
    EXPECT_EQ(table.m_cellBorders.at(3)->m_top.m_width, 8);
    // Null removes the cell's entry instead of storing an empty pointer, so code that walks the
    // map can dereference what it finds.
    table.SetBorders(nullptr);
    EXPECT_TRUE(table.m_cellBorders.empty());
}

TEST(TablePropsTest, ACopyOwnsItsOwnBorders) {
    // Held on the heap so that it can be destroyed before the copies are read. Cell 0 gets colour
    // 1 and cell 1 colour 2.
    auto original = std::make_unique<TableProps>(Grid(2, 1));
    for (int cell = 0; cell < 2; ++cell) {
        original->m_currentCell = cell;
        auto* borders = new BaseProps::Borders;
        borders->m_left.m_colour = COLORREF(cell + 1);
        original->SetBorders(borders);
    }
    const TableProps copy(*original);
    // Sharing the pointers would leave two owners for one set, and the copy would read freed
    // memory once the original is gone.
    for (int cell = 0; cell < 2; ++cell)
        EXPECT_NE(copy.m_cellBorders.at(cell).get(), original->m_cellBorders.at(cell).get());

    TableProps assigned;
    assigned.SetBorders(new BaseProps::Borders);
    assigned = *original;
    original.reset();
    // Both still read their own sets after the original is gone.
    EXPECT_EQ(copy.m_cellBorders.at(1)->m_left.m_colour, 2u);
    // Borders are a kept field: the target still has its single default set with colour 0 in cell
    // 0, and neither of the original's two.
    EXPECT_EQ(assigned.m_cellBorders.size(), 1u);
    EXPECT_EQ(assigned.m_cellBorders.at(0)->m_left.m_colour, 0u);
}

} // namespace
