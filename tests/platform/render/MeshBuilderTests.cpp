/*
 * Checks the triangle meshes that eng::MeshBuilder makes from JSON recipes and from its direct
 * road and ramp calls. The parameterised suite takes a ShapeCase, parses its recipe and walks the
 * index list three at a time, testing each triangle's cross product against the vertex normals
 * and, for closed solids, against a point inside. The plain tests then measure extents, colours
 * and vertex counts, including the mesh that comes out when a recipe is unknown, malformed or out
 * of range. No state is shared between cases: every mesh is built afresh.
 */
#include "platform/render/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct ShapeCase {
    const char* name;
    const char* recipe;
    // Set only for shapes where the inside point can settle which way is out; the wheel, plane and
    // road are checked against their normals alone.
    bool closed; // a convex solid: every face must point away from a point inside it
    // Read only when closed is set, and it must then lie strictly inside the solid. The origin
    // does for centred shapes, but a unit box centred on x 5 spans 4.5 to 5.5, so that case has to
    // give its own point.
    glm::vec3 inside{0.f};
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

// Faces wind so that (b - a) x (c - a) points outward and agrees with the
// vertex normals; the renderer culls and lights by exactly that.
TEST_P(MeshShapes, WindingAgreesWithNormalsAndFacesOutward) {
    auto recipe = nlohmann::json::parse(GetParam().recipe);
    eng::Mesh m = eng::MeshBuilder::fromRecipe(recipe);
    ASSERT_FALSE(m.empty());
    // Fatal, because the loop below reads indices t + 1 and t + 2 without another check.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    glm::vec3 centre = GetParam().inside;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // Has to come before the positions and normals are read, since an index past the end would
        // read outside the vectors.
        ASSERT_LT(std::max({a, b, c}), m.positions.size());
        glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product's length is twice the triangle's area. Near zero it has no usable
        // direction, and the sign tests below would mean nothing.
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        // The three normals are summed so that a smooth shape is judged by its average direction
        // at the triangle; only the sign of the dot product counts, so nothing is normalised.
        glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        EXPECT_GT(glm::dot(face, n), 0.f) << GetParam().recipe << " triangle " << t / 3;
        if (GetParam().closed) {
            glm::vec3 mid = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.f;
            // In a convex solid the way from an inner point to a face runs along that face's
            // outward normal. For the top of the 2 x 1 x 3 box, mid - centre has y = 0.5, so a
            // face vector pointing up gives a positive product.
            EXPECT_GT(glm::dot(face, mid - centre), 0.f) << GetParam().recipe << " triangle " << t / 3;
        }
    }
    for (auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
}

// The last argument turns each case's name into the test's name. GoogleTest takes only letters,
// digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Recipes, MeshShapes,
    ::testing::Values(
        ShapeCase{"box", R"({"shape":"box","size":[2,1,3]})", true},
        ShapeCase{"offCentreBox", R"({"shape":"box","size":[1,1,1],"center":[5,0,-2]})", true, {5, 0, -2}},
        ShapeCase{"sphere", R"({"shape":"sphere","radius":0.7})", true},
        ShapeCase{"cylinderY", R"({"shape":"cylinder","radius":0.5,"height":2,"axis":"y"})", true},
        ShapeCase{"cylinderXSevenSegments", R"({"shape":"cylinder","radius":0.5,"height":2,"axis":"x","segments":7})",
                  true},
        ShapeCase{"cylinderZ", R"({"shape":"cylinder","radius":0.5,"height":2,"axis":"z"})", true},
        ShapeCase{"wheel", R"({"shape":"wheel","radius":0.45,"width":0.3})", false},
        ShapeCase{"plane", R"({"shape":"plane","size":[10,4]})", false},
        ShapeCase{"ramp", R"({"shape":"ramp","size":[2,1,4]})", true, {0, -0.2f, 0.5f}},
        ShapeCase{"road", R"({"shape":"road","width":4,"points":[[0,0,0],[0,0,10],[10,1,20],[20,1,20]]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshRecipes, SizesColourAndFallbacks) {
    eng::Mesh box =
        eng::MeshBuilder::fromRecipe(nlohmann::json::parse(R"({"shape":"box","size":[2,4,6],"color":[1,0,0]})"));
    // The bounds start inside out, so the first position replaces both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto& p : box.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_EQ(hi - lo, glm::vec3(2, 4, 6));
    ASSERT_EQ(box.colors.size(), box.positions.size());
    EXPECT_EQ(box.colors.front(), glm::vec4(1, 0, 0, 1));
    // The plane faces up, the road follows its points, a ramp rises to +z.
    for (auto& n : eng::MeshBuilder::fromRecipe(nlohmann::json::parse(R"({"shape":"plane"})")).normals)
        EXPECT_EQ(n, glm::vec3(0, 1, 0));
    // Two points give one quad, two positions to a point: at width 4 the first pair lies 2 to each
    // side of the centre line.
    eng::Mesh road = eng::MeshBuilder::road({{0, 0, 0}, {0, 0, 10}}, 4.f);
    EXPECT_EQ(road.positions.size(), 4u);
    EXPECT_FLOAT_EQ(road.positions[0].x, -2.f);
    EXPECT_FLOAT_EQ(road.positions[1].x, 2.f);
    eng::Mesh ramp = eng::MeshBuilder::ramp({2, 1, 4});
    // At height 1 the top edge is near y 0.5, so the 0.4 limit picks out just the high positions;
    // they must sit at z = 2, half the depth of 4.
    for (auto& p : ramp.positions)
        if (p.y > 0.4f) {
            EXPECT_FLOAT_EQ(p.z, 2.f);
        }
    // Junk gives a usable mesh rather than a failure.
    for (const char* junk : {R"(null)", R"({"shape":"teapot"})", R"({"shape":"sphere","radius":"big"})",
                             R"({"shape":"road","points":[[0,0]]})", R"({"shape":"box","size":[1,"x",2]})"})
        EXPECT_NO_THROW(eng::MeshBuilder::fromRecipe(nlohmann::json::parse(junk))) << junk;
    // Six faces of four positions: an unknown shape falls back to a box.
    EXPECT_EQ(eng::MeshBuilder::fromRecipe(nlohmann::json::parse(R"({"shape":"teapot"})")).positions.size(), 24u);
}

// Numbers beyond what a float or an int holds are taken at the nearest
// sensible value, or not at all, never converted blindly.
TEST(MeshRecipes, NumbersOutOfRangeAreBoundedOrIgnored) {
    struct Case {
        const char* recipe;
        size_t positions;
        glm::vec3 size;
    };
    const size_t face = 4; // positions of one quad
    // Divisions are held between 1 and 64, so 1e30 gives 6 * 64 * 64 * 4 = 98304 positions and
    // -1e30 gives 24. One size component too big for a float drops the whole size, which is why
    // the result is 1 x 1 x 1 and not 1 x 2 x 2.
    const Case cases[] = {
        {R"({"shape":"box","divisions":1e30})", 6 * 64 * 64 * face, {1, 1, 1}},
        {R"({"shape":"box","divisions":-1e30})", 6 * face, {1, 1, 1}},
        {R"({"shape":"box","divisions":3})", 6 * 9 * face, {1, 1, 1}},
        {R"({"shape":"box","size":[1e300,2,2]})", 6 * face, {1, 1, 1}},
        {R"({"shape":"box","size":[2,2,2],"center":[1e39,0,0]})", 6 * face, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        eng::Mesh m = eng::MeshBuilder::fromRecipe(nlohmann::json::parse(c.recipe));
        EXPECT_EQ(m.positions.size(), c.positions) << c.recipe;
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (auto& p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
        // This also covers the centre: 1e39 exceeds the largest float, and an infinite centre
        // would leave no finite extent to compare.
        EXPECT_EQ(hi - lo, c.size) << c.recipe;
    }
}

} // namespace
