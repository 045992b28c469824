#include "platform/physics/HeightfieldCollider.h"

#include "platform/core/HeightGrid.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MeshHolder.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The heights a terrain shape reads, owned by the shape.
struct HeightData {
    std::vector<float> heights;
};

// Bullet centres a heightfield on the middle of its height range: with a
// range symmetric about zero the grid's heights stay where they are.
class OwnedHeightfield : private HeightData, public btHeightfieldTerrainShape {
public:
    OwnedHeightfield(HeightGrid g, float reach)
        : HeightData{std::move(g.heights)}, btHeightfieldTerrainShape(g.columns + 1, g.rows + 1, heights.data(), 1.f,
                                                                      -reach, reach, 1, PHY_FLOAT, false) {}
};

} // namespace

btCollisionShape* HeightfieldCollider::createShape(const glm::vec3& scale) const {
    auto* holder = object().getComponent<MeshHolder>();
    if (!holder) return nullptr;
    HeightGrid grid = HeightGrid::fromRecipe(holder->recipe);
    if (!grid.valid()) return nullptr;
    const float reach = std::max({std::abs(grid.highest()), std::abs(grid.lowest()), 1.f});
    const float cell = grid.cellSize;
    auto* shape = new OwnedHeightfield(std::move(grid), reach);
    shape->setLocalScaling(btVector3(cell * std::abs(scale.x), std::abs(scale.y), cell * std::abs(scale.z)));
    return shape;
}

void HeightfieldCollider::describe(TypeBuilder<HeightfieldCollider>& t) {
    t.inherit<Collider>();
}

ENG_REGISTER_COMPONENT(HeightfieldCollider, "HeightfieldCollider");

} // namespace eng
