#pragma once
#include <string>
#include <vector>

#include "game/tables/TableError.h"
#include "game/tables/TableFields.h"

// Lists packaged with the app as JSON: an array of objects whose member names match the row
// type's field names, case ignored.
class JsonUtils {
public:
    // Reads "datas/" + jsonName + ".json" from the packaged folder. Throws TableError when the
    // file is missing or not such a list, or a member does not fit its field.
    template <class T>
    static std::vector<T> LoadLocalJsonToList(const std::string& jsonName) {
        std::vector<T> rows;
        for (const auto& object : ReadObjects(jsonName)) {
            T row{};
            for (const Member& member : object) Assign(row, member, jsonName);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // One member of a JSON object: a text, or another scalar written as its JSON text.
    struct Member {
        std::string name;
        bool isText = false;
        bool isNull = false;
        std::string value;
    };
    static std::vector<std::vector<Member>> ReadObjects(const std::string& jsonName);

private:
    template <class T>
    static void Assign(T& row, const Member& member, const std::string& jsonName) {
        if (member.isNull) return;
        for (const auto& field : T::Fields().entries()) {
            if (!SameName(field.name, member.name)) continue;
            try {
                if (field.isText()) field.AssignText(row, member.value);
                else field.Store(row, member.value);
            } catch (const CellFormatError& e) {
                throw TableError("datas/" + jsonName + ": member " + member.name + ": " + e.what());
            }
            return;
        }
    }
    static bool SameName(const std::string& a, const std::string& b);
};
