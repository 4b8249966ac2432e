/*
 * Checks the screen UI from layout through pointer input to painting and text. The fixture builds
 * canvases and anchored elements; the tests then ask UiLayout where they land, send EventSystem a
 * pointer position, or let PaintUi list the draw commands. Positions are window pixels with y
 * growing upward, so a rectangle's x and y name its bottom-left corner. The button, slider and
 * icon tests first set a 1920 x 1080 screen, where the canvas scale is 1 and canvas units equal
 * pixels. The text tests need no scene: they call the parser and the layout function directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TrueTypeFont.h"
#include "platform/ui/UiIcon.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class UiLayoutTest : public testing_support::EngineTest {
protected:
    // The order becomes part of the name: order 0 gives "Canvas0", which the world-space test
    // expects in its list. The scaler keeps its defaults, a 1920 x 1080 reference with an even
    // blend of width and height, and the expected rectangles below rest on them.
    GameObject* MakeCanvas(int order = 0) {
        GameObject* c = GameObject::Create("Canvas" + std::to_string(order));
        c->AddComponent<Canvas>()->sortingOrder = order;
        c->AddComponent<CanvasScaler>();
        return c;
    }
    // Where the two anchors differ on an axis, size is added to the span between them: -40 on a
    // full-width span leaves 40 units less than the parent. Where they coincide, size is the plain
    // extent and pos moves the pivot away from the anchor. Elements made later under one parent
    // are later siblings, so the order of calls decides which one is in front.
    static GameObject* Element(GameObject* parent, const std::string& name, Vector2 min, Vector2 max, Vector2 pivot,
                               Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(min, max, pivot);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    // A failed lookup is recorded without ending the test, so the comparison that follows still
    // runs, on a rectangle no layout has confirmed.
    static Rect RectOn(const GameObject& go, float w, float h) {
        UiElement e;
        EXPECT_TRUE(UiLayout::RectOf(go, w, h, e));
        return e.rect;
    }
};

// The tolerance of 0.01 px takes up the rounding of scaled float sums, while a margin wrong by a
// whole unit still fails.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

}  // namespace

TEST_F(UiLayoutTest, CanvasScalerFollowsWidthHeightOrBlend) {
    struct Case {
        float match, w, h, scale;
    };
    // Match 0 takes the width ratio to 1920, match 1 the height ratio to 1080, and values between
    // blend them as powers: at 3840 x 1080 the ratios are 2 and 1, so 0.5 gives the square root of
    // 2 and not the average 1.5. At 960 x 2160 the ratios 0.5 and 2 cancel out to 1.
    const Case cases[] = {
        {0, 1280, 720, 1280.0f / 1920},
        {1, 1280, 720, 720.0f / 1080},
        {0, 3840, 1080, 2.0f},
        {1, 3840, 1080, 1.0f},
        {0.5f, 3840, 1080, std::sqrt(2.0f)},
        {0.5f, 960, 2160, 1.0f},  // half the width and twice the height
    };
    CanvasScaler s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.match) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.scale, 1e-4f);
    }
    // In this mode the window size and the match value drop out: a 100 x 100 window still gets the
    // fixed factor.
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(s.ScaleFor(100, 100), 1.5f);
}

TEST_F(UiLayoutTest, AnchorsAndPivotsHoldAtEveryWindowShape) {
    GameObject* canvas = MakeCanvas();
    // A 200 x 100 box 40 units in from the top-right corner; a full-width bar 80 high along the
    // bottom with 20-unit margins; a centred box whose pivot sits on its left edge; a child
    // stretched in the corner box with a 10-unit margin.
    GameObject* corner = Element(canvas, "corner", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100});
    // The bottom anchors span the full width, so -40 leaves 20 units on either side of the centred
    // pivot; the height has no span and is a plain 80.
    GameObject* bar = Element(canvas, "bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 80});
    GameObject* left = Element(canvas, "left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {10, 0}, {300, 60});
    GameObject* inner = Element(corner, "inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -20});
    for (auto [w, h] :
         {std::pair{1920.f, 1080.f}, {1280.f, 720.f}, {2560.f, 1080.f}, {1080.f, 1920.f}, {800.f, 800.f}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The even blend written as a geometric mean: 1280 x 720 gives 0.667, and 2560 x 1080
        // gives the square root of 1.333, about 1.155. Margins and sizes scale by it, while
        // anchors stay at fractions of the real window.
        const float s = std::sqrt((w / 1920) * (h / 1080));  // match 0.5
        // The left edge lies the 40-unit margin plus the 200-unit width from the right side. At
        // 1280 x 720 that is 1280 - 240 * 0.667 = 1120, and the box is about 133 x 67 px.
        ExpectRect(RectOn(*corner, w, h), w - 240 * s, h - 140 * s, 200 * s, 100 * s);
        ExpectRect(RectOn(*bar, w, h), 20 * s, 20 * s, w - 40 * s, 80 * s);
        ExpectRect(RectOn(*left, w, h), w / 2 + 10 * s, h / 2 - 30 * s, 300 * s, 60 * s);
        // The child is measured against the corner box and not the canvas: 10 units in from its
        // left edge at 240 gives 230, and 200 - 20 gives 180.
        ExpectRect(RectOn(*inner, w, h), w - 230 * s, h - 130 * s, 180 * s, 80 * s);
    }
}

TEST_F(UiLayoutTest, PointerReachesTheTopMostElement) {
    Screen::SetResolution(1920, 1080);
    GameObject* low = MakeCanvas(0);
    GameObject* high = MakeCanvas(5);
    GameObject* back = Element(low, "back", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
    back->AddComponent<Image>();
    // Spans x 760 to 1160 and y 340 to 740. The later button covers x 960 to 1160 of it and the
    // popup on the other canvas x 760 to 860, which leaves x 860 to 960 where this button alone
    // lies over the background.
    GameObject* under = Element(low, "under", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    under->AddComponent<Button>();
    GameObject* over = Element(low, "over", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200});
    over->AddComponent<Button>();
    // The label fills the button and is drawn over it, so the first raycast shows that text does
    // not take the pointer from the button behind it.
    GameObject* label = Element(over, "label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
    label->AddComponent<Text>()->SetText("over");
    GameObject* popup = Element(high, "popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 0}, {100, 100});
    popup->AddComponent<Image>();

    const Vector2 centre{960, 540};
    EXPECT_EQ(EventSystem::RaycastTopmost({1060, 540}), over) << "later sibling over earlier, through a text";
    EXPECT_EQ(EventSystem::RaycastTopmost({890, 540}), under);
    EXPECT_EQ(EventSystem::RaycastTopmost({810, 540}), popup) << "higher canvas over lower";
    EXPECT_EQ(EventSystem::RaycastTopmost({10, 10}), back);
    // The group sits on the canvas object while the popup is its child, so this also checks that
    // the setting reaches down the hierarchy.
    high->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastTopmost({810, 540}), under) << "a group that lets raycasts through";
    // With this button gone the same point falls to the one behind it, which reaches to x 1160. It
    // is switched on again because the click checks below need it.
    over->SetActive(false);
    EXPECT_EQ(EventSystem::RaycastTopmost(centre + Vector2{100, 0}), under) << "inactive elements take nothing";
    over->SetActive(true);

    int overClicks = 0, underClicks = 0;
    over->GetComponent<Button>()->onClick.AddListener([&] { ++overClicks; });
    under->GetComponent<Button>()->onClick.AddListener([&] { ++underClicks; });
    // A press alone only marks the button as pressed; the click is counted after the release over
    // the same button. Both calls return true when the UI took the pointer, as it does here.
    EXPECT_TRUE(EventSystem::PointerDown({1060, 540}));
    EXPECT_TRUE(over->GetComponent<Button>()->isPressed());
    EXPECT_TRUE(EventSystem::PointerUp({1060, 540}));
    EXPECT_FALSE(over->GetComponent<Button>()->isPressed());
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    // Released away from the pressed button: no click for either.
    EventSystem::PointerDown({1060, 540});
    // The release lands on the other button, which never saw the press, so the counters must keep
    // the values from the first click.
    EventSystem::PointerUp({890, 540});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
}

// A padlock in a 200 x 100 rect: its shapes keep to the centred 100-px square, the keyhole in
// its own colour over the body; a tick is two turned bars; a frame is one border along the rect.
TEST_F(UiLayoutTest, IconsArePaintedAsShapesInsideTheirRect) {
    Screen::SetResolution(1920, 1080);
    GameObject* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
    auto* icon = go->AddComponent<UiIcon>();
    icon->color = {1, 0.7f, 0.2f, 1};
    HeadlessFont font;
    // The counts are the expected draw commands in total, those with an angle, those with an
    // outline and those in the detail colour; the rectangle bounds them all. The 200 x 100 icon
    // covers x 860 to 1060, so its centred square runs from 910 to 1010, while the frame may use
    // the full width.
    struct Case {
        IconShape shape;
        std::size_t shapes, turned, outlined, inDetail;
        Rect within;
    };
    const Case cases[] = {
        {IconShape::Padlock, 4, 0, 1, 2, {910, 490, 100, 100}},
        {IconShape::Tick, 2, 2, 0, 0, {910, 490, 100, 100}},
        {IconShape::Frame, 1, 0, 1, 0, {860, 490, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        icon->shape = c.shape;
        const auto cmds = PaintUi(1920, 1080, font);
        ASSERT_EQ(cmds.size(), c.shapes);
        std::size_t turned = 0, outlined = 0, detail = 0;
        for (const UiDrawCommand& d : cmds) {
            turned += d.angle != 0;
            outlined += d.outline > 0;
            // Only the red channel is compared, so the count holds as long as the detail colour's
            // red differs from the red of 1 given to the icon above.
            detail += d.color.r == icon->detailColor.r;
            // A turned bar's corners, as the renderer turns them.
            const float cs = std::abs(std::cos(d.angle)), sn = std::abs(std::sin(d.angle));
            // Half the upright box around a rectangle turned about its centre. A 40 x 10 bar at 45
            // degrees gives (40 * 0.707 + 10 * 0.707) / 2, about 17.7 px each way; with no angle
            // it is simply half the width and half the height.
            const float hw = (d.rect.width * cs + d.rect.height * sn) * 0.5f,
                        hh = (d.rect.width * sn + d.rect.height * cs) * 0.5f;
            const float cx = d.rect.x + d.rect.width * 0.5f, cy = d.rect.y + d.rect.height * 0.5f;
            EXPECT_GE(cx - hw, c.within.x - 0.01f);
            EXPECT_LE(cx + hw, c.within.x + c.within.width + 0.01f);
            EXPECT_GE(cy - hh, c.within.y - 0.01f);
            EXPECT_LE(cy + hh, c.within.y + c.within.height + 0.01f);
        }
        EXPECT_EQ(turned, c.turned);
        EXPECT_EQ(outlined, c.outlined);
        EXPECT_EQ(detail, c.inDetail);
    }
    // The object stays active here: disabling the component alone must be enough to leave no draw
    // commands.
    icon->SetEnabled(false);
    EXPECT_TRUE(PaintUi(1920, 1080, font).empty());
}

TEST_F(UiLayoutTest, DisabledButtonIgnoresThePointerAndLooksDisabled) {
    Screen::SetResolution(1920, 1080);
    GameObject* canvas = MakeCanvas();
    GameObject* go = Element(canvas, "btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100});
    auto* img = go->AddComponent<Image>();
    img->color = {0.2f, 0.8f, 0.3f, 1};
    auto* b = go->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->interactable = false;
    EventSystem::PointerDown({960, 540});
    EXPECT_FALSE(b->isPressed());
    EventSystem::PointerUp({960, 540});
    EXPECT_EQ(clicks, 0);
    HeadlessFont font;
    auto cmds = PaintUi(1920, 1080, font);
    // One command for the whole object: the button adds no shape of its own but tints its image.
    // The image's alpha is 1, so the painted alpha equals that of the disabled colour.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_FLOAT_EQ(cmds[0].color.a, b->colors.disabledColor.a);
    b->interactable = true;
    EventSystem::PointerDown({960, 540});
    // The tint multiplies the image colour, hence 0.8 times the pressed green. The paint has to
    // happen between press and release, since the pressed look lasts only while the button is
    // held.
    EXPECT_EQ(PaintUi(1920, 1080, font)[0].color.g, 0.8f * b->colors.pressedColor.g) << "pressed look while held";
    EventSystem::PointerUp({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiLayoutTest, SliderFollowsTheDraggedPointer) {
    Screen::SetResolution(1920, 1080);
    GameObject* canvas = MakeCanvas();
    // 1000 px wide from x = 460 to 1460 at the reference size.
    GameObject* go = Element(canvas, "slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 50});
    auto* s = go->AddComponent<Slider>();
    s->SetMaxValue(10);
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // A press sets the value at once, without a move: (710 - 460) / 1000 is a quarter of the way,
    // and a quarter of 10 is 2.5.
    EventSystem::PointerDown({710, 540});
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    EventSystem::PointerMove({1210, 900});  // off the slider vertically: still dragging
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
    // Past the right end the fraction is held at 1, so the value stops at the maximum and does not
    // follow the pointer to 45.
    EventSystem::PointerMove({5000, 540});
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
    EventSystem::PointerUp({5000, 540});
    EventSystem::PointerMove({460, 540});  // released: no more drags
    // One notification for the press and one for each of the two moves. The release and the move
    // after it add none, or the list would hold a fourth entry.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    s->interactable = false;
    // This press is at the left end, which would set an interactable slider to 0; keeping 10 shows
    // it was ignored.
    EventSystem::PointerDown({460, 540});
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
    EventSystem::PointerUp({460, 540});
}

TEST(RichTextTest, ColourTagsSplitRuns) {
    const Color base = Color::white();
    auto runs = ParseRichText("Smash <color=green>3</color> things <color=#FF000080>now<b>!</b></color>", base);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (TextRun{"Smash ", base}));
    EXPECT_EQ(runs[1], (TextRun{"3", Color::green()}));
    EXPECT_EQ(runs[2], (TextRun{" things ", base}));
    // The bold tags are dropped from the text and do not split the run, since runs are parted by
    // colour only.
    EXPECT_EQ(runs[3].text, "now!");
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(runs[3].color.a, 128.0f / 255, 1e-4f);
    // Unknown names keep the surrounding colour; an unclosed tag and a stray '<' stay readable.
    runs = ParseRichText("<color=nosuch>a</color> 1 < 2 <color=red>b", base);
    // The text in the unknown colour and the text after it share the base colour and join into one
    // run, although a tag stood between them.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (TextRun{"a 1 < 2 ", base}));
    EXPECT_EQ(runs[1], (TextRun{"b", Color::red()}));
}

// Text measured with the real font when it is installed, else the headless metric: every
// line fits the rectangle, and what does not fit ends in an ellipsis.
TEST(TextLayoutTest, TextFitsItsRectOrEndsInAnEllipsis) {
    std::unique_ptr<TrueTypeFont> ttf = TrueTypeFont::Load(TrueTypeFont::DefaultPath());
    HeadlessFont headless;
    std::vector<const Font*> fonts{&headless};
    if (ttf) fonts.push_back(ttf.get());
    // A line count of 0 means it is not checked, because where those texts break depends on the
    // widths of the font in use.
    struct Case {
        const char* name;
        std::string text;
        Rect rect;
        bool wrap;
        bool truncated;
        int lines;
    };
    const Case cases[] = {
        {"fits on one line", "PLAY", {0, 0, 400, 60}, true, false, 1},
        {"wraps onto lines", "Carry the box to the drop zone", {0, 0, 300, 200}, true, false, 0},
        {"too many lines", "Carry the box to the drop zone before the timer runs out", {0, 0, 300, 80}, true, true, 2},
        {"one line, too long", "QUALITY: High and more", {0, 0, 200, 40}, false, true, 1},
        {"a word wider than the box", "Incomprehensibilities", {0, 0, 150, 200}, true, true, 0},
    };
    for (const Font* font : fonts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (font == &headless ? " (headless)" : " (TrueType)"));
            TextBlock b = LayoutText({{c.text, Color::white()}}, c.rect, *font, 32, TextAnchor::MiddleCenter, c.wrap);
            EXPECT_EQ(b.truncated, c.truncated);
            if (c.lines) {
                EXPECT_EQ(b.lines, c.lines);
            }
            // Uses the size the block reports, which need not be the 32 asked for. At 32 the
            // headless line is 38.4 high, so two lines take 76.8 of the 80 units in the third case
            // and a third would not fit.
            EXPECT_LE(static_cast<float>(b.lines) * font->LineHeight(b.size), c.rect.height + 0.5f);
            std::string all;
            for (const PlacedRun& r : b.runs) {
                EXPECT_GE(r.baseline.x, c.rect.x - 0.01f);
                EXPECT_LE(r.baseline.x + font->Measure(r.text, b.size), c.rect.x + c.rect.width + 0.01f) << r.text;
                all += r.text;
            }
            // Checked in both directions: cut text must hold the ellipsis, searched for by its
            // UTF-8 bytes, and text that fits must not.
            EXPECT_EQ(all.find("\xE2\x80\xA6") != std::string::npos, c.truncated) << all;
        }
    }
}

TEST(TextLayoutTest, AlignmentPlacesTheLine) {
    HeadlessFont f;  // 0.55 em per character, 1.2 em per line
    const Rect r{100, 100, 400, 200};
    struct Case {
        TextAnchor a;
        float x, baseline;
    };
    // At size 20 the four letters are 44 wide, the line is 24 high and the baseline lies 18 below
    // its top. In a rectangle from 100 to 500 and 100 to 300 this puts the upper-left baseline at
    // y 282, the middle one at (278, 194) and the lower-right one at (456, 106).
    const float w = 4 * 0.55f * 20, lineH = 1.2f * 20, asc = 0.9f * 20;
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 300 - asc},
        {TextAnchor::MiddleCenter, 100 + (400 - w) / 2, 200 + lineH / 2 - asc},
        {TextAnchor::LowerRight, 500 - w, 100 + lineH - asc},
    };
    for (const Case& c : cases) {
        TextBlock b = LayoutText({{"PLAY", Color::white()}}, r, f, 20, c.a, true);
        ASSERT_EQ(b.runs.size(), 1u);
        EXPECT_NEAR(b.runs[0].baseline.x, c.x, 0.01f);
        EXPECT_NEAR(b.runs[0].baseline.y, c.baseline, 0.01f);
    }
}

// A world-space canvas is scenery: not laid out on the screen, not hit by the pointer; its root's
// rectangle stands in the world through its transform.
TEST_F(UiLayoutTest, AWorldSpaceCanvasIsNotScreenUiAndHasWorldCorners) {
    GameObject* screen = MakeCanvas(0);
    Element(screen, "ScreenButton", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0})->AddComponent<Button>();
    // The higher order would put this canvas in front of the other one if it counted as screen UI,
    // so the raycast below would then find its button.
    GameObject* world = MakeCanvas(5);
    world->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    auto* rt = world->AddComponent<RectTransform>();
    rt->sizeDelta = {2, 1};
    world->transform().SetPosition({10, 2, 5});
    world->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Element(world, "WorldButton", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0})->AddComponent<Button>();

    std::vector<std::string> laidOut;
    UiLayout::ForEach(1920, 1080, [&](const UiElement& e) { laidOut.push_back(e.object->name()); });
    // The canvas root is reported as an element too, ahead of its child.
    EXPECT_EQ(laidOut, (std::vector<std::string>{"Canvas0", "ScreenButton"}));
    UiElement e;
    EXPECT_FALSE(UiLayout::RectOf(*GameObject::Find("WorldButton"), 1920, 1080, e));
    EXPECT_EQ(EventSystem::RaycastTopmost({960, 540})->name(), "ScreenButton");

    std::array<Vector3, 4> c;
    rt->GetWorldCorners(c);
    // Turned a quarter about y: the rectangle's width runs along -z, centred on the object.
    const Vector3 want[] = {{10, 1.5f, 6}, {10, 2.5f, 6}, {10, 2.5f, 4}, {10, 1.5f, 4}};
    for (int i = 0; i < 4; ++i) EXPECT_LT(Vector3::Distance(c[i], want[i]), 1e-4f) << i;
}
