#include "app/web/WebPlatform.h"

#include <cstdio>

#include <emscripten.h>

#include "app/ScriptDriver.h"
#include "app/desktop/DesktopKeys.h"
#include "app/desktop/OpenedWindow.h"
#include "app/web/WebAccessibility.h"
#include "app/web/WebTextEditing.h"
#include "platform/sdl/SdlAudioVoice.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/web/BrowserAudioVoice.h"
#include "platform/web/BrowserFrameWait.h"
#include "platform/web/BrowserServices.h"
#include "platform/web/BrowserUserFiles.h"
#include "platform/web/DomLayer.h"

// clang-format off
EM_JS(int, bl_page_width, (), { return window.innerWidth || 400; });
EM_JS(void, bl_wake_frame, (), { if (Module.blWakeFrame) Module.blWakeFrame(); });
EM_JS(int, bl_page_height, (), { return window.innerHeight || 800; });
// clang-format on

namespace {
// The page's last drawn scene, for bl_widget_at_path.
const WebPlatform* drawnPlatform = nullptr;
// Borrowed, not owned: the tree must stay alive until another EndFrame replaces the pointer or the
// platform's destructor clears it.
const Widget* drawnRoot = nullptr;

const Widget* ShownScreen(const Widget& root) {
    // Banners (a layer with a height of its own) lie over a screen; they are not one.
    for (const auto& layer : root.Children())
        if (layer->IsShown() && layer->preferredSize.y <= 0) return layer.get();
    return nullptr;
}

} // namespace

// The widget at a scene path as the page last drew it, as JSON: whether it is shown, its
// rectangle in CSS pixels from the page's top left and its text; null when there is none. What
// the page's end-to-end test taps and reads, as a user sees the screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bl_widget_at_path(const char* path) {
    // Static so that the returned pointer outlives the call; the next call overwrites the text, so
    // a caller must copy it first.
    static std::string json;
    json = "null";
    if (!drawnRoot || !drawnPlatform) return json.c_str();
    const Widget* widget = FindByScriptPath(*drawnRoot, path);
    if (!widget) return json.c_str();
    json = "{\"shown\":";
    json += widget->IsShownInHierarchy() ? "true" : "false";
    if (const auto rect = drawnPlatform->LastRect(*widget)) {
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, ",\"x\":%.1f,\"y\":%.1f,\"width\":%.1f,\"height\":%.1f",
                      rect->x, rect->y, rect->width, rect->height);
        json += numbers;
    }
    if (const std::string* text = ShownTextOf(*widget)) {
        json += ",\"text\":";
        AppendJsonString(json, *text);
    }
    json += "}";
    return json.c_str();
}

// Every shown button of the page's last drawn scene, as JSON: [{"path", "caption"}]. What a
// test compares with the page's accessibility tree.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bl_shown_buttons() {
    static std::string json;
    json = "[";
    auto visit = [](const Widget& widget, const auto& self) -> void {
        for (const auto& child : widget.Children()) {
            if (!child->IsShown()) continue;
            if (child->Kind() == WidgetKind::Button) {
                if (json.size() > 1) json += ',';
                json += "{\"path\":";
                AppendJsonString(json, child->Path());
                json += ",\"caption\":";
                AppendJsonString(json, static_cast<const Button&>(*child).caption);
                json += '}';
            }
            self(*child, self);
        }
    };
    if (drawnRoot) visit(*drawnRoot, visit);
    json += "]";
    return json.c_str();
}

// Frames the app has built since the page started: what a test counts to see an idle page rest.
extern "C" EMSCRIPTEN_KEEPALIVE double bl_frames_built() {
    return drawnPlatform ? static_cast<double>(drawnPlatform->Frames().FrameCount()) : 0;
}

std::unique_ptr<WebPlatform> WebPlatform::Open(DebugLog& log, std::string& error) {
    std::unique_ptr<WebPlatform> platform(new WebPlatform(log));
    SdlWindowOptions options;
    options.width = bl_page_width();
    options.height = bl_page_height();
    options.fontPath = "/fonts/DejaVuSans.ttf";
    options.fallbackFontPath = ""; // the page loads DejaVu alone: Symbola would add megabytes to it
    platform->window_ = OpenWindow(options, platform->safeArea_, platform->windowLog_, error);
    if (!platform->window_) return nullptr;
    platform->audio_ = std::make_unique<SdlAudioVoice>(log);
    platform->voice_ = std::make_unique<BrowserAudioVoice>(*platform->audio_);
    platform->notifications_ = std::make_unique<BrowserNotifications>(platform->wallClock_);
    platform->vibrator_ = std::make_unique<BrowserVibrator>();
    platform->screenWake_ = std::make_unique<BrowserScreenWake>();
    platform->clipboard_ = std::make_unique<BrowserClipboard>();
    platform->dom_ = std::make_unique<DomLayer>();
    // What the page reports wakes a frame loop that sleeps until input: a press through the
    // screen reader's tree is a click alone, which the loop's own listeners do not take.
    platform->dom_->wake = [] {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        bl_wake_frame();
    };
    auto rectOf = [window = platform->window_.get()](const Widget& widget) {
        return window->LastRect(widget);
    };
    platform->textEditing_ = std::make_unique<WebTextEditing>(*platform->dom_, rectOf);
    // The exercise and break screens' count.
    platform->accessibility_ =
        std::make_unique<WebAccessibility>(*platform->dom_, rectOf, std::vector<std::string>{"Counter"});
    platform->userFiles_ = std::make_unique<BrowserUserFiles>();
    return platform;
}

WebPlatform::WebPlatform(DebugLog& log) : windowLog_(log) {}

WebPlatform::~WebPlatform() {
    if (drawnPlatform == this) {
        drawnPlatform = nullptr;
        drawnRoot = nullptr;
    }
    accessibility_.reset();
    textEditing_.reset();
    dom_.reset();
    voice_.reset();
    audio_.reset();
    window_.reset();
}

const TouchInput& WebPlatform::Touch() const {
    return window_->Touch();
}
AudioVoice& WebPlatform::Audio() {
    return *voice_;
}
int WebPlatform::AudioSampleRate() const {
    return audio_->SampleRate();
}
NotificationService& WebPlatform::Notifications() {
    return *notifications_;
}
Vibrator* WebPlatform::VibratorService() {
    return vibrator_.get();
}
ScreenWake& WebPlatform::Wake() {
    return *screenWake_;
}
Clipboard& WebPlatform::SystemClipboard() {
    return *clipboard_;
}
UserFiles* WebPlatform::UserFileExchange() {
    return userFiles_.get();
}
FrameRateControl& WebPlatform::FrameRate() {
    return *window_;
}
AppPresence WebPlatform::Presence() const {
    return window_->Presence();
}

FrameEvents WebPlatform::BeginFrame() {
    frameClock_.BeginFrame();
    FrameEvents events = keys_.Take(window_->PollEvents());
    if (history_.TakeBack()) events.backRequested = true;
    return events;
}

void WebPlatform::ServiceFrame() {
    notifications_->Update();
}

void WebPlatform::SetNextFrameDue(FrameDue due) {
    AppPlatform::SetNextFrameDue(due);
    window_->SetNextFrameDue(due);
}

void WebPlatform::EndFrame(Widget& root) {
    keys_.PressWaiting(root);
    textEditing_->ApplyEdits(root);
    accessibility_->ApplyPresses();
    window_->SetFieldEditedElsewhere(textEditing_->Edited(), textEditing_->SelectionStart(),
                                     textEditing_->SelectionEnd());
    window_->Render(root);
    textEditing_->Follow(root);
    accessibility_->Update(root);
    drawnPlatform = this;
    drawnRoot = &root;
    window_->Present();
    history_.FrameEnded(ShownScreen(root));
    BrowserFrameWait::Wait(window_->IdleSeconds(), window_->SecondsToDue(),
                           window_->Presence() == AppPresence::Background);
}

std::optional<WidgetRect> WebPlatform::LastRect(const Widget& widget) const {
    return window_->LastRect(widget);
}

bool WebPlatform::SaveScreenshot(Widget& root, const std::string& path) {
    return window_->RenderAndSave(root, path);
}
