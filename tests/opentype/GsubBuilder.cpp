/*
 * Builds GSUB tables in memory, big-endian as OpenType stores them, from a graph of nodes that
 * hold raw bytes and links to other nodes. The builder functions write one subtable or record
 * layout each and return its node, with a zero placeholder wherever an offset belongs. Build joins
 * the script, feature and lookup lists under one header and passes that to Serialize, which places
 * the nodes and only then fills in the offsets. Glyph ids, class values and indices go in as the
 * caller gives them, so a test can also describe a malformed table; only offsets are checked, and
 * a bad one throws.
 */
#include "opentype/GsubBuilder.h"

#include <deque>
#include <map>
#include <stdexcept>

namespace GsubTest {

// Keeps the low 16 bits, high byte first: 0x1234 becomes 12 34, and -1 becomes FF FF. A larger
// value is cut without an error.
CNode& CNode::U16(int value) {
    bytes.push_back(std::uint8_t(value >> 8));
    bytes.push_back(std::uint8_t(value));
    return *this;
}

CNode& CNode::U32(std::uint32_t value) {
    U16(int(value >> 16));
    return U16(int(value & 0xFFFF));
}

// Takes exactly four characters, so the string must hold at least that many; short tags need their
// padding spaces.
CNode& CNode::Tag(const char* tag) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(tag[i]));
    return *this;
}

// The link notes where the placeholder starts, so it must be recorded before the two zero bytes
// are appended. A null target is allowed and leaves the zero, which OpenType reads as no table.
CNode& CNode::Off16(Node target) {
    links.push_back({bytes.size(), false, std::move(target)});
    return U16(0);
}

CNode& CNode::Off32(Node target) {
    links.push_back({bytes.size(), true, std::move(target)});
    return U32(0);
}

CNode& CNode::Words(const std::vector<int>& values) {
    for (int value : values)
        U16(value);
    return *this;
}

CNode& CNode::CountedWords(const std::vector<int>& values) { return U16(int(values.size())).Words(values); }

// Ownership is shared, so one node may be linked from several parents; it is then written once and
// each parent gets its own offset to it.
Node NewNode() { return std::make_shared<CNode>(); }

// Lays nodes out breadth first from the root, which must not be null, then patches the links.
// Single1(Coverage1({5}), 1), for example, takes 6 bytes, so its coverage lands at 6 and the
// result is 00 01 00 06 00 01, then 00 01 00 01 00 05.
Bytes Serialize(const Node& root) {
    // Raw pointers suffice here because the root keeps the whole graph alive during the call.
    std::map<const CNode*, std::size_t> placed;
    std::vector<const CNode*> order;
    std::deque<const CNode*> queue{root.get()};
    std::size_t size = 0;
    while (!queue.empty()) {
        const CNode* node = queue.front();
        queue.pop_front();
        // A shared node is queued once per link but placed only the first time it comes up; this
        // also ends the walk if links form a cycle.
        if (placed.count(node) != 0)
            continue;
        placed[node] = size;
        order.push_back(node);
        size += node->bytes.size();
        for (const CNode::Link& link : node->links) {
            if (link.target)
                queue.push_back(link.target.get());
        }
    }
    Bytes table;
    for (const CNode* node : order)
        table.insert(table.end(), node->bytes.begin(), node->bytes.end());
    // Needs a pass of its own: a link's target usually lies further on, so its place is known only
    // once the walk is over.
    for (const CNode* node : order) {
        const std::size_t base = placed[node];
        for (const CNode::Link& link : node->links) {
            if (!link.target)
                continue;
            // Offsets are unsigned and count forward from the start of the node that holds them. A
            // node shared by the root and by a deep descendant can be placed ahead of the
            // descendant, and the subtraction below would wrap.
            if (placed[link.target.get()] < base)
                throw std::logic_error("a node is laid out before one that names it");
            const std::size_t offset = placed[link.target.get()] - base;
            if (!link.wide && offset > 0xFFFF)
                throw std::length_error("a 16-bit offset overflows");
            // Overwrites the placeholder in the joined bytes. With the node at 10, the link at 2
            // and the target at 30, bytes 12 and 13 become 00 14.
            std::uint8_t* at = &table[base + link.at];
            if (link.wide) {
                *at++ = std::uint8_t(offset >> 24);
                *at++ = std::uint8_t(offset >> 16);
            }
            *at++ = std::uint8_t(offset >> 8);
            *at = std::uint8_t(offset);
        }
    }
    return table;
}

// Ids are written in the order given; the format expects them ascending, and a glyph's position is
// its coverage index.
Node Coverage1(const std::vector<int>& glyphs) {
    Node node = NewNode();
    node->U16(1).CountedWords(glyphs);
    return node;
}

Node Coverage2(const std::vector<CRange>& ranges) {
    Node node = NewNode();
    node->U16(2).U16(int(ranges.size()));
    for (const CRange& range : ranges)
        node->U16(range.first).U16(range.last).U16(range.value);
    return node;
}

Node ClassDef1(int startGlyph, const std::vector<int>& classes) {
    Node node = NewNode();
    node->U16(1).U16(startGlyph).CountedWords(classes);
    return node;
}

// Both formats share one layout of first, last and value; here the value is the range's class
// instead of the coverage index of its first glyph.
Node ClassDef2(const std::vector<CRange>& ranges) { return Coverage2(ranges); }

Node Single1(Node coverage, int delta) {
    Node node = NewNode();
    // The delta is added modulo 65536, so a negative one is stored as its two's complement: -3
    // becomes 0xFFFD.
    node->U16(1).Off16(std::move(coverage)).U16(delta & 0xFFFF);
    return node;
}

Node Single2(Node coverage, const std::vector<int>& substitutes) {
    Node node = NewNode();
    node->U16(2).Off16(std::move(coverage)).CountedWords(substitutes);
    return node;
}

namespace {

// Format 1, the coverage, then one offset per list to a counted array of glyphs.
Node Lists(Node coverage, const std::vector<std::vector<int>>& lists) {
    // Lists stand in coverage order: the first belongs to the glyph with coverage index 0. An
    // empty list still gets a node, holding just a zero count.
    Node node = NewNode();
    node->U16(1).Off16(std::move(coverage)).U16(int(lists.size()));
    for (const std::vector<int>& list : lists) {
        Node item = NewNode();
        item->CountedWords(list);
        node->Off16(item);
    }
    return node;
}

void WriteRecords(CNode& node, const std::vector<CRecord>& records) {
    for (const CRecord& record : records)
        node.U16(record.sequenceIndex).U16(record.lookupIndex);
}

// The input count includes the first glyph, which the coverage or the set already fixes and which
// is not written: a rest of two glyphs gives a count of 3. A chained rule puts each count directly
// before its array, while a plain one has both counts in front, so the two cannot share a sequence
// of writes.
Node RuleNode(const CRule& rule, bool chained) {
    Node node = NewNode();
    if (chained) {
        node->CountedWords(rule.backtrack);
        node->U16(int(rule.rest.size()) + 1).Words(rule.rest);
        node->CountedWords(rule.lookahead);
        node->U16(int(rule.records.size()));
    } else {
        node->U16(int(rule.rest.size()) + 1).U16(int(rule.records.size())).Words(rule.rest);
    }
    WriteRecords(*node, rule.records);
    return node;
}

// The offsets to the rule sets; an empty set is offset 0 when `nullEmpty`.
void WriteRuleSets(CNode& node, const std::vector<CRuleSet>& sets, bool chained, bool nullEmpty) {
    node.U16(int(sets.size()));
    for (const CRuleSet& set : sets) {
        // Keeps the set's slot, since sets are found by position: with class sets {{}, {rule}} the
        // output is 2, 0, then the offset for class 1. Without `nullEmpty` an empty set becomes a
        // node with zero rules.
        if (set.empty() && nullEmpty) {
            node.U16(0);
            continue;
        }
        Node setNode = NewNode();
        setNode->U16(int(set.size()));
        for (const CRule& rule : set)
            setNode->Off16(RuleNode(rule, chained));
        node.Off16(setNode);
    }
}

void WriteCoverages(CNode& node, const std::vector<Node>& coverages) {
    node.U16(int(coverages.size()));
    for (const Node& coverage : coverages)
        node.Off16(coverage);
}

} // namespace

// The same layout serves both kinds; the type given to Lookup decides whether a list is a sequence
// to insert or a choice of alternates.
Node Multiple(Node coverage, const std::vector<std::vector<int>>& sequences) { return Lists(std::move(coverage), sequences); }
Node Alternate(Node coverage, const std::vector<std::vector<int>>& sets) { return Lists(std::move(coverage), sets); }

Node Ligature(Node coverage, const std::vector<std::vector<CLig>>& sets) {
    Node node = NewNode();
    node->U16(1).Off16(std::move(coverage)).U16(int(sets.size()));
    for (const std::vector<CLig>& set : sets) {
        Node setNode = NewNode();
        setNode->U16(int(set.size()));
        for (const CLig& lig : set) {
            Node ligNode = NewNode();
            // The component count includes the covered first glyph: {700, {f, i}} is written as
            // 700, 3, f, i. Ligatures keep the order given, which is the order they are tried in.
            ligNode->U16(lig.glyph).U16(int(lig.rest.size()) + 1).Words(lig.rest);
            setNode->Off16(ligNode);
        }
        node->Off16(setNode);
    }
    return node;
}

Node Context1(Node coverage, const std::vector<CRuleSet>& sets) {
    Node node = NewNode();
    node->U16(1).Off16(std::move(coverage));
    WriteRuleSets(*node, sets, false, false);
    return node;
}

Node Context2(Node coverage, Node classes, const std::vector<CRuleSet>& sets) {
    Node node = NewNode();
    node->U16(2).Off16(std::move(coverage)).Off16(std::move(classes));
    // Sets are indexed by the class of the first glyph, so a class without rules gets offset 0;
    // Context1 indexes by coverage and writes an empty set out.
    WriteRuleSets(*node, sets, false, true);
    return node;
}

Node Context3(const std::vector<Node>& input, const std::vector<CRecord>& records) {
    Node node = NewNode();
    // Both counts precede the coverage offsets, so WriteCoverages, which puts a count directly
    // before its offsets, does not fit here.
    node->U16(3).U16(int(input.size())).U16(int(records.size()));
    for (const Node& coverage : input)
        node->Off16(coverage);
    WriteRecords(*node, records);
    return node;
}

Node Chain1(Node coverage, const std::vector<CRuleSet>& sets) {
    Node node = NewNode();
    node->U16(1).Off16(std::move(coverage));
    WriteRuleSets(*node, sets, true, false);
    return node;
}

// The sets are indexed by the input class of the first glyph; the backtrack and lookahead classes
// apply only to the sequences inside the rules.
Node Chain2(Node coverage, Node backtrack, Node input, Node lookahead, const std::vector<CRuleSet>& sets) {
    Node node = NewNode();
    node->U16(2).Off16(std::move(coverage)).Off16(std::move(backtrack)).Off16(std::move(input)).Off16(std::move(lookahead));
    WriteRuleSets(*node, sets, true, true);
    return node;
}

// Each of the three coverage arrays carries its own count, so an empty backtrack or lookahead is a
// lone zero.
Node Chain3(const std::vector<Node>& backtrack, const std::vector<Node>& input, const std::vector<Node>& lookahead,
            const std::vector<CRecord>& records) {
    Node node = NewNode();
    node->U16(3);
    WriteCoverages(*node, backtrack);
    WriteCoverages(*node, input);
    WriteCoverages(*node, lookahead);
    node->U16(int(records.size()));
    WriteRecords(*node, records);
    return node;
}

// The 32-bit offset lets the target lie more than 65,535 bytes away. The type is that of the
// wrapped subtable; the enclosing Lookup needs the extension type, 7, itself.
Node Extension(int type, Node target) {
    Node node = NewNode();
    node->U16(1).U16(type).Off32(std::move(target));
    return node;
}

Node Lookup(int type, const std::vector<Node>& subtables) {
    Node node = NewNode();
    // The zero is the lookup flag: no glyphs are skipped while matching.
    node->U16(type).U16(0).U16(int(subtables.size()));
    for (const Node& subtable : subtables)
        node->Off16(subtable);
    return node;
}

namespace {

Node LangSysNode(const CLangSys& system) {
    Node node = NewNode();
    // The leading zero is a reserved field. The required feature is an index into the feature
    // list, where 0xFFFF means none.
    node->U16(0).U16(system.required).CountedWords(system.features);
    return node;
}

} // namespace

Bytes Build(const CGsub& gsub) {
    Node scriptList = NewNode();
    scriptList->U16(int(gsub.scripts.size()));
    for (const CScript& script : gsub.scripts) {
        Node scriptNode = NewNode();
        Node defaultSystem;
        std::vector<const CLangSys*> named;
        for (const CLangSys& system : script.systems) {
            // An empty tag marks the default language system, which has a fixed offset ahead of
            // the tagged records; if several are given, the last one counts.
            if (system.tag.empty())
                defaultSystem = LangSysNode(system);
            else
                named.push_back(&system);
        }
        if (defaultSystem)
            scriptNode->Off16(defaultSystem);
        else
            scriptNode->U16(0);
        scriptNode->U16(int(named.size()));
        for (const CLangSys* system : named)
            scriptNode->Tag(system->tag.c_str()).Off16(LangSysNode(*system));
        scriptList->Tag(script.tag.c_str()).Off16(scriptNode);
    }
    Node featureList = NewNode();
    featureList->U16(int(gsub.features.size()));
    for (const CFeature& feature : gsub.features) {
        Node featureNode = NewNode();
        // Features name lookups by index, not by offset, so this list puts no constraint on where
        // the lookups are placed.
        featureNode->U16(0).CountedWords(feature.lookups);
        featureList->Tag(feature.tag.c_str()).Off16(featureNode);
    }
    Node lookupList = NewNode();
    lookupList->U16(int(gsub.lookups.size()));
    for (const Node& lookup : gsub.lookups)
        lookupList->Off16(lookup);
    Node header = NewNode();
    header->U32(gsub.version).Off16(scriptList).Off16(featureList).Off16(lookupList);
    return Serialize(header);
}

// Pairs feature i with lookup i alone and lists every feature in one language system of the DFLT
// script. {"liga", A} and {"calt", B} give features 0 and 1 using lookups 0 and 1; a tag given
// twice makes two feature records.
Bytes BuildSimple(const std::vector<std::pair<std::string, Node>>& features) {
    CGsub gsub;
    CLangSys system;
    for (std::size_t i = 0; i < features.size(); ++i) {
        system.features.push_back(int(i));
        gsub.features.push_back({features[i].first, {int(i)}});
        gsub.lookups.push_back(features[i].second);
    }
    gsub.scripts.push_back({"DFLT", {system}});
    return Build(gsub);
}

} // namespace GsubTest
