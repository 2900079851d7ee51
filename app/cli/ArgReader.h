#pragma once
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace cli {

// Walks a command line of `--flag` and `--name value` options in any order. The first problem
// (a missing or bad value, an unknown option) ends the walk and is kept as error().
//
//     cli::ArgReader args(argv);
//     while (args.Next()) {
//         if (args.Is("--out")) args.Value(out);
//         else if (args.Is("--force")) force = true;
//         else args.Unknown();
//     }
class ArgReader {
public:
    explicit ArgReader(std::vector<std::string> args) : _args(std::move(args)) {}

    // Moves to the next option; false at the end or after an error.
    bool Next();
    bool Is(const char* name) const { return _args[_at] == name; }
    const std::string& name() const { return _args[_at]; }

    // The value after the current option; false (with "<option> needs a value") when none follows.
    bool Value(std::string& out);
    bool Value(std::filesystem::path& out);
    // A number spelled out in full, finite and within [min, max]; otherwise false with
    // "<option> needs <what>, not '<value>'".
    bool Number(int& out, const char* what, int min = std::numeric_limits<int>::min(),
                int max = std::numeric_limits<int>::max());
    bool Number(size_t& out, const char* what, size_t min = 0);
    bool Number(double& out, const char* what, double min = std::numeric_limits<double>::lowest());

    // Records "unknown option '<name>'".
    void Unknown();

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }

private:
    const std::string* TakeValue();
    bool Reject(const char* what, const std::string& value);

    std::vector<std::string> _args;
    size_t _at = 0;
    bool _started = false;
    std::string _error;
};

}  // namespace cli
