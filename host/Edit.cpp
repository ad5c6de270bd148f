/*
 * Replays a text script of editing steps on a loaded document, then saves the document and prints
 * where the selection ended. Edit reads the script, loads the document, builds a page chain on its
 * layout and hands each line to CReplay::Step, which picks a handler by the line's first word.
 * Most handlers turn their words into a command and pass it to Run, so that one command manager
 * holds the history that undo, redo and repeat draw on. Bad arguments and refused commands are
 * thrown as CStepError; Edit reports them with their line number, counts them and goes on with the
 * next line. The pages are composed again after each step, whether it succeeded or not.
 */
#include "Edit.h"

#include "Document.h"
#include "HostAutoCorrect.h"
#include "Render.h"
#include "render/PageChain.h"

#include "base/Keys.h"
#include "editing/CmdApplyGlyphDelta.h"
#include "editing/CmdApplyParaDelta.h"
#include "editing/CmdAutoFit.h"
#include "editing/CmdChangeCase.h"
#include "editing/CmdCharCode.h"
#include "editing/CmdCopy.h"
#include "editing/CmdExportFile.h"
#include "editing/CmdImportFile.h"
#include "editing/CmdIndentMore.h"
#include "editing/CmdInsertGlyphs.h"
#include "editing/CmdInsertIndex.h"
#include "editing/CmdInsertToc.h"
#include "editing/CmdMoveText.h"
#include "editing/CmdPaste.h"
#include "editing/CmdScaleText.h"
#include "editing/CmdSelect.h"
#include "editing/CmdSetStyle.h"
#include "editing/CommandManager.h"
#include "editing/ControllerKey.h"
#include "attributes/Delta.h"
#include "attributes/StyleSheet.h"
#include "formats/ExportFormat.h"
#include "formats/Exporter.h"
#include "layout/Layout.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/GlyphSymbol.h"
#include "model/Factory.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "win/Arithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Host {

using namespace Vantri;

// This text is kept by hand beside the code: a new verb belongs here as well as in Step or
// Formatting, and a new key here as well as in c_keys.
const char* const c_editScriptSyntax = R"(The script: one step a line; blank lines and lines that start with # are skipped.
  type TEXT             types TEXT, one character at a time; \n is Enter (a paragraph end),
                        \t a tab, \s a blank (for one at the end of a line), \\ a backslash
  key [ctrl+][shift+]NAME [COUNT]
                        presses the key with its repeat count (default 1); NAME is one of
                        backspace delete left right up down home end insert pageup pagedown
                        enter tab escape
  undo [N], redo [N]    undoes or redoes the last N steps (default 1)
  repeat                runs the last command again on the selection
  select all            selects the whole text
  select FROM TO        puts the anchor at FROM and the caret at TO, in glyphs from the start of
                        the text, each paragraph end counting one (as a pointer would)
  move TO               moves the selected text to TO (counted before the move)
  case MODE             changes the selection's case: upper lower toggle title sentence
  code                  turns the code before the caret ("U+00E9") into its character, or the
                        character into its code
  symbol HEX [FONT]     inserts the character of the hexadecimal code as a symbol in FONT
                        (default Symbol)
  bold, italic          makes the selection bold or italic
  size POINTS           sets the selection's size
  scale FACTOR [VERTICAL]
                        scales all the text of the selected objects, with their notes, by FACTOR
                        (a decimal above 0, 0.5 halves); with VERTICAL, FACTOR is the horizontal
                        factor alone and VERTICAL scales heights, leading and spacing
  autofit [best]        scales the text of the selected objects until it fills the pages it has:
                        point sizes, then leading, then paragraph spacing; with best, by the
                        one factor the layout's own best fit finds
  style NAME            gives the selected paragraphs the paragraph style NAME (which may hold
                        blanks); the document must define it
  define NAME           defines or redefines the paragraph style NAME from the formatting at the
                        selection, based on the style in use there
  align MODE            aligns the selected paragraphs: left center right justify
  indent [-]STEPS       moves the selected paragraphs' left indent by so many tab positions
  copy, paste           copies the selection and pastes it, through this run's clipboard
  import FILE           inserts a document at the selection
  export FILE           writes the selection to FILE, in the format its extension names
  index                 inserts the index of the text's index entries, with their pages
  contents              inserts the table of contents of the headings of levels 1 to 3 ("Heading 1"
                        or "heading 1" and so on), with their pages
The caret starts at the start of the text. Typing and keys go through the engine's keyboard
controller, and the commands it answers through one command manager, so consecutive typing undoes
as one step. Afterwards the document is written to OUT and "selection ANCHOR CARET" is printed in
the same counting. A step that fails says why and the replay goes on; the exit status is then 1.
With --autocorrect, every character and key goes through the autocorrect engine first, with the
English defaults the installation keeps in vantri/autocorrect under its data folder (or under
$XDG_DATA_DIRS); a text without a language becomes English (United States). A correction is a
step of its own: one undo takes it back and leaves the typed text.
)";

namespace {

// Bounds on the script, which is outside input.
constexpr std::size_t c_maxScriptBytes = 1 << 20;
// Applies to each number read through ParseCount: repeat counts, undo counts, point sizes, indent
// steps and text offsets.
constexpr unsigned c_maxCount = 10000;

// The keys a script names: the virtual key, and the character that pressing it also sends (0 for
// none), as the keyboard sends a key-down and then a character.
struct NamedKey {
    const char* name;
    unsigned vk;
    unsigned character;
};
constexpr NamedKey c_keys[] = {
    {"backspace", VK_BACK, 8}, {"tab", VK_TAB, 9},        {"enter", VK_RETURN, 13}, {"escape", VK_ESCAPE, 27},
    {"pageup", VK_PRIOR, 0},   {"pagedown", VK_NEXT, 0},  {"end", VK_END, 0},       {"home", VK_HOME, 0},
    {"left", VK_LEFT, 0},      {"up", VK_UP, 0},          {"right", VK_RIGHT, 0},   {"down", VK_DOWN, 0},
    {"insert", VK_INSERT, 0},  {"delete", VK_DELETE, 0},
};

// What a failed step tells its user.
class CStepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first word and the rest after one blank.
std::pair<std::string, std::string> SplitWord(const std::string& text) {
    // Takes away one blank only, so the rest keeps its further blanks: "type  a" gives "type" and
    // " a", and the step types a blank and an "a". A line has to begin with its verb, as a leading
    // blank would give an empty first word.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

// Splits at runs of blanks and tabs and yields no empty words, so an empty or blank text gives an
// empty list; the handlers rely on that when they check the number of words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        const std::size_t end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? text.size() : end;
    }
    return words;
}

// The whole word must be digits. std::from_chars skips no blanks and takes no sign for an unsigned
// value, so "+3" and "-3" fail at once, "3x" leaves a rest, and a number too large for unsigned
// reports an error instead of wrapping round.
unsigned ParseCount(const std::string& word, unsigned least) {
    unsigned value = 0;
    const char* end = word.data() + word.size();
    const auto [at, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || at != end || value < least || value > c_maxCount)
        throw CStepError("\"" + word + "\" is not a count from " + std::to_string(least) + " to " +
                         std::to_string(c_maxCount));
    return value;
}

// The text with its escapes replaced.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps on to the character after the backslash, so the pair is consumed together: in
        // "\\\\n" the first two backslashes give one backslash, the next two another, and the "n"
        // stays a letter.
        if (++i == text.size())
            throw CStepError("a backslash ends the text");
        switch (text[i]) {
        // A carriage return and not a line feed, because that is the character the enter key sends
        // (13 in c_keys).
        case 'n': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '\\': out += '\\'; break;
        default: throw CStepError(std::string("unknown escape \\") + text[i]);
        }
    }
    return out;
}

// The text's characters as the keyboard sends them: a pair of surrogates as one character.
std::vector<unsigned> Characters(const std::string& utf8) {
    const CString text = CString::FromUtf8(utf8);
    std::vector<unsigned> characters;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned unit = text[i];
        // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. A surrogate without its partner goes through as a character of its own. The
        // test of i + 1 keeps the look ahead inside the text.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.GetLength() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            characters.push_back(0x10000 + ((unit - 0xD800) << 10) + (unsigned(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            characters.push_back(unit);
        }
    }
    return characters;
}

// The key points into the static table c_keys, so a KeyPress may be copied freely; ParseKey does
// not return one with a null key.
struct KeyPress {
    const NamedKey* key = nullptr;
    bool ctrl = false;
    bool shift = false;
};

KeyPress ParseKey(const std::string& word) {
    KeyPress press;
    std::size_t at = 0;
    // Peels off one modifier for each '+', in whatever order they stand; what follows the last '+'
    // is the key's name. "ctrl+shift+left" sets both flags and leaves "left". Modifiers and names
    // must be in lower case, as they are compared exactly.
    for (std::size_t plus; (plus = word.find('+', at)) != std::string::npos; at = plus + 1) {
        const std::string modifier = word.substr(at, plus - at);
        if (modifier == "ctrl")
            press.ctrl = true;
        else if (modifier == "shift")
            press.shift = true;
        else
            throw CStepError("unknown modifier \"" + modifier + "\"");
    }
    const std::string name = word.substr(at);
    for (const NamedKey& key : c_keys)
        if (name == key.name)
            press.key = &key;
    if (press.key == nullptr)
        throw CStepError("unknown key \"" + name + "\"");
    return press;
}

// Runs the steps of one script on one document. It holds references to the root, text, layout and
// page chain, so it must be destroyed before them; Edit sees to that with an inner block.
class CReplay {
public:
    CReplay(CRoot& root, CVantri& text, CLayout& layout, CPageChain& chain, bool autocorrect)
        : m_root(root), m_text(text), m_layout(layout), m_chain(chain),
          m_selection(root.GetFactory()->NewSelection(&layout)) {
        // The pages are composed before the first step, so that steps which depend on lines and
        // pages, such as moving the caret up or by a page, have a layout to work on.
        m_chain.ComposeAll();
        m_root.SetCurrentSelection(m_selection.get());
        // Made last, since it is handed the command manager and the selection. The pointer stays
        // null without the option, and each use below tests it.
        if (autocorrect)
            m_autoCorrect = Kernel::CPtr<CHostAutoCorrect>(new CHostAutoCorrect(m_commands, m_selection.get()));
    }
    CReplay(const CReplay&) = delete;
    CReplay& operator=(const CReplay&) = delete;
    // The history goes first, while the selection and the text still exist. The root was given a
    // bare pointer to the selection, which is taken back before m_selection frees the object.
    ~CReplay() {
        m_commands.Clear();
        m_root.SetCurrentSelection(nullptr);
    }

    // Composes the pages again however the step ends.
    void Step(const std::string& line) {
        struct CComposeAfter {
            CPageChain& chain;
            ~CComposeAfter() { chain.ComposeAll(); }
        } const composeAfter{m_chain};
        // Type and Style get the rest of the line as it stands, because blanks matter in typed
        // text and style names; the other handlers get it split into words. Formatting comes last,
        // as its false return is what marks a verb as unknown.
        const auto [verb, rest] = SplitWord(line);
        if (verb == "type")
            Type(rest);
        else if (verb == "key")
            Key(Words(rest));
        else if (verb == "undo" || verb == "redo")
            UndoRedo(verb == "undo", Words(rest));
        else if (verb == "repeat")
            Repeat(Words(rest));
        else if (verb == "select")
            Select(Words(rest));
        else if (verb == "style" || verb == "define")
            Style(verb == "define", rest);
        else if (!Formatting(verb, Words(rest)))
            throw CStepError("unknown step \"" + verb + "\"");
    }

    // The inverse of At: the distance in glyphs from the start of the text, in the same counting
    // that the script uses for its offsets.
    int Offset(const CLogPos& position) const { return distance(m_text.gbegin(), position); }
    const CSelection& GetSelection() const { return *m_selection; }

private:
    void Type(const std::string& text) {
        // The whole text is unescaped before the first character is typed, so a wrong escape types
        // nothing. If a character is refused later on, those before it stay typed.
        const std::vector<unsigned> characters = Characters(Unescape(text));
        if (characters.empty())
            throw CStepError("type needs a text");
        for (const unsigned character : characters)
            TypeCharacter(character, 1, "the character gives no command");
    }

    // The host's order: the engine may consume the character; the controller types it; the engine
    // corrects after it.
    void TypeCharacter(unsigned character, unsigned count, const char* none) {
        // True means that the engine has dealt with the character itself; then neither the
        // controller nor the correction after it may see it, or it would be handled twice.
        if (m_autoCorrect != nullptr && m_autoCorrect->PreOnChar(character, count, 0))
            return;
        // Run throws when the controller gives no command or the command cannot run, so the
        // correction below follows only a character that was really typed.
        Run(m_root.GetControllerKey()->OnChar(character, count, 0), none);
        if (m_autoCorrect != nullptr)
            m_autoCorrect->OnChar(character, count, 0);
    }

    void Key(const std::vector<std::string>& words) {
        if (words.empty() || words.size() > 2)
            throw CStepError("key needs a key and at most a count");
        const KeyPress press = ParseKey(words[0]);
        const unsigned count = words.size() > 1 ? ParseCount(words[1], 1) : 1;
        std::vector<int> down;
        if (press.ctrl)
            down.push_back(VK_CONTROL);
        if (press.shift)
            down.push_back(VK_SHIFT);
        // Holds the modifiers down until the function returns. It has to stand before the calls
        // that handle the key, which are passed only the key code and the count.
        const CScopedKeyState keys(down);
        // A key the engine consumes is handled: the controller never sees it.
        if (m_autoCorrect != nullptr && m_autoCorrect->PreOnKeyDown(press.key->vk, count, 0))
            return;
        CControllerKey* controller = m_root.GetControllerKey();
        CCmd* command = controller->OnKeyDown(press.key->vk, count, 0);
        // Some keys act through their key-down and others through the character that follows. If
        // the key-down gives no command, the character is sent: "enter" then goes on as 13. A key
        // without a character, such as "left", falls through to Run, which reports the null
        // command. The character is not sent after a key-down that gave a command, so one press
        // does not act twice.
        if (command == nullptr && press.key->character != 0) {
            TypeCharacter(press.key->character, count, "the key gives no command");
            return;
        }
        Run(command, "the key gives no command");
    }

    void UndoRedo(bool undo, const std::vector<std::string>& words) {
        if (words.size() > 1)
            throw CStepError("undo and redo take at most a count");
        const unsigned count = words.empty() ? 1 : ParseCount(words[0], 1);
        // Steps already taken stay taken when the history runs out: "undo 5" with three steps in
        // it undoes the three and then fails at the fourth.
        for (unsigned i = 0; i < count; ++i) {
            if (!(undo ? m_commands.Undo() : m_commands.Redo()))
                throw CStepError(undo ? "nothing to undo" : "nothing to redo");
        }
    }

    void Repeat(const std::vector<std::string>& words) {
        if (!words.empty())
            throw CStepError("repeat takes nothing");
        // The manager is given the selection as it is now, so the last command works on what is
        // selected at this point and not where it first ran.
        if (!m_commands.Repeat(m_selection.get()))
            throw CStepError("nothing to repeat");
    }

    void Select(const std::vector<std::string>& words) {
        if (words.size() == 1 && words[0] == "all") {
            Run(new CCmdSelectAll(), "");
            return;
        }
        if (words.size() != 2)
            throw CStepError("select needs \"all\" or two offsets");
        // Both offsets are checked before the selection changes, so a bad second one leaves the
        // old selection in place. The order matters: the first becomes the anchor and the second
        // the caret, even if it lies before the anchor.
        const CLogPos anchor = At(words[0]), caret = At(words[1]);
        m_selection->SetRange(anchor, caret, &m_layout);
    }

    // The name is the rest of the line: style names hold blanks.
    void Style(bool define, const std::string& rest) {
        const std::vector<std::string> words = Words(rest);
        if (words.empty())
            throw CStepError(std::string(define ? "define" : "style") + " needs a style name");
        // Joins the words again with one blank each, so "Body   Text" names the style "Body Text",
        // and blanks at the ends of the line do not count.
        std::string joined = words[0];
        for (std::size_t i = 1; i < words.size(); ++i)
            joined += " " + words[i];
        const CString name = CString::FromUtf8(joined);
        // Leaves before the lookup below, because a style that is being defined need not exist
        // yet.
        if (define) {
            Run(new CCmdSetStyle(name, true, false), "");
            return;
        }
        // Looked up before the command is built, so that a misspelt name is a failed step and
        // changes no paragraph.
        if (m_root.GetStyleSheet()->Get(name, true) == nullptr)
            throw CStepError("no paragraph style \"" + joined + "\"");
        // The delta is a temporary that lives to the end of the full statement, so the bare
        // pointer stays valid while Run works. The same holds for the other deltas passed in this
        // way.
        Run(new CCmdApplyParaDelta(Delta(ParaString::Style, name).get()), "");
    }

    // The steps of the commands on selected text; false for a verb of none of them.
    bool Formatting(const std::string& verb, const std::vector<std::string>& words) {
        // Checks the number of words, both bounds included, and names the verb in the message.
        // Each branch calls it before it reads words[0], which would not exist in an empty list.
        const auto needs = [&](std::size_t least, std::size_t most, const char* what) {
            if (words.size() < least || words.size() > most)
                throw CStepError(verb + " needs " + what);
        };
        if (verb == "move") {
            needs(1, 1, "an offset");
            // The offset is resolved here, before the command takes the text out, so it counts the
            // text as it stands before the move.
            Run(new CCmdMoveText(At(words[0]), false), "");
        } else if (verb == "case") {
            needs(1, 1, "a mode");
            Run(new CCmdChangeCase(CaseOf(words[0])), "");
        } else if (verb == "code") {
            needs(0, 0, "nothing");
            Run(new CCmdCharCode(), "");
        } else if (verb == "symbol") {
            needs(1, 2, "a hexadecimal code and at most a font");
            // The smart pointer keeps the symbol alive until the branch ends, beyond the Run that
            // takes its bare pointer.
            const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(HexCode(words[0]), CString::FromUtf8(words.size() > 1 ? words[1] : "Symbol")));
            Run(new CCmdInsertGlyphs(symbol.get(), true), "");
        } else if (verb == "bold" || verb == "italic") {
            needs(0, 0, "nothing");
            Run(new CCmdApplyGlyphDelta(verb == "bold" ? Delta(GlyphInt::Weight, 700).get() : Delta(GlyphBool::IsItalic, true).get()), "");
        } else if (verb == "size") {
            needs(1, 1, "a size in points");
            const unsigned points = ParseCount(words[0], 1);
            const double perPoint = m_root.GetUnit().GetPerInch() / 72.0;
            // Turns points into the document's units, rounded to a whole one: at 1440 units an
            // inch a point is 20 units, and "size 12" sets a height of 240. The size itself comes
            // through ParseCount, so it is a whole number from 1 up.
            Run(new CCmdApplyGlyphDelta(Delta(GlyphInt::Height, RoundHalfUpToInt(points * perPoint)).get()), "");
        } else if (verb == "scale") {
            needs(1, 2, "a factor or a horizontal and a vertical factor");
            Run(words.size() == 1 ? new CCmdScaleText(Factor(words[0])) : new CCmdScaleText(Factor(words[0]), Factor(words[1])), "");
        } else if (verb == "autofit") {
            needs(0, 1, "nothing or \"best\"");
            if (!words.empty() && words[0] != "best")
                throw CStepError("autofit takes nothing or \"best\"");
            // Any word other than "best" was refused just above, so having a word at all means the
            // best fit.
            Run(new CCmdAutoFit(!words.empty()), "");
        } else if (verb == "align") {
            needs(1, 1, "a mode");
            Run(new CCmdApplyParaDelta(Delta(AlignOf(words[0])).get()), "");
        } else if (verb == "indent") {
            needs(0, 1, "at most a step count");
            Run(new CCmdIndentMore(CCmdIndentMore::LeftIndent, words.empty() ? 1 : Steps(words[0])), "");
        } else if (verb == "copy") {
            needs(0, 0, "nothing");
            Run(new CCmdCopy(m_root.GetExporter()), "");
        } else if (verb == "paste") {
            needs(0, 0, "nothing");
            Run(new CCmdPaste(), "");
        } else if (verb == "import") {
            // The file has to be a single word: a path with a blank in it counts as two words and
            // is refused. The same goes for "export".
            needs(1, 1, "a file");
            Run(new CCmdImportFile(CString::FromUtf8(words[0])), "");
        } else if (verb == "export") {
            needs(1, 1, "a file");
            // The format is passed by its position among the file formats, which FileFormatIndex
            // works out from the name; a name without a known extension throws before the command
            // is made.
            Run(new CCmdExportFile(m_root.GetExporter(), CString::FromUtf8(words[0]), FileFormatIndex(words[0]), true), "");
        } else if (verb == "index") {
            needs(0, 0, "nothing");
            Kernel::CPtr<CIndexAtts> index(new CIndexAtts());
            index->SetTitle(CGlyphString(u"Index"));
            Run(new CCmdInsertIndex(index.get(), nullptr), "");
        } else if (verb == "contents") {
            needs(0, 0, "nothing");
            Run(new CCmdInsertToc(Contents().get(), nullptr), "");
        } else {
            return false;
        }
        return true;
    }

    // Headings of three levels, either case, to the contents styles of their level, with pages
    // after a dotted leader.
    static Kernel::CPtr<CTocAtts> Contents() {
        // The map goes from the heading's style to the style of its entry and gets six items:
        // "Heading 2" and "heading 2", for one, both lead to "TOC 2". Both spellings are entered
        // so that the match does not depend on how the map compares names.
        TocAtts::CStyleMap map;
        for (int level = 1; level <= 3; ++level) {
            const CString entry = CString::FromUtf8("TOC " + std::to_string(level));
            map[CString::FromUtf8("Heading " + std::to_string(level))] = entry;
            map[CString::FromUtf8("heading " + std::to_string(level))] = entry;
        }
        Kernel::CPtr<CTocAtts> contents(new CTocAtts());
        contents->SetStyleMap(map);
        contents->SetTitle(CGlyphString(u"Contents"));
        contents->SetIsDisplayPageNumbers(true);
        contents->SetLeader(TabLeader::Character, u'.');
        return contents;
    }

    // Modes are compared exactly, so "Upper" is refused. Falling out of the loop throws, which
    // leaves no default mode for a misspelt word to pass as.
    static ChangeCase::Type CaseOf(const std::string& word) {
        constexpr std::pair<const char*, ChangeCase::Type> c_modes[] = {
            {"upper", ChangeCase::Upper}, {"lower", ChangeCase::Lower}, {"toggle", ChangeCase::Toggle},
            {"title", ChangeCase::Title}, {"sentence", ChangeCase::Sentence}};
        for (const auto& [name, mode] : c_modes)
            if (word == name)
                return mode;
        throw CStepError("unknown case \"" + word + "\"");
    }

    // These names must stay in line with the help text above; as in CaseOf, a word outside the
    // table throws and does not fall back on an alignment.
    static Align::Type AlignOf(const std::string& word) {
        constexpr std::pair<const char*, Align::Type> c_modes[] = {
            {"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}, {"justify", Align::Justify}};
        for (const auto& [name, mode] : c_modes)
            if (word == name)
                return mode;
        throw CStepError("unknown alignment \"" + word + "\"");
    }

    // Digits only, without a prefix: "41" gives U+0041, while "0x41" is read as 0 up to the "x"
    // and refused for the rest it leaves. The upper bound is what one 16-bit unit holds, so the
    // cast at the end cuts nothing off; zero is no character to insert.
    static WCHAR HexCode(const std::string& word) {
        unsigned code = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), code, 16);
        if (error != std::errc() || end != word.data() + word.size() || code == 0 || code > 0xFFFF)
            throw CStepError("\"" + word + "\" is no hexadecimal code from 1 to FFFF");
        return WCHAR(code);
    }

    // std::from_chars also reads "inf" and "nan", hence the test for a finite value. It takes a
    // point as the decimal sign whatever the locale, so a script means the same everywhere.
    static double Factor(const std::string& word) {
        double factor = 0.0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), factor);
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(factor) || factor <= 0.0)
            throw CStepError("\"" + word + "\" is no factor above 0");
        return factor;
    }

    // The sign is cut off first because ParseCount reads digits only: "-2" is parsed as 2 and
    // negated. Zero is refused with either sign, and so is "--2", whose second dash reaches
    // ParseCount.
    static int Steps(const std::string& word) {
        const bool back = !word.empty() && word[0] == '-';
        const int steps = int(ParseCount(back ? word.substr(1) : word, 1));
        return back ? -steps : steps;
    }

    // The index among the exporter's file formats of the first whose extensions name the file's.
    int FileFormatIndex(const std::string& file) const {
        // The last dot counts only if no slash follows it; otherwise it belongs to a folder, as in
        // "v1.2/notes", which has no extension.
        const std::size_t dot = file.rfind('.');
        if (dot == std::string::npos || file.find('/', dot) != std::string::npos)
            throw CStepError("\"" + file + "\" has no extension to name its format");
        // Built piece by piece: a string addition here trips a false restrict warning at -O3.
        std::string extension(1, '*');
        // Appends from the dot to the end, so "out.rtf" gives the pattern "*.rtf", the form in
        // which the formats list their extensions.
        extension.append(file, dot);
        const CString pattern = CString::FromUtf8(extension);
        int index = 0;
        for (const Kernel::CPtr<CExportFormat>& format : *m_root.GetExporter()) {
            // Formats that are not for files are passed over without raising the index, because
            // the index counts file formats alone. Counting them would make the export command
            // pick another format.
            if (!format->IsFile())
                continue;
            CString extensions = format->GetFileExtensions();
            CString wanted = pattern;
            if (extensions.MakeLower().Find(wanted.MakeLower().GetString()) >= 0)
                return index;
            ++index;
        }
        throw CStepError("no format writes \"" + file.substr(dot) + "\"");
    }

    // The offset equal to the length is allowed and means the end of the text, where a caret may
    // stand: in a text of 10 glyphs, 0 to 10 are valid. The length is taken anew on each call,
    // since the steps change it.
    CLogPos At(const std::string& word) const {
        const int length = Offset(m_text.gend());
        const unsigned offset = ParseCount(word, 0);
        if (offset > unsigned(length))
            throw CStepError("offset " + word + " is beyond the text (" + std::to_string(length) + ")");
        return m_text.gpos(int(offset));
    }

    // The one way from a step to the command manager. A null command comes from the keyboard
    // controller when a key or character means nothing to it, and `none` is the message for that;
    // callers that build the command with new pass an empty text, as their pointer is not null.
    void Run(CCmd* command, const char* none) {
        if (command == nullptr)
            throw CStepError(none);
        if (!m_commands.Run(command, m_selection.get()))
            throw CStepError("the command cannot run on the selection");
    }

    CRoot& m_root;
    CVantri& m_text;
    CLayout& m_layout;
    CPageChain& m_chain;
    // Declared before the manager, so that it is destroyed after it.
    std::unique_ptr<CSelection> m_selection;
    CCommandManager m_commands;
    // After the manager and the selection, so that it goes first.
    Kernel::CPtr<CHostAutoCorrect> m_autoCorrect;
};

std::vector<std::string> ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CUserError(path + ": cannot be read");
    std::string text;
    // One byte more than is allowed, so that a script over the limit shows itself by filling the
    // extra byte, without asking for the file's size. The text is then cut to what was really
    // read.
    text.resize(c_maxScriptBytes + 1);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (text.size() > c_maxScriptBytes)
        throw CUserError(path + ": a script holds at most " + std::to_string(c_maxScriptBytes) + " bytes");
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Blank lines are kept in the list, because the position of a line in it gives the line number
    // in error messages. A line feed at the end of the file adds no further empty line.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // Lets scripts with CR LF line ends work; the carriage return would otherwise become part
        // of the last word or of the typed text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// Blanks before a '#' are allowed. A '#' further on in the line is no comment but part of the
// step, so that it can be typed.
bool IsSkipped(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos || line[start] == '#';
}


} // namespace

// Returns the number of failed steps, so 0 means that all of them ran. A script that cannot be
// read, or a document that cannot be loaded or saved, leaves as an exception instead. The script
// is read first, so a bad one fails before the document is opened.
int Edit(const CEditRequest& request) {
    const std::vector<std::string> script = ReadScript(request.script);
    // The chain's frame outlives the document's columns that refer to it.
    std::optional<CPageChain> chain;
    CDocument document;
    document.Load(request.in, request.from);
    CLayout* layout = document.GetText().GetFirstLayout();
    // Built only now because it needs the loaded document's layout and units; the optional lets it
    // be declared ahead of the document all the same, and so be destroyed after it.
    chain.emplace(layout, PageSetupOf(CRenderRequest(), document.GetRoot().GetUnit()), c_maxPages);
    int failed = 0;
    int anchor = 0, caret = 0;
    {
        // Done before the replay exists, so the defaults are in the root when the autocorrect
        // engine is made. Missing defaults give a warning alone: the script still runs and the
        // result does not count a failure.
        if (request.autocorrect && !CHostAutoCorrect::InstallDefaults(document.GetRoot()))
            std::fprintf(stderr, "vantri: the autocorrect defaults were not found; no text is replaced\n");
        CReplay replay(document.GetRoot(), document.GetText(), *layout, *chain, request.autocorrect);
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (IsSkipped(script[i]))
                continue;
            // The try stands inside the loop, so a failure ends its own step and no more. The line
            // is reported counting from 1, while the index starts at 0.
            try {
                replay.Step(script[i]);
            } catch (const std::exception& e) {
                ++failed;
                std::fprintf(stderr, "vantri: %s:%zu: %s\n", request.script.c_str(), i + 1, e.what());
            }
        }
        // Read inside the block, because the replay owns the selection and takes it along when the
        // block ends.
        anchor = replay.Offset(replay.GetSelection().GetAnchor());
        caret = replay.Offset(replay.GetSelection().GetCaret());
    }
    // Saved after the replay is gone, with its history cleared and its selection withdrawn from
    // the root, and also when some steps failed. The selection is printed only if the save did not
    // throw.
    document.Save(request.out, request.to);
    std::printf("selection %d %d\n", anchor, caret);
    return failed;
}

} // namespace Host
