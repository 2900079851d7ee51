#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

// Constants of the game. The screens are identified by Layer; a member's name is also the name
// of its screen template.
struct Consts {
    enum class Layer { MainLayer, GameLoadLayer, SongLayer, GameLayer, LoadLayer, RateLayer, AdLayer, AdBreak };

    static std::string_view LayerName(Layer layer);

    static constexpr int64_t graphic_high_ram = 4500000000;
    static constexpr int64_t graphic_mid_ram = 2500000000;

    static constexpr const char* ResTables = "Tables";
    static constexpr const char* AudioPath = "Audio";
    static constexpr const char* Atlas = "Atlas";
    static constexpr const char* ImagePath = "Images";
    static constexpr const char* Prefabs = "Prefabs";
    static constexpr const char* SoundPath = "Sounds/SoundFx";
    static constexpr const char* RES_GROUP_RES = "resources";

    // The table key comes from the deployment settings (content.table_key).
    static std::string EncryptionKey();
    // "_" + the app version without its dots: every app version has its own table group.
    static std::string RES_VER();
    static std::string RES_GROUP_CONFIG();
    static std::string FILE_VERSION();

    // The stored name of a table or audio file: MD5 of the UTF-8 text as 32 lower-case hex digits.
    static std::string GetBase64Name(std::string_view input);
    static std::string GetAudioPath(int modId, std::string_view file);
};

using Layer = Consts::Layer;

template <>
struct eng::EnumNames<Consts::Layer> {
    static constexpr std::array<std::string_view, 8> values{"MainLayer", "GameLoadLayer", "SongLayer", "GameLayer",
                                                            "LoadLayer", "RateLayer",     "AdLayer",   "AdBreak"};
};
