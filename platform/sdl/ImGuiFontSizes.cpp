/*
 * Keeps one font per wanted text size in an atlas and picks among them. Scales become integer keys
 * in hundredths: Want collects the keys, Prepare decides when to rebuild, Build fills the atlas,
 * and Font returns a font with the stretch still needed. A rebuild clears the atlas, so fonts
 * obtained from Font earlier must not be used once Prepare returns true.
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

} // namespace

ImGuiFontSizes::ImGuiFontSizes(ImFontAtlas& atlas, const std::string& fontPath, DebugLog& log)
    : atlas_(atlas), log_(log) {
    std::ifstream file(fontPath, std::ios::binary);
    if (file) fontData_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (fontData_.empty())
        log_.LogWarning("interface font " + fontPath + " not found; using the built-in font");
    // The normal size is always wanted, so Build never works on an empty list.
    Want(1.0f);
}

// Rounding lets nearly equal scales share a font: 1.499 and 1.501 both give 150.
int ImGuiFontSizes::Key(float scale) {
    return std::max(1, static_cast<int>(std::lround(scale * 100.0f)));
}

void ImGuiFontSizes::Want(float scale) {
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const int key = Key(scale);
    const auto at = std::lower_bound(wanted_.begin(), wanted_.end(), key);
    if (at == wanted_.end() || *at != key) wanted_.insert(at, key);
}

bool ImGuiFontSizes::Prepare(float normalPixels, double nowSeconds) {
    normalPixels = std::clamp(normalPixels, 6.0f, 400.0f);
    // Only a move of a quarter pixel or more restarts the settling time; smaller jitter is
    // ignored.
    if (std::fabs(normalPixels - wantedPixels_) >= 0.25f) {
        wantedPixels_ = normalPixels;
        wantedSince_ = nowSeconds;
    }
    const bool missing =
        std::any_of(wanted_.begin(), wanted_.end(), [this](int key) { return !fonts_.count(key); });
    const bool rescaled = std::fabs(wantedPixels_ - builtPixels_) >= 0.25f;
    // builtPixels_ is 0 until the first build, which therefore does not wait.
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
    for (int key : wanted_) {
        // At 18 normal pixels, key 150 gives 27 pixels, and key 20 gives 3.6, rounded to 4. Key
        // 2000 gives 360, which is capped to 200 below.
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
            font = atlas_.AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()),
                                               config.SizePixels, &config,
                                               key >= largeScaleKey ? LargeGlyphs : TextGlyphs);
        } else {
            font = atlas_.AddFontDefault(&config);
        }
        if (font) fonts_[key] = font;
    }
    if (!atlas_.Build()) {
        log_.LogError("cannot build the interface font; using the built-in font");
        // The atlas is cleared before fontData_ because it points into those bytes. With fontData_
        // empty, later builds take the built-in font as well.
        atlas_.Clear();
        fonts_.clear();
        fontData_.clear();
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
        // On a tie the smaller key wins, as the map runs upwards and the comparison is strict.
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
            if (std::abs(it->first - key) < std::abs(chosen->first - key)) chosen = it;
    }
    const float built = chosen->second->FontSize;
    // Repeats Build's rounding without the cap, so a font of the right size gets exactly 1. For
    // key 2000 at 18 pixels, 360 over the 200 built gives 1.8.
    const float wanted = std::max(std::round(builtPixels_ * static_cast<float>(key) / 100.0f), 4.0f);
    return {chosen->second, built > 0 && built != wanted ? wanted / built : 1.0f};
}
