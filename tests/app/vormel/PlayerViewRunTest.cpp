// What a player sees and reaches, in whole headless runs: pictures taken once what is on screen has
// its sprites, the stage laid out clear of the home screen's banner, and the mouse wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/image/ImageCodec.h"
#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

// A region of a screenshot, in pixels from the top left.
struct Box {
    int x, y, width, height;
};

std::shared_ptr<eng::Image> Picture(const fs::path& file) {
    std::string error;
    auto image = eng::ImageCodec::DecodeFile(file, &error);
    EXPECT_TRUE(image) << file << ": " << error;
    return image;
}

double Luminance(const eng::Image& image, int x, int y) {
    const eng::Rgba8 p = image.GetPixel(x, y);
    return 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
}

// How far the region's brightness spreads: about 0 where nothing but one flat colour is drawn.
double Spread(const eng::Image& image, Box box) {
    double sum = 0, squares = 0;
    const double n = static_cast<double>(box.width) * box.height;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const double l = Luminance(image, x, y);
            sum += l;
            squares += l * l;
        }
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

// Mean brightness difference of the region in two pictures.
double Difference(const eng::Image& a, const eng::Image& b, Box box) {
    double sum = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) sum += std::fabs(Luminance(a, x, y) - Luminance(b, x, y));
    return sum / (static_cast<double>(box.width) * box.height);
}

class PlayerViewRunTest : public GameRunTest {};

// Headless nothing is drawn between pictures, so the images on a picture ask for their sprites
// only as it is taken; the picture waits for them and matches one taken once everything has loaded.
TEST_F(PlayerViewRunTest, PicturesShowTheSpritesOfWhatIsOnScreen) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;  // takes A.png, then B.png once all has loaded; none: the run's --screenshot
        Box box;
    };
    const std::string a = (_dir / "A.png").string(), b = (_dir / "B.png").string();
    for (const Case& c : {
             Case{"the stage's home button, as the stage opens",
                  {"--stage-mod", "2"},
                  "screenshot " + a + "\nwait 3\nscreenshot " + b + "\nquit\n",
                  {35, 35, 110, 110}},
             Case{"the ad break's interstitial picture, as it opens",
                  {"--stage-mod", "2"},
                  "wait 49\nscreenshot " + a + "\nwait 1.5\nscreenshot " + b + "\nquit\n",
                  {390, 680, 300, 300}},
             Case{"the banner's icon on the home screen, in the run's last frame",
                  {"--seconds", "3", "--screenshot", a},
                  "",
                  {20, 1815, 90, 90}},
         }) {
        fs::remove_all(_dir / "data");
        fs::remove(a);
        fs::remove(b);
        std::vector<std::string> args = c.args;
        if (!c.script.empty()) {
            WriteFile(_dir / "shots.txt", c.script);
            args.insert(args.end(), {"--script", (_dir / "shots.txt").string()});
        }
        ASSERT_EQ(Game(args), 0) << c.what << "\n" << Output();
        EXPECT_FALSE(Said("sprites still missing")) << c.what << "\n" << Output();
        const auto first = Picture(a);
        ASSERT_TRUE(first) << c.what;
        EXPECT_GT(Spread(*first, c.box), 20) << c.what << ": drawn, not just a flat colour";
        if (c.script.empty()) continue;
        const auto later = Picture(b);
        ASSERT_TRUE(later) << c.what;
        EXPECT_LT(Difference(*first, *later, c.box), 8) << c.what;
    }
}

// The home screen's banner stays on over the stage; the palette's scrollbar sits above it.
TEST_F(PlayerViewRunTest, TheStageLaysOutAboveTheHomeScreensBanner) {
    const fs::path shot = _dir / "stage.png";
    // The "Chill" tag, then the play button of its third entry.
    WriteFile(_dir / "stage.txt", "at 2.5 press 583 219\nrelease\nat 3.5 press 455 1419\nrelease\nat 6 screenshot " +
                                      shot.string() + "\nquit\n");
    ASSERT_EQ(Game({"--script", (_dir / "stage.txt").string()}), 0) << Output();
    ASSERT_TRUE(Said("desktop ad host (admob): showBannerAd")) << Output();
    const auto stage = Picture(shot);
    ASSERT_TRUE(stage);
    // The scrollbar's handle, at the palette's left end: 120 pixels of banner, then 40 below the palette.
    int handle = 0;
    for (int y = 1745; y < 1754; ++y)
        for (int x = 30; x < 200; ++x) handle += stage->GetPixel(x, y) == eng::Rgba8{255, 204, 51, 255};
    EXPECT_EQ(handle, 170 * 9);
}

// The wheel over the palette brings its locked last icons into view, where a press reaches them.
TEST_F(PlayerViewRunTest, TheWheelScrollsThePalette) {
    for (const bool wheel : {true, false}) {
        fs::remove_all(_dir / "data");
        WriteFile(_dir / "wheel.txt", std::string("wait 2.5\n") +
                                          (wheel ? "wheel down @Canvas/SafeArea/GameLayer/Palette 20\n" : "") +
                                          "wait 0.5\npress @Canvas/SafeArea/GameLayer/Palette/Viewport/Content/"
                                          "Item_8\nrelease\nwait 1\nquit\n");
        ASSERT_EQ(Game({"--stage-mod", "2", "--script", (_dir / "wheel.txt").string()}), 0) << Output();
        EXPECT_EQ(Said("[ProductAnalytics] ad_reward_shouldshow"), wheel)
            << (wheel ? "the ninth icon asks for its video" : "out of view, the press misses it") << "\n"
            << Output();
    }
}

}  // namespace
