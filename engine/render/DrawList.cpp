/*
 * Records a frame's draw calls, plays them back into another backend and compares two recorded
 * frames. Each Draw method adds one entry to _calls and one to _revisions, so the same index in
 * both means the same call. BeginFrame empties both, so a list holds one frame at a time.
 */
#include "engine/render/DrawList.h"

#include <tuple>
#include <type_traits>

namespace eng {
namespace {

uint64_t RevisionOf(const Image* texture) { return texture ? texture->revision() : 0; }

// Everything but the texture's address, which SameAs compares by revision.
auto Fields(const QuadCommand& q) { return std::tie(q.source, q.dest, q.rotation, q.flipVertical, q.color, q.clip); }
auto Fields(const TrianglesCommand& t) { return std::tie(t.vertices, t.color, t.clip); }
auto Fields(const TextCommand& t) {
    return std::tie(t.text, t.font, t.pixelSize, t.dest, t.rotation, t.flipVertical, t.color, t.clip, t.bold);
}

struct SameCall {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // std::visit instantiates this for every pair of command types, and Fields of two
        // different types could not be compared; such a pair is simply unequal.
        if constexpr (std::is_same_v<A, B>) return Fields(a) == Fields(b);
        else return false;
    }
};

struct Send {
    RenderBackend& backend;
    void operator()(const QuadCommand& q) const { backend.DrawQuad(q); }
    void operator()(const TrianglesCommand& t) const { backend.DrawTriangles(t); }
    void operator()(const TextCommand& t) const { backend.DrawText(t); }
};

}  // namespace

void DrawList::BeginFrame(int width, int height, Color clear) {
    _width = width;
    _height = height;
    _clear = clear;
    _calls.clear();
    _revisions.clear();
}

void DrawList::DrawQuad(const QuadCommand& quad) {
    _calls.emplace_back(quad);
    _revisions.push_back(RevisionOf(quad.texture));
}

void DrawList::DrawTriangles(const TrianglesCommand& triangles) {
    _calls.emplace_back(triangles);
    _revisions.push_back(RevisionOf(triangles.texture));
}

void DrawList::DrawText(const TextCommand& text) {
    _calls.emplace_back(text);
    // Text has no texture, but still needs an entry to keep the two vectors in step.
    _revisions.push_back(0);
}

void DrawList::Replay(RenderBackend& backend) const {
    backend.BeginFrame(_width, _height, _clear);
    for (const Call& call : _calls) std::visit(Send{backend}, call);
    backend.EndFrame();
}

bool DrawList::SameAs(const DrawList& other) const {
    // The cheap checks come first, and equal sizes keep other._calls[i] in range below.
    if (_width != other._width || _height != other._height || _clear != other._clear ||
        _revisions != other._revisions || _calls.size() != other._calls.size())
        return false;
    for (size_t i = 0; i < _calls.size(); ++i)
        if (!std::visit(SameCall{}, _calls[i], other._calls[i])) return false;
    return true;
}

}  // namespace eng
