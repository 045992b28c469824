/*
 * Orders a pass's draws so that equal ones are adjacent, uploads their instance data in one stream
 * and issues one instanced call per run. Callers fill draws, call sort if the order matters, then
 * submit, which merges only neighbours; the queue is not emptied afterwards.
 */
#include "platform/render/InstanceQueue.h"

#include "platform/render/GpuMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/StreamBuffers.h"

#include <algorithm>
#include <cstddef>

namespace eng {

InstanceQueue::Instance InstanceQueue::instanceOf(const DrawList::MeshItem& m) {
    const Material& mat = m.renderer->material;
    return {m.model, mat.color,
            glm::vec4(m.renderer->receiveShadows ? 1.f : 0.f, mat.unlit ? 1.f : 0.f, mat.tiling.x, mat.tiling.y)};
}

namespace {
// Everything an instanced call shares must match here; a new per-draw state that is not per
// instance has to be compared too.
bool sameRun(const InstanceQueue::Draw& a, const InstanceQueue::Draw& b) {
    return a.gpu == b.gpu && a.texture == b.texture && a.range.first == b.range.first &&
           a.range.count == b.range.count && a.variant == b.variant && a.lights == b.lights;
}
} // namespace

void InstanceQueue::sort() {
    std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
        return a.tier != b.tier ? a.tier < b.tier : a.distance < b.distance;
    });
    // A draw ranks with its run, the rank of the run's nearest draw.
    runFirsts_.clear();
    // Draws sorted as A, B, A get the pairs (0, 0), (1, 1), (0, 2), which sort to A, A, B. The
    // draw index in each pair keeps the nearest-first order within a run.
    order_.clear();
    for (size_t i = 0; i < draws.size(); ++i) {
        size_t run = 0;
        while (run < runFirsts_.size() && !sameRun(draws[runFirsts_[run]], draws[i])) ++run;
        if (run == runFirsts_.size()) runFirsts_.push_back(i);
        order_.push_back({run, i});
    }
    std::sort(order_.begin(), order_.end());
    sorted_.clear();
    for (const auto& [run, i] : order_) sorted_.push_back(draws[i]);
    draws.swap(sorted_);
}

// The pointers are stored in the bound vertex array, so bind the mesh's first. Offsetting them to
// the run's first instance lets each call count its instances from zero. The matrix takes four
// attributes, one per column.
void InstanceQueue::bindInstances(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    size_t base = first * sizeof(Instance);
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(base + offsetof(Instance, model) + k * sizeof(glm::vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, params)));
}

void InstanceQueue::submit(bool bindTextures, const RunStart& startRun) {
    if (draws.empty()) return;
    auto t0 = RenderCounters::Clock::now();
    instances_.clear();
    // Same order as draws, so a draw's index is also its instance's index, even after skipped
    // runs.
    for (const Draw& d : draws) instances_.push_back(d.instance);
    counters_.addOwn(t0);
    GLuint buffer = streams_.stream(instances_.data(), instances_.size() * sizeof(Instance));
    for (size_t i = 0; i < draws.size();) {
        size_t j = i + 1;
        const Draw& d = draws[i];
        while (j < draws.size() && sameRun(draws[j], d)) ++j;
        if (startRun && !startRun(d)) {
            i = j;
            continue;
        }
        const GpuMesh& g = *d.gpu;
        glBindVertexArray(g.vao);
        bindInstances(buffer, i);
        if (bindTextures) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, d.texture);
        }
        const GLsizei count = d.range.count ? GLsizei(d.range.count) : g.count;
        // The offset is in bytes: a range starting at index 6 begins at byte 24.
        const auto* offset = reinterpret_cast<const void*>(uintptr_t(d.range.first) * sizeof(uint32_t));
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset, GLsizei(j - i));
        ++counters_.stats.drawCalls;
        i = j;
    }
    glBindVertexArray(0);
}

} // namespace eng
