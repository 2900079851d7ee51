/*
 * Turns the command line into an Options value and holds the help and version texts. Parse walks
 * the arguments through an ArgReader, which keeps its own errors until they are asked for after
 * the loop; a bad size or a clash of options fills the error directly. Paths are stored without a
 * look at the disk, and an option not given leaves its path or optional empty, which the rest of
 * the app takes as "use the default" or "not wanted".
 */
#include "app/vormel/Options.h"

#include "app/cli/ArgReader.h"
#include "engine/core/TextUtil.h"

namespace {

// "WxH", both sides whole numbers from 1 to 16384.
std::optional<eng::PixelSize> ParseSize(std::string_view text) {
    constexpr int kLargest = 16384;
    // Splits at the first lower-case 'x': in "1080x1920" it is at index 4, so the width is read
    // from the first four characters and the height from index 5 on. "1080X1920" has none and is
    // refused.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = eng::ParseWhole<int>(text.substr(0, x));
    const auto height = eng::ParseWhole<int>(text.substr(x + 1));
    // Both numbers are known to be there before they are dereferenced. The limits are inclusive,
    // so 1x1 and 16384x16384 pass while 0x1920 does not.
    if (!width || !height || *width < 1 || *height < 1 || *width > kLargest || *height > kLargest) return std::nullopt;
    return eng::PixelSize{*width, *height};
}

}  // namespace

std::string Options::Usage() {
    // Nothing reads this text back: a new option needs a branch in Parse as well as a line here,
    // and a changed default must be changed here by hand.
    return "usage: vormel [options]\n"
           "  --headless           no window and no audio device; fixed 1/60 s frames\n"
           "  --realtime           headless frames follow the wall clock (they always do while content downloads)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of frame time\n"
           "  --data-dir DIR       the player's data folder (preferences, log, caches)\n"
           "  --config FILE        settings file (default: vormel.toml in the data folder, else the shipped one)\n"
           "  --streaming DIR      packaged content folder (default: StreamingAssets in the build's content/, or in\n"
           "                       /usr/share/vormel when installed)\n"
           "  --script FILE        replay scripted input (the script lines below)\n"
           "  --screenshot FILE    write the last frame as PNG when the run ends\n"
           "  --record FILE        write the mix as a WAV file when the run ends\n"
           "  --preview-mod ID     show one mod's characters, performers and icons and play all its loops\n"
           "  --stage-mod ID       open the stage for one mod directly (with --record: the whole mix)\n"
           "  --song CODE          open the stage with a shared song code in place and play it four loops\n"
           "                       (with --record: those loops, from the first downbeat)\n"
           "  --size WxH           headless: the screen in pixels (default 1080x1920); in a window: its size at start\n"
           "  --verbose            echo the whole log (vormel.log in the data folder) on the terminal\n"
           "  --help               this text\n"
           "  --version            print the version\n"
           "script lines (--script), one step a line, each may start with 'at S' or 'frame N'; '#' comments:\n"
           "  press X Y | press @PATH    move X Y [over S]    release    (press2, move2, release2: a second finger)\n"
           "  pointer mouse|touch    key NAME    wheel up|down X Y [N] | wheel up|down @PATH [N]\n"
           "  screenshot FILE    wait S    quit\n"
           "  ads close|skip|click    focus on|off    pause on|off\n"
           "  ads next no-fill|hide-never|hide-twice|reward-missing|reward-after-hide|malformed\n";
}

std::string Options::Version() { return std::string("vormel ") + VORMEL_VERSION + "\n"; }

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    cli::ArgReader in(args);
    // Next steps to an option, and the branch that matches it takes its value, if it has one, from
    // the same reader.
    while (in.Next()) {
        // Only sets a flag, and parsing goes on, so "--help --size 5" still fails on the size.
        if (in.Is("--help") || in.Is("-h")) {
            o.help = true;
        } else if (in.Is("--version")) {
            o.version = true;
        } else if (in.Is("--headless")) {
            o.headless = true;
        } else if (in.Is("--realtime")) {
            o.realtime = true;
        } else if (in.Is("--frames")) {
            int n = 0;
            // The optional is set only when a number was read, which keeps an explicit 0 apart
            // from no limit at all.
            if (in.Number(n, "a whole number", 0)) o.frames = n;
        } else if (in.Is("--seconds")) {
            double s = 0;
            if (in.Number(s, "a number", 0.0)) o.seconds = s;
        } else if (in.Is("--data-dir")) {
            in.Value(o.dataDir);
        } else if (in.Is("--config")) {
            in.Value(o.config);
        } else if (in.Is("--streaming")) {
            in.Value(o.streamingAssets);
        } else if (in.Is("--script")) {
            in.Value(o.script);
        } else if (in.Is("--screenshot")) {
            in.Value(o.screenshot);
        } else if (in.Is("--record")) {
            in.Value(o.record);
        } else if (in.Is("--preview-mod")) {
            int id = 0;
            if (in.Number(id, "a mod id")) o.previewMod = id;
        } else if (in.Is("--stage-mod")) {
            int id = 0;
            if (in.Number(id, "a mod id")) o.stageMod = id;
        } else if (in.Is("--song")) {
            // Read into a local first, because a song that is set, even an empty one, is enough to
            // select the stage builder.
            std::string code;
            if (in.Value(code)) o.song = code;
        } else if (in.Is("--size")) {
            std::string text;
            // When no value could be read, the reader's own error is reported after the loop,
            // rather than one about an empty size.
            if (!in.Value(text)) continue;
            o.size = ParseSize(text);
            if (!o.size) {
                error = "--size needs WIDTHxHEIGHT in pixels, not '" + text + "'";
                // Returns at once, so this message is given even if the reader had met an error in
                // an earlier option.
                return std::nullopt;
            }
        } else if (in.Is("--verbose")) {
            o.verbose = true;
        } else {
            in.Unknown();
        }
    }
    // One check covers the errors of all the branches above, unknown options included.
    if (!in.ok()) {
        error = in.error();
        return std::nullopt;
    }
    // The song code carries its own mod id, which StageBuilder uses in place of the option's, so
    // two ids could disagree.
    if (o.song && o.stageMod) {
        error = "--song opens the stage of its own mod; leave out --stage-mod";
        return std::nullopt;
    }
    return o;
}
