#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "game/tables/TableCell.h"

// The columns a row record can be read from: one declaration per field, kept next to the
// record, e.g.
//   static const TableFields<Row>& Fields() {
//       static const auto fields = TableFields<Row>().Field("id", &Row::id).Field("name", &Row::name);
//       return fields;
//   }
// Fields are int, byte, float, double, text, or an enumeration with eng::EnumNames (then the
// enumeration's own name is given for error messages).
template <class T>
class TableFields {
public:
    struct Entry {
        std::string name;
        std::string typeName;  // as error messages name it: Int32, Single, Double, Byte, String
        // Converts a non-empty cell and stores it; throws CellFormatError.
        std::function<void(T&, std::string_view)> store;
        // Text fields only: stores a text as it is (values that are not table cells).
        std::function<void(T&, std::string)> assignText;
    };

    template <class V>
    TableFields& Field(std::string name, V T::*member) {
        Entry entry{std::move(name), TypeName<V>(), nullptr, nullptr};
        entry.store = [member](T& row, std::string_view cell) { row.*member = Convert<V>(cell); };
        if constexpr (std::is_same_v<V, std::string>)
            entry.assignText = [member](T& row, std::string text) { row.*member = std::move(text); };
        _entries.push_back(std::move(entry));
        return *this;
    }

    template <class E>
    requires std::is_enum_v<E> TableFields& Field(std::string name, E T::*member, std::string enumName) {
        Entry entry{std::move(name), enumName, nullptr, nullptr};
        entry.store = [member, enumName](T& row, std::string_view cell) {
            row.*member = ConvertEnum<E>(cell, enumName);
        };
        _entries.push_back(std::move(entry));
        return *this;
    }

    // The field of that exact name, or nullptr.
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : _entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    template <class V>
    static std::string TypeName() {
        if constexpr (std::is_same_v<V, int32_t>) return "Int32";
        else if constexpr (std::is_same_v<V, uint8_t>) return "Byte";
        else if constexpr (std::is_same_v<V, float>) return "Single";
        else if constexpr (std::is_same_v<V, double>) return "Double";
        else if constexpr (std::is_same_v<V, std::string>) return "String";
        else static_assert(sizeof(V) == 0, "a table field is int, byte, float, double, text or an enumeration");
    }

    template <class V>
    static V Convert(std::string_view cell) {
        if constexpr (std::is_same_v<V, int32_t>) return TableCell::ToInt32(cell);
        else if constexpr (std::is_same_v<V, uint8_t>) return TableCell::ToByte(cell);
        else if constexpr (std::is_same_v<V, float>) return TableCell::ToSingle(cell);
        else if constexpr (std::is_same_v<V, double>) return TableCell::ToDouble(cell);
        else return TableCell::ToText(cell);
    }

    // A member name, exact case, or the member's number.
    template <class E>
    static E ConvertEnum(std::string_view cell, const std::string& enumName) {
        const std::string_view text = TableCell::Trim(cell);
        const auto& names = eng::EnumNames<E>::values;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return static_cast<E>(i);
        using U = std::underlying_type_t<E>;
        const auto number = TableCell::ParseInteger(text);
        if (!number || !std::in_range<U>(*number)) TableCell::Fail(cell, enumName);
        return static_cast<E>(static_cast<U>(*number));
    }

    std::vector<Entry> _entries;
};
