#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"

namespace eng {

// An object tree read from JSON and kept dormant (no hooks run) until it is instantiated:
//   { "name": "MainLayer", "active": true,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "anchoredPosition": [0,0], "sizeDelta":
//     [0,0] }, "components": [ { "type": "LayerBase", "mOpenMode": "Normal", "target": "@Panel#Image" } ], "children":
//     [ ... ] }
// Fields that refer to objects of the same template are paths from its root ("@", "@a/b", "@a/b#Type").
class Template {
public:
    // Throws TemplateError naming source and field.
    static std::shared_ptr<Template> Parse(const nlohmann::json& json, const std::string& source);
    static std::shared_ptr<Template> ParseText(const std::string& text, const std::string& source);
    static std::shared_ptr<Template> LoadFile(const std::filesystem::path& file);

    GameObject* root() const { return _root.get(); }
    const std::string& source() const { return _source; }

private:
    std::unique_ptr<GameObject> _root;
    std::string _source;
};

// A deep copy of the template under parent (nullptr: a scene root), as its last child, with
// references inside the tree pointing at the copies. Hooks of the copy run as it enters the scene.
GameObject* Instantiate(const Template& original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

}  // namespace eng
