// The board's tap rules, pours, undo, extra tube and win test, driven by taps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/Audio.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/WideLayout.h"
#include "game/board/TubeCap.h"
#include "game/data/LevelStore.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

using BoardTest = BoardFixture;

constexpr int R = 0;  // red
constexpr int B = 1;  // blue
constexpr int G = 2;  // green

TEST_F(BoardTest, TapsLiftPutBackAndSwitchTheLiftedTube) {
  Build({{}, {R, R}, {B}, {R, R, R, R}});
  auto lifted = [&] {
    std::vector<bool> w;
    for (auto* t : board->Tubes()) w.push_back(t->IsLifted());
    return w;
  };
  Tap(0);  // empty: nothing
  EXPECT_EQ(lifted(), (std::vector<bool>{false, false, false, false}));
  Tap(1);
  EXPECT_EQ(lifted(), (std::vector<bool>{false, true, false, false}));
  Tap(1);
  EXPECT_EQ(lifted(), (std::vector<bool>{false, false, false, false}));
  Tap(1);
  Tap(2);  // red lifted, blue tapped: switch
  EXPECT_EQ(lifted(), (std::vector<bool>{false, false, true, false}));
  Tap(1);
  Tap(3);  // red lifted, full red tapped: switch
  EXPECT_EQ(lifted(), (std::vector<bool>{false, false, false, true}));
  TapWorld({100.0f, 100.0f});  // nothing there
  EXPECT_EQ(lifted(), (std::vector<bool>{false, false, false, true}));
  Settle();
  EXPECT_FALSE(board->HasHistory());
  EXPECT_NEAR(Pos(TubeAt(3)).y, TubeAt(3)->LiftedPosition().y, 1e-5f);
  EXPECT_NEAR(Pos(TubeAt(1)).y, TubeAt(1)->HomePosition().y, 1e-5f);
}

TEST_F(BoardTest, PourMovesWhatFitsAndUndoGivesExactlyThatBack) {
  Build({{B, R, R, R}, {R, R}, {G, R}});
  Tap(0);
  Tap(1);
  EXPECT_TRUE(board->AnyPourRunning());
  Settle();
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{B, 1.0f}, {R, 1.0f}}));
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 4.0f}}));
  EXPECT_EQ(board->State().tubes, (std::vector<TubeUnits>{{B, R}, {R, R, R, R}, {G, R}}));
  ASSERT_EQ(board->MoveCount(), 1);
  EXPECT_EQ(board->History().back().tubes, (std::vector<TubeUnits>{{B, R, R, R}, {R, R}, {G, R}}));
  EXPECT_EQ(board->Marks(1).expectedAmount, 0);
  EXPECT_EQ(board->Marks(1).pendingColorId, -1);

  board->Undo();  // the source's red top grows back
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{B, 1.0f}, {R, 3.0f}}));
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 2.0f}}));

  // Pour green's red away, so its top is green; undo then stacks a new red layer.
  Tap(2);
  Tap(1);
  Settle();
  EXPECT_EQ(Contents(TubeAt(2)), (Stack{{G, 1.0f}}));
  board->Undo();
  EXPECT_EQ(Contents(TubeAt(2)), (Stack{{G, 1.0f}, {R, 1.0f}}));
  EXPECT_FALSE(TubeAt(2)->Layers()[1]->IsBottom());
  EXPECT_FALSE(board->HasHistory());
  board->Undo();  // nothing left: no effect
  EXPECT_EQ(Contents(TubeAt(2)), (Stack{{G, 1.0f}, {R, 1.0f}}));
}

TEST_F(BoardTest, OnePourFrameByFrame) {
  Build({{G, G, G, G}, {}, {B}});
  Tap(0);
  const auto tapFrame = engine::Time::frameCount() + 1;
  Tap(1);
  Tube* s = TubeAt(0);
  Tube* t = TubeAt(1);
  EXPECT_FALSE(s->IsLifted());
  EXPECT_TRUE(board->Marks(0).pouring);
  EXPECT_EQ(s->HoldCount(), 1);
  EXPECT_EQ(t->HoldCount(), 1);

  std::int64_t flowStart = 0, recorded = 0, released = 0;
  float volume = 0;
  engine::Vec3 lipAtFlow{};
  bool floorAtZero = false;
  for (int i = 0; i < 200 && !released; ++i) {
    EXPECT_TRUE(board->AnyPourRunning());
    Step();
    const auto f = engine::Time::frameCount();
    if (!flowStart && !t->Layers().empty()) {
      flowStart = f;
      floorAtZero = t->Layers()[0]->IsBottom() && t->Layers()[0]->ColorId() == G;
      volume = s->parts.audioSource->volume;
      EXPECT_TRUE(s->parts.audioSource->isPlaying());
      lipAtFlow = (s->gameObject()->rotation().AngleZDegrees() < 0 ? s->parts.rightLip : s->parts.leftLip)->position();
      EXPECT_TRUE(s->parts.stream->gameObject()->activeSelf());
      EXPECT_NEAR(s->parts.stream->gameObject()->rotation().AngleZDegrees(), 0.0f, 1e-3f);
    }
    if (flowStart && !board->HasHistory()) {
      EXPECT_NEAR(s->TotalAmount() + t->TotalAmount(), 4.0f, 1e-4f) << "the liquid runs across: none made, none lost";
    }
    if (!recorded && board->HasHistory()) {
      recorded = f;
      EXPECT_FALSE(s->parts.stream->gameObject()->activeSelf());
      EXPECT_FALSE(s->parts.audioSource->isPlaying());
      EXPECT_EQ(Contents(t), (Stack{{G, 4.0f}}));
      EXPECT_TRUE(s->Layers().empty());
      EXPECT_EQ(board->State().tubes[1], (TubeUnits{G, G, G, G}));
      EXPECT_EQ(s->HoldCount(), 1);  // still pouring: the tube has not straightened yet
    }
    if (!board->AnyPourRunning()) released = f;
  }
  // Approach 20 frames (rate 3), tilt 30, transfer 24, straighten 30, return 20;
  // each stage starts in the frame the previous one ends.
  EXPECT_EQ(flowStart - tapFrame, 19 + 29);
  EXPECT_EQ(recorded - tapFrame, 19 + 29 + 23);
  EXPECT_EQ(released - tapFrame, 19 + 29 + 23 + 29 + 19);
  EXPECT_FALSE(board->Marks(0).pouring);  // cleared in the same frame as the holds
  EXPECT_FALSE(s->IsInFront());
  EXPECT_EQ(s->gameObject()->position(), s->HomePosition());
  EXPECT_NEAR(s->gameObject()->rotation().AngleZDegrees(), 0.0f, 1e-3f);
  EXPECT_TRUE(floorAtZero);
  EXPECT_FLOAT_EQ(volume, 0.8f);
  // The lip sat on the point five tube units above the target while the liquid ran.
  const engine::Vec3 deliver = t->gameObject()->TransformPoint({0.0f, 5.0f, 0.0f});
  EXPECT_NEAR(lipAtFlow.x, deliver.x, 1e-4f);
  EXPECT_NEAR(lipAtFlow.y, deliver.y, 1e-4f);
}

TEST_F(BoardTest, SourceLeansOverTheTargetWithTheLipThatFacesIt) {
  // Left of its target a tube tips clockwise onto its right lip; right of it,
  // the mirror. Swapping lip and lean together would swing the tube away.
  Build({{G, G}, {}, {G, G}});
  struct Case {
    std::size_t from;
    float angle;
    bool rightLip;
  };
  for (const Case c : {Case{0, -82.0f, true}, Case{2, 82.0f, false}}) {
    Tube* s = TubeAt(c.from);
    Tube* t = TubeAt(1);
    const float before = t->TotalAmount();
    Tap(c.from);
    Tap(1);
    bool flowed = false;
    for (int i = 0; i < 200 && !flowed; ++i) {
      Step();
      if (t->Layers().empty() || t->Layers().back()->Amount() <= before) continue;
      flowed = true;
      EXPECT_EQ(s->gameObject()->position().x < t->gameObject()->position().x, c.rightLip) << "from tube " << c.from;
      EXPECT_NEAR(s->gameObject()->rotation().AngleZDegrees(), c.angle, 1e-3f) << "from tube " << c.from;
      const engine::Vec3 lip = (c.rightLip ? s->parts.rightLip : s->parts.leftLip)->position();
      const engine::Vec3 deliver = t->gameObject()->TransformPoint({0.0f, 5.0f, 0.0f});
      EXPECT_NEAR(lip.x, deliver.x, 1e-4f) << "from tube " << c.from;
      EXPECT_NEAR(lip.y, deliver.y, 1e-4f) << "from tube " << c.from;
    }
    EXPECT_TRUE(flowed) << "from tube " << c.from;
    Settle();
  }
}

TEST_F(BoardTest, WithSoundOffAWholePourIsSilent) {
  SoundSetting::SetSoundOn(false);
  Build({{R, R}, {R}, {B}});
  const int sounds = engine::Audio::playCount();
  Tap(0);
  Tap(1);
  for (int i = 0; i < 70; ++i) {
    Step();
    EXPECT_FALSE(TubeAt(0)->parts.audioSource->isPlaying());
  }
  EXPECT_EQ(TubeAt(0)->parts.audioSource->clip, TubeAt(0)->parts.soundPour);
  Settle();
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 3.0f}}));
  EXPECT_EQ(engine::Audio::playCount(), sounds);
}

TEST_F(BoardTest, UndoOfAPourIntoAnEmptyTubeSendsItHome) {
  Build({{R, R}, {}, {B, G}});
  Tap(0);
  Tap(1);
  Settle();
  Tap(1);  // lift the tube that received
  Settle();
  ASSERT_TRUE(TubeAt(1)->IsLifted());
  const int sounds = engine::Audio::playCount();
  board->Undo();
  EXPECT_EQ(engine::Audio::playCount(), sounds + 1);  // the drop sound
  EXPECT_TRUE(TubeAt(1)->Layers().empty());
  EXPECT_FALSE(TubeAt(1)->IsLifted());
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{R, 2.0f}}));
  Settle();
  EXPECT_NEAR(Pos(TubeAt(1)).y, TubeAt(1)->HomePosition().y, 1e-5f);
}

// The pour that fills a tube with one colour caps it in that colour with one
// chime as the liquid settles; a full tube of two colours gets no cap; undo
// takes the cap off again.
TEST_F(BoardTest, APourThatFinishesATubeCapsItAndUndoTakesTheCapOff) {
  SoundSetting::SetSoundOn(true);
  Build({{R, R}, {R, R}, {B, B, G}, {G}});
  auto capOf = [&](std::size_t i) { return TubeAt(i)->GetComponent<TubeCap>(); };
  Tap(3);
  Tap(2);
  Settle();
  ASSERT_EQ(board->State().tubes[2], (TubeUnits{B, B, G, G}));
  EXPECT_FALSE(capOf(2)->IsOn());

  Tap(0);
  Tap(1);
  int frames = 0;
  for (; frames < 200 && !capOf(1)->IsOn(); ++frames) {
    const int sounds = engine::Audio::playCount();
    Step();
    if (capOf(1)->IsOn()) {
      EXPECT_EQ(engine::Audio::playCount(), sounds + 1);  // the chime
    }
  }
  ASSERT_TRUE(capOf(1)->IsOn());
  EXPECT_TRUE(capOf(1)->parts.cap->gameObject()->activeSelf());
  EXPECT_EQ(capOf(1)->parts.cap->color, TubeAt(1)->TopLayer()->Body()->color);
  EXPECT_FALSE(capOf(0)->IsOn());
  // The sparkle bursts once the cap has landed and fades as it grows.
  engine::SpriteRenderer* sparkle = capOf(1)->parts.sparkle;
  const float tint = sparkle->color.a;
  float faintest = tint;
  bool burst = false;
  for (int i = 0; i < 120; ++i) {
    Step();
    if (!sparkle->gameObject()->activeSelf()) continue;
    burst = true;
    faintest = std::min(faintest, sparkle->color.a);
  }
  EXPECT_TRUE(burst);
  EXPECT_LT(faintest, 0.5f * tint);
  EXPECT_FALSE(sparkle->gameObject()->activeSelf());
  Settle();
  EXPECT_TRUE(capOf(1)->IsOn());

  board->Undo();
  EXPECT_FALSE(capOf(1)->IsOn());
  EXPECT_FALSE(capOf(1)->parts.cap->gameObject()->activeSelf());
}

// Two pours proposed into one empty tube before the first brings any liquid.
TEST_F(BoardTest, EmptyTargetMarkerLetsOnlyTheLastProposedColourIn) {
  struct Case {
    int third;  // colour of the third proposal, after red accepted and blue refused
    bool thirdAccepted;
  };
  for (const Case c : {Case{R, false}, Case{B, true}}) {
    SCOPED_TRACE(c.third);
    SetUp();
    Build({{}, {R}, {B}, {c.third}});
    Tap(1);
    Tap(0);  // red accepted
    EXPECT_EQ(TubeAt(0)->HoldCount(), 1);
    EXPECT_EQ(board->Marks(0).pendingColorId, R);
    Tap(2);
    Tap(0);  // blue refused, blue put back
    EXPECT_EQ(TubeAt(0)->HoldCount(), 1);
    EXPECT_FALSE(TubeAt(2)->IsLifted());
    EXPECT_EQ(board->Marks(0).pendingColorId, B);
    Tap(3);
    Tap(0);
    EXPECT_EQ(TubeAt(0)->HoldCount(), c.thirdAccepted ? 2 : 1);
    EXPECT_EQ(board->Marks(3).pouring, c.thirdAccepted);
    EXPECT_EQ(board->Marks(0).pendingColorId, c.third);
    const auto before = ColourTotals();
    Settle();
    EXPECT_EQ(ColourTotals(), before);
    EXPECT_EQ(TubeAt(0)->HoldCount(), 0);
    EXPECT_EQ(board->Marks(0).pendingColorId, -1);
    // Red arrived first; the blue pour found red on top and kept its liquid.
    EXPECT_EQ(Contents(TubeAt(0)), (Stack{{R, 1.0f}}));
    EXPECT_EQ(Contents(TubeAt(3)), (Stack{{c.third, 1.0f}}));
  }
}

TEST_F(BoardTest, FilledTargetExpectationRefusesAndIsOverwrittenByRefusals) {
  Build({{R}, {R, R, R}, {R}, {R}});
  Tap(1);
  Tap(0);  // 3 onto 1: accepted, expectation 4
  EXPECT_EQ(board->Marks(0).expectedAmount, 4);
  Tap(2);
  Tap(0);  // refused: the expectation is 4 or more, and now 1 + 1
  EXPECT_FALSE(board->Marks(2).pouring);
  EXPECT_EQ(board->Marks(0).expectedAmount, 2);
  Tap(3);
  Tap(0);  // accepted again, although the first pour will fill the tube
  EXPECT_TRUE(board->Marks(3).pouring);
  EXPECT_EQ(TubeAt(0)->HoldCount(), 2);
  Settle();
  // The second pour found no room left and took nothing, so nothing spilt.
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{R, 4.0f}}));
  EXPECT_TRUE(TubeAt(1)->Layers().empty());
  EXPECT_EQ(Contents(TubeAt(2)), (Stack{{R, 1.0f}}));
  EXPECT_EQ(Contents(TubeAt(3)), (Stack{{R, 1.0f}}));
  EXPECT_EQ(board->MoveCount(), 1);
  EXPECT_EQ(board->Marks(0).expectedAmount, 0);
}

TEST_F(BoardTest, TapsOnAPouringSourceAreIgnored) {
  Build({{R, R}, {R}, {B}});
  Tap(0);
  Tap(1);
  Tap(2);
  ASSERT_TRUE(TubeAt(2)->IsLifted());
  Tap(0);  // the pouring source: not a target, not lifted
  EXPECT_TRUE(TubeAt(2)->IsLifted());
  EXPECT_EQ(TubeAt(0)->HoldCount(), 1);
  Tap(1);  // the receiving tube is busy: blue goes back, the target cannot be lifted
  EXPECT_FALSE(TubeAt(2)->IsLifted());
  EXPECT_FALSE(TubeAt(1)->IsLifted());
  Settle();
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 3.0f}}));
}

TEST_F(BoardTest, LeavingTheSceneMidPourLeavesNothingRunning) {
  engine::SceneManager::Register("board-test-empty", [] {});
  Build({{R, R, R}, {R}, {B}});
  Tap(0);
  Tap(1);
  Step(60);  // liquid flowing
  ASSERT_TRUE(TubeAt(0)->parts.stream->gameObject()->activeSelf());
  engine::SceneManager::LoadScene("board-test-empty");
  Step(3);
  EXPECT_EQ(Board::Instance, nullptr);
  // A new board works normally afterwards.
  Build({{R, R}, {}, {B}});
  Tap(0);
  Tap(1);
  Settle();
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 2.0f}}));
  EXPECT_EQ(board->MoveCount(), 1);
}

TEST_F(BoardTest, PausedBoardIgnoresTaps) {
  Build({{R, R}, {}});
  PlayerData::IsPaused = true;
  Tap(0);
  EXPECT_FALSE(TubeAt(0)->IsLifted());
  PlayerData::IsPaused = false;
  Tap(0);
  EXPECT_TRUE(TubeAt(0)->IsLifted());
}

TEST_F(BoardTest, WinIsAnnouncedHalfASecondAfterTheWinningPour) {
  Build({{R, R}, {R}, {B, B}, {}});
  int finished = 0;
  Board::LevelFinished.Subscribe([&] { ++finished; });
  Tap(1);
  Tap(0);
  std::int64_t recorded = 0;
  while (!recorded) {
    Step();
    if (board->HasHistory()) recorded = engine::Time::frameCount();
  }
  const int sounds = engine::Audio::playCount();
  Step(29);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(board->Phase(), BoardPhase::Playing);
  Step(1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(board->Phase(), BoardPhase::Over);
  EXPECT_EQ(engine::Audio::playCount(), sounds + 1);
  EXPECT_EQ(LevelStore::HighestFinished(GameDifficulty::Easy), 7);
  Settle();
  Tap(0);  // over: taps do nothing
  EXPECT_FALSE(TubeAt(0)->IsLifted());
  EXPECT_EQ(finished, 1);
}

// The win is stored the moment the winning pour's liquid starts to flow, not
// when it is announced: a restart, the level list or a quit in the ~0.6 s
// before the card cannot lose it. From then on the board takes no taps, and a
// tube lifted meanwhile goes home.
TEST_F(BoardTest, TheWinIsStoredWhenTheWinningPourStartsToFlow) {
  Build({{R, R}, {R}, {B, B}, {}});
  std::vector<int> solved;
  Board::LevelSolved.Subscribe([&](std::int32_t moves) { solved.push_back(moves); });
  EXPECT_FALSE(board->HasWinToRecord());
  Tap(1);
  Tap(0);
  Tap(2);  // lifted while the winning pour runs
  ASSERT_TRUE(TubeAt(2)->IsLifted());
  ASSERT_TRUE(board->HasWinToRecord()) << "a quit now waits for the pour";
  int frames = 0;
  while (!IsSolved(board->State()) && frames++ < 600) {
    EXPECT_EQ(LevelStore::HighestFinished(GameDifficulty::Easy), 0);
    Step();
  }
  EXPECT_EQ(LevelStore::HighestFinished(GameDifficulty::Easy), 7) << "stored as the liquid starts to flow";
  EXPECT_EQ(solved, (std::vector<int>{1}));
  EXPECT_TRUE(board->WinIsCertain());
  EXPECT_FALSE(board->HasWinToRecord()) << "nothing left for a quit to wait for";
  EXPECT_EQ(board->Phase(), BoardPhase::Playing) << "announced later, as before";
  EXPECT_FALSE(TubeAt(2)->IsLifted());
  Tap(3);  // a solved board takes no taps
  EXPECT_FALSE(TubeAt(3)->IsLifted());
  Settle();
  Step(60);
  EXPECT_EQ(board->Phase(), BoardPhase::Over);
  EXPECT_EQ(solved.size(), 1u);
  const engine::Vec3 home = TubeAt(2)->HomePosition();
  EXPECT_EQ(Pos(TubeAt(2)), (engine::Vec2{home.x, home.y}));
}

// A pour that wins nothing holds a quit only while it runs.
TEST_F(BoardTest, APourThatWinsNothingHoldsAQuitOnlyWhileItRuns) {
  Build({{R, B}, {}, {B}});
  Tap(0);
  Tap(1);
  EXPECT_TRUE(board->HasWinToRecord());
  Settle();
  EXPECT_FALSE(board->HasWinToRecord());
  EXPECT_FALSE(board->WinIsCertain());
}

// A second pour that keeps the board won ends inside the winning pour's
// half-second delay: the win is still announced once.
TEST_F(BoardTest, APourEndingDuringTheWinDelayAnnouncesNoSecondWin) {
  for (const int gap : {23, 30}) {  // frames between the two pours' first taps
    SCOPED_TRACE(gap);
    SetUp();
    Build({{R, R}, {R}, {B, B, B, B}, {}});
    int finished = 0;
    Board::LevelFinished.Subscribe([&] { ++finished; });
    Tap(1);
    Tap(0);  // the winning pour
    Step(gap - 2);
    Tap(2);
    Tap(3);  // the full blue tube into the empty one, while the first pour runs
    ASSERT_TRUE(board->Marks(2).pouring);
    Step(240);
    EXPECT_EQ(Contents(TubeAt(3)), (Stack{{B, 4.0f}})) << "the second pour ran to its end";
    EXPECT_EQ(board->MoveCount(), 2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(board->Phase(), BoardPhase::Over);
  }
}

TEST_F(BoardTest, SameColourInTwoTubesIsNoWinNorIsASolvedStartBeforeAPour) {
  int finished = 0;
  Board::LevelFinished.Subscribe([&] { ++finished; });
  Build({{R}, {R}, {B, B}, {B}});
  Tap(3);
  Tap(2);
  Settle();
  Step(60);
  EXPECT_EQ(finished, 0);  // two tubes of red

  SetUp();
  Board::LevelFinished.Subscribe([&] { ++finished; });
  Build({{R, R, R, R}, {B, B}, {}});
  Step(120);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(board->Phase(), BoardPhase::Playing);
  Tap(1);
  Tap(2);
  Settle();
  Step(30);
  EXPECT_EQ(finished, 1);
}

TEST_F(BoardTest, ExtraTubeRelaysTheRowAndTakesAnyColour) {
  Build({{R, R}, {B}, {G, G}, {R}});
  const float size = board->parts.camera->orthographicSize;
  // Two over two on the 540 x 960 screen.
  for (int i : {1, 3}) EXPECT_FLOAT_EQ(Pos(TubeAt(i)).y, Pos(TubeAt(i - 1)).y);
  EXPECT_GT(Pos(TubeAt(0)).y, Pos(TubeAt(2)).y);
  Tap(2);  // still rising when the board is laid out again
  board->AddTube();
  Step(20);
  // Still lifted, and standing lifted over its new slot, glow and all.
  EXPECT_TRUE(TubeAt(2)->IsLifted());
  EXPECT_EQ(Pos(TubeAt(2)), TubeAt(2)->LiftedPosition());
  EXPECT_TRUE(TubeAt(2)->parts.liftGlow->activeSelf());
  Tap(2);
  EXPECT_FALSE(TubeAt(2)->parts.liftGlow->activeSelf());
  Settle();
  ASSERT_EQ(board->Tubes().size(), 5u);
  // Three over two on the 540 x 960 screen, each row centred on the board's x
  // and its tubes a spacing apart; every tube's home and lifted place agree.
  const float spacing = board->parts.phoneLayout.spacing;
  const float x0 = board->gameObject()->position().x;
  const float top = Pos(TubeAt(0)).y, low = Pos(TubeAt(3)).y;
  EXPECT_GT(top, low);
  const engine::Vec2 expected[] = {
      {x0 - spacing, top}, {x0, top}, {x0 + spacing, top}, {x0 - 0.5f * spacing, low}, {x0 + 0.5f * spacing, low}};
  const auto near = [](engine::Vec2 a, engine::Vec2 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(near(Pos(TubeAt(i)), expected[i])) << i;
    const engine::Vec3 home = TubeAt(i)->HomePosition();
    EXPECT_TRUE(near({home.x, home.y}, expected[i]) && home.z == 0.0f) << i;
    EXPECT_TRUE(near(TubeAt(i)->LiftedPosition(), expected[i] + engine::Vec2{0.0f, 0.5f})) << i;
  }
  EXPECT_FLOAT_EQ(board->parts.camera->orthographicSize, size);
  EXPECT_TRUE(TubeAt(4)->Layers().empty());
  EXPECT_FALSE(TubeAt(4)->Initialized());
  Tap(1);
  Tap(4);
  Settle();
  EXPECT_EQ(Contents(TubeAt(4)), (Stack{{B, 1.0f}}));
  EXPECT_TRUE(near(Pos(TubeAt(1)), expected[1]));  // came home to its new place
}

// The window changes shape mid-level, here in the middle of a pour: the board
// is laid out again for the new shape at once, and the running pour follows
// its target there, pouring over its mouth and coming home to its new place.
TEST_F(BoardTest, ANewScreenShapeLaysTheBoardOutAgainAlsoMidPour) {
  engine::Screen::SetSize(960, 540);
  Build({{R, R}, {B, B}, {G, G}, {R}, {B}, {G}, {}, {}, {}, {}});
  ASSERT_TRUE(board->UsesWideLayout());
  Tap(0);
  Tap(3);  // red onto red
  Step(25);
  ASSERT_TRUE(board->Marks(0).pouring);
  engine::Screen::SetSize(540, 960);
  Step(1);
  ASSERT_FALSE(board->UsesWideLayout());
  float width = 0.0f;
  const std::vector<engine::Vec2> slots = board->TubePositions(10, width);
  const float halfView = board->parts.camera->orthographicSize * 540.0f / 960.0f;
  const auto home = [](const Tube* t) { return engine::Vec2{t->HomePosition().x, t->HomePosition().y}; };
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(home(TubeAt(i)), slots[i]) << i;
    EXPECT_LE(std::fabs(slots[i].x) + board->parts.tubeFootprint.halfWidth, halfView + 1e-4f) << i;
    if (i != 0) {
      EXPECT_EQ(Pos(TubeAt(i)), slots[i]) << i;
    }
  }
  int pouringFrames = 0;
  for (int frame = 0; frame < 240 && !board->IsAtRest(); ++frame) {
    if (TubeAt(0)->parts.stream->gameObject()->activeSelf()) {
      ++pouringFrames;
      const engine::Vec3 mouth = TubeAt(3)->gameObject()->TransformPoint({0.0f, 5.0f, 0.0f});
      const float lip = std::min((TubeAt(0)->parts.leftLip->position() - mouth).Length(),
                                 (TubeAt(0)->parts.rightLip->position() - mouth).Length());
      EXPECT_LT(lip, 1e-3f) << "frame " << frame;
    }
    Step();
  }
  EXPECT_GT(pouringFrames, 0);
  EXPECT_EQ(Contents(TubeAt(3)), (Stack{{R, 3.0f}}));
  EXPECT_EQ(Pos(TubeAt(0)), slots[0]) << "home at its new place";
}

// Undo goes back through the earlier boards one move at a time; the extra
// tube, once added, stays through every undo, and liquid poured into it goes
// back where it came from.
TEST_F(BoardTest, UndoWalksBackThroughEarlierBoardsAndKeepsTheExtraTube) {
  Build({{R, B}, {B}, {R}});
  const BoardState start = board->State();
  Tap(0);
  Tap(1);  // blue onto blue
  Settle();
  board->AddTube();
  Tap(0);
  Tap(3);  // red into the extra tube
  Settle();
  ASSERT_EQ(board->MoveCount(), 2);
  EXPECT_EQ(board->State().tubes, (std::vector<TubeUnits>{{}, {B, B}, {R}, {R}}));

  board->Undo();
  EXPECT_EQ(board->State().tubes, (std::vector<TubeUnits>{{R}, {B, B}, {R}, {}}));
  EXPECT_TRUE(TubeAt(3)->Layers().empty());
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{R, 1.0f}}));
  board->Undo();
  EXPECT_EQ(board->State(), WithExtraTube(start));
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{R, 1.0f}, {B, 1.0f}}));
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{B, 1.0f}}));
  EXPECT_FALSE(board->HasHistory());
  board->Undo();  // nothing left: nothing changes
  EXPECT_EQ(board->State(), WithExtraTube(start));
}

// The board in play is the model's: while a pour runs it already holds the
// pour's result once the liquid flows, and an undo waits for the pour to end.
TEST_F(BoardTest, TheModelLeadsTheAnimationAndUndoWaitsForRunningPours) {
  Build({{R, R}, {B}, {}, {R, B}});
  Tap(1);
  Tap(2);
  Settle();
  Tap(0);
  Tap(1);
  Step(55);  // red is flowing into the empty tube
  ASSERT_TRUE(board->AnyPourRunning());
  EXPECT_EQ(board->State().tubes, (std::vector<TubeUnits>{{}, {R, R}, {B}, {R, B}}));
  board->Undo();
  EXPECT_EQ(board->State().tubes, (std::vector<TubeUnits>{{}, {R, R}, {B}, {R, B}}));
  Settle();
  EXPECT_EQ(board->MoveCount(), 2);
  board->Undo();
  EXPECT_EQ(board->State().tubes, (std::vector<TubeUnits>{{R, R}, {}, {B}, {R, B}}));
  EXPECT_EQ(Contents(TubeAt(0)), (Stack{{R, 2.0f}}));
}

TEST_F(BoardTest, AMissingSoundIsReportedOnceAndTheBoardPlaysWithoutIt) {
  std::size_t errorCount = 0;
  {
    ErrorLines errors;
    BoardTuning tuning = LoadBoardTuning();
    tuning.clips.soundLift = "no-such-sound";
    PlayerData::levelToPlay = decant::LevelToPlay{GameDifficulty::Easy, MakeLevelRecord({{R}, {B}, {}, {}, {}})};
    board = BuildBoard(tuning);
    Step();
    board->AddTube();
    errorCount = errors.lines().size();
  }
  ASSERT_EQ(board->Tubes().size(), 6u);
  EXPECT_EQ(errorCount, 1u);
  EXPECT_FALSE(TubeAt(5)->parts.soundLift);
  EXPECT_TRUE(TubeAt(5)->parts.soundDrop);
  Tap(0);
  EXPECT_TRUE(TubeAt(0)->IsLifted());
}

TEST_F(BoardTest, CameraSizeFollowsTheStartingTubeCountOnly) {
  Columns ten(10, std::vector<int>{R});
  Build(ten);
  const float size = board->parts.camera->orthographicSize;
  EXPECT_GT(size, 0.0f);
  board->AddTube();
  EXPECT_FLOAT_EQ(board->parts.camera->orthographicSize, size);
}

// Random taps by a fast player, many pours overlapping, occasional undos at rest:
// no colour gains or loses liquid, and every tube settles on whole layers within
// its capacity.
TEST_F(BoardTest, LiquidIsConservedAcrossRandomOverlappingPours) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    SetUp();
    std::mt19937 rng(seed);
    Columns columns = {{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}, {0, 0}, {1}, {2, 2}, {}, {}};
    std::shuffle(columns.begin(), columns.end(), rng);
    Build(columns);
    const auto start = ColourTotals();
    int pours = 0;
    for (int frame = 0; frame < 4000; ++frame) {
      const unsigned roll = rng() % 100;
      if (roll < 25) {
        Tap(rng() % columns.size());
        if (board->AnyPourRunning()) ++pours;
      } else if (roll == 99 && !board->AnyPourRunning()) {
        board->Undo();
      } else {
        Step();
      }
    }
    Settle();
    EXPECT_GT(pours, 50);
    EXPECT_EQ(ColourTotals(), start);
    for (std::size_t i = 0; i < board->Tubes().size(); ++i) {
      const Tube* t = board->Tubes()[i];
      EXPECT_LE(t->TotalAmount(), static_cast<float>(t->Capacity()));
      EXPECT_EQ(t->HoldCount(), 0);
      EXPECT_FALSE(board->Marks(i).pouring);
      // At rest the tubes show exactly what the board model holds.
      TubeUnits shown;
      for (const LiquidLayer* s : t->Layers())
        shown.insert(shown.end(), static_cast<std::size_t>(s->Amount()), s->ColorId());
      EXPECT_EQ(shown, board->State().tubes[i]) << "tube " << i;
      for (auto* s : t->Layers()) EXPECT_EQ(s->Amount(), std::round(s->Amount()));
      for (std::size_t i = 1; i < t->Layers().size(); ++i)
        EXPECT_NE(t->Layers()[i]->ColorId(), t->Layers()[i - 1]->ColorId());
    }
  }
}

}  // namespace
}  // namespace decant::testing
