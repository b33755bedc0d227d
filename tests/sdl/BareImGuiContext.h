#pragma once

// A Dear ImGui context with no window and no GPU, a phone-sized display and its font atlas
// built: what the renderer draws stays in the draw lists, where a test reads it.
#include <imgui.h>

class BareImGuiContext {
  public:
    BareImGuiContext() : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {540, 960};
        io.DeltaTime = 1.0f / 60;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~BareImGuiContext() { ImGui::DestroyContext(context_); }
    BareImGuiContext(const BareImGuiContext&) = delete;
    BareImGuiContext& operator=(const BareImGuiContext&) = delete;

  private:
    ImGuiContext* context_;
};
