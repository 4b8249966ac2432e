/*
 * Builds the cat and the old man as complete game objects: collider, kinematic body with a
 * navigation agent, animator, look and AI component. The animation controllers are state machines
 * made in code and driven by named parameters. The look is a given model or, without one, a few
 * coloured boxes. Last, the AI is wired to what the scene supplies: the player, the buttons, the
 * wasted panel and the hit feedback. Screen, player and model may each be null, and the wiring
 * that depends on them is then left out.
 */
#include <memory>

#include "gameplay/CatAI.h"
#include "gameplay/HitFeedback.h"
#include "gameplay/OldManAI.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render//Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "scenes/ModelFile.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;

namespace scenes {

namespace {

// The cat walks by "Speed", bites while "Attack" is set (each 1-s bite calls ApplyDamage halfway
// through) and pounces on "Jump" on a layer of its own.
std::shared_ptr<const engine::AnimatorController> CatAnimations() {
    using Mode = engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Cat";
    c->AddFloat("Speed").AddBool("Attack").AddTrigger("Jump");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.0f);
    base.AddState("Walk", 0.8f);
    base.AddState("Bite", 1.0f).AddEvent(0.5f, "ApplyDamage");
    // Both thresholds are 0.1 and both comparisons are strict, so at exactly 0.1 the cat stays in
    // the state it is in.
    base.AddTransition("Idle", "Walk").When(Mode::Greater, "Speed", 0.1f);
    base.AddTransition("Walk", "Idle").When(Mode::Less, "Speed", 0.1f);
    // Bite can start from any state of this layer but ends only through Idle, so a cat still
    // moving when "Attack" clears goes Bite, Idle, Walk.
    base.AddAnyStateTransition("Bite").When(Mode::If, "Attack");
    base.AddTransition("Bite", "Idle").When(Mode::IfNot, "Attack");
    // A second layer lets the pounce run while the base layer goes on walking or biting.
    auto& pounce = c->AddLayer("Pounce");
    pounce.AddState("Rest", 1.0f);
    pounce.AddState("Pounce", 0.4f, false);
    pounce.AddTransition("Rest", "Pounce").When(Mode::If, "Jump");
    // No parameter ends the pounce: the exit time of 1 returns to Rest once the 0.4 s state has
    // played through.
    pounce.AddTransition("Pounce", "Rest").WithExitTime(1.0f);
    return c;
}

std::shared_ptr<const engine::AnimatorController> OldManAnimations() {
    using Mode = engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "OldMan";
    // "kick" is a bool, not a trigger like the cat's "Jump": the state lasts until the flag is
    // cleared, so whoever sets it must clear it too.
    c->AddBool("isWalking").AddBool("kick");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 2.0f);
    base.AddState("Walk", 1.2f);
    base.AddState("Kick", 1.7f, false);
    base.AddTransition("Idle", "Walk").When(Mode::If, "isWalking");
    base.AddTransition("Walk", "Idle").When(Mode::IfNot, "isWalking");
    // Starts from any state, so a kick breaks off walking without waiting for "isWalking" to
    // clear.
    base.AddAnyStateTransition("Kick").When(Mode::If, "kick");
    base.AddTransition("Kick", "Idle").When(Mode::IfNot, "kick");
    return c;
}

// A body of boxes: each entry a local centre, a size and a colour, so a figure reads as itself
// in any renderer.
struct Part {
    // Centres are measured from the figure's origin, which is at its feet. The name is a bare
    // pointer, so pass string literals.
    const char* name;
    Vector3 centre, size;
    engine::Color colour;
};
// Each part becomes a child of `go` under its own name and so moves with the body.
void AddFigure(GameObject* go, std::initializer_list<Part> parts) {
    for (const Part& p : parts) AddLook(Child(go, p.name, p.centre), p.size)->sharedMaterial()->SetColor(p.colour);
}

// A kinematic body driven by a navigation agent.
engine::NavMeshAgent* MakeWalker(GameObject* go, float speed) {
    // The agent is meant to be the one thing that moves the body. Without the kinematic flag,
    // gravity and collisions would pull against the path it follows.
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(speed);
    return agent;
}

}  // namespace

// `player` supplies the target and the layers to attack; `screen` supplies the ride buttons, the
// wasted panel and the bite feedback. The returned component belongs to the cat's game object.
CatAI* MakeCat(const Vector3& position, const PlayScreen* screen, const PlayerRig* player, bool attackMode,
               std::shared_ptr<const engine::Model> model) {
    GameObject* cat = GameObject::Create("Cat");
    cat->SetLayer(engine::LayerMask::NameToLayer("Cat"));
    cat->transform().SetPosition(position);
    auto* box = cat->AddComponent<engine::BoxCollider>();
    // The box spans y 0.04 to 0.40 and z -0.35 to 0.35, just clear of the floor at the cat's
    // origin.
    box->SetCenter({0, 0.22f, 0});
    box->SetSize({0.3f, 0.36f, 0.7f});
    MakeWalker(cat, 2.8f);
    auto* anim = cat->AddComponent<engine::Animator>();
    anim->SetRuntimeAnimatorController(CatAnimations());
    auto* audio = cat->AddComponent<engine::AudioSource>();
    audio->clip = engine::AudioClip::Create("Meow", 0.6f);
    audio->playOnAwake = false;  // the cat's meow loop plays it
    // Ginger and white, low and long: nothing else in the house is built like it.
    if (model)
        AddModelLook(Child(cat, "Look", {0, 0.22f, 0}), std::move(model), {0.3f, 0.44f, 0.7f}, ModelFit::Natural);
    else
        AddFigure(cat, {{"Body", {0, 0.22f, 0}, {0.28f, 0.26f, 0.6f}, {0.93f, 0.52f, 0.16f, 1}},
                        {"Head", {0, 0.36f, 0.36f}, {0.22f, 0.2f, 0.2f}, {0.97f, 0.95f, 0.9f, 1}},
                        {"Tail", {0, 0.4f, -0.38f}, {0.06f, 0.3f, 0.06f}, {0.93f, 0.52f, 0.16f, 1}}});
    auto* ai = cat->AddComponent<CatAI>();
    ai->catAudio = audio;
    ai->isAttackMode = attackMode;
    // 0.4 is the top of the collider (0.22 plus half of 0.36), so the rider's point is on the
    // cat's back.
    ai->mountPoint = Child(cat, "MountPoint", {0, 0.4f, 0});
    // The "Cat" layer set above is not in this mask, so the cat's own collider does not count as
    // an obstruction.
    ai->obstructionLayer = engine::LayerMask::GetMask({"Default", "Climbable", "Window"});
    if (player) {
        ai->ActivePlayer = player->player;
        ai->playerLayer = engine::LayerMask::GetMask({"Player"});
        // Bites look for the same layer as the player search; a change to playerLayer after this
        // line does not carry over.
        ai->attackLayer = ai->playerLayer;
    }
    if (screen) {
        ai->interactButton = screen->interactButton;
        ai->exitButton = screen->exitRideButton;
        ai->WastedPanel = screen->wastedPanel;
        // The interact button passes the player; both are held by safe reference.
        engine::Ref<CatAI> self(ai);
        // Empty when no player was given. The rider is looked up at the moment of the click, not
        // when the listener is made.
        engine::Ref<GameObject> rider(player ? player->player : nullptr);
        if (screen->interactButton)
            OnClick(screen->interactButton).AddListener([self, rider] {
                if (self) self->MountPlayer(rider.get());
            });
        if (screen->hits) {
            // Captured as a reference that is tested at each bite, because the feedback object may
            // be gone before the cat is.
            engine::Ref<HitFeedback> hits(screen->hits);
            ai->onBite = [hits] {
                if (hits) hits->Show(HitFeedback::Hit::Bite);
            };
        }
        if (screen->exitRideButton) OnClick(screen->exitRideButton).AddListener(ai, &CatAI::UnmountPlayer);
        if (screen->wastedPanel) {
            // The panel must hold children with exactly the two names below, each with a Button,
            // since the results are used without a test. Renaming one where the panel is built
            // means renaming it here.
            auto button = [&](const char* name) {
                return screen->wastedPanel->transform().Find(name)->gameObject().GetComponent<engine::Button>();
            };
            button("WastedContinueButton")->onClick.AddListener(ai, &CatAI::Continue);
            button("WastedRestartButton")->onClick.AddListener(ai, &CatAI::Restart);
        }
    }
    return ai;
}

// Takes the player object itself, not the rig MakeCat takes. The screen matters only for its hit
// feedback; no buttons are wired here.
OldManAI* MakeOldMan(const Vector3& position, GameObject* player, const PlayScreen* screen,
                     std::shared_ptr<const engine::Model> model) {
    GameObject* man = GameObject::Create("OldMan");
    man->transform().SetPosition(position);
    auto* capsule = man->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.75f);
    // Half the height, which puts the foot of the capsule at the object's origin, so `position` is
    // a point on the floor.
    capsule->SetCenter({0, 0.875f, 0});
    // Less than half the cat's 2.8.
    MakeWalker(man, 1.2f);
    man->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(OldManAnimations());
    // Tall, grey-haired, in a brown cardigan, with a stick.
    if (model)
        AddModelLook(Child(man, "Look", {0, 0.875f, 0}), std::move(model), {0.6f, 1.75f, 0.6f}, ModelFit::Natural);
    else
        AddFigure(man, {{"Legs", {0, 0.45f, 0}, {0.4f, 0.9f, 0.3f}, {0.3f, 0.3f, 0.35f, 1}},
                        {"Cardigan", {0, 1.2f, 0}, {0.5f, 0.6f, 0.32f}, {0.45f, 0.3f, 0.18f, 1}},
                        {"Head", {0, 1.62f, 0}, {0.26f, 0.26f, 0.26f}, {0.85f, 0.85f, 0.85f, 1}},
                        {"Stick", {0.32f, 0.5f, 0.15f}, {0.04f, 1.0f, 0.04f}, {0.25f, 0.15f, 0.08f, 1}}});
    auto* ai = man->AddComponent<OldManAI>();
    // Assigned as given, null included.
    ai->player = player;
    if (screen && screen->hits) {
        engine::Ref<HitFeedback> hits(screen->hits);
        // Tested at each kick, for the same reason as the cat's bite.
        ai->onKick = [hits] {
            if (hits) hits->Show(HitFeedback::Hit::Kick);
        };
    }
    return ai;
}
}  // namespace scenes
