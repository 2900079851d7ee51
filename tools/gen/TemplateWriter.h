#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gen {

// The per-mod templates in the engine's template JSON: the stage background, the waiting
// default characters and one performer per sound. Sprites are "atlasAddress#spriteName" names
// of the mod's character atlas; motion comes from sprite frames plus scale and rotation tracks.
class TemplateWriter {
public:
    static constexpr int kCharacterW = 240;
    static constexpr int kCharacterH = 300;
    // The drop highlight reaches past the character, so it shows round an icon held over it.
    static constexpr int kSelectW = 360;
    static constexpr int kSelectH = 400;

    struct Performer {
        std::string name;                    // the template's name, "{sound}_0"
        std::string atlas;                   // address of the character atlas
        std::string frame0, frame1, frame2;  // ready and two hit poses
        std::string pauseSprite;             // muted
        std::string waitSprite;              // placed, waiting for the next loop to come in
        double seconds = 4.8;                // clip length: the sound's whole clip
        int beats = 8;                       // beats in that clip
        std::vector<float> activity;         // per sixteenth, from the loop
    };
    struct Waiting {
        std::string name;  // "default_{n}"
        std::string atlas;
        std::vector<std::string> frames;  // idle, blink, wave up, wave down, cheer
        std::string selectSprite;
    };

    static nlohmann::json PerformerTemplate(const Performer& p);
    static nlohmann::json WaitingTemplate(const Waiting& w);
    static nlohmann::json BackgroundTemplate(const std::string& name, const std::string& sprite);

    // Pretty-printed, so a designer can read what gen made. Throws std::runtime_error.
    static void Save(const nlohmann::json& tree, const std::filesystem::path& file);

private:
    static nlohmann::json PerformanceClip(const Performer& p);
};

}  // namespace gen
