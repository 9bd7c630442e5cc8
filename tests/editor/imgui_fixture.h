#pragma once
// A toolkit context with the editor's theme and a frame open inside one
// window, without any GL: enough to lay out text and record draw lists.

#include <imgui.h>

#include "editor/theme/theme.h"

namespace tarn::editor::test {

class ImGuiFrame {
public:
    explicit ImGuiFrame(float scale = 1.0f) : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        install_theme(scale);
        io.Fonts->Build();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.FontGlobalScale = 1.0f / scale;
        io.DisplaySize = ImVec2(1120.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        begin();
    }
    ~ImGuiFrame() {
        end();
        ImGui::DestroyContext(context_);
    }
    ImGuiFrame(const ImGuiFrame&) = delete;
    ImGuiFrame& operator=(const ImGuiFrame&) = delete;

    // Ends this frame and opens the next one.
    void next() {
        end();
        begin();
    }

private:
    void begin() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration);
    }
    void end() {
        ImGui::End();
        ImGui::EndFrame();
    }

    ImGuiContext* context_;
};

}  // namespace tarn::editor::test
