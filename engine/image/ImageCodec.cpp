/*
 * Decodes PNG and JPEG data into tightly packed RGBA images and writes such images back as PNG,
 * using SDL and SDL_image. Both decoding entry points meet in Decode, which checks the signature,
 * decodes, converts to one pixel format and copies the pixels out of SDL's surface. Failures on
 * either path go through Report, which fills the caller's string if there is one and logs
 * otherwise.
 */
#include "engine/image/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log/Log.h"

namespace eng {

namespace {

// Judges by the leading bytes, not by a file name, and returns the type name that IMG_LoadTyped_RW
// expects. The size is tested before each memcmp, so short or empty input gives null instead of a
// read past the end.
const char* FormatOf(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return "PNG";
    if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0) return "JPG";
    return nullptr;
}

void Report(std::string reason, std::string* error) {
    if (error) *error = std::move(reason);
    else Log::Error(reason);
}

std::shared_ptr<Image> Fail(std::string reason, std::string* error) {
    Report(std::move(reason), error);
    return nullptr;
}

bool FailSave(std::string reason, std::string* error) {
    Report(std::move(reason), error);
    return false;
}

// Copies row by row: the surface pitch may pad rows, Image does not.
std::shared_ptr<Image> ToImage(SDL_Surface* rgba) {
    // RGBA takes four bytes per pixel: a surface 3 pixels wide has 12 bytes of data per row, even
    // if its pitch is 16.
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(rgba->h));
    // SDL guarantees the pixel pointer of such surfaces only while they are locked, so it is read
    // after this and the copy ends before the unlock.
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(y), source + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return std::make_shared<Image>(rgba->w, rgba->h, std::move(pixels));
}

std::shared_ptr<Image> Decode(std::span<const uint8_t> encoded, const std::string& source, std::string* error) {
    const char* format = FormatOf(encoded);
    if (!format) return Fail(source + ": not a PNG or JPEG image", error);
    // The stream below takes its size as an int, so a larger buffer must be turned away before the
    // cast.
    if (encoded.size() > static_cast<size_t>(INT_MAX)) return Fail(source + ": image file too large", error);
    SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (!stream) return Fail(source + ": " + SDL_GetError(), error);
    // The 1 hands the stream to SDL_image, which closes it on success and failure alike; closing
    // it here as well would free it twice.
    SDL_Surface* decoded = IMG_LoadTyped_RW(stream, 1, format);
    if (!decoded) return Fail(source + ": cannot decode: " + IMG_GetError(), error);
    // RGBA32 means the byte order R, G, B, A on every platform, so palette, grey and RGB files all
    // end up in the one layout that ToImage copies.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return Fail(source + ": cannot convert to RGBA: " + SDL_GetError(), error);
    auto image = ToImage(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

std::shared_ptr<Image> ImageCodec::DecodeFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(file.string() + ": cannot be read", error);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Decode(bytes, file.string(), error);
}

std::shared_ptr<Image> ImageCodec::DecodeMemory(std::span<const uint8_t> encoded, std::string* error) {
    return Decode(encoded, "image in memory", error);
}

bool ImageCodec::SavePng(const Image& image, const std::filesystem::path& file, std::string* error) {
    if (image.empty()) return FailSave(file.string() + ": cannot save an empty image", error);
    // SDL only reads the pixels here; the surface borrows them without a copy.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels().data()), image.width(), image.height(),
                                           32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return FailSave(file.string() + ": " + SDL_GetError(), error);
    // The suffix goes after the whole name, "a.png" to "a.png.tmp", which keeps the temporary in
    // the same directory as the target for the rename.
    auto temporary = file;
    temporary += ".tmp";
    const bool written = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code ignored;
    if (!written) {
        const std::string reason = IMG_GetError();
        // A failed cleanup is ignored so that the caller hears why the write failed.
        std::filesystem::remove(temporary, ignored);
        return FailSave(file.string() + ": cannot write PNG: " + reason, error);
    }
    std::error_code ec;
    // The final name changes hands only after the PNG is fully written. The error_code form
    // reports a failed rename through FailSave instead of throwing.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ignored);
        return FailSave(file.string() + ": cannot write PNG: " + ec.message(), error);
    }
    return true;
}

}  // namespace eng
