#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/template/FieldCodec.h"

namespace eng {

// One readable and copyable field of a component type.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, ReadContext&, const std::string& fieldPath)> read;
    std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(const std::string& field) const;
};

template <class T>
class TypeBuilder;

// Component types that templates can name: a factory and the fields, registered once at start.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registers (or re-registers) T under name; returns a builder for its fields.
    template <class T>
    TypeBuilder<T> Register(const std::string& name);

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    // The registered name of a component's dynamic type; empty when unregistered.
    std::string NameOf(const Component& component) const;

private:
    ComponentType& Add(const std::string& name, std::type_index type,
                       std::function<std::unique_ptr<Component>()> create);

    std::map<std::string, std::unique_ptr<ComponentType>> _byName;
    std::map<std::type_index, ComponentType*> _byType;
};

// Declares the fields of T:  registry.Register<LayerBase>("LayerBase").Field("mOpenMode", &LayerBase::mOpenMode);
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : _type(type) {}

    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(const std::string& name, M C::*member) {
        _type.fields.push_back(
            FieldInfo{name,
                      [member](Component& c, const nlohmann::json& j, ReadContext& ctx, const std::string& path) {
                          FieldCodec<M>::Read(j, static_cast<C&>(c).*member, ctx, path);
                      },
                      [member](const Component& src, Component& dst, const CloneMap& map) {
                          FieldCodec<M>::Copy(static_cast<const C&>(src).*member, static_cast<C&>(dst).*member, map);
                      }});
        return *this;
    }

    // Takes the fields of an already registered base type.
    template <class Base>
    requires std::is_base_of_v<Base, T> TypeBuilder& Inherits() {
        const ComponentType* base = ComponentRegistry::Instance().Find(typeid(Base));
        if (!base) throw std::logic_error("Inherits: base type not registered");
        for (const FieldInfo& f : base->fields) _type.fields.push_back(f);
        return *this;
    }

private:
    ComponentType& _type;
};

template <class T>
TypeBuilder<T> ComponentRegistry::Register(const std::string& name) {
    return TypeBuilder<T>(Add(name, typeid(T), [] { return std::unique_ptr<Component>(new T()); }));
}

}  // namespace eng
