#pragma once

namespace eng {

class DrawList;

// A component the renderer gathers each frame: something it draws, or a camera or
// light it draws with. A drawable component also overrides Component::drawable to
// return itself. enlist is called only for objects active in the hierarchy; a
// drawable that is disabled or has nothing to show adds nothing.
class Drawable {
public:
    virtual void enlist(DrawList& list) = 0;

protected:
    ~Drawable() = default;
};

} // namespace eng
