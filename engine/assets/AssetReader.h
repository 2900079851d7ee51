#pragma once
#include <filesystem>
#include <string>

#include "engine/assets/Asset.h"

namespace eng {

// Decodes one asset file of a known kind on the calling thread: templates as JSON object trees,
// audio clips at the engine's output rate, atlases as table plus PNG.
class AssetReader {
public:
    // Empty when the file is missing or cannot be decoded, with the reason in *error. Anything
    // else that goes wrong is thrown.
    static Asset Read(AssetKind kind, const std::filesystem::path& file, std::string* error);
};

}  // namespace eng
