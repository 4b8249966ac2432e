/*
 * Builds the objects the player can pick up and lists the props of the store. MakePickable sets up
 * what all kinds share, a small box with a body, a Pickables component and two looks, then lets
 * the kind add its flag, tag, smoke or pieces. Its last steps serve every kind again: the hit
 * effect and the caller's tag. StoreProps is a fixed table that pairs each prop with a kind and a
 * position.
 */
#include "gameplay/Pickables.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render//Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/ModelFile.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;

namespace scenes {

// `pieces` counts only for the Breakable kind. Both looks share the one model.
Pickables* MakePickable(PickableKind kind, const Vector3& position, const std::string& name, const std::string& tag,
                        int pieces, std::shared_ptr<const engine::Model> model) {
    // The collider, the looks, the smoke height and the pieces all derive from this edge, so they
    // change together.
    const float size = 0.3f;  // metres
    GameObject* go = GameObject::Create(name);
    go->SetLayer(engine::LayerMask::NameToLayer("Grabbable"));
    go->transform().SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->SetSize({size, size, size});
    go->AddComponent<engine::Rigidbody>()->SetMass(0.5f);
    auto* p = go->AddComponent<Pickables>();
    // Without a model each kind has its own colour, so the player can tell them apart.
    static const engine::Color kColours[] = {{0.3f, 0.55f, 0.85f, 1},
                                             {0.95f, 0.95f, 0.92f, 1},
                                             {0.6f, 0.3f, 0.85f, 1},
                                             {0.95f, 0.78f, 0.2f, 1},
                                             {0.85f, 0.85f, 0.8f, 1}};
    // The kind is the index, so the table needs one entry per PickableKind, in the order of the
    // enum.
    engine::Color pieceColour = kColours[static_cast<int>(kind)];
    const Vector3 box{size, size, size};
    if (model) {
        // Pieces are plain boxes even when the whole has a model, so they borrow the colour of its
        // first part. This needs a model with at least one part, which ReadModel ensures.
        pieceColour = model->parts().front().colour;
        p->meshParent = AddModelLook(Child(go, "Look"), model, box, ModelFit::Natural);
        p->meshInHand = AddModelLook(Child(go, "LookInHand"), model, box, ModelFit::Natural);
    } else {
        p->meshParent = AddLook(Child(go, "Look"), box);
        p->meshInHand = AddLook(Child(go, "LookInHand"), box);
        for (engine::Renderer* r : {p->meshParent.get(), p->meshInHand.get()})
            r->sharedMaterial()->SetColor(pieceColour);
    }
    switch (kind) {
        case PickableKind::Ordinary:
            break;
        case PickableKind::Cigarette:
            p->isCigratte = true;
            go->SetTag("Cigarette");
            // Half the edge up, 0.15, is the top of the box.
            Child(go, "Smoke", {0, size * 0.5f, 0})->AddComponent<engine::ParticleSystem>();
            break;
        case PickableKind::MagicDrink:
            p->isMagicalDrink = true;
            go->SetTag("Drink");
            break;
        case PickableKind::VideoLocked:
            p->isPickOnVideoAd = true;
            break;
        case PickableKind::Breakable: {
            p->isBreakable = true;
            GameObject* holder = Child(go, "Breakables");
            p->Breakables = holder;
            // Pieces start inside the whole object's (invisible) box; they must not be thrown out
            // of it, only fall.
            const int pieceLayer = engine::LayerMask::NameToLayer("Pieces");
            // Applies to the two layers as a whole, not just to this object: no piece collides
            // with any object on the "Grabbable" layer.
            engine::Physics::IgnoreLayerCollision(pieceLayer, go->layer(), true);
            for (int i = 0; i < pieces; ++i) {
                // Two by two by n: x from bit 0, z from bit 1, layers upwards.
                const float x = (static_cast<float>(i % 2) - 0.5f) * size * 0.5f;
                const float z = (static_cast<float>((i / 2) % 2) - 0.5f) * size * 0.5f;
                // The whole-number division makes layers of four. Piece 5 has x 0.075, z -0.075
                // and, in layer 1, y 0.1125; piece 0 has y -0.0375. Centres are 0.15 apart, the
                // edge of a piece, so neighbours touch without overlapping.
                const float y = (static_cast<float>(i / 4) - 0.25f) * size * 0.5f;  // NOLINT(bugprone-integer-division)
                GameObject* piece = Child(holder, "Piece" + std::to_string(i), {x, y, z});
                piece->SetLayer(pieceLayer);
                piece->AddComponent<engine::BoxCollider>()->SetSize({size * 0.5f, size * 0.5f, size * 0.5f});
                piece->AddComponent<engine::Rigidbody>()->SetMass(0.1f);
                AddLook(Child(piece, "Look"), {size * 0.5f, size * 0.5f, size * 0.5f})
                    ->sharedMaterial()
                    ->SetColor(pieceColour);
            }
            break;
        }
    }
    p->hitParticle = Child(go, "HitEffect")->AddComponent<engine::ParticleSystem>();
    // Comes after the switch so that a given tag replaces "Cigarette" or "Drink"; an empty one
    // leaves the kind's tag in place.
    if (!tag.empty()) go->SetTag(tag);
    return p;
}

const std::vector<StoreProp>& StoreProps() {
    // Built on the first call and kept, so the returned reference stays valid. A height of 0.15 is
    // half of MakePickable's edge and rests the prop on a floor at y 0.
    static const std::vector<StoreProp> props{{1, "FlowerPot", PickableKind::Breakable, {-4.5f, 0.15f, 0}},
                                              {2, "Lamp", PickableKind::Ordinary, {-4.5f, 0.15f, 1.5f}},
                                              {3, "Teapot", PickableKind::Breakable, {4.5f, 0.15f, 0}},
                                              {4, "Clock", PickableKind::Ordinary, {4.5f, 0.15f, 1.5f}},
                                              {5, "GoldenTrophy", PickableKind::Ordinary, {0, 0.15f, -5}}};
    return props;
}
}  // namespace scenes
