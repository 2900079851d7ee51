/*
 * Plans one drawing job per icon size, all showing the first mod's first performer. Plan only
 * records each path and queues the work. WriteIcon draws, encodes and saves when the job runs.
 * With no mod, or no performer in the first one, nothing is planned.
 */
#include "tools/gen/AppIcons.h"

#include <cairo.h>

#include <stdexcept>
#include <string>

#include "tools/gen/AppIconPainter.h"

namespace gen {
namespace {

// Throws std::runtime_error naming the file.
void WriteIcon(const std::filesystem::path& file, int size, const ModRecipe& mod, const CharacterLook& performer) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    AppIconPainter::Paint(cr, size, size, mod, performer);
    cairo_destroy(cr);
    std::filesystem::create_directories(file.parent_path());
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    // Thrown only after the surface is freed, so a failed write leaks nothing.
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(file.string() + ": " + cairo_status_to_string(status));
}

}  // namespace

void AppIcons::Plan(GenOutput& output, const std::vector<ModContent>& mods) {
    if (mods.empty() || mods.front().Looks().empty()) return;
    const ModRecipe mod = mods.front().recipe();
    const CharacterLook performer = mods.front().Looks().front().second;
    for (const int size : Sizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const auto file = output.out / "icons" / "hicolor" / folder / "apps" / "vormel.png";
        output.Track(file);
        // Everything is captured by value, as the job may run after Plan's locals are gone.
        output.jobs.Add([file, size, mod, performer] { WriteIcon(file, size, mod, performer); });
    }
}

}  // namespace gen
