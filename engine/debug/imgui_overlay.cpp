#include "engine/debug/imgui_overlay.h"

#include <algorithm>

#include "engine/debug/debug.h"

#if defined(TESSEL_IMGUI)
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>  // BringWindowToDisplayFront: the windows' order follows the calls each frame
#endif

namespace engine::detail {

namespace {
float FontScale(const GuiStyle& style, float base) {
    // A size of 0 or below means the default font, as in the immediate-mode GUI.
    return style.fontSize > 0 && base > 0 ? static_cast<float>(style.fontSize) / base : 1.0f;
}
Vector2 NonNegative(Vector2 v) {
    return {std::max(v.x, 0.0f), std::max(v.y, 0.0f)};
}
}  // namespace

std::vector<OverlayWindow> LayOutGui(const std::vector<GuiItem>& items, float baseFontSize) {
    std::vector<OverlayWindow> windows;
    // The open areas, outermost first, as absolute rectangles.
    std::vector<OverlayWindow> open;
    int current = -1;  // the window the next label of the innermost open area goes to
    for (const GuiItem& item : items) {
        const size_t depth = static_cast<size_t>(std::max(item.depth, 0));
        if (open.size() > depth) {
            open.resize(depth);
            current = -1;  // labels after a nested area go into a window above it
        }
        if (item.kind == GuiItem::Area) {
            OverlayWindow w;
            const Vector2 origin = open.empty() ? Vector2{} : open.back().position;
            w.position = {origin.x + item.rect.x, origin.y + item.rect.y};
            w.size = NonNegative({item.rect.width, item.rect.height});
            w.title = item.text;
            w.windowStyle = item.style.name == "window";
            w.fontScale = FontScale(item.style, baseFontSize);
            open.push_back(w);
            windows.push_back(std::move(w));
            current = static_cast<int>(windows.size()) - 1;
            continue;
        }
        if (current < 0) {
            OverlayWindow w;
            if (open.empty()) {
                w.screen = true;
            } else {
                w.position = open.back().position;
                w.size = open.back().size;
            }
            windows.push_back(std::move(w));
            current = static_cast<int>(windows.size()) - 1;
        }
        windows[current].labels.push_back({{item.rect.x, item.rect.y},
                                           NonNegative({item.rect.width, item.rect.height}),
                                           item.text,
                                           FontScale(item.style, baseFontSize),
                                           item.style.textColor});
    }
    return windows;
}

#if defined(TESSEL_IMGUI)

namespace {

struct OverlayState {
    ImGuiContext* context = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool failed = false;  // no font texture on this renderer; logged once
};

// Never destroyed, like the renderer's own state: it is released by ShutdownGuiOverlay.
OverlayState& O() {
    static OverlayState* state = new OverlayState();
    return *state;
}

bool Begin(SDL_Renderer* renderer) {
    OverlayState& o = O();
    if (o.context && o.renderer != renderer) ShutdownGuiOverlay();
    if (o.failed) return false;
    if (!o.context) {
        IMGUI_CHECKVERSION();
        o.context = ImGui::CreateContext();
        ImGui::SetCurrentContext(o.context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing of the overlay is kept between runs
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        ImGui::StyleColorsDark();
        ImGui_ImplSDLRenderer_Init(renderer);
        o.renderer = renderer;
    }
    ImGui::SetCurrentContext(o.context);
    ImGui_ImplSDLRenderer_NewFrame();
    if (!ImGui::GetIO().Fonts->TexID) {
        Debug::LogError(std::string("Gui overlay: cannot create the font texture; the overlay is off: ") +
                        SDL_GetError());
        o.failed = true;
        return false;
    }
    return true;
}

ImU32 ToImGui(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

void DrawWindow(const OverlayWindow& w, size_t index, int width, int height) {
    const ImVec2 pos(w.position.x, w.position.y);
    const ImVec2 size =
        w.screen ? ImVec2(static_cast<float>(width), static_cast<float>(height)) : ImVec2(w.size.x, w.size.y);
    if (size.x < 1 || size.y < 1) return;  // nothing in it could show
    // The index keeps each window's identity from frame to frame whatever its title says.
    const std::string name = w.title + "###tessel-gui-" + std::to_string(index);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (!w.windowStyle) flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoBackground;
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    if (!w.windowStyle) ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const bool visible = ImGui::Begin(name.c_str(), nullptr, flags);
    ImGui::PopStyleVar(w.windowStyle ? 2 : 3);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (visible) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        // Labels sit at area coordinates: the whole area is theirs, title bar included.
        list->PushClipRect(pos, ImVec2(pos.x + size.x, pos.y + size.y), false);
        for (const OverlayLabel& l : w.labels) {
            const ImVec2 at(pos.x + l.position.x, pos.y + l.position.y);
            const ImVec4 clip(at.x, at.y, at.x + l.size.x, at.y + l.size.y);
            list->AddText(ImGui::GetFont(), kOverlayBaseFontSize * l.fontScale, at, ToImGui(l.color),
                          l.text.data(), l.text.data() + l.text.size(), 0.0f, &clip);
        }
        list->PopClipRect();
    }
    // ImGui draws the title bar inside Begin with the scale the window last had, so the title takes the
    // area's font size from the window's second frame on.
    ImGui::SetWindowFontScale(w.fontScale);
    ImGui::End();
}

}  // namespace

bool GuiOverlayBuilt() {
    return true;
}

void StartGuiOverlay() {}

void DrawGuiOverlay(SDL_Renderer* renderer, int width, int height) {
    const std::vector<GuiItem>& items = Gui::Items();
    if (!renderer || items.empty() || width < 1 || height < 1) return;
    // Laid out before the ImGui frame opens, so nothing can leave a frame half built.
    const std::vector<OverlayWindow> windows = LayOutGui(items, kOverlayBaseFontSize);
    if (!Begin(renderer)) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);  // GUI pixels are the renderer's pixels
    io.DeltaTime = 1.0f / 60.0f;                // nothing in the overlay moves with time
    ImGui::NewFrame();
    for (size_t i = 0; i < windows.size(); ++i) DrawWindow(windows[i], i, width, height);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void ShutdownGuiOverlay() {
    OverlayState& o = O();
    if (o.context) {
        ImGui::SetCurrentContext(o.context);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext(o.context);
    }
    o = {};
}

#else

bool GuiOverlayBuilt() {
    return false;
}

void StartGuiOverlay() {
    static bool said = false;
    if (said) return;
    said = true;
    Debug::Log(
        "Gui overlay: built without Dear ImGui (libimgui-dev); debug GUI items are recorded, not drawn");
}

void DrawGuiOverlay(SDL_Renderer*, int, int) {}

void ShutdownGuiOverlay() {}

#endif

}  // namespace engine::detail
