#pragma once
#include <map>
#include <string>

// The table files one test offers the parser, by table name (what "Tables/" + name decodes to).
class TableTexts {
public:
    TableTexts();
    ~TableTexts();
    TableTexts(const TableTexts&) = delete;
    TableTexts& operator=(const TableTexts&) = delete;

    void Set(const std::string& name, std::string text);
    void Remove(const std::string& name);

private:
    std::map<std::string, std::string> _texts;
};
