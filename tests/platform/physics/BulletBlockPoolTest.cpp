// Bullet's memory is recycled: a level's contacts, torn down and formed again, take nothing new
// from the system allocator, and a recycled block comes back whole and aligned.
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PhysicsTestUtil.h"
#include "platform/physics/internal/BulletBlockPool.h"
#include "support/EngineTest.h"

using namespace engine;
using engine::physics_internal::BulletBlockPool;

namespace {

class BulletBlockPoolTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        if (!BulletBlockPool::Active()) GTEST_SKIP() << "the address sanitizer keeps Bullet on the system allocator";
        EngineTest::SetUp();
    }
    void BuildAndRun(int carts);
};

// Carts of three boxes each (compound shapes) rolling into a row of compound shelves: every pair
// is a compound against a compound, the case that allocates child algorithms.
void BulletBlockPoolTest::BuildAndRun(int carts) {
    std::vector<GameObject*> made;
    made.push_back(physics_test::Box("Floor", {0, -0.5f, 0}, {80, 1, 20}));
    for (int i = 0; i < carts; ++i) {
        for (int part = 0; part < 2; ++part) {
            GameObject* owner = GameObject::Create(part == 0 ? "Cart" : "Shelf");
            owner->transform().SetPosition({static_cast<float>(i) * 3.0f + part * 1.4f, 0.6f, 0});
            if (part == 0)
                physics_test::Body(owner)->SetVelocity({2, 0, 0});
            else
                physics_test::Body(owner, 50.0f);
            for (int b = 0; b < 3; ++b) {
                GameObject* piece =
                    physics_test::Box("Piece", {0, static_cast<float>(b) * 0.4f, 0}, {0.5f, 0.4f, 0.5f});
                piece->transform().SetParent(&owner->transform(), false);
            }
            made.push_back(owner);
        }
    }
    Advance(1.5);
    for (GameObject* go : made) Destroy(go);
    Step();
}

TEST_F(BulletBlockPoolTest, ContactsFormedAgainTakeNothingNewFromTheSystem) {
    BuildAndRun(6);
    const BulletBlockPool::Stats first = BulletBlockPool::CurrentStats();
    // Enough rounds to use up the pool's starting reserve were freed blocks not handed out again.
    for (int round = 0; round < 20; ++round) BuildAndRun(6);
    const BulletBlockPool::Stats second = BulletBlockPool::CurrentStats();
    EXPECT_EQ(second.systemBlocks, first.systemBlocks) << "blocks freed by the first run were not handed out again";
    EXPECT_GT(second.reused, first.reused);
}

TEST_F(BulletBlockPoolTest, RecycledBlocksAreAlignedAndWhole) {
    for (int size : {1, 16, 17, 200, 4096, 5000}) {
        SCOPED_TRACE(size);
        void* a = btAlignedAlloc(static_cast<std::size_t>(size), 16);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
        std::memset(a, 0xAB, static_cast<std::size_t>(size));
        btAlignedFree(a);
        void* b = btAlignedAlloc(static_cast<std::size_t>(size), 16);
        std::memset(b, 0xCD, static_cast<std::size_t>(size));
        EXPECT_EQ(static_cast<unsigned char*>(b)[size - 1], 0xCD);
        btAlignedFree(b);
    }
}

}  // namespace
