#include "platform/sdl/SdlWindow.h"

#include "platform/FileSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/ImGuiFontSizes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

namespace {

// A calm dark theme: a deep slate background, soft light text, muted blue-grey controls.
constexpr float Background[3] = {0.075f, 0.085f, 0.105f};

// Text height in interface units: about 7.5 lines per 1000 units of a 2048-unit-wide screen,
// so a 540-pixel-wide window gets text of roughly 19 pixels.
constexpr float TextUnits = 72.0f;

// After input, frames run on a little: ImGui answers a click over two frames and the widget
// events it raises are drawn in the frame after. After a window event, longer: new fonts wait
// for the scale to settle and a new size is kept once it stops changing.
constexpr double SettleAfterInput = 0.1;
constexpr double SettleAfterWindowEvent = 0.6;

// A hash of everything a frame is drawn from: the display size and every draw list's vertices,
// indices and commands. Equal signatures draw equal pixels.
uint64_t Signature(const ImDrawData& data, int width, int height) {
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ULL + (h >> 29); };
    auto mixBytes = [&](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            mix(word);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, size - i);
        mix(tail ^ size);
    };
    mix(static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height));
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        mixBytes(list.VtxBuffer.Data, static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        mixBytes(list.IdxBuffer.Data, static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            mixBytes(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(reinterpret_cast<uintptr_t>(cmd.TextureId));
            mix(static_cast<uint64_t>(cmd.ElemCount) << 32 | cmd.IdxOffset);
            mix(cmd.VtxOffset);
        }
    }
    return h;
}

#if defined(__EMSCRIPTEN__)
constexpr const char* ShaderVersion = "#version 300 es";
#else
constexpr const char* ShaderVersion = "#version 150";
#endif

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const SdlWindowOptions& options, SafeArea& safeArea,
                                           DebugLog& log) {
    std::unique_ptr<SdlWindow> window(new SdlWindow(safeArea, log));
    if (!window->Init(options)) return nullptr;
    return window;
}

bool SdlWindow::Init(const SdlWindowOptions& options) {
    ignoreInput_ = options.ignoreInput;
    SDL_SetHint(SDL_HINT_APP_NAME, "Brisk Lantern");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"); // sleep stays the system's until a timer runs
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_.LogError(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (options.requireDisplay && invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        log_.LogError("no display");
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // WebGL2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sizeFolder_ = options.sizeFolder;
    // The user's window is shown only once it has its size and place.
    const Uint32 hidden = sizeFolder_.empty() ? 0 : SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | hidden);
    if (!window_) {
        log_.LogError(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    if (!sizeFolder_.empty()) PlaceOnDisplay();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log_.LogError(std::string("cannot create the OpenGL context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0); // we pace frames ourselves; a swap never waits for the display

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the layout is ours; nothing to remember between runs
    ApplyTheme();

    fonts_ = std::make_unique<ImGuiFontSizes>(*io.Fonts, options.fontPath, log_, options.fallbackFontPath);
    renderer_.SetFonts(fonts_.get());
    if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_) || !ImGui_ImplOpenGL3_Init(ShaderVersion)) {
        log_.LogError("cannot set up the interface renderer");
        return false;
    }
    imguiReady_ = true;
    if (hidden) SDL_ShowWindow(window_);
    UpdateScreenSize();
    // The first frame's texture is made from this atlas.
    fonts_->Prepare(NormalTextPixels(), Seconds());
    io.FontDefault = fonts_->Font(1.0f).font;
    nextFrameAt_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlWindow::PlaceOnDisplay() {
    PosixFileSystem files;
    const std::string path = sizeFolder_ + "/" + WindowPlacement::fileName;
    std::optional<WindowSize> remembered;
    if (files.Exists(path)) {
        std::string text;
        if (IoResult read = files.ReadFile(path, text); !read)
            log_.LogWarning("cannot read the window size: " + read.error);
        else if (!(remembered = WindowPlacement::Parse(text)))
            log_.LogWarning(path + " holds no window size; the window opens at its usual size");
    }
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) display = 0;
    ScreenArea usable;
    if (SDL_Rect bounds; SDL_GetDisplayUsableBounds(display, &bounds) == 0)
        usable = {bounds.x, bounds.y, bounds.w, bounds.h};
    // Window managers report the frame once the window is mapped; until then, a common one.
    WindowFrame frame = WindowPlacement::assumedFrame;
    if (int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top > 0)
        frame = {top, left, bottom, right};
    const WindowSize size = WindowPlacement::Fit(remembered, usable, frame);
    SDL_SetWindowMinimumSize(window_, WindowPlacement::minimumSize.width,
                             WindowPlacement::minimumSize.height);
    SDL_SetWindowSize(window_, size.width, size.height);
    if (usable.width > 0) {
        const ScreenArea placed = WindowPlacement::Place(size, usable, frame);
        SDL_SetWindowPosition(window_, placed.x, placed.y);
    }
    keptSize_ = remembered.value_or(size);
    openedSize_ = size;
}

void SdlWindow::KeepSize(bool now) {
    if (resizedAt_ < 0 || (!now && Seconds() - resizedAt_ < 0.5)) return;
    resizedAt_ = -1;
    // A maximised or full-screen window has the screen's size, not one the user chose.
    if (SDL_GetWindowFlags(window_) &
        (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED))
        return;
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    // Our own sizing at the start is reported as a resize too; it says nothing about the user.
    if (size == keptSize_ || size == openedSize_ || !WindowPlacement::Parse(WindowPlacement::Format(size)))
        return;
    PosixFileSystem files;
    if (IoResult written =
            WriteFileAtomically(files, sizeFolder_, WindowPlacement::fileName, WindowPlacement::Format(size));
        !written) {
        log_.LogWarning("cannot keep the window size: " + written.error);
        return;
    }
    keptSize_ = size;
}

SdlWindow::~SdlWindow() {
    if (window_ && !sizeFolder_.empty()) KeepSize(true);
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::ApplyTheme() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = {16, 16};
    style.FramePadding = {12, 10};
    style.FrameRounding = 10;
    style.GrabRounding = 10;
    style.ScrollbarSize = 10;
    style.WindowBorderSize = 0;
    style.ChildBorderSize = 0;
    style.ItemSpacing = {10, 10};
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_WindowBg] = {Background[0], Background[1], Background[2], 1};
    colors[ImGuiCol_ChildBg] = {0, 0, 0, 0};
    colors[ImGuiCol_Text] = {0.92f, 0.93f, 0.95f, 1};
    colors[ImGuiCol_TextDisabled] = {0.50f, 0.53f, 0.58f, 1};
    colors[ImGuiCol_FrameBg] = {0.14f, 0.16f, 0.20f, 1};
    colors[ImGuiCol_FrameBgHovered] = {0.18f, 0.21f, 0.26f, 1};
    colors[ImGuiCol_FrameBgActive] = {0.22f, 0.26f, 0.32f, 1};
    colors[ImGuiCol_ButtonHovered] = {0.27f, 0.33f, 0.42f, 1};
    colors[ImGuiCol_ButtonActive] = {0.33f, 0.42f, 0.55f, 1};
    colors[ImGuiCol_ScrollbarBg] = {0, 0, 0, 0};
    colors[ImGuiCol_ScrollbarGrab] = {0.25f, 0.28f, 0.33f, 1};
    colors[ImGuiCol_TextSelectedBg] = {0.30f, 0.45f, 0.65f, 0.6f};
}

void SdlWindow::UpdateScreenSize() {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    const float pixelsPerPoint =
        windowWidth > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth) : 1.0f;
    touch_.SetScreen(drawableWidth_, drawableHeight_, pixelsPerPoint);
    safeArea_.ReportScreenSize(drawableWidth_, drawableHeight_);
}

float SdlWindow::PointsPerPixel() const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    return drawableWidth_ > 0 ? static_cast<float>(windowWidth) / static_cast<float>(drawableWidth_) : 1.0f;
}

float SdlWindow::NormalTextPixels() const {
    return std::clamp(TextUnits * safeArea_.InterfaceScale(), 8.0f, 96.0f);
}

double SdlWindow::Seconds() {
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

bool SdlWindow::PrepareFonts(const Widget& root) {
    renderer_.WantTextSizes(root, *fonts_);
    const bool rebuilt = fonts_->Prepare(NormalTextPixels(), Seconds());
    if (rebuilt) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        ImGui::GetIO().FontDefault = fonts_->Font(1.0f).font;
    }
    // Fonts are built in drawable pixels; ImGui places them in window coordinates.
    ImGui::GetIO().FontGlobalScale = PointsPerPixel() * fonts_->DrawScale();
    return rebuilt;
}

FrameInput SdlWindow::PollEvents() {
    FrameInput input;
    touch_.EndFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        settleUntil_ =
            std::max(settleUntil_,
                     Seconds() + (event.type == SDL_WINDOWEVENT ? SettleAfterWindowEvent : SettleAfterInput));
        input_.Push(event);
    }
    // Keys wait while the focus may still move, but not for long: a field that never takes the
    // keyboard must not swallow them.
    constexpr int mostFramesHeld = 10;
    keyboardHeldFrames_ = renderer_.KeyboardFocusSettling() ? keyboardHeldFrames_ + 1 : 0;
    const KeyboardInput keyboard = keyboardHeldFrames_ > 0 && keyboardHeldFrames_ <= mostFramesHeld
                                       ? KeyboardInput::Held
                                       : KeyboardInput::Flows;
    for (const SDL_Event& next : input_.TakeFrame(keyboard))
        HandleEvent(next, input);
    input_.ReconcileButtons(SDL_GetMouseState(nullptr, nullptr));
    if (!sizeFolder_.empty()) KeepSize(false);
    return input;
}

void SdlWindow::HandleEvent(const SDL_Event& event, FrameInput& input) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    touch_.HandleEvent(event);
    auto toBackground = [&] {
        if (presence_ == AppPresence::Background) return;
        presence_ = AppPresence::Background;
        input.wentToBackground = true;
    };
    auto toForeground = [&] {
        if (presence_ == AppPresence::Foreground) return;
        presence_ = AppPresence::Foreground;
        input.returnedToForeground = true;
    };
    // What ImGui knew after the last frame: a text field being edited takes every key.
    const bool typing = ImGui::GetIO().WantTextInput;
    switch (event.type) {
    case SDL_QUIT:
        input.closeRequested = true;
        break;
    case SDL_APP_TERMINATING:
        input.quitRequested = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The modifiers as they were at this key, not as they are now (SDL's current state).
        ImGuiIO& io = ImGui::GetIO();
        const Uint16 mod = event.key.keysym.mod;
        io.KeyShift = (mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mod & KMOD_CTRL) != 0;
        io.KeyAlt = (mod & KMOD_ALT) != 0;
        io.KeySuper = (mod & KMOD_GUI) != 0;
        if (event.type == SDL_KEYUP || event.key.repeat || typing) break;
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
            input.keys.push_back(WindowKey::Back);
        else if (event.key.keysym.sym == SDLK_SPACE)
            input.keys.push_back(WindowKey::Space);
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
            input.keys.push_back(WindowKey::Enter);
        break;
    }
    case SDL_MOUSEMOTION:
        pointer_ = Point{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointer_ = Point{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            if (event.button.button == SDL_BUTTON_LEFT) {
                pressedThisFrame_[0] = true;
                renderer_.SetPressIsTouch(event.button.which == SDL_TOUCH_MOUSEID);
            }
            if (event.button.button == SDL_BUTTON_RIGHT) pressedThisFrame_[1] = true;
            if (event.button.button == SDL_BUTTON_MIDDLE) pressedThisFrame_[2] = true;
            if (event.button.button == SDL_BUTTON_X1) input.keys.push_back(WindowKey::Back);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        toBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        toForeground();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN)
            toBackground();
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN)
            toForeground();
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateScreenSize();
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            pointer_.reset(); // SDL's own state says where it is now
        mustDraw_ = true;
        if (event.window.event == SDL_WINDOWEVENT_RESIZED && !sizeFolder_.empty()) resizedAt_ = Seconds();
        break;
    default:
        break;
    }
}

void SdlWindow::ApplyPointer() {
    ImGuiIO& io = ImGui::GetIO();
    if (pointer_) io.MousePos = {pointer_->x, pointer_->y};
    const int buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    for (int i = 0; i < 3; ++i) {
        // A press is seen for at least the frame it came in, as the backend does it.
        io.MouseDown[i] = pressedThisFrame_[i] || input_.ButtonDown(buttons[i]);
        pressedThisFrame_[i] = false;
    }
}

void SdlWindow::Render(Widget& root) {
    if (ignoreInput_)
        renderer_.DiscardEvents();
    else
        renderer_.DispatchEvents();
    ImGui_ImplOpenGL3_NewFrame(); // makes the font texture on the first frame
    if (PrepareFonts(root)) mustDraw_ = true;
    ImGui_ImplSDL2_NewFrame();
    ApplyPointer();
    // Two frames can read the same coarse clock (a browser's timers), and ImGui refuses a zero step.
    if (ImGui::GetIO().DeltaTime <= 0.0f) ImGui::GetIO().DeltaTime = 1e-4f;
    ImGui::NewFrame();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    renderer_.Draw(root, safeArea_.InterfaceScale() * PointsPerPixel(), display.x, display.y);
    ImGui::Render();
    // Drawing is nearly all a frame costs (all of it on a software rasteriser); a frame that
    // would repeat the one on screen is left out.
    const uint64_t signature = Signature(*ImGui::GetDrawData(), drawableWidth_, drawableHeight_);
    drawn_ = mustDraw_ || signature != shownSignature_;
    if (!drawn_) return;
    mustDraw_ = false;
    shownSignature_ = signature;
    DrawToBackBuffer();
}

void SdlWindow::DrawToBackBuffer() const {
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    glClearColor(Background[0], Background[1], Background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool SdlWindow::RenderAndSave(Widget& root, const std::string& path) {
    Render(root);
    const bool saved = SaveScreenshotPng(path);
    Present();
    return saved;
}

bool SdlWindow::SaveScreenshotPng(const std::string& path) const {
    const int w = drawableWidth_, h = drawableHeight_;
    if (w <= 0 || h <= 0) return false;
    // A frame left out drew nothing into the back buffer; the picture is of this frame.
    if (!drawn_) DrawToBackBuffer();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up; a PNG's top-down.
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (size_t row = 0; row < static_cast<size_t>(h); ++row)
        std::copy_n(pixels.data() + (static_cast<size_t>(h) - 1 - row) * stride, stride,
                    flipped.data() + row * stride);
    return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(stride)) != 0;
}

void SdlWindow::Present() {
    if (drawn_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = std::clamp(framesPerSecond, 1, 240);
}

void SdlWindow::SetNextFrameDue(FrameDue due) {
    dueIsMoment_ = due.Seconds() <= maxIdleSeconds;
    const double seconds = std::min(due.Seconds(), maxIdleSeconds);
    // A millisecond late rather than early: a moment is acted on in the first frame after it.
    const double counts = (seconds + 0.001) * static_cast<double>(SDL_GetPerformanceFrequency());
    dueAt_ = SDL_GetPerformanceCounter() + static_cast<uint64_t>(counts);
    dueSeconds_ = due.Seconds() + 0.001;
    dueToldAt_ = SDL_GetPerformanceCounter();
}

std::optional<double> SdlWindow::IdleSeconds() const {
    if (FramesInMotion()) return std::nullopt;
    return SecondsToDue();
}

double SdlWindow::SecondsToDue() const {
    if (std::isinf(dueSeconds_)) return dueSeconds_;
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - dueToldAt_) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    // A frame ahead of the moment, as WaitForNextFrame wakes.
    return std::max(0.0, dueSeconds_ - since - 1.0 / static_cast<double>(targetFrameRate_));
}

bool SdlWindow::FramesInMotion() const {
    // A frame that changed may be answered by another change (a click's handler ran in it).
    if (mustDraw_ || drawn_ || Seconds() < settleUntil_) return true;
    const ImGuiIO& io = ImGui::GetIO();
    return io.WantTextInput || ImGui::IsAnyItemActive() || ImGui::IsAnyMouseDown() ||
           touch_.TouchCount() > 0 || !input_.Empty() || renderer_.KeyboardFocusSettling() ||
           renderer_.InMotion();
}

void SdlWindow::WaitForNextFrame() {
    // In the background a few frames a second keep scheduled notifications on time.
    const bool background = presence_ == AppPresence::Background;
    const int rate = background ? 4 : targetFrameRate_;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t frame = frequency / static_cast<uint64_t>(rate);
    nextFrameAt_ += frame;
    uint64_t now = SDL_GetPerformanceCounter();
    // A browser draws the page and runs its events only while the frame loop waits, so every
    // frame there waits, if only for a moment.
#if defined(__EMSCRIPTEN__)
    constexpr uint64_t leastWaitMs = 1;
#else
    constexpr uint64_t leastWaitMs = 0;
#endif
    if (nextFrameAt_ < now) {
        nextFrameAt_ = now; // fell behind: start the beat afresh rather than rush to catch up
        if (leastWaitMs > 0) SDL_Delay(static_cast<Uint32>(leastWaitMs));
    } else {
        const uint64_t waitMs = std::max((nextFrameAt_ - now) * 1000 / frequency, leastWaitMs);
        if (waitMs > 0) SDL_Delay(static_cast<Uint32>(waitMs));
    }
    if (background || FramesInMotion()) return;
    // The frame before a moment comes a frame ahead of it, so the frame that acts on it lasts
    // no longer than usual: a count started in it reaches back by that frame's length.
    const uint64_t wakeAt = dueIsMoment_ && dueAt_ > frame ? dueAt_ - frame : dueAt_;
    now = SDL_GetPerformanceCounter();
    if (wakeAt <= now) return;
    const uint64_t waitMs = ((wakeAt - now) * 1000 + frequency - 1) / frequency;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint64_t>(waitMs, 1000 * 60)));
    nextFrameAt_ = SDL_GetPerformanceCounter(); // the beat starts again from the wake
}
