/*
 * Builds triangle meshes for simple shapes, from direct arguments or from a JSON recipe, where
 * fromRecipe reads the fields, fills in defaults and calls the matching shape method. The shapes
 * are wound to face outward for positive sizes, and their vertices carry a normal and a uv. Flat
 * faces get vertices of their own, while curved surfaces share them. Colours come last: setColor
 * makes one entry per position, so the positions must be complete by then.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/core/HeightGrid.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <limits>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

void addQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // a b c d counter-clockwise seen from the side n points to.
    uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Two triangles, a b c and a c d, share the diagonal from a to c.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addTriangle(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // The order of the corners decides which way the normal points. They must not lie on one line,
    // as a zero vector has no direction to normalise.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Maps a shape built along y onto another axis, keeping handedness (a rotation).
glm::vec3 fromYAxis(glm::vec3 p, int axis) {
    // The minus sign makes this a rotation: y goes to x and x goes to -y. A plain swap would be a
    // mirror and turn the triangles inside out.
    if (axis == 0) return {p.y, -p.x, p.z};
    if (axis == 2) return {p.x, -p.z, p.y};
    return p;
}

// A JSON number that a float holds; the text may spell any double.
bool asFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // Written as a negated test so that NaN fails too, since comparing with NaN is false. A value
    // such as 1e300 is refused before the cast to float.
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return false;
    out = float(v);
    return true;
}

float number(const nlohmann::json& r, const char* key, float fallback) {
    if (!r.is_object()) return fallback;
    auto it = r.find(key);
    float v = fallback;
    // A missing key, a value that is not a number and one too large for a float all give the
    // fallback.
    return it != r.end() && asFloat(*it, v) ? v : fallback;
}

// Reads the first n numbers of an array and ignores further ones. When the key is missing or the
// array too short, out keeps its values, which is how callers supply defaults; elements ahead of a
// bad one are already written.
bool vec(const nlohmann::json& r, const char* key, float* out, size_t n) {
    if (!r.is_object()) return false;
    auto it = r.find(key);
    if (it == r.end() || !it->is_array() || it->size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!asFloat((*it)[i], out[i])) return false;
    }
    return true;
}

void appendMesh(Mesh& to, const Mesh& from) {
    // Taken before the insertion, so that the indices of from land on its copied vertices. Colours
    // are not copied; wheel joins those itself.
    uint32_t base = uint32_t(to.positions.size());
    to.positions.insert(to.positions.end(), from.positions.begin(), from.positions.end());
    to.normals.insert(to.normals.end(), from.normals.begin(), from.normals.end());
    to.uvs.insert(to.uvs.end(), from.uvs.begin(), from.uvs.end());
    for (uint32_t i : from.indices) to.indices.push_back(base + i);
}

} // namespace

Mesh MeshBuilder::box(glm::vec3 size, glm::vec3 c, int divisions) {
    Mesh m;
    glm::vec3 h = size * 0.5f;
    // Bounds the mesh: 64 divisions already make 6 x 64 x 64 = 24576 quads with four vertices
    // each.
    const int d = std::clamp(divisions, 1, 64);
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& nn : n) {
        // Two axes spanning the face with u × v = n, so the corners run counter-clockwise.
        glm::vec3 u = std::abs(nn.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(nn, u);
        u = glm::cross(v, nn);
        auto at = [&](int i, int j) {
            // Grid steps map to -1..1, so with d = 2 the steps 0, 1, 2 give -1, 0, 1. Adding nn
            // puts the point on the face of a cube, and h stretches that cube to the box.
            return c + (nn + u * (2.f * float(i) / float(d) - 1.f) + v * (2.f * float(j) / float(d) - 1.f)) * h;
        };
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) addQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), nn);
    }
    return m;
}

Mesh MeshBuilder::sphere(float radius, int segments, glm::vec3 c) {
    Mesh m;
    // At least 3 rings and 4 sectors, so that small counts still enclose a volume. Each ring has
    // sectors + 1 vertices, because the seam needs both u = 0 and u = 1: 12 segments give 7 x 13 =
    // 91 vertices.
    int rings = std::max(3, segments / 2), sectors = std::max(4, segments);
    for (int r = 0; r <= rings; ++r) {
        float phi = glm::pi<float>() * float(r) / float(rings);
        for (int s = 0; s <= sectors; ++s) {
            float theta = glm::two_pi<float>() * float(s) / float(sectors);
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            m.positions.push_back(c + n * radius);
            m.normals.push_back(n);
            m.uvs.push_back({float(s) / float(sectors), 1.f - float(r) / float(rings)});
        }
    }
    auto at = [&](int r, int s) { return uint32_t(r * (sectors + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            uint32_t a = at(r, s), b = at(r + 1, s), cc = at(r + 1, s + 1), d = at(r, s + 1);
            // At the poles one edge of the quad shrinks to a point. The first ring leaves out the
            // triangle whose a and d coincide, the last ring the one whose b and cc do.
            if (r != 0) m.indices.insert(m.indices.end(), {a, d, b});
            if (r != rings - 1) m.indices.insert(m.indices.end(), {d, cc, b});
        }
    return m;
}

Mesh MeshBuilder::cylinder(float radius, float height, int axis, int segments, glm::vec3 c) {
    Mesh m;
    segments = std::clamp(segments, 3, 256);
    float hh = height * 0.5f;
    auto ring = [&](int i) {
        float a = glm::two_pi<float>() * float(i) / float(segments);
        // The negated sine makes the ring run counter-clockwise seen from +y, which the winding of
        // the side and the caps relies on.
        return glm::vec3(std::cos(a), 0.f, -std::sin(a));
    };
    // Side: smooth normals.
    for (int i = 0; i <= segments; ++i) {
        // The modulo gives the last column exactly the first one's position, so the seam closes
        // without a gap while u still reaches 1.
        glm::vec3 n = ring(i % segments);
        float u = float(i) / float(segments);
        m.positions.push_back(n * radius + glm::vec3(0, -hh, 0));
        m.normals.push_back(n);
        m.uvs.push_back({u, 0.f});
        m.positions.push_back(n * radius + glm::vec3(0, hh, 0));
        m.normals.push_back(n);
        m.uvs.push_back({u, 1.f});
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices alternate between bottom and top, so i = 3 uses 6 and 7 with 8 and 9.
        uint32_t b0 = uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m.indices.insert(m.indices.end(), {b0, b1, t1, b0, t1, t0});
    }
    // Caps: flat.
    for (int side = 0; side < 2; ++side) {
        float y = side ? hh : -hh;
        glm::vec3 n(0, side ? 1.f : -1.f, 0);
        // A cap needs its own rim vertices because its normals point along the axis, while those
        // of the side point outward.
        uint32_t centre = uint32_t(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            glm::vec3 d = ring(i);
            m.positions.push_back(d * radius + glm::vec3(0, y, 0));
            m.normals.push_back(n);
            m.uvs.push_back({0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = centre + 1 + uint32_t(i), b = centre + 1 + uint32_t((i + 1) % segments);
            // The bottom cap is seen from below, so its triangles run the other way round.
            if (side) m.indices.insert(m.indices.end(), {centre, a, b});
            else m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    // The shape is turned about the origin first and moved afterwards; the other order would turn
    // the centre as well.
    for (auto& p : m.positions) p = c + fromYAxis(p, axis);
    for (auto& n : m.normals) n = fromYAxis(n, axis);
    return m;
}

Mesh MeshBuilder::wheel(float radius, float width, int segments, glm::vec3 c) {
    // Axis 0 lays the axle along x.
    Mesh tread = cylinder(radius, width, 0, segments);
    setColor(tread, {0.13f, 0.13f, 0.14f, 1.f});
    // Hubs stand slightly proud of both faces.
    Mesh hub = cylinder(radius * 0.55f, width * 1.04f, 0, segments);
    setColor(hub, {0.72f, 0.73f, 0.76f, 1.f});
    Mesh m = tread;
    // The two colour lists are joined in the order in which the vertices are, tread first.
    std::vector<glm::vec4> colors = tread.colors;
    appendMesh(m, hub);
    colors.insert(colors.end(), hub.colors.begin(), hub.colors.end());
    m.colors = colors;
    for (auto& p : m.positions) p += c;
    return m;
}

Mesh MeshBuilder::plane(glm::vec2 size, glm::vec3 c) {
    Mesh m;
    glm::vec3 h(size.x * 0.5f, 0.f, size.y * 0.5f);
    // The corners run counter-clockwise seen from above; size.y is the extent along z.
    addQuad(m, c + glm::vec3(-h.x, 0, -h.z), c + glm::vec3(-h.x, 0, h.z), c + glm::vec3(h.x, 0, h.z),
            c + glm::vec3(h.x, 0, -h.z), {0, 1, 0});
    return m;
}

Mesh MeshBuilder::ramp(glm::vec3 s, glm::vec3 c) {
    Mesh m;
    glm::vec3 h = s * 0.5f;
    // Footprint corners at y = -h.y; the top edge at z = +h.z, y = +h.y.
    glm::vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    glm::vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);
    addQuad(m, c + bl, c + br, c + fr, c + fl, {0, -1, 0}); // bottom
    addQuad(m, c + fl, c + fr, c + tr, c + tl, {0, 0, 1});  // back wall
    // The ramp climbs towards +z. A size of (2, 1, 2) has the edges (0, 1, 2) and (2, 0, 0), whose
    // cross product (0, 4, -2) points up and towards the low end.
    glm::vec3 slope = glm::normalize(glm::cross(tl - bl, br - bl));
    if (slope.y < 0) slope = -slope;
    addQuad(m, c + bl, c + tl, c + tr, c + br, slope); // slope
    addTriangle(m, c + bl, c + fl, c + tl);            // left side
    addTriangle(m, c + br, c + tr, c + fr);            // right side
    return m;
}

Mesh MeshBuilder::road(const std::vector<glm::vec3>& pts, float width, glm::vec3 c) {
    Mesh m;
    // A single point has no direction, so the mesh stays empty.
    if (pts.size() < 2) return m;
    float half = width * 0.5f, along = 0.f;
    for (size_t i = 0; i < pts.size(); ++i) {
        // An inner point takes its direction from the neighbours on both sides, which shares a
        // bend between its two segments. An end point has only its one segment.
        glm::vec3 prev = pts[i == 0 ? 0 : i - 1], next = pts[std::min(i + 1, pts.size() - 1)];
        glm::vec3 t = next - prev;
        // Dropping the height keeps the road level from edge to edge, also on a slope.
        t.y = 0.f;
        // Points that coincide or lie straight above each other leave no direction, so +z stands
        // in before normalising.
        if (glm::length(t) < 1e-6f) t = {0, 0, 1};
        t = glm::normalize(t);
        // Right of the direction of travel in a y-up world with +z forward and +x right.
        glm::vec3 right(t.z, 0.f, -t.x);
        if (i > 0) along += glm::length(pts[i] - pts[i - 1]);
        // v counts lengths of one road width, so a texture keeps its proportions: 12 along a road
        // 6 wide gives 2.
        float v = width > 0 ? along / width : 0.f;
        m.positions.push_back(c + pts[i] - right * half);
        m.positions.push_back(c + pts[i] + right * half);
        m.normals.insert(m.normals.end(), {{0, 1, 0}, {0, 1, 0}});
        m.uvs.insert(m.uvs.end(), {{0.f, v}, {1.f, v}});
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Both triangles run forward along the left edge first, which makes them face up.
        m.indices.insert(m.indices.end(), {l0, l1, r1, l0, r1, r0});
    }
    return m;
}

Mesh MeshBuilder::heightfield(const HeightGrid& g, glm::vec3 c) {
    Mesh m;
    if (!g.valid()) return m;
    // Columns count cells, so a row has one vertex more.
    const uint32_t across = uint32_t(g.columns + 1);
    for (int j = 0; j <= g.rows; ++j)
        for (int i = 0; i <= g.columns; ++i) {
            m.positions.push_back(c + g.point(i, j));
            // Smooth normals from the neighbouring heights.
            const float dx = g.height(std::min(i + 1, g.columns), j) - g.height(std::max(i - 1, 0), j);
            const float dz = g.height(i, std::min(j + 1, g.rows)) - g.height(i, std::max(j - 1, 0));
            const float sx = float(std::min(i + 1, g.columns) - std::max(i - 1, 0)) * g.cellSize;
            const float sz = float(std::min(j + 1, g.rows) - std::max(j - 1, 0)) * g.cellSize;
            // A rise of 1 over a span of 2 along x tilts the normal to (-0.5, 1, 0) before it is
            // normalised.
            m.normals.push_back(glm::normalize(glm::vec3(-dx / sx, 1.f, -dz / sz)));
            m.uvs.push_back({float(i), float(j)});
        }
    for (uint32_t j = 0; j < uint32_t(g.rows); ++j)
        for (uint32_t i = 0; i < uint32_t(g.columns); ++i) {
            // With 4 columns, the cell i = 1, j = 2 has a = 11, b = 12, d = 16 and e = 17.
            const uint32_t a = j * across + i, b = a + 1, d = a + across, e = d + 1;
            m.indices.insert(m.indices.end(), {a, d, e, a, e, b});
        }
    return m;
}

void MeshBuilder::setColor(Mesh& m, glm::vec4 color) {
    m.colors.assign(m.positions.size(), color);
}

// Tolerates incomplete input: a recipe that is not an object, or has no shape or an unknown one,
// ends in the box branch, where missing fields give a unit cube.
Mesh MeshBuilder::fromRecipe(const nlohmann::json& r) {
    glm::vec3 center(0.f);
    vec(r, "center", &center.x, 3);
    std::string shape =
        r.is_object() && r.contains("shape") && r["shape"].is_string() ? r["shape"].get<std::string>() : "box";
    // Clamped while still a float, because casting a number too large for an int would be
    // undefined.
    int segments = int(std::clamp(number(r, "segments", 12.f), 3.f, 128.f));
    float radius = std::max(0.f, number(r, "radius", 0.5f));
    Mesh m;
    if (shape == "sphere") {
        m = sphere(radius, segments, center);
    } else if (shape == "cylinder") {
        int axis = 1;
        if (r.contains("axis") && r["axis"].is_string()) {
            std::string a = r["axis"].get<std::string>();
            // Any text other than x or z means y.
            axis = a == "x" ? 0 : a == "z" ? 2 : 1;
        }
        m = cylinder(radius, number(r, "height", 1.f), axis, segments, center);
    } else if (shape == "wheel") {
        // Reads the segments again because a wheel defaults to 14 instead of 12.
        m = wheel(radius, number(r, "width", 0.3f), int(std::clamp(number(r, "segments", 14.f), 3.f, 128.f)), center);
    } else if (shape == "plane") {
        glm::vec2 size(10.f);
        vec(r, "size", &size.x, 2);
        m = plane(size, center);
    } else if (shape == "ramp") {
        glm::vec3 size(1.f);
        vec(r, "size", &size.x, 3);
        m = ramp(size, center);
    } else if (shape == "heightfield") {
        m = heightfield(HeightGrid::fromRecipe(r), center);
    } else if (shape == "road") {
        std::vector<glm::vec3> pts;
        if (r.contains("points") && r["points"].is_array())
            for (auto& p : r["points"]) {
                glm::vec3 v;
                // vec looks values up by key, so the point is wrapped in a small object. An entry
                // without three numbers is skipped and the road runs straight on to the next
                // point.
                if (vec(nlohmann::json{{"p", p}}, "p", &v.x, 3)) pts.push_back(v);
            }
        m = road(pts, number(r, "width", 6.f), center);
    } else {
        glm::vec3 size(1.f);
        vec(r, "size", &size.x, 3);
        m = box(size, center, int(std::clamp(number(r, "divisions", 1.f), 1.f, 64.f)));
    }
    glm::vec4 color;
    // Four numbers are tried first, because the read of three would accept them too and lose the
    // alpha. A colour given here replaces the wheel's own; without one, the mesh stays as it was
    // built.
    if (vec(r, "color", &color.x, 4)) setColor(m, color);
    else if (vec(r, "color", &color.x, 3)) setColor(m, {color.x, color.y, color.z, 1.f});
    return m;
}

} // namespace eng
