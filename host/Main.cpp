// vantri: the engine on the command line. Converts documents between the formats the engine
// reads and writes, prints a document's text, describes its contents and styles, draws it
// composed into pages, and edits it as a user at the keyboard would.
#include "Document.h"
#include "Edit.h"
#include "Info.h"
#include "Render.h"

#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "model/Module.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace Host {
namespace {

// Load has to finish before Save starts, so an exception while reading goes straight to main and
// Save is not reached. An omitted --from or --to arrives as an empty string and is passed on as
// such.
void Convert(const std::string& in, const std::string& out, const std::string& from, const std::string& to) {
    CDocument document;
    document.Load(in, from);
    document.Save(out, to);
}

void PrintText(const std::string& in, const std::string& from) {
    CDocument document;
    document.Load(in, from);
    const std::string text = document.GetText().GetText().ToUtf8();
    // Written by length rather than as a C string, so a zero byte in the text does not cut the
    // output short.
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The empty test comes first because back() on an empty string is undefined. "abc" gains a
    // newline, "abc\n" stays as it is, and an empty document prints one bare newline.
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stdout);
}

void PrintInfo(const std::string& in, const std::string& from, bool json) {
    CDocument document;
    document.Load(in, from);
    const CDocumentInfo info = Describe(document.GetRoot());
    const std::string text = json ? ToJson(info) : ToText(info);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The styles as a tree under their base styles; a style whose base is missing stands at the top.
void PrintStyles(const std::string& in, const std::string& from) {
    CDocument document;
    document.Load(in, from);
    const Vantri::CStyleSheet& sheet = *document.GetRoot().GetStyleSheet();
    // Maps a base name to the styles directly on it, with the empty string as the key of the top
    // level. The pointers are borrowed from the sheet, so document has to stay alive until the
    // printing is done.
    std::map<std::string, std::vector<const Vantri::CStyle*>> children;
    for (const auto& style : sheet) {
        const Vantri::CString& base = style->GetBaseName();
        // A style that names itself as its base goes to the top as well; filed under its own name
        // it could not be reached from there. With "Body" based on nothing and "Quote" on "Body",
        // Body is filed under "" and Quote under "Body".
        const bool top = base.IsEmpty() || sheet.Get(base) == nullptr || base == style->GetName();
        children[top ? std::string() : base.ToUtf8()].push_back(style.get());
    }
    std::vector<std::string> visited;
    auto print = [&](auto& self, const std::string& parent, int depth) -> void {
        // Looking up a style on which nothing is based adds an empty list. Inserting into a
        // std::map keeps references to its other elements valid, so the outer loops carry on while
        // deeper calls add entries.
        for (const Vantri::CStyle* style : children[parent]) {
            const std::string name = style->GetName().ToUtf8();
            // Stored sheets can hold cycles: a style is printed once.
            if (std::find(visited.begin(), visited.end(), name) != visited.end())
                continue;
            visited.push_back(name);
            // The empty string padded to depth * 2 makes the indent: four spaces at depth 2, none
            // at depth 0.
            std::printf("%*s%s (%s)\n", depth * 2, "", name.c_str(), style->IsPara() ? "paragraph" : "character");
            self(self, name, depth + 1);
        }
    };
    print(print, std::string(), 0);
}

} // namespace
} // namespace Host

int main(int argc, char** argv) {
    Vantri::InitModule();
    CLI::App app("The Vantri rich-text engine on the command line.", "vantri");
    app.set_version_flag("--version", Vantri::GetDllVersionName());
    // Exactly one subcommand is required, which lets several of them share in and from: the one
    // that was parsed is the one that filled them.
    app.require_subcommand(1);

    // CLI11 keeps references to the variables bound below and fills them during the parse, so they
    // must outlive it.
    std::string in, out, from, to;
    CLI::App* convert = app.add_subcommand("convert", "Convert a document from one format to another.");
    convert->add_option("IN", in, "the document to read")->required();
    convert->add_option("OUT", out, "the document to write")->required();
    convert->add_option("--from", from, "the input format (an extension or a word of its description)");
    convert->add_option("--to", to, "the output format (default: from OUT's extension)");

    CLI::App* text = app.add_subcommand("text", "Print a document's text.");
    text->add_option("FILE", in, "the document")->required();
    text->add_option("--from", from, "the input format");

    bool json = false;
    CLI::App* info = app.add_subcommand("info", "Describe a document: its size, the styles and fonts it uses.");
    info->add_option("FILE", in, "the document")->required();
    info->add_option("--from", from, "the input format");
    info->add_flag("--json", json, "write JSON instead of text");

    CLI::App* styles = app.add_subcommand("styles", "Print a document's styles as a tree of base styles.");
    styles->add_option("FILE", in, "the document")->required();
    styles->add_option("--from", from, "the input format");

    Host::CRenderRequest render;
    std::vector<std::string> overlays;
    CLI::App* draw = app.add_subcommand("render", "Compose a document into pages of columns and draw them.");
    draw->add_option("IN", render.in, "the document")->required();
    draw->add_option("OUT", render.out, "the picture to write: .png or .svg")->required();
    draw->add_option("--from", render.from, "the input format");
    draw->add_option("--page-size", render.pageSize, "letter, legal, a4, a5 or WIDTHxHEIGHT in inches")
        ->capture_default_str();
    draw->add_option("--columns", render.columns, "columns on each page")->capture_default_str();
    draw->add_option("--pages", render.pages, "at most so many pages (0: all)")->capture_default_str();
    draw->add_option("--dpi", render.dpi, "pixels per inch of a PNG")->capture_default_str();
    draw->add_option("--overlay", overlays, "also draw: lines (line boxes), baselines, invalid (invalid areas)")
        ->check(CLI::IsMember({"lines", "baselines", "invalid"}));

    Host::CEditRequest edit;
    CLI::App* editor =
        app.add_subcommand("edit", "Replay an editing script on a document composed in pages, then write it.");
    editor->add_option("IN", edit.in, "the document to edit")->required();
    editor->add_option("OUT", edit.out, "the document to write")->required();
    editor->add_option("--script", edit.script, "the editing steps, one a line (see below)")->required();
    editor->add_option("--from", edit.from, "the input format");
    editor->add_option("--to", edit.to, "the output format (default: from OUT's extension)");
    editor->add_flag("--autocorrect", edit.autocorrect, "correct the typing as it is typed (see below)");
    editor->footer(Host::c_editScriptSyntax);

    // On a parse error, and for --help or --version, this macro returns from main with the code
    // CLI11 chooses, so nothing below runs.
    CLI11_PARSE(app, argc, argv);
    for (const std::string& overlay : overlays) {
        // Or-ing keeps what an earlier word switched on: with lines and then invalid, the second
        // turn leaves lineBoxes true.
        render.options.lineBoxes |= overlay == "lines";
        render.options.baselines |= overlay == "baselines";
        render.options.invalidAreas |= overlay == "invalid";
    }
    try {
        // A positive result of Edit gives exit status 1 with no message from here; other failures
        // arrive as exceptions.
        if (convert->parsed())
            Host::Convert(in, out, from, to);
        else if (text->parsed())
            Host::PrintText(in, from);
        else if (info->parsed())
            Host::PrintInfo(in, from, json);
        else if (styles->parsed())
            Host::PrintStyles(in, from);
        else if (draw->parsed())
            Host::Render(render);
        else if (editor->parsed() && Host::Edit(edit) > 0)
            return 1;
    } catch (const Host::CUserError& e) {
        // Messages go to stderr so that output piped from stdout stays free of them.
        std::fprintf(stderr, "vantri: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantri: %s\n", e.what());
        return 1;
    }
    return 0;
}
