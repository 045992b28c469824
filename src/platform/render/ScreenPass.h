#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

namespace eng {

class DrawList;
class QuadBatch;
class ScreenTexture;
class TextureCache;
class UiButton;
class UiText;
struct RenderCounters;
struct ScreenDrawCommand;

// Screen space, over every camera's image: the scene's UI components, and the
// immediate-mode commands of the frame.
class ScreenPass {
public:
    ScreenPass(QuadBatch& quads, TextureCache& textures, RenderCounters& counters)
        : quads_(quads), textures_(textures), counters_(counters) {}

    void drawUi(const DrawList& list, glm::vec2 size);
    void drawCommands(const std::vector<ScreenDrawCommand>& cmds, glm::vec2 size);

private:
    void add(const ScreenTexture& s, glm::vec2 size);
    void add(const UiText& s, glm::vec2 size);
    void add(const UiButton& b, glm::vec2 size);
    void add(const ScreenDrawCommand& c, glm::vec2 size);
    void addPicture(const ScreenDrawCommand& c, glm::vec2 size);
    // Pixels from the bottom left, drawn without depth.
    void flush(glm::vec2 size);

    QuadBatch& quads_;
    TextureCache& textures_;
    RenderCounters& counters_;
};

} // namespace eng
