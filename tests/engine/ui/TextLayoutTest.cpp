/*
 * Checks how text is parsed into styled runs, broken into lines and measured. Most tests call
 * TextLayout directly with TextMeasurer::Current(), whose fixed letter width makes each expected
 * break plain arithmetic; the last one goes through a Text component on a canvas. Wrapped reduces
 * the lines to strings where only the breaks matter, and Styled builds the expected runs where
 * bold and colour matter too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/text/ArabicShaper.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"

using namespace eng;

namespace {

// The stand-in measurer at size 10: 5 pixels per code point, 10 high.
std::vector<std::string> Wrapped(const std::string& text, float width, bool rich = false) {
    std::vector<std::string> out;
    const TextLayout::Options options{.font = "", .pixelSize = 10, .richText = rich, .wrapWidth = width};
    for (const TextLine& line : TextLayout::Lay(text, options, TextMeasurer::Current())) {
        std::string joined;
        // Joining the runs drops their styles, so a line compares the same however many runs it
        // was split into.
        for (const TextRun& run : line.runs) joined += run.text;
        out.push_back(joined);
    }
    return out;
}

using Lines = std::vector<std::string>;

// At 5 pixels a letter, "one two" needs 35, so it holds at 35 and breaks at 34. A box of 20 takes
// four letters, which cuts "abcdefghij" into 4, 4 and 2, and in "to abcdefghij" the long word
// starts on a line of its own. Spaces go at a break but stay at the start of the text. An empty
// text, or an empty line between two line breaks, still gives a line.
TEST(TextLayoutTest, WrapsAtSpacesAndBreaksWordsWiderThanTheBox) {
    struct Case {
        const char* text;
        float width;
        Lines lines;
    };
    const std::vector<Case> cases{
        {"one two three", 40, {"one two", "three"}},
        {"one two three", 35, {"one two", "three"}},  // exactly full
        {"one two three", 34, {"one", "two", "three"}},
        {"aaaa    bbbb", 20, {"aaaa", "bbbb"}},  // the spaces at a break go
        {"  indented line", 100, {"  indented line"}},
        {"abcdefghij", 20, {"abcd", "efgh", "ij"}},
        {"to abcdefghij", 20, {"to", "abcd", "efgh", "ij"}},
        {"给我们五星好评", 15, {"给我们", "五星好", "评"}},  // no spaces: between letters
        {"a\n\nb c", 100, {"a", "", "b c"}},
        {"", 10, {""}},
        {"x", 0, {"x"}},  // every line holds at least one letter
    };
    for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST(TextLayoutTest, LinesCarryTheirMeasuredSize) {
    const TextLayout::Options options{.font = "", .pixelSize = 10, .richText = false, .wrapWidth = 40};
    const auto lines = TextLayout::Lay("one two three", options, TextMeasurer::Current());
    ASSERT_EQ(lines.size(), 2u);
    // Seven letters make 35; the space at the break is not counted in either line.
    EXPECT_FLOAT_EQ(lines[0].width, 35);
    EXPECT_FLOAT_EQ(lines[1].width, 25);
    EXPECT_FLOAT_EQ(lines[0].height, 10);
    // Having no wrap width is different from a width of 0: it turns wrapping off, where 0 would
    // put each letter on its own line.
    const TextLayout::Options unwrapped{.font = "", .pixelSize = 10, .richText = false, .wrapWidth = std::nullopt};
    EXPECT_EQ(TextLayout::Lay("one two three", unwrapped, TextMeasurer::Current()).size(), 1u);
}

// Builds an expected run. Its size stays at the default, as the markup in these tests sets bold
// and colour alone.
TextRun Styled(const char* text, bool bold = false, std::optional<Color> color = std::nullopt) {
    return TextRun{.text = text, .bold = bold, .color = color, .size = {}};
}

TEST(TextLayoutTest, MarkupBecomesRunsAndWhatIsNoTagStaysText) {
    // Two hex digits after the colour are its alpha, so 80 gives 128 / 255; with six digits alpha
    // is 1.
    const Color red{1, 0, 0, 1}, halfGreen{0, 1, 0, 128 / 255.0f}, blue{0, 0, 1, 1};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // An inner tag adds to the outer style, so "b" is both bold and blue, and an unclosed tag
    // lasts to the end of the text. A tag that is not understood, or a closing tag with nothing
    // open, stays in the text and does not split the run around it.
    const std::vector<Case> cases{
        {"Tap <b>five stars</b> now", {Styled("Tap "), Styled("five stars", true), Styled(" now")}},
        {"<color=#ff0000>red</color> and <color=\"#00ff0080\">half</color>",
         {Styled("red", false, red), Styled(" and "), Styled("half", false, halfGreen)}},
        {"<b>a<color=#0000FF>b</color></b>c", {Styled("a", true), Styled("b", true, blue), Styled("c")}},
        {"<b>open to the end", {Styled("open to the end", true)}},
        {"<i>x</i>", {Styled("<i>x</i>")}},
        {"<color=red>x</color>", {Styled("<color=red>x</color>")}},  // no colour name, so nothing to close either
        {"a < b > c", {Styled("a < b > c")}},
        {"</b>x<", {Styled("</b>x<")}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::ParseMarkup(c.text), c.runs) << c.text;
    EXPECT_EQ(TextLayout::Plain("Tap <b>five</b> <color=#ffffff>stars</color>"), "Tap five stars");
}

TEST(TextLayoutTest, MarkupIsReadOnlyForRichTextAndKeepsItsStyleAcrossBreaks) {
    EXPECT_EQ(Wrapped("<b>x</b>", 100), (Lines{"<b>x</b>"}));
    const TextLayout::Options options{.font = "", .pixelSize = 10, .richText = true, .wrapWidth = 40};
    // If the tags were measured, "<b>one two" would be 50 wide and break too early for the box of
    // 40. Without them "one two" is 35 and " three" no longer fits; the line break in the text
    // then starts the third line.
    const auto lines =
        TextLayout::Lay("<b>one two</b> three\n<color=#ffffff>four</color>", options, TextMeasurer::Current());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].runs, (std::vector<TextRun>{Styled("one two", true)}));
    EXPECT_EQ(lines[1].runs, (std::vector<TextRun>{Styled("three")}));
    EXPECT_EQ(lines[2].runs, (std::vector<TextRun>{Styled("four", false, Color{1, 1, 1, 1})}));
    EXPECT_FLOAT_EQ(lines[0].width, 35) << "the markup takes no room";
}

// Arabic texts come shaped for display, so their first words are drawn rightmost. Broken into
// lines, the first words read must still open the first line, and each line shows in display order.
TEST(TextLayoutTest, RightToLeftTextWrapsInReadingOrder) {
    const std::string band = "\u0641\u0631\u0642\u0629", day = "\u0627\u0644\u0646\u0647\u0627\u0631";
    const std::string first = band + " " + day;                                                        // 11 letters
    const std::string second = "\u0627\u0644\u0641\u0631\u0642\u0629 \u062A\u0633\u062A\u0639\u062F";  // 12
    const std::string shaped = ArabicShaper::Shape(first + " " + second);
    // The first phrase is 11 letters, 55 wide, and the next word with its space would make it 90,
    // over the 70 allowed. The second phrase is 12 letters, 60 wide, and fits whole.
    EXPECT_EQ(Wrapped(shaped, 70), (Lines{ArabicShaper::Shape(first), ArabicShaper::Shape(second)}));
    EXPECT_EQ(Wrapped(shaped, 200), Lines{shaped}) << "a line that fits stays as shaped";
    const std::string withNumber = ArabicShaper::Shape(first + " " + second + " 45");
    // With " 45" the second phrase is 15 letters, exactly 75 wide. The number must stay with the
    // words it follows in reading order.
    EXPECT_EQ(Wrapped(withNumber, 75), (Lines{ArabicShaper::Shape(first), ArabicShaper::Shape(second + " 45")}));

    // Styles stay with their letters.
    const TextLayout::Options options{.font = "", .pixelSize = 10, .richText = true, .wrapWidth = 30};
    // In display order the bold word stands on the left, so it is read second. The two words and
    // the space need 55 and the box has 30, so the plain word, read first, takes the first line
    // and the bold one keeps its style on the second.
    const auto lines = TextLayout::Lay("<b>" + ArabicShaper::Shape(day) + "</b> " + ArabicShaper::Shape(band), options,
                                       TextMeasurer::Current());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].runs, (std::vector<TextRun>{Styled(ArabicShaper::Shape(band).c_str())}));
    EXPECT_EQ(lines[1].runs, (std::vector<TextRun>{Styled(ArabicShaper::Shape(day).c_str(), true)}));
}

// A wrapped label is as high as its lines at the width of its box; its preferred width stays
// the unwrapped one.
TEST(TextLayoutTest, AWrappedLabelGrowsDownwardInItsBox) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = GameObject::Create("label", canvas);
    auto& rt = o->rectTransform();
    // With both anchors at one point the box is as large as sizeDelta, which makes the wrap width
    // 40.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = {40, 10};
    auto* text = o->AddComponent<Text>();
    text->fontSize = 10;
    text->text = "one <b>two</b> three four";
    // Without its tags the text is 18 letters, 90 wide. Wrapped at 40 it becomes "one two",
    // "three" and "four", three lines of 10, hence the height of 30 further down.
    EXPECT_EQ(text->PreferredSize(), (Vec2{90, 10}));
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    EXPECT_EQ(text->PreferredSize(), (Vec2{90, 30}));
    text->richText = false;
    // Read as plain text, the seven characters of the two tags count as well: 18 + 7 = 25 letters.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 5 * 25);
}

}  // namespace
