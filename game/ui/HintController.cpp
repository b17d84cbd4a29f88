/*
 * Compares the resting board with the last position asked about, once a frame. A new position
 * drops the old marks, answer and request, then is either judged at once or sent to the session's
 * hint service, whose reply is polled in later frames and kept only if it is about the current
 * position. OnAnswer turns a kept answer into marks, the stuck notice or a toast. The notice
 * itself decides nothing and passes its presses to the current top bar.
 */
#include "game/ui/HintController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Time.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/ui/TopBar.h"

namespace decant {

namespace {

// A sprite on `tube` in its own units, drawn at `order` in the board's layer.
engine::GameObject* AddMark(Tube* tube, const char* name, const engine::Sprite& sprite, engine::Color colour,
                            engine::Vec2 at, engine::Vec2 size, int order) {
  // The mark is a child of the tube, so it moves with the tube and its position is relative to it.
  engine::GameObject* mark = engine::CreateGameObject(name, tube->gameObject());
  mark->SetLocalPosition({at.x, at.y, 0.0f});
  auto* r = mark->AddComponent<engine::SpriteRenderer>(sprite);
  r->size = size;
  r->color = colour;
  r->sortingOrder = order;
  return mark;
}

}  // namespace

// May be called while the card is already up: text and button are refreshed, but the show is not
// started again. The change is marked because such a refresh has no animation to get it drawn.
void StuckNotice::Present(bool noPourLeft, bool extraTubeOffered) {
  if (parts.message != nullptr) parts.message->text = noPourLeft ? kNoMovesText : kLostText;
  if (parts.extraTubeButton != nullptr) parts.extraTubeButton->SetActive(extraTubeOffered);
  if (!IsShown()) Show(true, {});
  engine::Engine::MarkChanged();
}

// Uses the same TopBar method as the bar's own button, so an undo from here follows the same
// rules. Without a bar the press does nothing.
void StuckNotice::OnPressUndo() {
  if (TopBar* bar = TopBar::Current()) bar->OnPressUndo();
}

void StuckNotice::OnPressRestart() {
  if (TopBar* bar = TopBar::Current()) bar->OnPressRestart();
}

void StuckNotice::OnPressExtraTube() {
  if (TopBar* bar = TopBar::Current()) bar->OnPressAddTube();
}

void HintController::OnDestroy() {
  // A newer controller may already have registered itself in Awake; its entry must stay.
  if (s_current == this) s_current = nullptr;
  // Nothing searches on for a board that is gone.
  if (_question != 0) HintService::Session().Cancel(_question);
}

// Waits for the service to fall idle, not for one particular question, and leaves the reply to
// Update.
engine::Routine HintController::WaitForAnswer() {
  co_await engine::WaitUntil{[] { return !HintService::Session().Busy(); }};
}

// The state is compared again because the board may have moved on since Update last stored
// _position.
bool HintController::ShowsAnsweredPosition(const Board& board) const {
  return _answer && _position && board.IsAtRest() && board.State() == *_position;
}

void HintController::RequestHint() {
  _hintWanted = true;
  if (Board::Instance != nullptr && ShowsAnsweredPosition(*Board::Instance)) OnAnswer();
}

// Update calls this in every frame outside play, so a notice that is hidden or on its way out must
// not be told to hide again.
void HintController::HideNotice() {
  if (parts.stuckNotice == nullptr) return;
  const PanelState state = parts.stuckNotice->CurrentState();
  if (state == PanelState::Show || state == PanelState::ShowAnimation) parts.stuckNotice->Hide(true, {});
}

void HintController::Update() {
  Board* board = Board::Instance;
  // _position and _answer are kept, so returning to play on the same position asks no new
  // question.
  if (board == nullptr || board->Phase() != BoardPhase::Playing) {
    ClearHint();
    HideNotice();
    return;
  }
  HintService& service = HintService::Session();
  // The marks go as soon as a pour is under way: they were for the board before it.
  if (HintShown() && (board->AnyPourRunning() || !_position || board->State() != *_position)) ClearHint();
  if (board->IsAtRest()) {
    const BoardState& now = board->State();
    if (!_position || *_position != now) {
      // A new resting position: the old hint, verdict and request no longer hold.
      ClearHint();
      _answer.reset();
      _hintWanted = false;
      HideNotice();
      _position = now;
      if (IsSolved(now) || IsDeadEnd(now)) {
        // Nothing to search: the answer is known at once.
        if (_question != 0) service.Cancel(_question);
        _question = 0;
        _answer = AnalysePosition(now, HintSearchOptions(parts.searchStates));
        // A dead end is reported without a request. If the notice is still hiding from the call
        // above, the check near the end of Update raises it again in a later frame.
        if (_answer->verdict == HintVerdict::Lost) OnAnswer();
        return;
      }
      _question = service.Ask(now, HintSearchOptions(parts.searchStates));
      // Keeps frames coming (without drawing) until the answer is in.
      StartRoutine(WaitForAnswer());
    }
  }
  // A reply can be about a position the board has since left; comparing positions drops it.
  if (auto reply = service.Poll()) {
    if (_position && reply->position == *_position) {
      _answer = reply->answer;
      // The notice says it whether asked or not.
      if (_answer->verdict == HintVerdict::Lost) _hintWanted = true;
    }
  }
  // An answer that arrives during a pour waits here with its request. If the pour leads to a new
  // position, both are dropped above.
  if (ShowsAnsweredPosition(*board)) {
    if (_hintWanted) OnAnswer();
    // A dead end reached while the notice was still on its way out: back it comes.
    if (KnownLost() && parts.stuckNotice != nullptr && parts.stuckNotice->CurrentState() == PanelState::Hide)
      OnAnswer();
  }
  // The arrow swings 0.18 either side of its base, one full swing taking 2 * pi / 4, about 1.57
  // seconds.
  if (_marks.target != nullptr && engine::IsAlive(_marks.target)) {
    _bob += engine::Time::deltaTime();
    _marks.target->SetLocalPosition({0.0f, _arrowBase + kBobHeight * std::sin(_bob * kBobSpeed), 0.0f});
    engine::Engine::MarkChanged();
  }
}

// The request is cleared first so that it is served once. Only a Move verdict can cost a hint; the
// other verdicts leave the count alone.
void HintController::OnAnswer() {
  _hintWanted = false;
  Board* board = Board::Instance;
  if (board == nullptr || !_answer) return;
  switch (_answer->verdict) {
    case HintVerdict::Move: ShowHint(*_answer); break;
    case HintVerdict::Lost:
      if (parts.stuckNotice != nullptr) {
        const bool extraOffered = parts.topBar != nullptr && !parts.topBar->ExtraTubeUsed();
        // A lost board that still has pours gets the "can no longer be sorted" text; one without
        // any gets "No moves left."
        parts.stuckNotice->Present(_position && IsDeadEnd(*_position), extraOffered);
      }
      break;
    case HintVerdict::Unknown:
      if (engine::ToastQueue* toast = engine::ToastQueue::Current()) toast->ShowMessage(kNoHintText, 2.0f);
      break;
    case HintVerdict::Won: break;
  }
}

void HintController::ShowHint(const HintAnswer& answer) {
  Board* board = Board::Instance;
  const auto& tubes = board->Tubes();
  // A negative index becomes a huge unsigned number here, so the range check below rejects it too.
  const auto from = static_cast<std::size_t>(answer.move.from);
  const auto to = static_cast<std::size_t>(answer.move.to);
  if (from >= tubes.size() || to >= tubes.size()) return;
  if (HintShown()) return;  // already on the board: it costs nothing more
  // Charged only after the checks above, so a hint that draws no marks is free.
  if (parts.topBar != nullptr) parts.topBar->SetHintCount(std::max(0, parts.topBar->HintCount() - 1));
  auto box = [](Tube* t) {
    const auto* c = t->GetComponent<engine::BoxCollider2D>();
    return c ? std::make_pair(c->offset, c->size) : std::make_pair(engine::Vec2{0.0f, 2.0f}, engine::Vec2{1.7f, 4.9f});
  };
  const auto [srcOffset, srcSize] = box(tubes[from]);
  _marks.source = AddMark(tubes[from], "HintGlow", parts.glowSprite, parts.glowColor, srcOffset,
                          {srcSize.x * 1.9f, srcSize.y * 1.25f}, -1);
  const auto [dstOffset, dstSize] = box(tubes[to]);
  // With the fallback box the arrow's base is 2.0 + 4.9 / 2 + 0.9 = 5.35, which is 0.9 above the
  // top of the tube's box.
  _arrowBase = dstOffset.y + dstSize.y * 0.5f + 0.9f;
  _marks.target =
      AddMark(tubes[to], "HintArrow", parts.arrowSprite, parts.arrowColor, {0.0f, _arrowBase}, {1.3f, 1.3f}, 5);
  _bob = 0.0f;
  engine::Engine::MarkChanged();
}

// Can be called with no marks up and then requests no redraw. The alive check covers marks that
// were already destroyed, for example along with their tube.
void HintController::ClearHint() {
  for (engine::GameObject* mark : {_marks.source, _marks.target})
    if (mark != nullptr && engine::IsAlive(mark)) engine::Destroy(mark);
  if (_marks.source != nullptr || _marks.target != nullptr) engine::Engine::MarkChanged();
  _marks = {};
}

}  // namespace decant
