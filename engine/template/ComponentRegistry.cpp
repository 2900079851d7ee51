/*
 * Keeps one table of component types, reachable by registered name and by C++ type, which template
 * reading and cloning look up. The name map owns the entries and the type map borrows them, so
 * both must change together.
 */
#include "engine/template/ComponentRegistry.h"

namespace eng {

const FieldInfo* ComponentType::FindField(const std::string& field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(const std::string& name, std::type_index type,
                                      std::function<std::unique_ptr<Component>()> create) {
    // Registering again (every test registers its types) starts the entry over.
    auto& slot = _byName[name];
    // The old type may differ from the new one, so its index entry goes first. The ComponentType
    // object itself is reused, which keeps its address stable for holders of pointers to it.
    if (slot) _byType.erase(slot->type);
    else slot = std::make_unique<ComponentType>();
    *slot = ComponentType{name, type, std::move(create), {}};
    _byType[type] = slot.get();
    return *slot;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const Component& component) const {
    const ComponentType* t = Find(typeid(component));
    return t ? t->name : std::string();
}

}  // namespace eng
