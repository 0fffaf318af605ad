#pragma once
// Lettering: DejaVu faces (free to redistribute) loaded from their files through fontconfig, so
// the pack depends on no other font that happens to be installed.

#include <cairo.h>

#include <string>

enum class Face { SansBold, SansCondensedBold, SerifBold };

/// Selects the face and size on the context, with hinting off so glyphs land where they are put.
/// Throws when the DejaVu family is not installed.
void useFace(cairo_t* cr, Face face, double size);

struct TextExtent {
    double width, height;  // ink box
    double x, y;           // ink box offset from the pen position
    double advance;
};
TextExtent measure(cairo_t* cr, const std::string& text);

/// Adds the outline of `text`, centred on (x, y), to the current path.
void centredTextPath(cairo_t* cr, const std::string& text, double x, double y);

/// Adds the letters of `text` (ASCII) to the current path on `baseline`, centred on x, with
/// `tracking` extra units between letters.
void spacedTextPath(cairo_t* cr, const std::string& text, double x, double baseline, double tracking);

/// Path of the text (ASCII) bent along an arc of radius `radius` (bulging upwards), centred on x,
/// with `tracking` extra units between letters.
void arcTextPath(cairo_t* cr, const std::string& text, double x, double baseline, double radius,
                 double tracking = 0);
