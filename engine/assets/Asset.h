#pragma once
#include <memory>
#include <type_traits>
#include <variant>

namespace eng {

class Template;
class AudioClip;
class SpriteAtlas;

enum class AssetKind { None, Template, Audio, Atlas };

// A loaded asset: its kind and the shared object. Empty when a load failed. Converts from the
// typed pointers so a caller can hand back exactly what it holds.
class Asset {
public:
    Asset() = default;
    Asset(std::shared_ptr<Template> asset) { Set(std::move(asset)); }
    Asset(std::shared_ptr<AudioClip> asset) { Set(std::move(asset)); }
    Asset(std::shared_ptr<SpriteAtlas> asset) { Set(std::move(asset)); }

    AssetKind kind() const { return static_cast<AssetKind>(_value.index()); }
    bool empty() const { return kind() == AssetKind::None; }
    explicit operator bool() const { return !empty(); }

    // Null when the asset is of another kind.
    std::shared_ptr<Template> asTemplate() const { return As<std::shared_ptr<Template>>(); }
    std::shared_ptr<AudioClip> asAudio() const { return As<std::shared_ptr<AudioClip>>(); }
    std::shared_ptr<SpriteAtlas> asAtlas() const { return As<std::shared_ptr<SpriteAtlas>>(); }

    // The object's identity: two loads of one address share it.
    const void* get() const {
        return std::visit(
            [](const auto& p) -> const void* {
                if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>) return nullptr;
                else return p.get();
            },
            _value);
    }

private:
    template <class P>
    void Set(P asset) {
        if (asset) _value = std::move(asset);
    }
    template <class P>
    P As() const {
        const P* p = std::get_if<P>(&_value);
        return p ? *p : nullptr;
    }

    // Alternatives in the order of AssetKind.
    std::variant<std::monostate, std::shared_ptr<Template>, std::shared_ptr<AudioClip>, std::shared_ptr<SpriteAtlas>>
        _value;
};

}  // namespace eng
