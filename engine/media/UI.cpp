/*
 * Lays out, draws and hit tests the UI through one shared traversal. WalkAll goes through the root
 * canvases in sorting order, and Walk hands each active object to a visitor with its rect, its
 * mapping to the screen and the alpha and input flags inherited from its parents. DrawUI, HitTest
 * and ScreenRect are such visitors, so what is drawn and what is touched agree. Canvases and
 * buttons register themselves in global lists on construction. ProcessPointer keeps the pressed
 * button from press to release, and Tint reads that state when drawing.
 */
#include "engine/media/UI.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/media/Font.h"
#include "engine/media/Rendering.h"
#include "engine/media/Shapes.h"

namespace engine {

namespace {

// Allocated once and never freed, so a canvas destroyed while the program exits can still
// unregister.
std::vector<Canvas*>& Canvases() {
  static auto* all = new std::vector<Canvas*>();
  return *all;
}
std::vector<UIButton*>& Buttons() {
  static auto* all = new std::vector<UIButton*>();
  return *all;
}

template <class T>
void Unregister(std::vector<T*>& v, T* p) {
  // Removal keeps the order of the others, on which creation order among equal canvases depends.
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The pressed button lasts across frames until the release; consumed is worked out afresh by each
// ProcessPointer call.
struct PointerState {
  ObjectRef<UIButton> pressed;
  bool consumed = false;
};
PointerState& Pointer() {
  static PointerState s;
  return s;
}

// Layout space -> screen pixels: an axis-aligned scale and offset per axis.
struct Frame {
  float ax = 1, ay = 1, tx = 0, ty = 0;
  SDL_FPoint operator()(float x, float y) const { return {ax * x + tx, ay * y + ty}; }
};

struct Element {
  GameObject* go;
  UIRect rect;  // in the element's own layout space
  Frame frame;  // that space -> screen
  float alpha;
  bool interactable;
  bool raycasts;
};

// The y scale is normally negative, so the corners change places and are sorted here. With scale 2
// on a screen 1000 high, y 10 and height 20 map to 980 and 940, giving top 940 and height 40.
UIRect ToScreen(const Frame& f, const UIRect& r) {
  SDL_FPoint a = f(r.x, r.y), b = f(r.x + r.width, r.y + r.height);
  return UIRect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool HasCanvasAbove(const GameObject* go) {
  for (const GameObject* p = go->parent(); p; p = p->parent()) {
    if (p->GetComponent<Canvas>()) return true;
  }
  return false;
}

// A canvas below another is reached by the walk from its root; listing it here as well would visit
// its elements twice.
std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvases()) {
    if (c->isActiveAndEnabled() && !HasCanvasAbove(c->gameObject())) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

// Visits a parent before its children and siblings in list order, so whatever is visited later
// lies on top. Drawing and HitTest both rely on this order.
template <class Visit>
void Walk(GameObject* go, const UIRect& parentRect, const Frame& parentFrame, float alpha, bool interactable,
          bool raycasts, Visit& visit) {
  if (!go->activeInHierarchy()) return;
  UIRect rect = parentRect;
  Frame frame = parentFrame;
  if (auto* rt = go->GetComponent<RectTransform>()) {
    rect = rt->RectInParent(parentRect);
    const Vec3 s = go->localScale();
    const float px = rect.x + rt->pivot.x * rect.width, py = rect.y + rt->pivot.y * rect.height;
    // Scales about the pivot, which stays where it is: with the pivot at 100 and scale 2, the
    // offset is -100, so 100 maps to 100 and 110 to 120. The parent's mapping is then applied to
    // the result.
    frame.tx = parentFrame.ax * (px - s.x * px) + parentFrame.tx;
    frame.ty = parentFrame.ay * (py - s.y * py) + parentFrame.ty;
    frame.ax = parentFrame.ax * s.x;
    frame.ay = parentFrame.ay * s.y;
  }
  if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled) {
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. The flags can only be switched off on
    // the way down, never on again.
    alpha *= g->alpha;
    interactable = interactable && g->interactable;
    raycasts = raycasts && g->blocksRaycasts;
  }
  visit(Element{go, rect, frame, alpha, interactable, raycasts});
  // Children may be added or removed by nobody during a walk (drawing and hit
  // tests run no game code), so iterating the live list is safe.
  for (GameObject* ch : go->children()) Walk(ch, rect, frame, alpha, interactable, raycasts, visit);
}

template <class Visit>
void WalkAll(Visit visit) {
  for (Canvas* c : RootCanvases()) {
    const float k = c->scaleFactor();
    const Vec2 size = c->size();
    // Layout y points up and screen y down, so layout 0 lands on the bottom edge of the screen.
    Frame f{k, -k, 0.0f, static_cast<float>(Screen::height())};
    Walk(c->gameObject(), UIRect{0, 0, size.x, size.y}, f, 1.0f, true, true, visit);
  }
}

// Climbs from the object that was hit, so a touch on a picture or label inside a button counts for
// the button. Buttons that are not active and enabled are passed over.
UIButton* ButtonFor(GameObject* go) {
  for (GameObject* g = go; g; g = g->parent()) {
    if (auto* b = g->GetComponent<UIButton>(); b && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

UIGraphic* TargetOf(const UIButton& b) {
  if (UIGraphic* g = b.targetGraphic.get()) return g;
  return b.gameObject()->GetComponent<UIImage>();
}

// The first active button in creation order that targets this graphic decides the tint. White
// leaves the graphic's own colour as it is.
Color Tint(const UIGraphic* g) {
  for (UIButton* b : Buttons()) {
    if (!b->isActiveAndEnabled() || TargetOf(*b) != g) continue;
    if (!b->IsInteractable()) return b->disabledColor;
    return b->isPressed() ? b->pressedColor : b->normalColor;
  }
  return Color::White();
}

SDL_Color Mul(const Color& a, const Color& b, float alpha) {
  return ToSdlColor(Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}, alpha);
}

// A rounded rectangle whose corners have exactly this radius in pixels, so the
// corners are drawn texel for pixel with their anti-aliased edge intact.
const Sprite& RoundedForRadius(int radiusPx) {
  static auto* cache = new std::unordered_map<int, Sprite>();
  auto it = cache->find(radiusPx);
  if (it == cache->end()) {
    shapes::ShapeSpec spec;
    spec.kind = "rounded_rect";
    // Two corners and two texels between them: radius 8 makes a sprite 18 wide.
    spec.width = spec.height = 2 * radiusPx + 2;
    spec.radius = static_cast<float>(radiusPx);
    it = cache->emplace(radiusPx, shapes::MakeSprite(spec, "rounded_rect")).first;
    Sprites::Keep(it->second);
  }
  return it->second;
}

void DrawImage(DrawList& out, const UIImage& img, const Element& e) {
  const SDL_Color col = Mul(img.color, Tint(&img), e.alpha);
  if (col.a == 0) return;
  UIRect r = e.rect;
  Texture tex;
  SpriteBorder local, pixels;
  if (img.cornerRadius > 0.0f) {
    // The smaller of the two axis scales sets the radius when an element is scaled unevenly.
    const float px = img.cornerRadius * std::min(std::fabs(e.frame.ax), std::fabs(e.frame.ay));
    const int radiusPx = std::clamp(static_cast<int>(std::lround(px)), 1, 512);
    const Sprite& rounded = RoundedForRadius(radiusPx);
    tex = rounded.texture();
    pixels = rounded.border();
    // Goes back from the rounded pixel radius rather than from cornerRadius, so that corner texels
    // match pixels: radius 5 at scale 1.5 is 7.5, rounded to 8 pixels, which is 5.33 units here.
    // The lower bound prevents division by zero for an element scaled to nothing.
    const float r = static_cast<float>(radiusPx) / std::max(std::fabs(e.frame.ay), 1e-6f);
    local = {r, r, r, r};
  } else if (img.sprite) {
    tex = img.sprite.texture();
    if (img.sprite.border().any()) {
      pixels = img.sprite.border();
      // Turns border texels into layout units: at 200 pixels per unit, a border of 20 texels takes
      // 10 units.
      const float k = 100.0f / img.sprite.pixelsPerUnit();
      local = {pixels.left * k, pixels.bottom * k, pixels.right * k, pixels.top * k};
    }
    if (img.preserveAspect && tex.height() > 0 && r.height > 0) {
      const float want = static_cast<float>(tex.width()) / static_cast<float>(tex.height());
      // A 200 x 100 picture has a ratio of 2. In a 300 x 100 rect it is narrowed to 200 and moved
      // 50 right; in a 100 x 100 rect its height becomes 50 and it moves 25 up.
      if (r.width / r.height > want) {
        const float w = r.height * want;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        const float h = r.width / want;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }
  detail::EmitSprite(out, tex, r.x, r.y, r.x + r.width, r.y + r.height, local, pixels, false, false, col, e.frame);
}

void DrawText(DrawList& out, UIText& text, const Element& e) {
  if (text.text.empty()) return;
  const SDL_Color col = Mul(text.color, Tint(&text), e.alpha);
  if (col.a == 0) return;
  const float pxPerUnit = std::fabs(e.frame.ay);
  // The text is rendered at its final pixel size and the quad takes the texture's own size, so the
  // glyphs are not stretched. PixelSize in TextFit.cpp must round the same way.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pxPerUnit)));
  const UIRect sr = ToScreen(e.frame, e.rect);
  const int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(sr.width))) : 0;
  const Texture& tex = text.TextureFor(pixelSize, wrap);
  if (!tex) return;
  const float w = static_cast<float>(tex.width()), h = static_cast<float>(tex.height());
  const int a = static_cast<int>(text.alignment);
  // Align lists three rows of three from the top left, so BottomLeft, number 6, gives column 0 and
  // row 2. Reordering the enum would break this.
  const int col3 = a % 3, row3 = a / 3;
  const float x = col3 == 0 ? sr.x : col3 == 1 ? sr.x + (sr.width - w) * 0.5f : sr.x + sr.width - w;
  const float y = row3 == 0 ? sr.y : row3 == 1 ? sr.y + (sr.height - h) * 0.5f : sr.y + sr.height - h;
  // Whole pixels keep the glyphs sharp.
  const float x0 = std::round(x), y0 = std::round(y);
  SDL_FPoint pos[4] = {{x0, y0 + h}, {x0 + w, y0 + h}, {x0 + w, y0}, {x0, y0}};
  SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  out.AddQuad(tex, pos, uv, col);
}

}  // namespace

// ---- Canvas ----

Canvas::Canvas() {
  Canvases().push_back(this);
}
Canvas::~Canvas() {
  Unregister(Canvases(), this);
}

float Canvas::FitScale(Vec2 reference, MatchMode mode, float match) {
  const float sw = static_cast<float>(Screen::width()) / reference.x;
  const float sh = static_cast<float>(Screen::height()) / reference.y;
  // Also keeps zero and NaN away from the logarithms below and from callers that divide by the
  // scale.
  if (!(sw > 0.0f) || !(sh > 0.0f)) return 1.0f;
  if (mode == MatchMode::Fit) return std::min(sw, sh);
  const float m = Clamp01(match);
  // Blends the logarithms, so opposite ratios cancel out: 2 and 0.5 at an even match give 1, where
  // a plain average would give 1.25.
  return std::exp(std::log(sw) * (1.0f - m) + std::log(sh) * m);
}

float Canvas::scaleFactor() const {
  Vec2 reference = referenceResolution;
  // On a 1920 x 1080 screen, a 540 x 960 reference becomes 960 x 540 and fits at scale 2 instead
  // of 1.125.
  if (turnsWithScreen && Screen::width() > Screen::height() && reference.x < reference.y) {
    std::swap(reference.x, reference.y);
  }
  return FitScale(reference, matchMode, matchWidthOrHeight);
}

float Canvas::PixelsPerPoint() {
  return FitScale(Vec2{540.0f, 960.0f}, MatchMode::Fit, 0.5f);
}

// The axis that does not limit the scale gets extra room: 1080 x 2400 with the default reference
// has scale 2 and a canvas of 540 x 1200.
Vec2 Canvas::size() const {
  const float k = scaleFactor();
  return Vec2{static_cast<float>(Screen::width()) / k, static_cast<float>(Screen::height()) / k};
}

const std::vector<Canvas*>& Canvas::All() {
  return Canvases();
}

// ---- RectTransform ----

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

// With anchors 0 to 1 in a parent 540 wide, sizeDelta -40 and pivot 0.5, the width is 500, the
// reference point 270 and the left edge 20. Local scale is left to Walk.
UIRect RectTransform::RectInParent(const UIRect& p) const {
  const float w = (anchorMax.x - anchorMin.x) * p.width + sizeDelta.x;
  const float h = (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y;
  const float refX = p.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * p.width;
  const float refY = p.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * p.height;
  const float px = refX + anchoredPosition.x + animatedOffset.x;
  const float py = refY + anchoredPosition.y + animatedOffset.y;
  return UIRect{px - pivot.x * w, py - pivot.y * h, w, h};
}

// Walks all the root canvases to find one element, so it costs as much as a hit test. An element
// in an inactive branch is not visited and gives an empty rect.
UIRect RectTransform::ScreenRect() const {
  UIRect found{};
  const GameObject* self = gameObject();
  WalkAll([&](const Element& e) {
    if (e.go == self) found = ToScreen(e.frame, e.rect);
  });
  return found;
}

// ---- UIText ----

UIText::UIText() {
  // A touch on a label thus falls through to the graphic behind it unless the flag is switched on.
  raycastTarget = false;
}

const Texture& UIText::TextureFor(int pixelSize, int wrapPixels) {
  const std::string fontName = bold ? font + "-Bold" : font;
  // Everything that shapes the picture must be in this key, or a stale one is drawn. Colour is
  // absent because it is applied to the quad. The returned reference shows the new picture after a
  // later call with another key.
  std::string key = fontName + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(wrapPixels) + '\x1f' +
                    std::to_string(static_cast<int>(alignment)) + '\x1f' + text;
  if (key != cachedKey_) {
    cached_ = fonts::RenderText(text, fontName, pixelSize, wrapPixels, static_cast<int>(alignment) % 3);
    cachedKey_ = std::move(key);
  }
  return cached_;
}

// ---- UIButton ----

UIButton::UIButton() {
  Buttons().push_back(this);
}
UIButton::~UIButton() {
  Unregister(Buttons(), this);
}

void UIButton::Click() {
  // Asked again at the release, since the button may have been switched off after the press.
  if (!IsInteractable()) return;
  Engine::MarkChanged();
  if (onAnyClick) InvokeGuarded("UIButton.onAnyClick", onAnyClick);
  // Handlers may add or remove handlers; run the ones present now.
  const auto handlers = onClick;
  for (const auto& h : handlers) {
    if (h) InvokeGuarded("UIButton.onClick", h);
  }
}

bool UIButton::isPressed() const {
  return Pointer().pressed.get() == this;
}

bool UIButton::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Starts at the button's own object, so a group placed there counts too.
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled && !cg->interactable) return false;
  }
  return true;
}

// ---- drawing and pointer ----

void DrawUI(DrawList& out) {
  WalkAll([&](const Element& e) {
    for (const auto& c : e.go->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* img = dynamic_cast<UIImage*>(c.get())) {
        DrawImage(out, *img, e);
      } else if (auto* txt = dynamic_cast<UIText*>(c.get())) {
        DrawText(out, *txt, e);
      }
    }
  });
}

namespace UI {

// Visits run from back to front, so the last match is the topmost. Alpha is not looked at: an
// invisible graphic with raycastTarget set still takes the hit.
GameObject* HitTest(Vec2 p) {
  GameObject* top = nullptr;
  WalkAll([&](const Element& e) {
    if (!e.raycasts) return;
    for (const auto& c : e.go->components()) {
      auto* g = dynamic_cast<UIGraphic*>(c.get());
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (ToScreen(e.frame, e.rect).Contains(p)) top = e.go;
    }
  });
  return top;
}

bool PressConsumed() {
  return Pointer().consumed;
}

void ProcessPointer() {
  PointerState& s = Pointer();
  s.consumed = false;
  const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
  // Only a press or a release asks what lies under the pointer.
  if (!down && !up) return;
  GameObject* hit = HitTest(Input::mousePosition());
  // The press is handled before the release, so a tap that begins and ends within one frame still
  // clicks.
  if (down) {
    // Any graphic that was hit uses up the press, not just a button, so a panel shields the world
    // behind it.
    s.consumed = hit != nullptr;
    UIButton* b = hit ? ButtonFor(hit) : nullptr;
    s.pressed = (b && b->IsInteractable()) ? b : nullptr;
  }
  if (up) {
    UIButton* b = s.pressed.get();
    // Cleared before Click, so handlers find the button no longer pressed.
    s.pressed.reset();
    // The release must lie over the button that was pressed; sliding off it before letting go
    // cancels the click.
    if (b && hit && ButtonFor(hit) == b) b->Click();
  }
}

void Reset() {
  Pointer() = PointerState{};
}

}  // namespace UI
}  // namespace engine
