#include "app/vormel/Options.h"

#include <charconv>

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::string Options::Usage() {
    return "usage: vormel [options]\n"
           "  --headless           no window and no audio device; fixed 1/60 s frames\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of frame time\n"
           "  --data-dir DIR       the player's data folder (preferences, log, caches)\n"
           "  --config FILE        settings file (default: vormel.toml in the data folder or next to the program)\n"
           "  --streaming DIR      packaged content folder (default: the build's content/StreamingAssets)\n"
           "  --script FILE        replay scripted input (press, move, release, screenshot, wait, quit)\n"
           "  --screenshot FILE    write the last frame as PNG when the run ends\n"
           "  --record FILE        write the mix as a WAV file when the run ends\n"
           "  --preview-mod ID     show one mod's characters, performers and icons and play all its loops\n"
           "  --stage-mod ID       open the stage for one mod directly (with --record: the whole mix)\n"
           "  --help               this text\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const std::string* v = value();
            int n = 0;
            if (!v || !ParseNumber(*v, n) || n < 0) {
                if (v) error = "--frames needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            const std::string* v = value();
            double s = 0;
            if (!v || !ParseNumber(*v, s) || s < 0) {
                if (v) error = "--seconds needs a number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--data-dir") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--config") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            o.config = *v;
        } else if (a == "--streaming" || a == "--script" || a == "--screenshot" || a == "--record") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            auto& target = a == "--streaming" ? o.streamingAssets
                           : a == "--script"  ? o.script
                           : a == "--screenshot" ? o.screenshot
                                                 : o.record;
            target = *v;
        } else if (a == "--preview-mod" || a == "--stage-mod") {
            const std::string* v = value();
            int id = 0;
            if (!v || !ParseNumber(*v, id)) {
                if (v) error = a + " needs a mod id, not '" + *v + "'";
                return std::nullopt;
            }
            (a == "--preview-mod" ? o.previewMod : o.stageMod) = id;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}
