/*
 * Gives the table tests a row type and the mapping from column names to its members.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/tables/ITableItem.h"
#include "game/tables/TableFields.h"

enum class Mood { Calm, Happy, Wild };

template <>
struct eng::EnumNames<Mood> {
    // The order must follow the enumerators, so that a name's position equals its value: "Wild" is
    // at index 2, as Mood::Wild is 2.
    static constexpr std::array<std::string_view, 3> values{"Calm", "Happy", "Wild"};
};

// A row with one field of every kind the parser converts.
struct TestRow : ITableItem {
    int id = 0;
    std::string name;
    float speed = 0;
    double weight = 0;
    uint8_t level = 0;
    Mood mood = Mood::Calm;

    int Key() const override { return id; }
    // Built on the first call and shared by later ones. The strings are the header names, matched
    // exactly.
    static const TableFields<TestRow>& Fields() {
        static const auto fields = TableFields<TestRow>()
                                       .Field("id", &TestRow::id)
                                       .Field("name", &TestRow::name)
                                       .Field("speed", &TestRow::speed)
                                       .Field("weight", &TestRow::weight)
                                       .Field("level", &TestRow::level)
                                       .Field("mood", &TestRow::mood, "Mood");
        return fields;
    }
};
