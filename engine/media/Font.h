#pragma once
// Text pictures from the fonts shipped in the assets (fonts/*.ttf).
#include <string>

#include "engine/media/Sprite.h"

namespace engine::fonts {

/// Renders UTF-8 text in white on transparent (the caller tints it), in the
/// font file fonts/<fontName>.ttf at `pixelSize`. Lines break at '\n' and,
/// when wrapWidth > 0, wherever a line would grow wider than wrapWidth pixels.
/// Lines of several-line text are aligned left (0), centred (1) or right (2).
/// Empty text gives an empty texture. Sizes above 2048 pixels are drawn at
/// 2048. Throws std::runtime_error when the font cannot be opened.
Texture RenderText(const std::string& text, const std::string& fontName, int pixelSize, int wrapWidth = 0,
                   int lineAlign = 0);

/// The code points of `text` that fonts/<fontName>.ttf has no glyph for (each
/// once, in order of first use; line breaks and tabs are not asked for). Such
/// a code point would be drawn as the font's empty box. Throws like RenderText.
std::u32string MissingGlyphs(const std::string& text, const std::string& fontName);

}  // namespace engine::fonts
