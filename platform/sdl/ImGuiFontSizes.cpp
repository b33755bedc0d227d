/*
 * Turns the text sizes and characters the interface asks for into fonts in one atlas, and picks
 * the font for each size. Want and WantCharacters only note what is needed; Prepare compares that
 * with the last build and, when something is missing or the scale has settled, has Build empty the
 * atlas and fill it again. Sizes are kept as whole percents of the normal size. A rebuild frees
 * the earlier fonts, so a Choice must be fetched again after Prepare returns true.
 */
#include "platform/sdl/ImGuiFontSizes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <imgui_freetype.h>

namespace {

// Latin, general punctuation (dashes, bullets, ellipsis), arrows and geometric shapes (●).
const ImWchar TextGlyphs[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x206F, 0x2190, 0x21FF,
                              0x2212, 0x2212, 0x25A0, 0x25FF, 0x2713, 0x2717, 0};
// What the counters show: digits, signs, the unit letters.
const ImWchar LargeGlyphs[] = {0x0020, 0x007E, 0x2212, 0x2212, 0};

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool InRanges(const ImWchar* ranges, ImWchar c) {
    for (; ranges[0]; ranges += 2)
        if (c >= ranges[0] && c <= ranges[1]) return true;
    return false;
}

// The code points of a UTF-8 text, bytes that begin no character skipped.
template <typename Visit> void ForEachCodePoint(std::string_view text, Visit visit) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. For C3 A9
        // that gives 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
        unsigned int c = lead & (0x3F >> (length - 1));
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (valid && c <= 0x10FFFF) visit(static_cast<ImWchar>(c));
        // After a broken sequence only its lead byte is passed, so a character that starts inside
        // it is still found.
        i += valid ? length : 1;
    }
}

} // namespace

ImGuiFontSizes::ImGuiFontSizes(ImFontAtlas& atlas, const std::string& fontPath, DebugLog& log,
                               const std::string& fallbackPath)
    : atlas_(atlas), log_(log), fontData_(ReadFile(fontPath)) {
    if (fontData_.empty())
        log_.LogWarning("interface font " + fontPath + " not found; using the built-in font");
    if (!fallbackPath.empty()) {
        fallbackData_ = ReadFile(fallbackPath);
        if (fallbackData_.empty())
            log_.LogWarning("fallback font " + fallbackPath +
                            " not found; characters the interface font lacks are drawn as ?");
    }
    // The normal size is wanted from the start, so each build has at least one size and HasGlyph
    // has a font to ask.
    Want(1.0f);
}

void ImGuiFontSizes::WantCharacters(std::string_view text) {
    // Most texts are ASCII, which every size holds: one pass over the bytes.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    ForEachCodePoint(text, [this](ImWchar c) {
        // A character already noted must not raise the flag again, or a text shown on each frame
        // would rebuild the atlas on each frame.
        if (InRanges(TextGlyphs, c) || characters_.count(c)) return;
        characters_.insert(c);
        charactersChanged_ = true;
    });
}

bool ImGuiFontSizes::HasGlyph(ImWchar c) const {
    const Choice normal = Font(1.0f);
    return normal.font && normal.font->FindGlyphNoFallback(c) != nullptr;
}

int ImGuiFontSizes::Key(float scale) {
    // Rounding to whole percents lets nearly equal scales share a font: 1.254 becomes 125. A tiny
    // scale still gets key 1.
    return std::max(1, static_cast<int>(std::lround(scale * 100.0f)));
}

void ImGuiFontSizes::Want(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const int key = Key(scale);
    const auto at = std::lower_bound(wanted_.begin(), wanted_.end(), key);
    if (at == wanted_.end() || *at != key) wanted_.insert(at, key);
}

bool ImGuiFontSizes::Prepare(float normalPixels, double nowSeconds) {
    normalPixels = std::clamp(normalPixels, 6.0f, 400.0f);
    // Measured from the last accepted height, so small steps add up: from 16.0, 16.1 is ignored
    // and 16.3 restarts the wait.
    if (std::fabs(normalPixels - wantedPixels_) >= 0.25f) {
        wantedPixels_ = normalPixels;
        wantedSince_ = nowSeconds;
    }
    const bool missing = charactersChanged_ || std::any_of(wanted_.begin(), wanted_.end(),
                                                           [this](int key) { return !fonts_.count(key); });
    const bool rescaled = std::fabs(wantedPixels_ - builtPixels_) >= 0.25f;
    const bool settled = nowSeconds - wantedSince_ >= settleSeconds || builtPixels_ == 0;
    if (!missing && !(rescaled && settled)) return false;
    // A missing size is built at the scale in use, so nothing shifts until the scale settles.
    Build(rescaled && settled ? wantedPixels_ : (builtPixels_ > 0 ? builtPixels_ : wantedPixels_));
    return true;
}

void ImGuiFontSizes::Build(float normalPixels) {
    atlas_.Clear();
    fonts_.clear();
    atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas_.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    // The ranges always built, then each further character as a range of its own.
    ranges_.assign(std::begin(TextGlyphs), std::end(TextGlyphs) - 1);
    for (ImWchar c : characters_) {
        ranges_.push_back(c);
        ranges_.push_back(c);
    }
    // The list must be complete before fonts are added: the atlas keeps the pointer until it
    // builds, and growing the vector could move the data.
    ranges_.push_back(0);
    charactersChanged_ = false;
    for (int key : wanted_) {
        // Font repeats this rounding to find its scale, so the two must stay alike. With 16 normal
        // pixels, key 90 gives 14.4, rounded to 14.
        const float pixels = std::max(std::round(normalPixels * static_cast<float>(key) / 100.0f), 4.0f);
        ImFontConfig config;
        config.SizePixels = std::min(pixels, maximumPixels);
        config.PixelSnapH = true;
        config.OversampleH = 1;
        config.OversampleV = 1;
        ImFont* font = nullptr;
        if (!fontData_.empty()) {
            // The atlas reads the bytes we keep; it must not free them.
            config.FontDataOwnedByAtlas = false;
            const bool large = key >= largeScaleKey;
            font =
                atlas_.AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()),
                                            config.SizePixels, &config, large ? LargeGlyphs : ranges_.data());
            // What the interface font lacks, from the fallback font at the same size; a glyph
            // the interface font has is kept.
            if (font && !large && !fallbackData_.empty()) {
                // The copy keeps FontDataOwnedByAtlas false, so these bytes stay ours too. A merge
                // without DstFont goes into the font added last, so it must directly follow that
                // one.
                ImFontConfig merged = config;
                merged.MergeMode = true;
                merged.DstFont = nullptr;
                atlas_.AddFontFromMemoryTTF(fallbackData_.data(), static_cast<int>(fallbackData_.size()),
                                            config.SizePixels, &merged, ranges_.data());
            }
        } else {
            font = atlas_.AddFontDefault(&config);
        }
        if (font) fonts_[key] = font;
    }
    if (!atlas_.Build()) {
        log_.LogError("cannot build the interface font; using the built-in font");
        atlas_.Clear();
        fonts_.clear();
        // Without the file bytes later builds take the built-in font too. Until then the single
        // font under key 100 serves each size through the scaling in Font.
        fontData_.clear();
        fallbackData_.clear();
        ImFontConfig config;
        fonts_[Key(1.0f)] = atlas_.AddFontDefault(&config);
        atlas_.FontBuilderIO = nullptr;
        atlas_.Build();
    }
    builtPixels_ = normalPixels;
}

ImGuiFontSizes::Choice ImGuiFontSizes::Font(float scale) const {
    if (fonts_.empty()) return {};
    const int key = Key(scale);
    auto chosen = fonts_.find(key);
    // Until the atlas holds this size: the nearest one, drawn scaled.
    if (chosen == fonts_.end()) {
        chosen = fonts_.begin();
        // Strictly less keeps the smaller key on a tie: between 100 and 200, key 150 takes 100.
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
            if (std::abs(it->first - key) < std::abs(chosen->first - key)) chosen = it;
    }
    const float built = chosen->second->FontSize;
    // Not capped, unlike the size built: 300 wanted pixels from a font built at 200 give a scale
    // of 1.5.
    const float wanted = std::max(std::round(builtPixels_ * static_cast<float>(key) / 100.0f), 4.0f);
    return {chosen->second, built > 0 && built != wanted ? wanted / built : 1.0f};
}
