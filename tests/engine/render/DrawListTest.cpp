/*
 * Records a small frame into a DrawList, changes one input, records again and checks that SameAs
 * notices the difference. Each test owns its Frame, whose quad and fan point at the texture that
 * the frame keeps alive. The comparison is tested from both sides: changed content must count,
 * while a mere change of address must not. The last test replays a recording into a
 * RecordingBackend and reads the calls back in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>

#include "engine/render/DrawList.h"
#include "tests/engine/render/RecordingBackend.h"

using namespace eng;

namespace drawlisttest {

// A frame of a textured quad, a textured fan and a line of text.
struct Frame {
    // Declared before the commands because members are initialised in declaration order and the
    // quad and fan below take texture.get().
    std::shared_ptr<Image> texture = std::make_shared<Image>(4, 4);
    QuadCommand quad{texture.get(), {0, 0, 4, 4}, {10, 10, 40, 40}, 0, false, {1, 1, 1, 1}, std::nullopt};
    TrianglesCommand fan{texture.get(), {{{0, 0}, {0, 0}}, {{8, 0}, {1, 0}}, {{0, 8}, {0, 1}}}, {1, 1, 1, 1}, {}};
    TextCommand text{"Play", "", 20, {5, 5, 40, 22}, 0, false, {1, 1, 1, 1}, std::nullopt, false};
    Color clear{0, 0, 0, 1};
    int width = 100;

    DrawList Record() const {
        DrawList list;
        list.BeginFrame(width, 100, clear);
        list.DrawQuad(quad);
        list.DrawTriangles(fan);
        list.DrawText(text);
        list.EndFrame();
        return list;
    }
};

TEST(DrawListTest, AnyChangeToWhatIsDrawnMakesAnotherList) {
    const std::vector<std::pair<const char*, std::function<void(Frame&)>>> changes{
        {"frame size", [](Frame& f) { f.width = 99; }},
        {"clear colour", [](Frame& f) { f.clear.g = 0.5f; }},
        {"quad place", [](Frame& f) { f.quad.dest.x += 0.5f; }},
        {"quad colour", [](Frame& f) { f.quad.color.a = 0.9f; }},
        {"quad part", [](Frame& f) { f.quad.source.width = 3; }},
        {"quad turn", [](Frame& f) { f.quad.rotation = 1; }},
        {"quad mirror", [](Frame& f) { f.quad.flipVertical = true; }},
        {"quad clip",
         [](Frame& f) {
             f.quad.clip = Rect{0, 0, 50, 50};
         }},
        {"quad untextured", [](Frame& f) { f.quad.texture = nullptr; }},
        {"fan corner", [](Frame& f) { f.fan.vertices[1].position.x = 9; }},
        {"fan uv", [](Frame& f) { f.fan.vertices[2].uv.y = 0.5f; }},
        {"text", [](Frame& f) { f.text.text = "Stop"; }},
        {"text size", [](Frame& f) { f.text.pixelSize = 21; }},
        {"text bold", [](Frame& f) { f.text.bold = true; }},
        {"text font", [](Frame& f) { f.text.font = "Serif"; }},
        {"pixels of the texture",
         [](Frame& f) {
             // The pointer in the commands stays the same here, so the lists differ only if the
             // earlier one kept something of the pixels as they were when it was recorded.
             f.texture->SetPixel(1, 1, {255, 0, 0, 255});
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Frame frame;
        const DrawList before = frame.Record();
        // The unchanged frame must compare equal first; otherwise a SameAs that always answered no
        // would pass every case.
        EXPECT_TRUE(frame.Record().SameAs(before));
        change(frame);
        EXPECT_FALSE(frame.Record().SameAs(before));
        EXPECT_FALSE(before.SameAs(frame.Record()));
    }
}

TEST(DrawListTest, AnImageWithTheSamePixelsAtAnotherAddressDrawsTheSame) {
    Frame frame;
    const DrawList before = frame.Record();
    const auto copy = std::make_shared<Image>(*frame.texture);
    // Only the quad moves to the copy, the fan stays on the original. Equal pixels are enough for
    // equal lists.
    frame.quad.texture = copy.get();
    EXPECT_TRUE(frame.Record().SameAs(before));
}

TEST(DrawListTest, ACallMoreOrOfAnotherKindMakesAnotherList) {
    Frame frame;
    const DrawList before = frame.Record();
    DrawList longer = frame.Record();
    // Added behind the finished frame, so the whole of the shorter list matches and only the extra
    // call at the end tells them apart.
    longer.DrawQuad(frame.quad);
    EXPECT_FALSE(longer.SameAs(before));
    DrawList swapped;
    swapped.BeginFrame(100, 100, frame.clear);
    swapped.DrawQuad(frame.quad);
    // The same three commands with the last two exchanged: the count is equal, so the order has to
    // be compared too.
    swapped.DrawText(frame.text);
    swapped.DrawTriangles(frame.fan);
    EXPECT_FALSE(swapped.SameAs(before));
}

TEST(DrawListTest, ReplaysTheFrameInOrder) {
    Frame frame;
    RecordingBackend backend;
    frame.Record().Replay(backend);
    EXPECT_EQ(backend.frames, 1);
    // Fatal on failure because the lines below index into calls. std::get throws when a call is of
    // another kind, so each one also checks the order.
    ASSERT_EQ(backend.calls.size(), 3u);
    EXPECT_EQ(std::get<QuadCommand>(backend.calls[0]).dest, frame.quad.dest);
    EXPECT_EQ(std::get<QuadCommand>(backend.calls[0]).texture, frame.texture.get());
    EXPECT_EQ(std::get<TrianglesCommand>(backend.calls[1]).vertices, frame.fan.vertices);
    EXPECT_EQ(std::get<TextCommand>(backend.calls[2]).text, "Play");
}

}  // namespace drawlisttest
