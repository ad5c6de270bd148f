// GSUB tables made from a small description, for the reader's and the lookups' tests. Each table
// part is a node of big-endian bytes whose offsets name other nodes; Serialize lays the nodes out
// one after another (a node named twice is laid out once) and writes each offset relative to the
// node that holds it, as the format wants. Raw values stand in for offsets where a test needs a
// wrong one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GsubTest {

struct CNode;
using Node = std::shared_ptr<CNode>;
using Bytes = std::vector<std::uint8_t>;

struct CNode {
    struct Link {
        std::size_t at;
        bool wide;
        Node target;
    };
    Bytes bytes;
    std::vector<Link> links;

    CNode& U16(int value);
    CNode& U32(std::uint32_t value);
    CNode& Tag(const char* tag);
    CNode& Off16(Node target);
    CNode& Off32(Node target);
    CNode& Words(const std::vector<int>& values);
    CNode& CountedWords(const std::vector<int>& values);
};

Node NewNode();
// The root first, then every node it reaches, breadth first.
Bytes Serialize(const Node& root);

// ---- coverages and classes ------------------------------------------------------------------------
struct CRange {
    int first;
    int last;
    int value;  // the coverage index of the first glyph, or the class
};
Node Coverage1(const std::vector<int>& glyphs);
Node Coverage2(const std::vector<CRange>& ranges);
Node ClassDef1(int startGlyph, const std::vector<int>& classes);
Node ClassDef2(const std::vector<CRange>& ranges);

// ---- simple subtables ------------------------------------------------------------------------------
Node Single1(Node coverage, int delta);
Node Single2(Node coverage, const std::vector<int>& substitutes);
Node Multiple(Node coverage, const std::vector<std::vector<int>>& sequences);
Node Alternate(Node coverage, const std::vector<std::vector<int>>& sets);
struct CLig {
    int glyph;
    std::vector<int> rest;  // the components after the covered one
};
Node Ligature(Node coverage, const std::vector<std::vector<CLig>>& sets);

// ---- contexts ----------------------------------------------------------------------------------------
struct CRecord {
    int sequenceIndex;
    int lookupIndex;
};
struct CRule {
    std::vector<int> backtrack;  // chaining rules only
    std::vector<int> rest;       // the input after the set's own glyph or class
    std::vector<int> lookahead;  // chaining rules only
    std::vector<CRecord> records;
};
using CRuleSet = std::vector<CRule>;  // an empty set is written as offset 0 in class formats
Node Context1(Node coverage, const std::vector<CRuleSet>& sets);
Node Context2(Node coverage, Node classes, const std::vector<CRuleSet>& sets);
Node Context3(const std::vector<Node>& input, const std::vector<CRecord>& records);
Node Chain1(Node coverage, const std::vector<CRuleSet>& sets);
Node Chain2(Node coverage, Node backtrack, Node input, Node lookahead, const std::vector<CRuleSet>& sets);
Node Chain3(const std::vector<Node>& backtrack, const std::vector<Node>& input, const std::vector<Node>& lookahead,
            const std::vector<CRecord>& records);
Node Extension(int type, Node target);

// ---- the table -------------------------------------------------------------------------------------
Node Lookup(int type, const std::vector<Node>& subtables);

struct CLangSys {
    std::string tag;  // "" for the script's default language system
    std::vector<int> features;
    int required = 0xFFFF;
};
struct CScript {
    std::string tag;
    std::vector<CLangSys> systems;
};
struct CFeature {
    std::string tag;
    std::vector<int> lookups;
};
struct CGsub {
    std::vector<CScript> scripts;
    std::vector<CFeature> features;
    std::vector<Node> lookups;
    std::uint32_t version = 0x00010000;
};
Bytes Build(const CGsub& gsub);
// One script DFLT whose default language system lists every feature, feature i naming lookup i.
Bytes BuildSimple(const std::vector<std::pair<std::string, Node>>& features);

} // namespace GsubTest
