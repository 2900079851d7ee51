#include "engine/platform/sdl_render/SdlTextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";
// Tried in order for code points the asked face lacks.
constexpr const char* kFallbackFamilies[] = {"Noto Sans CJK SC", "Noto Sans Arabic", "Noto Naskh Arabic"};
constexpr size_t kMeasureCacheLimit = 4096;
// The glyphs that reach furthest below the baseline in the faces we use.
constexpr const char* kLowGlyphs = "_|gjpqy()[]{}";

// The index picks a face inside a collection file that holds several.
struct FaceFile {
    std::string file;
    int index = 0;
    bool thicken = false;  // asked for bold, and the file is not
};

// The file fontconfig picks for family; with exact, only when it really has that family.
std::optional<FaceFile> FindFace(FcConfig* config, const std::string& family, bool exact, bool bold) {
    // FcFontMatch settles for the closest font when the family is missing. For a fallback that
    // would mostly repeat a face already in use, so exact compares the names.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FaceFile> face;
    FcChar8* file = nullptr;
    int index = 0;
    bool named = !exact;
    FcChar8* name = nullptr;
    // A font can list several family names, such as localised ones, so each is compared, ignoring
    // case.
    for (int i = 0; !named && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        named = strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    if (named && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        // The file string belongs to match and is copied before match is destroyed. Anything
        // lighter than bold is thickened, so a semi-bold file (180 against 200) is too.
        face = FaceFile{reinterpret_cast<const char*>(file), index, bold && weight < FC_WEIGHT_BOLD};
    }
    FcPatternDestroy(match);
    return face;
}

// A stretch of text drawn with one font; the font belongs to the Impl's cache.
struct Run {
    TTF_Font* font;
    std::string text;
};

}  // namespace

struct SdlTextEngine::Impl {
    // Our own configuration rather than the process-wide one, so it is freed with the engine.
    FcConfig* config = nullptr;
    std::map<std::pair<std::string, bool>, std::optional<FaceFile>> faces;  // by asked family and boldness
    std::vector<FaceFile> fallbacks;
    std::map<std::tuple<std::string, int, int, bool>, TTF_Font*> fonts;  // file, index, pixel size, thickened
    std::unordered_map<TTF_Font*, int> belows;
    std::unordered_map<std::string, Vec2> measured;
    bool ready = false;

    TTF_Font* Open(const FaceFile& face, int pixelSize) {
        const auto key = std::make_tuple(face.file, face.index, pixelSize, face.thicken);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
        if (!font) {
            Log::Warning("cannot open font " + face.file + ": " + TTF_GetError());
        } else {
            // Text arrives in display order; shaping must not turn right-to-left runs around again.
            TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
            if (face.thicken) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        // A failure is stored as null, so a broken file is tried and logged once per size and
        // style.
        fonts[key] = font;
        return font;
    }

    const std::optional<FaceFile>& FaceOf(const std::string& family, bool bold) {
        const auto key = std::make_pair(family, bold);
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        auto face = FindFace(config, family.empty() ? kDefaultFamily : family, false, bold);
        if (!face) Log::Warning("no font for family '" + family + "'");
        // A family that was not found is remembered too. References into a std::map stay valid as
        // it grows, so the result can be returned by reference.
        return faces[key] = face;
    }

    // The faces a line may use, the asked one first. Each is opened the first time a line of its
    // size needs it: a line its own face can show opens no other (a CJK face takes milliseconds).
    class Chain {
    public:
        Chain(Impl& impl, const std::string& family, int pixelSize, bool bold) : _impl(impl), _pixelSize(pixelSize) {
            if (const auto& face = impl.FaceOf(family, bold)) _files.push_back(*face);
            for (FaceFile f : impl.fallbacks) {
                f.thicken = bold;
                _files.push_back(f);
            }
            _fonts.resize(_files.size());
        }
        size_t size() const { return _files.size(); }
        // Null where the face cannot be opened.
        TTF_Font* At(size_t i) {
            if (!_fonts[i]) _fonts[i] = _impl.Open(_files[i], _pixelSize);
            return *_fonts[i];
        }
        // The first face that opens; null when none does.
        TTF_Font* First() {
            for (size_t i = 0; i < size(); ++i)
                if (TTF_Font* font = At(i)) return font;
            return nullptr;
        }

    private:
        Impl& _impl;
        int _pixelSize;
        std::vector<FaceFile> _files;
        std::vector<std::optional<TTF_Font*>> _fonts;
    };

    std::vector<Run> Runs(std::string_view line, const std::string& family, int pixelSize, bool bold) {
        Chain chain(*this, family, pixelSize, bold);
        TTF_Font* first = chain.First();
        std::vector<Run> runs;
        if (!first) return runs;
        std::vector<std::pair<TTF_Font*, std::u32string>> pieces;
        for (const char32_t cp : Utf8::Decode(line)) {
            TTF_Font* pick = nullptr;
            // Spaces stay with the run they are in, so a CJK or Arabic phrase is not split at them.
            if (cp == U' ' && !pieces.empty() && TTF_GlyphIsProvided32(pieces.back().first, cp))
                pick = pieces.back().first;
            for (size_t i = 0; !pick && i < chain.size(); ++i)
                if (TTF_Font* font = chain.At(i); font && TTF_GlyphIsProvided32(font, cp)) pick = font;
            if (!pick) pick = first;
            if (pieces.empty() || pieces.back().first != pick) pieces.push_back({pick, {}});
            pieces.back().second.push_back(cp);
        }
        for (auto& [font, text] : pieces) runs.push_back({font, Utf8::Encode(text)});
        return runs;
    }

    // Rows a face needs below the baseline. Its descent is rounded toward the baseline, so the
    // glyphs that reach it (an underscore, a bar) are drawn one row lower; every line of the
    // face keeps room for them, so lines with and without them are as high.
    int Below(TTF_Font* font) {
        if (auto it = belows.find(font); it != belows.end()) return it->second;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, kLowGlyphs, &w, &h);
        return belows[font] = std::max(TTF_FontHeight(font), h) - TTF_FontAscent(font);
    }

    // Width, and the rows above and below the shared baseline.
    struct Metrics {
        int width = 0;
        int ascent = 0;
        int below = 0;
    };
    Metrics Measure(const std::vector<Run>& runs, TTF_Font* emptyLineFont) {
        Metrics m;
        if (runs.empty() && emptyLineFont) {
            m.ascent = TTF_FontAscent(emptyLineFont);
            m.below = Below(emptyLineFont);
        }
        for (const Run& run : runs) {
            int w = 0, h = 0;
            TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
            m.width += w;
            m.ascent = std::max(m.ascent, TTF_FontAscent(run.font));
            // A run drawn deeper still (marks under Arabic letters) makes its line deeper.
            m.below = std::max({m.below, Below(run.font), h - TTF_FontAscent(run.font)});
        }
        return m;
    }
};

SdlTextEngine::SdlTextEngine() : _impl(std::make_unique<Impl>()) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
        return;
    }
    _impl->ready = true;
    _impl->config = FcInitLoadConfigAndFonts();
    // Not fatal: given a null configuration, fontconfig uses its process-wide one.
    if (!_impl->config) Log::Warning("fontconfig could not load its configuration");
    for (const char* family : kFallbackFamilies)
        if (auto face = FindFace(_impl->config, family, true, false)) _impl->fallbacks.push_back(*face);
}

SdlTextEngine::~SdlTextEngine() {
    // TTF_Init failed, so no font was opened and TTF_Quit has nothing to balance. Otherwise fonts
    // must close before TTF_Quit.
    if (!_impl->ready) return;
    for (auto& [key, font] : _impl->fonts)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
    if (_impl->config) FcConfigDestroy(_impl->config);
}

Vec2 SdlTextEngine::MeasureLine(std::string_view line, const std::string& font, int pixelSize, bool bold) {
    if (!_impl->ready || pixelSize <= 0) return {};
    std::string key = font;
    key += '\0';
    key += std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    key += '\0';
    key += line;
    if (auto it = _impl->measured.find(key); it != _impl->measured.end()) return it->second;
    const auto m =
        _impl->Measure(_impl->Runs(line, font, pixelSize, bold), Impl::Chain(*_impl, font, pixelSize, bold).First());
    if (_impl->measured.size() >= kMeasureCacheLimit) _impl->measured.clear();
    const Vec2 size{static_cast<float>(m.width), static_cast<float>(m.ascent + m.below)};
    _impl->measured.emplace(std::move(key), size);
    return size;
}

std::shared_ptr<Image> SdlTextEngine::RenderLine(std::string_view line, const std::string& font, int pixelSize,
                                                 bool bold) {
    // An empty line has a height in MeasureLine but nothing to draw, so it gives null here.
    if (!_impl->ready || pixelSize <= 0 || line.empty()) return nullptr;
    const std::vector<Run> runs = _impl->Runs(line, font, pixelSize, bold);
    const auto m = _impl->Measure(runs, nullptr);
    if (m.width <= 0 || m.ascent + m.below <= 0) return nullptr;
    auto image = std::make_shared<Image>(m.width, m.ascent + m.below);
    std::vector<uint8_t> pixels(image->pixels());
    int x = 0;
    for (const Run& run : runs) {
        // White with coverage in the alpha channel, which lets the caller tint the line freely.
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (drawn) SDL_FreeSurface(drawn);
        if (!rgba) continue;
        // Moves a run with a smaller ascent down to the shared baseline: 14 in a line of 15 starts
        // at row 1.
        const int top = m.ascent - TTF_FontAscent(run.font);
        // A drawn run may come out wider than measured. With 10 columns left, a 12 wide surface is
        // cut to 10; with none left, the loop is skipped.
        const int w = std::min(rgba->w, m.width - x);
        for (int row = 0; row < rgba->h && w > 0; ++row) {
            const int y = top + row;
            if (y < 0 || y >= image->height()) continue;
            // Copied row by row, because a surface's pitch may be larger than its width * 4.
            std::memcpy(pixels.data() + (static_cast<size_t>(y) * m.width + x) * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(row) * rgba->pitch,
                        static_cast<size_t>(w) * 4);
        }
        x += rgba->w;
        SDL_FreeSurface(rgba);
    }
    return std::make_shared<Image>(m.width, m.ascent + m.below, std::move(pixels));
}

}  // namespace eng
