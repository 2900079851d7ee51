/*
 * Stands in for a real renderer in tests by storing copies of the draw commands, which a test can
 * then inspect. BeginFrame empties the list, so the calls stay readable after EndFrame until the
 * next frame begins.
 */
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "engine/render/RenderBackend.h"

// Keeps every draw call of a frame, in order.
struct RecordingBackend : eng::RenderBackend {
    using Call = std::variant<eng::QuadCommand, eng::TrianglesCommand, eng::TextCommand>;
    // A copied quad still holds a plain pointer to its texture, which must be alive if a test
    // follows it.
    std::vector<Call> calls;
    // Counts ended frames and is not reset by BeginFrame.
    int frames = 0;

    void BeginFrame(int, int, eng::Color) override { calls.clear(); }
    void DrawQuad(const eng::QuadCommand& q) override { calls.emplace_back(q); }
    void DrawTriangles(const eng::TrianglesCommand& t) override { calls.emplace_back(t); }
    void DrawText(const eng::TextCommand& t) override { calls.emplace_back(t); }
    void EndFrame() override { ++frames; }

    std::vector<eng::QuadCommand> quads() const {
        std::vector<eng::QuadCommand> out;
        for (const Call& c : calls)
            if (auto* q = std::get_if<eng::QuadCommand>(&c)) out.push_back(*q);
        return out;
    }
    std::vector<eng::TextCommand> texts() const {
        std::vector<eng::TextCommand> out;
        for (const Call& c : calls)
            if (auto* t = std::get_if<eng::TextCommand>(&c)) out.push_back(*t);
        return out;
    }
};
