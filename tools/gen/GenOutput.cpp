/*
 * Turns an address and a relative file name into a full path, recording it in the catalogue and
 * the file list in the same step. No file is created here.
 */
#include "tools/gen/GenOutput.h"

namespace gen {

std::filesystem::path GenOutput::Packaged(const std::string& address, const std::string& file,
                                          CatalogueWriter::Kind kind) {
    catalogue.Add(address, file, kind);
    const auto full = packaged / file;
    Track(full);
    return full;
}

std::filesystem::path GenOutput::Remote(const std::string& address, const std::string& file,
                                        CatalogueWriter::Kind kind) {
    catalogue.Add(address, file, kind, true);
    const auto full = remote / file;
    Track(full);
    return full;
}

// The flag hides the member path of the same name.
std::filesystem::path GenOutput::Place(bool remote, const std::string& address, const std::string& file,
                                       CatalogueWriter::Kind kind) {
    return remote ? Remote(address, file, kind) : Packaged(address, file, kind);
}

void GenOutput::Track(const std::filesystem::path& full) {
    // Forward slashes on every platform keep the list portable.
    files.push_back(std::filesystem::relative(full, out).generic_string());
}

}  // namespace gen
