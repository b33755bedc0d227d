#pragma once

// The interface font, rasterised at every size the interface shows it, in one Dear ImGui font
// atlas. Each text size a label asks for (a scale of the normal text size) gets its own font
// built at that many pixels, so no text is a small font stretched: the big counters are as
// crisp as the captions, on a high-density screen too (sizes are in drawable pixels).
//  - FreeType with light hinting rasterises the glyphs (Debian's libimgui carries its builder)
//  - a new text size is built before the next frame; a new window scale once the size has
//    stopped changing for a moment, so dragging the window edge does not rebuild every frame.
//    Until then the fonts already built are drawn scaled by DrawScale()
//  - very large sizes (the counters) hold only the printable ASCII glyphs, which keeps the
//    atlas small; other characters there are drawn as ImGui's fallback glyph. Above
//    maximumPixels a text is drawn from the largest font, scaled
//  - every other size holds Latin, the punctuation and the symbols the texts use, and each
//    further character a text on screen holds (WantCharacters: an emoji in a name, a pasted
//    tag), as soon as it is shown; a character the interface font lacks comes from the
//    fallback font (Symbola: monochrome emoji and symbols), merged into the same fonts
//  - without the font file, ImGui's built-in font stands in at every size (scaled)
//
// It works on the atlas it is given and touches no GPU texture: the caller re-uploads the
// atlas when Prepare reports a rebuild.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "platform/DebugLog.h"

class ImGuiFontSizes {
  public:
    // Seconds a new window scale must stay before the atlas is rebuilt for it.
    static constexpr double settleSeconds = 0.25;
    // Fonts this many times the normal size (the counters) hold printable ASCII only, which
    // keeps the atlas small; every other size holds the symbols the texts use, at any scale.
    static constexpr int largeScaleKey = 250;
    // Larger sizes are drawn from a font of this size, scaled: the FreeType builder of
    // libimgui 1.86 overruns its glyph buffer on glyphs beyond about 250 pixels.
    static constexpr float maximumPixels = 200.0f;

    // `fallbackPath` (may be empty) supplies the characters the interface font lacks.
    ImGuiFontSizes(ImFontAtlas& atlas, const std::string& fontPath, DebugLog& log,
                   const std::string& fallbackPath = {});

    // A text size (relative to the normal one) that the next frame draws.
    void Want(float scale);
    // The characters of a UTF-8 text that the next frame draws.
    void WantCharacters(std::string_view text);
    // Whether the normal-size fonts hold a glyph of their own for the character.
    bool HasGlyph(ImWchar c) const;
    // Rebuilds the atlas when a wanted size is missing or `normalPixels` (the normal text
    // height in drawable pixels) has settled on a new value. True when the atlas was rebuilt.
    bool Prepare(float normalPixels, double nowSeconds);

    struct Choice {
        ImFont* font = nullptr;
        // Extra scale to draw it with: 1 when the font was built for exactly this size.
        float scale = 1.0f;
    };
    // The font for a text size; the nearest built one (with its extra scale) when it is missing.
    Choice Font(float scale) const;
    // The normal-size fonts are built for BuiltPixels(); drawn at DrawScale() until rebuilt.
    float BuiltPixels() const { return builtPixels_; }
    float DrawScale() const {
        return builtPixels_ > 0 && wantedPixels_ > 0 ? wantedPixels_ / builtPixels_ : 1.0f;
    }
    bool UsesFontFile() const { return !fontData_.empty(); }
    bool UsesFallbackFile() const { return !fallbackData_.empty(); }

  private:
    static int Key(float scale);
    void Build(float normalPixels);

    ImFontAtlas& atlas_;
    DebugLog& log_;
    std::vector<char> fontData_;
    std::vector<char> fallbackData_;
    std::vector<int> wanted_;      // keys of the wanted scales, sorted
    std::set<ImWchar> characters_; // wanted beyond the ranges always built
    bool charactersChanged_ = false;
    std::vector<ImWchar> ranges_;  // what the last build holds; the atlas reads it while building
    std::map<int, ImFont*> fonts_; // by key, as last built
    float builtPixels_ = 0;
    float wantedPixels_ = 0;
    double wantedSince_ = 0;
};
