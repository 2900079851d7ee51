// The stage's persistent counters at the end of their range.
#include <limits>

#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// A player whose store already counts the largest int of stage visits and placed sounds.
class StageCountersTest : public StageFixture {
protected:
    void SetUp() override {
        eng::Prefs::Open(dir / "prefs.db");
        GameData::SetEnterGameCnt(kMax);
        GameData::SetSetModCnt(kMax);
        eng::Prefs::Close();
        StageFixture::SetUp();
    }
};

TEST_F(StageCountersTest, CountsAtTheLargestIntStayThere) {
    EXPECT_EQ(GameData::EnterGameCnt(), kMax) << "the stage was entered";
    Drop(0, 0);
    Frames(5);
    ASSERT_TRUE(Slot(0)->GetData().IsSetData);
    EXPECT_EQ(GameData::SetModCnt(), kMax);
}

}  // namespace
}  // namespace stagetest
