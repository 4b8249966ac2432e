/*
 * Tracks health and a dead flag, and tells listeners when the flag changes. Damage, SetIsDead and
 * ResetHealth all go through Die or Revive, and each checks the flag first, so callbacks run once
 * per change.
 */
#include "platform/character/HealthController.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace engine {

void HealthController::Awake() { currentHealth_ = maxHealth; }

void HealthController::TakeDamage(float amount) {
    if (std::isnan(amount) || amount < 0) {
        Debug::LogError("HealthController on '" + gameObject().name() + "': damage must be 0 or more, not " +
                        std::to_string(amount));
        return;
    }
    if (isDead_) return;
    // Health stops at 0: a hit of 50 on 30 health leaves 0, not -20.
    currentHealth_ = std::max(0.0f, currentHealth_ - amount);
    if (currentHealth_ <= 0) Die();
}

void HealthController::SetIsDead(bool dead) {
    if (dead) {
        if (!isDead_) Die();
        return;
    }
    // Changes the flag and runs the callbacks but leaves the health value alone; ResetHealth is
    // the call that refills it.
    if (isDead_) Revive();
}

void HealthController::ResetHealth() {
    // Refilled before Revive, so revive callbacks already see full health.
    currentHealth_ = maxHealth;
    if (isDead_) Revive();
}

void HealthController::Die() {
    // Set before the callbacks run, so one that deals damage or marks the character dead again
    // does not start a second death.
    isDead_ = true;
    Run(onDeath_);
}

void HealthController::Revive() {
    isDead_ = false;
    Run(onRevive_);
}

// Because of the copy, a listener removed during the run is still called this time, and one added
// waits for the next.
void HealthController::Run(const std::vector<std::pair<int, std::function<void()>>>& listeners) {
    // A copy, so a callback may add or remove listeners.
    auto copy = listeners;
    for (auto& [id, fn] : copy) {
        try {
            fn();
        } catch (const std::exception& e) {
            // Logging here lets the remaining listeners run after one throws.
            Debug::LogException(e);
        }
    }
}

int HealthController::AddDeathListener(std::function<void()> fn) {
    // Both lists draw from one counter, so a revive id never matches a death listener.
    int id = nextListener_++;
    onDeath_.emplace_back(id, std::move(fn));
    return id;
}

int HealthController::AddReviveListener(std::function<void()> fn) {
    int id = nextListener_++;
    onRevive_.emplace_back(id, std::move(fn));
    return id;
}

void HealthController::RemoveDeathListener(int id) {
    std::erase_if(onDeath_, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
