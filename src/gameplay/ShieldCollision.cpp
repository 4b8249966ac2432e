/*
 * Start takes the material, a matching collision writes the hit point and a full ripple time into
 * it, and Update counts that time down to zero. The material is the shared one, so whatever else
 * draws with it shows the same ripple.
 */
#include "gameplay/ShieldCollision.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

int ShieldCollision::HitPosition() {
    static const int id = engine::Shader::PropertyToID("_HitPosition");
    return id;
}

int ShieldCollision::HitTime() {
    static const int id = engine::Shader::PropertyToID("_HitTime");
    return id;
}

void ShieldCollision::Start() {
    if (auto* r = GetComponentInChildren<engine::Renderer>(true)) _mat = r->sharedMaterial();
}

void ShieldCollision::OnCollisionEnter(engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || !_mat) return;
    for (const std::string& tag : collisionTag) {
        if (!other->CompareTag(tag)) continue;
        for (const engine::ContactPoint& contact : collision.contacts()) {
            // In the shield's own space the point stays on the same spot while the shield moves or
            // turns. With several contacts the last one stands, since each overwrites the one
            // before.
            const engine::Vector3 local = transform().InverseTransformPoint(contact.point);
            _mat->SetVector(HitPosition(), engine::Vector4{local.x, local.y, local.z, 0});
            _hitTime = 500;
            _mat->SetFloat(HitTime(), _hitTime);
        }
    }
}

void ShieldCollision::Update() {
    if (_hitTime <= 0 || !_mat) return;
    // The clamp makes the last write exactly 0; after that the early return stops writing.
    _hitTime = std::max(0.0f, _hitTime - 1000.0f * engine::Time::fixedDeltaTime());
    _mat->SetFloat(HitTime(), _hitTime);
}
