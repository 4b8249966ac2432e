// A character's health: damage, the dead flag, reset, and callbacks run once on each death and
// once each time a dead character lives again.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/MonoBehaviour.h"

namespace engine {

class HealthController final : public MonoBehaviour {
public:
    float maxHealth = 100.0f;  // health points; current health starts here

    float currentHealth() const { return currentHealth_; }
    bool isDead() const { return isDead_; }
    // Marking dead runs the death callbacks when the character was alive.
    void SetIsDead(bool dead);

    // Takes health away; at or below 0 the character dies. Ignored while dead; a negative or
    // NaN amount is refused with an error line.
    void TakeDamage(float amount);
    // Back to full health and alive.
    void ResetHealth();

    // Death callbacks, run in the order added; an id for removal.
    int AddDeathListener(std::function<void()> fn);
    void RemoveDeathListener(int id);
    // Run when a dead character lives again (ResetHealth, or SetIsDead(false)), in the order added.
    int AddReviveListener(std::function<void()> fn);

protected:
    void Awake() override;

private:
    void Die();
    void Revive();
    static void Run(const std::vector<std::pair<int, std::function<void()>>>& listeners);
    float currentHealth_ = 100.0f;
    bool isDead_ = false;
    int nextListener_ = 1;
    std::vector<std::pair<int, std::function<void()>>> onDeath_;
    std::vector<std::pair<int, std::function<void()>>> onRevive_;
};

}  // namespace engine
