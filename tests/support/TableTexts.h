#pragma once
#include <memory>
#include <string>

namespace eng {
class Engine;
}

// The table files one test offers the parser, by table name: put into the resource manager as
// if read and decrypted from the table group at boot. Runs its own engine when the test has none.
class TableTexts {
public:
    TableTexts();
    ~TableTexts();
    TableTexts(const TableTexts&) = delete;
    TableTexts& operator=(const TableTexts&) = delete;

    void Set(const std::string& name, std::string text);
    void Remove(const std::string& name);

private:
    std::unique_ptr<eng::Engine> _engine;
};
