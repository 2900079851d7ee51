/*
 * Records what a run was made from and checks whether its files still exist. HashInputs reduces
 * the inputs to one hex string, Read and Write carry it with the file list as JSON, and Complete
 * looks for the listed files. Comparing the hashes is left to the caller.
 */
#include "tools/gen/GenStamp.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/crypto/Hash.h"

namespace gen {

std::string GenStamp::HashInputs(const std::filesystem::path& src, const std::string& toolIdentity) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; without the sort the same tree could hash
    // differently.
    std::sort(files.begin(), files.end());
    std::string all = toolIdentity;
    all.push_back('\0');
    for (const auto& f : files) {
        all += std::filesystem::relative(f, src).generic_string();
        // Without separators, a file "ab" holding "c" and a file "a" holding "bc" would add the
        // same bytes.
        all.push_back('\0');
        std::ifstream in(f, std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        all.push_back('\0');
    }
    const auto digest = eng::Hash::Sha1({reinterpret_cast<const uint8_t*>(all.data()), all.size()});
    return eng::Hash::ToHex(digest);
}

std::optional<GenStamp> GenStamp::Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which fails is_object below.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("hash") || !j.contains("files")) return std::nullopt;
    // Both keys exist by now, but a value of the wrong type still throws.
    try {
        return GenStamp{j.at("hash").get<std::string>(), j.at("files").get<std::vector<std::string>>()};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void GenStamp::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"hash", hash}, {"files", files}}.dump(1) << "\n";
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

bool GenStamp::Complete(const std::filesystem::path& out) const {
    // With an error code, a failed lookup counts as an absent file instead of throwing.
    std::error_code ec;
    return std::all_of(files.begin(), files.end(),
                       [&](const std::string& f) { return std::filesystem::is_regular_file(out / f, ec); });
}

}  // namespace gen
