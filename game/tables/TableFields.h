#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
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
    class Entry {
    public:
        std::string name;
        std::string typeName;  // as error messages name it: Int32, Single, Double, Byte, String

        // Converts a non-empty cell and stores it; throws CellFormatError. The member's own type
        // picks the conversion, with no call through a pointer for the plain types; and it is
        // inlined into the parser's walk, where a call per cell costs more than most conversions.
        [[gnu::always_inline]] void Store(T& row, std::string_view cell) const {
            switch (_member.index()) {
                case 0: Member<0>(row) = TableCell::ToInt32(cell); break;
                case 1: TableCell::ToText(cell, Member<1>(row)); break;
                case 2: Member<2>(row) = TableCell::ToSingle(cell); break;
                case 3: Member<3>(row) = TableCell::ToDouble(cell); break;
                case 4: Member<4>(row) = TableCell::ToByte(cell); break;
                default: _storeEnum(row, cell); break;
            }
        }
        // Text fields only: stores a text as it is (values that are not table cells).
        bool isText() const { return _member.index() == 1; }
        void AssignText(T& row, std::string text) const { Member<1>(row) = std::move(text); }

    private:
        friend class TableFields;
        template <size_t I>
        auto& Member(T& row) const {
            return row.*(*std::get_if<I>(&_member));
        }

        // In the order Store switches on; monostate marks an enumeration, stored by _storeEnum.
        std::variant<int32_t T::*, std::string T::*, float T::*, double T::*, uint8_t T::*, std::monostate> _member;
        std::function<void(T&, std::string_view)> _storeEnum;
    };

    template <class V>
    TableFields& Field(std::string name, V T::*member) {
        Entry entry;
        entry.name = std::move(name);
        entry.typeName = TypeName<V>();
        entry._member = member;
        _entries.push_back(std::move(entry));
        return *this;
    }

    template <class E>
    requires std::is_enum_v<E> TableFields& Field(std::string name, E T::*member, std::string enumName) {
        Entry entry;
        entry.name = std::move(name);
        entry.typeName = enumName;
        entry._member = std::monostate{};
        entry._storeEnum = [member, enumName](T& row, std::string_view cell) {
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
