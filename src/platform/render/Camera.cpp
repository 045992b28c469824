/*
 * Builds a camera's view and projection matrices, converts between screen pixels and world points,
 * and loads its scene fields. Pixel work starts from the screen size: pixelRect scales the
 * viewport fractions by it, and aspect passes the resulting shape on to the projection.
 * screenPointToRay undoes the combined matrix, and screenToWorldPoint walks along that ray.
 * Nothing is cached here, so a call sees the transform, fields and screen size of that moment.
 */
#include "platform/render/Camera.h"

#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/DrawList.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

namespace {
void loadClearFlags(Camera& c, const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "color" || s == "skybox") c.clearFlags = ClearFlags::Color;
        else if (s == "depth") c.clearFlags = ClearFlags::DepthOnly;
        else if (s == "nothing") c.clearFlags = ClearFlags::Nothing;
        else ctx.fail("expected \"color\", \"depth\" or \"nothing\"");
    } else if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 2) {
        // The number is the position in ClearFlags, so 1 gives DepthOnly; reordering the enum
        // would change what numeric scene values mean.
        c.clearFlags = ClearFlags(j.get<int>());
    } else {
        ctx.fail("expected \"color\", \"depth\" or \"nothing\"");
    }
}

void loadMask(Camera& c, const json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // Reading 64 bits first lets both -1 and 4294967295 come out as 0xffffffff, all layers.
        c.cullingMask = uint32_t(j.get<int64_t>());
    } else if (j.is_array()) {
        // The default mask has every bit set, so it must be emptied before the listed layers are
        // added: layers 0 and 5 give 1 | 32 = 33.
        c.cullingMask = 0;
        for (auto& e : j) {
            int layer = e.is_string() ? layerFromName(e.get<std::string>()) : e.is_number_integer() ? e.get<int>() : -1;
            if (layer < 0 || layer >= 32) ctx.fail("unknown layer in culling mask: " + e.dump());
            c.cullingMask |= 1u << layer;
        }
    } else {
        ctx.fail("expected a layer mask number or a list of layer names");
    }
}
} // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("near", &Camera::nearClip)
        .field("far", &Camera::farClip)
        .field("depth", &Camera::depth)
        .fieldWith("clearFlags", loadClearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .fieldWith("cullingMask", loadMask)
        .field("rect", &Camera::rect)
        .field("enabled", &Camera::enabled);
}

glm::vec2 Camera::screenSize() const {
    if (const Device* d = runtime().findService<Device>()) return d->screenSize();
    return {1280.f, 720.f};
}

glm::vec4 Camera::pixelRect() const {
    glm::vec2 s = screenSize();
    // A rect of (0.5, 0, 0.5, 1) on a 1280 x 720 screen gives (640, 0, 640, 720).
    return {rect.x * s.x, rect.y * s.y, rect.z * s.x, rect.w * s.y};
}

float Camera::aspect() const {
    glm::vec4 r = pixelRect();
    return r.w > 0.f ? r.z / r.w : 1.f;
}

glm::mat4 Camera::viewMatrix() const {
    // Camera space is the object's own frame without scale: +z forward, +x right, +y up.
    const Transform& t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    float a = aspect();
    // Keeps the depth range from being empty or reversed, which would break the matrix: near 0.3
    // with far 0.1 uses far 1.3.
    float n = nearClip > 0.f ? nearClip : 0.01f, f = farClip > n ? farClip : n + 1.f;
    if (orthographic) {
        float h = orthographicSize, w = h * a;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(glm::clamp(fieldOfView, 1.f, 179.f)), a, n, f);
}

Ray Camera::screenPointToRay(glm::vec2 p) const {
    glm::vec4 r = pixelRect();
    glm::vec2 ndc((p.x - r.x) / std::max(r.z, 1e-6f) * 2.f - 1.f, (p.y - r.y) / std::max(r.w, 1e-6f) * 2.f - 1.f);
    glm::mat4 inv = glm::inverse(viewProjection());
    // Depths -1 and 1 are the near and far planes under the NO projections above; switching those
    // to a 0 to 1 range means changing this line too.
    glm::vec4 a = inv * glm::vec4(ndc, -1.f, 1.f), b = inv * glm::vec4(ndc, 1.f, 1.f);
    glm::vec3 nearPoint = glm::vec3(a) / a.w, farPoint = glm::vec3(b) / b.w;
    Ray ray;
    ray.origin = nearPoint;
    ray.direction = glm::normalize(farPoint - nearPoint);
    return ray;
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    glm::vec4 clip = viewProjection() * glm::vec4(world, 1.f);
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    glm::vec4 r = pixelRect();
    // Depth is measured from the camera's position along forward, not taken from clip space, so
    // screenToWorldPoint can use it directly. It is negative behind the camera, where a
    // perspective x and y come out mirrored.
    float z = glm::dot(world - transform().position(), transform().forward());
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, z};
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 s) const {
    Ray ray = screenPointToRay({s.x, s.y});
    glm::vec3 fwd = transform().forward(), pos = transform().position();
    float along = glm::dot(ray.direction, fwd);
    if (std::abs(along) < 1e-9f) return ray.origin;
    // The ray starts on the near plane and may run at a slant, so the depth already covered is
    // subtracted and the rest stretched: for z 10, a start at 0.3 and along 0.8, t is 9.7 / 0.8 =
    // 12.125.
    float t = (s.z - glm::dot(ray.origin - pos, fwd)) / along;
    return ray.at(t);
}

Camera* Camera::main(const Runtime& runtime) {
    Camera* first = nullptr;
    for (auto& o : runtime.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            auto* cam = dynamic_cast<Camera*>(c.get());
            if (!cam || !cam->enabled) continue;
            if (o->tag() == "MainCamera") return cam;
            // Only a fallback: the scan goes on, since a tagged camera may come later.
            if (!first) first = cam;
        }
    }
    return first;
}

void Camera::enlist(DrawList& list) {
    if (enabled) list.addCamera(*this);
}

ENG_REGISTER_COMPONENT(Camera, "Camera");

} // namespace eng
