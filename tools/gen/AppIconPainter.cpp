#include "tools/gen/AppIconPainter.h"

#include <algorithm>

#include "tools/gen/BackdropPainter.h"
#include "tools/gen/CairoKit.h"
#include "tools/gen/CharacterPainter.h"

namespace gen {
namespace {

// Below this many pixels only the face fits: the body would be a blur.
constexpr double kFaceOnlyBelow = 40;

}  // namespace

void AppIconPainter::Paint(cairo_t* cr, double w, double h, const ModRecipe& mod, const CharacterLook& performer) {
    const double margin = w * 0.04, line = std::max(w * 0.05, 1.5);
    const double zoom = w < kFaceOnlyBelow ? 1.6 : 1.0;
    cairo_save(cr);
    RoundRect(cr, margin, margin, w - 2 * margin, h - 2 * margin, w * 0.2);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    BackdropPainter::Paint(cr, w, h, mod.palette, mod.alternateLook);
    // The character stands on the bottom of a box 1.25 times as tall as wide; its eyes sit at
    // 0.58 of the width from the box's top, and they go just above the icon's middle.
    cairo_translate(cr, -w * (zoom - 1) / 2, h * (0.45 - 0.58 * zoom));
    Pose pose = CharacterPainter::PerformerPose(performer.instrument, 1);
    pose.blink = false;
    pose.mouth = 0.6;  // singing along: the icon should look like music
    CharacterPainter::Paint(cr, w * zoom, h * 1.25 * zoom, performer, pose);
    cairo_restore(cr);
    cairo_set_line_width(cr, line);
    SetSource(cr, mod.palette.outline);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace gen
