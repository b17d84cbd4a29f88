// Helping the player: the hint, the stuck notice, moves and stars, the list
// buttons that land on the list, and taps after a flick of the list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <chrono>
#include <vector>

#include "decant/build_settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/ui/LevelListOpener.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/SceneChanger.h"
#include "game/hint/HintService.h"
#include "game/ui/HintController.h"
#include "game/data/LevelResults.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/LevelList.h"
#include "game/ui/Scenes.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/TopBar.h"
#include "game/ui/UiRules.h"
#include "tests/ui/UiTestSupport.h"

namespace decant {
namespace {

using engine::FindGameObject;

// A level as shipped in the game's own assets.
Level ShippedLevel(int no) {
  const auto path = std::filesystem::path(build::kSourceAssetDir) / "levels" / ("level_" + std::to_string(no));
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return ParseLevelJson(LevelCipher::DecryptBase64StringToString(text.str(), build::kLevelKey), path.string());
}

BoardState Contents(const Level& level) {
  return StartState(level, BoardState{}.capacity);
}

int ShortestLength(const BoardState& level) {
  const solver::Result r = solver::Solve(level);
  EXPECT_TRUE(r.solved && r.optimal);
  return static_cast<int>(r.moves.size());
}

// The hint's move starts a shortest solution: after it, the shortest solution is one move shorter.
TEST(HintAnswer, IsTheFirstMoveOfAShortestSolution) {
  BoardState dead = Contents(ShippedLevel(36));
  ApplyMove(dead, {1, 5});
  ApplyMove(dead, {1, 6});
  BoardState midway{{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}};
  ApplyMove(midway, solver::Solve(midway).moves.front());
  const struct {
    const char* what;
    BoardState level;
    HintVerdict verdict;
  } cases[] = {
      {"small board", {{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}}, HintVerdict::Move},
      {"small board, one move in", midway, HintVerdict::Move},
      {"level 36", Contents(ShippedLevel(36)), HintVerdict::Move},
      {"largest shipped board", Contents(ShippedLevel(1490)), HintVerdict::Move},
      {"pours left, none of them wins", {{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 1, 2, 2}, {}}}, HintVerdict::Lost},
      {"no pour left (level 36 after 1>5, 1>6)", dead, HintVerdict::Lost},
      {"already won", {{{0, 0}, {1, 1, 1}, {}}}, HintVerdict::Won},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HintAnswer answer = AnalysePosition(c.level);
    ASSERT_EQ(answer.verdict, c.verdict);
    if (c.verdict != HintVerdict::Move) continue;
    EXPECT_TRUE(answer.optimal);
    BoardState after = c.level;
    ASSERT_GT(ApplyMove(after, answer.move), 0);
    EXPECT_EQ(ShortestLength(after), ShortestLength(c.level) - 1);
    EXPECT_EQ(answer.movesLeft, ShortestLength(c.level));
  }
  EXPECT_TRUE(IsDeadEnd(dead));
  EXPECT_FALSE(IsDeadEnd(Contents(ShippedLevel(36))));
}

// A player who follows the found solution is answered from it, step by step,
// with the rest of a shortest solution; a board off that line is searched again.
TEST(HintAnswer, FollowingTheKeptSolutionNeedsNoNewSearch) {
  SolutionPath path;
  BoardState at = Contents(ShippedLevel(36));
  EXPECT_FALSE(path.Find(at).has_value());
  const HintAnswer first = AnalyseAlong(path, at, HintSearchOptions());
  ASSERT_EQ(first.verdict, HintVerdict::Move);
  int steps = 0;
  while (!IsSolved(at)) {
    const std::optional<HintAnswer> kept = path.Find(at);
    ASSERT_TRUE(kept.has_value()) << "step " << steps;
    EXPECT_TRUE(kept->optimal);
    EXPECT_EQ(kept->movesLeft, ShortestLength(at)) << "step " << steps;
    ASSERT_GT(ApplyMove(at, kept->move), 0);
    ++steps;
  }
  EXPECT_EQ(steps, first.movesLeft);
  EXPECT_FALSE(path.Find(at).has_value());  // the won board is answered by the rules, not kept
  const BoardState other = Contents(ShippedLevel(37));
  EXPECT_FALSE(path.Find(other).has_value());
  EXPECT_EQ(AnalyseAlong(path, other, HintSearchOptions()).move, AnalysePosition(other).move);
  EXPECT_TRUE(path.Find(other).has_value());
}

// A new question replaces the old one: only its answer comes back, once, with
// the board it answers.
TEST(HintServiceWorker, AnswersTheLatestQuestionOnlyAndOnce) {
  HintService search;
  const BoardState lost{{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 1, 2, 2}, {}}};
  const BoardState small{{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}};
  search.Ask(lost);
  search.Ask(small);
  std::optional<HintReply> reply;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!reply && std::chrono::steady_clock::now() < until) {
    reply = search.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->position, small);
  EXPECT_EQ(reply->answer.verdict, HintVerdict::Move);
  EXPECT_EQ(reply->answer.move, AnalysePosition(small).move);
  EXPECT_FALSE(search.Busy());
  EXPECT_FALSE(search.Poll().has_value());
}

// With no thread to spare the same service searches a slice per poll, on the
// caller: no worker starts, a long search takes many polls, the answer is the
// whole search's, a newer question replaces the old one and a cancel leaves nothing.
TEST(HintServiceInSlices, SearchesOnEachPollAndAnswersTheLatestQuestion) {
  const int workers = HintService::LiveWorkers();
  HintService search(HintService::Running::InSlices);
  const BoardState lost{{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 1, 2, 2}, {}}};
  const BoardState hard = WithExtraTube(Contents(ShippedLevel(1490)));
  solver::Options noClock = HintSearchOptions();  // the same search however the slices fall
  noClock.timeBudget = {};
  search.Ask(lost);
  search.Ask(hard, noClock);
  EXPECT_EQ(search.SearchesStopped(), 1u);
  std::optional<HintReply> reply;
  int polls = 0;
  while (!reply && polls < 100'000) {
    reply = search.Poll();
    ++polls;
    EXPECT_EQ(HintService::LiveWorkers(), workers);
  }
  ASSERT_TRUE(reply.has_value());
  EXPECT_GT(polls, 2);
  EXPECT_EQ(reply->position, hard);
  const HintAnswer whole = AnalysePosition(hard, noClock);
  EXPECT_EQ(reply->answer.verdict, whole.verdict);
  EXPECT_EQ(reply->answer.move, whole.move);
  EXPECT_FALSE(search.Busy());
  EXPECT_FALSE(search.Poll().has_value());

  const std::uint64_t question = search.Ask(lost);
  EXPECT_TRUE(search.Busy());
  search.Cancel(question);
  EXPECT_FALSE(search.Busy());
  EXPECT_FALSE(search.Poll().has_value());
  EXPECT_EQ(search.SearchesStopped(), 2u);
}

// A raised stop flag ends a search that would take long, and a cancel leaves
// nothing to answer; the worker then ends with its service.
TEST(HintServiceWorker, ACancelStopsTheSearchAndNoAnswerComes) {
  const int before = HintService::LiveWorkers();
  {
    HintService search;
    solver::Options endless;  // no time budget, limits far beyond this board
    endless.nodeLimit = endless.fallbackNodeLimit = 1'000'000'000;
    BoardState hard = Contents(ShippedLevel(1490));
    const std::uint64_t question = search.Ask(WithExtraTube(hard), endless);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (search.SearchesStarted() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(HintService::LiveWorkers(), before + 1);
    search.Cancel(question - 1);  // an older question: nothing changes
    EXPECT_TRUE(search.Busy());
    search.Cancel(question);
    EXPECT_FALSE(search.Busy());
    while (search.SearchesStopped() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(search.SearchesStopped(), 1u);
    EXPECT_FALSE(search.Poll().has_value());
  }
  EXPECT_EQ(HintService::LiveWorkers(), before);
}

class HelpTest : public test::UiTest {
 protected:
  bool InScene(const char* name) {
    return engine::SceneManager::activeSceneName() == name && !engine::SceneManager::isLoadPending();
  }
  void OpenShippedLevel(int no) {
    PlayerData::levelToPlay.level = ShippedLevel(no);
    driver->LoadScene(SceneChanger::kGameScene);
    driver->Step(2);
    ASSERT_NE(Board::Instance, nullptr);
  }
  // The level list with F = `finished`, flicked down then up in steps of two
  // frames (it coasts on to the end), let go and left to rest.
  engine::RecyclingScrollList* FlickedList(int finished) {
    SetFinished(finished);
    auto* list = OpenLevelList();
    const engine::UIRect view = list->GetComponent<engine::RectTransform>()->ScreenRect();
    const float x = view.x + view.width * 0.5f;
    float y = view.y + view.height * 0.5f;
    driver->PointerDown({x, y});
    driver->Step(1);
    for (int sign : {1, -1}) {
      for (int i = 0; i < 6; ++i) {
        y += 40.0f * static_cast<float>(sign);
        engine::Input::FeedPointerPosition({x, y});
        driver->Step(2);
      }
    }
    driver->PointerUp({x, y});
    driver->Step(120);
    return list;
  }
  // Down and up within one frame, or with `heldFrames` frames between them.
  void QuickTap(engine::GameObject* obj, int heldFrames = 0) {
    const engine::UIRect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
    driver->PointerDown(r.center());
    if (heldFrames > 0) driver->Step(heldFrames);
    driver->PointerUp(r.center());
    driver->Step(1);
  }
  void TapACellAfterAFlick(int held);
  HintController* Hints() { return HintController::Current(); }
  // The solver answers on its own thread: frames run until it has, however
  // busy the machine (a real-time bound, not a frame count).
  bool StepUntilAnswered() {
    return StepUntilInRealTime([this] { return Hints()->Answer().has_value(); }, std::chrono::seconds(20));
  }
  TopBar* Bar() { return TopBar::Current(); }
  // Plays the solver's moves to the win and waits for the card.
  void WinWith(const std::vector<Move>& moves) {
    for (const Move& m : moves) Pour(m.from, m.to);
    auto* card = LevelCompleteController::Instance->parts.winPopup;
    ASSERT_TRUE(StepUntil([card] { return card->CurrentState() == PanelState::Show; }, 300));
  }
  // [0,1,0,1] [1,0,1,0] [] [] after 0>2 and 2>3: six moves from the win, two made.
  void Detour() {
    Press("AddTubeButton");
    driver->Step(2);
    Pour(0, 2);
    Pour(2, 3);
  }
  std::vector<Move> Solution() { return solver::Solve(Board::Instance->State()).moves; }
  int LitStars(const std::vector<engine::UIImage*>& stars, engine::Color lit) {
    int n = 0;
    for (const auto* s : stars) n += s->color == lit ? 1 : 0;
    return n;
  }
};

TEST_F(HelpTest, StuckNoticeOnTheLevel36DeadEndOffersAWayOut) {
  OpenShippedLevel(36);
  Pour(1, 5);
  Pour(1, 6);
  auto* notice = FindGameObject("StuckNotice")->GetComponent<StuckNotice>();
  ASSERT_TRUE(StepUntil([notice] { return notice->CurrentState() == PanelState::Show; }, 120));
  EXPECT_EQ(notice->parts.message->text, StuckNotice::kNoMovesText);
  EXPECT_TRUE(FindGameObject("StuckUndoButton")->activeInHierarchy());
  EXPECT_TRUE(FindGameObject("StuckRestartButton")->activeInHierarchy());
  EXPECT_TRUE(notice->parts.extraTubeButton->activeInHierarchy());

  // It never blocks the board: a tube can still be lifted.
  driver->PressAtWorld(Board::Instance->TapPoint(0));
  driver->Step(15);
  EXPECT_TRUE(Board::Instance->Tubes()[0]->IsLifted());
  driver->PressAtWorld(Board::Instance->TapPoint(0));
  driver->Step(15);

  // The extra tube opens a way: the notice goes.
  Press("StuckExtraTubeButton");
  ASSERT_TRUE(StepUntil([notice] { return !notice->IsShown(); }, 120));
  EXPECT_EQ(Board::Instance->Tubes().size(), 8u);
  EXPECT_TRUE(Bar()->ExtraTubeUsed());
  ASSERT_TRUE(StepUntilAnswered());
  EXPECT_EQ(Hints()->Answer()->verdict, HintVerdict::Move);
}

// A board that still has pours but that the search proves lost brings up the
// notice unasked, with the lost wording.
TEST_F(HelpTest, StuckNoticeOnABoardTheSearchProvesLost) {
  auto map = std::make_shared<std::vector<LevelColumn>>();
  for (const std::vector<std::int32_t>& tube :
       std::vector<std::vector<std::int32_t>>{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 1, 2, 2}, {}}) {
    map->push_back({std::make_shared<const std::vector<std::int32_t>>(tube)});
  }
  PlayerData::levelToPlay.level = Level{7, map};
  driver->LoadScene(SceneChanger::kGameScene);
  driver->Step(2);
  ASSERT_NE(Board::Instance, nullptr);
  ASSERT_FALSE(IsDeadEnd(Board::Instance->State()));
  ASSERT_TRUE(StepUntilAnswered());
  EXPECT_EQ(Hints()->Answer()->verdict, HintVerdict::Lost);
  auto* notice = FindGameObject("StuckNotice")->GetComponent<StuckNotice>();
  ASSERT_TRUE(StepUntil([notice] { return notice->CurrentState() == PanelState::Show; }, 120));
  EXPECT_EQ(notice->parts.message->text, StuckNotice::kLostText);
}

// Every hint's arrow starts its bob afresh: the second hint's arrow stands
// where the first one's did a frame after it showed.
TEST_F(HelpTest, EachHintsArrowStartsItsBobAfresh) {
  OpenLevel(3);
  Bar()->SetHintCount(2);
  const auto arrowHeightAfterAHint = [this] {
    Press("HintButton");
    EXPECT_TRUE(StepUntil([this] { return Hints()->HintShown(); }, 1200));
    driver->Step(1);
    engine::GameObject* arrow = FindGameObject("HintArrow");
    return arrow != nullptr ? arrow->localPosition().y : -1.0f;
  };
  const float first = arrowHeightAfterAHint();
  driver->Step(20);  // the arrow bobs on
  const Move m = Solution().front();
  Pour(m.from, m.to);
  const float second = arrowHeightAfterAHint();
  EXPECT_NEAR(second, first, 1e-5f);
}

// Each hint shown costs one, however many are left.
TEST_F(HelpTest, AHintShownCostsExactlyOne) {
  OpenLevel(3);
  Bar()->SetHintCount(3);
  Press("HintButton");
  ASSERT_TRUE(StepUntilAnswered());
  driver->Step(1);
  ASSERT_TRUE(Hints()->HintShown());
  EXPECT_EQ(Bar()->HintCount(), 2);
  EXPECT_EQ(Bar()->parts.buttonHintText->text, "2");
}

TEST_F(HelpTest, HintGlowsTheSourcePointsAtTheTargetAndCostsOneHint) {
  OpenLevel(3);
  const BoardState start = Board::Instance->State();
  const HintAnswer expected = AnalysePosition(start);
  Press("HintButton");
  ASSERT_TRUE(StepUntilAnswered());
  driver->Step(1);
  ASSERT_TRUE(Hints()->HintShown());
  const auto& tubes = Board::Instance->Tubes();
  engine::GameObject* glow = FindGameObject("HintGlow");
  engine::GameObject* arrow = FindGameObject("HintArrow");
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(glow->parent(), tubes[static_cast<std::size_t>(expected.move.from)]->gameObject());
  EXPECT_EQ(arrow->parent(), tubes[static_cast<std::size_t>(expected.move.to)]->gameObject());
  EXPECT_EQ(Bar()->HintCount(), 0);
  EXPECT_EQ(Bar()->parts.buttonHintText->text, "0");

  // Asking again for the same position costs nothing; the pour clears the marks.
  Press("HintButton");
  driver->Step(2);
  EXPECT_EQ(Bar()->HintCount(), 0);
  // The marks go as the hinted pour starts: the arrow is not over the target
  // while the source leans over it.
  driver->PressAtWorld(Board::Instance->TapPoint(static_cast<std::size_t>(expected.move.from)));
  driver->Step(15);
  driver->PressAtWorld(Board::Instance->TapPoint(static_cast<std::size_t>(expected.move.to)));
  ASSERT_TRUE(Board::Instance->AnyPourRunning());
  EXPECT_EQ(FindGameObject("HintArrow"), nullptr);
  EXPECT_EQ(FindGameObject("HintGlow"), nullptr);
  ASSERT_TRUE(StepUntil([] { return Board::Instance->IsAtRest(); }));
  driver->Step(2);
  EXPECT_FALSE(Hints()->HintShown());
  EXPECT_EQ(FindGameObject("HintGlow"), nullptr);
  EXPECT_EQ(Bar()->parts.movesText->text, "Moves 1 \u00b7 par " + std::to_string(test::kTestLevelPar));

  // None left: a press shows no hint (it offers a video instead).
  Press("HintButton");
  driver->Step(5);
  EXPECT_FALSE(Hints()->HintShown());
  EXPECT_EQ(Bar()->HintCount(), 0);
}

// A search that runs out of room to store states gives no hint and says so;
// the hint is not spent. Both searches keep to the limit: with the fast one
// unbounded, this board is solved.
TEST_F(HelpTest, AHintSearchOutOfRoomSaysNoHintAndCostsNothing) {
  OpenLevel(3);
  Hints()->parts.searchStates = 1;  // the start alone
  // A pour off the found solution: its board is searched, not answered from the path.
  const BoardState start = Board::Instance->State();
  const Move first = Solution().front();
  std::optional<Move> aside;
  for (const Move& m : LegalMoves(start)) {
    BoardState after = start;
    ApplyMove(after, m);
    if (m != first && !IsDeadEnd(after)) aside = m;
  }
  ASSERT_TRUE(aside.has_value());
  Pour(aside->from, aside->to);
  ASSERT_TRUE(StepUntil([] { return Board::Instance->IsAtRest(); }));
  const int hints = Bar()->HintCount();
  ASSERT_GT(hints, 0);
  Press("HintButton");
  ASSERT_TRUE(StepUntilAnswered());
  driver->Step(2);
  EXPECT_EQ(Hints()->Answer()->verdict, HintVerdict::Unknown);
  EXPECT_FALSE(Hints()->HintShown());
  EXPECT_EQ(Bar()->HintCount(), hints);
  engine::ToastQueue* toast = engine::ToastQueue::Current();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->queue().currentText(), HintController::kNoHintText);
}

// Hint asked, then a pour before the answer: the late answer is for a board
// that is gone, so no arrow shows on the moving tubes and no hint is spent.
TEST_F(HelpTest, AHintAnsweredAfterThePlayerPouredShowsNothingAndCostsNothing) {
  HintService& service = HintService::Session();
  service.HoldRepliesForTests(true);
  OpenLevel(3);
  const BoardState start = Board::Instance->State();
  const Move move = LegalMoves(start).front();
  Press("HintButton");
  driver->Step(1);
  driver->PressAtWorld(Board::Instance->TapPoint(static_cast<std::size_t>(move.from)));
  driver->Step(15);
  driver->PressAtWorld(Board::Instance->TapPoint(static_cast<std::size_t>(move.to)));
  service.HoldRepliesForTests(false);  // the answer for the start comes while the tubes move
  bool arrowWhileMoving = false;
  const bool rested = StepUntil(
      [&] {
        arrowWhileMoving = arrowWhileMoving || FindGameObject("HintArrow") != nullptr || Hints()->HintShown();
        return Board::Instance->IsAtRest();
      },
      600);
  ASSERT_TRUE(rested);
  ASSERT_NE(Board::Instance->State(), start);
  driver->Step(2);  // the controller drops the start's answer and asks about the new board
  ASSERT_TRUE(StepUntilAnswered());
  EXPECT_FALSE(arrowWhileMoving);
  EXPECT_FALSE(Hints()->HintShown());
  EXPECT_EQ(Bar()->HintCount(), 1);
  // Asked on the board at rest, the hint shows and is spent.
  Press("HintButton");
  driver->Step(1);
  EXPECT_TRUE(Hints()->HintShown());
  EXPECT_EQ(Bar()->HintCount(), 0);
}

// The start's answer is in, then the player pours: on the new board at rest
// the start's answer is gone, a press waits for the new board's own answer
// and that one is a move the new board accepts.
TEST_F(HelpTest, ANewRestingBoardWaitsForItsOwnAnswer) {
  HintService& service = HintService::Session();
  OpenLevel(3);
  ASSERT_TRUE(StepUntilAnswered());
  const BoardState start = Board::Instance->State();
  service.HoldRepliesForTests(true);
  const Move move = LegalMoves(start).front();
  Pour(move.from, move.to);
  ASSERT_TRUE(StepUntil([] { return Board::Instance->IsAtRest(); }, 600));
  driver->Step(2);
  const BoardState after = Board::Instance->State();
  ASSERT_NE(after, start);
  EXPECT_FALSE(Hints()->Answer().has_value()) << "the start's answer outlived its board";
  Press("HintButton");
  driver->Step(2);
  EXPECT_FALSE(Hints()->HintShown());
  EXPECT_EQ(Bar()->HintCount(), 1);
  service.HoldRepliesForTests(false);
  ASSERT_TRUE(StepUntilAnswered());
  driver->Step(2);
  EXPECT_TRUE(Hints()->HintShown());
  const Move hinted = Hints()->Answer()->move;
  EXPECT_GT(PourAmount(after, hinted.from, hinted.to), 0);
  EXPECT_EQ(Bar()->HintCount(), 0);
}

// Level after level opened in quick succession: one solver thread at most, and
// every search for a board that is gone is stopped.
TEST_F(HelpTest, QuickLevelLoadsLeaveOneSolverThreadAtMost) {
  HintService& service = HintService::Session();
  const auto startedBefore = service.SearchesStarted();
  int most = 0;
  for (int no : {36, 1490, 1200, 900, 1489, 700, 1300, 1100, 1000, 1488}) {
    PlayerData::levelToPlay.level = ShippedLevel(no);
    driver->LoadScene(SceneChanger::kGameScene);
    for (int frame = 0; frame < 3; ++frame) {
      driver->Step(1);
      most = std::max(most, HintService::LiveWorkers());
    }
  }
  EXPECT_LE(most, 1);
  // At most one search per board (a question replaced before its search
  // began never starts); the last board's question is answered with nothing
  // else running.
  EXPECT_LE(service.SearchesStarted() - startedBefore, 10u);
  ASSERT_TRUE(StepUntilAnswered());
  EXPECT_FALSE(service.Busy());
  EXPECT_EQ(HintService::LiveWorkers(), 1);
}

TEST_F(HelpTest, WinCardRatesTheMovesAgainstParAndTheListShowsTheBest) {
  SetFinished(2);
  OpenLevel(3);
  const int par = test::kTestLevelPar;
  // The extra tube and a pour from one empty tube into the other: one move above par.
  Detour();
  WinWith(Solution());
  WinPopup* card = LevelCompleteController::Instance->parts.winPopup;
  const int moves = static_cast<int>(Board::Instance->MoveCount());
  ASSERT_GT(moves, par);
  EXPECT_EQ(card->parts.reveal->parts.movesText->text, std::to_string(moves) + " moves, par " + std::to_string(par));
  EXPECT_EQ(LitStars(card->parts.reveal->parts.stars, card->parts.reveal->parts.starLit),
            ui_rules::StarsFor(moves, par));
  EXPECT_LT(ui_rules::StarsFor(moves, par), 3);
  EXPECT_FALSE(card->parts.reveal->parts.bestMark->activeSelf()) << "a first win beats no earlier one";
  EXPECT_EQ(LevelResults::Get(GameDifficulty::Easy, 3).bestMoves, moves);
  EXPECT_EQ(LevelResults::Get(GameDifficulty::Easy, 3).stars, ui_rules::StarsFor(moves, par));

  // At par: three stars, and the better result replaces the stored one.
  OpenLevel(3);
  WinWith(Solution());
  card = LevelCompleteController::Instance->parts.winPopup;
  EXPECT_EQ(LitStars(card->parts.reveal->parts.stars, card->parts.reveal->parts.starLit), 3);
  EXPECT_EQ(LevelResults::Get(GameDifficulty::Easy, 3).stars, 3);
  EXPECT_TRUE(card->parts.reveal->parts.bestMark->activeSelf()) << "fewer moves than the earlier win";
  // A worse replay keeps the best.
  OpenLevel(3);
  Detour();
  WinWith(Solution());
  EXPECT_EQ(LevelResults::Get(GameDifficulty::Easy, 3).bestMoves, par);
  EXPECT_FALSE(LevelCompleteController::Instance->parts.winPopup->parts.reveal->parts.bestMark->activeSelf());
  EXPECT_NE(LevelCompleteController::Instance->parts.winPopup->parts.reveal->parts.movesText->text.find(
                "(best " + std::to_string(par) + ")"),
            std::string::npos);

  // "Levels" lands on the list itself, which shows the stars of finished levels.
  Press("WinLevelsButton");
  ASSERT_TRUE(StepUntil([this] { return InScene(SceneChanger::kMenuScene); }, 300));
  auto* panel = LevelListController::Instance->ListPanel();
  ASSERT_TRUE(StepUntil([panel] { return panel->IsShown(); }, 60));
  auto* list = FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
  driver->Step(2);
  ASSERT_TRUE(StepUntil([list] { return !list->motion.moving(); }, 120));
  auto* cell3 = list->CellForIndex(2)->GetComponent<LevelCell>();
  auto* cell2 = list->CellForIndex(1)->GetComponent<LevelCell>();
  EXPECT_EQ(LitStars(cell3->parts.stars, cell3->parts.starLit), 3);
  EXPECT_EQ(LitStars(cell2->parts.stars, cell2->parts.starLit), 0);  // finished before results were kept
  EXPECT_TRUE(cell2->parts.stars[0]->gameObject()->activeSelf());
  EXPECT_FALSE(list->CellForIndex(5)->GetComponent<LevelCell>()->parts.stars[0]->gameObject()->activeSelf());
}

// The board dims under the card; the top bar stays readable, its pause button
// too, but takes no taps; level 1's tutorial line, which would cross the card, goes.
TEST_F(HelpTest, WinCardKeepsTheTopBarReadableAndRemovesTheTutorialLine) {
  OpenLevel(1);
  auto* bar = FindGameObject("TopBar")->GetComponent<engine::CanvasGroup>();
  auto* tutorial = FindGameObject("TutorialText")->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(FindGameObject("TutorialText")->activeInHierarchy());
  EXPECT_EQ(bar->alpha, 1.0f);
  WinWith(Solution());
  EXPECT_EQ(bar->alpha, 1.0f);
  EXPECT_EQ(tutorial->alpha, 0.0f) << "the tutorial line crosses the card";
  EXPECT_FALSE(bar->interactable) << "the bar's buttons must not take taps behind the card";
  // The won board faded the pause button; on the card's veil it reads like its neighbour.
  EXPECT_EQ(FindGameObject("LevelsButton")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
}

// The pouring tube rises over level 1's tutorial line: the line fades out
// while any pour runs and comes back when the board is at rest.
TEST_F(HelpTest, TheTutorialLineMakesWayForAPour) {
  OpenLevel(1);
  auto* tutorial = FindGameObject("TutorialText")->GetComponent<engine::CanvasGroup>();
  const Move move = LegalMoves(Board::Instance->State()).front();
  driver->PressAtWorld(Board::Instance->TapPoint(static_cast<std::size_t>(move.from)));
  driver->Step(15);
  EXPECT_EQ(tutorial->alpha, 1.0f) << "a lifted tube does not reach the line";
  driver->PressAtWorld(Board::Instance->TapPoint(static_cast<std::size_t>(move.to)));
  driver->Step(20);
  ASSERT_TRUE(Board::Instance->AnyPourRunning());
  EXPECT_EQ(tutorial->alpha, 0.0f);
  ASSERT_TRUE(StepUntil([] { return Board::Instance->IsAtRest(); }, 600));
  driver->Step(20);
  EXPECT_EQ(tutorial->alpha, 1.0f);
}

TEST_F(HelpTest, PauseLevelListLandsOnTheListAtTheCurrentLevel) {
  SetFinished(20);
  OpenLevel(21);
  Press("LevelsButton");
  ASSERT_TRUE(StepUntil([] { return FindGameObject("PauseLevelsButton")->activeInHierarchy(); }, 60));
  driver->Step(20);
  Press("PauseLevelsButton");
  ASSERT_TRUE(StepUntil([this] { return InScene(SceneChanger::kMenuScene); }, 300));
  auto* panel = LevelListController::Instance->ListPanel();
  ASSERT_TRUE(StepUntil([panel] { return panel->IsShown(); }, 60));
  auto* list = FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
  // It scrolls the last bit of the way to the current level as it comes.
  std::vector<float> offsets;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (offsets.empty() || offsets.back() != list->contentOffset()) offsets.push_back(list->contentOffset());
        return !PopupHolder::GetLoadingPanel()->IsShown() && !PopupHolder::GetPausePanel()->IsShown() &&
               !list->motion.moving();
      },
      120));
  EXPECT_GT(offsets.size(), 3u) << "the list was put in place, not scrolled there";
  EXPECT_NE(list->CellForIndex(20), nullptr) << "the current level is not in view";

  // Scrolled away and back to the title: the list opens at the current level again.
  list->SetContentOffset(1e9f);
  Press("LevelsBackButton");
  ASSERT_TRUE(StepUntil([panel] { return !panel->IsShown(); }, 60));
  Press("PlayButton");
  ASSERT_TRUE(StepUntil([panel] { return panel->CurrentState() == PanelState::Show; }, 60));
  EXPECT_NE(list->CellForIndex(20), nullptr);
  // The jump control scrolls back there: on its way after a frame, in view
  // once the glide is over.
  list->SetContentOffset(1e9f);
  driver->Step(1);
  const float far = list->contentOffset();
  EXPECT_EQ(list->CellForIndex(20), nullptr);
  Press("LevelsCurrentButton");
  driver->Step(1);
  const float underway = list->contentOffset();
  ASSERT_TRUE(StepUntil([list] { return !list->motion.moving(); }, 120));
  EXPECT_LT(list->contentOffset(), underway);
  EXPECT_LT(underway, far);
  EXPECT_NE(list->CellForIndex(20), nullptr);
}

// A tap after a flick that has come to rest always counts, however quick:
// down and up within one frame, as a quick click or tap arrives, or an
// ordinary tap held over a frame.
// The list's bottom padding changing while it glides (the banner arriving) lets it
// glide on to where it was going.
TEST_F(HelpTest, APaddingChangeMidGlideLetsTheListGlideOn) {
  SetFinished(600);
  engine::RecyclingScrollList* list = OpenLevelList();
  ASSERT_TRUE(StepUntil([list] { return !list->motion.moving(); }, 120));
  auto* opener = list->gameObject()->GetComponentInParent<LevelListOpener>();
  ASSERT_NE(opener, nullptr);
  list->SetContentOffset(0.0f);
  list->GlideToIndex(300, 0.45f, 1e9f);
  const float target = list->layout.OffsetForIndex(300, list->viewportSize().y);
  driver->Step(3);
  opener->bottomPadding += 40.0f;
  driver->Step(1);
  EXPECT_TRUE(list->motion.gliding()) << "the padding's change stopped the glide";
  ASSERT_TRUE(StepUntil([list] { return !list->motion.moving(); }, 120));
  EXPECT_FLOAT_EQ(list->contentOffset(), target);
}

TEST_F(HelpTest, QuickTapAfterAFlickOfTheListCounts) {
  for (int held : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "held for " << held << " frames");
    TapACellAfterAFlick(held);
  }
}

TEST_F(HelpTest, QuickTapOnHomeAfterAFlickCounts) {
  for (int held : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "held for " << held << " frames");
    FlickedList(1489);
    QuickTap(FindGameObject("LevelsBackButton"), held);
    auto* panel = LevelListController::Instance->ListPanel();
    EXPECT_TRUE(StepUntil([panel] { return !panel->IsShown(); }, 60)) << "the first tap on Home was swallowed";
  }
}

void HelpTest::TapACellAfterAFlick(int held) {
  engine::RecyclingScrollList* list = FlickedList(1489);  // the test assets hold levels 1489 and 1490
  const engine::UIRect view = list->GetComponent<engine::RectTransform>()->ScreenRect();
  engine::GameObject* cell = nullptr;  // a playable cell wholly in view
  for (engine::GameObject* c : list->liveCells()) {
    const engine::UIRect r = c->GetComponent<engine::RectTransform>()->ScreenRect();
    if (r.y >= view.y && r.y + r.height <= view.y + view.height && c->GetComponent<LevelCell>()->LevelIndex() >= 1488) {
      cell = c;
      break;
    }
  }
  ASSERT_NE(cell, nullptr);
  const int index = cell->GetComponent<LevelCell>()->LevelIndex();
  QuickTap(cell, held);
  ASSERT_TRUE(StepUntil([this] { return InScene(SceneChanger::kGameScene); }, 300)) << "the first tap was swallowed";
  EXPECT_EQ(PlayerData::levelToPlay.level.no, index + 1);
}

}  // namespace
}  // namespace decant

namespace decant {
namespace {

// The longest title ("Level 1490"; every digit is as wide as the next) and the
// move counter fit between the buttons on every window shape: a smaller size,
// or the number alone, never under a button.
class TitleFitTest : public test::UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TitleFitTest, LongestTitleFitsBetweenTheButtons) {
  const auto [w, h] = GetParam();
  driver.reset();
  driver = std::make_unique<engine::HeadlessDriver>(w, h);
  engine::UI::Reset();
  RegisterGameScenes();
  OpenLevel(LevelStore::kLevelCount);
  driver->Step(2);
  auto rect = [](const char* name) {
    return FindGameObject(name)->GetComponent<engine::RectTransform>()->ScreenRect();
  };
  const engine::UIRect left = rect("RestartButton");
  // The labels are centred on the screen: the right bound mirrors the left
  // group, and is the hint button where that stands in the bar too.
  const engine::UIRect hint = rect("HintButton");
  const engine::UIRect bar = rect("TopBar");
  engine::UIRect right = left;
  right.x = static_cast<float>(w) - (left.x + left.width);
  if (hint.y >= bar.y && hint.y + hint.height <= bar.y + bar.height) right.x = std::min(right.x, hint.x);
  const float scale = FindGameObject("GameCanvas")->GetComponent<engine::Canvas>()->scaleFactor();
  for (const char* name : {"LevelLabel", "MovesLabel"}) {
    SCOPED_TRACE(name);
    const auto* label = FindGameObject(name)->GetComponent<engine::UIText>();
    if (std::string(name) == "LevelLabel") {
      EXPECT_NE(label->text.find("1490"), std::string::npos) << label->text;
    }
    // The picture the label draws, centred in its rect, in screen pixels.
    auto* drawnLabel = FindGameObject(name)->GetComponent<engine::UIText>();
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(label->fontSize) * scale)));
    const float drawn = static_cast<float>(drawnLabel->TextureFor(pixels, 0).width());
    const engine::UIRect box = rect(name);
    const float centre = box.x + box.width * 0.5f;
    EXPECT_GE(centre - drawn * 0.5f, left.x + left.width) << label->text << " at " << label->fontSize;
    EXPECT_LE(centre + drawn * 0.5f, right.x) << label->text << " at " << label->fontSize;
    EXPECT_GE(label->fontSize, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, TitleFitTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{390, 844},
                                           std::pair{320, 960}, std::pair{960, 540}, std::pair{333, 777},
                                           std::pair{411, 891}, std::pair{360, 740}, std::pair{601, 1333}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace decant
