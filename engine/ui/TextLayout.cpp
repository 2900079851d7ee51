/*
 * Breaks a label's text into measured, styled lines in stages. Lay reads the markup into runs, or
 * makes one plain run, and splits them at "\n" into hard lines. Without a wrap width each hard
 * line goes straight to Layouter::Finish, which measures it. With one, Layouter::Wrap cuts it into
 * pieces first, and text for which BidiReorder reports a direction is reordered before the
 * wrapping and again after it. Append joins neighbouring pieces of the same style along the way,
 * so cutting text up does not multiply the runs.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/text/BidiReorder.h"
#include "engine/text/Utf8.h"
#include "engine/ui/TextMeasurer.h"

namespace eng {
namespace {

// Takes the value with or without double quotes: "#FF8000" gives 1, about 0.5 and 0, with alpha 1
// as there is no fourth pair. Anything else gives nullopt, which makes ParseMarkup keep the tag as
// text.
std::optional<Color> HexColor(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
        return std::nullopt;
    auto channel = [&](size_t at) {
        // The digits were checked above, so stoi cannot throw here.
        return static_cast<float>(std::stoi(std::string(s.substr(at, 2)), nullptr, 16)) / 255.0f;
    };
    return Color{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
}

bool SameStyle(const TextRun& a, const TextRun& b) { return a.bold == b.bold && a.color == b.color; }

// Appends text in the style of like, joining the last run when it has that style.
void Append(std::vector<TextRun>& runs, const TextRun& like, std::string_view text) {
    if (text.empty()) return;
    if (runs.empty() || !SameStyle(runs.back(), like)) {
        // Copies the style only; the text is cleared and filled below, and Finish sets the size.
        runs.push_back(like);
        runs.back().text.clear();
    }
    runs.back().text += text;
}

// Bytes in the UTF-8 letter that starts at at: continuation bytes have the form 10xxxxxx, so a
// two-byte "é" gives 2. The result is at least 1, which keeps the callers' loops advancing.
size_t CodePointLength(std::string_view s, size_t at) {
    size_t n = 1;
    while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// A word or a stretch of spaces, in as many styles as it crosses.
struct Token {
    bool space = false;
    std::vector<TextRun> parts;
};

// Tokens run across style changes: "ab<b>cd</b> e" gives the word "abcd" in two parts, a space and
// "e". Wrap therefore never takes a change of style for a place to break. Only ' ' counts as
// space.
std::vector<Token> Tokens(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (const TextRun& run : runs)
        for (size_t at = 0; at < run.text.size();) {
            const size_t n = CodePointLength(run.text, at);
            const bool space = run.text[at] == ' ';
            if (tokens.empty() || tokens.back().space != space) tokens.push_back({space, {}});
            Append(tokens.back().parts, run, std::string_view(run.text).substr(at, n));
            at += n;
        }
    return tokens;
}

std::string Joined(const std::vector<TextRun>& runs) {
    std::string text;
    for (const TextRun& run : runs) text += run.text;
    return text;
}

// The runs' letters reordered, each keeping the style of the run it came from.
std::vector<TextRun> Reordered(const std::vector<TextRun>& runs, BidiReorder::Direction direction) {
    std::u32string text;
    // For each code point of text, the index of its run, so a letter can find its style again
    // after the move.
    std::vector<size_t> runOf;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::u32string letters = Utf8::Decode(runs[r].text);
        text += letters;
        runOf.insert(runOf.end(), letters.size(), r);
    }
    std::vector<size_t> from;
    const std::u32string moved = BidiReorder::Reorder(text, direction, &from);
    std::vector<TextRun> out;
    // from[i] is where letter i stood before the reordering. Letters are added one by one, and
    // Append joins those that stay beside others of their style.
    for (size_t i = 0; i < moved.size(); ++i) Append(out, runs[runOf[from[i]]], Utf8::Encode(moved.substr(i, 1)));
    return out;
}

class Layouter {
public:
    Layouter(const TextLayout::Options& o, TextMeasurer& m) : _o(o), _m(m) {}

    float Width(const std::vector<TextRun>& runs) const {
        float w = 0;
        // Each run is measured by itself, since bold changes the width.
        for (const TextRun& r : runs) w += _m.MeasureLine(r.text, _o.font, _o.pixelSize, r.bold).x;
        return w;
    }

    TextLine Finish(std::vector<TextRun> runs) const {
        TextLine line;
        for (TextRun& r : runs) {
            r.size = _m.MeasureLine(r.text, _o.font, _o.pixelSize, r.bold);
            line.width += r.size.x;
            line.height = std::max(line.height, r.size.y);
        }
        // An empty line has no run to take a height from, so it gets the font's regular height and
        // a blank line still takes up room.
        if (runs.empty()) line.height = _m.MeasureLine("", _o.font, _o.pixelSize, false).y;
        line.runs = std::move(runs);
        return line;
    }

    // Greedy: as many words as fit, breaking at spaces, which the break swallows.
    std::vector<std::vector<TextRun>> Wrap(const std::vector<TextRun>& hardLine, float width) const {
        std::vector<std::vector<TextRun>> out;
        // pending holds the spaces since the last word until it is known whether the next word
        // stays on this line.
        std::vector<TextRun> line, pending;
        bool hasWord = false;
        float lineWidth = 0;
        for (const Token& token : Tokens(hardLine)) {
            if (token.space) {
                // Spaces before the first word stay in the line as an indent; later ones wait in
                // pending.
                for (const TextRun& part : token.parts) Append(hasWord ? pending : line, part, part.text);
                continue;
            }
            const float w = Width(token.parts), spaces = Width(pending);
            // With width 100, a 60 wide word, a 10 wide space and a 40 wide word make 110, so the
            // second word starts a new line and the space is dropped. Without hasWord an overlong
            // first word would push out a line with no word in it.
            if (hasWord && lineWidth + spaces + w > width) {
                out.push_back(std::move(line));
                // A moved-from vector has no specified content, so it is cleared before reuse.
                line.clear();
                lineWidth = 0;
                hasWord = false;
            } else {
                for (const TextRun& part : pending) Append(line, part, part.text);
                lineWidth += spaces;
            }
            pending.clear();
            if (lineWidth + w <= width) {
                for (const TextRun& part : token.parts) Append(line, part, part.text);
                lineWidth += w;
            } else {
                // Reached only when the word does not fit even as the first of its line; later
                // words go on after its last piece.
                lineWidth = BreakLetters(token.parts, width, line, out);
            }
            hasWord = true;
        }
        // Spaces still pending at the end are dropped. An empty hard line also comes through here
        // and yields one empty line.
        out.push_back(std::move(line));
        return out;
    }

private:
    // A word too wide for a line of its own, broken wherever the width runs out; the last piece
    // stays in line and its width is returned.
    float BreakLetters(const std::vector<TextRun>& parts, float width, std::vector<TextRun>& line,
                       std::vector<std::vector<TextRun>>& out) const {
        for (const TextRun& part : parts)
            for (size_t at = 0; at < part.text.size();) {
                const size_t n = CodePointLength(part.text, at);
                // The whole line is measured again with the letter added, as the width of a run
                // need not be the sum of its letters' widths.
                std::vector<TextRun> tried = line;
                Append(tried, part, std::string_view(part.text).substr(at, n));
                // A line takes at least one letter, even one wider than width, so no empty lines
                // are pushed. With letters 10 wide and width 25, "abcde" becomes "ab", "cd" and
                // "e", and 10 is returned.
                if (!line.empty() && Width(tried) > width) {
                    out.push_back(std::move(line));
                    line.clear();
                    Append(line, part, std::string_view(part.text).substr(at, n));
                } else {
                    line = std::move(tried);
                }
                at += n;
            }
        return Width(line);
    }

    // Both are held by reference and must outlive the Layouter, which Lay keeps as a local.
    const TextLayout::Options& _o;
    TextMeasurer& _m;
};

}  // namespace

std::vector<TextRun> TextLayout::ParseMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    // A depth, not a flag: in "<b><b>x</b>y</b>" the y is still bold. Colours are a stack for the
    // same reason, and the two need not close in order.
    int bold = 0;
    std::vector<Color> colors;
    auto style = [&] {
        TextRun r;
        r.bold = bold > 0;
        if (!colors.empty()) r.color = colors.back();
        return r;
    };
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '<') {
            const size_t close = text.find('>', at);
            // A "<" with no ">" after it gives an empty tag, which no branch below accepts, so
            // close is valid whenever taken is true.
            const std::string_view tag = close == std::string_view::npos ? "" : text.substr(at + 1, close - at - 1);
            bool taken = true;
            if (tag == "b") ++bold;
            else if (tag == "/b" && bold > 0) --bold;
            else if (tag == "/color" && !colors.empty()) colors.pop_back();
            else if (auto c = tag.starts_with("color=") ? HexColor(tag.substr(6)) : std::nullopt) colors.push_back(*c);
            else taken = false;
            if (taken) {
                at = close + 1;
                continue;
            }
        }
        // The search starts after at, so a "<" that opened no valid tag is copied as text and the
        // loop moves on.
        const size_t next = std::min(text.find('<', at + 1), text.size());
        Append(runs, style(), text.substr(at, next - at));
        at = next;
    }
    return runs;
}

std::string TextLayout::Plain(std::string_view text) {
    std::string plain;
    // Only accepted tags go: "<b>a</b> <i>c</i>" becomes "a <i>c</i>".
    for (const TextRun& run : ParseMarkup(text)) plain += run.text;
    return plain;
}

std::vector<TextLine> TextLayout::Lay(std::string_view text, const Options& options, TextMeasurer& measurer) {
    std::vector<TextRun> runs;
    if (options.richText) runs = ParseMarkup(text);
    else if (!text.empty())
        runs.push_back(TextRun{.text = std::string(text), .bold = false, .color = std::nullopt, .size = {}});
    // Hard lines first: every "\n" ends one, inside a run or not.
    std::vector<std::vector<TextRun>> hardLines(1);
    for (const TextRun& run : runs) {
        std::string_view rest = run.text;
        // The "\n" itself is dropped. "a\n" gives two hard lines, the second empty, and an empty
        // text gives one.
        for (size_t nl; (nl = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(nl + 1)) {
            Append(hardLines.back(), run, rest.substr(0, nl));
            hardLines.emplace_back();
        }
        Append(hardLines.back(), run, rest);
    }
    Layouter layouter(options, measurer);
    std::vector<TextLine> lines;
    for (auto& hard : hardLines) {
        if (!options.wrapWidth) {
            lines.push_back(layouter.Finish(std::move(hard)));
            continue;
        }
        // Broken where it is read, drawn in display order.
        const auto direction = BidiReorder::DirectionOf(Utf8::Decode(Joined(hard)));
        // In display order a right-to-left sentence begins at the right, so wrapping it as it
        // comes would put its end on the first line. Each piece is turned back by itself, which
        // keeps the lines in reading order.
        if (direction) hard = Reordered(hard, *direction);
        for (auto& piece : layouter.Wrap(hard, *options.wrapWidth))
            lines.push_back(layouter.Finish(direction ? Reordered(piece, *direction) : std::move(piece)));
    }
    return lines;
}

}  // namespace eng
